// The syslog line of a record: its priority from the facility and the
// record's severity, and the NORMAL or EXTENDED text.
#include <array>

#include "logint.h"
#include "mib_ii.h"
#include "sys.h"
#include "sysmod.h"
#include "utldate.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t SEVERITY_TOP = 7;
constexpr char LINE_END = '\n';

// The facility of a DEFAULT definition, by record type; other types 8.
struct facilityByTypeT {
    uint16_t type;
    uint16_t facility;
};
constexpr uint32_t FACILITY_OTHER = 8;
constexpr std::array<facilityByTypeT, 13> facilityByType_f{{
    {0, 8},     // NULL
    {1, 184},   // REST
    {2, 176},   // PINT
    {3, 168},   // CALL
    {4, 176},   // DLINK
    {5, 168},   // VINT
    {6, 160},   // CIRC
    {7, 160},   // ATT
    {8, 184},   // EXCEP
    {9, 184},   // BUFF
    {11, 32},   // AUTH
    {12, 120},  // BATCH
    {14, 48},   // LPD
}};

uint32_t facilityOfType_f(uint32_t type)
{
    for (const facilityByTypeT &entry : facilityByType_f) {
        if (entry.type == type)
            return entry.facility;
    }
    return FACILITY_OTHER;
}

// The display names of the record's module, type and subtype.
struct namesT {
    std::array<char, LOG_NAME_SIZE> module;
    std::array<char, LOG_NAME_SIZE> type;
    std::array<char, LOG_NAME_SIZE> subtype;
};

void namesGet_f(const logRecordT *record, namesT *names)
{
    logModuleNameGet(record->module, names->module.data(), LOG_NAME_SIZE);
    logTypeNameGet(record->type, names->type.data(), LOG_NAME_SIZE);
    logSubtypeNameGet(record->type, record->subtype, names->subtype.data(), LOG_NAME_SIZE);
}

}  // namespace

uint32_t logSyslogPriority(const logRecordT *record, uint32_t facility)
{
    const uint32_t base = facility == LOG_FACILITY_DEFAULT ? facilityOfType_f(record->type) : facility;
    return base + (SEVERITY_TOP - (record->severity & LOG_SEVERITY_MASK));
}

uint32_t logSyslogFormat(const logRecordT *record, std::span<char> buffer, uint32_t syslogFormat,
                         uint32_t facility)
{
    if (buffer.size() < 2)
        return 0;
    namesT names{};
    namesGet_f(record, &names);
    const uint32_t priority = logSyslogPriority(record, facility);
    const auto size = static_cast<uint32_t>(buffer.size());
    uint32_t length = 0;
    if (syslogFormat == LOG_SYSLOG_FORMAT_EXTENDED) {
        utlDateTimeT now{};
        rtcTimeGet(&now);
        length = utlSnprint(buffer.data(), size, "<%u>%D %T %s:%s/%s, Src: %w ,%s", priority, &now, &now,
                            names.module.data(), names.type.data(), names.subtype.data(), sysGroup_g.sysName.text,
                            static_cast<int32_t>(sysGroup_g.sysName.length), record->text);
    } else {
        length = utlSnprint(buffer.data(), size, "<%u>%s:%s/%s, %s", priority, names.module.data(),
                            names.type.data(), names.subtype.data(), record->text);
    }
    // The bounded print stops one short of the end: a line that reached it
    // may have been cut, and the line feed needs that place.
    if (length + 1 >= size)
        return 0;
    buffer[length] = LINE_END;
    return length + 1;
}

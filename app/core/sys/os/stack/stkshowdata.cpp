// SHOW STACK DATA: the stack record database, all of it or the records of
// some hosts and one type, optionally with each record's content.
#include "stkcmd.h"
#include "stkcmdint.h"
#include "sysmod.h"
#include "utlprint.h"
#include "utlstr.h"

namespace {

constexpr uint32_t MSG_REQUIRES_f = 47;
constexpr uint32_t MSG_NOT_RECOGNISED_f = 31;
constexpr uint32_t MSG_RANGE_f = 95;
constexpr int32_t RULE_f = 78;

struct selectionT {
    uint32_t hosts;  // bitmap
    uint32_t type;   // 0: every type
    bool exact;      // type, ids and one host: that record only
    bool content;
    utlPrintHandleT out;
};

// Reads "LOCAL", "ALL" or ids 1..32 and ranges of them ("1,3-5") into a
// bitmap: TRUE, or FALSE once the message is given.
bool hostsParse_f(const cmdContextT *context, const char *text, uint32_t *bitmap)
{
    *bitmap = 0;
    if (utlStrCaseCmp(text, "LOCAL") == 0 || utlStrCaseCmp(text, "LOC") == 0) {
        stkUtilSetHostBit(bitmap, sysHostIdGet());
        return true;
    }
    if (utlStrCaseCmp(text, "ALL") == 0) {
        *bitmap = stkUtilValidHostsMap();
        return true;
    }
    const char *at = text;
    while (*at != '\0') {
        uint32_t first = 0;
        uint32_t digits = 0;
        for (; *at >= '0' && *at <= '9' && digits < 3; ++at, ++digits)
            first = first * 10 + static_cast<uint32_t>(*at - '0');
        uint32_t last = first;
        if (digits > 0 && *at == '-') {
            ++at;
            last = 0;
            digits = 0;
            for (; *at >= '0' && *at <= '9' && digits < 3; ++at, ++digits)
                last = last * 10 + static_cast<uint32_t>(*at - '0');
        }
        if (digits == 0 || (*at != ',' && *at != '\0')) {
            stkCmdMessage(context, UTL_MSG_SEVERITY_ERROR, MSG_NOT_RECOGNISED_f, "HOSTID", text);
            return false;
        }
        if (first < 1 || last > STK_HOST_MAX || first > last) {
            stkCmdMessage(context, UTL_MSG_SEVERITY_ERROR, MSG_RANGE_f, "HOSTID", 1, STK_HOST_MAX);
            return false;
        }
        for (uint32_t host = first; host <= last; ++host)
            stkUtilSetHostBit(bitmap, host);
        if (*at == ',')
            ++at;
    }
    return true;
}

void row_f(const selectionT &s, const stkSdrT *record)
{
    const stkSdrHeaderT &h = record->header;
    const stkSdrTypeT *type = stkApiSdrTypeGet(h.type);
    const char *name = type != nullptr && type->name != nullptr ? type->name : "";
    utlPrint(s.out, "%w  %U %U %U  %U %x %U  %U %x  %U\r\n", name, 12, h.type, 4, h.id0, 5, h.id1, 5, h.host, 5,
             static_cast<uint32_t>(h.sequence), 8, h.age, 5, h.length, 5, h.checksum, 4, record->refreshCountdown, 5);
    if (!s.content)
        return;
    utlPrint(s.out, "Content:\r\n");
    if (type != nullptr && type->show != nullptr)
        type->show(const_cast<stkSdrT *>(record), s.out);
    else
        utlPrint(s.out, "  None\r\n\r\n");
}

bool visit_f(stkSdrT *record, uintptr_t argument)
{
    const auto &s = *reinterpret_cast<const selectionT *>(argument);
    if (!stkUtilIsHostBitSet(record->header.host, s.hosts))
        return false;
    if (s.type != 0 && record->header.type != s.type)
        return false;
    row_f(s, record);
    return false;
}

bool requires_f(const cmdContextT *context, uint8_t id, const char *name, const char *needed)
{
    if (stkCmdGiven(id)) {
        stkCmdMessage(context, UTL_MSG_SEVERITY_ERROR, MSG_REQUIRES_f, name, needed);
        return true;
    }
    return false;
}

int32_t showData_f(cmdContextT *context, const utlCmdRecordT *)
{
    const stkCmdParamsT &p = stkCmdParams_g;
    const bool full = stkCmdGiven(STK_P_HOSTID) && stkCmdGiven(STK_P_TYPE);
    if (!full && (requires_f(context, STK_P_ID0, "ID0", "HOSTID and TYPE") ||
                  requires_f(context, STK_P_ID1, "ID1", "HOSTID and TYPE")))
        return 0;
    selectionT s{};
    s.out = static_cast<utlPrintHandleT>(context->handle);
    s.type = stkCmdGiven(STK_P_TYPE) ? p.word[STK_P_TYPE] : 0;
    s.content = stkCmdGiven(STK_P_CONTENT);
    s.hosts = 0xFFFFFFFF;
    if (stkCmdGiven(STK_P_HOSTID) && !hostsParse_f(context, p.hosts, &s.hosts))
        return 0;
    const bool oneHost = s.hosts != 0 && (s.hosts & (s.hosts - 1)) == 0;
    s.exact = full && oneHost && stkCmdGiven(STK_P_ID0) && stkCmdGiven(STK_P_ID1);
    utlPrint(s.out, "Stacking SDR Type Info:\r\n");
    utlPrint(s.out, "SDR name      Type   Id0   Id1 HostId Sequence   Age Length Check Timer\r\n%r\r\n", '-', RULE_f);
    if (s.exact) {
        uint32_t host = 1;
        while ((s.hosts & (1u << (host - 1))) == 0)
            ++host;
        if (const stkSdrT *record = stkApiSdrFind(s.type, p.word[STK_P_ID0], p.word[STK_P_ID1], host))
            row_f(s, record);
        return 1;
    }
    stkApiSdrWalk(visit_f, reinterpret_cast<uintptr_t>(&s));
    return 1;
}

using namespace utlCmdRow;

constexpr utlCmdParamT END_P_f{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlCmdParamT SHOW_DATA_PARAMS_f[] = {
    {"\004DATA", EXACT, 0, T_FLAG, STK_P_DATA, NO_VALUE, 0, 0, 0, nullptr, nullptr},
    {"\002TYPE", EXACT, 0, T_DECIMAL, STK_P_TYPE, RANGE | REQUIRED, 0, 1, STK_SDR_TYPE_MAX,
     "The record type (1 to 20)", nullptr},
    {"\003ID0", EXACT, 0, T_DECIMAL, STK_P_ID0, REQUIRED, 0, 0, 0, "The record's first id", nullptr},
    {"\003ID1", EXACT, 0, T_DECIMAL, STK_P_ID1, REQUIRED, 0, 0, 0, "The record's second id", nullptr},
    {"\004HOSTID", EXACT, 0, T_STRING, STK_P_HOSTID, RANGE | REQUIRED, 0, 1, STK_CMD_HOSTS_TEXT_MAX,
     "LOCAL, ALL or a list of host ids", nullptr},
    {"\004CONTENT", EXACT, 0, T_FLAG, STK_P_CONTENT, NO_VALUE, 0, 0, 0, "Show each record's content", nullptr},
    END_P_f,
};

}  // namespace

const utlCmdRecordT stkCmdShowDataRecord_g{"SHOW STACK DATA", SHOW_DATA_PARAMS_f, stkCmdBegin, stkCmdStore,
                                           showData_f, nullptr};

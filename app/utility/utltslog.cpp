// The timestamp log: up to 256 (code, value, microseconds) entries within a
// minute; a restart prints the entries gathered so far.
#include "utltslog.h"

#include <array>

#include "sys.h"
#include "utl_format.h"

namespace {

struct logEntryT {
    uint16_t code;
    uint16_t value;
    uint32_t time;  // microseconds since the log's base time
};

struct timestampLogT {
    std::array<logEntryT, UTL_TIMESTAMP_LOG_ENTRIES> entries;
    uint32_t base;       // microseconds at the restart
    uint32_t start;      // millisecond of the day at the restart
    uint32_t count;
    bool oneShot;        // the next restart only resets
    bool autoPrint;
    utlPrintHandleT handle;
};

constexpr utlPrintHandleT logHandle_f = 16;
constexpr uint32_t logSpan_f = 60000;
constexpr uint32_t msPerDay_f = 86400000;
constexpr uint32_t usPerSecond_f = 1000000;

constexpr char dumpHeader_f[] =
    "\r\nTimestamp Log:\r\n  Timestamp    Message\r\n  ---------------------------------------------------------\r\n";
constexpr char dumpLine_f[] = "  %d.%d %d %s %x\r\n";
constexpr char dumpInvalidCode_f[] = "***INVALID CODE:%u***";
constexpr char dumpFooter_f[] = "  ---------------------------------------------------------\r\n";

timestampLogT log_f{{}, 0, 0, 0, true, true, logHandle_f};

bool logDue_f(uint32_t nowMs)
{
    if (log_f.count >= UTL_TIMESTAMP_LOG_ENTRIES)
        return true;
    const uint32_t elapsed = nowMs >= log_f.start ? nowMs - log_f.start : nowMs + msPerDay_f - log_f.start;
    return elapsed > logSpan_f;
}

void logRestart_f(uint32_t nowMs, uint32_t nowUs)
{
    if (log_f.oneShot)
        log_f.oneShot = false;
    else
        utlTimestampLogAutoDump();
    log_f.count = 0;
    log_f.base = nowUs;
    log_f.start = nowMs;
}

}  // namespace

void utlTimestampLogReset()
{
    log_f.count = 0;
    log_f.base = 0;
    log_f.start = 0;
    log_f.oneShot = true;
    log_f.autoPrint = true;
    log_f.handle = logHandle_f;
}

void utlTimestampLogAdd(uint16_t code, uint16_t value)
{
    const uint32_t nowMs = sysMsOfDay_g;
    const uint32_t nowUs = sysMicrosecondsGet();
    if (logDue_f(nowMs))
        logRestart_f(nowMs, nowUs);
    // After the microsecond counter wrapped the time is one less.
    const uint32_t time = nowUs >= log_f.base ? nowUs - log_f.base : nowUs - log_f.base - 1;
    log_f.entries[log_f.count++] = {code, value, time};
}

void utlTimestampLogDump(utlPrintHandleT handle)
{
    utlPrint(handle, dumpHeader_f);
    uint32_t previous = 0;
    for (uint32_t i = 0; i < log_f.count; ++i) {
        const logEntryT &entry = log_f.entries[i];
        const uint32_t difference = i == 0 ? 0 : entry.time - previous;
        previous = entry.time;
        char invalid[sizeof(dumpInvalidCode_f) + 10];
        const char *name = utlTimestampCodeName(entry.code);
        if (name == nullptr) {
            UtlStringPrintf(invalid, sizeof(invalid) - 1, dumpInvalidCode_f, uint32_t{entry.code});
            name = invalid;
        }
        utlPrint(handle, dumpLine_f, entry.time / usPerSecond_f, 4, entry.time % usPerSecond_f, 6, difference, 6,
                 name, uint32_t{entry.value}, 4);
    }
    utlPrint(handle, dumpFooter_f);
}

void utlTimestampLogAutoDump()
{
    if (log_f.autoPrint)
        utlTimestampLogDump(log_f.handle);
}

void utlTimestampLogDumpDefault()
{
    utlTimestampLogDump(log_f.handle);
}

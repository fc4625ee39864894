// The stacking utilities every stacking source and record-type owner uses:
// the error, info and trace prints with their filters, the system-error
// and enable/disable logs, the 21 counters and the per-type counters, host
// bitmaps, state and event names, and the Fletcher checksum of records.
#include <cstdio>
#include <cstring>

#include "log.h"
#include "stkint.h"
#include "sysmod.h"
#include "utlprint.h"
#include "utlsprint.h"

uint32_t stkTraceFlags_g = 0;
stkDebugT stkDebug_g{STK_DEBUG_HANDLE_DEFAULT, STK_DEBUG_HANDLE_DEFAULT, 0, {"none", "none", "none"}, 0};

namespace {

constexpr const char *SOURCE_f = "stkutil";
constexpr uint32_t SYSTEM_ERRORS_LOGGED = 20;  // errors below this count also log a system error
constexpr uint32_t LOG_TYPE_STACK = 69;
constexpr uint32_t FLETCHER_BLOCK = 4102;

struct counterT {
    const char *name;
    uint32_t value;
};
counterT counters_f[STK_COUNTERS] = {
    {"stkDebugErrors", 0},     {"rxStkPktTotal", 0},      {"txStkPktTotal", 0},       {"rxStkPktDiscard", 0},
    {"txStkPktFail", 0},       {"rxStkPktHello", 0},      {"txStkPktHello", 0},       {"rxStkPktDbDesc", 0},
    {"txStkPktDbDesc", 0},     {"rxStkPktStatReq", 0},    {"txStkPktStatReq", 0},     {"txStkPktStatReqRpy", 0},
    {"rxStkPktStatUpdate", 0}, {"txStkPktStatUpdate", 0}, {"rxStkPktStatAck", 0},     {"txStkPktStatAck", 0},
    {"stkDbSdrCount", 0},      {"stkDbSdrFullAges", 0},   {"stkDbSdrEarlyAdds", 0},   {"stkDbSdrNoMemory", 0},
    {"stkTimeSyncs", 0}};

constexpr const char *IF_STATES_f[STK_IF_STATES] = {"unknown", "down", "loopback", "waiting",
                                                    "DM",      "backupDM", "otherDM"};
constexpr const char *IF_EVENTS_f[STK_IF_EVENTS] = {"IFaceUp   ", "WaitTimer ", "BackupSeen", "NbrChange ",
                                                    "LoopInd   ", "UnloopInd ", "IFaceDown "};
constexpr const char *NBR_STATES_f[STK_NBR_STATES] = {"null",    "down",     "attempt", "init", "twoway",
                                                      "exstart", "exchange", "loading", "full"};
constexpr const char *NBR_EVENTS_f[STK_NBR_EVENTS] = {"Hello   ", "Start   ", "TwoWay  ", "NegDone ", "ExchDone",
                                                      "BadLSReq", "LoadDone", "AdjOK?  ", "SeqMis  ", "OneWay  ",
                                                      "KillNbr ", "Inactive", "LLDown  "};

bool filterMatches_f(const char *function, const char *message)
{
    bool anyFilter = false;
    for (const char *filter : stkDebug_g.filters) {
        if (filter[0] == '\0')
            continue;
        anyFilter = true;
        if (std::strstr(message, filter) != nullptr || std::strstr(function, filter) != nullptr ||
            std::strcmp(filter, SOURCE_f) == 0)
            return true;
    }
    return anyFilter && std::strcmp(stkDebug_g.filters[0], "all") == 0;
}

bool anyFilter_f()
{
    for (const char *filter : stkDebug_g.filters)
        if (filter[0] != '\0')
            return true;
    return false;
}

}  // namespace

void stkUtilDebugReset()
{
    stkTraceFlags_g = 0;
    stkDebug_g.flushDepth = 0;
    for (char *filter : stkDebug_g.filters)
        std::snprintf(filter, STK_TRACE_FILTER_SIZE, "none");
}

int32_t stkUtilFormatArgCount(const char *format)
{
    // Argument words of the print engine's conversions: a field width
    // follows the value of the numeric, text and byte conversions, an
    // interface's logical number and width follow its id (%j), a length
    // and a width follow the text of %W.
    constexpr const char *ONE = "uyCpPcszkEIbAaMmnTDLRt";
    constexpr const char *TWO = "UVdoxXYrwhHfi";
    constexpr const char *THREE = "jW";
    int32_t count = 0;
    for (const char *at = format; *at != '\0'; ++at) {
        if (*at != '%' || (at != format && at[-1] == '\\'))
            continue;
        const char letter = *++at;
        if (letter == '\0')
            break;
        if (letter == '%')
            continue;
        if (std::strchr(THREE, letter) != nullptr) {
            count += 3;
        } else if (std::strchr(TWO, letter) != nullptr) {
            count += 2;
        } else if (std::strchr(ONE, letter) != nullptr) {
            ++count;
        } else {
            utlPrint(stkDebug_g.outputHandle, "\r\n\"%c\" not supported", letter);
            return -1;
        }
    }
    return count;
}

void stkUtilErrorPrint(const char *function, const char *format, uintptr_t a1, uintptr_t a2, uintptr_t a3)
{
    const uint32_t out = stkDebug_g.outputHandle;
    utlPrint(out, "\r\n\x1b[0;1mSTK ERROR:\x1b[0m ");
    const int32_t count = stkUtilFormatArgCount(format);
    if (count > 3 || count < 0) {
        utlPrint(out, "\"%s\" ERROR expects %u args in function %s", format, static_cast<uint32_t>(count), function);
        return;
    }
    utlPrint(out, "%s ", function);
    utlPrint(out, format, a1, a2, a3);
}

void stkUtilError(const char *function, const char *format, uintptr_t a1, uintptr_t a2, uintptr_t a3)
{
    if ((stkTraceFlags_g & STK_DEBUG_ERROR) == 0)
        return;
    stkUtilErrorPrint(function, format, a1, a2, a3);
    stkUtilCounterIncrement(STK_CNT_DEBUG_ERRORS);
    if (stkUtilCounterValueGet(STK_CNT_DEBUG_ERRORS) < SYSTEM_ERRORS_LOGGED)
        stkUtilSystemError();
}

void stkUtilInfoPrint(const char *function, const char *format, uintptr_t a1, uintptr_t a2, uintptr_t a3)
{
    const uint32_t out = stkDebug_g.outputHandle;
    const int32_t count = stkUtilFormatArgCount(format);
    if (count > 3 || count < 0) {
        utlPrint(out, "\r\n\"%s\" INFO expects %u args in function %s", format, static_cast<uint32_t>(count),
                 function);
        return;
    }
    utlPrint(out, "\r\nSTK INFO: %s ", function);
    utlPrint(out, format, a1, a2, a3);
}

void stkUtilInfo(const char *function, const char *format, uintptr_t a1, uintptr_t a2, uintptr_t a3)
{
    if ((stkTraceFlags_g & STK_DEBUG_INFO) != 0)
        stkUtilInfoPrint(function, format, a1, a2, a3);
}

void stkUtilTrace(const char *function, const char *format, uintptr_t a1, uintptr_t a2, uintptr_t a3)
{
    if ((stkTraceFlags_g & STK_DEBUG_EXTENDED) != 0)
        stkUtilTracePrint(function, SOURCE_f, format, a1, a2, a3);
}

void stkUtilTracePrint(const char *function, const char *sourceFile, const char *format, uintptr_t a1,
                       uintptr_t a2, uintptr_t a3)
{
    if (format == nullptr || !anyFilter_f())
        return;
    function = function != nullptr ? function : "";
    ++stkDebug_g.traceCount;
    const int32_t count = stkUtilFormatArgCount(format);
    char message[512];
    if (count > 3 || count < 0)
        std::snprintf(message, sizeof message, "\r\n\"%s\"\r\n TRACE expects %u args in function %s", format,
                      static_cast<uint32_t>(count), function);
    else
        utlSnprint(message, sizeof message, format, a1, a2, a3);
    bool print = filterMatches_f(function, message);
    if (!print && sourceFile != nullptr) {
        for (const char *filter : stkDebug_g.filters)
            print = print || (filter[0] != '\0' && std::strcmp(filter, sourceFile) == 0);
    }
    if (print)
        utlPrint(stkDebug_g.outputHandle, "\r\nSTK TRACE: %s %s", function, message);
}

void stkUtilSystemError()
{
    stkUtilSubmitLogMessage(1, "Stacking system error - core file created");
}

void stkUtilSubmitLogMessage(uint32_t kind, const char *text)
{
    if (kind == 1)
        logMessageGenerate(SOURCE_f, __LINE__, STK_MODULE_ID, LOG_TYPE_STACK, 1, 6, "", 0, 0, "%s", text);
    else if (kind == 2)
        logMessageGenerate(SOURCE_f, __LINE__, STK_MODULE_ID, LOG_TYPE_STACK, 2, 3, "", 0, 0, "%s", text);
    else
        stkUtilError("stkUtilSubmitLogMessage", "incorrect value for severity: %u", kind);
}

void stkUtilCounterIncrement(uint32_t counter)
{
    if (counter < STK_COUNTERS)
        ++counters_f[counter].value;
    else
        stkUtilError("stkUtilCounterIncrement", "Invalid counter type: %u.", counter);
}

void stkUtilCounterDecrement(uint32_t counter)
{
    if (counter < STK_COUNTERS)
        --counters_f[counter].value;
    else
        stkUtilError("stkUtilCounterDecrement", "Invalid counter type: %u.", counter);
}

uint32_t stkUtilCounterValueGet(uint32_t counter)
{
    if (counter < STK_COUNTERS)
        return counters_f[counter].value;
    stkUtilError("stkUtilCounterValueGet", "Invalid counter type: %u.", counter);
    return 0;
}

const char *stkUtilCounterNameGet(uint32_t counter)
{
    return counter < STK_COUNTERS ? counters_f[counter].name : nullptr;
}

void stkUtilCountersClear()
{
    for (counterT &counter : counters_f)
        counter.value = 0;
}

void stkUtilCounterTypeIncrement(uint32_t type, uint32_t counter)
{
    if (counter >= STK_TYPE_COUNTERS) {
        stkUtilError("stkUtilCounterTypeIncrement", "Invalid counter type: %u.", counter);
        return;
    }
    if (stkUtilSdrTypeIsAttached(type))
        ++stkSdrTypeTable_g[type].counters[counter];
}

uint32_t stkUtilCounterTypeValueGet(uint32_t type, uint32_t counter)
{
    if (counter >= STK_TYPE_COUNTERS) {
        stkUtilError("stkUtilCounterTypeValueGet", "Invalid counter type: %u.", counter);
        return 0;
    }
    return stkUtilSdrTypeIsAttached(type) ? stkSdrTypeTable_g[type].counters[counter] : 0;
}

bool stkUtilIsHostBitSet(uint32_t host, uint32_t bitmap)
{
    if (host < 1 || host > STK_HOST_MAX) {
        stkUtilError("stkUtilIsHostBitSet", "illegal hostId %u", host);
        return false;
    }
    return (bitmap >> (host - 1) & 1) != 0;
}

bool stkUtilSetHostBit(uint32_t *bitmap, uint32_t host)
{
    if (host < 1 || host > STK_HOST_MAX) {
        stkUtilError("stkUtilSetHostBit", "illegal hostId %u", host);
        return false;
    }
    *bitmap |= 1u << (host - 1);
    return true;
}

bool stkUtilClearHostBit(uint32_t *bitmap, uint32_t host)
{
    if (host < 1 || host > STK_HOST_MAX) {
        stkUtilError("stkUtilClearHostBit", "illegal hostId %u", host);
        return false;
    }
    *bitmap &= ~(1u << (host - 1));
    return true;
}

uint32_t stkUtilValidHostsMap()
{
    uint32_t bitmap = 0;
    for (uint32_t host = 1; host <= STK_HOST_MAX; ++host)
        if (stkHostTable_g[host].valid != 0)
            bitmap |= 1u << (host - 1);
    return bitmap;
}

size_t stkUtilHostListFormat(uint32_t bitmap, char *out, size_t size)
{
    if (out == nullptr || size == 0)
        return 0;
    size_t used = 0;
    out[0] = '\0';
    auto set = [bitmap](uint32_t host) { return host >= 1 && host <= STK_HOST_MAX && (bitmap >> (host - 1) & 1) != 0; };
    for (uint32_t host = 1; host <= STK_HOST_MAX; ++host) {
        if (!set(host))
            continue;
        uint32_t last = host;
        while (set(last + 1))
            ++last;
        char item[16];
        if (last > host)
            std::snprintf(item, sizeof item, "%s%u-%u", used > 0 ? "," : "", host, last);
        else
            std::snprintf(item, sizeof item, "%s%u", used > 0 ? "," : "", host);
        const size_t length = std::strlen(item);
        if (used + length >= size)
            break;
        std::memcpy(out + used, item, length + 1);
        used += length;
        host = last;
    }
    return used;
}

uint16_t stkUtilFletcherChecksum(uint8_t *data, uint32_t length, uint32_t checksumOffset)
{
    if (checksumOffset != 0) {
        data[checksumOffset - 1] = 0;
        data[checksumOffset] = 0;
    }
    int32_t c0 = 0;
    int32_t c1 = 0;
    for (uint32_t done = 0; done < length;) {
        const uint32_t block = length - done < FLETCHER_BLOCK ? length - done : FLETCHER_BLOCK;
        for (uint32_t i = 0; i < block; ++i) {
            c0 += data[done + i];
            c1 += c0;
        }
        c0 %= 255;
        c1 %= 255;
        done += block;
    }
    if (checksumOffset == 0)
        return static_cast<uint16_t>(c1 << 8 | c0);
    // The two bytes that make both sums 0 modulo 255 (ISO 8473 Annex C).
    const int64_t after = static_cast<int64_t>(length) - static_cast<int64_t>(checksumOffset);
    int32_t x = static_cast<int32_t>((after * c0 - c1) % 255);
    if (x <= 0)
        x += 255;
    int32_t y = 510 - c0 - x;
    if (y > 255)
        y -= 255;
    data[checksumOffset - 1] = static_cast<uint8_t>(x);
    data[checksumOffset] = static_cast<uint8_t>(y);
    return static_cast<uint16_t>(x << 8 | (y & 0xFF));
}

const char *stkUtilIfStateName(uint32_t state) { return state < STK_IF_STATES ? IF_STATES_f[state] : "unknown"; }
const char *stkUtilIfEventName(uint32_t event) { return event < STK_IF_EVENTS ? IF_EVENTS_f[event] : "unknown"; }
const char *stkUtilNbrStateName(uint32_t state) { return state < STK_NBR_STATES ? NBR_STATES_f[state] : "null"; }
const char *stkUtilNbrEventName(uint32_t event) { return event < STK_NBR_EVENTS ? NBR_EVENTS_f[event] : "unknown"; }

const char *stkUtilNbrStatusName(uint32_t state)
{
    if (state == STK_NBR_NULL || state >= STK_NBR_STATES)
        return "null";
    return state >= STK_NBR_TWOWAY ? "up" : "down";
}

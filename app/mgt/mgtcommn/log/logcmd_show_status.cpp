// SHOW LOG STATUS, COUNTER and QUEUE, and the zone texts the displays share.
#include <algorithm>
#include <cstring>

#include "logcmd.h"
#include "logint.h"
#include "utlcmd.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr char RULE = '-';
constexpr char DOT = '.';
constexpr uint32_t STATUS_RULE_WIDTH = 79;
constexpr uint32_t QUEUE_RULE_WIDTH = 43;
constexpr uint32_t PENDING_RULE_WIDTH = 60;
constexpr int32_t SECONDS_PER_HOUR = 3600;
constexpr int32_t SECONDS_PER_MINUTE = 60;
constexpr uint32_t HOURS_MAX = 23;
constexpr uint32_t MINUTES_MAX = 59;
constexpr uint32_t OFFSET_TEXT_SIZE = 12;  // "+hh:mm:ss" and the NUL
constexpr uint32_t ZONE_TEXT_SIZE = 40;    // "Default = +hh:mm:ss (name)" and the NUL
constexpr uint32_t COUNT_TEXT_SIZE = 24;   // "count/maximum"
constexpr uint32_t NAME_SIZE = 4;

// ------------------------------------------------------------------ zones

bool zoneIsOffset_f(int32_t zone)
{
    return zone != LOG_UTC_OFFSET_NONE && zone != LOG_UTC_OFFSET_DEFAULT;
}

// The first zone name valued exactly offset, or nullptr.
const char *zoneName_f(int32_t offset)
{
    for (const utlKeywordT *entry = logZoneTable_g; entry->name != nullptr; ++entry) {
        if (static_cast<int32_t>(entry->value) == offset)
            return utlCmdKeywordText(entry->name);
    }
    return nullptr;
}

// "+hh:mm:ss" or "-hh:mm:ss".
void offsetText_f(int32_t offset, char *text, uint32_t size)
{
    const uint32_t magnitude = static_cast<uint32_t>(offset < 0 ? -static_cast<int64_t>(offset) : offset);
    utlSnprint(text, size, "%s%d:%d:%d", offset < 0 ? "-" : "+", magnitude / SECONDS_PER_HOUR, 2,
               magnitude % SECONDS_PER_HOUR / SECONDS_PER_MINUTE, 2, magnitude % SECONDS_PER_MINUTE, 2);
}

// An offset in a view: its signed text and, when it has one, its name.
uint32_t offsetViewText_f(int32_t offset, char *text, uint32_t size)
{
    char signedText[OFFSET_TEXT_SIZE];
    offsetText_f(offset, signedText, sizeof signedText);
    const char *name = zoneName_f(offset);
    if (name == nullptr)
        return utlSnprint(text, size, "%s", signedText);
    return utlSnprint(text, size, "%s (%s)", signedText, name);
}

// hh, h, hh:mm or hh:mm:ss after the sign, as seconds.
bool offsetParse_f(const char *p, int32_t *seconds)
{
    uint32_t fields[3] = {0, 0, 0};
    uint32_t field = 0;
    uint32_t digits = 0;
    for (; *p != '\0'; ++p) {
        if (*p == ':') {
            if (digits == 0 || (field > 0 && digits != 2) || ++field >= 3)
                return false;
            digits = 0;
        } else if (*p >= '0' && *p <= '9' && digits < 2) {
            fields[field] = fields[field] * 10 + static_cast<uint32_t>(*p - '0');
            ++digits;
        } else {
            return false;
        }
    }
    if (digits == 0 || (field > 0 && digits != 2))
        return false;
    if (fields[0] > HOURS_MAX || fields[1] > MINUTES_MAX || fields[2] > MINUTES_MAX)
        return false;
    *seconds = static_cast<int32_t>(fields[0]) * SECONDS_PER_HOUR +
               static_cast<int32_t>(fields[1]) * SECONDS_PER_MINUTE + static_cast<int32_t>(fields[2]);
    return true;
}

const char *enabledText_f(uint32_t flag)
{
    return flag != 0 ? "Enabled" : "Disabled";
}

// ------------------------------------------------------------------ counters

// The value column of the counters: "  Messages Generated" and its dots end
// at this column.
constexpr uint32_t COUNTER_COLUMN = 52;
constexpr uint32_t COUNTER_MIN_DOTS = 3;

struct counterLineT {
    const char *label;
    const uint32_t *value;
    bool groupEnd;  // an empty line follows
};

void counterPrint_f(uint32_t handle, const counterLineT &line)
{
    const auto length = static_cast<uint32_t>(std::strlen(line.label));
    const uint32_t used = 2 + length + 1;
    const uint32_t dots = std::max(COUNTER_MIN_DOTS, used < COUNTER_COLUMN ? COUNTER_COLUMN - used : 0);
    utlPrint(handle, "  %s %r %u\r\n", line.label, DOT, dots, *line.value);
    if (line.groupEnd)
        utlPrintString(handle, "\r\n");
}

}  // namespace

bool logZoneText(int32_t zone, uint32_t form, char *text, uint32_t size)
{
    if (text == nullptr || size == 0)
        return false;
    const bool view = form == LOG_ZONE_TEXT_VIEW;
    uint32_t length = 0;
    if (zone == LOG_UTC_OFFSET_DEFAULT) {
        const int32_t own = logUtcOffsetGet();
        char ownText[ZONE_TEXT_SIZE];
        if (view && zoneIsOffset_f(own)) {
            offsetViewText_f(own, ownText, sizeof ownText);
            length = utlSnprint(text, size, "Default = %s", ownText);
        } else if (view) {
            length = utlSnprint(text, size, "Default = Not set");
        } else {
            length = utlSnprint(text, size, "Default");
        }
    } else if (zone == LOG_UTC_OFFSET_NONE) {
        length = utlSnprint(text, size, "%s", view ? "Not set" : "-");
    } else if (view) {
        length = offsetViewText_f(zone, text, size);
    } else {
        utcOffsetFormat(text, size, zone);
        length = static_cast<uint32_t>(std::strlen(text));
    }
    return length + 1 <= size;
}

void utcOffsetFormat(char *text, uint32_t size, int32_t offset)
{
    if (offset == LOG_UTC_OFFSET_DEFAULT) {
        utlSnprint(text, size, "Default");
    } else if (offset == LOG_UTC_OFFSET_NONE) {
        utlSnprint(text, size, "Not set");
    } else if (const char *name = zoneName_f(offset); name != nullptr) {
        utlSnprint(text, size, "%s", name);
    } else {
        offsetText_f(offset, text, size);
    }
}

bool logZoneParse(const char *text, int32_t *zone)
{
    if (text == nullptr || zone == nullptr || text[0] == '\0')
        return false;
    const utlTokenT token{text, static_cast<uint32_t>(std::strlen(text))};
    const utlKeywordT *entry = utlCmdKeywordMatch(&token, logZoneTable_g);
    if (entry != nullptr) {
        *zone = static_cast<int32_t>(entry->value);
        return true;
    }
    const bool negative = text[0] == '-';
    const char *digits = text[0] == '+' || text[0] == '-' ? text + 1 : text;
    int32_t seconds = 0;
    if (!offsetParse_f(digits, &seconds))
        return false;
    *zone = negative ? -seconds : seconds;
    return true;
}

void logOutputShortName(uint32_t number, char *text, uint32_t size)
{
    if (number == LOG_OUTPUT_PERMANENT)
        utlSnprint(text, size, "PE");
    else if (number == LOG_OUTPUT_TEMPORARY)
        utlSnprint(text, size, "TE");
    else
        utlSnprint(text, size, "%u", number);
}

void logShowStatus(uint32_t handle)
{
    char zone[ZONE_TEXT_SIZE];
    logZoneText(logUtcOffsetGet(), LOG_ZONE_TEXT_VIEW, zone, sizeof zone);
    utlPrint(handle, "\r\nLog System Status\r\n%r\r\n\r\n", RULE, STATUS_RULE_WIDTH);
    utlPrint(handle, "Log Module Status ..................... %s\r\n", enabledText_f(logGlobal_g.logEnabled));
    utlPrint(handle, "Log Message Generation ................ %s\r\n", enabledText_f(logGlobal_g.generationEnabled));
    utlPrint(handle, "Log Message Reception (via network) ... %s\r\n", enabledText_f(logGlobal_g.receptionEnabled));
    utlPrint(handle, "Log Message Output .................... %s\r\n", enabledText_f(logGlobal_g.outputEnabled));
    utlPrint(handle, "Local Time Offset (from UTC) .......... %s\r\n", zone);
    // The counter is raised before each record is numbered: the next id is one on.
    utlPrint(handle, "Next Message ID ....................... %u\r\n",
             static_cast<uint16_t>(logGlobal_g.messageCounter + 1));
    utlPrint(handle, "Number of Output Definitions .......... %u\r\n", logOutputCount());
}

void logShowCounters(uint32_t handle)
{
    const logProtocolCountersT &p = logProtocolCounters_g;
    const logGlobalT &g = logGlobal_g;
    const counterLineT lines[] = {
        {"Idle loop passes", &logOutputState_g.idleLoopPasses, false},
        {"Transmit passes", &p.transmitPasses, true},
        {"Messages Generated", &g.generated, true},
        {"Messages Received (Syslog)", &p.syslogReceived, false},
        {"Messages Received (Old protocol)", &p.oldReceived, false},
        {"Messages Received (New protocol, SRLP)", &p.newReceived, true},
        {"Messages Rejected (Syslog)", &p.syslogRejected, false},
        {"Messages Rejected (Old protocol)", &p.oldRejected, false},
        {"Messages Rejected (New protocol, SRLP)", &p.newRejected, false},
        {"Messages Rejected (Module disabled)", &g.rejectedDisabled, false},
        {"Messages Rejected (Generation disabled)", &g.rejectedGeneration, false},
        {"Messages Rejected (Reception disabled)", &g.rejectedReception, false},
        {"Messages Rejected (Bad parameters)", &g.rejectedBad, true},
        {"Messages with invalid time", &g.invalidTime, true},
        {"Messages Transmitted (Syslog)", &p.syslogTransmitted, false},
        {"Messages Transmitted (New protocol, SRLP)", &p.newTransmitted, true},
        {"Messages Retransmitted (New protocol, SRLP)", &p.newRetransmitted, false},
        {"ACKs Sent (New protocol)", &p.newAcksSent, false},
        {"ACKs Sent (Old protocol)", &p.oldAcksSent, false},
        {"ACKs Received (New protocol, SRLP)", &p.newAcksReceived, true},
        {"Message transmissions failed (New protocol, SRLP)", &p.newFailed, true},
    };
    utlPrintString(handle, "Log Counters\r\n\r\n");
    for (const counterLineT &line : lines)
        counterPrint_f(handle, line);
    for (uint32_t number = LOG_OUTPUT_FIRST; number <= LOG_OUTPUT_LAST; ++number) {
        const logOutputDefT *definition = logOutputGet(number);
        if (definition == nullptr)
            continue;
        char name[NAME_SIZE];
        logOutputShortName(number, name, sizeof name);
        utlPrint(handle, "  Messages processed via OD %s ................ %u  (%s)\r\n", name,
                 logOutputProcessedGet(number), logDestinationName(definition->type));
    }
}

void logShowQueue(uint32_t handle)
{
    utlPrint(handle, "\r\n Queue  RAM Messages    NVS Messages    Type\r\n %r\r\n", RULE, QUEUE_RULE_WIDTH);
    for (uint32_t number = LOG_OUTPUT_FIRST; number <= LOG_OUTPUT_LAST; ++number) {
        const logOutputDefT *definition = logOutputGet(number);
        if (definition == nullptr)
            continue;
        uint32_t ramCount = 0;
        uint32_t nvsCount = 0;
        uint32_t ramMaximum = 0;
        uint32_t nvsMaximum = 0;
        logStoreCounts(number, &ramCount, &nvsCount, &ramMaximum, &nvsMaximum);
        char name[NAME_SIZE];
        char ram[COUNT_TEXT_SIZE];
        char nvs[COUNT_TEXT_SIZE];
        logOutputShortName(number, name, sizeof name);
        utlSnprint(ram, sizeof ram, "%u/%u", ramCount, ramMaximum);
        utlSnprint(nvs, sizeof nvs, "%u/%u", nvsCount, nvsMaximum);
        utlPrint(handle, " %w     %w %w %s\r\n", name, 2, ram, 15, nvs, 15, logDestinationName(definition->type));
    }
    utlPrint(handle, " %r\r\n", RULE, QUEUE_RULE_WIDTH);
    utlPrintString(handle, "\r\nOutstanding SRLP Messages (Sent but not acknowledged)\r\n\r\n");
    utlPrint(handle, "  OD#  Message ID    Last Attempt  Attempts      Delay\r\n%r\r\n", RULE, PENDING_RULE_WIDTH);
    logRouterPendingViewT view{};
    for (uint32_t index = 0; logRouterPendingAt(index, &view) != 0; ++index) {
        char name[NAME_SIZE];
        logOutputShortName(view.definition, name, sizeof name);
        utlPrint(handle, "  %w   %U    %U    %U    %U\r\n", name, 2, view.sequence, 10, view.lastMinute, 10,
                 view.attempts, 10, view.delay, 10);
    }
    utlPrint(handle, "%r\r\n", RULE, PENDING_RULE_WIDTH);
}

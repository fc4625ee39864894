// SHOW STP COUNTER and SHOW STP DEBUG: each instance's BPDU counters, and
// the debug settings of its ports.
#include <cstring>

#include "stpshowint.h"
#include "tty.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t COUNTER_WIDTH = 10;
constexpr uint32_t DEBUG_MODES_WIDTH = 23;
constexpr uint32_t DEBUG_OUTPUT_WIDTH = 15;
constexpr uint16_t SESSION_ASYN = 1;

struct pairLineT {
    const char *label;
    uint32_t stpCountersT::*received;
    uint32_t stpCountersT::*sent;
};

void counters_f(uint32_t out, const stpInstanceT *instance)
{
    const stpCountersT &c = instance->counters;
    utlPrint(out, " STP Name: %s\r\n", instance->name);
    utlPrint(out, "  Receive:                               Transmit:\r\n");
    const pairLineT pairs[] = {
        {"Total STP Packets ", &stpCountersT::rxTotal, &stpCountersT::txTotal},
        {"Configuration BPDU", &stpCountersT::rxConfig, &stpCountersT::txConfig},
        {"TCN BPDU          ", &stpCountersT::rxTcn, &stpCountersT::txTcn},
        {"RSTP TC-Flag      ", &stpCountersT::rxTcFlag, &stpCountersT::txTcFlag},
        {"RST BPDU          ", &stpCountersT::rxRst, &stpCountersT::txRst},
    };
    for (const pairLineT &pair : pairs)
        utlPrint(out, "  %s      %U     %s      %U\r\n", pair.label, c.*pair.received, COUNTER_WIDTH, pair.label,
                 c.*pair.sent, COUNTER_WIDTH);
    uint32_t invalidType = c.invalidType;
    if (instance->protocolMode == STP_MODE_RAPID)
        invalidType += c.rstpInvalidVersion;
    utlPrint(out, "  Invalid BPDU            %U\r\n", c.invalid, COUNTER_WIDTH);
    utlPrint(out, "\r\n  Discarded:\r\n");
    utlPrint(out, "  Port Disabled           %U\r\n", c.portDisabled, COUNTER_WIDTH);
    utlPrint(out, "  Invalid Protocol        %U\r\n", c.invalidProtocol, COUNTER_WIDTH);
    utlPrint(out, "  Invalid Type            %U\r\n", invalidType, COUNTER_WIDTH);
    utlPrint(out, "  Invalid Message Age     %U\r\n", c.invalidMessageAge, COUNTER_WIDTH);
    utlPrint(out, "  Config BPDU length      %U\r\n", c.configLength, COUNTER_WIDTH);
    utlPrint(out, "  TCN BPDU length         %U\r\n", c.tcnLength, COUNTER_WIDTH);
    utlPrint(out, "  RST BPDU length         %U\r\n", c.rstLength, COUNTER_WIDTH);
}

// "MSG, PKT, STATE" as far as set, padded to its column.
void debugModes_f(uint32_t out, uint32_t modes)
{
    char text[DEBUG_MODES_WIDTH + 1] = {};
    const struct {
        uint32_t bit;
        const char *name;
    } names[] = {{STP_DEBUG_DECODE, "MSG"}, {STP_DEBUG_DUMP, "PKT"}, {STP_DEBUG_STATE, "STATE"}};
    for (const auto &name : names) {
        if ((modes & name.bit) == 0)
            continue;
        if (text[0] != '\0')
            std::strcat(text, ", ");
        std::strcat(text, name.name);
    }
    utlPrint(out, "%w", text, DEBUG_MODES_WIDTH);
}

void debugOutput_f(uint32_t out, uint32_t handle)
{
    uint16_t kind = 0;
    char *description = nullptr;
    char *name = ttyNamesGet(handle, &description);
    char text[48];
    if (ttySessionOwnerGet(handle, nullptr, &kind, nullptr) != 0 && kind == SESSION_ASYN && name != nullptr)
        utlSnprint(text, sizeof text, "%s (%u)", name, handle);
    else
        utlSnprint(text, sizeof text, "TTY (%u)", handle);
    utlPrint(out, "%s", text);
    // The column counts one digit for handles below 10 and two otherwise.
    char digits[12];
    const uint32_t realDigits = utlSnprint(digits, sizeof digits, "%u", handle);
    const uint32_t used = static_cast<uint32_t>(std::strlen(text)) - realDigits + (handle < 10 ? 1 : 2);
    if (used < DEBUG_OUTPUT_WIDTH)
        utlPrint(out, "%r", ' ', DEBUG_OUTPUT_WIDTH - used);
}

bool debugPorts_f(uint32_t out, const stpInstanceT *instance)
{
    bool printed = false;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        const stpPortT *record = stpInstancePortGet(instance, port);
        if (record == nullptr)
            continue;
        if (!printed)
            utlPrint(out, "  %s\r\n", instance->name);
        printed = true;
        char number[8];
        utlSnprint(number, sizeof number, "%P", switchPortGetDisplayNum(port));
        utlPrint(out, " %r Port%w  ", ' ', 9, number, 2);
        if (record->debugModes == 0 || record->debugModes == STP_DEBUG_PROTOCOL) {
            utlPrint(out, "None\r\n");
            continue;
        }
        debugModes_f(out, record->debugModes);
        debugOutput_f(out, record->debugHandle);
        if (record->debugTimeout == 0)
            utlPrint(out, "None\r\n");
        else
            utlPrint(out, "%u\r\n", record->debugTimeout);
    }
    return printed;
}

}  // namespace

int32_t stpShowCounter(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    stpInstanceT *instances[STP_INSTANCE_MAX];
    const uint32_t count = stpShowChosen(context, instances);
    if (count == 0)
        return 0;
    const uint32_t out = stpCmdOut(context);
    const bool all = !stpCmdNamed(stpCmdParams(context));
    utlPrint(out, "\r\n STP Counters\r\n%r\r\n", '-', STP_SHOW_RULE_WIDTH);
    for (uint32_t i = 0; i < count; ++i) {
        counters_f(out, instances[i]);
        if (all)
            utlPrint(out, "\r\n");
    }
    utlPrint(out, "%r\r\n", '-', STP_SHOW_RULE_WIDTH);
    return 1;
}

int32_t stpShowDebug(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    const stpCmdParamsT *params = stpCmdParams(context);
    if (stpCmdNameRule(context, params, true, false) == 0)
        return 0;
    stpInstanceT *instances[STP_INSTANCE_MAX];
    const uint32_t count = stpShowChosen(context, instances);
    if (count == 0)
        return 0;
    const uint32_t out = stpCmdOut(context);
    utlPrint(out, "\r\n");
    utlPrint(out, "  STP Name\r\n");
    utlPrint(out, "           Port    Enabled Debug Modes    Output         Timeout\r\n");
    utlPrint(out, "  %r\r\n", '-', STP_SHOW_RULE_WIDTH);
    bool printed = false;
    for (uint32_t i = 0; i < count; ++i)
        printed = debugPorts_f(out, instances[i]) || printed;
    if (!printed)
        utlPrint(out, "   No port(s) to display.\r\n");
    utlPrint(out, "  %r\r\n", '-', STP_SHOW_RULE_WIDTH);
    return 1;
}

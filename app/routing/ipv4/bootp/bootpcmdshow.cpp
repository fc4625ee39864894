// SHOW BOOTP RELAY: the relay's state and settings, option 82 processing
// (on boards with switch ports), the destinations and the counters.
#include "bootpcmd.h"
#include "shim_board_info.h"
#include "utllayout.h"

namespace {

constexpr uint32_t COUNTER_INDENT_f = 1;

const char *enabled_f(uint32_t on) { return on != 0 ? "Enabled" : "Disabled"; }

void option82Print_f(utlPrintHandleT out)
{
    utlPrint(out, "DHCP Option 82:\r\n");
    utlPrint(out, "  Insertion status %r %s\r\n", '.', 10, enabled_f(bootp_g.option82Insertion));
    utlPrint(out, "  Check %r %s\r\n", '.', 21, bootp_g.option82Check != 0 ? "Yes" : "No");
    utlPrint(out, "  Reforwarding policy %r %s\r\n", '.', 7, bootpPolicyName(bootp_g.option82Policy));
    utlPrint(out, "  Debugging %r %s\r\n\r\n", '.', 17, enabled_f(bootp_g.debugFlags));
}

void destinationsPrint_f(utlPrintHandleT out)
{
    utlPrint(out, "BOOTP Relay Destinations\r\n%r\r\n", '-', BOOTP_CMD_RULE_LENGTH);
    uint32_t shown = 0;
    for (uint32_t slot = 0; slot < BOOTP_DESTINATION_MAX; ++slot) {
        const uint32_t address = bootp_g.relayDestinations[slot];
        if (address == 0)
            continue;
        utlPrint(out, "%I\r\n", address, 0u);
        ++shown;
    }
    if (shown == 0)
        utlPrint(out, "No relay destinations configured...\r\n");
    utlPrint(out, "%r\r\n\r\n", '-', BOOTP_CMD_RULE_LENGTH);
}

void countersPrint_f(utlPrintHandleT out)
{
    const bootpCountersT &counters = bootp_g.counters;
    utlPrint(out, "BOOTP Counters\r\n");
    printCounterVar(out, 1, COUNTER_INDENT_f, nullptr, "InPackets", "%u", counters.inPackets);
    printCounterVar(out, 2, COUNTER_INDENT_f, nullptr, "OutPackets", "%u", counters.outPackets);
    printCounterVar(out, 1, COUNTER_INDENT_f, nullptr, "InRejects", "%u", counters.inRejects);
    printCounterVar(out, 1, COUNTER_INDENT_f, nullptr, "InRequests", "%u", counters.inRequests);
    printCounterVar(out, 1, COUNTER_INDENT_f, nullptr, "InReplies", "%u", counters.inReplies);
    utlPrint(out, "\r\n");
}

}  // namespace

int32_t bootpCmdShow(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    const auto out = static_cast<utlPrintHandleT>(context->handle);
    utlPrint(out, "\r\nBOOTP Relaying Agent Configuration\r\n%r\r\n\r\n", '-', BOOTP_CMD_RULE_LENGTH);
    utlPrint(out, "Status %r %s\r\n", '.', 22, enabled_f(bootp_g.relayEnabled));
    utlPrint(out, "Maximum hops %r %u\r\n\r\n", '.', 16, static_cast<uint32_t>(bootp_g.maxHops));
    if (boardIsSwitch())
        option82Print_f(out);
    destinationsPrint_f(out);
    countersPrint_f(out);
    return 1;
}

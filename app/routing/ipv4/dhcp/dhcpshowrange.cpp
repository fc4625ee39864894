// SHOW DHCP RANGE: one range or all in name order, each with its policy,
// probe, addresses, reclaim state, the addresses in use, free and waiting
// to be probed, and its message counters.
#include "dhcpcmd.h"

namespace {

constexpr uint32_t VALUE_COLUMN_f = 31;
constexpr uint32_t WRAP_COLUMN_f = 80;
constexpr uint32_t ADDRESS_WIDTH_f = 16;  // the padded address and a space

// The addresses of a list's entries (those in state `state` only, unless
// `anyState`), wrapped under the value column; "none" without one.
void entryListPrint_f(utlPrintHandleT out, utlListT list, bool anyState, uint32_t state)
{
    utlListIterT iterator;
    uint32_t column = VALUE_COLUMN_f;
    bool none = true;
    if (dhcpCmdIterStart(&iterator, list)) {
        while (utlListIterValid(&iterator)) {
            const auto *entry = reinterpret_cast<const dhcpEntryT *>(utlListIterNext(&iterator));
            if (!anyState && entry->state != state)
                continue;
            if (column + ADDRESS_WIDTH_f > WRAP_COLUMN_f) {
                utlPrint(out, "\r\n%r", ' ', static_cast<int32_t>(VALUE_COLUMN_f));
                column = VALUE_COLUMN_f;
            }
            utlPrint(out, "%I ", entry->address, 1);
            column += ADDRESS_WIDTH_f;
            none = false;
        }
    }
    if (none)
        utlPrint(out, "none");
    utlPrint(out, "\r\n");
}

void reclaimPrint_f(utlPrintHandleT out, const dhcpRangeT *range)
{
    if (utlTimerIsRunning(&range->reclaimTimer) != 0) {
        utlPrint(out, "  Reclaim status %r Deferred\r\n", '.', 13);
        utlPrint(out, "  Next reclaim in  %r %u seconds\r\n", '.', 11, utlTimerRemainingGet(&range->reclaimTimer));
        return;
    }
    utlPrint(out, "  Reclaim status %r %s\r\n", '.', 13, range->reclaimRunning != 0 ? "In progress" : "Stopped");
}

void countersPrint_f(utlPrintHandleT out, const dhcpRangeT *range)
{
    utlPrint(out, "  In DHCP Messages %r %u\r\n", '.', 11, range->inDhcp);
    utlPrint(out, "  In Discover Messages %r %u\r\n", '.', 7, range->inDiscover);
    utlPrint(out, "  In Request Messages %r %u\r\n", '.', 8, range->inRequest);
    utlPrint(out, "  In Decline Messages %r %u\r\n", '.', 8, range->inDecline);
    utlPrint(out, "  In Release Messages %r %u\r\n", '.', 8, range->inRelease);
    utlPrint(out, "  Out DHCP Messages %r %u\r\n", '.', 10, range->outDhcp);
    utlPrint(out, "  Out Offer Messages %r %u\r\n", '.', 9, range->outOffer);
    utlPrint(out, "  Out Ack Messages %r %u\r\n", '.', 11, range->outAck);
    utlPrint(out, "  Out Nak Messages %r %u\r\n", '.', 11, range->outNak);
    utlPrint(out, "  In BOOTP Messages %r %u\r\n", '.', 10, range->inBootp);
    utlPrint(out, "  Out BOOTP Messages %r %u\r\n", '.', 9, range->outBootp);
}

}  // namespace

void dhcpCmdRangePrint(utlPrintHandleT out, const dhcpRangeT *range)
{
    utlPrint(out, "\r\nName: %s\r\n", range->name);
    utlPrint(out, "  Policy %r %s\r\n", '.', 21, range->policy != nullptr ? range->policy->name : "");
    utlPrint(out, "  Probe Type %r %s\r\n", '.', 17, range->probeType == DHCP_PROBE_ARP ? "ARP" : "ICMP");
    utlPrint(out, "  Start Address %r %I\r\n", '.', 14, range->firstAddress, 0);
    utlPrint(out, "  End Address %r %I\r\n", '.', 16, range->lastAddress, 0);
    if (range->gateway != 0)
        utlPrint(out, "  Gateway Address %r %I\r\n", '.', 12, range->gateway, 0);
    reclaimPrint_f(out, range);
    utlPrint(out, "  Used Address(es) %r ", '.', 11);
    entryListPrint_f(out, range->entries, false, DHCP_STATE_IN_USE);
    utlPrint(out, "  Free Address(es) %r ", '.', 11);
    entryListPrint_f(out, range->freeEntries, true, 0);
    utlPrint(out, "  Reclaiming Address(es) %r ", '.', 5);
    entryListPrint_f(out, range->reclaimEntries, true, 0);
    countersPrint_f(out, range);
}

int32_t dhcpCmdShowRange(cmdContextT *context, const utlCmdRecordT *)
{
    const dhcpCmdParamsT *params = dhcpCmdParams(context);
    const auto out = static_cast<utlPrintHandleT>(context->handle);
    if (params->slot[DHCP_P_RANGE].hasValue != 0) {
        const dhcpRangeT *range = dhcpCmdRangeNamed(context, params);
        if (range == nullptr)
            return 0;
        dhcpCmdRangePrint(out, range);
        return 1;
    }
    if (dhcpCmdRangeAfter(nullptr) == nullptr) {
        utlPrint(out, "\r\n\r\nNo DHCP ranges are currently defined\r\n");
        return 1;
    }
    utlPrint(out, "\r\n\r\nDHCP Ranges\r\n\r\n");
    dhcpCmdRangesWalk(out, [](utlPrintHandleT to, const dhcpRangeT *range) {
        dhcpCmdRangePrint(to, range);
        return cmdOutputPace(to) != 0;
    });
    return 1;
}

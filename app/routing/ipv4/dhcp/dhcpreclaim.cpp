// The reclaim pass of a range: its reclaiming addresses probed one after
// the other in address order, each found free or in use, and a first
// address that cannot be reached retried every 10 seconds with the later
// ones waiting behind it.
#include "dhcpint.h"
#include "ipgarp.h"
#include "ipgip.h"

namespace {

// The probe `token` of the range's pass ended; an outcome that is not the
// pass's own (a stopped pass's) ends here.
void outcome_f(uint32_t address, bool inUse, uint32_t token)
{
    dhcpEntryT *entry = dhcpProbedEntryGet(address);
    if (entry == nullptr || dhcp_g.serverEnabled == 0 || entry->range->reclaimProbe != token)
        return;
    dhcpRangeT *range = entry->range;
    range->reclaimProbe = 0;
    // A command may have taken the address off the list meanwhile (made it
    // static, or put it back behind others): then only the pass goes on.
    if (reinterpret_cast<dhcpEntryT *>(utlListGetFirst(range->reclaimEntries)) == entry) {
        if (inUse) {
            dhcpEntrySquatterTake(entry);
        } else if (entry->state == DHCP_STATE_RECLAIMING) {
            entry->state = DHCP_STATE_FREE;
            dhcpEntryListPut(range->freeEntries, entry);
            dhcpRangeFileSave(range);
        }
        dhcpEntryListRemove(range->reclaimEntries, entry);
    }
    dhcpReclaimNext(range, 0);
}

void stop_f(dhcpRangeT *range)
{
    utlTimerStop(&range->reclaimTimer);
    range->reclaimRunning = 0;
    range->reclaimProbe = 0;
    utlListIterT at{};
    if (utlListIterInit(&at, range->reclaimEntries) != 0)
        return;
    while (utlListIterValid(&at))
        dhcpPingCancel(reinterpret_cast<const dhcpEntryT *>(utlListIterNext(&at))->address);
}

}  // namespace

void dhcpReclaimNext(dhcpRangeT *range, uint32_t)
{
    auto *entry = reinterpret_cast<dhcpEntryT *>(utlListGetFirst(range->reclaimEntries));
    if (entry == nullptr) {
        dhcpDebugPrint("DHCP reclaiming finished for range %I - %I\r\n", range->firstAddress, 0u, range->lastAddress,
                       0u);
        range->reclaimRunning = 0;
        range->reclaimProbe = 0;
        return;
    }
    if (dhcpEntryRouteUpdate(entry) != DHCP_NO_INTERFACE && ipLogIntIsUp(entry->ipIntIndex, entry->logIntNumber) != 0) {
        dhcpValidateIp(entry->address, 1, DHCP_VALIDATE_RECLAIM);
        return;
    }
    dhcpDebugPrint("DHCP retry reclaim %I in 10s (no route)\r\n", entry->address, 0u);
    if (entry->type != DHCP_TYPE_STATIC)
        entry->state = DHCP_STATE_RECLAIMING;
    dhcpReclaimDefer(range);
}

void dhcpReclaimDefer(dhcpRangeT *range)
{
    range->reclaimRunning = 0;
    range->reclaimProbe = 0;
    utlTimerTimeoutSet(&range->reclaimTimer, DHCP_RECLAIM_RETRY_SECONDS);
    utlTimerStart(&range->reclaimTimer);
}

void dhcpReclaimTimeout(uintptr_t range)
{
    auto *record = reinterpret_cast<dhcpRangeT *>(range);
    if (record->reclaimRunning == 0 && dhcp_g.serverEnabled != 0)
        dhcpReclaimNext(record, 1);
}

void dhcpReclaimStop(dhcpRangeT *range)
{
    if (range != nullptr) {
        stop_f(range);
        return;
    }
    utlListIterT at{};
    if (utlListIterInit(&at, dhcp_g.ranges) != 0)
        return;
    while (utlListIterValid(&at))
        stop_f(reinterpret_cast<dhcpRangeT *>(utlListIterNext(&at)));
}

void dhcpArpReclaimCallBack(ipArpCallbackT *result)
{
    const uint32_t address = result->address;
    const bool answered = result->result != 0;
    const auto token = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(result->context));
    ipArpCallbackFree(result);
    dhcpDebugPrint("dhcpArpReclaimCallBack called for %I\r\n", address, 0u);
    outcome_f(address, answered, token);
}

void dhcpReclaimCallBack(uintptr_t result)
{
    uint32_t owner = 0;
    uint32_t address = 0;
    uint32_t replies = 0;
    const uint32_t present = dhcpPingOutcomeTake(result, &owner, &address, &replies);
    dhcpDebugPrint("dhcpReclaimCallBack called for %I\r\n", address, 0u);
    if (present != 0) {
        outcome_f(address, replies != 0, owner);
        return;
    }
    // The session went another way than a stop of the pass: the same first
    // address is probed again.
    dhcpEntryT *entry = dhcpProbedEntryGet(address);
    if (entry != nullptr && dhcp_g.serverEnabled != 0 && entry->range->reclaimProbe == owner) {
        entry->range->reclaimProbe = 0;
        dhcpReclaimNext(entry->range, 0);
    }
}

// DHCP ranges: destroying one with its entries, and its probe method.
#include "dhcpint.h"

namespace {

constexpr const char *TEXT_RANGE_f = "RANGE";
constexpr const char *TEXT_PROBE_f = "PROBE";
constexpr utlMsgCodeT MSG_PROBE_GATEWAY_f = dhcpMsgCode(UTL_MSG_SEVERITY_ERROR, DHCP_MSG_PROBE_GATEWAY);

void listEmpty_f(utlListT list)
{
    while (utlListRemoveFirst(list) != 0) {
    }
}

void entryFree_f(dhcpEntryT *entry)
{
    if (entry->inClientHash != 0)
        dhcpDelete(entry);
    if (entry->probe != nullptr)
        dhcpProbeRelease(entry->probe);
    dhcpEntryIpHashRemove(entry);
    utlTimerStop(&entry->timer);
    entry->tag = 0;
    utlFreeListPut(&dhcp_g.entryList, entry);
}

}  // namespace

void dhcpRangeFree(dhcpRangeT *range)
{
    dhcpReclaimStop(range);
    listEmpty_f(range->freeEntries);
    listEmpty_f(range->reclaimEntries);
    while (auto *entry = reinterpret_cast<dhcpEntryT *>(utlListRemoveFirst(range->entries)))
        entryFree_f(entry);
    utlTimerStop(&range->fileWriteTimer);
    utlTimerStop(&range->reclaimTimer);
    utlListDestroy(range->entries);
    utlListDestroy(range->freeEntries);
    utlListDestroy(range->reclaimEntries);
    if (utlListFindByFunc(dhcp_g.ranges, reinterpret_cast<uintptr_t>(range), utlListMatchDefault) != 0)
        utlListRemoveCurrent(dhcp_g.ranges);
    utlFreeListPut(&dhcp_g.rangeList, range);
}

uint32_t dhcpRangeDestroy(utlPrintHandleT handle, const char *name)
{
    dhcpRangeT *range = dhcpRangeFind(name);
    if (range == nullptr) {
        utlMsgPrint(handle, DHCP_MSG_NAME_NOT_FOUND, TEXT_RANGE_f, name == nullptr ? "" : name);
        return 0;
    }
    dhcpRangeFree(range);
    utlMsgPrint(handle, DHCP_MSG_SUCCESS);
    return 1;
}

uint32_t dhcpRangeProbeSet(utlPrintHandleT handle, const dhcpRangeGivenT *given)
{
    if (given->probeGiven == 0) {
        utlMsgPrint(handle, DHCP_MSG_REQUIRED, TEXT_PROBE_f);
        return 0;
    }
    dhcpRangeT *range = dhcpRangeFind(given->name);
    if (range == nullptr) {
        utlMsgPrint(handle, DHCP_MSG_NAME_NOT_FOUND, TEXT_RANGE_f, given->name == nullptr ? "" : given->name);
        return 0;
    }
    if (given->probeType == DHCP_PROBE_ARP && range->gateway != 0) {
        utlMsgPrint(handle, MSG_PROBE_GATEWAY_f);
        return 0;
    }
    range->probeType = given->probeType;
    utlMsgPrint(handle, DHCP_MSG_SUCCESS);
    return 1;
}

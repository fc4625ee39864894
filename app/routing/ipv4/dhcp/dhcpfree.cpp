// The choice of a free address for a request: the first one (BOOTP) or the
// one whose last lease was shortest (DHCP) among the ranges of the request's
// relay whose addresses are reached through the arrival interface.
#include "dhcpint.h"

namespace {

bool RangeQualifies(const dhcpRangeT *range, uint32_t relayAddress, uint32_t best)
{
    if (range->gateway != relayAddress || utlListCountGet(range->freeEntries) == 0)
        return false;
    if (best != 0)
        return true;
    // BOOTP bindings never end: only a range whose own policy gives an infinite lease.
    const dhcpPolicyT *policy = range->policy;
    return policy != nullptr && policy->optionLength[DHCP_OPT_LEASE_TIME] != 0 &&
           policy->value[DHCP_OPT_LEASE_TIME].u32 == DHCP_LEASE_INFINITE;
}

bool EntryPasses(dhcpEntryT *entry, uint32_t relayAddress, uint32_t ipIntIndex)
{
    if (entry->state == DHCP_STATE_OFFERED || entry->type == DHCP_TYPE_STATIC)
        return false;
    if (relayAddress == 0) {
        const uint32_t found = dhcpEntryRouteUpdate(entry);
        return found != DHCP_NO_INTERFACE && found == ipIntIndex;
    }
    if (entry->ipIntIndex == DHCP_NO_INTERFACE)
        dhcpEntryRouteUpdate(entry);
    return true;
}

}  // namespace

dhcpEntryT *dhcpFreeEntryFind(uint32_t relayAddress, uint32_t ipIntIndex, uint32_t logIntNumber, uint32_t best)
{
    dhcpEntryT *kept = nullptr;
    utlListIterT ranges{};
    utlListIterInit(&ranges, dhcp_g.ranges);
    for (uintptr_t item = utlListIterNext(&ranges); item != 0; item = utlListIterNext(&ranges)) {
        auto *range = reinterpret_cast<dhcpRangeT *>(item);
        if (!RangeQualifies(range, relayAddress, best))
            continue;
        utlListIterT entries{};
        utlListIterInit(&entries, range->freeEntries);
        for (uintptr_t e = utlListIterNext(&entries); e != 0; e = utlListIterNext(&entries)) {
            auto *entry = reinterpret_cast<dhcpEntryT *>(e);
            if (!EntryPasses(entry, relayAddress, ipIntIndex))
                continue;
            if (best == 0)
                return entry;
            if (kept == nullptr || entry->leaseTime < kept->leaseTime)
                kept = entry;
        }
    }
    if (kept != nullptr) {
        kept->state = DHCP_STATE_OFFERED;
        return kept;
    }
    dhcpNoAddressTrapSend(relayAddress, ipIntIndex, logIntNumber);
    return nullptr;
}

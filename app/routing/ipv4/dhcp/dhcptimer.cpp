// The entry timer: the end of a lease or of an offer.
#include "dhcpint.h"

void dhcpTimerTimeout(uintptr_t argument)
{
    auto *entry = reinterpret_cast<dhcpEntryT *>(argument);
    if (entry == nullptr || entry->tag != DHCP_ENTRY_TAG)
        return;
    if (entry->state == DHCP_STATE_IN_USE && entry->type != DHCP_TYPE_STATIC) {
        dhcpDebugPrint("DHCP Expired entry %I\r\n", entry->address, 0u);
        dhcpDelete(entry);
        entry->clientIdLength = 0;
        entry->state = DHCP_STATE_RECLAIMING;
        dhcpRangeT *range = entry->range;
        utlListAdd(range->reclaimEntries, reinterpret_cast<uintptr_t>(entry));
        if (range->reclaimRunning == 0 && dhcp_g.serverEnabled != 0)
            dhcpReclaimNext(range, 1);
        return;
    }
    if (entry->state == DHCP_STATE_OFFERED) {
        dhcpDebugPrint("DHCP Expired offer %I\r\n", entry->address, 0u);
        dhcpOfferReset(entry);
        return;
    }
    dhcpDebugPrint("DHCPTimerTimeout dropping through for %I\r\n", entry->address, 0u);
}

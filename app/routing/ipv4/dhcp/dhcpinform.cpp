// The policy of a reply that has no address entry (the ACK of an INFORM):
// that of the client's own address when a range holds it, else that of
// the last address reached through the same interface.
#include "dhcpint.h"

const dhcpPolicyT *dhcpInformPolicyFind(uint32_t address, uint32_t ipIntIndex)
{
    const dhcpPolicyT *last = nullptr;
    utlListIterT ranges{};
    if (utlListIterInit(&ranges, dhcp_g.ranges) != 0)
        return nullptr;
    for (uintptr_t r = utlListIterNext(&ranges); r != 0; r = utlListIterNext(&ranges)) {
        utlListIterT entries{};
        if (utlListIterInit(&entries, reinterpret_cast<dhcpRangeT *>(r)->entries) != 0)
            continue;
        for (uintptr_t e = utlListIterNext(&entries); e != 0; e = utlListIterNext(&entries)) {
            auto *entry = reinterpret_cast<dhcpEntryT *>(e);
            if (dhcpEntryRouteUpdate(entry) != ipIntIndex)
                continue;
            if (entry->address == address)
                return entry->policy;
            last = entry->policy;
        }
    }
    return last;
}

// ARP entries in the switch: host routes of the entries on VLAN interfaces,
// and a static forwarding-database entry for each static one.
#include "ipgarpint.h"
#include "ipgflowarp.h"
#include "swiip4.h"
#include "swiprim.h"

namespace {

constexpr uint32_t VID_MASK = 0xFFFF;
constexpr uint32_t HW_INTERFACE_NONE = 0xFFFFFFFF;

bool OnVlan(const ipArpEntryT *entry, const ipIntT **ipInt)
{
    *ipInt = ipArpEntryIntGet(entry);
    return *ipInt != nullptr && arpIdIsVlan(arpIntId(*ipInt));
}

template <typename VisitT>
void ForEachStaticOnVlan(VisitT visit)
{
    for (utlQueueT &bucket : ipArp_g.buckets) {
        for (utlQueueT *at = bucket.next; at != &bucket; at = at->next) {
            ipArpEntryT *entry = arpRecordOf<ipArpEntryT>(at);
            const ipIntT *ipInt = nullptr;
            if (entry->entryType == IP_ARP_TYPE_STATIC && OnVlan(entry, &ipInt))
                visit(entry, ipInt);
        }
    }
}

uint32_t HostRouteAdd(ipArpEntryT *entry, const ipIntT *ipInt, absPortNumT port)
{
    const uint8_t isStatic = entry->entryType == IP_ARP_TYPE_STATIC ? 1 : 0;
    return switchIp4RouteAdd(entry->ipAddress, IP_ARP_HOST_MASK, 0, entry->hwAddress, isStatic,
                             ipInt->hwHandle, port, 0, entry);
}

}  // namespace

void arpHardwareRoutesThroughDelete(ipArpEntryT *entry)
{
    ipFlowCacheInvalidateByArp(entry);
    switchIp4RouteDeleteAllByArpPt(entry);
    switchIp4DefDeleteAllByArpPt(entry->hwAddress);
}

void ipArpEntryToSwitch(ipArpEntryT *entry, absPortNumT port)
{
    const ipIntT *ipInt = nullptr;
    if (!OnVlan(entry, &ipInt))
        return;
    entry->port = port;
    if (entry->entryType == IP_ARP_TYPE_DYNAMIC && (switchPortIsEnabled(port) == 0 || switchPortIsLinkUp(port) == 0))
        return;
    if (!arpHardwareAllowed())
        return;
    if (entry->entryType == IP_ARP_TYPE_STATIC)
        switchMacAdd(entry->hwAddress, ipInt->hwHandle & VID_MASK, port, 1, 0, 0);
    entry->hwRouteResult = HostRouteAdd(entry, ipInt, port);
}

void ipArpStaticToSwitch(uint32_t add)
{
    ForEachStaticOnVlan([&](ipArpEntryT *entry, const ipIntT *ipInt) {
        if (add != 0)
            entry->hwRouteResult = HostRouteAdd(entry, ipInt, entry->port);
        else
            arpHardwareRoutesThroughDelete(entry);
    });
}

void ipArpEntriesToSwitch(uint32_t add)
{
    for (utlQueueT &bucket : ipArp_g.buckets) {
        for (utlQueueT *at = bucket.next; at != &bucket; at = at->next) {
            ipArpEntryT *entry = arpRecordOf<ipArpEntryT>(at);
            const ipIntT *ipInt = nullptr;
            if (!OnVlan(entry, &ipInt))
                continue;
            if (add != 0) {
                ipArpEntryToSwitch(entry, entry->port);
                continue;
            }
            // The entry's own host route, then the routes through it.
            switchIp4RouteDelete(entry->ipAddress, entry->hwAddress, arpIdNumber(arpIntId(ipInt)), entry->port);
            arpHardwareRoutesThroughDelete(entry);
        }
    }
}

void ipArpRefreshStaticByInterface(uint32_t ifIndex, uint32_t logIntNumber, uint32_t add)
{
    for (utlQueueT &bucket : ipArp_g.buckets) {
        for (utlQueueT *at = bucket.next; at != &bucket; at = at->next) {
            ipArpEntryT *entry = arpRecordOf<ipArpEntryT>(at);
            if (entry->entryType != IP_ARP_TYPE_STATIC || entry->ifIndex != ifIndex ||
                (logIntNumber != IP_ARP_IF_INDEX_NONE && entry->logIntNumber != logIntNumber))
                continue;
            if (add != 0) {
                ipArpEntryToSwitch(entry, entry->port);
                arpRouteUpdateDefer(entry->ipAddress, 0, "ipArpRefreshStaticByInterface");
                continue;
            }
            const ipIntT *ipInt = ipArpEntryIntGet(entry);
            if (ipInt != nullptr && ipInt->hwHandle != HW_INTERFACE_NONE)
                switchMacDelete(entry->hwAddress, ipInt->hwHandle & VID_MASK);
            switchIp4RouteDelete(entry->ipAddress, entry->hwAddress,
                                 arpIdNumber(ipInt != nullptr ? arpIntId(ipInt) : entry->interfaceId), entry->port);
            arpRouteUpdateDefer(entry->ipAddress, 1, "ipArpRefreshStaticByInterface");
        }
    }
}

// Starting the probe of an address: an ARP request for a range that asks
// for ARP and has no relay agent between (ARP reaches only attached hosts),
// a ping otherwise; a probe for a reclaim step also marks the range's pass.
#include "dhcpint.h"
#include "ipgarp.h"

namespace {

constexpr uint32_t ARP_ATTEMPTS_CHECK_f = 2;
constexpr uint32_t ARP_ATTEMPTS_RECLAIM_f = 3;
// The tokens of ARP reclaim probes, apart from the ping owner handles.
constexpr uint32_t ARP_TOKEN_BASE_f = 0x10000;
constexpr uint32_t ARP_TOKEN_MASK_f = 0xFFFF;

uint32_t arpTokenNext_f = 0;

uint32_t arpTokenTake_f()
{
    arpTokenNext_f = (arpTokenNext_f + 1) & ARP_TOKEN_MASK_f;
    return ARP_TOKEN_BASE_f | arpTokenNext_f;
}

// No way to the address: a reclaim step waits for the retry, a request's
// offer is withdrawn at once.
void unreachable_f(dhcpEntryT *entry, uint32_t reclaim)
{
    if (reclaim == 0)
        dhcpOfferWithdraw(entry);
    else
        dhcpReclaimDefer(entry->range);
}

// The probe's token (ARP's context), 0 when it did not start.
uint32_t arpProbe_f(dhcpEntryT *entry, uint32_t reclaim)
{
    if (dhcpEntryRouteUpdate(entry) == DHCP_NO_INTERFACE)
        return 0;
    const uint32_t token = reclaim != 0 ? arpTokenTake_f() : 1;
    const uint32_t started =
        ipArpProbe(entry->address, entry->ipIntIndex, entry->logIntNumber,
                   reclaim != 0 ? ARP_ATTEMPTS_RECLAIM_f : ARP_ATTEMPTS_CHECK_f,
                   reinterpret_cast<void *>(static_cast<uintptr_t>(token)),
                   reclaim != 0 ? dhcpArpReclaimCallBack : dhcpArpCheckCallBack);
    return started != 0 ? token : 0;
}

}  // namespace

dhcpEntryT *dhcpProbedEntryGet(uint32_t address)
{
    dhcpEntryT *entry = dhcpEntryFindByAddress(address);
    return entry != nullptr && entry->tag == DHCP_ENTRY_TAG && entry->range != nullptr ? entry : nullptr;
}

void dhcpValidateIp(uint32_t address, uint32_t interfaceKnown, uint32_t reclaim)
{
    dhcpEntryT *entry = dhcpEntryFindByAddress(address);
    if (entry == nullptr || entry->range == nullptr)
        return;
    dhcpRangeT *range = entry->range;
    if (reclaim != 0) {
        if (entry->tag != DHCP_ENTRY_TAG || dhcp_g.serverEnabled == 0)
            return;
        if (range->reclaimRunning == 0) {
            range->reclaimRunning = 1;
            dhcpDebugPrint("DHCP reclaiming starting for range %I - %I\r\n", range->firstAddress, 0u,
                           range->lastAddress, 0u);
        }
    }
    dhcpDebugPrint("dhcpValidateIp: requesting %I %s\r\n", address, 0u, reclaim != 0 ? "reclaim" : "check");
    const bool arp = range->probeType == DHCP_PROBE_ARP && range->gateway == 0;
    const uint32_t token = arp ? arpProbe_f(entry, reclaim) : dhcpPingStart(address, interfaceKnown, reclaim);
    if (token == 0) {
        unreachable_f(entry, reclaim);
        return;
    }
    if (reclaim != 0)
        range->reclaimProbe = token;
}

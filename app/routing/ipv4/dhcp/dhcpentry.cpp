// Helpers over one address entry: its lease time, the interface its clients
// are reached through, the mask of its address, the withdrawal of an offer,
// and the counters of its range.
#include "dhcpint.h"
#include "ipgarp.h"
#include "ipgip.h"
#include "ipgroute.h"

namespace {

constexpr uint32_t NO_UP_CHECK_f = 0;
constexpr uint32_t UP_ONLY_f = 1;

}  // namespace

uint32_t dhcpEntryLeaseTimeGet(const dhcpEntryT *entry)
{
    const dhcpPolicyT *owner = entry->policy != nullptr ? dhcpPolicyOptionOwner(entry->policy, DHCP_OPT_LEASE_TIME)
                                                        : nullptr;
    return owner != nullptr ? owner->value[DHCP_OPT_LEASE_TIME].u32 : DHCP_LEASE_MINIMUM;
}

// Relayed clients are reached through the route to their relay agent, of
// any kind; attached ones only through an active direct route with an
// interface.
uint32_t dhcpEntryRouteUpdate(dhcpEntryT *entry)
{
    const uint32_t gateway = entry->range != nullptr ? entry->range->gateway : 0;
    const ipRouteT *route = nullptr;
    if (gateway != 0) {
        route = ipRouteLookupEx(gateway, IP_TOS_ANY, 0, NO_UP_CHECK_f);
    } else {
        route = ipRouteLookupEx(entry->address, IP_TOS_ANY, 0, UP_ONLY_f);
        if (route != nullptr && (route->type != IP_ROUTE_DIRECT || ipIntGet(route->ipIntIndex) == nullptr))
            route = nullptr;
    }
    if (route == nullptr) {
        entry->ipIntIndex = DHCP_NO_INTERFACE;
        entry->logIntNumber = DHCP_NO_INTERFACE;
        return DHCP_NO_INTERFACE;
    }
    entry->ipIntIndex = route->ipIntIndex;
    entry->logIntNumber = route->logIntNumber;
    return entry->ipIntIndex;
}

uint32_t dhcpAddressMaskGet(uint32_t address, const dhcpPolicyT *policy, const dhcpRangeT *range)
{
    if (range == nullptr || range->gateway == 0) {
        const ipRouteT *route = ipRouteLookupEx(address, IP_TOS_ANY, IP_PROTO_INTERFACE, NO_UP_CHECK_f);
        if (route != nullptr)
            return route->mask;
    }
    if (policy != nullptr && policy->optionLength[DHCP_OPT_SUBNET_MASK] != 0)
        return policy->value[DHCP_OPT_SUBNET_MASK].u32;
    return ipAddressNaturalMask(address);
}

void dhcpOfferReset(dhcpEntryT *entry)
{
    if (entry->probe != nullptr) {
        dhcpProbeRelease(entry->probe);
        entry->probe = nullptr;
    }
    if (entry->type == DHCP_TYPE_STATIC)
        return;
    utlTimerStop(&entry->timer);
    ipArpDeleteByIpAddress(entry->address);
    entry->clientIdLength = 0;
    entry->state = DHCP_STATE_FREE;
}

void dhcpRangeCountersClear(dhcpRangeT *range)
{
    range->inBootp = 0;
    range->inDhcp = 0;
    range->inDiscover = 0;
    range->inRequest = 0;
    range->inDecline = 0;
    range->inRelease = 0;
    range->outDhcp = 0;
    range->outOffer = 0;
    range->outAck = 0;
    range->outNak = 0;
    range->outBootp = 0;
}

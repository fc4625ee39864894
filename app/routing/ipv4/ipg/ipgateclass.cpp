// Address classification: what a received datagram's destination is to the
// router, and the logical interface it is taken to have arrived on, kept in
// the IP address cache.
#include "ip.h"
#include "ipgaddrc.h"
#include "ipgip.h"
#include "ipgroute.h"
#include "ipgrx.h"

namespace {

constexpr uint32_t LIMITED_BROADCAST_f = 0xFFFFFFFF;

bool InSubnet(const ipLogIntT *logInt, uint32_t address)
{
    return logInt->address != 0 && (logInt->address & logInt->mask) == (address & logInt->mask);
}

// The first logical interface of the IP interface whose subnet holds the address.
ipLogIntT *SubnetOf(const ipIntT *ipInt, uint32_t address)
{
    for (ipLogIntT *logInt : ipInt->logInts)
        if (logInt != nullptr && InSubnet(logInt, address))
            return logInt;
    return nullptr;
}

ipLogIntT *DefaultOf(const ipIntT *ipInt)
{
    return ipInt->primary;
}

bool IsLinkLocalGroup(uint32_t group)
{
    switch (group) {
    case 0xE0000001: case 0xE0000002: case 0xE0000004: case 0xE0000005:
    case 0xE0000006: case 0xE0000009: case 0xE000000D: case 0xE0000012:
        return true;
    default:
        return false;
    }
}

// The arrival logical interface of unicast traffic.
ipLogIntT *Arrival(const ipIntT *ipInt, uint32_t source)
{
    if (ipLogIntT *logInt = SubnetOf(ipInt, source); logInt != nullptr)
        return logInt;
    if (const ipRouteT *back = ipRouteLookup(source, IP_TOS_ANY, 0); back != nullptr && back->ipIntIndex == ipInt->index) {
        if (ipLogIntT *logInt = ipLogIntGet(back->ipIntIndex, back->logIntNumber); logInt != nullptr)
            return logInt;
    }
    for (ipLogIntT *logInt : ipInt->logInts)
        if (logInt != nullptr && logInt->enabled != 0)
            return logInt;
    return DefaultOf(ipInt);
}

bool IsAdopted(uint32_t destination)
{
    uint32_t type = 0;
    uint32_t number = 0;
    return vrrpIsEnabled() != 0 && vrrpAdoptedAddressFind(destination, &type, &number) != 0;
}

// The classification itself, walking the logical interfaces.
uint32_t classify_f(uint32_t destination, uint32_t source, uint32_t l2Class, uint32_t ipIntIndex, ipLogIntT **arrival)
{
    const bool local = ipIntIndex == IP_INT_LOCAL_INDEX;
    const ipIntT *ipInt = local ? nullptr : ipIntGet(ipIntIndex);
    ipLogIntT *localZero = ipLocalLogIntGet();
    if (l2Class == IP_L2_BROADCAST || destination == LIMITED_BROADCAST_f) {
        if (ipInt == nullptr) {
            *arrival = localZero;
        } else {
            ipLogIntT *match = SubnetOf(ipInt, destination == LIMITED_BROADCAST_f ? source : destination);
            *arrival = match != nullptr ? match : DefaultOf(ipInt);
        }
        return IP_CLASS_GEN_BCAST;
    }
    if (ipIsMulticast(destination)) {
        if (ipInt == nullptr) {
            *arrival = localZero;
            return IP_CLASS_MULT_LOCL;
        }
        ipLogIntT *match = SubnetOf(ipInt, source);
        *arrival = match != nullptr ? match : DefaultOf(ipInt);
        return l2Class == IP_L2_OSPF_ALL || l2Class == IP_L2_RIP2 || IsLinkLocalGroup(destination)
                   ? IP_CLASS_MULT_LMTD
                   : IP_CLASS_MULT_NORM;
    }
    uint32_t addressClass = IP_CLASS_FORWARD;
    ipLogIntT *waiting = nullptr;
    for (ipLogIntT *logInt = ipLogIntFirst(); logInt != nullptr; logInt = logInt->next) {
        if (logInt->address == 0) {
            if (waiting == nullptr && logInt->dhcp != 0 && logInt->ipInt != nullptr &&
                logInt->ipInt->index == ipIntIndex)
                waiting = logInt;
            continue;
        }
        const uint32_t network = logInt->address & logInt->mask;
        const uint32_t broadcast = network | ~logInt->mask;
        uint32_t found = IP_CLASS_FORWARD;
        if (destination == logInt->address)
            found = IP_CLASS_LOCAL;
        else if (logInt->mask != 0xFFFFFFFF && destination == broadcast)
            found = IP_CLASS_SPC_BCAST;
        if (found == IP_CLASS_FORWARD)
            continue;
        if (logInt->ipInt != nullptr && logInt->ipInt->index == ipIntIndex) {
            *arrival = logInt;
            return found;
        }
        addressClass = found;
        break;
    }
    // A virtual address adopted by a Master router: the logical interface
    // whose subnet holds it when it is on the arrival interface.
    if (addressClass == IP_CLASS_FORWARD && IsAdopted(destination)) {
        ipLogIntT *owner = ipInt != nullptr ? SubnetOf(ipInt, destination) : nullptr;
        *arrival = owner != nullptr ? owner : ipInt == nullptr ? localZero : Arrival(ipInt, source);
        return IP_CLASS_VRRP;
    }
    // The loopback pattern: first octet 127 or 255 with an odd last octet.
    if (addressClass == IP_CLASS_FORWARD && (destination & 0x7F000001) == 0x7F000001) {
        *arrival = localZero;
        return IP_CLASS_LOCAL;
    }
    *arrival = ipInt == nullptr ? localZero : Arrival(ipInt, source);
    // A server answers a client without an address at the address it
    // offers; the receive path takes only the client's own replies.
    return addressClass == IP_CLASS_FORWARD && waiting != nullptr ? IP_CLASS_DHCP_WAIT : addressClass;
}

}  // namespace

uint32_t ipAddressClassify(uint32_t destination, uint32_t source, uint32_t l2Class, uint32_t ipIntIndex,
                           ipLogIntT **arrival)
{
    if (const ipAddressCacheEntryT *hit = ipAddressCacheLookup(ipIntIndex, source, destination); hit != nullptr) {
        // A multicast answer holds only for multicast destinations, any other
        // only for the others; and only for frames of the link-layer class
        // that made it (a unicast datagram in a link broadcast is GenBcast).
        if ((hit->addressClass == IP_CLASS_MULT_NORM) == ipIsMulticast(destination) && hit->l2Class == l2Class) {
            *arrival = hit->logInt;
            return hit->addressClass;
        }
        ipAddressCacheDelete(hit);
    }
    const uint32_t addressClass = classify_f(destination, source, l2Class, ipIntIndex, arrival);
    if (addressClass != IP_CLASS_VRRP)
        ipAddressCacheAdd(ipIntIndex, source, destination, addressClass, l2Class, *arrival);
    return addressClass;
}

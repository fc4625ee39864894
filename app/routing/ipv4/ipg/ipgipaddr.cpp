// The address indexes of logical interfaces (subnet index, broadcast table)
// and the look-ups by address, the local interfaces local1..local15 and the
// address and mask checks.
#include <algorithm>
#include <bit>
#include <cstring>

#include "bgp.h"
#include "ip.h"
#include "ipgipint.h"
#include "log.h"
#include "pim.h"
#include "snmp_agent.h"
#include "tacp.h"
#include "userrad.h"
#include "utlsprint.h"

namespace {

uint32_t broadcastBucket_f(uint32_t address)
{
    return ((address >> 24) + (address >> 16 & 0xFF) + (address >> 8 & 0xFF) + (address & 0xFF)) %
           IP_BCAST_BUCKETS;
}

uint32_t networkMask_f(uint32_t prefixLength)
{
    return prefixLength == 0 ? 0 : 0xFFFFFFFFu << (32 - prefixLength);
}

bool isDhcpWithoutAddress_f(const ipLogIntT *logInt) { return logInt->dhcp != 0 && logInt->address == 0; }

}  // namespace

uint32_t ipMaskToPrefixLen(uint32_t mask) { return static_cast<uint32_t>(std::popcount(mask)); }

uint32_t ipAddressNaturalMask(uint32_t address)
{
    if (address == 0)
        return 0;
    if ((address & 0x80000000u) == 0)
        return 0xFF000000u;
    if ((address & 0xC0000000u) == 0x80000000u)
        return 0xFFFF0000u;
    return 0xFFFFFF00u;
}

uint32_t ipAddrMaskIsValid(uint32_t address, uint32_t mask)
{
    if (address == 0 && mask == 0)
        return 1;
    if (address == 0 || mask == 0)
        return 0;
    return (~mask & (~mask + 1)) == 0 ? 1 : 0;  // ones from bit 31 down, then only zeros
}

void ipLogIntBroadcastRecompute(ipLogIntT *logInt)
{
    logInt->classfulNetwork = logInt->address & ipAddressNaturalMask(logInt->address);
    logInt->broadcast = logInt->broadcastOnes != 0 ? (logInt->address | ~logInt->mask)
                                                   : (logInt->address & logInt->mask);
}

void ipLogIntAddressTablesEnter(ipLogIntT *logInt)
{
    if (logInt->address != 0 && !logInt->inAddressTables) {
        const uint32_t length = ipMaskToPrefixLen(logInt->mask);
        ipgIp_g.subnets[length][logInt->address & logInt->mask].push_back(logInt);
        logInt->inAddressTables = true;
    }
    if (logInt->mask != 0xFFFFFFFF && !logInt->inBroadcastTable) {
        ipgIp_g.broadcast[broadcastBucket_f(logInt->broadcast)].push_back(logInt);
        logInt->inBroadcastTable = true;
    }
}

void ipLogIntAddressTablesLeave(ipLogIntT *logInt)
{
    if (logInt->inAddressTables) {
        auto &level = ipgIp_g.subnets[ipMaskToPrefixLen(logInt->mask)];
        auto found = level.find(logInt->address & logInt->mask);
        if (found != level.end()) {
            std::erase(found->second, logInt);
            if (found->second.empty())
                level.erase(found);
        }
        logInt->inAddressTables = false;
    }
    if (logInt->inBroadcastTable) {
        std::erase(ipgIp_g.broadcast[broadcastBucket_f(logInt->broadcast)], logInt);
        logInt->inBroadcastTable = false;
    }
}

ipLogIntT *ipLogIntMatch(uint32_t address)
{
    for (int32_t length = 32; length >= 0; --length) {
        const auto &level = ipgIp_g.subnets[length];
        if (level.empty())
            continue;
        auto found = level.find(address & networkMask_f(static_cast<uint32_t>(length)));
        if (found != level.end() && !found->second.empty())
            return found->second.front();
    }
    return nullptr;
}

ipLogIntT *ipLogIntFindByAddress(uint32_t key, uint32_t next)
{
    ipLogIntT *best = nullptr;
    for (uint32_t index = 1; index <= IP_INT_INDEX_MAX; ++index) {
        const ipIntT *ipInt = ipgIp_g.table[index];
        if (ipInt == nullptr)
            continue;
        for (uint32_t number = 0; number < IP_LOG_INT_MAX; ++number) {
            ipLogIntT *logInt = ipLogIntGet(index, number);
            if (logInt == nullptr || logInt->address == 0)
                continue;
            if (next == 0 && logInt->address == key)
                return logInt;
            if (next != 0 && logInt->address > key && (best == nullptr || logInt->address < best->address))
                best = logInt;
        }
    }
    return best;
}

uint32_t ipLogIntHighestAddressGet()
{
    uint32_t highest = 0;
    for (const ipLogIntT *logInt = ipgIp_g.logFirst; logInt != nullptr; logInt = logInt->next)
        highest = std::max(highest, logInt->address);
    return highest;
}

uint32_t ipAddressPtIsOwn(const uint32_t *address)
{
    if (address == nullptr || *address == 0)
        return 0;
    if (ipgIp_g.localZero.address == *address)
        return 1;
    for (const ipLogIntT *logInt = ipgIp_g.logFirst; logInt != nullptr; logInt = logInt->next) {
        if (logInt->address == *address)
            return 1;
    }
    return 0;
}

uint32_t ipAddressIsSubnetBroadcast(uint32_t address)
{
    for (const ipLogIntT *logInt : ipgIp_g.broadcast[broadcastBucket_f(address)]) {
        if (logInt->broadcast == address)
            return 1;
    }
    return 0;
}

uint32_t ipAddressIsUnicastPeer(uint32_t address)
{
    if ((address >> 24) == 0 || address >= IP_ADDRESS_CLASS_D_FIRST)
        return 0;
    return ipAddressIsSubnetBroadcast(address) == 0 ? 1 : 0;
}

uint32_t ipLogIntSubnetNetworkIs(uint32_t address)
{
    const ipLogIntT *logInt = ipLogIntMatch(address);
    return logInt != nullptr && logInt->broadcastOnes != 0 && logInt->mask != 0xFFFFFFFF &&
                   (logInt->address & logInt->mask) == address && !isDhcpWithoutAddress_f(logInt)
               ? 1
               : 0;
}

namespace {

uint32_t idsOf_f(const ipLogIntT *logInt, interfaceIdT *ifId, uint32_t *number, uint32_t *index)
{
    if (logInt == nullptr)
        return 0;
    if (ifId != nullptr)
        *ifId = logInt->ipInt->ifId;
    if (number != nullptr)
        *number = logInt->number;
    if (index != nullptr)
        *index = logInt->ipInt->index;
    return 1;
}

}  // namespace

uint32_t ipLogIntFindBySubnet(uint32_t address, interfaceIdT *ifId, uint32_t *number, uint32_t *index)
{
    for (const ipLogIntT *logInt = ipgIp_g.logFirst; logInt != nullptr; logInt = logInt->next) {
        if (logInt->mask != 0 && (address & logInt->mask) == (logInt->address & logInt->mask))
            return idsOf_f(logInt, ifId, number, index);
    }
    return 0;
}

uint32_t ipLogIntFindByAddressIds(uint32_t address, interfaceIdT *ifId, uint32_t *number, uint32_t *index)
{
    for (const ipLogIntT *logInt = ipgIp_g.logFirst; logInt != nullptr; logInt = logInt->next) {
        if (logInt->address == address)
            return idsOf_f(logInt, ifId, number, index);
    }
    return 0;
}

uint32_t ipLogIntSubnetIsFree(uint32_t network, const ipLogIntT *self)
{
    for (const ipLogIntT *logInt = ipgIp_g.logFirst; logInt != nullptr; logInt = logInt->next) {
        if (isDhcpWithoutAddress_f(logInt) || logInt->address == 0)
            continue;
        if ((logInt->address & logInt->mask) == network)
            return logInt == self ? 1 : 0;
    }
    return 1;
}

uint32_t ipLocalIntGet(uint32_t n, ipLogIntT **out)
{
    ipLogIntT *logInt = n >= 1 && n <= IP_LOCAL_INT_MAX ? ipLogIntGet(IP_INT_LOCAL_INDEX, n) : nullptr;
    if (out != nullptr)
        *out = logInt;
    return logInt != nullptr ? 1 : 0;
}

uint32_t ipLocalIntExists(uint32_t n) { return ipLocalIntGet(n, nullptr); }

uint32_t ipLocalIntGetAddress(uint32_t n)
{
    ipLogIntT *logInt = nullptr;
    return ipLocalIntGet(n, &logInt) != 0 ? logInt->address : 0;
}

ipLogIntT *ipLocalIntOfAddress(uint32_t address)
{
    for (uint32_t n = 1; n <= IP_LOCAL_INT_MAX; ++n) {
        ipLogIntT *logInt = nullptr;
        if (ipLocalIntGet(n, &logInt) != 0 && logInt->address == address)
            return logInt;
    }
    return nullptr;
}

uint32_t ipLocalIntAddressExists(uint32_t address) { return ipLocalIntOfAddress(address) != nullptr ? 1 : 0; }

uint32_t ipAddressIsLocalInterface(uint32_t address)
{
    return address != 0 ? ipLocalIntAddressExists(address) : 0;
}

uint32_t ipLocalIntIsInUse(uint32_t n)
{
    if (snmpTrapSourceIsInterface(n) != 0 || logLocalIntInUse(n) != 0)
        return 1;
    // A RADIUS server's datagrams and a TACACS+ server's connections come from it.
    if (radiusLocalIntInUse(n) != 0 || tacpLocalIntInUse(n) != 0)
        return 1;
    // PIM's bootstrap-router or rendezvous-point candidacy on it.
    ipLogIntT *local = nullptr;
    if (ipLocalIntGet(n, &local) != 0 &&
        (pim4CandidateIntAddress(IP_INT_LOCAL_INDEX, n) != 0 || pim4AddressInUse(local->address) != 0))
        return 1;
    return bgpMainLocalInterfaceUsed(n) != 0 ? 1 : 0;
}

uint32_t ipLocalIntGetName(uint32_t n, char *buffer)
{
    if (buffer == nullptr)
        return 0;
    char text[16];
    const uint32_t length = utlSprint(text, "local%u", n);
    if (ipLocalIntExists(n) == 0 || length < 6 || length > 8) {
        std::strcpy(buffer, "error");
        return 0;
    }
    std::strcpy(buffer, text);
    return 1;
}

// RIP update packing: the 20-byte route entries of a response and the
// filling of one message, at most as many entries as 512 bytes of RIP data
// hold beside the header, the authentication entry and the MD5 trailer.
#include <cstring>

#include "ipgbytes.h"
#include "ipgripupdint.h"

namespace {

constexpr uint32_t HOST_MASK_f = 0xFFFFFFFF;
constexpr uint32_t AUTH_ENTRY_SPACE_f = IP_RIP_ENTRY_SIZE;
constexpr uint32_t MD5_SPACE_f = IP_RIP_ENTRY_SIZE + IP_RIP_TRAILER_SIZE;

// The mask a RIP-2 entry carries: the route's, or the classful mask when the
// route is advertised by its classful network (a summary must not claim the
// subnet's length for the network address).
uint32_t entryMask_f(const ipRouteT *route, uint32_t address)
{
    if (address == route->dest || route->mask == HOST_MASK_f)
        return route->mask;
    return ipAddressNaturalMask(address);
}

uint32_t entryNextHop_f(const ipRipNeighbourT *neighbour, const ipRouteT *route, const ipLogIntT *logInt,
                        uint32_t source)
{
    if (neighbour->nextHop != 0)
        return neighbour->nextHop;
    if (route->nextHop != 0 && (route->nextHop & logInt->mask) == (logInt->address & logInt->mask))
        return route->nextHop;
    return source;
}

uint32_t entryTag_f(const ipRouteT *route, uint32_t tag)
{
    if (route->protocol != IP_PROTO_RIP || route->ripInfo == nullptr)
        return tag;
    const uint32_t learned = static_cast<const ipRipRouteInfoT *>(route->ripInfo)->tag;
    return learned != 0 ? learned : tag;
}

uint32_t authSpace_f(const ipRipNeighbourT *neighbour, uint32_t version)
{
    if (version != IP_RIP_VERSION_2)
        return 0;
    switch (neighbour->authentication) {
    case IP_RIP_AUTH_PASSWORD: return AUTH_ENTRY_SPACE_f;
    case IP_RIP_AUTH_MD5: return MD5_SPACE_f;
    default: return 0;
    }
}

}  // namespace

uint32_t ipRipEntryBuild(const ipRipNeighbourT *neighbour, uint8_t *entry, const ipRouteT *route, uint32_t address,
                         uint32_t source, uint32_t version, uint32_t metric, uint32_t tag)
{
    ipLogIntT *logInt = nullptr;
    if (ipLogIntGetByIfId(neighbour->ifId, neighbour->logIntNumber, &logInt) == 0)
        return 0;
    uint32_t mask = 0;
    uint32_t nextHop = 0;
    uint32_t entryTag = 0;
    if (version == IP_RIP_VERSION_2) {
        entryTag = entryTag_f(route, tag) & 0xFFFF;
        mask = entryMask_f(route, address);
        nextHop = entryNextHop_f(neighbour, route, logInt, source);
    }
    std::memset(entry, 0, IP_RIP_ENTRY_SIZE);
    ipPut16(entry + IP_RIP_ENTRY_FAMILY, IP_RIP_FAMILY_IP);
    ipPut16(entry + IP_RIP_ENTRY_TAG, entryTag);
    ipPut32(entry + IP_RIP_ENTRY_ADDRESS, address);
    ipPut32(entry + IP_RIP_ENTRY_MASK, mask);
    ipPut32(entry + IP_RIP_ENTRY_NEXT_HOP, nextHop);
    ipPut32(entry + IP_RIP_ENTRY_METRIC, metric);
    ipRipTrace("out(v.%u):%I/%I/%I/%u/%u %j\r\n", version, address, 0u, mask, 0u, nextHop, 0u, metric, entryTag,
               neighbour->ifId, neighbour->logIntNumber, 0);
    return 1;
}

uint32_t ipRipMessagePack(const ipRipNeighbourT *neighbour, ipRipSelectListT *list, uint8_t *message,
                          uint32_t headerSize, uint32_t source, uint32_t version)
{
    const uint32_t authSpace = authSpace_f(neighbour, version);
    const uint32_t space = headerSize + authSpace;
    uint8_t *entries = message + headerSize + (authSpace != 0 ? AUTH_ENTRY_SPACE_f : 0);
    uint32_t length = 0;  // of the route entries
    while (list->first != nullptr && length < IP_RIP_MESSAGE_MAX - space - IP_RIP_ENTRY_SIZE) {
        ipRipSelectT *record = list->first;
        list->first = record->next;
        (list->first != nullptr ? list->first->prev : list->last) = nullptr;
        --list->count;
        if (ipRipEntryBuild(neighbour, entries + length, record->route, record->address, source, version,
                            record->metric, record->tag) != 0)
            length += IP_RIP_ENTRY_SIZE;
        delete record;
    }
    return length != 0 ? space + length : 0;
}

// The orders of the next-hop search databases: next hops by address, MAC
// address and outgoing interface; ECMP groups by size, then by their route
// entries.
#include <cstring>

#include "swmxip4.h"

namespace {

constexpr uint32_t EQUAL = 0;
constexpr uint32_t GREATER = 1;
constexpr uint32_t SMALLER = 2;

uint32_t compare_f(uint32_t a, uint32_t b)
{
    return a == b ? EQUAL : a > b ? GREATER : SMALLER;
}

uint32_t macCompare_f(const uint8_t *a, const uint8_t *b)
{
    const int order = std::memcmp(a, b, 6);
    return order == 0 ? EQUAL : order > 0 ? GREATER : SMALLER;
}

// Absent records sort first; 3 when both are present and the fields decide.
constexpr uint32_t BOTH_PRESENT = 3;
uint32_t presence_f(const void *a, const void *b)
{
    if (a == nullptr && b == nullptr)
        return EQUAL;
    if (a == nullptr)
        return SMALLER;
    if (b == nullptr)
        return GREATER;
    return BOTH_PRESENT;
}

}  // namespace

uint32_t swmxIp4NhSearchCompare(const void *first, const void *second)
{
    const uint32_t presence = presence_f(first, second);
    if (presence != BOTH_PRESENT)
        return presence;
    const auto *a = static_cast<const swmxIp4NhSearchEntryT *>(first);
    const auto *b = static_cast<const swmxIp4NhSearchEntryT *>(second);
    uint32_t order = compare_f(a->nhIpAddr, b->nhIpAddr);
    if (order == EQUAL)
        order = macCompare_f(a->macAddr, b->macAddr);
    if (order == EQUAL)
        order = compare_f(a->outLifIndex, b->outLifIndex);
    return order;
}

uint32_t swmxIp4EcmpRouteEntryCompare(const void *first, const void *second)
{
    const auto *a = static_cast<const swmxIp4EcmpRouteEntryT *>(first);
    const auto *b = static_cast<const swmxIp4EcmpRouteEntryT *>(second);
    uint32_t order = compare_f(a->nhIpAddr, b->nhIpAddr);
    if (order == EQUAL)
        order = macCompare_f(a->macAddr, b->macAddr);
    if (order == EQUAL)
        order = compare_f(a->ifIndex, b->ifIndex);
    return order;
}

uint32_t swmxIp4EcmpNhSearchCompare(const void *first, const void *second)
{
    const uint32_t presence = presence_f(first, second);
    if (presence != BOTH_PRESENT)
        return presence;
    const auto *a = static_cast<const swmxIp4EcmpNhSearchT *>(first);
    const auto *b = static_cast<const swmxIp4EcmpNhSearchT *>(second);
    const uint32_t order = compare_f(a->routeEntryListLen, b->routeEntryListLen);
    if (order != EQUAL)
        return order;
    // A length beyond the array cannot be compared entry by entry.
    if (a->routeEntryListLen > SWMX_ECMP_ROUTE_ENTRIES)
        return GREATER;
    for (uint32_t i = 0; i < a->routeEntryListLen; ++i) {
        const uint32_t entryOrder = swmxIp4EcmpRouteEntryCompare(&a->routeEntries[i], &b->routeEntries[i]);
        if (entryOrder != EQUAL)
            return entryOrder;
    }
    return EQUAL;
}

// The records of the next-hop search databases and their orders, in the
// kit's convention: 0 equal, 1 the first sorts after the second, 2 before.
#pragma once

#include <array>
#include <cstdint>

#include "switchkit_sl.h"

inline constexpr uint32_t SWMX_ECMP_ROUTE_ENTRIES = 8;

struct swmxIp4NhSearchEntryT {
    uint32_t nextHopId;
    uint32_t nhIpAddr;
    uint32_t outLifIndex;
    uint8_t macAddr[6];
};

struct swmxIp4EcmpRouteEntryT {
    uint32_t nhIpAddr;
    uint32_t ifIndex;
    uint8_t macAddr[6];
};

struct swmxIp4EcmpNhSearchT {
    uint32_t nextHopId;
    uint32_t routeEntryListLen;
    std::array<swmxIp4EcmpRouteEntryT, SWMX_ECMP_ROUTE_ENTRIES> routeEntries;
};

// Absent records sort before present ones; the next-hop id is not compared.
uint32_t swmxIp4NhSearchCompare(const void *first, const void *second);
uint32_t swmxIp4EcmpRouteEntryCompare(const void *first, const void *second);
uint32_t swmxIp4EcmpNhSearchCompare(const void *first, const void *second);

// The next-hop search databases, made by the post-initialisation.
extern kitSlListT *swmxNhSearchList;
extern kitSlListT *swmxEcmpNhSearchList;

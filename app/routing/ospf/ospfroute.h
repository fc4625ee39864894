// The OSPF information block hung on an IPv4 route record (ipRouteT's
// ospfInfo) and the route and path type codes OSPF uses on routes.
#pragma once

#include <cstdint>

// ipRouteT::type of OSPF routes.
inline constexpr uint32_t OSPF_ROUTE_TYPE_NETWORK = 4;
inline constexpr uint32_t OSPF_ROUTE_TYPE_ABR = 5;
inline constexpr uint32_t OSPF_ROUTE_TYPE_ASBR = 6;

// Path types (bit values).
inline constexpr uint32_t OSPF_PATH_INTRA = 1;
inline constexpr uint32_t OSPF_PATH_INTER = 2;
inline constexpr uint32_t OSPF_PATH_EXT1 = 4;
inline constexpr uint32_t OSPF_PATH_EXT2 = 8;

// Route protocol number of OSPF in the IPv4 route table.
inline constexpr uint32_t OSPF_ROUTE_PROTOCOL = 13;

// Route state values and change bits.
inline constexpr uint32_t OSPF_ROUTE_UNCONFIRMED = 0;
inline constexpr uint32_t OSPF_ROUTE_NEW = 1;
inline constexpr uint32_t OSPF_ROUTE_CONFIRMED = 2;
inline constexpr uint32_t OSPF_ROUTE_METRIC_CHANGED = 0x08;
inline constexpr uint32_t OSPF_ROUTE_PATH_CHANGED = 0x10;
inline constexpr uint32_t OSPF_ROUTE_AREA_CHANGED = 0x20;

struct ospfRouteExtT {
    uint32_t reserved;
    uint32_t state;
    uint32_t advRouter;        // intra-area: the vertex's Link State ID
    uint32_t origRouter;       // inter-area and external: the LSA's Advertising Router
    uint32_t pathType;         // OSPF_PATH_*
    uint32_t calcNumber;
    uint32_t areaId;
    void *vertex;              // border-router routes
    uint32_t prevCost;
    uint32_t prevCost2;
    uint32_t prevPathType;
    uint32_t prevAreaId;
    uint32_t translatedLsId;   // 0xffffffff when none
    uint32_t redistMetric;
    uint32_t redistMetricType;
    uint32_t redistTag;
};

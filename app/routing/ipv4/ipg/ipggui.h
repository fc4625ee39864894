// The IP module's web GUI objects: the dispatcher of module 5's GUI slot,
// which builds every object of one of the 19 object types, the address
// check the GUI runs before a page changes an interface address, and the
// look-ups of the handles that route and RIP neighbour objects carry.
#pragma once

#include <cstdint>

struct ipRouteT;
struct ipRipNeighbourT;

// The object types 1 to 19.
inline constexpr uint32_t IP_GUI_SETTINGS = 1;
inline constexpr uint32_t IP_GUI_FILTERS = 2;
inline constexpr uint32_t IP_GUI_ROUTES = 3;
inline constexpr uint32_t IP_GUI_INTERFACES = 4;
inline constexpr uint32_t IP_GUI_IP_COUNTERS = 5;
inline constexpr uint32_t IP_GUI_ICMP_COUNTERS = 6;
inline constexpr uint32_t IP_GUI_RIP_TIMERS = 7;
inline constexpr uint32_t IP_GUI_RIP_NEIGHBOURS = 8;
inline constexpr uint32_t IP_GUI_IGMP_SETTINGS = 9;
inline constexpr uint32_t IP_GUI_IGMP_INTERFACES = 10;
inline constexpr uint32_t IP_GUI_IGMP_GROUPS = 11;
inline constexpr uint32_t IP_GUI_ARP = 12;
inline constexpr uint32_t IP_GUI_UDP_COUNTERS = 13;
inline constexpr uint32_t IP_GUI_RIP_TOTALS = 14;
inline constexpr uint32_t IP_GUI_ROUTE_RECORDS = 15;
inline constexpr uint32_t IP_GUI_PREFERENCES = 16;
inline constexpr uint32_t IP_GUI_IGMP_STATIC = 17;
inline constexpr uint32_t IP_GUI_IP_INTERFACES = 18;
inline constexpr uint32_t IP_GUI_LOCAL_INTERFACES = 19;
inline constexpr uint32_t IP_GUI_TYPE_COUNT = 19;

// Module 5's GUI slot: builds every object of the type and answers 1 for
// the types 1 to 19; any other type builds nothing and answers 0.
uint32_t ipgGuiDispatch(uint8_t type);

// 1 when the address and mask (dotted texts) may be given to the logical
// interface the interface text names ("vlan10", "vlan10-1"), else 0.
uint32_t ipGuiAddressCheck(const char *interfaceText, const char *addressText, const char *maskText);

// Route and RIP neighbour objects carry an opaque handle (field 40), never
// a record's address: a route's creation number, a neighbour's place in the
// neighbour list from 1. These find the record a handle stands for now, or
// nullptr when it names none.
ipRouteT *ipGuiRouteByHandle(uint32_t handle);
uint32_t ipGuiRouteHandle(const ipRouteT *route);
ipRipNeighbourT *ipGuiRipNeighbourByHandle(uint32_t handle);

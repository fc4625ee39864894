// Route changes a driver accepted (answered "queued") but could not carry
// out later: the driver reports each one here, and the route table, which
// registered to hear of them, takes the route back as not in hardware and
// offers it again.
#pragma once

#include <cstdint>

struct switchIp4RouteFailureT {
    uint32_t destination;
    uint32_t mask;
    uint32_t nextHop;
    uint32_t operation;  // SWITCH_IP4_ROUTE_FAILED_ADD or _DELETE
    int32_t result;      // the driver's own answer
};
inline constexpr uint32_t SWITCH_IP4_ROUTE_FAILED_ADD = 0;
inline constexpr uint32_t SWITCH_IP4_ROUTE_FAILED_DELETE = 1;

using switchIp4RouteFailedFnT = void (*)(const switchIp4RouteFailureT &failure);

// The one listener (nullptr: none); the route table sets it when it starts.
void switchIp4RouteFailedListenerSet(switchIp4RouteFailedFnT listener);
// A driver's report of a queued change that failed: counted, and handed to
// the listener.
void switchIp4RouteFailed(const switchIp4RouteFailureT &failure);
// Reports since start-up.
uint32_t switchIp4RouteFailedCount();

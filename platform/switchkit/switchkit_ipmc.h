// IPv4 multicast routes of the kit's virtual routers: (source, group)
// routes with their downstream interfaces, and the RPF check mode. The
// data path routes virtual router 0's host routes.
#pragma once

#include <array>
#include <cstdint>

#include "switchkit_status.h"

GT_STATUS ipv4SetMcRpfCheckMode(uint32_t mode);

// A route's entry, 15 words: word 0 the command, word 2 the RPF check (1
// on), the low half of word 3 the RPF VLAN; the rest as the caller fills it.
struct kitMcRouteEntryT {
    std::array<uint32_t, 15> words;
};
constexpr uint32_t SWITCHKIT_MC_WORD_RPF_CHECK = 2;
constexpr uint32_t SWITCHKIT_MC_WORD_RPF_VLAN = 3;
// What the route displays show of the rest: the counter set, TTL
// decrement, forced CoS, priority and drop precedence.
constexpr uint32_t SWITCHKIT_MC_WORD_COUNTER_SET = 1;
constexpr uint32_t SWITCHKIT_MC_WORD_TTL_DECREMENT = 4;
constexpr uint32_t SWITCHKIT_MC_WORD_FORCE_COS = 5;
constexpr uint32_t SWITCHKIT_MC_WORD_PRIORITY = 6;
constexpr uint32_t SWITCHKIT_MC_WORD_DROP_PRECEDENCE = 7;
// A downstream interface: its out-lif, TTL threshold, whether the source
// VLAN is excluded, its MTU.
struct kitMcDownstreamIfT {
    uint32_t outLif;
    uint8_t ttlThreshold;
    uint32_t excludeSourceVlan;
    uint32_t mtu;
    uint32_t last;
};

// Key: virtual router, group and its prefix length, source and its prefix length.
GT_STATUS ipv4McRouteAdd(uint32_t vrId, uint32_t group, uint32_t groupLength, uint32_t source,
                         uint32_t sourceLength, const kitMcRouteEntryT &entry);
// GT_NOT_FOUND for a route not added.
GT_STATUS ipv4McRouteDelete(uint32_t vrId, uint32_t group, uint32_t groupLength, uint32_t source,
                            uint32_t sourceLength);
GT_STATUS ipv4GetMcRoute(uint32_t vrId, uint32_t group, uint32_t groupLength, uint32_t source,
                         uint32_t sourceLength, kitMcRouteEntryT *entry);
// Adds (add 1) or deletes (0) a downstream interface (by out-lif) of a route:
// GT_NOT_FOUND for a route not added or an interface it has not,
// GT_ALREADY_EXIST for one it has.
GT_STATUS ipv4AddDelMcDownStreamIf(uint32_t vrId, uint32_t group, uint32_t groupLength, uint32_t source,
                                   uint32_t sourceLength, const kitMcDownstreamIfT &downstream, uint32_t add);
GT_STATUS ipv4GetMcRouteNum(uint32_t vrId, uint32_t *count);
GT_STATUS ipv4GetMcRouteDsNum(uint32_t vrId, uint32_t group, uint32_t groupLength, uint32_t source,
                              uint32_t sourceLength, uint32_t *count);
// A route's downstream interface by ordinal from 0: GT_NOT_FOUND for a
// route not added, GT_NO_MORE past its last interface.
GT_STATUS ipv4GetMcRouteDs(uint32_t vrId, uint32_t group, uint32_t groupLength, uint32_t source,
                           uint32_t sourceLength, uint32_t ordinal, kitMcDownstreamIfT *downstream);
// The walk of a virtual router's routes in (group, source) order: the key
// after the one given (all zero words start it); GT_NO_MORE past the last.
GT_STATUS ipv4GetMcRouteNext(uint32_t vrId, uint32_t *group, uint32_t *source);

// Forgets every route (a new board).
void SwitchKitMcRoutesClear();

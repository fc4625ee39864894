// What the filter files share: which clauses of a route-map entry are BGP's.
#pragma once

#include <cstdint>

#include "ipgroutemap.h"

// The match clauses BGP evaluates: the attribute clauses and the prefix list.
inline constexpr uint32_t BGP_FILT_ATTRIB_MATCH_BITS =
    IP_RMAP_M_ASPATH | IP_RMAP_M_COMMUNITY | IP_RMAP_M_MED | IP_RMAP_M_NEXTHOP | IP_RMAP_M_ORIGIN | IP_RMAP_M_TAG;
inline constexpr uint32_t BGP_FILT_MATCH_BITS = BGP_FILT_ATTRIB_MATCH_BITS | IP_RMAP_M_PREFIXLIST;
// The set clauses BGP applies.
inline constexpr uint32_t BGP_FILT_SET_BITS = IP_RMAP_S_ORIGIN | IP_RMAP_S_COMMUNITY | IP_RMAP_S_ASPATH |
                                              IP_RMAP_S_LOCALPREF | IP_RMAP_S_MED | IP_RMAP_S_BGPDAMPID;

// The entry has a match clause and it is one of BGP's.
bool bgpFiltHasBgpMatch(const ipRouteMapEntryT *entry);

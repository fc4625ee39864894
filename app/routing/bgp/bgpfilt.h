// BGP's filters: AS-path lists, community lists and route maps evaluated on
// BGP path attribute sets, and a peer's prefix filters on the prefixes of
// an UPDATE. The list and route-map results are 0 Include and 1 Exclude;
// the tests of a single clause answer 1 for a match and 0 for none.
//
// The filters read the policy objects and never change them. The set
// clauses change the attribute set they are given in place, and only a
// temporary one (refCount 0, with temporary parts): a caller holding a
// committed set passes a copy (bgpDbPathAttribCopy).
#pragma once

#include <cstdint>
#include <span>

#include "utllist.h"

struct bgpPeerT;
struct bgpPeerPolicyT;
struct bgpPathAttribT;
struct bgpAsPathSegListT;
struct bgpCommunityListT;
struct ipRouteMapEntryT;
struct ipRouteT;

inline constexpr uint32_t BGP_FILT_INCLUDE = 0;
inline constexpr uint32_t BGP_FILT_EXCLUDE = 1;

// bgpFiltAsPathRegexSearch results.
inline constexpr uint32_t BGP_FILT_REGEX_MATCH = 1;
inline constexpr uint32_t BGP_FILT_REGEX_NO_MATCH = 2;

// AS numbers a path may hold to be examined; a longer path matches no
// AS-path list entry.
inline constexpr uint32_t BGP_FILT_PATH_MAX = 4096;

// Searches the flattened path (its AS numbers in order) for the compiled
// expression (tokens ended by a 0 token or by the end of the span), trying
// every start position: BGP_FILT_REGEX_MATCH or BGP_FILT_REGEX_NO_MATCH.
uint32_t bgpFiltAsPathRegexSearch(std::span<const uint32_t> tokens, std::span<const uint16_t> path);

// The compiled expression (of a display's REGEXP) against a path's segments
// flattened: BGP_FILT_REGEX_MATCH, or BGP_FILT_REGEX_NO_MATCH (the display
// hides the route), also for a path longer than BGP_FILT_PATH_MAX.
uint32_t bgpFiltAsPathListMatch(const bgpAsPathSegListT *segments, std::span<const uint32_t> tokens);

// The AS-path list (1..99) against a path's segments (null: an empty path):
// 0 for a list without entries, the first matching entry's action, else 1.
// A number outside 1..99 names no list and includes (0), with a trace line.
uint32_t bgpFiltAsPathFilter(const bgpPeerT *peer, uint32_t asPathList, const bgpAsPathSegListT *segments);

// The community list (1..99) against a path's communities (or null), with
// the exact marker: 0 for a list without entries, a matching entry's
// action, else 1. A number outside 1..99 includes (0), with a trace line.
uint32_t bgpFiltCommunityFilter(const bgpCommunityListT *communities, uint32_t communityList, uint32_t exact);

// 1 when the entry names no BGP match clause, or when its attribute clause
// (ASPATH, COMMUNITY, MED, NEXTHOP, ORIGIN, TAG) matches the set (the tag
// against the IP route, which may be null); else 0.
uint32_t bgpFiltAttribMatch(const bgpPeerT *peer, const bgpPathAttribT *attrib, const ipRouteMapEntryT *entry,
                            const ipRouteT *route);
// 1 when the entry names no BGP match clause, or when its PREFIXLIST clause
// matches the prefix; else 0.
uint32_t bgpFiltRouteMatch(const bgpPeerT *peer, uint32_t prefix, uint32_t prefixLength,
                           const ipRouteMapEntryT *entry);
// Applies the entry's BGP set clauses to the temporary set in the order
// ORIGIN, COMMUNITY, AS-path prepend, local preference, MED, damping set id;
// *medChanged (when given) becomes 1 when a MED is set. The entry's action;
// 1 (Exclude) with nothing changed when the set or a part to be changed is
// committed, and 1 when the database has no record for a set clause.
uint32_t bgpFiltAttribSet(const bgpPeerT *peer, bgpPathAttribT *attrib, const ipRouteMapEntryT *entry,
                          uint32_t *medChanged);

// The named route map on a route: the first entry whose attribute or prefix
// clause matches has its sets applied and gives its action; no matching
// entry, no entries and no such map give 0 (Include).
uint32_t bgpFiltRouteMapRouteFilter(const bgpPeerT *peer, const char *routeMap, bgpPathAttribT *attrib,
                                    const ipRouteT *route, uint32_t prefix, uint32_t prefixLength,
                                    uint32_t *medChanged);
// The same on the attribute clauses alone (a PREFIXLIST entry never matches).
uint32_t bgpFiltRouteMapAttribFilter(const bgpPeerT *peer, const char *routeMap, bgpPathAttribT *attrib,
                                     const ipRouteT *route);

// The selected route of a prefix in the RIB, as the entry test below asks
// for it: 1 with *attrib set to the route's attribute set (or null) when the
// prefix's node has a selected route, else 0.
using bgpFiltRibSelectedFnT = uint32_t (*)(uint32_t address, uint8_t length, const bgpPathAttribT **attrib);
// The RIB registers its lookup here (null: no RIB, no prefix has a route).
void bgpFiltRibSelectedSet(bgpFiltRibSelectedFnT lookup);

// Whether one route-map entry matches an IP route, for OSPF's route-map
// filter and the IPv4 core's route-map entry test: 1 for a missing entry
// or route, a route not owned by BGP (14) and a prefix without a selected
// BGP route; else 1 when the entry's attribute clause matches the selected
// route's set or its prefix clause the route's prefix, 0 otherwise.
uint32_t bgpFiltRouteMapRouteEntryFilterForRoute(const ipRouteMapEntryT *entry, const ipRouteT *route);

// The peer's INFILTER (inbound 1) or OUTFILTER (inbound 0) on a list of
// bgpPrefixT: every rejected prefix is moved, in order, to the tail of
// rejected. The number of prefixes rejected.
uint32_t bgpFiltPrefixFilter(const bgpPeerPolicyT *policy, utlListT prefixes, utlListT rejected,
                                 uint32_t inbound);

// AS-external LSAs (type 5) and NSSA LSAs (type 7) this router originates:
// the source lists of redistributed routes, the decision which LSA a route
// gives, building, installing and flooding one external LSA, the
// forwarding address, and the flush of what an area range originated.
// The external route calculation and the NSSA translation sit beside it
// (ospfextcalc.h). Everything here runs on the OSPF task.
#pragma once

#include <cstdint>

struct ospfAreaT;
struct ospfIfT;
struct ospfLsaT;
struct ospfRangeT;
struct ipRouteT;

// Cause of an origination asked for by a route being offered or withdrawn
// (the refresh and MinLSInterval events pass their event codes).
inline constexpr uint32_t OSPF_EXT_CAUSE_ROUTE = 0;

// Offers a redistributed route (not an OSPF route) to the external LSAs: the
// type-7 LSA of the NSSA of its interface (or of every NSSA on an AS
// boundary router), then the type-5 LSA unless externals go into NSSAs only.
// Returns the number of LSAs the route is now a source of (0: none).
uint32_t ospfLsaExternalSrcRouteListAdd(ipRouteT *route);
// Withdraws the route from the type-5 LSA and the type-7 LSA of every NSSA;
// where the shown source changed the LSA is originated again from the next
// source, or flushed when none is left. Returns the number of LSAs it left.
uint32_t ospfLsaExternalSrcRouteListDelete(ipRouteT *route);

// Withdraws the route from this router's type-7 LSA in one NSSA only (made
// again from the next source, or flushed). 1 when it was a source.
uint32_t ospfLsaExternalSrcWithdraw(ospfAreaT *nssa, ipRouteT *route);
// The default an area border router gives an NSSA that takes summaries: the
// area's default source takes the general configuration's metric and metric
// type and becomes the source of the area's type-7 LSA for 0.0.0.0/0.
// 1 when it is its source.
uint32_t ospfNssaDefaultOriginate(ospfAreaT *nssa, ipRouteT *source);

// Decides and originates the external LSA of one route: type 7 into the NSSA
// given, type 5 with none. Returns 1 when the route is a source of the LSA
// (originated, or added to its sources), 0 when nothing was made.
uint32_t ospfMakeExternalLSA(ipRouteT *route, ospfAreaT *nssa, uint32_t cause);
// Builds, installs and (flood 1) floods one type-5 (area nullptr) or type-7
// LSA for the Link State ID and mask from the source; with a present LSA its
// first source is used, none left flushes it, and a translated type-5 LSA is
// translated again. An instance that already says the same is kept unless
// the cause is the refresh (event 1005). Returns the LSA now installed,
// nullptr when flushed, deferred by MinLSInterval or dropped.
ospfLsaT *ospfMakeExternalLsaGuts(ospfLsaT *present, uint32_t lsId, uint32_t mask, ipRouteT *source, uint32_t cause,
                                  uint32_t flood, ospfAreaT *area);

// The body and control words of one external LSA as built.
struct ospfExtLsaValuesT {
    ospfAreaT *area;       // the NSSA of a type-7 LSA; nullptr for type 5
    ospfLsaT *present;     // this router's instance now in the database, or nullptr
    uint8_t type;          // OSPF_LSA_AS_EXTERNAL or OSPF_LSA_NSSA
    uint32_t lsId;
    uint32_t mask;
    uint8_t options;
    uint32_t metricWord;   // E bit and 24-bit metric
    uint32_t forward;      // forwarding address
    uint32_t tag;
    ipRouteT *route;       // the source it shows
    ospfIfT *intf;         // interface word carried with the LSA
    uint32_t translation;  // 1: type 5 translated from type 7
    uint32_t flood;        // 0: installed now, flooded by the refresh one tick later
};
// Sequence number, header, checksum, install, flood (type 5 into every area
// that takes externals, type 7 into its NSSA) and refresh in 1800 seconds.
// A new LSA gets a source list holding the route. Returns the installed LSA
// or nullptr (deferred by MinLSInterval, sequence wrap, no memory).
ospfLsaT *ospfLsaExternalBuild(const ospfExtLsaValuesT &values);
// The Options byte of an external LSA without the P bit: E (type 5 only), DC,
// and 0x01 unless the general configuration's reserved setting is on.
uint8_t ospfLsaExternalOptions(uint32_t type);

// Source lists of external LSAs: reachable sources first, then lower route
// preference, then lower redistribution metric. Add returns 1 when the shown
// (first) source changed, delete 1 when the route was on the list; delete
// also lowers the count of the source protocol's redistribution definition.
uint32_t ospfLsaExternalSrcAdd(ospfLsaT *lsa, ipRouteT *route);
uint32_t ospfLsaExternalSrcDel(ospfLsaT *lsa, ipRouteT *route);
// The first source of an external LSA, or nullptr.
ipRouteT *ospfLsaExternalSrcFirst(const ospfLsaT *lsa);
// The match callback of every LSA source list (external and summary): two
// routes are the same source when destination, mask, next hop, the two
// interface words, protocol and type of service are equal. UTL_LIST_MATCH, else 0.
uint32_t ospfLsaSourceMatch(uintptr_t key, uintptr_t item);

// The forwarding address an NSSA AS boundary router puts in a type-7 LSA of
// the area; 0 when it finds none.
uint32_t ospfLsaGetForwardingAddress(const ipRouteT *route, uint32_t areaId);
// 1 when the route's next-hop interface is an enabled OSPF interface, else 0.
uint32_t ospfLsaExternalForwardAddrTest(const ipRouteT *route);

// Flushes the type-3 summary-LSA of the range in every area and its type-7
// LSA in every NSSA, then asks for the routes to be summarised again
// (event 1008). Returns the number of LSAs flushed.
uint32_t ospfLsaRangeFlush(ospfRangeT *range);

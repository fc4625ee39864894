// Shared by the external route calculation and the NSSA translation files:
// the body of a type-5 or type-7 LSA as read from the database, the LSA a
// calculated external route came from, the NSSA debug output, and the
// withdrawal of translations that waits for the end of a calculation pass.
#pragma once

#include <array>
#include <cstdint>

#include "ospfmain.h"
#include "ospfroute.h"

struct ospfAreaT;
struct ospfLsaT;
struct ipRouteT;
struct ospfVertexT;
struct ospfRangeT;

// The path types of external routes.
inline constexpr uint32_t OSPF_EXT_PATHS = OSPF_PATH_EXT1 | OSPF_PATH_EXT2;

// The route of one type-5 LSA (area none) or type-7 LSA of the NSSA, made
// with the next hops gathered in the temporary vertex and compared with the
// destination's present route. 1 when the LSA's route was made or joined.
uint32_t ospfExternal(ospfLsaT *lsa, ospfAreaT *area, ospfVertexT *vertex);

// The body of a type-5 or type-7 LSA (TOS 0 entry).
struct ospfExtBodyT {
    uint32_t mask;
    uint32_t metricWord;  // E bit and 24-bit metric
    uint32_t forward;     // forwarding address
    uint32_t tag;
};
// Reads the body within the LSA's length and record: 1, or 0 when the LSA
// is too short to hold one.
uint32_t ospfExtBodyGet(const ospfLsaT *lsa, ospfExtBodyT *body);
// The metric (low 24 bits) and the type-2 flag of a metric word.
inline uint32_t ospfExtMetricOf(uint32_t metricWord) { return metricWord & 0xffffff; }
inline bool ospfExtIsType2(uint32_t metricWord) { return (metricWord & 0x80000000u) != 0; }
// 1 when the LSA carries the P bit (N/P option of a type-7 LSA).
uint32_t ospfExtPBit(const ospfLsaT *lsa);
// 1 when the LSA was originated by this router.
uint32_t ospfExtIsOwn(const ospfLsaT *lsa);
// 1 when the LSA's age is MaxAge.
uint32_t ospfExtIsMaxAge(const ospfLsaT *lsa);

// The routes of one destination copied out of the route table's shared
// list (the calls made on them may collect again); more than one
// destination's equal-cost set can hold.
inline constexpr uint32_t OSPF_EXT_DEST_ROUTES_MAX = 64;
using ospfExtRoutesT = std::array<ipRouteT *, OSPF_EXT_DEST_ROUTES_MAX>;
// The routes of this calculation made from a type-7 LSA of an NSSA (one
// per next hop).
uint32_t ospfNssaLsaRoutes(const ospfLsaT *lsa, ospfExtRoutesT *routes);

// The received LSA an external route was calculated from (type 7 in the
// route's NSSA, else type 5), or none.
ospfLsaT *ospfExtRouteLsa(const ipRouteT *route);

// NSSA debug output (debug bit 0x1000).
template <typename... Args> void ospfNssaDebug(const char *format, Args... args)
{
    if (ospfDebugOn(OSPF_DEBUG_NSSA))
        ospfDebugPrint(format, args...);
}
// A record's address as the "%x" debug conversions print it (8 digits).
inline uint32_t ospfNssaPtr(const void *record)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record));
}

// This router's translation of the NSSA range already shows the range's
// path type and metric: the routes of the range's translatable type-7 LSAs
// only join its sources. 1 then, else 0 (the range is to be originated).
uint32_t ospfNssaRangeCurrent(ospfAreaT *area, ospfRangeT *range);

// Takes a route off the sources of its translated type-5 LSA without
// touching the database: the LSA is remembered and settled (originated
// again from its next source, or flushed) by ospfNssaSettleDeferred. Used
// while a pass walks the database. 1 when the route had a translation.
uint32_t ospfNssaTranslationDetach(ipRouteT *route);
// Settles every translated type-5 LSA that lost a source since the last
// call (originated again from its next source, flushed without one); the
// number settled.
uint32_t ospfNssaSettleDeferred();

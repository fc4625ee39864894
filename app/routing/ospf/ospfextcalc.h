// AS-external and NSSA routes calculated from the database (type-5 and
// type-7 LSAs), and the translation of an NSSA's type-7 LSAs into type-5
// LSAs by its translator, with the aggregation of NSSA ranges.
//
// A route calculated from a type-7 LSA carries the NSSA's area ID in its
// ospfRouteExtT::areaId (0 for a type-5 route) and the LSA's Advertising
// Router in origRouter, so its LSA is ospfLsaLookupNet(area, 7, dest, mask,
// origRouter). While this router translates it, translatedLsId holds the
// Link State ID of the type-5 LSA made for it (0xffffffff when none), and
// that type-5 LSA (translation word set) has the route among its sources.
#pragma once

#include <cstdint>

struct ospfAreaT;
struct ospfLsaT;
struct ospfRangeT;
struct ipRouteT;

// Destination argument of ospfExternalRoutes that selects every destination.
inline constexpr uint32_t OSPF_EXT_ALL_DESTINATIONS = 0xffffffff;
// ospfRouteExtT::translatedLsId of a route this router does not translate.
inline constexpr uint32_t OSPF_EXT_NOT_TRANSLATED = 0xffffffff;

// The external routes of every destination (all 1, destination
// OSPF_EXT_ALL_DESTINATIONS) or of one (destination AND mask, mask) after
// `lsa` changed; `lsa` may be none for every destination. With recalculate
// set, the destination's external routes not confirmed again are deleted.
// Returns the number of LSAs calculated.
uint32_t ospfExternalRoutes(uint32_t destination, uint32_t mask, ospfLsaT *lsa, uint32_t all, uint32_t recalculate);
// The route to an AS boundary router changed: the external routes of every
// destination announced by that router are calculated again (unconfirmed
// ones deleted), one destination at a time, the task yielding between them
// once the main loop's row budget is spent. Returns the number of LSAs
// calculated.
uint32_t ospfExternalRoutesForAsbr(uint32_t asbrRouterId);
// The same on the event list's next tick, where the task holds no LSA
// across its yields (the change that called for it may be inside an LSA's
// install).
void ospfExternalRoutesForAsbrSchedule(uint32_t asbrRouterId);

// 1 when a type-7 LSA has a calculated route, the P bit and a non-zero
// forwarding address; else 0.
uint32_t ospfLsaIsTranslatable(const ospfLsaT *lsa);

// Translates the area's translatable type-7 LSAs (or only `single`) into
// type-5 LSAs while the area's translator state is not disabled; the number
// of type-5 LSAs originated.
uint32_t ospfRouteTranslateNssa(ospfAreaT *area, ospfLsaT *single);
// End of every calculation on an area border router: every NSSA translated;
// the number of type-5 LSAs originated.
uint32_t ospfRouteTranslateNssaAll();
// The area's translator state became enabled or elected: translated at once;
// the number of type-5 LSAs originated.
uint32_t ospfAreaNssaStartTranslating(ospfAreaT *area);
// The area stops translating: every translation of its routes is withdrawn;
// the number of routes whose translation was withdrawn.
uint32_t ospfAreaNssaStopTranslating(ospfAreaT *area);

// Originates the type-5 LSA that translates a type-7 LSA, or the whole range
// it lies in (range none: the LSA alone). Only on an area border router.
// 1 when a type-5 LSA was originated (or deferred by MinLSInterval), else 0.
uint32_t ospfMakeExternalNssaLSA(ospfLsaT *type7, ospfRangeT *range);

// The path type (OSPF_PATH_EXT1 or OSPF_PATH_EXT2) and metric a range's
// translation carries: type 2 with the highest type-2 metric + 1 when any of
// its type-7 LSAs is type 2, else type 1 with the highest type-1 metric.
// 1 when the range holds a type-7 LSA to translate, else 0.
uint32_t ospfComputeNssaPathTypeAndMetric(ospfAreaT *area, const ospfRangeT *range, uint32_t *pathType,
                                          uint32_t *metric);

// Withdraws the translation of a type-7 route: the route leaves the sources
// of its type-5 LSA, which is originated again from the next source or
// flushed. 1 when the route had a translation, else 0.
uint32_t ospfRouteDeleteTranslatedLsa(ipRouteT *route);

// Route-table walk callback of ospfAreaNssaStopTranslating (a: the area):
// withdraws the translation of an OSPF route of that NSSA; 1 when withdrawn.
uint32_t ospfRouteImportStopTranslateForAreaCallback(ipRouteT *route, uintptr_t area, uintptr_t unused);

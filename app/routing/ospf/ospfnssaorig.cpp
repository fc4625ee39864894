// The type-5 LSAs this router originates by translating type-7 LSAs: one
// LSA alone, or a whole NSSA range with the range's path type and metric.
// The routes calculated from the type-7 LSAs translated are the sources of
// the type-5 LSA, and each remembers its Link State ID.
#include "ospfextcalc.h"

#include "ipgroute.h"
#include "ospfarea.h"
#include "ospfext.h"
#include "ospfextcalcint.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfrange.h"
#include "ospfroute.h"

namespace {

bool isBorderRouter() { return ospfAreaActivity_g.areaBorder == OSPF_ACTIVITY_YES; }

// The type-7 LSA's network lies within the range (its mask at least as long).
bool inRange(const ospfRangeT *range, const ospfLsaT *lsa, const ospfExtBodyT &body)
{
    const uint32_t rangeMask = range->cfg.mask;
    return body.mask >= rangeMask && (ospfLsaIdGet(lsa) & rangeMask) == (range->cfg.address & rangeMask);
}

// The routes of one type-7 LSA become sources of the type-5 LSA with that
// Link State ID; a route translated into another type-5 LSA leaves it first.
void sourcesJoin(ospfLsaT *type5, uint32_t lsId, const ospfLsaT *type7)
{
    ospfExtRoutesT routes{};
    const uint32_t count = ospfNssaLsaRoutes(type7, &routes);
    for (uint32_t i = 0; i < count; ++i) {
        ospfRouteExtT *ext = ospfRouteExtOf(routes[i]);
        if (ext->translatedLsId != OSPF_EXT_NOT_TRANSLATED && ext->translatedLsId != lsId)
            ospfRouteDeleteTranslatedLsa(routes[i]);
        ospfLsaExternalSrcAdd(type5, routes[i]);
        ext->translatedLsId = lsId;
    }
}

// The translatable type-7 LSAs of the area inside the range (range none:
// the single LSA) join the type-5 LSA's sources.
void sourcesJoinAll(ospfLsaT *type5, uint32_t lsId, ospfAreaT *area, const ospfRangeT *range, const ospfLsaT *single)
{
    if (range == nullptr) {
        sourcesJoin(type5, lsId, single);
        return;
    }
    ospfLsdbTableT *table = ospfLsdbTableOf(area, OSPF_LSA_NSSA);
    if (table == nullptr)
        return;
    for (ospfLsaT *bucket : table->buckets) {
        for (ospfLsaT *lsa = bucket; lsa != nullptr; lsa = lsa->bucketNext) {
            ospfExtBodyT body{};
            if (ospfExtBodyGet(lsa, &body) != 0 && inRange(range, lsa, body) && ospfLsaIsTranslatable(lsa) != 0)
                sourcesJoin(type5, lsId, lsa);
        }
    }
}

// The first route of the type-7 LSA, or of any translatable type-7 LSA of
// the range: what the new type-5 LSA shows as its source.
ipRouteT *firstSource(ospfAreaT *area, const ospfRangeT *range, const ospfLsaT *single)
{
    ospfExtRoutesT routes{};
    if (range == nullptr)
        return ospfNssaLsaRoutes(single, &routes) != 0 ? routes[0] : nullptr;
    ospfLsdbTableT *table = ospfLsdbTableOf(area, OSPF_LSA_NSSA);
    if (table == nullptr)
        return nullptr;
    for (ospfLsaT *bucket : table->buckets) {
        for (ospfLsaT *lsa = bucket; lsa != nullptr; lsa = lsa->bucketNext) {
            ospfExtBodyT body{};
            if (ospfExtBodyGet(lsa, &body) != 0 && inRange(range, lsa, body) && ospfLsaIsTranslatable(lsa) != 0 &&
                ospfNssaLsaRoutes(lsa, &routes) != 0)
                return routes[0];
        }
    }
    return nullptr;
}

// The present type-5 LSA, not being flushed, already carries these values.
bool shows(const ospfLsaT *present, uint8_t options, uint32_t mask, uint32_t metricWord, uint32_t forward,
           uint32_t tag)
{
    ospfExtBodyT shown{};
    return ospfExtIsMaxAge(present) == 0 && ospfExtBodyGet(present, &shown) != 0 &&
           ospfLsaOptionsGet(present) == options && shown.mask == mask && shown.metricWord == metricWord &&
           shown.forward == forward && shown.tag == tag;
}

}  // namespace

uint32_t ospfNssaRangeCurrent(ospfAreaT *area, ospfRangeT *range)
{
    uint32_t pathType = 0;
    uint32_t metric = 0;
    ospfLsaT *present = nullptr;
    const uint32_t mask = range->cfg.mask;
    const uint32_t lsId = ospfLsaLookupOwn(nullptr, OSPF_LSA_AS_EXTERNAL, range->cfg.address & mask, mask, &present);
    if (present == nullptr || present->translation == 0 ||
        ospfComputeNssaPathTypeAndMetric(area, range, &pathType, &metric) == 0)
        return 0;
    const uint32_t metricWord = (pathType == OSPF_PATH_EXT2 ? OSPF_EXT_E_BIT : 0) | metric;
    if (!shows(present, ospfLsaExternalOptions(OSPF_LSA_AS_EXTERNAL), mask, metricWord, 0, 0))
        return 0;
    sourcesJoinAll(present, lsId, area, range, nullptr);
    return 1;
}

uint32_t ospfComputeNssaPathTypeAndMetric(ospfAreaT *area, const ospfRangeT *range, uint32_t *pathType,
                                          uint32_t *metric)
{
    *pathType = OSPF_PATH_EXT1;
    *metric = 0;
    if (range == nullptr) {
        ospfNssaDebug("\r\nNSSA DEBUG: ospfComputeNssaPathTypeAndMetric  No specific range for LSA %I", 0u, 0u);
        return 0;
    }
    ospfLsdbTableT *table = ospfLsdbTableOf(area, OSPF_LSA_NSSA);
    if (table == nullptr)
        return 0;
    bool found = false;
    bool type2 = false;
    uint32_t highest1 = 0;
    uint32_t highest2 = 0;
    for (ospfLsaT *bucket : table->buckets) {
        for (ospfLsaT *lsa = bucket; lsa != nullptr; lsa = lsa->bucketNext) {
            ospfExtBodyT body{};
            if (ospfExtBodyGet(lsa, &body) == 0 || !inRange(range, lsa, body) || ospfLsaIsTranslatable(lsa) == 0)
                continue;
            found = true;
            const uint32_t lsaMetric = ospfExtMetricOf(body.metricWord);
            if (ospfExtIsType2(body.metricWord)) {
                type2 = true;
                highest2 = lsaMetric > highest2 ? lsaMetric : highest2;
            } else {
                highest1 = lsaMetric > highest1 ? lsaMetric : highest1;
            }
        }
    }
    if (!found)
        return 0;
    if (type2) {
        // One more than the costliest member, never past LSInfinity.
        *pathType = OSPF_PATH_EXT2;
        *metric = highest2 + 1 < OSPF_LS_INFINITY ? highest2 + 1 : OSPF_LS_INFINITY;
    } else {
        *metric = highest1;
    }
    ospfNssaDebug("\r\nNSSA DEBUG: ospfComputeNssaPathTypeAndMetric area:%I range:%I path:%u highest:%u",
                  area->cfg.areaId, 0u, range->cfg.address, 0u, *pathType, *metric);
    return 1;
}

uint32_t ospfMakeExternalNssaLSA(ospfLsaT *type7, ospfRangeT *range)
{
    if (!isBorderRouter()) {
        ospfNssaDebug("\r\nNSSA DEBUG: ospfMakeExternalNssaLSA not a border router");
        return 0;
    }
    ospfExtBodyT body{};
    ospfAreaT *area = type7 != nullptr ? type7->area : nullptr;
    if (area == nullptr || ospfExtBodyGet(type7, &body) == 0)
        return 0;
    const uint32_t dest = range != nullptr ? range->cfg.address & range->cfg.mask : ospfLsaIdGet(type7) & body.mask;
    const uint32_t mask = range != nullptr ? range->cfg.mask : body.mask;
    ospfLsaT *present = nullptr;
    const uint32_t lsId = ospfLsaLookupOwn(nullptr, OSPF_LSA_AS_EXTERNAL, dest, mask, &present);
    // This router's own AS-external LSA for the destination (from its own
    // redistributed routes) is not overwritten by a translation.
    if (present != nullptr && present->translation == 0 && ospfLsaExternalSrcFirst(present) != nullptr)
        return 0;
    uint32_t metricWord = body.metricWord;
    uint32_t forward = body.forward;
    uint32_t tag = body.tag;
    if (range != nullptr) {
        uint32_t pathType = 0;
        uint32_t metric = 0;
        if (ospfComputeNssaPathTypeAndMetric(area, range, &pathType, &metric) == 0)
            return 0;
        metricWord = (pathType == OSPF_PATH_EXT2 ? OSPF_EXT_E_BIT : 0) | metric;
        // An aggregate has no single forwarding address or tag.
        forward = 0;
        tag = 0;
    }
    ipRouteT *source = firstSource(area, range, type7);
    if (source == nullptr)
        return 0;
    const uint8_t options = ospfLsaExternalOptions(OSPF_LSA_AS_EXTERNAL);
    ospfNssaDebug("\r\nNSSA DEBUG: ospfMakeExternalNssaLSA creating Type:5 LSA id:%I", lsId, 0u);
    // The sources are on the present instance before it is replaced (a
    // deferred origination finds them there when it runs).
    if (present != nullptr)
        sourcesJoinAll(present, lsId, area, range, type7);
    const ospfExtLsaValuesT values{nullptr,
                                   present,
                                   OSPF_LSA_AS_EXTERNAL,
                                   lsId,
                                   mask,
                                   options,
                                   metricWord,
                                   forward,
                                   tag,
                                   present != nullptr ? ospfLsaExternalSrcFirst(present) : source,
                                   present != nullptr ? present->intf : nullptr,
                                   1,
                                   1};
    ospfNssaDebug("\r\nNSSA DEBUG: ospfMakeExternalNssaLSA Translated flag set - LSA id:%I route:%I", lsId, 0u,
                  source->dest, 0u);
    ospfLsaT *lsa = ospfLsaExternalBuild(values);
    if (lsa == nullptr)
        return present != nullptr && present->secondsInstalled < OSPF_LSA_MIN_INTERVAL ? 1 : 0;
    if (present == nullptr)
        sourcesJoinAll(lsa, lsId, area, range, type7);
    ospfNssaDebug("\r\nNSSA DEBUG: ospfMakeExternalNssaLSA flooding Type 5 LSA id:%I to all areas", lsId, 0u);
    return 1;
}

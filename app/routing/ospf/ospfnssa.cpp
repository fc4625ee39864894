// NSSA translation on a border router: which type-7 LSAs of an area are
// translated, the pass over one area and over every NSSA, and the start
// and stop of an area's translation.
#include "ospfextcalc.h"

#include "ipgroute.h"
#include "ospfarea.h"
#include "ospfext.h"
#include "ospfextcalcint.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfrange.h"
#include "ospfroute.h"
#include "utllist.h"

namespace {

// Working lists of one translation pass: the LSAs to translate and the
// ranges translated so far (made once, kept for the next pass).
utlListT pending_f = nullptr;
utlListT rangesDone_f = nullptr;

bool listsReady()
{
    if (pending_f == nullptr)
        pending_f = utlListCreate(UTL_LIST_FIFO, nullptr, nullptr);
    if (rangesDone_f == nullptr)
        rangesDone_f = utlListCreate(UTL_LIST_FIFO, nullptr, nullptr);
    return pending_f != nullptr && rangesDone_f != nullptr;
}

void listEmpty(utlListT list)
{
    while (utlListRemoveFirst(list) != 0) {
    }
}

// A type-7 LSA that may no longer be translated (P bit or forwarding
// address gone, or its range not advertised) takes its routes' translations
// back.
void translationsWithdraw(const ospfLsaT *lsa)
{
    ospfExtRoutesT routes{};
    const uint32_t count = ospfNssaLsaRoutes(lsa, &routes);
    for (uint32_t i = 0; i < count; ++i)
        if (ospfRouteExtOf(routes[i])->translatedLsId != OSPF_EXT_NOT_TRANSLATED)
            ospfRouteDeleteTranslatedLsa(routes[i]);
}

// This router's type-5 LSA already shows what the type-7 LSA says: its
// routes only join its sources.
bool translationCurrent(const ospfLsaT *type7)
{
    ospfExtBodyT body{};
    ospfExtBodyT shown{};
    if (ospfExtBodyGet(type7, &body) == 0)
        return false;
    ospfLsaT *type5 = nullptr;
    const uint32_t lsId =
        ospfLsaLookupOwn(nullptr, OSPF_LSA_AS_EXTERNAL, ospfLsaIdGet(type7) & body.mask, body.mask, &type5);
    if (type5 == nullptr || type5->translation == 0 || ospfExtIsMaxAge(type5) != 0 ||
        ospfExtBodyGet(type5, &shown) == 0)
        return false;
    if (shown.metricWord != body.metricWord || shown.forward != body.forward)
        return false;
    ospfNssaDebug("\r\nNSSA DEBUG: Type 7 matched existing Type 5. No action LSA id:%I RoutePt:%x", lsId, 0u,
                  ospfNssaPtr(type7->route), 8u);
    ospfExtRoutesT routes{};
    const uint32_t count = ospfNssaLsaRoutes(type7, &routes);
    for (uint32_t i = 0; i < count; ++i) {
        ospfRouteExtT *ext = ospfRouteExtOf(routes[i]);
        if (ext->translatedLsId == lsId)
            continue;
        if (ext->translatedLsId != OSPF_EXT_NOT_TRANSLATED)
            ospfRouteDeleteTranslatedLsa(routes[i]);
        ospfLsaExternalSrcAdd(type5, routes[i]);
        ext->translatedLsId = lsId;
    }
    return true;
}

// One listed LSA, through its range or alone; 1 when a type-5 LSA was
// originated.
uint32_t translateOne(ospfAreaT *area, ospfLsaT *lsa)
{
    const uint32_t lsId = ospfLsaIdGet(lsa);
    ospfRangeT *range = ospfAreaFindMostSpecificRange(area, lsa);
    if (range != nullptr) {
        if (range->cfg.effect != OSPF_RANGE_ADVERTISE) {
            ospfNssaDebug("\r\nNSSA DEBUG: area:%I not advertised", area->cfg.areaId, 0u);
            translationsWithdraw(lsa);
            return 0;
        }
        if (utlListFindMatch(rangesDone_f, reinterpret_cast<uintptr_t>(range)) != 0) {
            ospfNssaDebug("\r\nNSSA DEBUG: ospfRouteTranslateNssa LSA for range already translated LSA:%I R:%I", lsId,
                          0u, range->cfg.address, 0u);
            return 0;
        }
        utlListAddTail(rangesDone_f, reinterpret_cast<uintptr_t>(range));
        if (ospfNssaRangeCurrent(area, range) != 0)
            return 0;
        return ospfMakeExternalNssaLSA(lsa, range);
    }
    ospfNssaDebug("\r\nNSSA DEBUG: ospfRouteTranslateNssa rangePt == NULL for LSA:%I", lsId, 0u);
    if (translationCurrent(lsa))
        return 0;
    ospfNssaDebug("\r\nNSSA DEBUG: translating... 4.1 step 2, LSA id:%I routePt:%x", lsId, 0u,
                  ospfNssaPtr(lsa->route), 8u);
    return ospfMakeExternalNssaLSA(lsa, nullptr);
}

// The LSAs to translate; the others give their translations back.
void pendingList(ospfAreaT *area, ospfLsaT *single)
{
    listEmpty(pending_f);
    if (single != nullptr) {
        if (ospfLsaIsTranslatable(single) != 0)
            utlListAddTail(pending_f, reinterpret_cast<uintptr_t>(single));
        else
            translationsWithdraw(single);
        return;
    }
    ospfLsdbTableT *table = ospfLsdbTableOf(area, OSPF_LSA_NSSA);
    if (table == nullptr)
        return;
    for (ospfLsaT *bucket : table->buckets) {
        for (ospfLsaT *lsa = bucket; lsa != nullptr; lsa = lsa->bucketNext) {
            if (ospfLsaIsTranslatable(lsa) != 0)
                utlListAddTail(pending_f, reinterpret_cast<uintptr_t>(lsa));
            else if (lsa->route != nullptr && ospfExtIsOwn(lsa) == 0)
                translationsWithdraw(lsa);
        }
    }
}

bool isBorderRouter() { return ospfAreaActivity_g.areaBorder == OSPF_ACTIVITY_YES; }

}  // namespace

uint32_t ospfLsaIsTranslatable(const ospfLsaT *lsa)
{
    ospfExtBodyT body{};
    const bool readable = ospfLsaTypeGet(lsa) == OSPF_LSA_NSSA && ospfExtBodyGet(lsa, &body) != 0;
    ospfNssaDebug("\r\nNSSA DEBUG: ospfLsaIsTranslatable  LSA:%I F:%I", ospfLsaIdGet(lsa), 0u, body.forward, 0u);
    return readable && lsa->route != nullptr && ospfExtIsOwn(lsa) == 0 && ospfExtPBit(lsa) != 0 && body.forward != 0
               ? 1
               : 0;
}

uint32_t ospfRouteTranslateNssa(ospfAreaT *area, ospfLsaT *single)
{
    if (area == nullptr || ospfAreaIsNssa(area) == 0 || !listsReady())
        return 0;
    if (area->nssaTranslatorState == OSPF_NSSA_DISABLED) {
        ospfNssaDebug("\r\nNSSA DEBUG: ospfRouteTranslateNssa NSSA translator State disabled for area:%u",
                      area->cfg.areaId);
        return 0;
    }
    ospfNssaDebug("\r\nNSSA DEBUG: ospfRouteTranslateNssa translating type 7 LSAs for area:%u single:%x",
                  area->cfg.areaId, ospfNssaPtr(single), 8u);
    pendingList(area, single);
    listEmpty(rangesDone_f);
    uint32_t originated = 0;
    while (uintptr_t item = utlListRemoveFirst(pending_f))
        originated += translateOne(area, reinterpret_cast<ospfLsaT *>(item));
    listEmpty(rangesDone_f);
    return originated;
}

uint32_t ospfRouteTranslateNssaAll()
{
    if (!isBorderRouter()) {
        ospfNssaDebug("\r\nNSSA DEBUG: ospfRouteTranslateNssaAll no translation (not ABR)");
        return 0;
    }
    ospfNssaDebug("\r\nNSSA DEBUG: ospfRouteTranslateNssaAll");
    bool found = false;
    uint32_t originated = 0;
    for (ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next) {
        if (ospfAreaIsNssa(area) == 0)
            continue;
        found = true;
        originated += ospfRouteTranslateNssa(area, nullptr);
    }
    if (!found)
        ospfNssaDebug("\r\nNSSA DEBUG: ospfRouteTranslateNssaAll no translation (no NSSA found)");
    return originated;
}

uint32_t ospfAreaNssaStartTranslating(ospfAreaT *area)
{
    ospfNssaDebug("\r\nNSSA DEBUG: ospfAreaNssaStartTranslating");
    return ospfRouteTranslateNssa(area, nullptr);
}

uint32_t ospfAreaNssaStopTranslating(ospfAreaT *area)
{
    ospfNssaDebug("\r\nNSSA DEBUG: ospfAreaNssaStopTranslating");
    const uint32_t withdrawn = ipRouteTraverseProtocol(ospfRouteImportStopTranslateForAreaCallback,
                                                       OSPF_ROUTE_PROTOCOL, reinterpret_cast<uintptr_t>(area), 0);
    ospfNssaSettleDeferred();
    return withdrawn;
}

uint32_t ospfRouteImportStopTranslateForAreaCallback(ipRouteT *route, uintptr_t area, uintptr_t unused)
{
    (void)unused;
    const auto *nssa = reinterpret_cast<const ospfAreaT *>(area);
    if (nssa == nullptr || ospfAreaIsNssa(nssa) == 0) {
        ospfNssaDebug("\r\nNSSA DEBUG: ospfRouteImportStopTranslateForAreaCallback: area not NSSA");
        return 0;
    }
    if (route->protocol != OSPF_ROUTE_PROTOCOL) {
        ospfNssaDebug("\r\nNSSA DEBUG: ospfRouteImportStopTranslateForAreaCallback: Prot not OSPF");
        return 0;
    }
    const ospfRouteExtT *ext = ospfRouteExtOf(route);
    if (ext == nullptr || ext->translatedLsId == OSPF_EXT_NOT_TRANSLATED) {
        ospfNssaDebug("\r\nNSSA DEBUG: ospfRouteImportStopTranslateForAreaCallback: Translated LSA ID not set");
        return 0;
    }
    if (ext->areaId != nssa->cfg.areaId)
        return 0;
    ospfNssaDebug("\r\nNSSA DEBUG: ospfRouteImportStopTranslateForAreaCallback: area %I, route %I", nssa->cfg.areaId,
                  0u, route->dest, 0u);
    // The database is settled once the walk is over.
    return ospfNssaTranslationDetach(route);
}

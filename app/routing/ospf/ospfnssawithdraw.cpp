// Withdrawing the translation of a type-7 route: the route leaves the
// sources of this router's translated type-5 LSA, which is originated again
// from its next source or flushed without one, at once or, while a pass
// walks the database, once the pass is over.
#include "ospfextcalc.h"

#include "ipgroute.h"
#include "ospfarea.h"
#include "ospfext.h"
#include "ospfextcalcint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfroute.h"
#include "utllist.h"

namespace {

// Link State IDs of the translated type-5 LSAs that lost a source while a
// pass ran. An entry is the ID plus one, so that ID 0 (the default route)
// is not the list's empty value.
utlListT unsettled_f = nullptr;

uintptr_t entryOf(uint32_t lsId) { return static_cast<uintptr_t>(lsId) + 1; }
uint32_t lsIdOf(uintptr_t entry) { return static_cast<uint32_t>(entry - 1); }

// This router's translated type-5 LSA with that Link State ID, or none.
ospfLsaT *translationFind(uint32_t lsId)
{
    ospfLsaT *type5 = ospfLsaLookup(nullptr, OSPF_LSA_AS_EXTERNAL, lsId, ospf_g.cfg.routerId);
    return type5 != nullptr && type5->translation != 0 ? type5 : nullptr;
}

// Originated again from the next source, or flushed with none left.
void settle(ospfLsaT *type5)
{
    if (ospfLsaExternalSrcFirst(type5) == nullptr) {
        ospfNssaDebug("\r\nNSSA DEBUG: ospfRouteDeleteTranslatedLsa Setting type 5 to maxage");
        if (ospfExtIsMaxAge(type5) == 0)
            ospfLsaFlush(type5, nullptr);
        type5->route = nullptr;
        return;
    }
    ospfExtBodyT body{};
    ospfExtBodyGet(type5, &body);
    ospfMakeExternalLsaGuts(type5, ospfLsaIdGet(type5), body.mask, nullptr, OSPF_EV_LSAUPDATE, 1, nullptr);
}

// The route leaves its translated type-5 LSA's sources; that LSA, or none
// when the route had no translation or its LSA is gone.
ospfLsaT *detach(ipRouteT *route)
{
    ospfNssaDebug("\r\nNSSA DEBUG: ospfRouteDeleteTranslatedLsa translated route:%I ptr:%x being processed",
                  route->dest, 0u, ospfNssaPtr(route), 8u);
    ospfRouteExtT *ext = ospfRouteExtOf(route);
    if (ext == nullptr || ext->translatedLsId == OSPF_EXT_NOT_TRANSLATED) {
        ospfNssaDebug("\r\nNSSA DEBUG: ospfRouteDeleteTranslatedLsa NON translated route:%I skipped",
                      route->dest, 0u);
        return nullptr;
    }
    const uint32_t lsId = ext->translatedLsId;
    ext->translatedLsId = OSPF_EXT_NOT_TRANSLATED;
    const ospfLsaT *type7 = ospfExtRouteLsa(route);
    if (type7 != nullptr) {
        ospfExtBodyT body{};
        ospfExtBodyGet(type7, &body);
        ospfNssaDebug("\r\nNSSA DEBUG: ospfRouteDeleteTranslatedLsa A type 7 LSA for route found LSA:%I, F:%I",
                      ospfLsaIdGet(type7), 0u, body.forward, 0u);
    }
    ospfLsaT *type5 = translationFind(lsId);
    if (type5 == nullptr) {
        ospfNssaDebug("\r\nNSSA DEBUG: ospfRouteDeleteTranslatedLsa LSA not found for route:%I", route->dest, 0u);
        return nullptr;
    }
    ospfExtBodyT shown{};
    ospfExtBodyGet(type5, &shown);
    ospfNssaDebug("\r\nNSSA DEBUG: ospfRouteDeleteTranslatedLsa Translated Type 5 found LSA:%I route:%I type7:%u "
                  "NPbit:%u Forward:%I",
                  lsId, 0u, route->dest, 0u, type7 != nullptr ? 1u : 0u, type7 != nullptr ? ospfExtPBit(type7) : 0u,
                  shown.forward, 0u);
    if (ospfLsaExternalSrcDel(type5, route) == 0) {
        ospfNssaDebug("\r\nNSSA DEBUG: ospfRouteDeleteTranslatedLsa LSA:%I found, has not been translated for route:%I",
                      lsId, 0u, route->dest, 0u);
        return nullptr;
    }
    ospfNssaDebug("\r\nNSSA DEBUG: ospfRouteDeleteTranslatedLsa Removing routePt from type 5 lsa route list");
    if (type5->route == route)
        type5->route = nullptr;
    return type5;
}

}  // namespace

uint32_t ospfRouteDeleteTranslatedLsa(ipRouteT *route)
{
    ospfLsaT *type5 = detach(route);
    if (type5 == nullptr)
        return 0;
    settle(type5);
    return 1;
}

uint32_t ospfNssaTranslationDetach(ipRouteT *route)
{
    ospfLsaT *type5 = detach(route);
    if (type5 == nullptr)
        return 0;
    if (unsettled_f == nullptr)
        unsettled_f = utlListCreate(UTL_LIST_FIFO, nullptr, nullptr);
    const uintptr_t entry = entryOf(ospfLsaIdGet(type5));
    if (unsettled_f == nullptr)
        settle(type5);
    else if (utlListFindMatch(unsettled_f, entry) == 0)
        utlListAddTail(unsettled_f, entry);
    return 1;
}

uint32_t ospfNssaSettleDeferred()
{
    uint32_t settled = 0;
    while (unsettled_f != nullptr) {
        const uintptr_t entry = utlListRemoveFirst(unsettled_f);
        if (entry == 0)
            break;
        if (ospfLsaT *type5 = translationFind(lsIdOf(entry)); type5 != nullptr) {
            settle(type5);
            ++settled;
        }
    }
    return settled;
}

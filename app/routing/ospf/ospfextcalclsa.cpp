// Reading the type-5 and type-7 LSAs the external calculation works on, and
// finding the LSA a calculated external route came from.
#include "ospfextcalcint.h"

#include "ipgroute.h"
#include "ospfarea.h"
#include "ospflsdb.h"
#include "ospfroute.h"

uint32_t ospfExtBodyGet(const ospfLsaT *lsa, ospfExtBodyT *body)
{
    const uint32_t length = ospfLsaLengthGet(lsa);
    if (length < OSPF_EXT_LEN || length > ospfLsaCapacity(ospfLsaTypeGet(lsa)))
        return 0;
    const uint8_t *data = ospfLsaData(lsa);
    body->mask = ipGet32(data + OSPF_EXT_OFF_MASK);
    body->metricWord = ipGet32(data + OSPF_EXT_OFF_METRIC);
    body->forward = ipGet32(data + OSPF_EXT_OFF_FORWARD);
    body->tag = ipGet32(data + OSPF_EXT_OFF_TAG);
    return 1;
}

uint32_t ospfExtPBit(const ospfLsaT *lsa) { return (ospfLsaOptionsGet(lsa) & OSPF_OPT_NP) != 0 ? 1 : 0; }

uint32_t ospfExtIsOwn(const ospfLsaT *lsa) { return ospfLsaAdvRtrGet(lsa) == ospf_g.cfg.routerId ? 1 : 0; }

uint32_t ospfExtIsMaxAge(const ospfLsaT *lsa)
{
    return ospfLsaAgeOf(ospfLsaAgeGet(lsa)) >= OSPF_LSA_MAX_AGE ? 1 : 0;
}

ospfLsaT *ospfExtRouteLsa(const ipRouteT *route)
{
    const ospfRouteExtT *ext = ospfRouteExtOf(route);
    if (ext == nullptr || (ext->pathType & OSPF_EXT_PATHS) == 0)
        return nullptr;
    if (ext->areaId == OSPF_AREA_BACKBONE)
        return ospfLsaLookupNet(nullptr, OSPF_LSA_AS_EXTERNAL, route->dest, route->mask, ext->origRouter);
    ospfAreaT *area = ospfAreaFind(ext->areaId);
    if (area == nullptr || ospfAreaIsNssa(area) == 0)
        return nullptr;
    return ospfLsaLookupNet(area, OSPF_LSA_NSSA, route->dest, route->mask, ext->origRouter);
}

uint32_t ospfNssaLsaRoutes(const ospfLsaT *lsa, ospfExtRoutesT *routes)
{
    ospfExtBodyT body{};
    if (lsa->area == nullptr || ospfExtBodyGet(lsa, &body) == 0)
        return 0;
    uint32_t count = 0;
    const ipRouteTempListT *held = ipRouteCollect(ospfLsaIdGet(lsa) & body.mask, body.mask, OSPF_ROUTE_PROTOCOL);
    for (uint32_t i = 0; held != nullptr && i < held->count && count < OSPF_EXT_DEST_ROUTES_MAX; ++i) {
        ipRouteT *route = held->routes[i];
        const ospfRouteExtT *ext = ospfRouteExtOf(route);
        if (ext != nullptr && (ext->pathType & OSPF_EXT_PATHS) != 0 &&
            ext->state != OSPF_ROUTE_UNCONFIRMED && ext->areaId == lsa->area->cfg.areaId &&
            ext->origRouter == ospfLsaAdvRtrGet(lsa))
            (*routes)[count++] = route;
    }
    return count;
}

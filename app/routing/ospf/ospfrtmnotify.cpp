// The route table's notifications of OSPF's slot: information blocks
// attached and freed, routes of other protocols offered to redistribution,
// and the summaries and translations of OSPF routes that leave the table.
#include "ipgip.h"
#include "ipgroute.h"
#include "mono_app_main.h"
#include "ospfarea.h"
#include "ospfextcalc.h"
#include "ospfflood.h"
#include "ospfinter.h"
#include "ospfrange.h"
#include "ospfredist.h"
#include "ospfroute.h"
#include "sys.h"

namespace {

constexpr uint32_t NO_TRANSLATION_f = 0xFFFFFFFF;

// OSPF's work done on the route table's behalf counts as OSPF's CPU time.
void timeCount_f(uint32_t start) { monoAppOspfRunTime_g = monoAppOspfRunTime_g + (sysMicrosecondsGet() - start); }

void blockFree_f(ipRouteT *route)
{
    ospfRouteExtFree(ospfRouteExtOf(route));
    route->ospfInfo = nullptr;
}

// A local route of the local pseudo interface that is an OSPF host changes
// what its area's router-LSA says.
void hostRouterLsa_f(const ipRouteT *route)
{
    if (route->protocol != IP_PROTO_INTERFACE || route->ipIntIndex != IP_INT_LOCAL_INDEX)
        return;
    for (ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next) {
        for (const ospfHostT *host = area->hostList; host != nullptr; host = host->areaNext) {
            if (host->cfg.address == route->dest) {
                ospfRouterLsaSchedule(area);
                return;
            }
        }
    }
}

void added_f(ipRouteT *route, uint32_t param) { ospfRtAdded(route, param); }
void changed_f(ipRouteT *route, uint32_t) { ospfRtChanged(route); }
void deleted_f(ipRouteT *route, uint32_t) { ospfRtDeleted(route); }
void freed_f(ipRouteT *route, uint32_t) { ospfRtFreed(route); }

}  // namespace

const ipRouteCallbacksT ospfRouteCallbacks_g = {added_f, changed_f, deleted_f, freed_f};

ospfRouteExtT *ospfRouteBlockAttach(ipRouteT *route)
{
    if (route->ospfInfo != nullptr)
        return ospfRouteExtOf(route);
    ospfRouteExtT *ext = ospfRouteExtAlloc();
    if (ext == nullptr)
        return nullptr;
    ext->state = OSPF_ROUTE_NEW;
    ext->redistMetric = OSPF_REDIST_METRIC_DEFAULT;
    ext->redistMetricType = OSPF_EXT_METRIC_TYPE_2;
    ext->prevCost = OSPF_METRIC_NONE;
    ext->prevCost2 = OSPF_METRIC_NONE;
    ext->translatedLsId = NO_TRANSLATION_f;
    route->ospfInfo = ext;
    return ext;
}

void ospfRtAdded(ipRouteT *route, uint32_t)
{
    if (route == nullptr)
        return;
    const uint32_t start = sysMicrosecondsGet();
    if (route->protocol == IP_PROTO_OSPF) {
        if (ospfRouteExtT *ext = ospfRouteExtPendingTake(); ext != nullptr && route->ospfInfo == nullptr)
            route->ospfInfo = ext;
    } else if (ospf_g.runState == OSPF_RUN_RUNNING && ospfRouteBlockAttach(route) != nullptr) {
        ospfRouteImportAdd(route);
        hostRouterLsa_f(route);
    }
    timeCount_f(start);
}

void ospfRtChanged(ipRouteT *route)
{
    if (route == nullptr || route->protocol == IP_PROTO_OSPF)
        return;
    const uint32_t start = sysMicrosecondsGet();
    ospfRouteImportAdd(route);
    timeCount_f(start);
}

void ospfRtDeleted(ipRouteT *route)
{
    if (route == nullptr)
        return;
    const uint32_t start = sysMicrosecondsGet();
    const ospfRouteExtT *ext = ospfRouteExtOf(route);
    if (ospfIsEnabled() != 0 && ext != nullptr) {
        if (route->protocol != IP_PROTO_OSPF) {
            ospfRouteImportRemove(route);
            hostRouterLsa_f(route);
        } else {
            if ((ext->pathType & (OSPF_PATH_INTRA | OSPF_PATH_INTER)) != 0)
                ospfRouteSummariesWithdraw(route);
            if (ext->translatedLsId != NO_TRANSLATION_f)
                ospfRouteDeleteTranslatedLsa(route);
        }
    }
    blockFree_f(route);
    timeCount_f(start);
}

void ospfRtFreed(ipRouteT *route)
{
    if (route != nullptr)
        blockFree_f(route);
}

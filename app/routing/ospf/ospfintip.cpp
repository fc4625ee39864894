// The entries IP calls on its interface events: an IP interface's state,
// and logical interfaces added, deleted, changed, started and stopped. They
// run between resumes of the OSPF task and only change OSPF's records and
// run interface events.
#include "mono_app_main.h"
#include "ospfarea.h"
#include "ospfflood.h"
#include "ospfint.h"
#include "ospfmain.h"
#include "ospfnbr.h"
#include "ospfrange.h"
#include "ospfredist.h"
#include "ospfstart.h"
#include "sys.h"

namespace {

// The router-LSA of the area whose range covers the interface's address,
// again: a passive interface stands in it as a stub network.
void coveringAreaRouterLsa_f(uint32_t address)
{
    if (ospf_g.cfg.passiveDefault != 1 || address == 0)
        return;
    const ospfRangeT *range = ospfRangeFindCovering(address);
    if (range != nullptr && range->area != nullptr)
        ospfMakeRouterLsa(range->area, OSPF_EV_LSAUPDATE);
}

void stateEvent_f(ospfIfT *iface, uint32_t event, uint32_t flag)
{
    if (iface->cfg.passive == 1) {
        ospfRouterLsaSchedule(iface->area);
        return;
    }
    if (iface->type == OSPF_IF_NET_PTP && ospfIfHasDemandPeer(iface) != 0 &&
        (event == OSPF_IP_IF_UP || (event == OSPF_IP_IF_DOWN && flag == 0)))
        return;
    switch (event) {
    case OSPF_IP_IF_UP: ospfIfEventRun(iface, OSPF_IFE_UP); break;
    case OSPF_IP_IF_DOWN: ospfIfEventRun(iface, OSPF_IFE_DOWN); break;
    case OSPF_IP_IF_LOOPBACK: ospfIfEventRun(iface, OSPF_IFE_LOOP_IND); break;
    case OSPF_IP_IF_UNLOOP: ospfIfEventRun(iface, OSPF_IFE_UNLOOP_IND); break;
    default: break;
    }
}

ospfIfT *ofIndex_f(uint32_t ipIntIndex, uint32_t logIntNumber)
{
    const interfaceIdT ifId = ipIntGetIfId(ipIntIndex);
    return ifId != 0 ? ospfIfFind(ifId, logIntNumber, 1) : nullptr;
}

void costChanged_f(ospfIfT *iface, uint32_t flags)
{
    const ipLogIntT *logInt = ipLogIntGet(iface->ipIntIndex, iface->cfg.logIntNumber);
    if ((flags & OSPF_IP_CHG_COST_SET) != 0 && logInt != nullptr) {
        if (ospfDebugOn(OSPF_DEBUG_AUTOCOST))
            ospfDebugPrint("\r\nOSPF AUTOCOST: OSPF_IPBF_IF_OSPFMETRIC int change - metric:%u setflag:%u",
                           logInt->ospfMetric, logInt->ospfMetricSet);
        iface->cost = logInt->ospfMetric;
        iface->costSet = logInt->ospfMetricSet;
    } else if ((flags & OSPF_IP_CHG_COST_DEFAULT) != 0) {
        if (ospfDebugOn(OSPF_DEBUG_AUTOCOST))
            ospfDebugPrint("\r\nOSPF AUTOCOST: OSPF_IPBF_IF_OSPFDEFMETRIC int change");
        iface->cost = 1;
        iface->costSet = 0;
    } else {
        return;
    }
    if (iface->area != nullptr)
        ospfMakeRouterLsa(iface->area, OSPF_EV_LSAUPDATE);
}

}  // namespace

void ospfIpIfStateChange(interfaceIdT ifId, uint32_t event, uint32_t flag)
{
    if (ospfIsEnabled() == 0)
        return;
    const uint32_t start = sysMicrosecondsGet();
    for (ospfIfT *iface = ospfIfs_g.first; iface != nullptr; iface = iface->next) {
        // Only interfaces attached to an area run the state machine.
        if (iface->cfg.ifId == ifId && iface->area != nullptr && iface->type != OSPF_IF_NET_VIRTUAL)
            stateEvent_f(iface, event, flag);
    }
    if (event == OSPF_IP_IF_UP || event == OSPF_IP_IF_DOWN)
        ospfRouteImportInterfaceChange(ipIntGetIndexByIfId(ifId));
    // OSPF's work done on IP's behalf counts as OSPF's CPU time.
    monoAppOspfRunTime_g = monoAppOspfRunTime_g + (sysMicrosecondsGet() - start);
}

void ospfIpLogIntAdded(interfaceIdT ifId, uint32_t logIntNumber)
{
    ospfIfT *iface = ospfIfDynamicCreate(ifId, logIntNumber);
    if (iface != nullptr)
        coveringAreaRouterLsa_f(iface->address);
}

void ospfIpLogIntDeleted(interfaceIdT ifId, uint32_t logIntNumber)
{
    ospfIfT *iface = ospfIfFind(ifId, logIntNumber, 1);
    if (iface == nullptr)
        return;
    const bool dynamic = iface->dynamic == OSPF_IF_DYNAMIC;
    const uint32_t address = iface->address;
    ospfIfDestroy(iface);
    if (dynamic)
        coveringAreaRouterLsa_f(address);
}

uint32_t ospfIpLogIntChanged(uint32_t ipIntIndex, uint32_t logIntNumber, uint32_t flags)
{
    ospfIfT *iface = ofIndex_f(ipIntIndex, logIntNumber);
    if (iface == nullptr)
        return 1;
    if ((flags & (OSPF_IP_CHG_ADDRESS | OSPF_IP_CHG_MASK)) != 0) {
        if (iface->area != nullptr)
            ospfIfDeactivate(iface);
        ospfIfBind(iface);
        if (iface->dynamic == OSPF_IF_CONFIGURED)
            ospfIfRestart(iface);
    }
    costChanged_f(iface, flags);
    return 0;
}

void ospfIpLogIntStarted(interfaceIdT ifId, uint32_t logIntNumber)
{
    ospfIfT *iface = ospfIfFind(ifId, logIntNumber, 0);
    if (iface != nullptr)
        ospfIfRestart(iface);
}

void ospfIpLogIntStopped(interfaceIdT ifId, uint32_t logIntNumber)
{
    ospfIfT *iface = ospfIfFind(ifId, logIntNumber, 0);
    if (iface != nullptr && iface->area != nullptr)
        ospfIfDeactivate(iface);
}

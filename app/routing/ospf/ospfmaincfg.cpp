// The module-level operations: enable, disable, reset, shutdown and purge,
// the change of the general configuration with its checks, the router ID's
// choice and the queries over the neighbours.
#include "ip.h"
#include "ipgfilt.h"
#include "ipgip.h"
#include "ipgroutemap.h"
#include "ospfarea.h"
#include "ospfcmd.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfredist.h"
#include "ospfnbr.h"
#include "ospfpkt.h"
#include "ospfrange.h"
#include "ospfstart.h"
#include "utlmsg.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t FILTER_TEXT_SIZE_f = 32;

// Every configured record of the module, deleted after the shutdown.
void deleteConfigured_f()
{
    ospfHostPurgeAll();
    for (ospfNbrT *nbr = ospfNbrList_g; nbr != nullptr;) {
        ospfNbrT *next = nbr->globalNext;
        if (nbr->kind == OSPF_NBR_KIND_CONFIGURED)
            ospfNbrDelete(nbr);
        nbr = next;
    }
    for (ospfIfT *intf = ospfIfs_g.first; intf != nullptr;) {
        ospfIfT *next = intf->next;
        if (intf->dynamic == OSPF_IF_CONFIGURED)
            ospfIfDelete(intf);
        intf = next;
    }
    ospfRangePurgeAll();
    ospfSummaryAddrPurgeAll();
    while (ospfAreaList_g != nullptr) {
        ospfAreaT *area = ospfAreaList_g;
        ospfAreaClear(area);
        ospfAreaDelete(area);
    }
}

// True when the interface's cost was set by the operator.
bool everyCostManual_f()
{
    for (const ospfIfT *intf = ospfIfs_g.first; intf != nullptr; intf = intf->next) {
        if (intf->costSet == 0)
            return false;
    }
    return ospfIfs_g.first != nullptr;
}

void passiveApply_f(uint32_t passive)
{
    for (ospfIfT *intf = ospfIfs_g.first; intf != nullptr; intf = intf->next) {
        ospfIfCfgT cfg = intf->cfg;
        cfg.passive = passive;
        ospfIfCfgChange(UTL_PRINT_HANDLE_DISCARD, &cfg, OSPF_IF_CHG_PASSIVE);
    }
}

// Shutdown then start for a change of router ID, state or AS external.
uint32_t restart_f(utlPrintHandleT handle)
{
    if (ospfShutdown() == 0) {
        ospfCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_CANNOT_STOP);
        return 0;
    }
    return 1;
}

}  // namespace

uint32_t ospfEnable(utlPrintHandleT handle)
{
    if (ipIsEnabled() == 0) {
        ospfCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_IP_NOT_ENABLED);
        return 0;
    }
    if (ospfIsEnabled() != 0) {
        ospfCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_MODULE_ALREADY_ENABLED);
        return 0;
    }
    ospf_g.cfg.moduleState = OSPF_STATE_ENABLED;
    const uint32_t started = ospfStart();
    if (!ospfRouterIdValid(ospf_g.cfg.routerId))
        ospfCmdMsg(handle, UTL_MSG_SEVERITY_WARNING, OSPF_MSG_BAD_ROUTERID);
    if (started == 0) {
        ospfCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_CANNOT_START);
        return 0;
    }
    return 1;
}

uint32_t ospfDisable(utlPrintHandleT handle)
{
    if (ospfIsEnabled() == 0) {
        ospfCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_MODULE_ALREADY_DISABLED);
        return 0;
    }
    if (ospfShutdown() == 0) {
        ospfCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_CANNOT_STOP);
        return 0;
    }
    ospf_g.cfg.moduleState = OSPF_STATE_DISABLED;
    return 1;
}

uint32_t ospfReset(utlPrintHandleT handle)
{
    if (ipIsEnabled() == 0) {
        ospfCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_IP_NOT_ENABLED);
        return 0;
    }
    if (ospfIsEnabled() == 0) {
        ospfCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_MODULE_CANNOT_RESET);
        return 0;
    }
    if (restart_f(handle) == 0)
        return 0;
    if (ospfStart() == 0) {
        ospfCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_CANNOT_START);
        return 0;
    }
    return 1;
}

uint32_t ospfShutdown()
{
    if (ospfStop() == 0)
        return 0;
    ospf_g.debugHandle = OSPF_DEBUG_HANDLE_DEFAULT;
    ospf_g.debugBits = 0;
    return 1;
}

uint32_t ospfPurge()
{
    if (ospfShutdown() == 0)
        return 0;
    ospf_g.cfg.moduleState = OSPF_STATE_DISABLED;
    deleteConfigured_f();
    ospfRedistDefsPurge();
    ospfCfgGeneralDefaults(&ospf_g.cfg);
    ospf_g.routerIdChosen = 0;
    return 1;
}

bool ospfCfgGeneralDoChange(ospfCfgGeneralT *current, const ospfCfgGeneralT *newCfg, uint32_t changeBits)
{
    if ((changeBits & OSPF_CHG_ROUTER_ID) != 0)
        current->routerId = newCfg->routerId;
    if ((changeBits & OSPF_CHG_STATE) != 0)
        current->moduleState = newCfg->moduleState;
    if ((changeBits & OSPF_CHG_ASEXTERNAL) != 0) {
        current->asExternal = newCfg->asExternal;
        current->asExternalNssa = newCfg->asExternalNssa;
    }
    if ((changeBits & OSPF_CHG_PASSIVE) != 0)
        current->passiveDefault = newCfg->passiveDefault;
    if ((changeBits & OSPF_CHG_RESERVED) != 0)
        current->reservedSetting = newCfg->reservedSetting;
    if ((changeBits & OSPF_CHG_RIP) != 0)
        current->ripExchange = newCfg->ripExchange;
    if ((changeBits & OSPF_CHG_STATIC_EXPORT) != 0)
        current->staticExport = newCfg->staticExport;
    if ((changeBits & OSPF_CHG_LOGGING) != 0)
        current->logging = newCfg->logging;
    if ((changeBits & OSPF_CHG_DYNAMIC_IF) != 0)
        current->dynamicInterface = newCfg->dynamicInterface;
    if ((changeBits & OSPF_CHG_DEFROUTE) != 0)
        current->defaultRoute = newCfg->defaultRoute;
    if ((changeBits & OSPF_CHG_EXT_METRIC_TYPE) != 0)
        current->extMetricType = newCfg->extMetricType;
    if ((changeBits & OSPF_CHG_EXT_METRIC) != 0)
        current->extMetric = newCfg->extMetric;
    if ((changeBits & OSPF_CHG_PTP_STUB) != 0)
        current->ptpStub = newCfg->ptpStub;
    if ((changeBits & OSPF_CHG_AUTOCOST) != 0) {
        current->autoCost = newCfg->autoCost;
        if (ospfDebugOn(OSPF_DEBUG_AUTOCOST))
            ospfDebugPrint("\r\nOSPF AUTOCOST: ospfCfgGeneralDoChange autocost:%u", current->autoCost);
    }
    if ((changeBits & OSPF_CHG_REF_BANDWIDTH) != 0) {
        current->refBandwidth = newCfg->refBandwidth;
        if (ospfDebugOn(OSPF_DEBUG_AUTOCOST))
            ospfDebugPrint("\r\nOSPF AUTOCOST: ospfCfgGeneralDoChange refBandwidth:%u", current->refBandwidth);
    }
    if ((changeBits & OSPF_CHG_BGP_IMPORT) != 0) {
        current->bgpImport = newCfg->bgpImport;
        for (uint32_t i = 0; i < OSPF_ROUTE_MAP_NAME_SIZE; ++i)
            current->inRouteMap[i] = newCfg->inRouteMap[i];
        current->inRouteMap[OSPF_ROUTE_MAP_NAME_SIZE - 1] = '\0';
    }
    if ((changeBits & OSPF_CHG_BGP_FILTER) != 0)
        current->bgpFilter = newCfg->bgpFilter;
    if ((changeBits & OSPF_CHG_BGP_LIMIT) != 0)
        current->bgpImportLimit = newCfg->bgpImportLimit;
    return (changeBits & OSPF_CHG_RESTART) != 0;
}

uint32_t ospfCfgGeneralCheck(utlPrintHandleT handle, const ospfCfgGeneralT *cfg, uint32_t changeBits)
{
    if ((changeBits & OSPF_CHG_STATE) != 0 && cfg->moduleState == OSPF_STATE_ENABLED && ipIsEnabled() == 0) {
        ospfCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_IP_NOT_ENABLED);
        return OSPF_CFG_REFUSED;
    }
    if (!ospfRouterIdValid(cfg->routerId) && ((changeBits & OSPF_CHG_ROUTER_ID) != 0 || ospf_g.routerIdChosen != 0)) {
        ospfCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_BAD_ROUTERID);
        return OSPF_CFG_REFUSED;
    }
    if ((changeBits & OSPF_CHG_BGP_FILTER) != 0 && cfg->bgpFilter != 0 && ipFilterExists(cfg->bgpFilter) == 0) {
        char text[FILTER_TEXT_SIZE_f];
        utlSnprint(text, sizeof text, "Specified IP filter %u", cfg->bgpFilter);
        ospfCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, OSPF_CMSG_NOT_FOUND, text);
        return OSPF_CFG_REFUSED;
    }
    if ((changeBits & OSPF_CHG_BGP_IMPORT) != 0 && cfg->inRouteMap[0] != '\0' && ipRouteMapExists(cfg->inRouteMap) == 0) {
        ospfCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_DOES_NOT_EXIST, "Specified ROUTEMAP");
        return OSPF_CFG_REFUSED;
    }
    if ((changeBits & OSPF_CHG_AUTOCOST) != 0 && cfg->autoCost == 1 && everyCostManual_f())
        ospfCmdMsg(handle, UTL_MSG_SEVERITY_WARNING, OSPF_MSG_AUTOCOST_NO_EFFECT);
    return 0;
}

uint32_t ospfCfgGeneralChange(utlPrintHandleT handle, const ospfCfgGeneralT *newCfg, uint32_t changeBits)
{
    ospfCfgGeneralT changed = ospf_g.cfg;
    const bool restart = ospfCfgGeneralDoChange(&changed, newCfg, changeBits);
    if (ospfCfgGeneralCheck(handle, &changed, changeBits) != 0)
        return 0;
    if (restart && restart_f(handle) == 0)
        return 0;
    ospfRedistDefsUpdate(&changed);
    const ospfCfgGeneralT previous = ospf_g.cfg;
    ospf_g.cfg = changed;
    if (ospfRouterIdValid(ospf_g.cfg.routerId))
        ospf_g.routerIdChosen = 1;
    // The interfaces take a new passive default only once the change is accepted.
    if ((changeBits & OSPF_CHG_PASSIVE) != 0)
        passiveApply_f(ospf_g.cfg.passiveDefault);
    if ((changeBits & OSPF_CHG_AUTOCOST) != 0)
        ospfAutoCostCheck(0);
    if (restart && ospfStart() == 0 && ospfIsEnabled() != 0) {
        ospfCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_CANNOT_START);
        return 0;
    }
    if (!restart)
        RouteImportChangeHandler(&previous);
    return 1;
}

void ospfRouterIdChoose()
{
    if (ospfRouterIdValid(ospf_g.cfg.routerId))
        return;
    const uint32_t address = ipLogIntHighestAddressGet();
    if (!ospfRouterIdValid(address))
        return;
    ospf_g.cfg.routerId = address;
    ospf_g.routerIdChosen = 1;
}

uint32_t ospfExchangeInProgress()
{
    for (const ospfNbrT *nbr = ospfNbrList_g; nbr != nullptr; nbr = nbr->globalNext) {
        if (nbr->state == OSPF_NBR_STATE_EXCHANGE || nbr->state == OSPF_NBR_STATE_LOADING)
            return 1;
    }
    return 0;
}

ospfNbrT *ospfNbrFindByAddress(uint32_t address)
{
    if (address == 0)
        return nullptr;
    for (ospfNbrT *nbr = ospfNbrList_g; nbr != nullptr; nbr = nbr->globalNext) {
        if (nbr->cfg.ipAddress == address)
            return nbr;
    }
    return nullptr;
}

void ospfCountersClear()
{
    ospfLsdbCountersClear();
    for (ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next)
        ospfAreaCountersClear(area);
    for (ospfIfT *intf = ospfIfs_g.first; intf != nullptr; intf = intf->next) {
        intf->eventCount = 0;
        for (uint32_t &count : intf->refused)
            count = 0;
        intf->refusedTotal = 0;
    }
    ospfNbrCountersClear();
    ospfPktCounters_g = ospfPktCountersT{};
}

// PENDING (flood)
// Operations of origination, flooding, hosts, ranges and summary addresses
// not built yet: each answers failure so that the tree links.
#include "ospfflood.h"
#include "ospfrange.h"

ospfHostT *ospfHostList_g = nullptr;
ospfRangeT *ospfRangeList_g = nullptr;
ospfSummaryAddrT *ospfSummaryAddrList_g = nullptr;
utlPoolT ospfHostPool_g{};
utlPoolT ospfRangePool_g{};
utlPoolT ospfSummaryAddrPool_g{};


void ospfFloodInit() {}
void ospfLsaRefreshEvent(uintptr_t, uintptr_t) {}
uint32_t ospfMakeRouterLsa(ospfAreaT *, uint32_t) { return 0; }
uint32_t ospfMakeNetworkLsa(ospfIfT *, uint32_t) { return 0; }
void ospfRouterLsaSchedule(ospfAreaT *) {}
void ospfRouterLsaEvent(uintptr_t, uintptr_t) {}
uint32_t ospfMakeSummaryLSA(ospfAreaT *, ipRouteT *, uint32_t, uint32_t) { return 0; }
ospfLsaT *ospfLsaSummaryBuild(ospfAreaT *, ospfLsaT *, uint8_t, uint32_t, uint32_t, ipRouteT *, uint32_t, uint32_t)
{
    return nullptr;
}
uint32_t ospfLsaSrcRouteAdd(ospfLsaT *, ipRouteT *) { return 0; }
uint32_t ospfLsaSrcRouteListDel(ospfAreaT *, ospfLsaT *, ipRouteT *) { return 0; }
uint32_t ospfLsaDescribesSource(const ospfLsaT *, const ipRouteT *) { return 0; }
void ospfSummaryRouteWithdraw(ospfAreaT *, ipRouteT *) {}
void ospfDefaultSummaryUpdate(ospfAreaT *) {}
void ospfDefaultSummaryWithdraw(ospfAreaT *) {}
uint32_t ospfSummaryLocalRoutesUpdate() { return 0; }

uint32_t ospfFloodLsa(ospfAreaT *, ospfNbrT *, ospfLsaT *, uint32_t *, ospfIfT *) { return 0; }
void ospfNrlRemoveLsa(ospfAreaT *, ospfLsaT *) {}
void ospfIndicationLsaCheck() {}
void ospfLsaMetricBoost(uint8_t *, uint32_t) {}
uint32_t ospfNrlAckReceived(ospfNbrT *, const uint8_t *) { return 0; }
uint32_t ospfNrlHoldsLsa(const ospfLsaT *) { return 0; }
uint32_t ospfDatabaseSummaryBuild(ospfNbrT *) { return 0; }
uint32_t ospfDelayedAckAdd(ospfNbrT *, const uint8_t *, uint32_t) { return 0; }

void ospfRangeInit() {}
ospfHostT *ospfHostFind(uint32_t, uint32_t, uint32_t) { return nullptr; }
ospfHostT *ospfHostFindConfigured(const ospfHostCfgT *) { return nullptr; }
ospfRangeT *ospfRangeFindCovering(uint32_t) { return nullptr; }
ospfRangeT *ospfRangeFindByTemplate(const ospfRangeCfgT *) { return nullptr; }
ospfRangeT *ospfRangeFind(uint32_t, uint32_t) { return nullptr; }
ospfSummaryAddrT *ospfSummaryAddrFindCovering(uint32_t) { return nullptr; }
ospfSummaryAddrT *ospfSummaryAddrFindByTemplate(const ospfSummaryAddrCfgT *) { return nullptr; }
void ospfHostCfgDefaults(ospfHostCfgT *, uint32_t) {}
void ospfRangeCfgDefaults(ospfRangeCfgT *, uint32_t) {}
void ospfSummaryAddrCfgDefaults(ospfSummaryAddrCfgT *, uint32_t) {}
uint32_t ospfHostAdd(ospfHostT **, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) { return OSPF_ADD_NO_MEMORY; }
uint32_t ospfHostCreate(ospfHostT **, const ospfHostCfgT *, uint32_t) { return OSPF_ADD_NO_MEMORY; }
uint32_t ospfHostDynamicAdd(uint32_t, uint32_t, uint32_t, uint32_t) { return 0; }
uint32_t ospfHostDynamicDelete(uint32_t, uint32_t, uint32_t) { return 0; }
uint32_t ospfRangeAdd(ospfRangeT **, const ospfRangeCfgT *, uint32_t) { return OSPF_ADD_NO_MEMORY; }
uint32_t ospfSummaryAddrAdd(ospfSummaryAddrT **, const ospfSummaryAddrCfgT *, uint32_t) { return OSPF_ADD_NO_MEMORY; }
uint32_t ospfHostDelete(ospfHostT *) { return 1; }
uint32_t ospfRangeDelete(ospfRangeT *) { return 1; }
uint32_t ospfSummaryAddrDelete(ospfSummaryAddrT *) { return 1; }
uint32_t ospfHostPurgeAll() { return 0; }
uint32_t ospfRangePurgeAll() { return 0; }
uint32_t ospfSummaryAddrPurgeAll() { return 0; }
uint32_t ospfHostCfgCheck(uint32_t, const ospfHostCfgT *) { return OSPF_CHECK_FAILED; }
uint32_t ospfRangeCfgCheck(uint32_t, const ospfRangeCfgT *, const ospfRangeT *) { return OSPF_CHECK_FAILED; }
uint32_t ospfSummaryAddrCfgCheck(uint32_t, const ospfSummaryAddrCfgT *, const ospfSummaryAddrT *)
{
    return OSPF_CHECK_FAILED;
}
int32_t ospfHostCfgMerge(ospfHostCfgT *, const ospfHostCfgT *, uint32_t) { return 0; }
int32_t ospfRangeCfgMerge(ospfRangeCfgT *, const ospfRangeCfgT *, uint32_t) { return 0; }
int32_t ospfSummaryAddrCfgMerge(ospfSummaryAddrCfgT *, const ospfSummaryAddrCfgT *, uint32_t) { return 0; }
uint32_t ospfHostChange(uint32_t, const ospfHostCfgT *, uint32_t) { return 0; }
uint32_t ospfRangeChange(uint32_t, const ospfRangeCfgT *, uint32_t) { return 0; }
uint32_t ospfSummaryAddrChange(uint32_t, const ospfSummaryAddrCfgT *, uint32_t) { return 0; }
uint32_t ospfSummaryAddrStart(ospfSummaryAddrT *, uint32_t) { return 0; }
uint32_t ospfSummaryAddrStop(ospfSummaryAddrT *) { return 0; }
uint32_t ospfCmdHostAdd(uint32_t, const ospfHostCfgT *) { return 0; }
uint32_t ospfCmdHostSet(uint32_t, const ospfHostCfgT *, uint32_t) { return 0; }
uint32_t ospfCmdHostDelete(uint32_t, const ospfHostCfgT *) { return 0; }
uint32_t ospfCmdRangeAdd(uint32_t, const ospfRangeCfgT *, uint32_t) { return 0; }
uint32_t ospfCmdRangeSet(uint32_t, const ospfRangeCfgT *, uint32_t) { return 0; }
uint32_t ospfCmdRangeDelete(uint32_t, const ospfRangeCfgT *) { return 0; }
uint32_t ospfCmdSummaryAddrAdd(uint32_t, const ospfSummaryAddrCfgT *, uint32_t) { return 0; }
uint32_t ospfCmdSummaryAddrSet(uint32_t, const ospfSummaryAddrCfgT *, uint32_t) { return 0; }
uint32_t ospfCmdSummaryAddrDelete(uint32_t, const ospfSummaryAddrCfgT *) { return 0; }

// PENDING (flood)
// Operations of origination and flooding
// not built yet: each answers failure so that the tree links.
#include "ospfflood.h"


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

void ospfIndicationLsaCheck() {}

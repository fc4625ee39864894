// PENDING (intf)
// Interface operations not built yet: each answers failure.
#include "ospfint.h"

ospfIfListsT ospfIfs_g{};
utlFreeListT ospfMd5KeyFree_g{};
ospfAreaActivityT ospfAreaActivity_g{};
utlTimerT ospfAutoCostTimer_g{};

void ospfIfModuleInit() {}
void ospfIfCfgDefaults(ospfIfCfgT *cfg, interfaceIdT ifId, uint32_t logIntNumber)
{
    *cfg = ospfIfCfgT{};
    cfg->ifId = ifId;
    cfg->logIntNumber = logIntNumber;
}
const char *ospfIfStateName(uint32_t) { return "unknown"; }
const char *ospfIfEventName(uint32_t) { return "???"; }

ospfIfT *ospfIfFind(interfaceIdT, uint32_t, uint32_t) { return nullptr; }
ospfIfT *ospfIfFindByCfg(const ospfIfCfgT *) { return nullptr; }
ospfIfT *ospfIfFindCovering(uint32_t, uint32_t) { return nullptr; }
ospfIfT *ospfIfFindForRoute(const ipRouteT *) { return nullptr; }

uint32_t ospfIfReset(utlPrintHandleT, const ospfIfCfgT *) { return 0; }
uint32_t ospfIfEnable(utlPrintHandleT, const ospfIfCfgT *) { return 0; }
uint32_t ospfIfDisable(utlPrintHandleT, const ospfIfCfgT *) { return 0; }
uint32_t ospfIfCfgCheck(utlPrintHandleT, const ospfIfCfgT *) { return OSPF_IF_CHECK_FAILED; }
uint32_t ospfIfAdd(ospfIfT **, const ospfIfCfgT *, uint32_t) { return OSPF_IF_ADD_NO_MEMORY; }
uint32_t ospfIfCfgChange(utlPrintHandleT, const ospfIfCfgT *, uint32_t) { return 0; }
int32_t ospfIfCfgApply(ospfIfCfgT *, const ospfIfCfgT *, uint32_t) { return 0; }
uint32_t ospfIfDelete(ospfIfT *) { return 0; }
uint32_t ospfIfDestroy(ospfIfT *) { return 0; }
ospfIfT *ospfIfDynamicCreate(interfaceIdT, uint32_t) { return nullptr; }
uint32_t ospfIfRestart(ospfIfT *) { return 0; }
uint32_t ospfIfBind(ospfIfT *) { return 0; }
uint32_t ospfIfAuthType(const ospfIfT *) { return OSPF_IF_AUTH_NONE; }

uint32_t ospfMd5KeyAdd(ospfIfT *, const char *, uint32_t) { return 0; }
uint32_t ospfMd5KeyRemove(ospfIfT *, uint32_t) { return 0; }
uint32_t ospfMd5KeyInUse(const ospfIfT *, uint32_t) { return 0; }
ospfMd5KeyT *ospfMd5KeyFind(const ospfIfT *, uint32_t) { return nullptr; }
void ospfMd5KeyFreeInit() {}
void ospfMd5KeysFree(ospfIfT *) {}

void ospfIpIfStateChange(interfaceIdT, uint32_t, uint32_t) {}
void ospfIpLogIntAdded(interfaceIdT, uint32_t) {}
void ospfIpLogIntDeleted(interfaceIdT, uint32_t) {}
uint32_t ospfIpLogIntChanged(uint32_t, uint32_t, uint32_t) { return 1; }
void ospfIpLogIntStarted(interfaceIdT, uint32_t) {}
void ospfIpLogIntStopped(interfaceIdT, uint32_t) {}

void ospfIfEventRun(ospfIfT *, uint32_t) {}
void ospfIfEventTimer(uintptr_t, uintptr_t) {}
void ospfIfEventSchedule(ospfIfT *, uint32_t) {}
void ospfIfElection(ospfIfT *) {}
uint32_t ospfRoleChange(uint32_t, uint32_t, uint32_t) { return OSPF_ROLE_SAME; }

void ospfHelloTimer(uintptr_t, uintptr_t) {}
uint32_t ospfHelloSendNbr(ospfNbrT *) { return 0; }
void ospfHelloReceive(ospfIfT *, ospfNbrT *, const ospfPktRxT *) {}

void ospfAutoCostCheck(uintptr_t) {}
void ospfVirtualLinkCheck(ospfAreaT *, const ipRouteT *) {}
uint32_t ospfVirtualNbrAddressSet(ospfIfT *, ospfAreaT *) { return 0; }

void ospfIfCountUpdate(ospfRangeT *, uint32_t, uint32_t) {}
void ospfAreaBdrRtrStateCheck() {}

// PENDING (core)
// Stand-ins for the module core's operations until each is built: every one
// answers failure or does nothing.
#include "ospfmain.h"
#include "ospfstart.h"





uint32_t ospfEnable(utlPrintHandleT) { return 0; }
uint32_t ospfDisable(utlPrintHandleT) { return 0; }
uint32_t ospfReset(utlPrintHandleT) { return 0; }
uint32_t ospfShutdown() { return 0; }
uint32_t ospfPurge() { return 0; }
uint32_t ospfCfgGeneralChange(utlPrintHandleT, const ospfCfgGeneralT *, uint32_t) { return 0; }
bool ospfCfgGeneralDoChange(ospfCfgGeneralT *, const ospfCfgGeneralT *, uint32_t) { return false; }
uint32_t ospfCfgGeneralCheck(utlPrintHandleT, const ospfCfgGeneralT *, uint32_t) { return OSPF_CFG_REFUSED; }
void ospfRedistDefsUpdate(const ospfCfgGeneralT *) {}
void ospfRouterIdChoose() {}

uint32_t ospfExchangeInProgress() { return 0; }
ospfNbrT *ospfNbrFindByAddress(uint32_t) { return nullptr; }
void ospfCountersClear() {}

uint32_t ospfStart() { return 0; }
uint32_t ospfStop() { return 0; }
uint32_t ospfAreaStart(ospfAreaT *, bool) { return 0; }
uint32_t ospfAreaStop(ospfAreaT *) { return 0; }
uint32_t ospfRangeStart(ospfRangeT *, uint32_t, uint32_t) { return 0; }
uint32_t ospfRangeStop(ospfRangeT *) { return 0; }
uint32_t ospfHostActivate(ospfHostT *, uint32_t) { return 0; }
uint32_t ospfHostShutdown(ospfHostT *) { return 0; }
uint32_t ospfIfActivate(ospfIfT *) { return 0; }
uint32_t ospfIfDeactivate(ospfIfT *) { return 0; }
uint32_t ospfNbmaNbrActivate(ospfNbrT *) { return 0; }
uint32_t ospfRangeCount(uint32_t, uint32_t, uint32_t) { return 0; }

void ospfListInsertAfter(void **, void *, void *, ospfListLinkT) {}
uint32_t ospfListRemove(void **, void *, ospfListLinkT) { return 0; }
void *ospfListNextOf(const void *, ospfListLinkT) { return nullptr; }
void *ospfListFirst(ospfListCursorT *, void *const *, ospfListLinkT) { return nullptr; }
void *ospfListNext(ospfListCursorT *) { return nullptr; }

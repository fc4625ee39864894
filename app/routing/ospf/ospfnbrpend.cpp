// PENDING (nbr)
#include "ospfnbr.h"

ospfNbrT *ospfNbrList_g = nullptr;
utlPoolT ospfNbrPool_g = {};

const char *ospfNbrStateName(uint32_t) { return "???"; }
const char *ospfNbrEventName(uint32_t) { return "???"; }
void ospfNbrInit() {}
ospfNbrT *ospfNbrCreate(const ospfNbrCfgT *, ospfIfT *, uint32_t, uint32_t) { return nullptr; }
uint32_t ospfNbrAdd(ospfNbrT **, const ospfNbrCfgT *, uint32_t) { return 2; }
uint32_t ospfNbrCfgCheck(utlPrintHandleT, const ospfNbrCfgT *) { return 4; }
uint32_t ospfNbrCfgChange(utlPrintHandleT, const ospfNbrCfgT *, uint32_t) { return 0; }
uint32_t ospfNbrDelete(ospfNbrT *) { return 1; }
void ospfNbrIfDetach(ospfIfT *) {}
ospfNbrT *ospfNbrFindCfg(const ospfNbrCfgT *) { return nullptr; }
ospfNbrT *ospfNbrFindOnIf(const ospfIfT *, uint32_t, uint32_t) { return nullptr; }
void ospfNbrIfLink(ospfNbrT *) {}
void ospfNbrIfUnlink(ospfNbrT *) {}
uint32_t ospfNbrCfgEvent(ospfNbrT *, uint32_t) { return 0; }
uint32_t ospfNbrCfgStart(ospfNbrT *) { return 0; }
uint32_t ospfNbrCfgKill(ospfNbrT *) { return 0; }
void ospfNbrCountersClear() {}
void ospfNbrEvent(ospfNbrT *, uint32_t) {}
void ospfNbrStateSet(ospfNbrT *, uint8_t, uint32_t) {}
uint32_t ospfNbrAdjacencyCheck(ospfNbrT *, uint32_t, uint32_t) { return 0; }
void ospfNbrStartEvent(uintptr_t, uintptr_t) {}
void ospfNbrInactiveEvent(uintptr_t, uintptr_t) {}
void ospfDdReceive(ospfIfT *, ospfNbrT *, const ospfPktRxT *) {}
void ospfLsrReceive(ospfIfT *, ospfNbrT *, const ospfPktRxT *) {}
void ospfLsuReceive(ospfIfT *, ospfNbrT *, const ospfPktRxT *) {}
void ospfLsAckReceive(ospfIfT *, ospfNbrT *, const ospfPktRxT *) {}
uint32_t ospfDdSend(ospfNbrT *) { return 0; }
uint32_t ospfLsrSend(ospfNbrT *) { return 0; }
uint32_t ospfLsuSendRequested(ospfNbrT *, const uint8_t *, uint32_t) { return 0; }
void ospfLsAckSend(ospfNbrT *, uint32_t) {}
void ospfRxmtSend(ospfNbrT *) {}
void ospfDdResendEvent(uintptr_t, uintptr_t) {}
void ospfLsrResendEvent(uintptr_t, uintptr_t) {}
void ospfDelayedAckEvent(uintptr_t, uintptr_t) {}
void ospfRxmtEvent(uintptr_t, uintptr_t) {}
uint32_t ospfDoNotAgeCondition(const ospfNbrT *, const ospfAreaT *, uint32_t) { return 0; }
uint32_t ospfFloodPendAdd(ospfIfT *, ospfLsaT *) { return 0; }
void ospfFloodSend(uintptr_t, uintptr_t) {}
void ospfFloodPendCancelLsa(const ospfLsaT *) {}
void ospfFloodPendCancelAll() {}
ospfNbrLsEntryT *ospfNbrLsEntryAlloc(const uint8_t *) { return nullptr; }
void ospfNbrLsEntryFree(ospfNbrLsEntryT *) {}
void ospfNbrLsListPush(ospfNbrLsListT *, ospfNbrLsEntryT *) {}
void ospfNbrLsListAppend(ospfNbrLsListT *, ospfNbrLsEntryT *) {}
void ospfNbrLsListUnlink(ospfNbrLsListT *, ospfNbrLsEntryT *) {}
ospfNbrLsEntryT *ospfNbrLsListFind(const ospfNbrLsListT *, uint32_t, uint32_t, uint32_t) { return nullptr; }
uint32_t ospfNbrLsListFree(ospfNbrLsListT *) { return 0; }

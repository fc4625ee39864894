// PENDING (nbr)
#include "ospfnbr.h"

ospfNbrT *ospfNbrList_g = nullptr;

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
void ospfDdReceive(ospfIfT *, ospfNbrT *, const ospfPktRxT *) {}
void ospfLsrReceive(ospfIfT *, ospfNbrT *, const ospfPktRxT *) {}
void ospfLsuReceive(ospfIfT *, ospfNbrT *, const ospfPktRxT *) {}
void ospfLsAckReceive(ospfIfT *, ospfNbrT *, const ospfPktRxT *) {}

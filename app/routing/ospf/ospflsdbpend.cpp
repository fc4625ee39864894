// PENDING (lsdb)
// Stand-ins that answer failure until the database and area code land.
#include "ospfarea.h"
#include "ospflsdb.h"


uint32_t ospfCmdAreaChange(utlPrintHandleT, const ospfAreaCfgT *, uint32_t) { return 0; }
uint32_t ospfAreaNssaTranslatorElect(ospfAreaT *) { return 0; }
uint32_t ospfAreaNssaTranslatorStateGet(ospfAreaT *) { return OSPF_NSSA_DISABLED; }
void ospfAreaNssaStabIntTimerHandler(uintptr_t) {}
ospfRangeT *ospfAreaFindMostSpecificRange(ospfAreaT *, const ospfLsaT *) { return nullptr; }
uint32_t ospfCmdAreaAdd(utlPrintHandleT, const ospfAreaCfgT *, uint32_t) { return 0; }
uint32_t ospfCmdAreaSet(utlPrintHandleT, const ospfAreaCfgT *, uint32_t) { return 0; }
uint32_t ospfCmdAreaDelete(utlPrintHandleT, const ospfAreaCfgT *) { return 0; }

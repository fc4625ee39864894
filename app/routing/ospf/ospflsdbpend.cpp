// PENDING (lsdb)
// Stand-ins that answer failure until the database and area code land.
#include "ospfarea.h"
#include "ospflsdb.h"

ospfAreaT *ospfAreaList_g = nullptr;
uint32_t ospfAreaCount_g = 0;

uint32_t ospfLsaLookupOwn(ospfAreaT *, uint32_t, uint32_t lsId, uint32_t, ospfLsaT **found)
{
    *found = nullptr;
    return lsId;
}
uint32_t ospfLsaInstall(ospfAreaT *, ospfLsaT *) { return 1; }
void ospfLsaRemove(ospfLsaT *) {}
void ospfLsaFlush(ospfLsaT *, ospfAreaT *) {}
void ospfLsaDcCount(ospfAreaT *, const ospfLsaT *, uint32_t) {}
void ospfLsdbClear() {}
void ospfLsdbCountersClear() {}
void ospfTimerLSA(uintptr_t, uintptr_t) {}
void ospfLsdbAgingUpdate(uint32_t) {}

uint8_t ospfAreaOptionsGet(const ospfAreaT *) { return 0; }
uint32_t ospfAreaIsNssa(const ospfAreaT *) { return 0; }
uint32_t ospfAreaIsStub(const ospfAreaT *) { return 0; }
ospfAreaT *ospfAreaCheck(ospfAreaT *area) { return area; }
ospfAreaT *ospfAreaFind(uint32_t) { return nullptr; }
void ospfAreaCfgDefaults(ospfAreaCfgT *cfg, uint32_t) { *cfg = {}; }
uint32_t ospfAreaAdd(ospfAreaT **result, const ospfAreaCfgT *, uint32_t)
{
    *result = nullptr;
    return OSPF_AREA_ADD_NO_MEMORY;
}
uint32_t ospfAreaDelete(ospfAreaT *) { return 1; }
void ospfAreaClear(ospfAreaT *) {}
int32_t ospfAreaCfgMerge(ospfAreaCfgT *, const ospfAreaCfgT *, uint32_t) { return 0; }
uint32_t ospfAreaCfgCheck(utlPrintHandleT, const ospfAreaCfgT *) { return OSPF_AREA_CHECK_FAILED; }
uint32_t ospfCmdAreaChange(utlPrintHandleT, const ospfAreaCfgT *, uint32_t) { return 0; }
uint32_t ospfAreaNssaTranslatorElect(ospfAreaT *) { return 0; }
uint32_t ospfAreaNssaTranslatorStateGet(ospfAreaT *) { return OSPF_NSSA_DISABLED; }
void ospfAreaNssaStabIntTimerHandler(uintptr_t) {}
ospfRangeT *ospfAreaFindMostSpecificRange(ospfAreaT *, const ospfLsaT *) { return nullptr; }
void ospfAreaCountersClear(ospfAreaT *) {}
uint32_t ospfAreaHasRoom(uint32_t) { return 0; }
uint32_t ospfCmdAreaAdd(utlPrintHandleT, const ospfAreaCfgT *, uint32_t) { return 0; }
uint32_t ospfCmdAreaSet(utlPrintHandleT, const ospfAreaCfgT *, uint32_t) { return 0; }
uint32_t ospfCmdAreaDelete(utlPrintHandleT, const ospfAreaCfgT *) { return 0; }

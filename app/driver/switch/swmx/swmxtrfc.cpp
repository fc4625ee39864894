// PENDING (replaced by the conditioner counters, rate conversion and dump).
#include "swmxtrfc.h"

int32_t swmxTrfCondCounterCreate(swmxDynT *, uint32_t) { return 0; }
void swmxTrfCondCounterFree(swmxDynT *, uint32_t) {}
int32_t swmxTrfCondCountersUpdateAndZeroHw(swmxDynT *, uint32_t) { return -198; }
int32_t swmxTrfCondCountersUpdate(swmxDynT *, uint32_t) { return 2; }
int32_t swmxTrfCondCountersClear(swmxDynT *, uint32_t) { return -198; }
int32_t swmxTrfCondCountersGet(swmxDynT *, uint32_t, swmxTrfCondCountersT *) { return -198; }
int32_t swmxTrfCondCountersDisplayRawData(swmxDynT *, uint32_t, uint32_t) { return 2; }
int32_t swmxTrfcCountingDataUnitConfigure(swmxDynT *, uint32_t) { return 0; }
void swmxTrfCondCountersUpdateAndZeroHwCallBack(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
uint32_t swmxShowTrafficCondTable(swmxDynT *, uint32_t, uint32_t, uint32_t) { return 1; }

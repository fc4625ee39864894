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
int32_t swmxlbICalculInMode(uint8_t, uint8_t, uint32_t *, uint16_t *, uint32_t *, uint32_t, uint32_t, uint32_t)
{
    return 0;
}
void swmxlbI0Calcul(uint32_t *, uint8_t *, uint8_t *, uint16_t *, uint32_t *, uint32_t, uint32_t, uint32_t) {}
uint32_t swmxlbMinRateInRange(uint32_t *minimum, uint32_t, uint32_t) { return *minimum = 0; }
void swmxlbI0CalculDefault(uint32_t *, uint8_t *, uint8_t *, uint16_t *, uint32_t *) {}
int32_t swmxlbICalculInModeDefault(uint8_t, uint8_t, uint32_t *, uint16_t *, uint32_t *) { return 0; }
uint32_t swmxShowTrafficCondTable(swmxDynT *, uint32_t, uint32_t, uint32_t) { return 1; }

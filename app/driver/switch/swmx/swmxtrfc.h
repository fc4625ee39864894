// The traffic conditioners seen from the chip layer: the 64-bit byte
// counters of each conditioner of a device in counting mode, kept across
// the hardware's 42-bit counts by reading and zeroing them on every counter
// event; the policer rate conversion of a rate in kbps into the chip's
// data-unit mode, tick mode and interval, which the kit's own conditioner
// calculation uses too; and the conditioner table's dump.
#pragma once

#include <cstdint>

struct swmxDynT;

// A conditioner's counter record (bytes).
struct swmxTcMeteringCounterT {
    uint64_t aggregate;  // green + yellow, plus red when red is not dropped
    uint64_t green;
    uint64_t yellow;
    uint64_t red;
    uint64_t dropped;  // red bytes while red is dropped
    uint64_t accAggregate;
    uint64_t accGreen;
    uint64_t accYellow;
    uint64_t accRed;
    uint64_t accDropped;
    uint16_t countDuSize;  // bytes per hardware counting unit: 1, 16 or 64
    uint8_t redDropped;
    uint32_t lastReset;  // seconds since start-up of the last read-and-zero; 0 none
};

// The counters as GET requests and storm protection receive them.
struct swmxTrfCondCountersT {
    uint32_t status;  // the asker sets 1; a successful get writes 0
    uint64_t aggregate;
    uint64_t green;
    uint64_t yellow;
    uint64_t red;
    uint64_t dropped;
};

// Counter records of a device in counting mode: made zeroed (0, -299 no
// memory) and freed with their conditioner; absent otherwise.
int32_t swmxTrfCondCounterCreate(swmxDynT *mxDynPt, uint32_t trafficCondId);
void swmxTrfCondCounterFree(swmxDynT *mxDynPt, uint32_t trafficCondId);

int32_t swmxTrfCondCountersUpdateAndZeroHw(swmxDynT *mxDynPt, uint32_t trafficCondId);
int32_t swmxTrfCondCountersUpdate(swmxDynT *mxDynPt, uint32_t trafficCondId);
int32_t swmxTrfCondCountersClear(swmxDynT *mxDynPt, uint32_t trafficCondId);
int32_t swmxTrfCondCountersGet(swmxDynT *mxDynPt, uint32_t trafficCondId, swmxTrfCondCountersT *counters);
int32_t swmxTrfCondCountersDisplayRawData(swmxDynT *mxDynPt, uint32_t trafficCondId, uint32_t force);
int32_t swmxTrfcCountingDataUnitConfigure(swmxDynT *mxDynPt, uint32_t trafficCondId);
// The counter event: registered with the kit's host at start-up.
void swmxTrfCondCountersUpdateAndZeroHwCallBack(uint32_t context, uint32_t ignored, uint32_t device,
                                               uint32_t counterIndex, uint32_t value);

// Rate conversion (kbps). 0, or 1 for a mode flag other than 0 or 1.
int32_t swmxlbICalculInMode(uint8_t duMode, uint8_t tickMode, uint32_t *rate, uint16_t *interval, uint32_t *base,
                            uint32_t lowest, uint32_t highest, uint32_t clock);
void swmxlbI0Calcul(uint32_t *rate, uint8_t *duMode, uint8_t *tickMode, uint16_t *interval, uint32_t *base,
                    uint32_t lowest, uint32_t highest, uint32_t clock);
uint32_t swmxlbMinRateInRange(uint32_t *minimum, uint32_t rate, uint32_t clock);
// The same with the kit's bounds and its first device's clock; the in-mode
// form answers 0 or -200.
void swmxlbI0CalculDefault(uint32_t *rate, uint8_t *duMode, uint8_t *tickMode, uint16_t *interval, uint32_t *base);
int32_t swmxlbICalculInModeDefault(uint8_t duMode, uint8_t tickMode, uint32_t *rate, uint16_t *interval,
                                   uint32_t *base);
// The same search in the QoS module's terms: granularity is the 64-byte
// unit, the byte flag the eight-tick mode, the multiplier the interval and
// the range maximum the mode's rate at multiplier 1. The search takes only
// modes whose range maximum is at least the incoming one (0: any) and
// answers the achieved rate and the chosen mode; the fixed form converts in
// the given mode and answers 0 or -200.
void swmxTrfcRateConvert(uint32_t *rate, uint32_t *granularity, uint32_t *byteFlag, uint32_t *multiplier,
                         uint32_t *rangeMax);
int32_t swmxTrfcRateConvertFixed(uint32_t granularity, uint32_t byteFlag, uint32_t *rate, uint32_t *multiplier,
                                 uint32_t *rangeMax);

// SHOW SWITCH TABLE=TRAFFICCOND; 1.
uint32_t swmxShowTrafficCondTable(swmxDynT *mxDynPt, uint32_t handle, uint32_t start, uint32_t number);

// The fabric's counter reads of the crossbar and the fabric adapters. The
// model's fabric drops and counts nothing: every counter reads 0 and every
// FIFO is empty. Each read is in the call log under its name.
#pragma once

#include <array>
#include <cstdint>

#include "switchkit_status.h"

constexpr uint32_t SWITCHKIT_FABRIC_PORTS = 5;
constexpr uint32_t SWITCHKIT_HG_PORTS = 4;

struct gtXbarRxCountersT {
    uint32_t rxDiagCellCount;
    uint32_t rxInvalidTgtDropCnt;
};
struct gtHgInitParamsT {
    uint32_t enabled, swapLaneOrder, numHglinkLanes, preEmphasis, clockSpeed, repeaterMode, vcm;
};
struct gtHgSerdesStatusT {
    uint32_t lockedBitmap, sdBitmap;
};
struct gtHgFcCountersT {
    uint32_t rxFcCounter, txFcCounter;
};
struct gtHgCellRxDropCountersT {
    uint32_t badCellHdrDrop, badCellLenDrop, pcsToMacErrorDrop;
};
struct faRxGlobalCountersT {
    uint32_t end2endCounter, macUpdateCounter, cpuMailCounter;
};
struct faRxViewCounterT {
    uint32_t crcErrCntr, cellCntr, bcErrDropPckCntr;
};
struct gtFaVoqGlobalCountersT {
    std::array<uint32_t, 8> gdVoqRxPkts;
    uint32_t gdVoqRxAuMsgs, pktsDropOnVoqEnq, pktsDropOnVoqDeq, pktsDropOnDevDis, pktsDropOnVoqEccEr;
};
struct gtFaVoqStatViewCountersT {
    std::array<uint32_t, 4> goodRx, dropOnEnqueue, dropOnDequeue;
};

// Each answers GT_BAD_PARAM for a device not created, a port, view or
// matrix index out of range, or a null out record.
GT_STATUS gtXbarGetRxCounters(uint8_t device, uint8_t fabricPort, gtXbarRxCountersT *counters);
GT_STATUS gtXbarGetCellDropCounter(uint8_t device, uint8_t input, uint8_t output, uint32_t cellKind,
                                   uint32_t *count);
GT_STATUS gtHgGetInitParams(uint8_t device, std::array<gtHgInitParamsT, SWITCHKIT_HG_PORTS> *params);
GT_STATUS gtHgSerdesStatus(uint8_t device, std::array<gtHgSerdesStatusT, SWITCHKIT_HG_PORTS> *status);
GT_STATUS gtHgFlowControlCounters(uint8_t device, std::array<gtHgFcCountersT, SWITCHKIT_HG_PORTS> *counters);
GT_STATUS gtHgCellRxDropCounters(uint8_t device, std::array<gtHgCellRxDropCountersT, SWITCHKIT_HG_PORTS> *counters);
GT_STATUS faRxGetGlobalCounters(uint8_t device, faRxGlobalCountersT *counters);
GT_STATUS faRxGetViewCounter(uint8_t device, uint8_t view, faRxViewCounterT *counter);
GT_STATUS gtFaVoqGetGlobalCounters(uint8_t device, gtFaVoqGlobalCountersT *counters);
GT_STATUS gtFaVoqGetStatViewCounters(uint8_t device, gtFaVoqStatViewCountersT *counters);
GT_STATUS faArbIsFportEmpty(uint8_t device, uint8_t fabricPort, uint32_t *empty);
GT_STATUS faArbIsMcEmpty(uint8_t device, uint32_t *empty);
// A bit field of a fabric device's register, and a whole register (reached
// through its packet processor).
GT_STATUS faRegFieldGet(uint8_t device, uint32_t address, uint32_t offset, uint32_t length, uint32_t *value);
GT_STATUS faRegRead(uint8_t device, uint32_t address, uint32_t *value);
// The generation (2 or 3) of the fabric devices of a packet processor, from
// the kit's fabric record; GT_BAD_PARAM for a device not created.
GT_STATUS faDevGenerationGet(uint8_t device, uint32_t *generation);

// Between the kit's conditioner calls and its frame path: the meter of one
// frame by a conditioner, and the CoS record a frame carries through
// marking, metering and remarking.
#pragma once

#include <cstdint>

// A frame's class of service.
struct skCosT {
    uint8_t dscp;
    uint8_t dropPrecedence;  // 0 green, 1 yellow, 2 red
    uint8_t trafficClass;
    uint8_t userPriority;
};

// What the conditioner made of a frame: its colour (bandwidth class 1, 2
// or 3), whether it is dropped, and which remarks the conditioner asks
// (its three remark bits).
struct skTcVerdictT {
    uint8_t bandwidthClass;
    bool drop;
    bool remarkCos;  // by the DSCP remarking map
    bool remarkDp;
    bool remarkUserPriority;
};

// Meters a frame of `bytes` through the device's conditioner at the time
// `nowNs` (steady clock), colour-aware taking the frame's drop precedence
// as its incoming colour, and counts it. False when the conditioner does
// not exist or policing is off: the frame passes as it is.
bool skTcMeterFrame(uint8_t device, uint32_t trafficCondId, uint32_t bytes, const skCosT &cos, uint64_t nowNs,
                    skTcVerdictT *verdict);

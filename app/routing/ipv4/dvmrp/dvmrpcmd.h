// The DVMRP commands' parameter record, the two callbacks every DVMRP
// command record shares to fill it, and ADD DVMRP.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "utlcmd.h"

// Parameter numbers (the descriptors' ids).
enum : uint8_t {
    DVMRP_P_INTERFACE = 0,
    DVMRP_P_DLC = 1,
    DVMRP_P_SPARE = 2,  // no DVMRP command has it
    DVMRP_P_METRIC = 3,
    DVMRP_P_THRESHOLD = 4,  // no DVMRP command sets it
    DVMRP_P_DEBUG = 5,
    DVMRP_P_DVMRP = 6,  // the DVMRP keyword itself
};
inline constexpr uint32_t DVMRP_CMD_PARAMS = 8;

// One DVMRP command line's parameters.
struct dvmrpCmdParamsT {
    uint32_t given[DVMRP_CMD_PARAMS];       // 1: the parameter appeared
    uint32_t valueGiven[DVMRP_CMD_PARAMS];  // 1: it came with a value
    uint32_t interface[2];                  // INTERFACE: interface id, logical-interface number
    uint32_t dlci;                          // DLC
    uint32_t spare;
    uint32_t metric;     // METRIC; 1 when not given
    uint32_t threshold;  // 255
    uint32_t debugFlags;  // DEBUG: ALL 15, PROBE 1, REPORT 2, PRUNE 4, GRAFT 8
};

// The parameter record of the line the context runs.
dvmrpCmdParamsT *dvmrpCmdParams(cmdContextT *context);
// Clears the record, with metric 1 and threshold 255; 1.
int32_t dvmrpCmdParamsReset(cmdContextT *context, const utlCmdRecordT *record);
// Files one parameter: 1, or 0 after the message for a parameter given
// twice.
int32_t dvmrpCmdParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                           uint32_t size, uint32_t op);
// ADD DVMRP INTERFACE=... [DLC] [METRIC]: makes the logical interface a
// DVMRP interface; 1 when added, 0 after the message of a refusal.
int32_t dvmrpCmdAdd(cmdContextT *context, const utlCmdRecordT *record);

// The ADD DVMRP record of the ADD verb's table.
extern const utlCmdRecordT dvmrpCmdAddRecord_g;

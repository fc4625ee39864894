// The DVMRP commands: the parameter record, the two callbacks every DVMRP
// command record shares to fill it, the executors, the displays, and the
// records and table the verbs' tables point at.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "dvmrp.h"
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
// The interface checks every command naming an interface shares, in order
// (INTERFACE given, an IP interface, DLC with Frame Relay only, a logical
// interface): 1 with the DVMRP interface's key, else 0 after the message.
struct dvmrpCmdKeyT {
    uint32_t ifIndex;
    uint32_t logIntNumber;
    uint32_t dlci;
};
uint32_t dvmrpCmdKeyGet(const cmdContextT *context, const dvmrpCmdParamsT *params, dvmrpCmdKeyT *key);
// The named DVMRP interface, or nullptr after the message of the checks or
// "DVMRP interface not found".
dvmrpInterfaceT *dvmrpCmdInterfaceGet(cmdContextT *context);
// One of the IP module's messages, or the command's common message 3
// "Operation successful".
void dvmrpCmdDone(const cmdContextT *context);

// The executors: 1 when done, 0 after the message of a refusal.
// ADD DVMRP INTERFACE=... [DLC] [METRIC]: makes the logical interface a
// DVMRP interface.
int32_t dvmrpCmdAdd(cmdContextT *context, const utlCmdRecordT *record);
// DELETE DVMRP INTERFACE=... [DLC].
int32_t dvmrpCmdDelete(cmdContextT *context, const utlCmdRecordT *record);
// SET DVMRP INTERFACE=... [DLC] [METRIC].
int32_t dvmrpCmdSet(cmdContextT *context, const utlCmdRecordT *record);
// RESET DVMRP INTERFACE=... [DLC]: neighbours, counters, generation id.
int32_t dvmrpCmdReset(cmdContextT *context, const utlCmdRecordT *record);
// ENABLE / DISABLE DVMRP, or with DEBUG=option INTERFACE=... the
// interface's debug options.
int32_t dvmrpCmdEnable(cmdContextT *context, const utlCmdRecordT *record);
int32_t dvmrpCmdDisable(cmdContextT *context, const utlCmdRecordT *record);
int32_t dvmrpCmdPurge(cmdContextT *context, const utlCmdRecordT *record);
// A SHOW DVMRP form: the security-officer check, then the display; 1 when shown.
int32_t dvmrpCmdShow(cmdContextT *context, void (*show)(utlPrintHandleT));

// The interface's name as the tables print it: padded to `width`, never
// cut (nothing for nullptr but the padding).
void dvmrpShowName(utlPrintHandleT out, const dvmrpInterfaceT *interface, uint32_t width);

// The displays of SHOW DVMRP, to the handle.
void dvmrpShowInterfaces(utlPrintHandleT out);
void dvmrpShowNeighbours(utlPrintHandleT out);
void dvmrpShowCounters(utlPrintHandleT out);
void dvmrpShowDebug(utlPrintHandleT out);
void dvmrpShowRoutes(utlPrintHandleT out);
void dvmrpShowForwarding(utlPrintHandleT out);
// Interfaces, routes, neighbours, counters and debug options in turn.
void dvmrpShowAll(utlPrintHandleT out);

// The records of the verbs' DVMRP entries, and SHOW DVMRP's table.
extern const utlCmdRecordT dvmrpCmdAddRecord_g;
extern const utlCmdRecordT dvmrpCmdDeleteRecord_g;
extern const utlCmdRecordT dvmrpCmdSetRecord_g;
extern const utlCmdRecordT dvmrpCmdResetRecord_g;
extern const utlCmdRecordT dvmrpCmdEnableRecord_g;
extern const utlCmdRecordT dvmrpCmdDisableRecord_g;
extern const utlCmdRecordT dvmrpCmdPurgeRecord_g;
extern const utlCmdEntryT dvmrpCmdShowTable_g[];

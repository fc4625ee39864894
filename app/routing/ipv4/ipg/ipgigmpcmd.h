// ENABLE, DISABLE, SET, SHOW, CREATE, DESTROY, ADD and DELETE IP IGMP: their
// parameter block, records and post handlers.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "swi.h"
#include "utlcmd.h"

// The IGMP commands' parameter ids.
enum : uint8_t {
    IGMP_P_IGMP,
    IGMP_P_INTERFACE,
    IGMP_P_DESTINATION,
    IGMP_P_SOURCE,
    IGMP_P_PORT,
    IGMP_P_ALLGROUPS,
    IGMP_P_DEBUG,
    IGMP_P_COUNTER,
    IGMP_P_TIMEOUT,
    IGMP_P_QUERYINTERVAL,
    IGMP_P_LMQI,
    IGMP_P_ROBUSTNESS,
    IGMP_P_LMQC,
    IGMP_P_QRI,
    IGMP_P_QUERYTIMEOUT,
    IGMP_P_COUNT,
};

// The parameter block of one IGMP command line.
struct ipgIgmpCmdParamsT {
    uint8_t present[IGMP_P_COUNT];
    uint8_t valued[IGMP_P_COUNT];
    uint32_t ifId;
    uint32_t logNumber;
    uint32_t destination;     // IGMP_FILTER_NONE for ALL
    uint32_t destinationMask; // SHOW's group filter: all ones for one group
    uint32_t source;          // IGMP_FILTER_NONE for ALL
    switchPortMapT ports;     // PORT or ALLGROUPS
    uint8_t allPorts;         // the value was ALL
    uint32_t timers[IGMP_P_QRI - IGMP_P_TIMEOUT + 1];
    uint32_t queryTimeout;
};
ipgIgmpCmdParamsT *ipgIgmpCmdParams(cmdContextT *context);
// IGMP keeps what it is told by IP interface: a logical interface other
// than the first would be stored, and written, as the interface itself, so
// it is refused with message 395 ("Invalid interface: " and the text).
// 1 when INTERFACE names the interface or its first logical interface.
int32_t ipgIgmpCmdWholeInterface(const cmdContextT *context, const ipgIgmpCmdParamsT *params, const char *text);

int32_t ipgIgmpCmdParamsInit(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgIgmpCmdParamsItem(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                             uint32_t size, uint32_t op);
// Type-10 parser of an address or ALL (stored as IGMP_FILTER_NONE).
int32_t ipgIgmpCmdAddressOrAllParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                                    utlCmdItemT *item);

int32_t ipgIgmpCmdEnable(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgIgmpCmdDisable(cmdContextT *context, const utlCmdRecordT *record);
// SET IP IGMP: with INTERFACE the query timeout, else the global timers.
int32_t ipgIgmpCmdSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgIgmpCmdTimersSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgIgmpCmdQueryTimeoutSet(cmdContextT *context, const utlCmdRecordT *record);
// SHOW IP IGMP: with DEBUG the debug options.
int32_t ipgIgmpCmdShowAny(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgIgmpCmdShow(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgIgmpCmdDebugShow(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgIgmpCmdAssocCreate(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgIgmpCmdAssocDestroy(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgIgmpCmdAssocPortsAdd(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgIgmpCmdAssocPortsDelete(cmdContextT *context, const utlCmdRecordT *record);

extern const utlCmdRecordT ipgIgmpEnableRecord_g;
extern const utlCmdRecordT ipgIgmpDisableRecord_g;
extern const utlCmdRecordT ipgIgmpSetRecord_g;
extern const utlCmdRecordT ipgIgmpShowRecord_g;
extern const utlCmdRecordT ipgIgmpCreateRecord_g;
extern const utlCmdRecordT ipgIgmpDestroyRecord_g;
extern const utlCmdRecordT ipgIgmpAddRecord_g;
extern const utlCmdRecordT ipgIgmpDeleteRecord_g;

// The loader's objects in the private MIB: a two-row table (row 1 the
// defaults, row 2 the current load) of server, destination, file and delay,
// and the action object that reads the status and starts or aborts a load.
#pragma once

#include <cstdint>

#include "loader_msg.h"
#include "snmp_mib.h"
#include "sys_product.h"

// The loader's node: .1.1.column.row the table, .2.0 the action.
inline constexpr uint32_t LOADER_MIB_BRANCH[] = {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E1, 8, 4, 4, 4,
                                               LOADER_MODULE_ID};
inline constexpr uint8_t LOADER_MIB_BRANCH_LENGTH = sizeof(LOADER_MIB_BRANCH) / sizeof(LOADER_MIB_BRANCH[0]);

inline constexpr uint32_t LOADER_MIB_COL_INDEX = 1;
inline constexpr uint32_t LOADER_MIB_COL_SERVER = 2;
inline constexpr uint32_t LOADER_MIB_COL_DESTINATION = 3;
inline constexpr uint32_t LOADER_MIB_COL_FILE = 4;
inline constexpr uint32_t LOADER_MIB_COL_DELAY = 5;
inline constexpr uint32_t LOADER_MIB_ACTION_GROUP = 2;

inline constexpr uint32_t LOADER_MIB_ROW_DEFAULTS = 1;
inline constexpr uint32_t LOADER_MIB_ROW_CURRENT = 2;

// Action values: a read gives the status plus 1 (1 Idle .. 5 Aborted); a
// set takes 1 (while Idle: nothing), 6 (start) and 7 (abort).
inline constexpr int32_t LOADER_MIB_ACTION_IDLE = 1;
inline constexpr int32_t LOADER_MIB_ACTION_START = 6;
inline constexpr int32_t LOADER_MIB_ACTION_ABORT = 7;
// The highest delay a manager may set, in seconds.
inline constexpr int32_t LOADER_MIB_DELAY_MAX = 120;

// Registers the objects with the agent and clears the staged values (the
// loader's start-up, after the agent's tree exists).
void loaderMibInit();
// Clears the values staged by a SET (start-up and every SET's last phase).
void loaderMibReset();

uint32_t loaderMibColumnGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                            uint32_t mode, snmpValueT *value);
uint32_t loaderMibColumnSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const snmpValueT *value,
                            uint32_t phase);
uint32_t loaderMibActionGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                            uint32_t mode, snmpValueT *value);
uint32_t loaderMibActionSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const snmpValueT *value,
                            uint32_t phase);

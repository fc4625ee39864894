// What the INTERFACE module's command files share: the parameter ids, the
// block the store callback fills and the message routine.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "if_table.h"
#include "if_table_int.h"
#include "utlcmd.h"

// Common messages the commands print under module 71.
inline constexpr uint32_t INT_MSG_SUCCESS = 3;
inline constexpr uint32_t INT_MSG_INVALID_INTERFACE = 4;
inline constexpr uint32_t INT_MSG_MISSING = 7;
inline constexpr uint32_t INT_MSG_VALUE_REQUIRED = 10;
inline constexpr uint32_t INT_MSG_TOO_LOW = 16;
inline constexpr uint32_t INT_MSG_TOO_HIGH = 17;

enum : uint8_t {
    INT_PARAM_INTERFACE,
    INT_PARAM_COUNTERS,
    INT_PARAM_SYSTEMONLY,
    INT_PARAM_LINKTRAP,
    INT_PARAM_TRAPLIMIT,
    INT_PARAM_MTU,
    INT_PARAM_COUNT,
};

// What one command line gave: the parameters seen, and the interface
// resolved by the store callback (ifIndex 0 with neither flag: all).
struct intCmdBlockT {
    uint8_t seen[INT_PARAM_COUNT];
    bool interfaceValued;  // INTERFACE came with a value
    bool dynamic;  // INTERFACE=DYNAMIC
    uint32_t ifIndex;
    uint32_t trapLimit;
    uint32_t mtu;
};

extern const utlCmdParamT intShowParams_g[];
extern const utlCmdParamT intResetParams_g[];
extern const utlCmdParamT intTrapParams_g[];
extern const utlCmdParamT intSetParams_g[];

intCmdBlockT *intCmdBlockGet(cmdContextT *context);
int32_t intCmdBegin(cmdContextT *context, const utlCmdRecordT *record);
int32_t intCmdStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                    const void *value, uint32_t size, uint32_t op);

// Prints common message `number` under module `module` (71 unless stated).
void intCmdMsg(uint32_t handle, uint32_t severity, uint32_t number, ...);
void intCmdModuleMsg(uint32_t handle, uint32_t module, uint32_t severity, uint32_t number);

// The live record of the selected table (the port table with SYSTEMONLY)
// that a command may act on: nullptr for an empty slot or a swapped-out
// interface (ifOperStatus 6).
ifRecordT *intCmdRecordGet(uint32_t ifIndex, bool systemOnly);
// The number of slots of the selected table, from 1.
uint32_t intCmdTableLast(bool systemOnly);
ifRecordT *intCmdTableSlot(uint32_t slot, bool systemOnly);

// The record's ifName as a NUL-terminated text in the caller's buffer.
const char *intCmdName(const ifRecordT *record, char buffer[IF_TEXT_MAX + 1]);

// The System commands' private face: the parameter state that SET SYSTEM,
// SET SYSTEM ENVIRONMENT, the SHOW SYSTEM commands with parameters and the
// exception log, core dump and process partition commands share, their
// parameter indexes, and the module's message numbers used by more than one
// of their files.
#pragma once

#include <array>
#include <cstdarg>
#include <cstdint>

#include "utlcmd.h"

struct cmdContextT;

// Parameter indexes: the id of each descriptor, and the slot of its seen word.
enum sysCmdParamT : uint8_t {
    SYS_PARAM_CONTACT = 0,
    SYS_PARAM_LOCATION,  // SET SYSTEM LOCATION=text
    SYS_PARAM_NAME,
    SYS_PARAM_TERRITORY,
    SYS_PARAM_HOSTID,
    SYS_PARAM_SERIALNUMBER,  // a text (SET SYSTEM), or ALL or MASTER (SHOW SYSTEM)
    SYS_PARAM_DISTINGUISHEDNAME,
    SYS_PARAM_DATE,
    SYS_PARAM_TIME,
    SYS_PARAM_UTCOFFSET,
    SYS_PARAM_ENVIRONMENT,  // monitor type: SET with a value, SHOW with an optional one
    SYS_PARAM_ID,
    SYS_PARAM_UPPERTHRESHOLD,
    SYS_PARAM_LOWERTHRESHOLD,
    SYS_PARAM_COREDUMP,
    SYS_PARAM_SECTIONS,
    SYS_PARAM_CORE_THREAD,  // SET SYSTEM COREDUMP THREAD={EXCEPTION|ALL}
    SYS_PARAM_EXCEPTIONLOG,
    SYS_PARAM_LOG_LOCATION,      // EXCEPTIONLOG LOCATION=list, ORed into the mask
    SYS_PARAM_PROCESSPARTITION,  // optional partition name
    SYS_PARAM_PARTITION_THREAD,  // SHOW SYSTEM PROCESSPARTITION THREAD (no value)
    SYS_PARAM_INDEX_COUNT,
};

// Parameter types of the parser's type table the System commands use.
inline constexpr uint8_t SYS_TYPE_DECIMAL = 0;
inline constexpr uint8_t SYS_TYPE_STRING = 2;
inline constexpr uint8_t SYS_TYPE_KEYWORD = 9;
inline constexpr uint8_t SYS_TYPE_UNUSED = 20;
inline constexpr uint8_t SYS_TYPE_KEYWORD_LIST = 26;

inline constexpr uint32_t SYS_PARAM_TEXT_SIZE = 256;
inline constexpr uint32_t SYS_SERIAL_TEXT_SIZE = 64;
inline constexpr uint32_t SYS_DATE_TEXT_SIZE = 12;
inline constexpr uint32_t SYS_TIME_TEXT_SIZE = 9;
inline constexpr uint32_t SYS_UTC_TEXT_SIZE = 10;
inline constexpr uint32_t SYS_THRESHOLD_TEXT_SIZE = 21;
inline constexpr uint32_t SYS_PARTITION_NAME_MAX = 20;

// Exception-log location bits.
inline constexpr uint32_t SYS_LOG_LOCATION_FLASH = 0x1;
inline constexpr uint32_t SYS_LOG_LOCATION_NVS = 0x2;
inline constexpr uint32_t SYS_LOG_LOCATION_CARD = 0x4;
inline constexpr uint32_t SYS_LOG_LOCATION_CARD2 = 0x8;

// A text value and its length (0 = not given).
template <uint32_t SIZE>
struct sysCmdTextT {
    char text[SIZE];
    uint32_t length;
};

// The shared state of one command line, in the context's value area.
struct sysCmdParamsT {
    std::array<uint32_t, SYS_PARAM_INDEX_COUNT> seen;
    uint32_t territory;
    sysCmdTextT<SYS_PARAM_TEXT_SIZE> contact;
    sysCmdTextT<SYS_PARAM_TEXT_SIZE> location;
    sysCmdTextT<SYS_PARAM_TEXT_SIZE> name;
    sysCmdTextT<SYS_PARAM_TEXT_SIZE> distinguishedName;
    sysCmdTextT<SYS_SERIAL_TEXT_SIZE> serialText;  // SET SYSTEM HOSTID ... SERIALNUMBER
    uint32_t hostId;
    sysCmdTextT<SYS_DATE_TEXT_SIZE> date;
    sysCmdTextT<SYS_TIME_TEXT_SIZE> time;
    sysCmdTextT<SYS_UTC_TEXT_SIZE> utcOffset;
    uint8_t envType;  // 1 voltage, 2 temperature, 3 fan, 4 PSB; 0 none
    uint8_t monitorId;
    sysCmdTextT<SYS_THRESHOLD_TEXT_SIZE> upperThreshold;
    sysCmdTextT<SYS_THRESHOLD_TEXT_SIZE> lowerThreshold;
    char partitionName[SYS_PARTITION_NAME_MAX + 1];
    uint32_t coreSections;     // 0 unchanged, 1 stack and registers, 2 plus range
    uint32_t coreThread;       // 0 unchanged, 1 exception thread, 2 all
    uint32_t logLocationMask;  // starts at flash
};

// The state of the command line being parsed or run.
sysCmdParamsT *sysCmdParamsGet(cmdContextT *context);
// True when the parameter was given on the line.
bool sysCmdParamSeen(cmdContextT *context, sysCmdParamT index);
// Record callbacks shared by the System commands: the initialiser clears
// the whole state and sets the location mask to flash; the store callback
// refuses a parameter given twice (common message 0) and files the value
// by index.
int32_t sysCmdParamsInit(cmdContextT *context, const utlCmdRecordT *record);
int32_t sysCmdParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                         const void *value, uint32_t size, uint32_t op);

// Prints message number of module 34 with the severity to handle.
void sysMsgPrint(uint32_t handle, uint32_t severity, uint32_t number, ...);
// The same for a command that reports under another module.
void sysModuleMsgPrint(uint32_t handle, uint32_t module, uint32_t severity, uint32_t number, ...);

// Common messages of module 34 the System commands print.
inline constexpr uint32_t SYS_MSG_INTERNAL = 1;
inline constexpr uint32_t SYS_MSG_OPERATION_SUCCESSFUL = 3;
inline constexpr uint32_t SYS_MSG_PARAMETERS_MISSING = 7;
inline constexpr uint32_t SYS_MSG_STRING_TOO_SHORT = 21;
inline constexpr uint32_t SYS_MSG_NOT_RECOGNISED = 31;
inline constexpr uint32_t SYS_MSG_MUTUALLY_EXCLUSIVE = 46;
inline constexpr uint32_t SYS_MSG_HAS_BEEN_DISABLED = 56;
inline constexpr uint32_t SYS_MSG_HAS_BEEN_ENABLED = 57;
inline constexpr uint32_t SYS_MSG_NOT_FOUND = 61;

// The System settings messages (module 34's own numbers).
inline constexpr uint32_t SYS_MSG_NOT_THIS_HOST = 97;
inline constexpr uint32_t SYS_MSG_NEEDS_STACKING_DISABLED = 98;
inline constexpr uint32_t SYS_MSG_TERRITORY_DEFAULTS = 263;
inline constexpr uint32_t SYS_MSG_ENV_LIMIT_NOT_SETTABLE = 281;
inline constexpr uint32_t SYS_MSG_ENV_BAD_ID = 282;
inline constexpr uint32_t SYS_MSG_ENV_OUT_OF_RANGE = 283;
inline constexpr uint32_t SYS_MSG_ENV_UPPER_NOT_ABOVE = 284;
inline constexpr uint32_t SYS_MSG_ENV_THRESHOLD_SET = 285;

// The ENCO commands (ADD, CREATE, DELETE, DESTROY, DISABLE, ENABLE, RESET,
// SET and SHOW ENCO): the parameter block their records share, the
// defaults and checkers that fill it, the actions, the records the verb
// tables point at, and the module's displays and configuration output.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "encokey.h"
#include "utlcmd.h"

// Parameter numbers (the descriptors' ids and the slots of the block).
enum : uint8_t {
    ENCO_P_ENCO = 0,
    ENCO_P_KEY,
    ENCO_P_TYPE,
    ENCO_P_LENGTH,
    ENCO_P_RANDOM,
    ENCO_P_VALUE,
    ENCO_P_FILE,
    ENCO_P_DESCRIPTION,
    ENCO_P_FORMAT,
    ENCO_P_IPADDRESS,
    ENCO_P_MODULE,
    ENCO_P_LOCATION,
    ENCO_P_DEBUGGING,
    ENCO_P_COMPSTATISTICS,
    ENCO_P_COUNTERS,
    ENCO_P_SW,
    ENCO_P_PREDCHANNELS,
    ENCO_P_STACCHANNELS,
    ENCO_P_DHPRIORITY,
    ENCO_P_DHPADDING,
    ENCO_P_CHANNEL,
    ENCO_P_COUNT,
};

// DEBUGGING values; ALL stands for every option bit.
inline constexpr uint32_t ENCO_DEBUG_KW_PACKET = 1;
inline constexpr uint32_t ENCO_DEBUG_KW_CHANNEL = 2;
inline constexpr uint32_t ENCO_DEBUG_KW_TIMESTAMP = 5;
inline constexpr uint32_t ENCO_DEBUG_KW_ALL = 99;

// COUNTERS values (RESET and SHOW ENCO COUNTERS).
inline constexpr uint32_t ENCO_COUNTERS_ALL = 0;
inline constexpr uint32_t ENCO_COUNTERS_DMAN = 1;
inline constexpr uint32_t ENCO_COUNTERS_STAC = 2;
inline constexpr uint32_t ENCO_COUNTERS_PRED = 3;
inline constexpr uint32_t ENCO_COUNTERS_DES = 4;
inline constexpr uint32_t ENCO_COUNTERS_RSA = 5;
inline constexpr uint32_t ENCO_COUNTERS_DH = 6;
inline constexpr uint32_t ENCO_COUNTERS_HMAC = 7;
inline constexpr uint32_t ENCO_COUNTERS_USER = 8;
inline constexpr uint32_t ENCO_COUNTERS_UTIL = 9;
inline constexpr uint32_t ENCO_COUNTERS_QUEUES = 10;
inline constexpr uint32_t ENCO_COUNTERS_MAC = 11;
inline constexpr uint32_t ENCO_COUNTERS_PAC = 12;
inline constexpr uint32_t ENCO_COUNTERS_SSL = 13;
inline constexpr uint32_t ENCO_COUNTERS_HARDWARE = 15;

// DESTROY ENCO LOCATION values.
inline constexpr uint32_t ENCO_LOCATION_FLASH = 1;
inline constexpr uint32_t ENCO_LOCATION_ENGINE = 3;

// IPADDRESS NONE.
inline constexpr uint32_t ENCO_ADDRESS_NONE = 0;

// Defaults of a command line.
inline constexpr uint32_t ENCO_CMD_LENGTH_DEFAULT = 20;
inline constexpr uint32_t ENCO_CMD_DH_PRIORITY_DEFAULT = 1000;
inline constexpr uint32_t ENCO_CMD_DH_PADDING_DEFAULT = 1;

// Bounds of the values.
inline constexpr uint32_t ENCO_CMD_VALUE_MIN = 2;
inline constexpr uint32_t ENCO_CMD_VALUE_MAX = 130;
inline constexpr uint32_t ENCO_CMD_LENGTH_MIN = 2;
inline constexpr uint32_t ENCO_CMD_LENGTH_MAX = 2048;
inline constexpr uint32_t ENCO_CMD_FILE_MAX = 64;
inline constexpr uint32_t ENCO_CMD_SW_CHANNELS_MAX = 4;
inline constexpr uint32_t ENCO_CMD_SHOW_CHANNEL_MAX = 127;

// One command line's parameters: which were typed (seen) and which came
// with a value (given), then the values.
struct encoCmdParamsT {
    uint8_t seen[ENCO_P_COUNT];
    uint8_t given[ENCO_P_COUNT];
    uint32_t keyId;
    uint32_t type;
    uint32_t length;
    uint32_t format;
    uint32_t module;
    uint32_t location;
    uint32_t debugging;
    uint32_t counters;
    uint32_t predChannels;
    uint32_t stacChannels;
    uint32_t dhPriority;
    uint32_t dhPadding;
    uint32_t channel;
    uint32_t family;
    uint32_t ipv4;
    uint8_t ipv6[16];
    uint32_t valueLength;
    char value[ENCO_CMD_VALUE_MAX + 1];
    char description[ENCO_KEY_DESCRIPTION_MAX + 1];
    char file[ENCO_CMD_FILE_MAX + 1];
};

// The block of the line being parsed or run.
encoCmdParamsT *encoCmdParams(cmdContextT *context);
// The defaults handler of every ENCO record.
int32_t encoCmdDefaults(cmdContextT *context, const utlCmdRecordT *record);
// The checkers, one per command (called per parameter as the line is read).
int32_t encoCmdCreateCheck(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                           uint32_t size, uint32_t op);
int32_t encoCmdDestroyCheck(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                            uint32_t size, uint32_t op);
int32_t encoCmdDebugCheck(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t op);
int32_t encoCmdResetCheck(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t op);
int32_t encoCmdSetCheck(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                        uint32_t size, uint32_t op);
int32_t encoCmdShowCheck(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                         uint32_t size, uint32_t op);
// ADD and DELETE ENCO take nothing but ENCO.
int32_t encoCmdPlainCheck(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t op);

// The actions: 1 the command succeeded, 0 it failed (after its message).
int32_t encoCmdAdd(cmdContextT *context, const utlCmdRecordT *record);
int32_t encoCmdDelete(cmdContextT *context, const utlCmdRecordT *record);
int32_t encoCmdCreate(cmdContextT *context, const utlCmdRecordT *record);
int32_t encoCmdDestroy(cmdContextT *context, const utlCmdRecordT *record);
int32_t encoCmdDisable(cmdContextT *context, const utlCmdRecordT *record);
int32_t encoCmdEnable(cmdContextT *context, const utlCmdRecordT *record);
int32_t encoCmdReset(cmdContextT *context, const utlCmdRecordT *record);
int32_t encoCmdSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t encoCmdShow(cmdContextT *context, const utlCmdRecordT *record);

// The records the verb tables' ENCO entries select.
extern const utlCmdRecordT encoCmdAddRecord_g;
extern const utlCmdRecordT encoCmdCreateRecord_g;
extern const utlCmdRecordT encoCmdDeleteRecord_g;
extern const utlCmdRecordT encoCmdDestroyRecord_g;
extern const utlCmdRecordT encoCmdDisableRecord_g;
extern const utlCmdRecordT encoCmdEnableRecord_g;
extern const utlCmdRecordT encoCmdResetRecord_g;
extern const utlCmdRecordT encoCmdSetRecord_g;
extern const utlCmdRecordT encoCmdShowRecord_g;

// The module's displays: its configuration; the channel table (mode 0 the
// list, 1 every used channel's detail, 2 every used channel's counters); a
// counter group by its COUNTERS value; the full debugging dump.
inline constexpr uint32_t ENCO_LIST_CHANNELS = 0;
inline constexpr uint32_t ENCO_LIST_DETAILS = 1;
inline constexpr uint32_t ENCO_LIST_COUNTERS = 2;
void encoModuleConfigShow(uint32_t handle);
void encoChannelListShow(uint32_t handle, uint32_t mode);
void encoCountersShow(uint32_t handle, uint32_t group);
void encoCountersClear(uint32_t group);
void encoDebugDump(uint32_t handle);

// Configuration output (module table slot 2): only what differs from the
// defaults, each line as it is typed.
void encoConfigWrite(uint16_t handle, uint8_t pass);
// The debug shell's show of the module's options; 1 when any is set.
uint32_t encoDebugShow(uint32_t handle);
// Registers the module's debug options with the debug shell.
void encoDebugRegister();
// The web GUI's objects (module table slot 5): object 1 nothing, 2 the
// lowest free key ids, 3 one object per key file; 1 handled, 0 for any
// other object.
uint32_t encoGuiHandler(uint8_t object);

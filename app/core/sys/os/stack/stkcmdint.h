// What the stacking command sources share: the parameters of one command
// line, the store callback that files them, and the message helpers.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "stkint.h"
#include "utlcmd.h"
#include "utlmsg.h"

enum : uint8_t {
    STK_P_STACK,
    STK_P_INTERFACE,
    STK_P_STACKID,
    STK_P_AUTHENTICATION,
    STK_P_PASSWORD,
    STK_P_DEBUG,
    STK_P_DETAIL,
    STK_P_TRACE,
    STK_P_TRACE2,
    STK_P_TRACE3,
    STK_P_DEPTH,
    STK_P_DATA,
    STK_P_TYPE,
    STK_P_ID0,
    STK_P_ID1,
    STK_P_HOSTID,
    STK_P_CONTENT,
    STK_P_COUNT,
};

// DEBUG= values; DEFAULT is the option given without a value.
enum : uint32_t {
    STK_OPT_DEFAULT,
    STK_OPT_ALL,
    STK_OPT_INFO,
    STK_OPT_STATE,
    STK_OPT_PACKET,
    STK_OPT_EXTENDED,
};
// AUTHENTICATION= values: the authentication types (SIMPLE is PLAINTEXT).
// Room for the HOSTID= text: LOCAL, ALL or a list of ids and ranges.
inline constexpr uint32_t STK_CMD_HOSTS_TEXT_MAX = 100;

// The longest PASSWORD value: the key text the configuration writes.
inline constexpr uint32_t STK_CMD_PASSWORD_TEXT_MAX = 64;

struct stkCmdParamsT {
    uint8_t present[STK_P_COUNT];
    uint8_t valued[STK_P_COUNT];
    uint32_t word[STK_P_COUNT];  // numbers and keyword values
    char password[STK_CMD_PASSWORD_TEXT_MAX + 1];
    uint32_t passwordLength;
    char trace[STK_TRACE_FILTERS][STK_TRACE_FILTER_SIZE];
    char hosts[STK_CMD_HOSTS_TEXT_MAX + 1];
};
extern stkCmdParamsT stkCmdParams_g;

int32_t stkCmdBegin(cmdContextT *context, const utlCmdRecordT *record);
int32_t stkCmdStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                    uint32_t size, uint32_t op);
bool stkCmdGiven(uint8_t id);

// A common message (number below 128) or one of module 120's on the
// command's session.
void stkCmdMessage(const cmdContextT *context, uint32_t severity, uint32_t number, ...);
int32_t stkCmdSuccess(const cmdContextT *context);

// ENABLE and DISABLE STACK DEBUG, SHOW STACK DATA.
extern const utlCmdRecordT stkCmdEnableDebugRecord_g;
extern const utlCmdRecordT stkCmdDisableDebugRecord_g;
extern const utlCmdRecordT stkCmdShowDataRecord_g;
// SHOW STACK DEBUG.
int32_t stkCmdShowDebug(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);

// The table of the debug options: their DEBUG= keyword values and display names.
extern const utlKeywordT stkCmdDebugValues_g[];

// The SSL commands: ENABLE and DISABLE SSL DEBUG, SET SSL and SHOW SSL,
// their records for the verb tables, the parameter block every line fills,
// and the displays of SHOW SSL.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "utlcmd.h"

// Parameter slots (the descriptors' ids).
inline constexpr uint32_t SSL_PARAM_CACHETIMEOUT = 0;
inline constexpr uint32_t SSL_PARAM_COUNTERS = 1;
inline constexpr uint32_t SSL_PARAM_DEBUG = 2;
inline constexpr uint32_t SSL_PARAM_DEBUGIPADDRESS = 3;
inline constexpr uint32_t SSL_PARAM_MAXSESSIONS = 5;
inline constexpr uint32_t SSL_PARAM_SESSIONS = 6;
inline constexpr uint32_t SSL_PARAM_SSL = 8;
inline constexpr uint32_t SSL_PARAM_COUNT = 9;

// The block of one command line: per slot whether the parameter was typed
// and whether with a value, and the values.
struct sslCmdParamsT {
    uint8_t given[SSL_PARAM_COUNT];
    uint8_t valued[SSL_PARAM_COUNT];
    uint32_t cacheTimeout;
    uint32_t debugMask;
    uint32_t debugIpAddress;
    uint32_t maxSessions;
};

// The block of the line being parsed or run.
sslCmdParamsT *sslCmdParams(cmdContextT *context);
// The begin callback of every SSL record: flags cleared, values at their
// defaults, messages under module 108.
int32_t sslCmdParamsInit(cmdContextT *context, const utlCmdRecordT *record);
// The store callback: a parameter typed twice is refused (common message
// 0); else it is marked and its value kept (DEBUG without one: ALL).
int32_t sslCmdParam(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                    uint32_t size, uint32_t op);

// The actions: 1 the command succeeded, 0 it failed (after its message).
int32_t sslEnableCmd(cmdContextT *context, const utlCmdRecordT *record);
int32_t sslDisableCmd(cmdContextT *context, const utlCmdRecordT *record);
int32_t sslSetCmd(cmdContextT *context, const utlCmdRecordT *record);
int32_t sslShowCmd(cmdContextT *context, const utlCmdRecordT *record);

// The displays of SHOW SSL.
void sslShow(uint32_t handle);
void sslCountersShow(uint32_t handle);
void sslSessionsShow(uint32_t handle);

// Prints a common numbered message under module 108.
void sslCmdMessage(const cmdContextT *context, uint32_t severity, uint32_t number, ...);

extern const utlCmdRecordT sslCmdEnableRecord_g;
extern const utlCmdRecordT sslCmdDisableRecord_g;
extern const utlCmdRecordT sslCmdSetRecord_g;
extern const utlCmdRecordT sslCmdShowRecord_g;

// The HTTP commands: ENABLE, DISABLE, RESET, SET and SHOW HTTP. One record
// per verb takes every command of that verb; the keyword after HTTP
// (SERVER, CLIENT, DEBUG, ...) is a parameter of the record like the rest.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "utlcmd.h"

// Parameter numbers: the descriptors' ids and the slots of `given`.
inline constexpr uint32_t HTTP_PARAM_HTTP = 0;
inline constexpr uint32_t HTTP_PARAM_SERVER = 1;
inline constexpr uint32_t HTTP_PARAM_CLIENT = 2;
inline constexpr uint32_t HTTP_PARAM_SESSION = 3;
inline constexpr uint32_t HTTP_PARAM_DEBUG = 4;
inline constexpr uint32_t HTTP_PARAM_ENDOFOUTPUT = 5;
inline constexpr uint32_t HTTP_PARAM_HOMEPAGE = 6;
inline constexpr uint32_t HTTP_PARAM_SECURITY = 7;
inline constexpr uint32_t HTTP_PARAM_SSLKEY = 8;
inline constexpr uint32_t HTTP_PARAM_PORT = 9;
inline constexpr uint32_t HTTP_PARAM_COUNT = 10;

// The characters of a HOMEPAGE value kept for its message (which shows 20).
inline constexpr uint32_t HTTP_CMD_HOMEPAGE_KEPT = 32;
// The width of a HOMEPAGE value in message 256.
inline constexpr uint32_t HTTP_CMD_HOMEPAGE_SHOWN = 20;

// The parameter block of one HTTP command line. `given` marks a parameter
// typed on the line, `valued` one typed with a value.
struct httpCmdParamsT {
    uint32_t given[HTTP_PARAM_COUNT];
    uint32_t valued[HTTP_PARAM_COUNT];
    uint32_t debug;     // option bits of DEBUG
    uint32_t security;  // 1 on, 0 off
    uint32_t sslKey;    // 0xFFFFFFFF none
    uint32_t port;
    uint32_t homepageCheck;   // loaderFileNameSplit's result for the value
    uint32_t homepageLength;  // the value's whole length
    char homepage[HTTP_CMD_HOMEPAGE_KEPT + 1];
};

// The block of the line being parsed or run.
httpCmdParamsT *httpCmdParams(cmdContextT *context);
// Every record's defaults: nothing given, debug mask 0, security off, no
// key, port 0.
int32_t httpCmdDefaults(cmdContextT *context, const utlCmdRecordT *record);
// Every record's parameter callback: marks the parameter given (common
// message 0 and failure when it was given before) and keeps its value.
int32_t httpCmdStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                     uint32_t size, uint32_t op);

// The actions: 1 the command succeeded, 0 it failed after its message.
int32_t httpCmdEnable(cmdContextT *context, const utlCmdRecordT *record);
int32_t httpCmdDisable(cmdContextT *context, const utlCmdRecordT *record);
int32_t httpCmdReset(cmdContextT *context, const utlCmdRecordT *record);
int32_t httpCmdSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t httpCmdShow(cmdContextT *context, const utlCmdRecordT *record);

// The displays of SHOW HTTP.
void httpShowServer(uint32_t handle);
void httpShowSessions(uint32_t handle);
void httpShowClient(uint32_t handle);
void httpShowDebug(uint32_t handle);

// Prints one of the module's numbered messages (256 up) or a common one.
void httpCmdMessage(const cmdContextT *context, uint32_t severity, uint32_t number, ...);
// The result of opening or restarting the listener as the command's
// answer: "Operation successful" and 1, or the message of the failure
// (262 port in use, 263 no TCP connection, 264 SSL refused) and 0.
int32_t httpCmdListenerAnswer(const cmdContextT *context, uint32_t result);
// "Operation successful": 1. "One or more parameters may be missing": 0.
int32_t httpCmdSuccess(const cmdContextT *context);
int32_t httpCmdMissing(const cmdContextT *context);

// The records of the verb tables' HTTP entries.
extern const utlCmdRecordT httpCmdEnableRecord_g;
extern const utlCmdRecordT httpCmdDisableRecord_g;
extern const utlCmdRecordT httpCmdResetRecord_g;
extern const utlCmdRecordT httpCmdSetRecord_g;
extern const utlCmdRecordT httpCmdShowRecord_g;

// The log's commands and displays: their message texts (module 57) and
// the configuration writer.
#pragma once

#include <cstdint>

// Prints message `number` of the Log module (common messages below 256,
// the log's own 256 to 301 above) with its severity to `handle`.
void logCmdMsg(uint32_t handle, uint32_t severity, uint32_t number, ...);
// Installs the Log module's message texts (the Log module's initialiser
// and tests that print its messages call it).
void logMessagesInstall();

// The SHOW LOG command: the messages, definitions, reception table,
// queues, status and counters displays.
struct utlCmdRecordT;
extern const utlCmdRecordT logShowRecord_g;

// ---------------------------------------------------------------------------
// The commands' shared parsing: one parameter table and one values record
// serve every LOG command; each handler checks which parameters it allows.

#include "logint.h"

struct cmdContextT;
struct utlCmdParamT;
struct utlCmdRecordT;

// Parameter identifiers of the LOG commands.
enum logCmdParamIdT : uint8_t {
    LOG_CMD_OUTPUT, LOG_CMD_DESTINATION, LOG_CMD_MESSAGES, LOG_CMD_SERVER, LOG_CMD_TO, LOG_CMD_PASSWORD,
    LOG_CMD_ASYN, LOG_CMD_LOCAL, LOG_CMD_FORMAT, LOG_CMD_SYSLOGFORMAT, LOG_CMD_FACILITY, LOG_CMD_SECURE,
    LOG_CMD_QUEUEONLY, LOG_CMD_MAXQUEUESEVERITY, LOG_CMD_ZONE, LOG_CMD_UTCOFFSET, LOG_CMD_FILTER, LOG_CMD_ALL,
    LOG_CMD_ACTION, LOG_CMD_SEVERITY, LOG_CMD_MODULE, LOG_CMD_TYPE, LOG_CMD_SUBTYPE, LOG_CMD_DATE,
    LOG_CMD_ORIGIN, LOG_CMD_MASK, LOG_CMD_RECEIVE, LOG_CMD_PROTOCOL, LOG_CMD_ALLOW, LOG_CMD_GENERATION,
    LOG_CMD_RECEPTION, LOG_CMD_LOG, LOG_CMD_TIME, LOG_CMD_FILE, LOG_CMD_SOURCELINE, LOG_CMD_REFERENCE,
    LOG_CMD_DEVICE, LOG_CMD_MSGTEXT, LOG_CMD_COUNT
};
inline constexpr uint64_t logCmdBit(uint32_t id) { return uint64_t{1} << id; }

// The values of one command line, as the store callback parsed them.
struct logCmdValuesT {
    uint64_t seen;                   // logCmdBit of every parameter given
    uint32_t output;                 // 1..22, 0 when OUTPUT had no value
    uint32_t destination;            // LOG_DEST_*
    uint32_t messages, server, asyn, local, format, syslogFormat, facility;
    uint32_t secure, queueOnly, maxQueueSeverity, allow, protocols, action, receive, mask;
    uint32_t filter;                 // filter number, LOG_CMD_FILTER_ALL for ALL
    int32_t zone;
    char to[LOG_OUTPUT_TO_SIZE];
    char password[LOG_PASSWORD_SIZE];
    logFilterT conditions;           // the filter conditions given
    uint32_t conditionCount;
};
inline constexpr uint32_t LOG_CMD_FILTER_ALL = 0xffffffff;
// The parameter table, and the begin and store callbacks every LOG command
// record uses; logCmdValuesGet is the line's values record.
extern const utlCmdParamT logCmdParams_g[];
int32_t logCmdBegin(cmdContextT *context, const utlCmdRecordT *record);
int32_t logCmdStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                    uint32_t size, uint32_t op);
logCmdValuesT *logCmdValuesGet(cmdContextT *context);
// TRUE when only the parameters of `allowed` were given; else prints the
// common "More parameters ..." message.
bool logCmdOnly(cmdContextT *context, uint64_t allowed);

// "te", "pe" or nullptr for a user definition (configuration lines).
const char *logCmdOutputName(uint32_t number);

// Passwords in configuration output: sealed under the unit's key as
// "enc:" and hex; logCmdPasswordOpen takes a sealed or a clear text back.
// TRUE when the text was good and fitted.
bool logCmdPasswordSeal(const char *clear, char *sealed, uint32_t size);
bool logCmdPasswordOpen(const char *text, uint32_t length, char *clear, uint32_t size);

// The LOG command records the verb table reaches.
extern const utlCmdRecordT logCmdEnableRecord_g;
extern const utlCmdRecordT logCmdDisableRecord_g;
extern const utlCmdRecordT logCmdCreateRecord_g;
extern const utlCmdRecordT logCmdDestroyRecord_g;
extern const utlCmdRecordT logCmdSetRecord_g;
extern const utlCmdRecordT logCmdAddRecord_g;
extern const utlCmdRecordT logCmdDeleteRecord_g;
extern const utlCmdRecordT logCmdFlushRecord_g;
extern const utlCmdRecordT logCmdPurgeRecord_g;

// The Log module's configuration writer (module table slot 2).
void logConfigWrite(uint16_t handle, uint8_t pass);

// The handlers the records dispatch to (each prints its own messages; 1
// done, 0 refused).
int32_t logCmdOutputCreate(cmdContextT *context);
int32_t logCmdOutputSet(cmdContextT *context);
int32_t logCmdOutputDestroy(cmdContextT *context, const utlCmdRecordT *record);
int32_t logCmdFilterAdd(cmdContextT *context);
int32_t logCmdFilterSet(cmdContextT *context);
int32_t logCmdFilterDelete(cmdContextT *context);
int32_t logCmdReceiveAdd(cmdContextT *context);
int32_t logCmdReceiveSet(cmdContextT *context);
int32_t logCmdReceiveDelete(cmdContextT *context);
// The class mask of an address whose host part is zero, else all ones;
// 0 for 0.0.0.0. TRUE when mask is contiguous and leaves no host bit of
// address set.
uint32_t logCmdClassMask(uint32_t address);
bool logCmdMaskSuits(uint32_t address, uint32_t mask);

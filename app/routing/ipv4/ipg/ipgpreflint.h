// The prefix-list database's records and operations, used by the prefix-list
// commands, displays and configuration writer; and the module's tracing.
#pragma once

#include <cstdint>

#include "ipgprefl.h"

inline constexpr uint32_t IPG_PREFL_LIST_TAG = 0x50524546;   // "PREF"
inline constexpr uint32_t IPG_PREFL_ENTRY_TAG = 0x454E5452;  // "ENTR"
inline constexpr uint32_t IPG_PREFL_USER_TAG = 0x55534552;   // "USER"
inline constexpr uint32_t IPG_PREFL_ENTRY_ID_MAX = 65535;
inline constexpr uint32_t IPG_PREFL_LENGTH_MAX = 32;

struct ipgPreflEntryT {
    ipgPreflEntryT *next;    // ascending entry id
    uint32_t tag;
    uint32_t entryId;        // 1..65535
    uint32_t prefix;
    uint8_t prefixPresent;   // 0: the entry matches any address
    uint8_t action;          // 1 MATCH, 0 NO MATCH
    uint8_t lengthMin;
    uint8_t lengthMax;
    uint32_t minMask;        // the mask of lengthMin; the prefix is compared under it
};

struct ipgPreflUserNodeT {
    ipgPreflUserNodeT *next;  // order of registration
    ipPrefixListUserT user;
};

struct ipgPreflListT {
    ipgPreflListT *next;  // order of creation
    ipgPreflListT *prev;
    uint32_t tag;
    char name[IPG_PREFL_NAME_MAX + 1];
    ipgPreflEntryT *entries;
    ipgPreflUserNodeT *users;
    uint32_t entryCount;
    uint32_t userCount;
};

// The values of one entry as the commands give them.
struct ipgPreflEntryValuesT {
    uint32_t entryId;
    uint32_t action;
    uint32_t prefix;
    uint32_t prefixPresent;
    uint32_t lengthMin;
    uint32_t lengthMax;
    uint32_t minMask;
};

// Results of the database operations.
inline constexpr uint32_t IPG_PREFL_DB_OK = 0;
inline constexpr uint32_t IPG_PREFL_DB_FAILED = 1;
inline constexpr uint32_t IPG_PREFL_DB_ENTRY_EXISTS = 2;
inline constexpr uint32_t IPG_PREFL_DB_ENTRY_NOT_FOUND = 3;
inline constexpr uint32_t IPG_PREFL_DB_LIST_NOT_FOUND = 4;
inline constexpr uint32_t IPG_PREFL_DB_HAS_USERS = 5;
inline constexpr uint32_t IPG_PREFL_DB_NO_RECORD = 8;

// The mask of the n leading one bits (n 0..32).
uint32_t ipgPreflMaskOf(uint32_t length);

// Creates the list when it does not exist (it stays even when the entry is
// refused), then adds the entry: 0, 2 the id exists, 1 a value out of range.
uint32_t ipgPreflDbPrefixlistEntryAdd(const char *name, const ipgPreflEntryValuesT *values);
// Replaces every field of an existing entry: 0, 4 no list, 3 no entry, 1 range.
uint32_t ipgPreflDbPrefixlistEntrySet(const char *name, const ipgPreflEntryValuesT *values);
// Removes one entry (the list stays, perhaps empty): 0, 4, 3.
uint32_t ipgPreflDbEntryDelete(const char *name, uint32_t entryId);
// Removes a list with its entries: 0, 4, or 5 when it has users, after
// listing them on output handle `handle`.
uint32_t ipgPreflDbPrefixlistDelete(const char *name, uint32_t handle);
// The list of that name, or nullptr; the entry of that id in it, or nullptr.
ipgPreflListT *ipgPreflDbListFind(const char *name);
const ipgPreflEntryT *ipgPreflDbEntryGet(const ipgPreflListT *list, uint32_t entryId);
// The values of one entry by list name and id: 0, 4, 3.
uint32_t ipgPreflDbEntryValuesGet(const char *name, uint32_t entryId, ipgPreflEntryValuesT *values);
uint32_t ipgPreflDbNumUsersGet(const char *name);
uint32_t ipgPreflDbNumEntriesGet(const char *name);
uint32_t ipgPreflDbNumListsGet();
// The first and the last created list (walk on with next / prev).
const ipgPreflListT *ipgPreflDbFirstList();
const ipgPreflListT *ipgPreflDbLastList();

// Displays of SHOW IP PREFIXLIST: every list, one list (0, or 4 when it
// does not exist).
void ipgPreflDbPrefixlistShowAll(uint32_t handle);
uint32_t ipgPreflDbPrefixlistShow(const char *name, uint32_t handle);

// Tracing: the mode bits, the filter, the depth and the session the output
// goes to.
inline constexpr uint32_t IPG_PREFL_MODE_ERROR = 1;
inline constexpr uint32_t IPG_PREFL_MODE_INFO = 2;
inline constexpr uint32_t IPG_PREFL_MODE_TRACE = 4;
inline constexpr uint32_t IPG_PREFL_FILTER_MAX = 63;
inline constexpr uint32_t IPG_PREFL_DEPTH_MAX = 8;
struct ipgPreflTraceStateT {
    uint32_t mode;
    char filter[IPG_PREFL_FILTER_MAX + 1];
    uint32_t depth;
    uint32_t handle;
};
extern ipgPreflTraceStateT ipgPreflTrace_g;

struct ipgPreflCountersT {
    uint32_t debugErrors;  // "preflDebugErrors"
    uint32_t dbAccesses;   // "preflDBAccesses"
};
extern ipgPreflCountersT ipgPreflCounters_g;

// Tracing off, output to the console, counters cleared.
void ipgPreflTraceInit();
// An internal error of operation `op`: counted, and printed when any mode is set.
void ipgPreflError(const char *op, const char *format, ...);
// Information (mode bit 2) and trace (bit 4, through the filter) lines of
// operation `op` in source file `file`; at most three conversions.
void ipgPreflInfo(const char *op, const char *format, ...);
void ipgPreflTrace(const char *file, const char *op, const char *format, ...);

// The records of ADD, SET, DELETE, SHOW, ENABLE and DISABLE IP PREFIXLIST
// for the IP command tables.
struct utlCmdRecordT;
extern const utlCmdRecordT ipgPreflAddRecord_g;
extern const utlCmdRecordT ipgPreflSetRecord_g;
extern const utlCmdRecordT ipgPreflDeleteRecord_g;
extern const utlCmdRecordT ipgPreflShowRecord_g;
extern const utlCmdRecordT ipgPreflEnableRecord_g;
extern const utlCmdRecordT ipgPreflDisableRecord_g;
// The debug modes and the counters of SHOW IP PREFIXLIST DEBUG / COUNTERS.
void ipgPreflDebugShow(uint32_t handle);
void ipgPreflCountersShow(uint32_t handle);

// The parameter block of one prefix-list command line.
enum : uint8_t {
    IPG_PREFL_P_PREFIXLIST = 1,
    IPG_PREFL_P_ENTRY = 2,
    IPG_PREFL_P_ACTION = 3,
    IPG_PREFL_P_PREFIX = 4,
    IPG_PREFL_P_MASKLENGTH = 5,
    IPG_PREFL_P_DEBUG = 6,
    IPG_PREFL_P_TRACE = 7,
    IPG_PREFL_P_DEPTH = 8,
    IPG_PREFL_P_COUNTERS = 9,
    IPG_PREFL_P_IDS = 10,
};
inline constexpr uint32_t IPG_PREFL_LENGTH_UNSET = 255;
// DEBUG values of ENABLE IP PREFIXLIST.
inline constexpr uint32_t IPG_PREFL_DEBUG_EXTENDED = 1;
inline constexpr uint32_t IPG_PREFL_DEBUG_INFO = 2;
inline constexpr uint32_t IPG_PREFL_DEBUG_ALL = 3;
struct ipgPreflParamsT {
    uint8_t seen[IPG_PREFL_P_IDS];
    uint8_t valued[IPG_PREFL_P_IDS];
    char name[IPG_PREFL_NAME_MAX + 1];
    uint32_t entryId;
    uint32_t action;
    uint32_t prefix;
    uint32_t lengthMin;
    uint32_t lengthMax;
    uint32_t debug;
    char trace[IPG_PREFL_FILTER_MAX + 1];
    uint32_t depth;
};

struct cmdContextT;
// The parameter block of the command running in `context`.
ipgPreflParamsT *ipgPreflParams(cmdContextT *context);
int32_t ipgPreflAddPostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgPreflSetPostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgPreflDeletePostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgPreflShowPostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgPreflEnablePostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipgPreflDisablePostHandler(cmdContextT *context, const utlCmdRecordT *record);

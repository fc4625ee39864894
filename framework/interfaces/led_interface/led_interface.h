// Client library of the LED control service: the named interface
// "LedControlService" (interface version 1, a version-1 interface). A
// client claims an LED (by its id, the instance's number) and gets a
// handle for it, sets it dark, lit steadily, lit for a time or lit for at
// least a time, or lets it follow a program; programs hold named entries
// and are linked into groups, which are started and stopped as a whole. A
// client may be told when an unclaimed LED it watches is taken away.
#pragma once

#include <cstdint>

#include "svr_api.h"
#include "utl_types.h"

inline constexpr char LED_CONTROL_COMPONENT_NAME[] = "LedControlService";
inline constexpr uint32_t LED_CONTROL_SERVICE_INTERFACE_VERSION = 1;

// Primitives; every reply begins with the signed status.
enum : uint16_t {
    LED_PRIM_OPEN = 0,              // value client id, value instance -> value client id
    LED_PRIM_CLOSE = 1,             // value client id, value instance
    LED_PRIM_DEFAULT_RESTORE = 2,   // value client id, value instance
    LED_PRIM_STATE_SET = 3,         // value client id, value instance, structure 8 state
    LED_PRIM_TIMED_STATE_SET = 4,   // as 3, then value time in ms
    LED_PRIM_TIMED_MODE_SET = 5,    // as 4
    LED_PRIM_PROGRAM_ATTACH = 6,    // value client id, value instance, value program
    LED_PRIM_RECORD_GET = 7,        // value instance -> structure 20 record
    LED_PRIM_RECORD_LIST_GET = 8,   // nothing -> value count, structure count x 20
    LED_PRIM_PROGRAM_CREATE = 9,    // value -> value program
    LED_PRIM_PROGRAM_DELETE = 10,   // value program
    LED_PRIM_ENTRY_ADD = 11,        // value program, value name length, string name, value
    LED_PRIM_ENTRY_REMOVE = 12,     // as 11, the value is the occurrence counted from 1
    LED_PRIM_GROUP_CREATE = 13,     // value -> value group
    LED_PRIM_GROUP_DELETE = 14,     // value group
    LED_PRIM_GROUP_LINK = 15,       // value group, value program
    LED_PRIM_GROUP_UNLINK = 16,     // value group, value program
    LED_PRIM_GROUP_START = 17,      // value group
    LED_PRIM_GROUP_STOP = 18,       // value group
    LED_PRIM_RELEASE_NOTIFY = 19,   // registration: value instance, value handle;
                                    // one structure 8 per notification
};

// Statuses: zero or positive is success.
inline constexpr int32_t LED_STATUS_SUCCESS = 0;
inline constexpr int32_t LED_STATUS_NULL_POINTER = -65535;     // client: a required pointer
inline constexpr int32_t LED_STATUS_NO_REPLY = -65534;         // client: no exchange or no status
inline constexpr int32_t LED_STATUS_NO_MATCH = -65533;         // no such object
inline constexpr int32_t LED_STATUS_NOT_CONTROLLED = -65532;   // not under the caller's control
inline constexpr int32_t LED_STATUS_INVALID_PARAMETER = -65531;
inline constexpr int32_t LED_STATUS_INVALID_STATE = -65530;
inline constexpr int32_t LED_STATUS_NOT_REGISTERED = -65529;   // client: notification start/cancel

// An LED state {selector, value}: selector 0 lights the element numbered
// value (the others dark), selector 1 the elements whose code is value.
struct ledStateT {
    uint32_t selector;
    uint32_t value;
};
inline constexpr uint32_t LED_STATE_RECORD_SIZE = 8;

// A timed setting lasts a multiple of 100 ms from 100 ms to one day.
inline constexpr uint32_t LED_TIME_STEP_MS = 100;
inline constexpr uint32_t LED_TIME_MAX_MS = 86400000;

// The LED record (20 bytes, five big-endian words).
struct ledRecordT {
    uint32_t instance;
    uint32_t served;      // 1 while the service drives the LED's elements
    uint32_t driven;      // 1 while a state or a program lights it
    uint32_t programmed;  // 1 while it follows a program
    uint32_t litCode;     // the first lit element's code; LED_CODE_NONE when none
};
inline constexpr uint32_t LED_RECORD_SIZE = 20;
inline constexpr uint32_t LED_CODE_NONE = 5;
// The most records RecordListGet takes from one reply; a reply claiming more
// is reported (recoverable trap) and its excess discarded.
inline constexpr uint32_t LED_RECORD_LIST_MAX = 256;

void LedRecordEncode(const ledRecordT &record, uint8_t *image);
void LedRecordDecode(const uint8_t *image, ledRecordT *record);

// The notification that an unclaimed LED was taken away (its definition
// withdrawn, or exclusive control given back) (8 bytes): the LED instance
// and a second word, 0.
inline constexpr uint32_t LED_NOTIFY_RECORD_SIZE = 8;
using ledNotifyFuncT = void (*)(svrHandleT registration, const uint8_t *record);

// Registers "LedControlService", waiting until the service exists; a
// failure is an assertion report. 0.
int32_t LedControlInitialise();

// Claims the instance; *clientId 0 asks for a new handle, which is stored
// back (an LED that exists unclaimed stays so, and 0 comes back); a
// non-zero *clientId must be the exclusive control's owner (-65532 without
// one, -65531 for another). -65532 when another client claimed it. With
// both a callback and a registration, the LED's loss is subscribed to as
// well, keyed by the instance and the handle (-65529 when that cannot
// start).
int32_t LedIfaceOpen(uint32_t *clientId, uint32_t instance, svrHandleT *registration,
                     ledNotifyFuncT callback);
// Gives up the claim and its handle (a dark LED goes, any other keeps its
// state); after a success, cancels the registration when given.
int32_t LedIfaceClose(uint32_t clientId, uint32_t instance, const svrHandleT *registration);
// Darkens the instance and ends its program (an unclaimed LED goes; a
// claim is kept).
int32_t LedIfaceDefaultRestore(uint32_t clientId, uint32_t instance);
int32_t LedIfaceStateSet(uint32_t clientId, uint32_t instance, const ledStateT *state);
// The state for timeMs, then dark (claimed) or gone (unclaimed).
int32_t LedIfaceTimedStateSet(uint32_t clientId, uint32_t instance, const ledStateT *state,
                              uint32_t timeMs);
// The state for at least timeMs: requests that arrive meanwhile wait for
// its end (a further one of these restarts it at once).
int32_t LedIfaceTimedModeSet(uint32_t clientId, uint32_t instance, const ledStateT *state,
                             uint32_t timeMs);
int32_t LedIfaceProgramAttach(uint32_t clientId, uint32_t instance, uint32_t program);
int32_t LedIfaceRecordGet(uint32_t instance, ledRecordT *record);
// Every instance's 20-byte record in a buffer the caller frees with UtlFree
// (big-endian images, LedRecordDecode), and their count.
int32_t LedIfaceRecordListGet(uint8_t **list, uint32_t *count);

int32_t LedIfaceProgramCreate(uint32_t value, uint32_t *program);
int32_t LedIfaceProgramDelete(uint32_t program);
// Appends an entry for the LED event of that name ("ENVMONFAIL", ...).
int32_t LedIfaceProgramEntryAdd(uint32_t program, const char *name, uint32_t value);
// Removes the program's occurrence-th entry for the event (from 1).
int32_t LedIfaceProgramEntryRemove(uint32_t program, const char *name, uint32_t occurrence);
int32_t LedIfaceGroupCreate(uint32_t value, uint32_t *group);
int32_t LedIfaceGroupDelete(uint32_t group);
int32_t LedIfaceGroupProgramLink(uint32_t group, uint32_t program);
int32_t LedIfaceGroupProgramUnlink(uint32_t group, uint32_t program);
int32_t LedIfaceGroupStart(uint32_t group);
int32_t LedIfaceGroupStop(uint32_t group);

// Internals of the LED control service shared by its files: the LEDs'
// definitions, physical and logical LEDs, the two contexts, and what the
// control part and the pattern part (led_server_pattern*.cpp) call of each
// other. Everything here runs on the service's thread, which both
// components share.
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "led_server.h"
#include "svr_api.h"
#include "utl_types.h"

// The server API object the components got at start-up.
extern const svrApiV1T *ledSvrApiPt_g;

// ---------------------------------------------------------------- statuses

inline constexpr uint32_t LED_DONE = 0;
inline constexpr uint32_t LED_DONE_KEPT = 1;           // done, the transaction stays open
inline constexpr uint32_t LED_UNCHANGED = 2;           // nothing to change
inline constexpr uint32_t LED_FAILURE = 0xFFFF0001;
inline constexpr uint32_t LED_NOT_FOUND = 0xFFFF0003;
inline constexpr uint32_t LED_BUSY = 0xFFFF0004;       // busy or not allowed now
inline constexpr uint32_t LED_BAD_ARGUMENT = 0xFFFF0005;
inline constexpr uint32_t LED_CLAIM_MISMATCH = 0xFFFF0006;

// ---------------------------------------------------------------- definitions

inline constexpr uint32_t LED_ELEMENTS = 2;
// The colour code that names no colour.
inline constexpr uint32_t LED_COLOUR_NONE = 5;

// How an LED is driven (element 0's drive path, for the whole LED).
inline constexpr uint32_t LED_DRIVE_REGISTER = 0;
inline constexpr uint32_t LED_DRIVE_CHANNEL_0 = 1;
inline constexpr uint32_t LED_DRIVE_CHANNEL_1 = 2;

// The unit information's LED records (class 14): 244 bytes, the LED id at
// 20, the 164-byte descriptor at 80.
inline constexpr uint32_t LED_RECORD_CLASS = 14;
inline constexpr uint32_t LED_RECORD_SIZE_BYTES = 244;
inline constexpr uint32_t LED_RECORD_ID_OFFSET = 20;
inline constexpr uint32_t LED_RECORD_DESCRIPTOR_OFFSET = 80;
inline constexpr uint32_t LED_DESCRIPTOR_SIZE = 164;

struct ledElementT {
    uint32_t colour;
    uint32_t drivePath;
    uint32_t registerIndex;  // the register driver's logical index of the enable bit
};

// The descriptor as the service reads it (the words it does not read are
// not kept).
struct ledDescriptorT {
    uint32_t elementCount;  // 1 or 2
    uint32_t singleLit;
    uint32_t wholeRelease;
    std::array<ledElementT, LED_ELEMENTS> elements;
};
// Reads the 164-byte descriptor (big-endian words).
void LedDescriptorDecode(const uint8_t *bytes, ledDescriptorT *descriptor);

struct ledDefinitionT {
    uint32_t id;
    ledDescriptorT descriptor;
    uint32_t enabled;
};

struct ledLogicalT;

// Element states of a vector.
inline constexpr uint32_t LED_ELEMENT_DARK = 0;
inline constexpr uint32_t LED_ELEMENT_LIT = 1;
inline constexpr uint32_t LED_ELEMENT_RELEASED = 2;
using ledVectorT = std::array<uint32_t, LED_ELEMENTS>;

struct ledPhysicalT {
    uint32_t id;
    ledDescriptorT descriptor;
    ledLogicalT *holder;  // the logical LED that drives it, or null
    ledVectorT applied;
    // While an LED test drives the elements, the normal indication is kept
    // in `normal` and applied again when the test gives the LED back.
    uint32_t testing;
    ledVectorT normal;
};

// ---------------------------------------------------------------- logical LEDs

// A value: kind 0 lights the element numbered selector, kind 1 every
// element whose colour is selector.
struct ledValueT {
    uint32_t kind;
    uint32_t selector;
};
inline constexpr uint32_t LED_VALUE_BY_INDEX = 0;
inline constexpr uint32_t LED_VALUE_BY_COLOUR = 1;
inline bool LedValueKindValid(const ledValueT &value)
{
    return value.kind == LED_VALUE_BY_INDEX || value.kind == LED_VALUE_BY_COLOUR;
}

struct ledPatternRunT;
struct ledGroupT;

enum ledRequestCodeT : uint32_t {
    LED_REQUEST_RELEASE = 0,
    LED_REQUEST_DARK = 1,
    LED_REQUEST_STEADY = 2,
    LED_REQUEST_TIMED = 3,
    LED_REQUEST_HOLD = 4,
    LED_REQUEST_JOIN_RUN = 5,
    LED_REQUEST_JOINED = 6,
    LED_REQUEST_FOLLOW = 7,
    LED_REQUEST_LEAVE_RUN = 9,
};

struct ledRequestT {
    ledRequestCodeT code;
    ledValueT value;
    uint64_t durationMs;
    ledPatternRunT *run;  // for LED_REQUEST_JOIN_RUN
};

enum ledLogicalStateT : uint32_t {
    LED_STATE_RELEASED = 0,
    LED_STATE_DARK = 1,
    LED_STATE_STEADY = 2,
    LED_STATE_TIMED = 3,
    LED_STATE_HOLD = 4,
    LED_STATE_JOINING = 5,   // dark gap of 500 ms before following a run
    LED_STATE_READY = 6,     // waits for its run's next pattern start
    LED_STATE_FOLLOWING = 7,
    LED_STATE_LEAVING = 8,   // following, requests wait for the pattern's end
    LED_STATE_GAP = 9,       // dark 500 ms after leaving a run
};

enum ledOutputModeT : uint32_t {
    LED_OUTPUT_RELEASED = 0,
    LED_OUTPUT_DARK = 1,
    LED_OUTPUT_VALUE = 2,
    LED_OUTPUT_PATTERN = 3,
};

inline constexpr uint32_t LED_QUEUE_MAX = 3;
inline constexpr uint64_t LED_GAP_MS = 500;

struct ledContextT;

struct ledLogicalT {
    uint32_t id;
    ledDescriptorT descriptor;
    uint32_t claim;  // the claiming client's handle, 0 unclaimed
    ledContextT *context;
    ledPhysicalT *physical;  // null while detached
    ledLogicalStateT state;
    svrHandleT timer;  // 0: none
    uint32_t queued;
    std::array<ledRequestT, LED_QUEUE_MAX> queue;
    uint32_t holdExpired;
    ledPatternRunT *run;
    ledOutputModeT outputMode;
    ledVectorT output;
};

// ---------------------------------------------------------------- contexts

inline constexpr uint32_t LED_CONTEXT_NORMAL = 0;
inline constexpr uint32_t LED_CONTEXT_AUXILIARY = 1;
inline constexpr uint32_t LED_CONTEXT_NONE = 2;

// A context's logical LEDs by id, its groups and runs by handle.
struct ledContextT {
    uint32_t index;
    std::map<uint32_t, ledLogicalT *> leds;
    std::map<uint32_t, ledGroupT *> groups;
    std::map<uint32_t, ledPatternRunT *> runs;
    uint32_t active;
};

// The context in that slot, or null.
ledContextT *LedContextGet(uint32_t index);
// Context choice A: a non-zero handle must be the exclusive owner's
// (LED_BUSY without an owner, LED_BAD_ARGUMENT for another) and picks the
// auxiliary context; 0 picks the normal one.
uint32_t LedContextChooseA(uint32_t handle, ledContextT **context);
// Context choice B: the auxiliary context when an owner exists and equals
// the handle, else the normal one (null when it is missing).
ledContextT *LedContextChooseB(uint32_t handle);
// Implicit creation and the claim check of primitives 3 to 6: the
// context's logical LED of that id, created unclaimed when the handle
// allows it.
uint32_t LedLogicalObtain(ledContextT *context, uint32_t handle, uint32_t id, ledLogicalT **led);

// ---------------------------------------------------------------- logical LED operations

// Sets the output mode (and with LED_OUTPUT_VALUE the value), computes the
// vector and applies it when the LED is attached: the apply's status, 1
// when detached. LED_OUTPUT_PATTERN only records the mode (the steps come
// through LedVectorStep).
uint32_t LedVectorSet(ledLogicalT *led, ledOutputModeT mode, const ledValueT *value);
// A pattern step of an LED in LED_OUTPUT_PATTERN mode: the value's vector,
// or all dark for null, applied as LedVectorSet does.
uint32_t LedVectorStep(ledLogicalT *led, const ledValueT *value);
// The timer of the LED: started for ms (created, or re-armed when it
// exists); stopped, deleted and forgotten.
uint32_t LedTimerStart(ledLogicalT *led, uint64_t milliseconds);
void LedTimerStop(ledLogicalT *led);
// The request queue.
void LedQueueClear(ledLogicalT *led);
uint32_t LedQueueAppend(ledLogicalT *led, const ledRequestT &request);
void LedQueueRemoveFirst(ledLogicalT *led);
// Forced dark when its run is destroyed (LED_UNCHANGED when dark already).
uint32_t LedLogicalForceDark(ledLogicalT *led);
// Deletes an unclaimed logical LED after forcing it released.
void LedLogicalDelete(ledLogicalT *led);
// Its LED taken away: the loss subscriber told when it is unclaimed, then
// deleted.
void LedLogicalWithdraw(ledLogicalT *led);
// Applies the first queued request and removes it (the leave-run entries
// and unknown codes are dropped); one whose timer cannot run leaves the
// LED dark (led_server_request.cpp).
uint32_t LedQueueApplyFirst(ledLogicalT *led);

// -------------------------------------------------- patterns (led_server_pattern*.cpp)

// The built-in patterns, made at start-up and freed at shutdown.
uint32_t LedPatternsCreate();
void LedPatternsDestroy();
// The led joins the run (its state decides how).
uint32_t LedRunJoin(ledLogicalT *led, ledPatternRunT *run);
// The led leaves its run's members and forgets the run (LED_DONE without a
// run).
uint32_t LedRunLeave(ledLogicalT *led);
// The led, a member of its run, reached the ready state.
uint32_t LedRunMemberReady(ledLogicalT *led);
// A led waiting for its run's pattern end (state 8) leaves at once when the
// run is not stepping: dark for a gap, then its queued requests
// (LED_UNCHANGED in other cases).
uint32_t LedRunLeaveWhenStill(ledLogicalT *led);
// Destroys the context's groups, then its runs (their members forced dark).
void LedContextPatternsDestroy(ledContextT *context);

// ---------------------------------------------------------------- replies

// Takes `count` values from the request: FALSE when one is missing.
BOOL LedValuesTake(svrHandleT request, valueT *values, uint32_t count);
// Replies with the status alone and ends the transaction.
void LedReply(svrHandleT transaction, svrHandleT request, uint32_t status);

// ---------------------------------------------------------------- handlers

// Primitives 6 and 9 to 18 of "LedControlService" (led_server_pattern_requests.cpp).
void LedRunJoinHandle(svrHandleT transaction, svrHandleT request);
void LedRunCreateHandle(svrHandleT transaction, svrHandleT request);
void LedRunDestroyHandle(svrHandleT transaction, svrHandleT request);
void LedRunPatternAddHandle(svrHandleT transaction, svrHandleT request);
void LedRunPatternRemoveHandle(svrHandleT transaction, svrHandleT request);
void LedGroupCreateHandle(svrHandleT transaction, svrHandleT request);
void LedGroupDestroyHandle(svrHandleT transaction, svrHandleT request);
void LedGroupRunAddHandle(svrHandleT transaction, svrHandleT request);
void LedGroupRunRemoveHandle(svrHandleT transaction, svrHandleT request);
void LedGroupStartHandle(svrHandleT transaction, svrHandleT request);
void LedGroupStopHandle(svrHandleT transaction, svrHandleT request);

// ---------------------------------------------------------------- control part internals

// Service states.
inline constexpr uint32_t LED_SERVICE_STOPPED = 0;
inline constexpr uint32_t LED_SERVICE_NORMAL = 1;
inline constexpr uint32_t LED_SERVICE_AUXILIARY = 2;

// True for the statuses that report a failure (the 0xFFFF00xx codes).
inline bool LedFailed(uint32_t status) { return status >= LED_FAILURE; }

// Definitions and physical LEDs (led_server_physical.cpp).
ledDefinitionT *LedDefinitionFind(uint32_t id);
const std::map<uint32_t, ledDefinitionT> &LedDefinitions();
// Stores the 244-byte class-14 record as a disabled definition keyed by
// the id in it (LED_FAILURE when that id is defined already or its drive
// path is none of the three).
uint32_t LedDefinitionAdd(const uint8_t *record);
void LedDefinitionRemove(uint32_t id);
ledPhysicalT *LedPhysicalFind(uint32_t id);
uint32_t LedPhysicalCreate(const ledDefinitionT &definition);
// LED_FAILURE while a logical LED holds it.
uint32_t LedPhysicalDelete(uint32_t id);
// Applies the vector to the LED's elements (register bits, or a status
// record on a status channel); while an LED test drives the LED, only keeps
// it as the normal indication (LED_DONE).
uint32_t LedPhysicalApply(ledPhysicalT *physical, const ledVectorT &vector);
// Applies the vector whoever drives the LED: the LED test's own steps.
uint32_t LedPhysicalDrive(ledPhysicalT *physical, const ledVectorT &vector);
// Loads every class-14 record and makes the physical LEDs; a failure keeps
// none of them.
uint32_t LedDefinitionsLoad();
// Withdraws every definition and physical LED.
uint32_t LedDefinitionsWithdraw();

// Handles of claims and the exclusive owner's handle (0 none)
// (led_server_owner.cpp).
uint32_t LedHandleAllocate(uint32_t *handle);
uint32_t LedHandleRelease(uint32_t handle);
// No handle in use and no exclusive owner.
void LedHandlesReset();
uint32_t LedOwnerGet();
uint32_t LedOwnerSet(uint32_t handle);

// Contexts (led_server_context.cpp).
uint32_t LedContextCreate(uint32_t index);
void LedContextDestroy(uint32_t index);
// Makes `to` the active context (LED_CONTEXT_NONE for none).
uint32_t LedContextSwitch(uint32_t to);
ledContextT *LedContextActive();

// The service state (led_server_service.cpp): start, stop, and switching
// to and from the auxiliary context for exclusive control.
uint32_t LedServiceStateGet();
uint32_t LedServiceStart();
uint32_t LedServiceStop();
uint32_t LedAuxiliaryControlEnter();
uint32_t LedAuxiliaryControlLeave();

// Logical LEDs (led_server_logical.cpp).
// A new unclaimed logical LED, attached to its physical LED only when its
// context is the active one.
uint32_t LedLogicalCreate(ledContextT *context, uint32_t id, ledLogicalT **led);
// The state machine's entry for a client's request (codes 1 to 4).
uint32_t LedRequestApply(ledLogicalT *led, const ledRequestT &request);
// Forced released (LED_UNCHANGED when released already).
uint32_t LedLogicalForceReleased(ledLogicalT *led);

// One one-way notification carrying the structure (led_server_notify.cpp);
// a failing MsgCreate is an assertion reported with the caller's
// expression, file and line.
void LedStructureNotify(const svrApiV1T *api, svrHandleT notification, const uint8_t *bytes,
                        uint32_t size, const char *expression, const char *file, uint32_t line);

// Loss notifications (led_server_loss.cpp): the subscriber keyed (id, 0)
// gets {id, 0} and is removed.
void LedLossNotify(uint32_t id);
void LedLossSubscribersClear();
BOOL LedLossSubscribeHandle(svrHandleT notification, svrHandleT request);
void LedLossSubscribeStop(svrHandleT notification);

// Status channels of the auxiliary component (led_server_auxiliary.cpp).
void LedStatusChannelSend(uint32_t channel, uint32_t id, uint32_t elementCount,
                          const ledVectorT &vector);
void LedAuxiliaryStartup(const void *serverApi, svrHandleT component);
// The stored owner handle is forgotten (the service's start does it before
// the auxiliary component starts).
void LedAuxiliaryOwnerForget();
void LedAuxiliaryShutdown();
void LedAuxiliaryClientGone(uint32_t clientThread);

// The LED test of the auxiliary component (led_server_test.cpp): one test
// session at a time; the devices it opened show its pattern, and each
// gets its normal indication back on restore, when the session closes or
// when the session's client goes away.
void LedTestSessionOpenHandle(svrHandleT transaction, svrHandleT request);
void LedTestSessionCloseHandle(svrHandleT transaction, svrHandleT request);
void LedTestOpenHandle(svrHandleT transaction, svrHandleT request);
void LedTestPatternStartHandle(svrHandleT transaction, svrHandleT request);
void LedTestStopHandle(svrHandleT transaction, svrHandleT request);
void LedTestRestoreHandle(svrHandleT transaction, svrHandleT request);
// The session ended without its client: every device gets its indication
// back and the session's handle is freed.
void LedTestClientGone();
// The service unloads: the session and its timer are forgotten.
void LedTestShutdown();

// Handlers of the control component (led_server_control.cpp,
// led_server_status.cpp).
void LedClaimHandle(svrHandleT transaction, svrHandleT request);
void LedReleaseHandle(svrHandleT transaction, svrHandleT request);
void LedOffHandle(svrHandleT transaction, svrHandleT request);
void LedSteadyHandle(svrHandleT transaction, svrHandleT request);
void LedTimedHandle(svrHandleT transaction, svrHandleT request);
void LedHoldHandle(svrHandleT transaction, svrHandleT request);
void LedStatusGetHandle(svrHandleT transaction, svrHandleT request);
void LedStatusGetAllHandle(svrHandleT transaction, svrHandleT request);

// Internals of the LED service's blink part: the built-in patterns, pattern
// runs (a playlist of patterns that a set of logical LEDs follow) and
// groups (runs started, kept in step and stopped together). Runs and
// groups live in a context and are known by handles from a counter; all of
// it runs on the service's thread.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "led_server_int.h"

// ---------------------------------------------------------------- patterns

struct ledPatternStepT {
    uint32_t lit;  // 1 lit with the value, 0 dark
    ledValueT value;
    uint32_t durationMs;
};

struct ledPatternT {
    std::string name;
    std::vector<ledPatternStepT> steps;
};

// The built-in patterns' names in the order they are made.
inline constexpr const char *LED_PATTERN_NAMES[] = {
    "HSINKFANFAIL", "ENVMONFAIL", "TEMPALARM",    "NODIMM",
    "WRONGDIMM",    "BURNINFAIL", "PELSOSPECIAL", "TEST_3SEC",
};
inline constexpr uint32_t LED_PATTERN_COUNT =
    sizeof(LED_PATTERN_NAMES) / sizeof(LED_PATTERN_NAMES[0]);
// The longest name a request may carry (longer names match no pattern).
inline constexpr uint32_t LED_PATTERN_NAME_MAX = 31;

// The pattern of that name, or null (also before LedPatternsCreate).
const ledPatternT *LedPatternFind(const char *name);

// ---------------------------------------------------------------- runs

// Member flags.
inline constexpr uint32_t LED_MEMBER_JOINED = 0;
inline constexpr uint32_t LED_MEMBER_READY = 1;
inline constexpr uint32_t LED_MEMBER_FOLLOWING = 2;

struct ledRunMemberT {
    ledLogicalT *led;
    uint32_t flag;
};

struct ledPlaylistEntryT {
    const ledPatternT *pattern;
    uint32_t repeat;     // passes to play, 0 for ever
    uint32_t remaining;  // passes left
    uint32_t active;     // 0 once finished
};

enum ledRunStateT : uint32_t {
    LED_RUN_NEW = 0,       // no timer
    LED_RUN_ARMED = 1,     // stopped, waiting for its group
    LED_RUN_IDLE = 2,      // stopped: playlist played through, or stopped by the group
    LED_RUN_BETWEEN = 3,   // a pattern ended or was chosen
    LED_RUN_STEPPING = 4,
};

struct ledPatternRunT {
    uint32_t handle;
    ledContextT *context;
    ledGroupT *group;  // null in no group
    std::map<uint32_t, ledRunMemberT> members;  // by LED id
    std::list<ledPlaylistEntryT> playlist;
    ledRunStateT state;
    ledPlaylistEntryT *current;  // null for none
    uint32_t stepIndex;
    svrHandleT timer;  // 0 for none
};

enum ledGroupStateT : uint32_t {
    LED_GROUP_IDLE = 0,
    LED_GROUP_WAITING = 1,   // start asked, not every member ready
    LED_GROUP_RUNNING = 2,
    LED_GROUP_STOPPING = 3,  // stop asked, done at the next pattern boundary
};

struct ledGroupT {
    uint32_t handle;
    ledContextT *context;
    std::map<uint32_t, ledPatternRunT *> runs;  // by run handle
    ledGroupStateT state;
};

// A fresh handle for a run or group: counted, never 0 and never one in use
// in either context.
uint32_t LedPatternHandleNext();
// The run or group of that handle in the normal, then the auxiliary
// context; null for none.
ledPatternRunT *LedRunFind(uint32_t handle);
ledGroupT *LedGroupFind(uint32_t handle);

// Runs (led_server_pattern_run.cpp).
uint32_t LedRunCreate(ledContextT *context, ledPatternRunT **run);
// Only a new or armed run (else LED_BUSY): LedRunFree.
uint32_t LedRunDestroy(ledPatternRunT *run);
// The run leaves its group, its members are forced dark, and it is removed
// from its context and freed, whatever its state.
void LedRunFree(ledPatternRunT *run);
// Appends an active entry that plays `repeat` passes (0: for ever).
uint32_t LedRunPatternAdd(ledPatternRunT *run, const ledPatternT *pattern, uint32_t repeat);
// The occurrence-th (from 1) active entry of the pattern goes: at once, or
// at the next advance while the run steps (LED_NOT_FOUND for none).
uint32_t LedRunPatternRemove(ledPatternRunT *run, const ledPatternT *pattern, uint32_t occurrence);
// A new run gets its timer; new, idle and between-patterns runs become
// armed (waiting for their group), others stay as they are.
uint32_t LedRunArm(ledPatternRunT *run);
// Armed, between-patterns and stepping runs lose their entry and become
// idle; a stepping one ends its pattern here, its followers dark.
uint32_t LedRunStop(ledPatternRunT *run);
// An armed run's finished entries are removed (LED_BUSY in other states).
uint32_t LedRunPurge(ledPatternRunT *run);
// The run ends in the new state without a timer (a stepping run is stopped
// first and its finished entries removed; members waiting for a pattern's
// end leave).
void LedRunEnd(ledPatternRunT *run);
// Starts an idle run from the start of its playlist.
uint32_t LedRunStart(ledPatternRunT *run);
// A run between patterns begins stepping its current pattern.
uint32_t LedRunPatternBegin(ledPatternRunT *run);
// Applies the step (null: all dark, the timer not started) to the run's
// following members; a run whose timer cannot time the step stops
// (LED_FAILURE).
uint32_t LedRunStepApply(ledPatternRunT *run, const ledPatternStepT *step);
// The run's advance to its next playlist entry (between patterns only).
uint32_t LedRunAdvance(ledPatternRunT *run);

// Members (led_server_pattern_member.cpp).
// Every member of the run is ready or following.
bool LedRunMembersReady(const ledPatternRunT *run);
// The ready members start following.
void LedRunMembersFollow(ledPatternRunT *run);
// At a pattern's end, each member whose requests wait for it leaves: dark
// for a gap, then the requests (or the run it asked to join).
void LedRunLeaversRelease(ledPatternRunT *run);
// LEDs of the run's context waiting to join it leave their run instead.
void LedRunJoinsCancel(const ledPatternRunT *run);

// Groups (led_server_pattern_group.cpp).
uint32_t LedGroupCreate(ledContextT *context, ledGroupT **group);
// Stops the group at once, lets its runs go (armed) and frees it.
void LedGroupDestroy(ledGroupT *group);
// Arms the run into the group (LED_BUSY when it is in a group already).
uint32_t LedGroupRunAdd(ledGroupT *group, ledPatternRunT *run);
// The run leaves its group and ends new (LED_BUSY in no group, or new).
uint32_t LedGroupRunRemove(ledPatternRunT *run);
// Runs the group once every member LED is ready, else waits for them
// (LED_UNCHANGED when waiting or running).
uint32_t LedGroupStart(ledGroupT *group);
// Stops the group at its runs' next pattern boundary (LED_UNCHANGED when
// idle or stopping).
uint32_t LedGroupStop(ledGroupT *group);
// A member of one of the group's runs became ready.
void LedGroupMemberReady(ledGroupT *group);
// What a run of the group does at the end of a pattern (the sequencer's
// boundary steps: finish a stopping group, advance, start together).
void LedGroupRunBoundary(ledPatternRunT *run);

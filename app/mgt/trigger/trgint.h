// The trigger module's private parts: its state, its texts and log identity,
// and the steps of polling the files of the module share.
#pragma once

#include <array>

#include "trg.h"
#include "utltimer.h"

// Log identity of activation records.
inline constexpr char TRG_LOG_SOURCE[] = "trgmain";
inline constexpr uint32_t TRG_LOG_TYPE = 12;
inline constexpr uint32_t TRG_LOG_SUBTYPE = 1;
inline constexpr uint32_t TRG_LOG_SEVERITY_ACTIVATED = 3;
inline constexpr uint32_t TRG_LOG_SEVERITY_NO_SCRIPT = 5;
// Level of the module's "TRG, " fault texts.
inline constexpr uint32_t TRG_LOG_LEVEL = 1;
// Output handle of the scripts a trigger starts.
inline constexpr utlPrintHandleT TRG_SCRIPT_HANDLE = 12;

// The poll period: 5 ticks of the one-second tick queue.
inline constexpr uint32_t TRG_POLL_TICKS = 5;
// A clock step larger than this (or any step back) rebuilds the poll structures.
inline constexpr uint32_t TRG_CLOCK_JUMP_SECONDS = 15;

// Messages of module 53.
inline constexpr uint32_t TRG_MSG_SYNTAX = 6;
inline constexpr uint32_t TRG_MSG_VALUE_REQUIRED = 10;
inline constexpr uint32_t TRG_MSG_ERASED = 286;

// The pairs of the parser's custom help table that describe dates, day
// lists and times.
inline constexpr uint32_t TRG_HELP_PAIR_DATE = 53;
inline constexpr uint32_t TRG_HELP_PAIR_DAYS = 54;
inline constexpr uint32_t TRG_HELP_PAIR_TIME = 56;

// One entry of the time queue.
struct trgTimeEntryT {
    uint32_t trigger;
    uint32_t time;        // seconds after midnight
    uint32_t lastSecond;  // the second (since 1989) of the last walk that examined it
    trgTimeEntryT *next;      // ascending time
    trgTimeEntryT *ringNext;  // the same order closed into a ring
};

// The module's state: one instance, all fixed size.
struct trgStateT {
    std::array<trgTriggerT *, TRG_TRIGGER_MAX + 1> table;  // index 0 unused
    uint32_t enabled;  // the module switch
    trgTimeEntryT *timeQueue;
    trgTimeEntryT *nextTimeEntry;
    uint32_t timeRingDone;
    std::array<uint8_t, TRG_TRIGGER_MAX> periodic;
    uint32_t periodicCount;
    std::array<uint8_t, TRG_TRIGGER_MAX> resource;
    uint32_t resourceCount;
    uint32_t lastSecond;
    uint32_t lastSecondOfDay;
    uint32_t minuteMark;
    uint32_t pollActive;
    uint32_t rebootCheckPending;
    uint32_t lastActivated;
    trgCountersT counters;
    utlTimerT pollTimer;
};
extern trgStateT trgState_g;

// Calls the module's trigger handler (module table slot 4) with operation
// 0, trigger removed; a module without a handler is not told.
void trgModuleTriggerRemovedTell(uint32_t moduleId, uint32_t event, uint32_t n);
// The unit's table or the one a test has put in place.
const trgOpsT *trgOpsGet();

void trgCommandQueueEmpty();
// Start-up defaults (also after a purge) and the empty table.
void trgDefaultsSet();
void trgTableInit();
// The time queue's entries all back on their free list; the queue empty.
void trgTimeQueueFree();
// Takes the record of trigger n and its free-list record.
uint32_t trgTriggerInsert(uint32_t n, const trgTriggerT *templ);
uint32_t trgTriggerRemove(uint32_t n);

// The poll timer's callback and the steps of a poll.
void trgPollTimer(uintptr_t argument);
void trgPollStart();
void trgPollStop();
void trgPollWork();
void trgPeriodicCheck(uint32_t n);
void trgResourceCheck(uint32_t n);
void trgRebootCheck(uint32_t kind);
// The measurement a resource trigger compares with its threshold: 1, or 0
// when it cannot be taken.
uint32_t trgResourceMeasure(const trgTriggerT *trigger, uint32_t *percent);
// 1 when both date-times are of the same minute of the same day.
uint32_t trgSameMinute(const utlDateTimeT *a, const utlDateTimeT *b);
// The day and window checks of a record at the given time.
uint32_t trgDayAndWindowCheck(const trgTriggerT *trigger, const utlDateTimeT *now, uint32_t secondsOfDay);

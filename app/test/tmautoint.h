// The automated burn-in test's shared state and the outside operations it
// calls, kept in one table so that a test can stand in for the switch chips,
// the restart and the clock.
#pragma once

#include <cstdint>

#include "tmauto.h"
#include "utl_types.h"

struct tmAutoOpsT {
    // One call of an instance's self test: 7 while it is not finished.
    int32_t (*bistRun)(uint32_t instance, uint32_t mode, uint32_t full, uint32_t again);
    // The instance's verdict: 2 passed.
    uint32_t (*bistVerdictGet)(uint32_t instance);
    // TRUE when the switch instance exists.
    BOOL (*instancePresent)(uint32_t instance);
    // The thread monitor's restart cause: TRUE with *cause, FALSE when unreadable.
    BOOL (*restartCauseGet)(uint32_t *cause);
    BOOL (*watchdogEnabledGet)(BOOL *enabled);
    BOOL (*watchdogSuspend)();
    BOOL (*watchdogResume)();
    // Restarts the unit (returns in tests).
    void (*restart)();
    // Seconds since 1970 of the clock; FALSE when the clock reading is invalid.
    BOOL (*now)(uint32_t *seconds);
    // Raises (1) or clears (0) the BURNINFAIL fault indication.
    void (*burnInFailSet)(uint32_t raised);
    // Starts and stops the switch test mode on every instance.
    void (*switchTestStart)();
    void (*switchTestStop)();
};
extern tmAutoOpsT tmAutoOps_g;

// The restart cause of a restart the unit asked for.
inline constexpr uint32_t TM_AUTO_CAUSE_ORDERLY = 3;
// Ticks (100 ms) of the resume timer after arming (unless shortened for
// tests) and after any other start.
inline constexpr uint32_t TM_AUTO_FIRST_RESUME_TICKS = TM_AUTO_START_SECONDS * 10;
inline constexpr uint32_t TM_AUTO_RESUME_TICKS = 100;
// A gap of this many seconds since the last step is not counted as elapsed.
inline constexpr uint32_t TM_AUTO_GAP_LIMIT = 3600;
// The switch self test's arguments.
inline constexpr uint32_t TM_AUTO_BIST_MODE = 16;
inline constexpr uint32_t TM_AUTO_BIST_FULL = 1;
inline constexpr int32_t TM_AUTO_BIST_RUNNING = 7;
inline constexpr uint32_t TM_AUTO_BIST_PASSED = 2;

// The record in memory, and TRUE while a run is armed ("burnin.log" exists
// as far as this start knows).
extern tmBurnInProgressT tmAutoProgress_g;

// "burnin.log": write the record (messages on failure), read it back.
// TM_OK or TM_ERROR.
uint32_t tmAutoProgressSave();
// Save, then flush the default device.
void tmAutoProgressSaveFlush();
// Refuses a progress file that cannot be used: the error text with the
// line, and the file deleted so that no later start resumes from it.
void tmAutoProgressRefuse(uint32_t line);

// Results text of the record to output handle 16, or to "autoburn.txt".
void tmAutoResultsText(BOOL toFile);

// The phases.
void tmAutoResume();
void tmAutoNextPhaseStart(uintptr_t argument);
void tmAutoNextPhase(uint32_t first);
void tmAutoBistStep();
void tmAutoIfTestRun();
void tmAutoRestartStep();
// Asks the main loop for one step (TM_WORK_BIST, _IFACE, _RESTART, _RESUME).
void tmAutoSchedule(uint32_t step);
// The resume timer (for tests: running and its timeout).
BOOL tmAutoResumeTimerRunning(uint32_t *ticks);
// Interface-test phase rows stopped by the shortened duration.
void tmAutoIfTestTimerStop();

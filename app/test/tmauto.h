// The automated factory and burn-in test: armed by ENABLE TEST AUTOBURNIN,
// it runs unattended across restarts (switch BIST, interface tests of the
// base board, restart reboot cycles) until its target duration is reached,
// keeping its progress in "burnin.log" and writing its results to
// "autoburn.txt" on the default file device.
#pragma once

#include <cstdint>
#include <span>

#include "utl_types.h"
#include "utlprint.h"

struct cmdContextT;
struct tmCmdParamsT;

// ---- The progress record ----------------------------------------------------

// In memory host order; in "burnin.log" the same 22 words big-endian.
struct tmBurnInProgressT {
    uint32_t initiationTime;    // when the run was armed; 0 when the clock was invalid
    uint32_t startTime;         // when the first phase began
    uint32_t finishTime;        // when the target duration was reached
    uint32_t targetDuration;    // seconds (minutes x 60)
    uint32_t elapsedDuration;   // seconds counted so far
    uint32_t lastResumeTime;
    uint32_t lastStepTime;
    uint32_t currentPhase;      // TM_AUTO_PHASE_NONE, _BIST, _IFTEST
    uint32_t nextPhase;         // TM_AUTO_PHASE_BIST, _IFTEST, _RESTART
    uint32_t startPending;      // 1 from arming until the first resume
    uint32_t restartCountdown;  // 0..TM_AUTO_RESTARTS_PER_CYCLE - 1
    uint32_t bistPassed;
    uint32_t bistFailed;
    uint32_t bistCrashes;
    uint32_t ifTestsPassed;
    uint32_t ifTestsFailed;
    uint32_t ifTestCrashes;
    uint32_t cyclesCompleted;   // restart reboot cycles completed
    uint32_t otherCrashes;
    uint32_t overallState;      // TM_AUTO_STATE_*
    uint32_t bistContinue;      // 1 while a BIST call asked to be called again
    uint32_t bistInstance;      // next switch instance to test
};
inline constexpr uint32_t TM_AUTO_RECORD_WORDS = 22;
inline constexpr uint32_t TM_AUTO_RECORD_BYTES = 88;
static_assert(sizeof(tmBurnInProgressT) == TM_AUTO_RECORD_BYTES);

inline constexpr uint32_t TM_AUTO_PHASE_NONE = 0;
inline constexpr uint32_t TM_AUTO_PHASE_BIST = 1;
inline constexpr uint32_t TM_AUTO_PHASE_IFTEST = 2;
inline constexpr uint32_t TM_AUTO_PHASE_RESTART = 3;   // next phase only

inline constexpr uint32_t TM_AUTO_STATE_TESTING = 1;
inline constexpr uint32_t TM_AUTO_STATE_PASS = 2;
inline constexpr uint32_t TM_AUTO_STATE_FAIL = 3;

// Restarts of one restart reboot cycle after the first (countdown 4..1).
inline constexpr uint32_t TM_AUTO_RESTARTS_PER_CYCLE = 4;

inline constexpr const char *TM_AUTO_PROGRESS_FILE = "burnin.log";
inline constexpr const char *TM_AUTO_RESULTS_FILE = "autoburn.txt";

// The record as stored (big-endian words) and back. Decode checks what a
// start-up must be able to trust: exactly 88 bytes, phases and states inside
// their tables, the countdown, the instance index and the flags in range, and
// counters and times that fit together; TM_OK, or TM_ERROR (record untouched).
void tmAutoProgressEncode(const tmBurnInProgressT &record, std::span<uint8_t, TM_AUTO_RECORD_BYTES> out);
uint32_t tmAutoProgressDecode(std::span<const uint8_t> bytes, tmBurnInProgressT *record);

// The run's record in memory (what the last save or resume left).
const tmBurnInProgressT &tmAutoProgress();

// ---- Operations ----------------------------------------------------------------

// Arms a run of `minutes` (TM_MINUTES_CONTINUOUS: about 136 years) and saves
// it; nothing runs until the next start-up. TM_OK, or TM_ERROR after the
// file error's message.
uint32_t tmAutoStart(uint32_t minutes);
// Disarms: deletes "burnin.log" and "autoburn.txt". A phase running now goes
// on, but nothing it saves arms the run again.
void tmAutoCancel();
// The automated-test dispatcher: tmService calls it with the old work word
// when it had TM_WORK_AUTO; handles the first step set of TM_WORK_RESUME,
// TM_WORK_BIST, TM_WORK_IFACE, TM_WORK_RESTART.
void tmAutoStep(uint32_t work);
// Interface-test hook: tmTestStop calls it whenever a row stops.
void tmAutoIfTestDone();

// The resume check on a record's bytes as "burnin.log" held them (the
// start-up path without the file; the fuzz target drives it): TM_OK when the
// record was taken and the resume timer started, TM_ERROR when it was
// refused and the run disarmed.
uint32_t tmAutoResumeBytes(std::span<const uint8_t> bytes);

// ---- Commands (cmd's handlers call these after parsing) ------------------------

// ENABLE TEST AUTOBURNIN: PASSWORD then TIME required, the password checked
// against the access code in constant time. 1 done, 0 after the refusal's message.
int32_t tmAutoEnableCmd(cmdContextT *context, const tmCmdParamsT *params);
// DISABLE TEST AUTOBURNIN: tmAutoCancel and "Operation successful". 1.
int32_t tmAutoDisableCmd(cmdContextT *context);

// ---- Settings read at start ----------------------------------------------------

// The factory access code: QUILLON_FACTORY_ACCESS_CODE when it holds 12
// upper-case letters, else the default. Never logged or shown.
inline constexpr const char *TM_AUTO_ACCESS_CODE_ENV = "QUILLON_FACTORY_ACCESS_CODE";
inline constexpr uint32_t TM_AUTO_ACCESS_CODE_LENGTH = 12;
// TRUE when `password` equals the access code: same length and characters,
// compared in time that does not depend on where they differ.
BOOL tmAutoPasswordMatches(const char *password);

// The interface-test phase's duration in seconds: 20 minutes, or
// QUILLON_TEST_BURNIN_IFTEST_SECONDS (1..1200) for tests of the run.
inline constexpr const char *TM_AUTO_IFTEST_SECONDS_ENV = "QUILLON_TEST_BURNIN_IFTEST_SECONDS";
inline constexpr uint32_t TM_AUTO_IFTEST_SECONDS = 20 * 60;
uint32_t tmAutoIfTestSeconds();
// The wait before the first phase, at the start-up that follows the arming,
// in seconds: 300, or QUILLON_TEST_BURNIN_START_SECONDS (1..300) for tests
// of the run.
inline constexpr const char *TM_AUTO_START_SECONDS_ENV = "QUILLON_TEST_BURNIN_START_SECONDS";
inline constexpr uint32_t TM_AUTO_START_SECONDS = 300;
uint32_t tmAutoStartSeconds();
// Reads the settings again at their next use (tests that change the environment).
void tmAutoSettingsReread();

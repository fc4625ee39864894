// The burn-in's run across restarts: the start-up resume, the choice of the
// next phase with the crash and elapsed-time accounting, the switch BIST,
// the interface test of the base-board rows and the restart reboot cycle.
// Every step runs on the main loop from the work word, one step a pass.
#include "mono.h"
#include "shim_file.h"
#include "swi.h"
#include "tm.h"
#include "tmautoint.h"
#include "utlprint.h"
#include "utltimer.h"

namespace {

utlTimerT resumeTimer_f{};
bool resumeTimerReady_f = false;
utlTimerT ifTestTimer_f{};
bool ifTestTimerReady_f = false;
bool watchdogSuspended_f = false;

constexpr uint32_t STEPS_f = TM_WORK_RESUME | TM_WORK_BIST | TM_WORK_IFACE | TM_WORK_RESTART;

uint32_t now_f()
{
    uint32_t seconds = 0;
    return tmAutoOps_g.now(&seconds) ? seconds : 0;
}

void addSaturating_f(uint32_t &counter, uint32_t amount)
{
    counter = amount > UINT32_MAX - counter ? UINT32_MAX : counter + amount;
}

// Counts a restart the unit did not ask for against the phase it broke.
void crashCount_f(uint32_t first)
{
    uint32_t cause = 0;
    if (!tmAutoOps_g.restartCauseGet(&cause) || cause == TM_AUTO_CAUSE_ORDERLY)
        return;
    tmBurnInProgressT &p = tmAutoProgress_g;
    if (p.currentPhase == TM_AUTO_PHASE_BIST) {
        tmCount(p.bistFailed);
        tmCount(p.bistCrashes);
    } else if (p.currentPhase == TM_AUTO_PHASE_IFTEST) {
        tmCount(p.ifTestsFailed);
        tmCount(p.ifTestCrashes);
    } else if (first == 0) {
        tmCount(p.otherCrashes);
    }
}

void finish_f()
{
    tmBurnInProgressT &p = tmAutoProgress_g;
    if (p.overallState == TM_AUTO_STATE_TESTING) {
        p.finishTime = now_f();
        const bool failed = p.bistFailed != 0 || p.bistCrashes != 0 || p.ifTestsFailed != 0 ||
                            p.ifTestCrashes != 0 || p.otherCrashes != 0;
        p.overallState = failed ? TM_AUTO_STATE_FAIL : TM_AUTO_STATE_PASS;
        tmAutoProgressSave();
    }
    tmAutoResultsText(FALSE);
    tmAutoResultsText(TRUE);
    if (p.overallState != TM_AUTO_STATE_PASS)
        tmAutoOps_g.burnInFailSet(1);
}

void bistStart_f()
{
    utlPrint(UTL_PRINT_HANDLE_CONSOLE, "\r\n%TC: Starting Switch BIST...\r\n");
    tmAutoProgress_g.currentPhase = TM_AUTO_PHASE_BIST;
    tmAutoProgress_g.nextPhase = TM_AUTO_PHASE_IFTEST;
    tmAutoProgressSaveFlush();
    tmAutoSchedule(TM_WORK_BIST);
}

void ifTestStart_f()
{
    utlPrint(UTL_PRINT_HANDLE_CONSOLE, "\r\n%TC: Starting interface test...\r\n");
    tmAutoProgress_g.currentPhase = TM_AUTO_PHASE_IFTEST;
    tmAutoProgress_g.nextPhase = TM_AUTO_PHASE_RESTART;
    tmAutoProgressSaveFlush();
    tmAutoSchedule(TM_WORK_IFACE);
}

bool baseRowRunning_f()
{
    for (uint32_t row = tmTestNext(0, TM_CLASS_BASE); row != 0; row = tmTestNext(row, TM_CLASS_BASE))
        if (const tmTestT *test = tmTestRowGet(row); test != nullptr && test->running != 0)
            return true;
    return false;
}

// The shortened interface test's end: its rows stop as their duration would stop them.
void ifTestExpired_f(uintptr_t)
{
    for (uint32_t row = tmTestNext(0, TM_CLASS_BASE); row != 0; row = tmTestNext(row, TM_CLASS_BASE))
        if (const tmTestT *test = tmTestRowGet(row); test != nullptr && test->running != 0)
            tmTestStop(row, 1);
    tmAutoOps_g.switchTestStop();
}

}  // namespace

void tmAutoSchedule(uint32_t step)
{
    monoAppIntLock();
    tmWork_g = tmWork_g | step | TM_WORK_AUTO | TM_WORK_RX;
    monoAppIntUnlock();
}

BOOL tmAutoResumeTimerRunning(uint32_t *ticks)
{
    if (!resumeTimerReady_f || utlTimerIsRunning(&resumeTimer_f) == 0)
        return FALSE;
    if (ticks != nullptr)
        *ticks = resumeTimer_f.timeout;
    return TRUE;
}

uint32_t tmAutoResumeBytes(std::span<const uint8_t> bytes)
{
    tmBurnInProgressT record{};
    if (tmAutoProgressDecode(bytes, &record) != TM_OK) {
        tmAutoProgressRefuse(__LINE__);
        return TM_ERROR;
    }
    tmAutoProgress_g = record;
    if (!resumeTimerReady_f) {
        utlTimerInit(&resumeTimer_f, UTL_TIMER_TICK_100MS, tmAutoNextPhaseStart, 0);
        resumeTimerReady_f = true;
    }
    utlTimerStop(&resumeTimer_f);
    utlTimerTimeoutSet(&resumeTimer_f, record.startPending != 0 ? tmAutoStartSeconds() * 10 : TM_AUTO_RESUME_TICKS);
    utlTimerStart(&resumeTimer_f);
    return TM_OK;
}

void tmAutoStep(uint32_t work)
{
    uint32_t step = 0;
    for (const uint32_t bit : {TM_WORK_RESUME, TM_WORK_BIST, TM_WORK_IFACE, TM_WORK_RESTART})
        if ((work & bit) != 0) {
            step = bit;
            break;
        }
    // One step a pass; a step asked for in the same pass waits for the next.
    if (const uint32_t later = work & STEPS_f & ~step; later != 0)
        tmAutoSchedule(later);
    switch (step) {
    case TM_WORK_RESUME:
        tmAutoResume();
        break;
    case TM_WORK_BIST:
        tmAutoBistStep();
        break;
    case TM_WORK_IFACE:
        tmAutoIfTestRun();
        break;
    case TM_WORK_RESTART:
        tmAutoRestartStep();
        break;
    default:
        break;
    }
}

void tmAutoNextPhaseStart(uintptr_t)
{
    tmBurnInProgressT &p = tmAutoProgress_g;
    const uint32_t first = p.startPending;
    if (first != 0) {
        p.startPending = 0;
        p.startTime = p.lastResumeTime = now_f();
    }
    tmAutoNextPhase(first);
}

void tmAutoNextPhase(uint32_t first)
{
    tmBurnInProgressT &p = tmAutoProgress_g;
    // A finished run only reports; its counters stay as they were judged.
    if (p.overallState == TM_AUTO_STATE_TESTING)
        crashCount_f(first);
    p.currentPhase = TM_AUTO_PHASE_NONE;
    const uint32_t now = now_f();
    // A unit that stayed down for an hour or more does not count the gap.
    if (p.lastStepTime != 0 && now >= p.lastStepTime && now - p.lastStepTime < TM_AUTO_GAP_LIMIT &&
        now >= p.lastResumeTime)
        addSaturating_f(p.elapsedDuration, now - p.lastResumeTime);
    p.lastResumeTime = p.lastStepTime = now;
    if (p.elapsedDuration >= p.targetDuration) {
        finish_f();
        return;
    }
    tmAutoResultsText(FALSE);
    if (p.nextPhase == TM_AUTO_PHASE_IFTEST)
        ifTestStart_f();
    else if (p.nextPhase == TM_AUTO_PHASE_RESTART)
        tmAutoRestartStep();
    else
        bistStart_f();
}

void tmAutoBistStep()
{
    tmBurnInProgressT &p = tmAutoProgress_g;
    BOOL enabled = FALSE;
    if (!watchdogSuspended_f && tmAutoOps_g.watchdogEnabledGet(&enabled) && enabled) {
        tmAutoOps_g.watchdogSuspend();
        watchdogSuspended_f = true;
    }
    for (; p.bistInstance < SWITCH_INST_MAX; ++p.bistInstance) {
        if (!tmAutoOps_g.instancePresent(p.bistInstance))
            continue;
        const int32_t result = tmAutoOps_g.bistRun(p.bistInstance, TM_AUTO_BIST_MODE, TM_AUTO_BIST_FULL, p.bistContinue);
        if (result == TM_AUTO_BIST_RUNNING) {
            p.bistContinue = 1;
            tmAutoSchedule(TM_WORK_BIST);
            return;
        }
        p.bistContinue = 0;
        if (tmAutoOps_g.bistVerdictGet(p.bistInstance) == TM_AUTO_BIST_PASSED)
            tmCount(p.bistPassed);
        else
            tmCount(p.bistFailed);
    }
    if (watchdogSuspended_f) {
        tmAutoOps_g.watchdogResume();
        watchdogSuspended_f = false;
    }
    p.bistInstance = 0;
    p.currentPhase = TM_AUTO_PHASE_NONE;
    p.lastStepTime = now_f();
    tmAutoProgressSaveFlush();
    tmAutoOps_g.restart();
}

void tmAutoIfTestRun()
{
    tmAutoOps_g.switchTestStart();
    const uint32_t seconds = tmAutoIfTestSeconds();
    // The whole minutes of the default; a shortened test runs until its own timer stops it.
    const bool shortened = seconds != TM_AUTO_IFTEST_SECONDS;
    for (uint32_t row = tmTestNext(0, TM_CLASS_BASE); row != 0; row = tmTestNext(row, TM_CLASS_BASE)) {
        const tmTestT *test = tmTestRowGet(row);
        if (test == nullptr || test->type == TM_TYPE_ASYN)
            continue;
        tmTestStart(UTL_PRINT_HANDLE_CONSOLE, row, TM_TEST_FULL,
                    shortened ? TM_MINUTES_CONTINUOUS : TM_AUTO_IFTEST_SECONDS / 60, 0, nullptr);
    }
    if (!baseRowRunning_f()) {
        tmAutoIfTestDone();
        return;
    }
    if (shortened) {
        if (!ifTestTimerReady_f) {
            utlTimerInit(&ifTestTimer_f, UTL_TIMER_TICK_100MS, ifTestExpired_f, 0);
            ifTestTimerReady_f = true;
        }
        utlTimerStop(&ifTestTimer_f);
        utlTimerTimeoutSet(&ifTestTimer_f, seconds * 10);
        utlTimerStart(&ifTestTimer_f);
    }
}

void tmAutoIfTestTimerStop()
{
    if (ifTestTimerReady_f)
        utlTimerStop(&ifTestTimer_f);
}

void tmAutoIfTestDone()
{
    tmBurnInProgressT &p = tmAutoProgress_g;
    // Only the run's own interface test counts: an operator's test that
    // stops while the run is between phases, or disarmed, does nothing.
    if (p.overallState != TM_AUTO_STATE_TESTING || p.currentPhase != TM_AUTO_PHASE_IFTEST ||
        !fileExists(TM_AUTO_PROGRESS_FILE) || baseRowRunning_f())
        return;
    tmAutoIfTestTimerStop();
    p.currentPhase = TM_AUTO_PHASE_NONE;
    bool passed = true;
    for (uint32_t row = tmTestNext(0, TM_CLASS_BASE); row != 0; row = tmTestNext(row, TM_CLASS_BASE)) {
        const tmTestT *test = tmTestRowGet(row);
        if (test != nullptr && test->type != TM_TYPE_ASYN && !tmTestRowPasses(row))
            passed = false;
    }
    tmCount(passed ? p.ifTestsPassed : p.ifTestsFailed);
    p.lastStepTime = now_f();
    tmAutoProgressSaveFlush();
    tmAutoSchedule(TM_WORK_RESTART);
}

void tmAutoRestartStep()
{
    tmBurnInProgressT &p = tmAutoProgress_g;
    if (p.restartCountdown == 0) {
        utlPrint(UTL_PRINT_HANDLE_CONSOLE, "\r\n%TC: Starting restart reboot cycle...\r\n");
        p.restartCountdown = TM_AUTO_RESTARTS_PER_CYCLE;
    } else if (--p.restartCountdown == 0) {
        p.nextPhase = TM_AUTO_PHASE_BIST;
        tmCount(p.cyclesCompleted);
    }
    tmAutoProgressSaveFlush();
    tmAutoOps_g.restart();
}

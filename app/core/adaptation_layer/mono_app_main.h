// The application image's spine: the task "Main", application start and the
// cooperative main loop that runs every module's work on Main.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Main's words that other modules read.
extern volatile uint32_t monoAppModuleInitialising_g;  // 1 while the initialisers run
extern volatile uint32_t monoAppMainLoopStarted_g;     // 1 once the main loop runs
extern volatile uint32_t monoAppSecurityMode_g;        // 1 when security mode is on
extern volatile uint32_t monoAppVerboseStartup_g;      // non-zero: report start-up progress
// Non-zero: start-up code prints its progress lines on the console. Set once
// at application start, from the test setting QUILLON_TEST_STARTUP_TRACE.
extern volatile uint32_t monoAppStartupTrace_g;
extern volatile uint32_t monoAppOspfRunTime_g;         // microseconds "OSPF_Application" ran
// The bounds of the processor's register block "ccsrbar" once Main mapped
// it (all 0 before).
struct monoAppRegionT;
extern monoAppRegionT monoAppCcsrbarRegion_g;

// The boot configuration name the software manager chose for this start.
inline constexpr size_t MONO_APP_BOOT_CONFIG_NAME_SIZE = 261;

// Creates the task "Main" and runs it; a failure halts the calling task.
void monoAppMainTaskStart();
// The body of Main: framework and client start-up, regions, the interrupt
// task, then monoAppRun. Never returns.
[[noreturn]] void monoAppMain(uintptr_t argument);
// Application start, the start-up report to the framework, then the main loop.
[[noreturn]] void monoAppRun();
// Application start: security mode, every module's initialiser in the init
// order under the interrupt lock, the boot configuration, the reserve back.
void monoAppInitialise();

// ---------------------------------------------------------------- the main loop

// One row of the pass: when `pending` holds, the pass clears the idle word
// and runs `action`.
struct monoAppWorkRowT {
    bool (*pending)();
    void (*action)();
    // For a word that can hold work waiting for a later step: true when its
    // work can be done now. A pending row that has none still runs, but the
    // pass may sleep. None: every pending row is work.
    bool (*ready)() = nullptr;
};

// What one pass runs, in its fixed order: the work rows, then the framework
// messages, then "CLI_Shell", then one 100 ms step, then the idle sleep.
struct monoAppLoopT {
    std::span<const monoAppWorkRowT> rows;
    // Handles one framework event; TRUE when there was one.
    bool (*frameworkEventHandle)();
    bool (*cliPending)();
    void (*cliResume)();
    // Takes one owed 100 ms step; TRUE when one was owed.
    bool (*tenthSecondTake)();
    void (*tenthSecondStep)();
    // Sleeps until the interrupt task's next activity, unless an activity
    // came in since the pass began; TRUE when it slept.
    bool (*idleSleep)();
};

// The most framework events one pass handles.
inline constexpr uint32_t MONO_APP_EVENTS_PER_PASS = 51;
// The most framework events the next pass handles (0: the default); the
// pass after it is back to MONO_APP_EVENTS_PER_PASS.
void monoAppLoopBudgetSet(uint32_t events);
// The next pass's budget; the budget goes back to the default.
uint32_t monoAppLoopBudgetTake();

// How long one row's action may go on taking queued work within a pass: a
// busy module does all that fits, then hands the pass to the rows after it,
// so the loop stays fair between modules while each is bound by its work.
inline constexpr uint32_t MONO_APP_ROW_BUDGET_US = 1500;
// True once MONO_APP_ROW_BUDGET_US has passed since `startUs`, a reading of
// sysMicrosecondsGet taken when the action began.
bool monoAppRowBudgetSpent(uint32_t startUs);

// The application's own pass: the modules' work words in their fixed order.
extern const monoAppLoopT monoAppLoop_g;

// Runs one pass of `loop`; TRUE when the pass found no work and slept.
bool monoAppMainLoopPass(const monoAppLoopT &loop);
// Reports the start-up, then runs passes of the application's loop forever.
[[noreturn]] void monoAppMainLoop();

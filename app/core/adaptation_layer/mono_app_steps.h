// Main's start-up as a table of steps, each with what its failure does: an
// assertion naming the step's expression and line, or a halt of Main.
#pragma once

#include <cstdint>
#include <span>

#include "svr_context.h"

inline constexpr uint32_t MONO_APP_STEP_NONE = 0;    // the step reports by itself
inline constexpr uint32_t MONO_APP_STEP_ASSERT = 1;  // "!Assertion failed" and trap
inline constexpr uint32_t MONO_APP_STEP_HALT = 2;    // Main stops for good

struct monoAppMainStepT {
    const char *expression;  // the call as the assertion reports it
    uint32_t line;           // the assertion's line
    uint32_t onFailure;      // MONO_APP_STEP_*
    bool (*run)();           // TRUE on success
};

// Main's steps in their order, up to application start.
extern const std::span<const monoAppMainStepT> monoAppMainSteps_g;
// Runs the steps in order; a failing step asserts or halts as it says.
void monoAppMainStepsRun(std::span<const monoAppMainStepT> steps);
// The unload callback Main registers with (none unless a test asks for one).
void monoAppMainUnloadCallbackSet(svrUnloadCallbackT callback);
// The software-watchdog period Main registers with, in seconds (300 unless a
// test sets a shorter one).
void monoAppMainWatchdogSet(uint32_t seconds);
// A test's action that Main runs once, after application start and before
// the main loop (none unless a test sets one).
void monoAppMainTestHookSet(void (*hook)());
// Stops the calling task for good.
[[noreturn]] void monoAppHalt();

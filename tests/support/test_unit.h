// The parts of a unit that a test program plays itself: the kernel image's
// start-up semaphores, the end of a process whose server threads never
// return, and bounded waits on the test's main thread.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iterator>

#include "os.h"

// The counting semaphores the kernel image publishes for the start-up, in
// the order registered thread, initialised thread, initialised AddressSpace.
inline constexpr const char *TEST_STARTUP_SEMAPHORE_NAMES[] = {
    "bPkgRegThrdCntSem", "bPkgInitThrdCntSem", "bPkgInitAddrSpaceCntSem"};
inline constexpr uint32_t TEST_STARTUP_SEMAPHORE_COUNT = std::size(TEST_STARTUP_SEMAPHORE_NAMES);

// Plays the kernel image: creates the start-up semaphores at 0 and registers
// them, linkable, under their names; `semaphores`, when given, receives
// their handles in the order of the names. Failure names the semaphore and
// the OS layer's status.
::testing::AssertionResult TestStartupSemaphoresPublish(osObjectT *semaphores = nullptr);

// Ends the process with the tests' verdict when it exits, before the OS
// layer's static tables are destroyed under server threads that still run;
// `cleanup`, when given, runs first (for example to remove a board
// directory). Called once per process.
void TestExitAtProcessEnd(void (*cleanup)() = nullptr);

// The usual start of a test program that plays the kernel for its own
// server threads: the start-up semaphores published, the exit above
// (`cleanup` as there), the framework initialised for one non-framework
// thread, and its interface list. Failure names the step.
::testing::AssertionResult TestFrameworkStart(void (*cleanup)() = nullptr);

inline constexpr std::chrono::milliseconds TEST_WAIT_LIMIT{5000};

// Serves the calling non-framework thread's events until done() holds or
// the limit has passed: true when done() held.
bool TestPollUntil(const std::function<bool()> &done,
                   std::chrono::milliseconds limit = TEST_WAIT_LIMIT);
// Waits, without serving events, until done() holds or the limit has
// passed, asking done() again every `step`: true when done() held. A test
// that asks a booted unit or a peer (a console command, a capture) takes a
// step of a few hundred milliseconds, and says what it last saw on failure.
bool TestWaitUntil(const std::function<bool()> &done,
                   std::chrono::milliseconds limit = TEST_WAIT_LIMIT,
                   std::chrono::milliseconds step = std::chrono::milliseconds(5));

// The application threads: four operating-system tasks ("CLI_Shell",
// "GUI_Agent", "Encryption_Service", "OSPF_Application") that run
// straight-line work which must pause in the middle. They take turns with
// the Main task through a semaphore hand-off, so that exactly one of Main and
// the four runs application code at any time:
//
//   Main:   threadResume(record)  = release(record semaphore), wait(run semaphore)
//   thread: threadYield(record)   = release(run semaphore), wait(record semaphore)
//
// A thread's entry routine gets its record as the task argument, begins with
// threadStartWait(record) and gives up control only through threadYield; it
// never returns. Main's idle sleep (shim_thread_idle.cpp) uses a semaphore of
// its own, so a wake-up from the interrupt task can never stand in for a
// thread's yield.
#pragma once

#include <cstdint>

#include "os.h"

// The modules that own a thread, and the stack each thread is created with.
inline constexpr uint32_t THREAD_MODULE_CLI = 35;
inline constexpr uint32_t THREAD_MODULE_GUI = 93;
inline constexpr uint32_t THREAD_MODULE_ENCO = 73;
inline constexpr uint32_t THREAD_MODULE_OSPF = 50;
inline constexpr uint32_t THREAD_STACK_CLI = 256 * 1024;
inline constexpr uint32_t THREAD_STACK_GUI = 16 * 1024;
inline constexpr uint32_t THREAD_STACK_ENCO = 8 * 1024;
inline constexpr uint32_t THREAD_STACK_OSPF = 0x7F00;
// All four run at Main's priority: the semaphores alone decide who runs.
inline constexpr uint32_t THREAD_PRIORITY = 127;
inline constexpr uint32_t THREAD_COUNT = 4;

// One per thread, taken from the heap by threadCreate and never freed. The
// module id and the run semaphore are the shim's; `owner` is the module's.
struct threadRecordT {
    uint32_t moduleId;
    osObjectT runSem;  // counting, from 0: the thread waits here until resumed
    void *owner;
};

// Creates the thread of `moduleId` (one of the four) running `entry` with the
// record as its argument, stores the record through `recordOut` before the
// task starts, and returns it. A null `recordOut`, an unknown module id, a
// task that cannot be created or no memory halts the calling task.
threadRecordT *threadCreate(uint32_t moduleId, osTaskEntryT entry, uint32_t stackSize,
                            threadRecordT **recordOut);

// The first wait of a thread's entry routine: blocks until Main first
// resumes it. FALSE (at once) when the caller is not the record's thread.
BOOL threadStartWait(threadRecordT *record);

// Main only: lets the record's thread run and waits until it yields. TRUE
// when the thread has yielded back. Any other caller, or a record of no
// known thread, halts there.
BOOL threadResume(threadRecordT *record);

// Hands control back to Main and waits until Main resumes this thread again;
// TRUE then. A caller that is not the record's thread (Main running the boot
// configuration, say) returns FALSE at once and keeps running. A record whose
// module id is not one of the four halts the caller.
BOOL threadYield(threadRecordT *record);

// threadYield for whichever of the four threads is calling; FALSE at once on
// Main. Any other task raises a fatal application assertion.
BOOL threadYieldCurrent();

// TRUE when the calling task is the thread that owns `record`. FALSE on Main
// and on another of the four; any other task raises a fatal application
// assertion.
BOOL threadIsCurrent(const threadRecordT *record);

// ---------------------------------------------------------------- Main's side

// The main loop's run semaphore: Main waits on it in threadResume, a thread
// releases it in threadYield. Nothing else touches it.
extern osObjectT monoAppRunSem_g;

// Records the calling task as the Main task and creates the run semaphore
// and the idle wake-up semaphore (count 0). Called once, by the Main task,
// before the first pass and before any thread is resumed; a second call
// only moves the Main task. FALSE when a semaphore cannot be created.
BOOL monoAppMainTaskSet();
// TRUE when the calling task is the recorded Main task.
BOOL monoAppIsMainTask();

// The idle word: Main sets it to 1 at the start of each pass; any work done
// in the pass, and every activity of the interrupt task, sets it to 0.
void monoAppIdleWordSet(uint32_t value);
uint32_t monoAppIdleWordGet();
// The waiting word: 1 only while Main sleeps (or is about to) in
// monoAppIdleWait and no wake-up has been claimed for that sleep yet.
uint32_t monoAppWaitingWordGet();

// Main's idle sleep, at the end of a pass: when the idle word is still 1,
// sleeps until the interrupt task's next activity or until one of the
// calling task's own activities completes (left for the pass's framework
// row to take). Returns TRUE when it slept,
// FALSE when work had come in and it returned at once.
BOOL monoAppIdleWait();
// The interrupt task's wake-up, once per activity, after the activity is
// served (it takes the interrupt lock itself): clears the idle word and,
// when Main sleeps, wakes it. However many
// activities come while Main sleeps, that sleep is woken once. TRUE when
// this call woke Main.
BOOL monoAppIdleWake();

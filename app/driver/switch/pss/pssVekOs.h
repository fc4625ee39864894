// The kit's OS layer on this system. The kit runs no thread of its own: its
// code runs on the main loop or in interrupt handlers under the interrupt
// lock, so semaphores and tasks are answered without effect and the
// interrupt lock is the only real serialisation. Memory comes from the heap
// and, for DMA, from the first 2 MB of the region "bufferPool" (the DMA
// area), which is handed out once and never given back.
#pragma once

#include <cstdint>

#include "switchkit_status.h"

// Size of the DMA area at the start of the region "bufferPool".
inline constexpr uint32_t PSS_VEK_OS_DMA_AREA_SIZE = 0x200000;
// The argument of the kit's memory-pool initialisation.
inline constexpr uint32_t PSS_VEK_OS_KIT_MEMORY_POOL = 500;

// The OS port's state, for displays and tests.
struct pssVekOsStateT {
    uint32_t initialised;
    uint32_t lockMode;      // the last mode given to pssVekOsIntLockUnlock
    uint32_t dmaUsed;       // bytes of the DMA area handed out
    uint32_t virtToPhysFailures;
    uint32_t physToVirtFailures;
};
extern pssVekOsStateT pssVekOsState_g;

// First call: sets the initialised flag, gives the kit its host table (this
// layer's and the external driver's routines) and starts the kit's memory
// pool (500); later calls do nothing. 0.
GT_STATUS pssVekOsInit();
// The start-up call of a system initialisation: nothing to do here. 0.
GT_STATUS pssVekOsStart();
// The kit's memory set-up: `size` bytes, reallocation allowed or not; the
// kit keeps both. Its status.
GT_STATUS pssVekOsMemInit(uint32_t size, uint32_t reallocAllowed);
// Prints "------------ Fatal Error ------------" and the text, then the
// fatal assertion of this file. Does not return.
[[noreturn]] void pssVekOsFatalError(uint32_t kind, const char *text);

// Byte order: the kit shares the host's order, so these are the identity
// (the 16-bit forms keep the low half).
uint16_t pssVekOsHtons(uint32_t value);
uint16_t pssVekOsNtohs(uint32_t value);
uint32_t pssVekOsHtonl(uint32_t value);
uint32_t pssVekOsNtohl(uint32_t value);

// Heap memory; exhaustion is the fatal trap UTL_TRAP_NO_MEMORY.
void *pssVekOsMalloc(uint32_t size);
void *pssVekOsStaticMalloc(uint32_t size);
void pssVekOsFree(void *pointer);
void *pssVekOsRealloc(void *pointer, uint32_t size);
// DMA memory: the next `size` bytes of the DMA area, unaligned; past 2 MB
// the fatal trap UTL_TRAP_NO_MEMORY. Freeing it is the fatal assertion trap.
void *pssVekOsDmaMalloc(uint32_t size);
void pssVekOsDmaFree(void *pointer);
// Address translations between the region "bufferPool" and its physical
// addresses; the PCI window 0x80000000-0x9FFFFFFF maps to itself. Any other
// address is counted and ends in the fatal trap UTL_TRAP_ASSERTION_FAILED.
GT_STATUS pssVekOsVirtToPhys(uintptr_t address, uint32_t *physical);
GT_STATUS pssVekOsPhysToVirt(uint32_t physical, uintptr_t *address);

// Interrupts, each under the interrupt lock through the chip layer:
// connect and enable answer 0; disable is fatal (the kit must never do it).
GT_STATUS pssVekOsIntConnect(uint32_t vector, void (*routine)(uintptr_t), uintptr_t parameter);
GT_STATUS pssVekOsIntEnable(uint32_t vector);
[[noreturn]] void pssVekOsIntDisable(uint32_t vector);
// Mode 0 takes one level of the interrupt lock (and writes 0 to the key),
// mode 1 gives one back, any other mode is only recorded. Answers the mode
// recorded before the call.
uint32_t pssVekOsIntLockUnlock(uint32_t mode, uint32_t *key);

// Semaphores and tasks, without effect.
GT_STATUS pssVekOsSemCreate(const char *name, uint32_t count, uint32_t *handle);
GT_STATUS pssVekOsSemWait(uint32_t handle, uint32_t timeout);
GT_STATUS pssVekOsSemSignal(uint32_t handle);
GT_STATUS pssVekOsSemDelete(uint32_t handle);
// A reader-writer lock only counts its readers (mode 0 is a reader).
struct pssVekOsRwLockT {
    uint32_t readers;
    uint32_t countSem;
    uint32_t writerSem;
    uint32_t thirdSem;
};
GT_STATUS pssVekOsRwLockCreate(const char *name, pssVekOsRwLockT **lock);
GT_STATUS pssVekOsRwLockAcquire(pssVekOsRwLockT *lock, uint32_t mode, uint32_t timeout);
GT_STATUS pssVekOsRwLockRelease(pssVekOsRwLockT *lock, uint32_t mode);
GT_STATUS pssVekOsRwLockDelete(pssVekOsRwLockT *lock);
// Starts nothing; writes task id 1 when asked.
GT_STATUS pssVekOsTaskCreate(const char *name, uint32_t priority, uint32_t stackSize, void (*entry)(void *),
                          void *argument, uint32_t *taskId);
GT_STATUS pssVekOsTaskLock();
GT_STATUS pssVekOsTaskUnlock();
GT_STATUS pssVekOsTaskPrioritySet(uint32_t task, uint32_t priority, uint32_t *oldPriority);
GT_STATUS pssVekOsTaskIdSelf(uint32_t *taskId);

// Output, numbers and time.
// The console print prints nothing; the buffer print copies the format
// unformatted and answers its length.
int32_t pssVekOsPrintf(const char *format, ...);
int32_t pssVekOsSprintf(char *buffer, const char *format, ...);
// The next value of the application's generator, unreduced.
uint32_t pssVekOsRand();
// Seconds since start-up.
uint32_t pssVekOsTime();
// Busy-waits `milliseconds` ms, one millisecond at a time.
GT_STATUS pssVekOsTimerWkAfter(uint32_t milliseconds);

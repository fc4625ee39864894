// The stress tests' shared pieces: each test's procedures and the record
// they work on.
#pragma once

#include <cstdint>

#include "tmstress.h"
#include "utlmsg.h"

// What one kind of stress test does: its set-up at ENABLE (0, or a
// refusal it has printed: 0 success, non-zero failure), one tick's step,
// and its end (verdict set into the record; the caller sets the state).
struct tmStressProcT {
    uint32_t (*begin)(tmStressTestT *test, uint32_t handle, BOOL sizeGiven, uint32_t sizeKb);
    void (*step)(tmStressTestT *test);
    void (*end)(tmStressTestT *test);
};
extern const tmStressProcT tmStressRamProc_g;
extern const tmStressProcT tmStressPciProc_g;
extern const tmStressProcT tmStressDmaProc_g;

// The pattern's advance after each step.
inline constexpr uint32_t TM_STRESS_PATTERN_STEP = 0x01010101;

// Prints module 18's message `number` at `severity` to the handle.
void tmStressMessage(uint32_t handle, uint32_t severity, uint32_t number, ...);
inline constexpr uint32_t TM_STRESS_MSG_STILL_RUNNING = 263;
inline constexpr uint32_t TM_STRESS_MSG_ALREADY_RUNNING = 266;
inline constexpr uint32_t TM_STRESS_MSG_NO_RAM = 283;
inline constexpr uint32_t TM_STRESS_MSG_CLEARED = 284;
inline constexpr uint32_t TM_STRESS_MSG_COMPLETED = 285;
inline constexpr uint32_t TM_STRESS_MSG_NOT_RUNNING = 286;

// The memory controller's error byte (the host bridge's configuration
// register 0xB8 of bus 0, device 0, function 0): read (0 when it cannot be
// read) and cleared.
uint8_t tmStressMemoryErrorRead();
void tmStressMemoryErrorClear();

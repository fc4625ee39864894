// The RAM, PCI and DMA stress tests: one record each (index 0 RAM, 1 PCI
// stress, 2 DMA stress), started, stopped and reset by the TEST commands,
// stepped and ended by the test manager's tick; the records are what the
// SHOW TEST RAM, PCI and DMA displays print.
#pragma once

#include <cstdint>

#include "utl_types.h"

inline constexpr uint32_t TM_STRESS_RAM = 0;
inline constexpr uint32_t TM_STRESS_PCI = 1;
inline constexpr uint32_t TM_STRESS_DMA = 2;
inline constexpr uint32_t TM_STRESS_COUNT = 3;

// A record's state (the display's status names by the same index: "no
// test", "testing", "changing", "complete", "halted").
inline constexpr uint32_t TM_STRESS_STATE_NONE = 0;
inline constexpr uint32_t TM_STRESS_STATE_TESTING = 1;
inline constexpr uint32_t TM_STRESS_STATE_COMPLETE = 3;  // its time ran out
inline constexpr uint32_t TM_STRESS_STATE_HALTED = 4;    // stopped by DISABLE
// A record's result (displayed " -", "good", "BAD").
inline constexpr uint32_t TM_STRESS_RESULT_NONE = 0;
inline constexpr uint32_t TM_STRESS_RESULT_GOOD = 1;
inline constexpr uint32_t TM_STRESS_RESULT_BAD = 2;
// The remaining time of a CONTINUOUS test.
inline constexpr uint32_t TM_STRESS_CONTINUOUS = 0xFFFFFFFF;
// The hundredths of a second in a minute.
inline constexpr uint32_t TM_STRESS_MINUTE = 6000;
inline constexpr uint32_t TM_STRESS_PCI_WORDS = 12;
inline constexpr uint32_t TM_STRESS_DMA_QUEUES = 8;

struct tmStressTestT {
    uint32_t index;
    uint32_t handle;     // output handle of the terminal that started it
    uint32_t state;      // TM_STRESS_STATE_*
    uint32_t remaining;  // hundredths of a second, or TM_STRESS_CONTINUOUS
    uint32_t elapsed;    // hundredths of a second
    uint32_t result;     // TM_STRESS_RESULT_*
    // RAM: the block under test, the next word to write, its size and the
    // kilobytes of the current pass still to cover.
    uint32_t *ramBuffer;
    uint32_t ramCursor;  // in words from ramBuffer
    uint32_t ramSizeKb;
    uint32_t ramRemainingKb;
    uint8_t ramErrorByte;  // the memory controller's error byte at the end
    uint32_t pattern;
    uint32_t errorCount;  // "CORRUPTION"
    // PCI: the chip layer's stress words, the transfers made and the time
    // they took (microseconds).
    uint32_t pciWords[TM_STRESS_PCI_WORDS];
    uint32_t pciTransfers;
    uint32_t pciTimeSpent;
    // DMA: the CPU queue counters at the start, and each queue's loss or
    // gain at the end.
    uint32_t rxBaseline[TM_STRESS_DMA_QUEUES];
    uint32_t txBaseline[TM_STRESS_DMA_QUEUES];
    uint32_t rxLost[TM_STRESS_DMA_QUEUES];
    uint32_t rxGained[TM_STRESS_DMA_QUEUES];
    uint32_t txLost[TM_STRESS_DMA_QUEUES];
    uint32_t txGained[TM_STRESS_DMA_QUEUES];
};

// Makes the three records anew, cleared (a running RAM test's block is
// given back first): the test manager's start-up and rebuild call it. TRUE
// when they could be had.
BOOL tmStressInit();
// The record of a test; nullptr for an index of TM_STRESS_COUNT or more or
// before tmStressInit.
const tmStressTestT *tmStressTestGet(uint32_t index);
// "RAM", "PCI stress", "DMA stress"; "" for another index.
const char *tmStressTestName(uint32_t index);

// The command side. Each prints its own messages to `handle` and answers 1
// on success, 0 on failure.
// ENABLE TEST RAM|PCI|DMA [TIME] [SIZE]: minutes as TIME gives them
// (TM_STRESS_CONTINUOUS for CONTINUOUS); sizeKb only for RAM, when
// sizeGiven. A running test: "Requested test(s) already running,\r\nno
// action taken"; RAM without the memory: "Test could not be started due to
// no enough free RAM".
int32_t tmStressTestStart(uint32_t index, uint32_t handle, uint32_t minutes, BOOL sizeGiven, uint32_t sizeKb);
// DISABLE TEST RAM|PCI|DMA: ends the test with its verdict (state halted);
// "%s test is not running, no action taken" when it is not running.
int32_t tmStressTestStop(uint32_t index, uint32_t handle);
// RESET TEST RAM|PCI|DMA: "Tests still running" while it runs, else the
// record cleared and "%s test results have been cleared".
int32_t tmStressTestReset(uint32_t index, uint32_t handle);

// The tick's share (every 100 ms, counted as 10 hundredths): each running
// test gains the time and runs one step, or ends with its verdict and "%s
// tests have been completed" to its handle when its time is up.
void tmStressTick();

// For the displays: the RAM test's corruption count, its error count with
// the memory controller's error byte as it reads now.
uint32_t tmStressRamCorruptionGet();
// The PCI stress rate in thousands of transfers a second; FALSE when no
// time was measured (the display's "_").
BOOL tmStressPciRateGet(uint32_t *kPerSecond);

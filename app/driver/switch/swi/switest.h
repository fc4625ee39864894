// The factory tests' operations on the switch chips: the built-in self
// test, the PCI and DMA stress of the packet processors and the CPU queue
// counters. Each goes to the chip layer's driver slot of the instance.
#pragma once

#include <cstdint>

#include "swi.h"

inline constexpr uint32_t SWITCH_STRESS_PCI_WORDS = 12;
inline constexpr uint32_t SWITCH_CPU_QUEUES = 8;
// The self test's verdicts.
inline constexpr uint32_t SWITCH_BIST_NONE = 0;    // not run since start-up
inline constexpr uint32_t SWITCH_BIST_PASSED = 2;
inline constexpr uint32_t SWITCH_BIST_FAILED = 3;

// One call of the instance's built-in self test (mode 16, full 1; again 0
// for the first call, 1 for each further one): SWITCH_BIST_RUNNING (7)
// while it is not finished, 0 once it is, with the verdict in the
// instance's entry of the verdict table; -194 for an index without an
// active instance.
int32_t switchBistRun(uint32_t instance, uint32_t mode, uint32_t full, uint32_t again);
// The instance's last self-test verdict (SWITCH_BIST_*); NONE for an index
// of SWITCH_INST_MAX or more.
uint32_t switchBistVerdictGet(uint32_t instance);

// PCI stress of the first active instance over the stress words (count
// SWITCH_STRESS_PCI_WORDS): start and stop 0, or below 0 when refused; a
// step makes `accesses` accesses with the pattern and adds each read-back
// that differs from what was written to *errors.
int32_t switchPciStressStart(uint32_t *words, uint32_t count);
int32_t switchPciStressStop(uint32_t *words, uint32_t count);
int32_t switchPciStressStep(uint32_t pattern, uint32_t accesses, uint32_t count, uint32_t *errors);

// Sends `frames` frames of DMA stress traffic through the CPU DMA between
// the first two ports of instance 0; 0, or below 0 when refused.
int32_t switchDmaStressRun(uint32_t frames);
// The eight receive and eight transmit CPU queue counters of instance 0
// (the descriptors each ring holds ready); 0, or below 0 (counters 0).
int32_t switchCpuQueueCountersGet(uint32_t *rx, uint32_t *tx);

// The chip layer's slots behind them: 170 one self-test poll (mode, full,
// again: SWITCH_BIST_RUNNING, or the verdict SWITCH_BIST_PASSED or _FAILED);
// 163 and 164 PCI stress start and stop (words, count); 166 a PCI stress
// step (pattern, accesses, count, errors); 168 DMA stress (frames, a
// switchValueFnT); 169 the CPU queue counters (rx, tx).
using switchSelfTestFnT = int32_t (*)(switchInstanceT *instance, uint32_t mode, uint32_t full, uint32_t again);
using switchPciStressFnT = int32_t (*)(switchInstanceT *instance, uint32_t *words, uint32_t count);
using switchPciStressStepFnT = int32_t (*)(switchInstanceT *instance, uint32_t pattern, uint32_t accesses,
                                           uint32_t count, uint32_t *errors);
using switchCpuQueueCountersFnT = int32_t (*)(switchInstanceT *instance, uint32_t *rx, uint32_t *tx);

// The packet processors' test engines as the factory tests use them: the
// built-in self test with its verdict, the fabric and packet-processor self
// test, the PCI stress engine (accesses written and read back over the
// device's PCI interface) and the DMA stress traffic between two ports
// through the CPU queues, whose descriptor counts the test compares. Each
// answer is what a sound chip gives unless a test (or the control socket's
// `bist`, `fabric`, `pcistress` and `dmastress` commands) sets a fault.
#pragma once

#include <cstdint>

#include "switchkit_device.h"
#include "switchkit_status.h"

inline constexpr uint32_t SWITCHKIT_PCI_STRESS_WORDS = 12;
// The self test takes this many polls before it gives its verdict.
inline constexpr uint32_t SWITCHKIT_BIST_POLLS = 3;

// One poll of the device's built-in self test (again 0 starts it): GT_OK
// with *done set and *passed the verdict once it has finished, *done clear
// while it runs. GT_BAD_PARAM for a device not created.
GT_STATUS coreBistRun(uint8_t device, uint32_t again, bool *done, bool *passed);
// The fabric and packet-processor self test over the side (0 front, 1
// left, 2 right, 3 both): GT_OK when it passes, GT_FAIL when it fails,
// GT_BAD_PARAM for another side.
GT_STATUS coreFabricSelfTest(uint32_t side);
// Starts or stops the device's PCI stress engine over `count` stress words
// (1 to 12); a burst writes the pattern to `accesses` words in turn (the
// word i gets pattern + i), reads each back and adds every difference to
// *errors. GT_BAD_PARAM for a device not created or a bad count; GT_BAD_STATE
// for a burst with the engine stopped.
GT_STATUS corePciStressStart(uint8_t device, uint32_t *words, uint32_t count);
GT_STATUS corePciStressStop(uint8_t device, uint32_t *words, uint32_t count);
GT_STATUS corePciStressBurst(uint8_t device, uint32_t pattern, uint32_t accesses, uint32_t count,
                             uint32_t *errors);
// Sends `frames` frames from transmit queue 0 of the CPU out of the
// device's first port into its second and back to receive queue 0: every
// descriptor comes back to its ring. GT_BAD_PARAM for a device not created.
GT_STATUS coreDmaStressRun(uint8_t device, uint32_t frames);
// The descriptors each of the device's eight receive rings holds ready for
// the DMA and each transmit ring holds free. GT_BAD_PARAM as above.
GT_STATUS coreCpuQueueCountersGet(uint8_t device, uint32_t *rx, uint32_t *tx);

// Faults, kept until changed or the model is made anew.
// The device's self test fails (or passes again).
GT_STATUS SwitchKitBistVerdictSet(uint8_t device, bool passes);
void SwitchKitFabricVerdictSet(bool passes);
// Every PCI stress read of the device gives back the written word with its
// lowest bit flipped (or the word again).
GT_STATUS SwitchKitPciStressCorruptSet(uint8_t device, bool corrupt);
// From the device's next DMA stress run on, `lost` frames of it never give
// their descriptors back to receive queue 0 (0: none are lost).
GT_STATUS SwitchKitDmaStressLossSet(uint8_t device, uint32_t lost);
// Back to a sound chip (the model's creation calls it).
void SwitchKitSelfTestReset();

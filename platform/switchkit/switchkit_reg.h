// Registers and memory of the model's packet processors, and the counters
// the data path bumps. Addresses below SWITCHKIT_MEMORY_BASE are registers,
// above it memory; an address nothing has written reads 0, and every write
// is kept. Counters that the chip clears when read do so here too.
#pragma once

#include <cstdint>

#include "switchkit_regaddr.h"
#include "switchkit_status.h"

// A device not created answers GT_HW_ERROR on reads (the out value is
// written 0) and GT_BAD_PARAM on writes; a bit field beyond bit 31 is
// GT_BAD_PARAM.
GT_STATUS hwPpReadRegister(uint8_t device, uint32_t address, uint32_t *value);
GT_STATUS hwPpWriteRegister(uint8_t device, uint32_t address, uint32_t value);
GT_STATUS hwPpWriteRegBitMask(uint8_t device, uint32_t address, uint32_t mask, uint32_t value);
GT_STATUS hwPpGetRegField(uint8_t device, uint32_t address, uint32_t offset, uint32_t length,
                          uint32_t *value);
GT_STATUS hwPpSetRegField(uint8_t device, uint32_t address, uint32_t offset, uint32_t length,
                          uint32_t value);
// n consecutive words from an address (memory or register space); the
// lockup probe word fails on a device set to lock up.
GT_STATUS hwPpReadRam(uint8_t device, uint32_t address, uint32_t count, uint32_t *data);
GT_STATUS hwPpWriteRam(uint8_t device, uint32_t address, uint32_t count, const uint32_t *data);
// Four consecutive words in one read.
GT_STATUS hwPpReadBurst(uint8_t device, uint32_t address, uint32_t *data);

// For the data path (no call log, no lock besides the counter's own):
// add to a counter register and to a 64-bit counter (its Low register, the
// High one 4 above). A port's MAC counter registers read the data path's
// own per-port counters (SwitchKitPathMacCounterTake).
void SwitchKitCounterAdd(uint8_t device, uint32_t address, uint32_t amount);
// A bit field of a register as a kit call's effect sets it (no call log);
// nothing for a device the kit has not created.
void SwitchKitRegisterFieldSet(uint8_t device, uint32_t address, uint32_t offset, uint32_t length, uint32_t value);
void SwitchKitCounter64Add(uint8_t device, uint32_t lowAddress, uint64_t amount);

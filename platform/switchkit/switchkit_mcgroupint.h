// Inside the switch-chip model: the multicast group entries of each
// device as its data path reads them. An entry is the two words of the
// group-entry layout (switchkit_tables.h) in one 64-bit word; bit 1, which
// the layout leaves free, marks an entry in use.
#pragma once

#include <cstdint>

#include "switchkit_mcgroup.h"
#include "switchkit_pathint.h"

constexpr uint32_t SK_GROUP_IN_USE = 1u << 1;

// The entry of a device's ports (bit p: port p) and the CPU flag.
uint64_t skGroupEntryOf(uint64_t ports, bool cpu);
bool skGroupEntryHas(uint64_t entry, uint32_t port);
bool skGroupEntryCpu(uint64_t entry);
// Writes a device's entry of a VIDX (0 clears it); nothing for a device
// not created or a VIDX outside the group table.
void skGroupWrite(uint8_t device, uint16_t vidx, uint64_t entry);
// A device's entry of a VIDX; 0 when not in use.
uint64_t skGroupRead(const skDeviceT &device, uint16_t vidx);
// The flood and group entries as device memory; false outside them.
bool skGroupMemoryRead(const skDeviceT &device, uint32_t address, uint32_t *word);

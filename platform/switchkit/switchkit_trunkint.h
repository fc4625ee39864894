// Inside the switch-chip model: what its data path reads of the trunks.
// Each trunk is published under a sequence lock, so a frame sees the trunk
// as it was before a kit call or after it, never half written.
#pragma once

#include <array>
#include <cstdint>

#include "switchkit_pathint.h"
#include "switchkit_trunk.h"

struct skTrunkViewT {
    uint32_t mode;
    uint32_t count;
    std::array<uint32_t, SWITCHKIT_TRUNK_MEMBERS> members;  // logical port words
    uint32_t enabledMask;                                    // bit i: member i carries frames
};

// The trunk a device port is a member of; 0 when none.
uint8_t skTrunkOfPort(uint8_t device, uint8_t port);
// A consistent view of a trunk; false when there is no such trunk.
bool skTrunkRead(uint8_t trunkId, skTrunkViewT *view);
// The enabled member a frame leaves a trunk by (its logical port word);
// false when no member is enabled.
bool skTrunkSelect(uint8_t trunkId, const skFrameT &frame, uint32_t *member);
// The hash of a frame's fields for a selection mode (SWITCHKIT_TRUNK_HASH_*).
uint32_t skFrameHash(const skFrameT &frame, uint32_t mode);

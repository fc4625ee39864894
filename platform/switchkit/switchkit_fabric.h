// The fabric between the model's packet processors: crossbar lanes and
// groups, the fabric adapters' lanes and fabric ports, target tables and
// device settings. Two devices reach each other once each has an enabled
// fabric port and an enabled target table.
#pragma once

#include <array>
#include <cstdint>

#include "switchkit_status.h"

constexpr uint32_t SWITCHKIT_TARGET_ENTRIES = 4096;

GT_STATUS coreXbarLaneAssign(uint8_t device, uint8_t group, uint8_t lane, uint8_t port, uint8_t laneIndex);
GT_STATUS coreXbarLaneEnable(uint8_t device, uint8_t lane, uint32_t enable);
GT_STATUS coreXbarGroupEnable(uint8_t device, uint8_t group, uint32_t enable);
GT_STATUS coreFaLaneEnable(uint8_t device, uint8_t lane, uint32_t enable);
GT_STATUS coreFaFabricPortEnable(uint8_t device, uint8_t port, uint32_t enable);
GT_STATUS coreXbarTargetWrite(uint8_t device, uint32_t index, const std::array<uint8_t, 5> &entry,
                              uint8_t selector);
// Logged with the number of target indexes the device has had written.
GT_STATUS coreXbarTargetEnable(uint8_t device, uint32_t enable);
GT_STATUS coreXbarDeviceSet(uint8_t device, uint8_t selector, const std::array<uint8_t, 5> &setting,
                            uint8_t secondSelector);
// Writes lane i of a packet processor's fabric port into bits 8i to 8i+5 of
// the port's lane-map register; GT_BAD_PARAM (4) for a lane at or above the
// device's port count or a port at or above 64.
GT_STATUS corePpFabricLaneMapSet(uint8_t device, uint8_t port, const std::array<uint8_t, 4> &lanes);

bool SwitchKitFabricReachable(uint8_t from, uint8_t to);

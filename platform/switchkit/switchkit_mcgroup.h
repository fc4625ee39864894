// Layer-2 multicast groups: a (multicast MAC, VID) entry pointing at a
// multicast group index (VIDX, from 0x1000), whose egress list names the
// member ports (kit port ids) and whether the CPU is a member. The data
// path replicates a group's frames to them (switchkit_tables.h has the
// entries' layout).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "switchkit_status.h"

constexpr uint16_t SWITCHKIT_MC_VIDX_FIRST = 0x1000;
constexpr uint16_t SWITCHKIT_MC_VIDX_NONE = 0xFFFF;

using switchKitMcMacT = std::array<uint8_t, 6>;

// The VIDX of a group entry; GT_NOT_FOUND when there is none.
GT_STATUS gmcGetVidxGroup(const switchKitMcMacT &mac, uint16_t vid, uint16_t *vidx);
// A new group entry with its egress list: the kit takes the lowest free
// VIDX; GT_ALREADY_EXIST for an entry there already, GT_OUT_OF_CPU_MEM when
// every VIDX the system record allows is taken.
GT_STATUS gmcAddMcGroupEntry(const switchKitMcMacT &mac, uint16_t vid, const uint32_t *ports, uint32_t count,
                             uint32_t cpuMember);
// Replaces the egress list of an existing VIDX (GT_NOT_FOUND for one not in
// use), or with *vidx 0 makes a new VIDX and answers it.
GT_STATUS gmcSetVidxEgress(const uint32_t *ports, uint32_t count, uint32_t cpuMember, uint16_t *vidx);
// Deletes a VIDX made without a group entry; GT_NOT_FOUND when not in use.
GT_STATUS gmcDelVidx(uint16_t vidx);
// Whether the CPU is a member of a VIDX.
GT_STATUS gmcVidxCpuMemberGet(uint16_t vidx, uint32_t *cpuMember);
// GT_NO_MORE (13) when there is no such entry; frees its VIDX.
GT_STATUS gmcDelMcGroupEntry(const switchKitMcMacT &mac, uint16_t vid);

// For the data path: the members of a VIDX; false when it is not in use.
bool SwitchKitVidxGet(uint16_t vidx, std::vector<uint32_t> *ports, bool *cpuMember);
// A group entry that names the VLAN's own flood entry (its VIDX is the
// VID), as a user of the chip other than the chip layer may leave one;
// GT_ALREADY_EXIST for an entry there already.
GT_STATUS SwitchKitMcGroupFloodSet(const switchKitMcMacT &mac, uint16_t vid);
// Forgets every group (a new board).
void SwitchKitMcGroupsClear();

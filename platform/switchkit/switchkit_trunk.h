// The kit's trunks: a group of member ports (logical port words), each
// member enabled for forwarding or not. Trunk words are 0x80000000 | id.
#pragma once

#include <cstdint>
#include <vector>

#include "switchkit_status.h"

constexpr uint32_t SWITCHKIT_TRUNK_PORT_WORD = 0x80000000;
constexpr uint32_t SWITCHKIT_TRUNK_ID_NONE = 0xFFFF;
constexpr uint32_t SWITCHKIT_TRUNKS = 127;

// A new trunk with its first members (the lowest free id from 1);
// GT_OUT_OF_CPU_MEM when every id is taken.
GT_STATUS coreTrunkCreate(const uint32_t *members, uint32_t count, uint32_t *trunkId);
GT_STATUS coreTrunkDestroy(uint32_t trunkId);
// GT_ALREADY_EXIST for a member the trunk has, GT_NOT_FOUND for a trunk or
// member it has not.
GT_STATUS coreTrunkMemberAdd(uint32_t trunkId, uint32_t port);
GT_STATUS coreTrunkMemberRemove(uint32_t trunkId, uint32_t port);
GT_STATUS coreTrunkMemberEnable(uint32_t trunkId, uint32_t port, uint32_t enable);
// The members into a list of *count entries (*count becomes the number);
// GT_NO_SPACE when the list is too short.
GT_STATUS coreTrunkMembersGet(uint32_t trunkId, uint32_t *members, uint32_t *count);

struct switchKitTrunkMemberT {
    uint32_t port;
    bool enabled;
};
// The members of a trunk for the data path; false when there is no such trunk.
bool SwitchKitTrunkGet(uint32_t trunkId, std::vector<switchKitTrunkMemberT> *members);
// Forgets every trunk (a new board).
void SwitchKitTrunksClear();

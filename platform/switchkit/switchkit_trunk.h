// The kit's trunks: a group of up to 8 member ports (logical port words),
// each member enabled for forwarding or not, and the fields the trunk's
// member selection hashes. Trunk words are 0x80000000 | id.
#pragma once

#include <cstdint>
#include <vector>

#include "switchkit_status.h"

constexpr uint32_t SWITCHKIT_TRUNK_PORT_WORD = 0x80000000;
constexpr uint32_t SWITCHKIT_TRUNK_ID_NONE = 0xFFFF;
// Trunk ids 1..63: the forwarding table's entries hold 6 bits of it.
constexpr uint32_t SWITCHKIT_TRUNKS = 63;
constexpr uint32_t SWITCHKIT_TRUNK_MEMBERS = 8;

// What a trunk's member selection hashes: the source MAC, the destination
// MAC, both; the IPv4 source, destination, both (MACs as the MAC modes for
// other frames). The layer-4 ports join in with coreL4HashEnable.
constexpr uint32_t SWITCHKIT_TRUNK_HASH_MACSRC = 1;
constexpr uint32_t SWITCHKIT_TRUNK_HASH_MACDEST = 2;
constexpr uint32_t SWITCHKIT_TRUNK_HASH_MACBOTH = 3;
constexpr uint32_t SWITCHKIT_TRUNK_HASH_IPSRC = 4;
constexpr uint32_t SWITCHKIT_TRUNK_HASH_IPDEST = 5;
constexpr uint32_t SWITCHKIT_TRUNK_HASH_IPBOTH = 6;

// A new trunk with its members (the lowest free id from 1); the first
// member is the one the trunk's own frames leave by until it has more.
// GT_OUT_OF_CPU_MEM when every id is taken, GT_BAD_PARAM for more than 8
// members, a port that is not a device port or one in another trunk.
GT_STATUS coreTrunkCreate(const uint32_t *members, uint32_t count, uint32_t first, uint32_t *trunkId);
GT_STATUS coreTrunkDestroy(uint32_t trunkId);
// GT_ALREADY_EXIST for a member the trunk has, GT_NOT_FOUND for a trunk or
// member it has not, GT_OUT_OF_CPU_MEM for a ninth member.
GT_STATUS coreTrunkMemberAdd(uint32_t trunkId, uint32_t port);
GT_STATUS coreTrunkMemberRemove(uint32_t trunkId, uint32_t port);
// A disabled member carries no frame; members start enabled.
GT_STATUS coreTrunkMemberEnable(uint32_t trunkId, uint32_t port, uint32_t enable);
GT_STATUS coreTrunkMemberCountGet(uint32_t trunkId, uint32_t *count);
// The members into a list of *count entries (*count becomes the number;
// *second, when given, the number enabled); GT_NO_SPACE when the list is
// too short.
GT_STATUS coreTrunkMembersGet(uint32_t trunkId, uint32_t *members, uint32_t *count, uint32_t *second = nullptr);
// The fields the trunk's member selection hashes (SWITCHKIT_TRUNK_HASH_*,
// MACBOTH unless set); GT_BAD_PARAM for another mode.
GT_STATUS coreTrunkHashModeSet(uint32_t trunkId, uint32_t mode);

struct switchKitTrunkMemberT {
    uint32_t port;
    bool enabled;
};
// The members of a trunk; false when there is no such trunk.
bool SwitchKitTrunkGet(uint32_t trunkId, std::vector<switchKitTrunkMemberT> *members);
// Forgets every trunk (a new board).
void SwitchKitTrunksClear();

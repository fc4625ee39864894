// The kit's IPv4 unicast state: the virtual router, the input logical
// interfaces of the ports, next hops, prefix bindings, output LIFs and IP
// interfaces. Virtual router 0's are published to the data path, which
// routes by them.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "switchkit_status.h"

GT_STATUS ipv4EnableVr(uint32_t vrId, uint32_t enable);
bool SwitchKitVrEnabled(uint32_t vrId);
// A virtual router the kit has (enabled at some time) and whether it is on;
// GT_NOT_FOUND for one it never had.
GT_STATUS ipv4VrGet(uint32_t vrId, uint32_t *enabled);

// The input logical interface configuration record (22 words).
struct kitInLifConfigT {
    std::array<uint32_t, 22> words;
};
GT_STATUS inlifPortConfig(const kitInLifConfigT &config, uint32_t first, uint32_t second);
GT_STATUS linkLayerLifCreate(uint16_t lifId, const kitInLifConfigT &config);
GT_STATUS ipv4BindIfToVrid(uint16_t lifId, uint32_t vrId);
// The three further settings of a port's LIF.
GT_STATUS inlifBridgeEnable(uint16_t lifId, uint32_t enable);
// IPv4 multicast routing of the LIF's port in the data path.
GT_STATUS inlifIpv4McEnable(uint16_t lifId, uint32_t enable);
GT_STATUS inlifPortSet(uint16_t lifId, uint32_t port);
// Whether a LIF was created, and its virtual router (0xFFFFFFFF unbound).
bool SwitchKitLifExists(uint16_t lifId);
uint32_t SwitchKitLifVrGet(uint16_t lifId);

// A route entry of a next hop (the chip layer's swmxIp4RouteEntryT):
// word 0 the command, word 1 the outLif index, word 2 the MTU, bytes
// 12-17 the next hop's MAC, word 5 TTL decrement (1 on), word 6 the
// counter set, word 7 the next hop's address; the rest 0.
struct kitNextHopEntryT {
    std::array<uint32_t, 16> words;
};
constexpr uint32_t SWITCHKIT_ROUTE_WORD_CMD = 0;
constexpr uint32_t SWITCHKIT_ROUTE_WORD_OUTLIF = 1;
constexpr uint32_t SWITCHKIT_ROUTE_WORD_MTU = 2;
constexpr uint32_t SWITCHKIT_ROUTE_MAC_BYTE = 12;
constexpr uint32_t SWITCHKIT_ROUTE_WORD_TTL = 5;
constexpr uint32_t SWITCHKIT_ROUTE_WORD_COUNTER_SET = 6;
constexpr uint32_t SWITCHKIT_ROUTE_WORD_NEXT_HOP_IP = 7;
constexpr uint32_t SWITCHKIT_ROUTE_CMD_TRANSPARENT = 0;
constexpr uint32_t SWITCHKIT_ROUTE_CMD_ROUTE = 1;
constexpr uint32_t SWITCHKIT_ROUTE_CMD_TRAP = 2;
constexpr uint32_t SWITCHKIT_ROUTE_CMD_DROP = 3;
// Next-hop kinds: an ECMP group of 2-8 route entries, a regular one of 1.
constexpr uint32_t SWITCHKIT_NEXT_HOP_ECMP = 0;
constexpr uint32_t SWITCHKIT_NEXT_HOP_REGULAR = 2;
constexpr uint32_t SWITCHKIT_ECMP_ENTRIES = 8;
// The outLif index: kind in bits 31-28 (2 a port, 3 a trunk), the VID in
// 27-16, then the device's identity bit 15, device 14-8 and port 7-0, or
// the trunk id in 15-0.
constexpr uint32_t SWITCHKIT_OUTLIF_PORT = 2;
constexpr uint32_t SWITCHKIT_OUTLIF_TRUNK = 3;

// Creates a next hop of a list of route entries (1 of kind 2, 2-8 of kind
// 0): ids from 1 upwards (the lowest free); GT_OUT_OF_CPU_MEM when the
// table (sized by the system logical record) is full, GT_BAD_PARAM for
// another count or a kind that does not match it.
GT_STATUS ipv4NextHopCreate(std::span<const kitNextHopEntryT> list, uint32_t kind, uint32_t reserved,
                            uint32_t *nextHopId);
// The same with the list's first entry and its count.
GT_STATUS ipv4NextHopCreate(const kitNextHopEntryT &entry, uint32_t count, uint32_t kind, uint32_t reserved,
                            uint32_t *nextHopId);
// Deletes a next hop; the prefixes bound to it go to the CPU until they are
// bound again (their next hop reads 0). GT_NOT_FOUND for one not created.
GT_STATUS ipv4NextHopDelete(uint32_t nextHopId);
// Rewrites a next hop's route entries in place, as many as it has (its kind
// stays); the data path routes by the old entries or the new ones, never a
// mix. GT_NOT_FOUND for a next hop not created, GT_BAD_PARAM for another
// count.
GT_STATUS ipv4NextHopUpdate(uint32_t nextHopId, std::span<const kitNextHopEntryT> list);
bool SwitchKitNextHopGet(uint32_t nextHopId, kitNextHopEntryT *entry);
// A next hop's route entries: mode 0 the first next hop, 1 the one after
// *nextHopId, 2 exactly *nextHopId; *count is the list's room in, its
// entries out. GT_NO_MORE when there is none, GT_NO_SPACE when the list is
// too short.
GT_STATUS ipGetUcNextHop(uint32_t *nextHopId, uint32_t mode, kitNextHopEntryT *list, uint32_t *count,
                         uint32_t *kind);
// The prefixes bound to a next hop, by ordinal from 0; GT_NO_MORE past the
// last (or for a next hop not created).
GT_STATUS ipv4NextHopPrefixGet(uint32_t nextHopId, uint32_t ordinal, uint32_t *address, uint32_t *prefixLength);
// Whether the data path routed by a next hop since the last read (the read
// clears it); GT_NOT_FOUND for a next hop not created.
GT_STATUS ipv4NextHopHitGet(uint32_t vrId, uint32_t nextHopId, uint32_t *hit);
// Binds a prefix of a virtual router to a next hop; GT_ALREADY_EXIST when
// bound already and override is 0, GT_NOT_FOUND for a next hop not created.
GT_STATUS ipv4PrefixBind(uint32_t vrId, uint32_t address, uint32_t prefixLength, uint32_t nextHopId,
                         uint32_t override);
// The next hop a prefix is bound to; 0 when none.
uint32_t SwitchKitPrefixNextHopGet(uint32_t vrId, uint32_t address, uint32_t prefixLength);
// The counter set for CPU and interface next hops.
GT_STATUS ipv4NhCounterSetSelect(uint32_t cpuSet, uint32_t interfaceSet);

// The next hop of an exact prefix: GT_NOT_FOUND when the prefix is absent.
GT_STATUS coreIpv4SearchIpUcEntry(uint32_t vrId, uint32_t address, uint32_t prefixLength, uint32_t *nextHopId);
// Removes a prefix; GT_NO_MORE (0x0D) when it is absent.
GT_STATUS ipv4DelUcPrefix(uint32_t vrId, uint32_t address, uint32_t prefixLength);
// The walk of a virtual router's prefixes in (address, length) order: the
// first, and the one after the given; GT_NO_MORE past the last.
GT_STATUS ipv4UcPrefixFirstGet(uint32_t vrId, uint32_t *address, uint32_t *prefixLength, uint32_t *nextHopId);
GT_STATUS ipv4UcPrefixNextGet(uint32_t vrId, uint32_t *address, uint32_t *prefixLength, uint32_t *nextHopId);

// Output logical interfaces by out-lif index: a VID, a type (1 a link
// layer, 5 a VIDX group), the VIDX of a group and the target of a link
// layer (0x80000000 | trunk id, or the device's identity bytes << 8 | port),
// and what the output LIF display shows of them besides.
struct kitOutLifDescT {
    uint16_t vid;
    uint32_t type;
    uint16_t vidx;
    uint32_t target = 0;
    uint32_t ifIndex = 0;
    uint32_t nextHops = 0;
    uint32_t encap = 0;
    uint8_t useVidx = 0;
    uint8_t isTrunk = 0;
    uint8_t port = 0;
    uint8_t device = 0;
    uint16_t trunkId = 0;
};
// GT_ALREADY_EXIST for an index in use.
GT_STATUS linkLayerLifCreate(uint32_t outLifIndex, const kitOutLifDescT &description);
GT_STATUS linkLayerOutLifDelete(uint32_t outLifIndex);
GT_STATUS linkLayerOutLifInfoGet(uint32_t outLifIndex, kitOutLifDescT *description);
// Whether an out-lif exists: GT_OK, or GT_NO_MORE (0x0D) when none.
GT_STATUS linkLayerOutLifSearch(uint32_t outLifIndex);
// An out-lif with the number of route entries using it.
GT_STATUS linkLayerOutLifLookup(uint32_t outLifIndex, kitOutLifDescT *description, uint32_t *useCount);
// The walk of the output LIF list: the index after *cursor (0 starts it).
GT_STATUS linkLayerOutLifNextGet(uint32_t *cursor, kitOutLifDescT *description);

// The IP interfaces of the kit's virtual router: address and prefix length.
GT_STATUS ipv4IfCreate(uint32_t vrId, const uint32_t *address, uint32_t prefixLength);
GT_STATUS ipv4IfDelete(uint32_t vrId, const uint32_t *address);
bool SwitchKitIpIfGet(uint32_t vrId, uint32_t address, uint32_t *prefixLength);

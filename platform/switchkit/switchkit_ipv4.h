// The kit's IPv4 start-up state: the virtual router, the input logical
// interfaces of the ports, next hops and prefix bindings.
#pragma once

#include <array>
#include <cstdint>

#include "switchkit_status.h"

GT_STATUS ipv4EnableVr(uint32_t vrId, uint32_t enable);
bool SwitchKitVrEnabled(uint32_t vrId);

// The input logical interface configuration record (22 words).
struct kitInLifConfigT {
    std::array<uint32_t, 22> words;
};
GT_STATUS inlifPortConfig(const kitInLifConfigT &config, uint32_t first, uint32_t second);
GT_STATUS linkLayerLifCreate(uint16_t lifId, const kitInLifConfigT &config);
GT_STATUS ipv4BindIfToVrid(uint16_t lifId, uint32_t vrId);
// The three further settings of a port's LIF.
GT_STATUS inlifBridgeEnable(uint16_t lifId, uint32_t enable);
GT_STATUS inlifIpv4McEnable(uint16_t lifId, uint32_t enable);
GT_STATUS inlifPortSet(uint16_t lifId, uint32_t port);
// Whether a LIF was created, and its virtual router (0xFFFFFFFF unbound).
bool SwitchKitLifExists(uint16_t lifId);
uint32_t SwitchKitLifVrGet(uint16_t lifId);

// A next-hop entry: word 0 the kind, word 2 the size, word 11 the flags.
struct kitNextHopEntryT {
    std::array<uint32_t, 16> words;
};
// Creates a next hop: ids from 1 upwards (the lowest free); GT_OUT_OF_CPU_MEM
// when the table (sized by the system logical record) is full.
GT_STATUS ipv4NextHopCreate(const kitNextHopEntryT &entry, uint32_t first, uint32_t second, uint32_t third,
                            uint32_t *nextHopId);
GT_STATUS ipv4NextHopDelete(uint32_t nextHopId);
bool SwitchKitNextHopGet(uint32_t nextHopId, kitNextHopEntryT *entry);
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

// Output logical interfaces: a VID, a type and a VIDX by out-lif index, and
// what the output LIF display shows of them besides.
struct kitOutLifDescT {
    uint16_t vid;
    uint32_t type;
    uint16_t vidx;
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
// The walk of the output LIF list: the index after *cursor (0 starts it).
GT_STATUS linkLayerOutLifNextGet(uint32_t *cursor, kitOutLifDescT *description);

// The IP interfaces of the kit's virtual router: address and prefix length.
GT_STATUS ipv4IfCreate(uint32_t vrId, const uint32_t *address, uint32_t prefixLength);
GT_STATUS ipv4IfDelete(uint32_t vrId, const uint32_t *address);
bool SwitchKitIpIfGet(uint32_t vrId, uint32_t address, uint32_t *prefixLength);

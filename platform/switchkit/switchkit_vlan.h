// The kit's VLAN, spanning-tree and port calls: the devices' VLAN tables
// (valid, learn, no local, no uplink, CPU, MAC SA, spanning-tree group and
// member/tagged bits per port), PVIDs, ingress filtering, the spanning-tree
// state of each (group, port), and port enable, link and type.
#pragma once

#include <cstdint>

#include "switchkit_status.h"

// VLAN table entry bits.
constexpr uint32_t SWITCHKIT_VLAN_VALID = 1u << 0;
constexpr uint32_t SWITCHKIT_VLAN_LEARN = 1u << 1;
constexpr uint32_t SWITCHKIT_VLAN_NO_LOCAL = 1u << 2;
constexpr uint32_t SWITCHKIT_VLAN_NO_UPLINK = 1u << 3;
constexpr uint32_t SWITCHKIT_VLAN_CPU = 1u << 4;
constexpr uint32_t SWITCHKIT_VLAN_MAC_SA = 1u << 5;
constexpr uint32_t SWITCHKIT_VLAN_STG_SHIFT = 12;

// Spanning-tree port states.
constexpr uint32_t GT_STP_DISABLED = 0;
constexpr uint32_t GT_STP_BLOCKING = 1;
constexpr uint32_t GT_STP_LISTENING = 2;
constexpr uint32_t GT_STP_FORWARDING = 3;
constexpr uint32_t GT_STP_LEARNING = 4;

// Port code values in a VLAN-entry write (two bits a port).
constexpr uint8_t SWITCHKIT_PORT_CODE_UNTAGGED = 1;
constexpr uint8_t SWITCHKIT_PORT_CODE_TAGGED = 3;

// The flags a VLAN-entry write hands over with the port codes.
struct gvlnKitFlagsT {
    uint8_t noMembers;
    uint8_t singleInstance;
    uint8_t cpuMember;
    uint8_t fdbModeClear;
};

// VIDs below the range are usable (at most 4096).
GT_STATUS gvlnSetVidRange(uint16_t vidRange);
// Creates (or rewrites) a VLAN on every device with the listed port words
// as members, tagged where tags[i] is 1, and the CPU as member when asked.
GT_STATUS gvlnSetVlanPorts(uint16_t vid, const uint32_t *ports, uint32_t count,
                           const uint8_t *tags, uint8_t cpuMember);
// Writes one device's VLAN entry: 16 bytes of port codes (port i in bits
// 2(i mod 4) and +1 of byte i/4: 1 untagged, 3 tagged) and the flags.
GT_STATUS coreVlanEntryWrite(uint16_t vid, uint8_t device, const uint8_t *portCodes,
                             const gvlnKitFlagsT *flags, uint32_t reserved);
// The per-VLAN yes/no attribute; 1 is refused in controlled learning.
GT_STATUS gvlnSetVlanAttribute(uint16_t vid, uint32_t value);
// 1 in *exists when the VLAN is valid on the devices.
GT_STATUS gvlnVlanExists(uint16_t vid, uint32_t *exists);
// Takes the VLAN out of every device: no members, not valid (frames of
// the VID are dropped as of an unknown VLAN).
GT_STATUS gvlnVlanInvalidate(uint16_t vid);
// The VLAN's spanning-tree instance; 0x0B when the VLAN does not exist.
GT_STATUS coreGetVlanStpId(uint16_t vid, uint16_t *stpId);
// Binds a VLAN to a spanning-tree instance on every device.
GT_STATUS coreSetVlanStpId(uint16_t vid, uint16_t stpId);
// A port's PVID (0: untagged frames have none and are dropped).
GT_STATUS gvlnSetPvid(uint32_t portWord, uint16_t pvid);
GT_STATUS gvlnGetPvid(uint8_t device, uint8_t port, uint16_t *pvid);
// Ingress filtering: frames of a VLAN the port is not a member of drop.
GT_STATUS gvlnSetPortIngressFiltering(uint32_t portWord, uint32_t enable);
// Entry i (0-11) of a port's VID table: the VID and traffic class that
// classification gives.
GT_STATUS gvlnSetPortVidEntry(uint8_t device, uint8_t port, uint32_t i, uint16_t vid,
                              uint8_t trafficClass);
GT_STATUS gvlnGetPortVidEntry(uint8_t device, uint8_t port, uint32_t i, uint16_t *vid,
                              uint8_t *trafficClass);
// VLAN egress filtering: known unicast leaves only members of its VLAN.
GT_STATUS coreVlanEgressFilteringEnable(uint32_t enable);

// Spanning-tree mode (1 one state per group) and the number of groups
// (at most 256).
GT_STATUS gstpSetMode(uint32_t mode, uint32_t groupCount);
// The state of a port in a spanning-tree group.
GT_STATUS gstpSetPortState(uint32_t portWord, uint32_t stg, uint32_t state);
GT_STATUS gstpGetPortState(uint32_t portWord, uint32_t stg, uint32_t *state);

// Port enable, forced link down, link status (1 up) and type (0 10/100,
// 1 gigabit, 2 gigabit fibre, 3 10-gigabit).
GT_STATUS gprtPortEnable(uint32_t portWord, uint32_t enable);
GT_STATUS gprtForceLinkDown(uint32_t portWord, uint32_t down);
GT_STATUS gprtGetLinkStatus(uint32_t portWord, uint32_t *up);
GT_STATUS gprtGetPortType(uint32_t portWord, uint32_t *type);
// Test mode of a port (1 on): every frame it receives goes to the CPU as it
// came, neither learned nor forwarded.
GT_STATUS gprtTestCaptureSet(uint32_t portWord, uint32_t on);

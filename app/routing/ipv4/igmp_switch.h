// What IGMP snooping tells the switch layer when it programs layer-2
// multicast groups, beside its enable flags (igmp_snoop.h): whether
// multicast routing is on, each VLAN's multicast router ports per
// instance, the ports that never join a group, and the group MAC of an
// IPv4 group address.
#pragma once

#include <cstdint>

inline constexpr uint32_t IGMP_SWITCH_INSTANCES = 4;
inline constexpr uint32_t IGMP_SWITCH_VIDS = 4096;

uint32_t igmpMcRoutingOnGet();
void igmpMcRoutingOnSet(uint32_t on);
// Non-zero while IGMP runs on at least one IP interface: the CPU is then a
// member of every layer-2 group the chips make.
uint32_t igmpActiveGet();
void igmpActiveSet(uint32_t on);
// The VLAN's router ports on an instance: its two words of a port map
// (ports 32..63, 0..31); zero for a VID or index out of range.
void igmpRouterPortMaskGet(uint32_t vid, uint32_t index, uint32_t *pair);
void igmpRouterPortMaskSet(uint32_t vid, uint32_t index, const uint32_t *pair);
// The instance's ports that never join a group, in the same form.
void igmpStaticExclusionGet(uint32_t index, uint32_t *pair);
void igmpStaticExclusionSet(uint32_t index, const uint32_t *pair);
// 01-00-5E and the low 23 bits of the group address (host order).
void igmpGroupMacMake(uint32_t group, uint8_t *mac);
// Everything off and empty.
void igmpSwitchInputsClear();

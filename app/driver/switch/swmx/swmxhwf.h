// The chip layer's side of the hardware filters: driver slots 139 and 140
// turn a (filter, classifier rule) entry into a policy rule of user 4, at
// the entry's place among all the device's entries ordered by filter and
// entry index; and the match templates of the ring-protection and MLD
// snooping traps.
#pragma once

#include <cstdint>

#include "swihwf.h"
#include "swmxpcl.h"

struct swmxDynT;

inline constexpr int32_t SWMX_HWF_NO_CLASSIFIER = -396;
inline constexpr uint32_t SWMX_MSG_PCL_FULL = 341;
// The ring protection protocol's control frames' destination.
inline constexpr uint8_t SWMX_ZOLT_CONTROL_MAC[6] = {0x00, 0xE0, 0x2B, 0x00, 0x00, 0x04};
inline constexpr uint8_t SWMX_MLD_HOP_BY_HOP = 0;
inline constexpr uint8_t SWMX_MLD_ICMP6 = 58;

int32_t swmxHwFilterAdd(switchInstanceT *instance, uint32_t handle, uint32_t filter, uint32_t entryIndex,
                        uint32_t rule, const switchHwFilterActionT *action, uint32_t word1, uint32_t word2);
int32_t swmxHwFilterDelete(switchInstanceT *instance, uint32_t handle, uint32_t filter, uint32_t entryIndex,
                           uint32_t rule);
// The device's list, empty at device start; 0.
int32_t swmxHwFilterDeviceInitialise(swmxDynT *dyn);
// The device's entries in policy-rule order: the filter and rule of entry n; false past the last.
bool swmxHwFilterEntryAt(const swmxDynT *dyn, uint32_t n, uint32_t *filter, uint32_t *rule);
// The match information of the ring protection control frames in a VLAN
// (its VID and destination MAC) and of MLD messages (IPv6 whose next header
// is hop-by-hop, followed by ICMPv6).
int32_t swmxPclMatchInfoForZOLT(uint32_t, pclMatchFieldT *matchInfo, uint32_t controlVlan);
int32_t swmxPclMatchInfoForMLDSnoop(uint32_t, pclMatchFieldT *matchInfo);
void swmxHwfSlotsFill(switchDriverFuncsT *funcs);

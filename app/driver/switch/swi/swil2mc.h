// Layer-2 multicast group entries for IGMP and MLD snooping, and the
// switch-wide chip settings pushed into every instance: snooping status,
// the ring-protection control VLAN and the rate limits.
#pragma once

#include <cstdint>

#include "swi.h"

inline constexpr uint32_t SWITCH_MSG_PCL_FULL = 341;

// The IGMP operations; each does nothing while IGMP snooping is off and
// multicast routing is on. A trunk member counts as its trunk's master; the
// ports of a leaving port's trunk stay. 0, or the first negative slot result.
uint32_t switchIgmpMacIsReserved(const uint8_t *mac, uint32_t shortTest);
int32_t switchIgmpPortAdd(absPortNumT port, uint32_t vid, uint32_t group, uint32_t shortTest);
int32_t switchIgmpPortRemove(absPortNumT port, uint32_t vid, uint32_t group, const switchPortMapT *leaving,
                             uint32_t shortTest);
int32_t switchIgmpGroupCpuSet(uint32_t vid, const uint8_t *mac, uint32_t shortTest, uint32_t on);
int32_t switchIgmpGroupDelete(uint32_t vid, uint32_t group);
// Asks every instance (slot 101) to refresh a group's entry, unless the
// group is reserved or the port never joins groups; 0, or -200 when an
// instance failed.
int32_t switchIgmpGroupRefresh(absPortNumT port, uint32_t vid, uint32_t group, uint32_t shortTest);
// Takes the members of the VLAN's IPv4 all-routers entry out of both maps.
void switchIgmpRouterPortsExclude(uint32_t vid, switchPortMapT *a, switchPortMapT *b);

// The MLD operations, on instances of chip kind 6.
void switchMldGroupMacMake(uint8_t *mac, const uint8_t *address);
uint32_t switchMldMacIsReserved(const uint8_t *mac, uint32_t skip);
uint32_t switchMldGroupIsReserved(const uint8_t *address, uint32_t skip);
int32_t switchMldRouterPortAdd(uint32_t vid, absPortNumT port);
int32_t switchMldPortAdd(uint32_t vid, absPortNumT port, const uint8_t *address, uint32_t skip);
int32_t switchMldPortRemove(absPortNumT port, uint32_t vid, const uint8_t *address, const switchPortMapT *leaving,
                            uint32_t skip);
int32_t switchMldGroupCpuSet(uint32_t vid, const uint8_t *mac, uint32_t skip, uint32_t on);

// The chip layer's switch-wide operations these settings call (null: the
// driver has none, nothing to do).
struct switchL2McChipOpsT {
    int32_t (*igmpSnoopingStatusSet)(switchInstanceT *instance, uint32_t on);
    int32_t (*mldSnoopingStatusSet)(switchInstanceT *instance, uint32_t on);
    int32_t (*zoltControlVlanEnable)(switchInstanceT *instance, uint32_t master, uint32_t vid);
    int32_t (*zoltControlVlanDisable)(switchInstanceT *instance, uint32_t vid);
};
extern switchL2McChipOpsT switchL2McChipOps_g;
// Each 1, or 0 at the first instance that failed (the walk stops there).
// The trapping of IGMP to the CPU on every port of every instance, for IGMP
// and IGMP snooping, with its state recorded (1 on).
uint32_t switchIgmpTrapOn();
uint32_t switchIgmpTrapOff();
extern uint32_t switchIgmpTrapState_g;
uint32_t switchIgmpSnoopingEnableAll();
uint32_t switchIgmpSnoopingDisableAll();
uint32_t switchMldSnoopingEnableAll();
uint32_t switchMldSnoopingDisableAll();
uint32_t switchZoltControlVlanEnableAll(uint32_t mode, uint32_t vid, uint32_t handle);
uint32_t switchZoltControlVlanDisableAll(uint32_t vid, uint32_t handle);
// Slot 149 on instances 0 to 3 with one limit; the first non-zero result, else 0.
int32_t switchRateLimitSetAll(uint32_t limit);
int32_t switchRateLimitSetAll2(uint32_t limit);
// Slot 149 once per instance with its part of the map; the first non-zero result, else 0.
int32_t switchPortMapRateLimitSet(const switchPortMapT *map, uint32_t a, uint32_t b, uint32_t c, uint32_t d);

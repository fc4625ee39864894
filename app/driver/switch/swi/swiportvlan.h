// A port's VLAN properties beyond its memberships: ingress filtering and
// taking the port (or its whole trunk) out of one VLAN for a reason, under
// rules that keep one cause from undoing another's.
#pragma once

#include <cstdint>

#include "swi.h"

inline constexpr uint32_t SWITCH_VLAN_REASON_ADMIN = 0;
inline constexpr uint32_t SWITCH_VLAN_REASON_RING = 1;
inline constexpr uint32_t SWITCH_VLAN_REASON_THRASH = 2;
inline constexpr uint32_t SWITCH_VLAN_REASON_STORM = 3;

// The ports the administrator took out of a VLAN (VID 0..4094); nullptr otherwise.
switchPortMapT *switchVlanUserDisabledMapGet(uint32_t vid);

void switchPortSetIngressFilter(absPortNumT port, uint32_t mode, uint32_t report, uint32_t user);
void switchPortMapIngressFilterEnable(const switchPortMapT *map, uint32_t handle);
void switchPortMapIngressFilterDisable(const switchPortMapT *map, uint32_t handle);
// 1 when ingress filtering may go off on the port; else 0 (the reason to
// the handle when it is not 0).
uint32_t switchPortIngressFilterCanDisable(absPortNumT port, uint32_t handle, uint32_t force);
void switchPortSetAcceptableHw(absPortNumT port, uint32_t mode);
uint32_t switchPortVlanEnableAllowed(absPortNumT port, uint32_t vid, uint32_t reason, uint32_t handle,
                                     uint32_t severity);
void switchPortVlanDisable(absPortNumT port, uint32_t vid, uint32_t reason, uint32_t handle);
uint32_t switchPortVlanEnable(absPortNumT port, uint32_t vid, uint32_t reason, uint32_t handle);

// The chip layer's port operations: the port mode word applied to the
// port's MAC and copper PHY, jumbo frames, the PHY crossover and loopback
// settings.
#pragma once

#include <cstdint>

#include "swmxmain.h"

// Bits of the port mode word (si_mode_req / si_mode_act).
inline constexpr uint32_t SWMX_MODE_AUTONEG = 0x1;
inline constexpr uint32_t SWMX_MODE_LINK_POLL = 0x2;
inline constexpr uint32_t SWMX_MODE_BIT4 = 0x4;
inline constexpr uint32_t SWMX_MODE_PAUSE = 0x8;
inline constexpr uint32_t SWMX_MODE_LOOPBACK = 0x20;
inline constexpr uint32_t SWMX_MODE_LINK_UP = 0x40;
inline constexpr uint32_t SWMX_MODE_RESTRICT = 0x80;
inline constexpr uint32_t SWMX_MODE_BACK_PRESSURE = 0x400;
inline constexpr uint32_t SWMX_MODE_AUTO_MDIX = 0x800;
inline constexpr uint32_t SWMX_MODE_SPEED_SHIFT = 12;
inline constexpr uint32_t SWMX_MODE_SPEED_MASK = 0xF000;
inline constexpr uint32_t SWMX_MODE_MANUAL_MDI = 0x10000;
// Port kind flags of the capability word.
inline constexpr uint32_t SWMX_KIND_10G_PHY = 0x80;
inline constexpr uint32_t SWMX_KIND_COPPER_AUTONEG = 0x800;

// Jumbo frames on and off: the largest frame, the MTU and the kit's receive-size code.
inline constexpr uint32_t SWMX_FRAME_NORMAL = 1522;
inline constexpr uint32_t SWMX_MTU_NORMAL = 1500;
inline constexpr uint32_t SWMX_FRAME_JUMBO = 10240;
inline constexpr uint32_t SWMX_MTU_JUMBO = 10220;

// Slot 33: applies the mode word to the port's MAC and PHY. 0; -195 no
// instance or port; -198 no chip data; -200 a kit, transceiver or loopback
// step failed (the steps before it stay).
int32_t swmxPortSetMode(switchInstanceT *instance, switchPortT *port, uint32_t mode);
// Slot 51: every port's largest frame and MTU for jumbo frames on or off.
// 0; -195 no instance; -200 a port without a record or one the kit refused
// (its records keep their values; the other ports are set).
int32_t swmxJumboSet(switchInstanceT *instance, uint32_t enable);

// The PHY's crossover: 1 MDI-X, 2 MDI, 3 automatic; 0 or the kit's failure.
uint32_t swmxPortSetPolarity(switchInstanceT *instance, const switchPortT *port, uint32_t code);
// Loopback in the PHY; 0 or the kit's failure.
uint32_t swmxPortSetLoopback(switchInstanceT *instance, const switchPortT *port, uint32_t on);

struct switchTrunkT;
// Slot 61: trunk create (1: no kit trunk yet), destroy (2; 2 when there is
// none) and speed (3: this device's members forced to it; -194 for an
// index that names no speed, the members left as they are). Another
// action is reported and answers 0.
int32_t swmxTrunkGroup(switchInstanceT *instance, switchTrunkT *trunk, uint32_t action, uint32_t *groupId,
                       uint32_t value);
// Slot 62: member add (5; the kit trunk made with the first), delete (6),
// up (7) and down (8). 0; 2 the device is not up; -195 no instance or
// port; -198 no chip data, another action or a failed step.
int32_t swmxTrunkPort(switchInstanceT *instance, switchTrunkT *trunk, absPortNumT port, uint32_t action);
// Enables or disables a member (its kit port word) in the trunk's kit trunk.
void swmxTrunkMemberEnableSet(const switchTrunkT *trunk, uint32_t member, uint32_t enable);

// The PHY's crossover as it runs: polarity 0 (link down), 1 MDI-X or 2
// MDI; mode 3 automatic, else 1 or 2. 0, or -200 when a read failed (the
// outputs untouched).
int32_t swmxPortGetPolarity(switchInstanceT *instance, const switchPortT *port, uint32_t *polarity, uint32_t *mode);
// The PHY's loopback bit into *on; 0, or non-zero (then *on untouched).
uint32_t swmxPortGetLoopback(switchInstanceT *instance, const switchPortT *port, uint32_t *on);
// The copper cable's length class 0 to 4, or 8 (no length); 0 or the read's failure.
inline constexpr uint32_t SWMX_CABLE_UNKNOWN = 8;
uint32_t swmxPortGetCableLength(const swmxDynT *dyn, const switchPortT *port, uint32_t *code);
// 1 while the port thrashes: on any VLAN for the VLAN Disable action.
uint32_t swmxPortIsThrashing(const switchPortT *port);
// The copper PHY's registers 0 to 7 as "reg=value "; a failed read shows "----".
void swmxPortPhyRegistersShow(utlPrintHandleT handle, const swmxDynT *dyn, const switchPortT *port);
// A 10-gigabit PHY's registers by MMD device; a failed read is said and
// ends them.
void swmxPortXgRegistersShow(utlPrintHandleT handle, const swmxDynT *dyn, const switchPortT *port);
// The MAC counters display of a port from its 31 counters.
inline constexpr uint32_t SWMX_PORT_MAC_COUNTERS = 31;
void swmxPortCountersPrint(utlPrintHandleT handle, uint32_t displayNum, const uint64_t *counters);
// Slot 46: the port display, to the handle.
void swmxPortShowPort(switchInstanceT *instance, switchPortT *port, uint32_t handle);
void swmxPortShowCounters(switchInstanceT *instance, switchPortT *port, uint32_t handle);

// Fills the driver-table slots of the port and trunk operations.
void swmxPortSlotsFill(switchDriverFuncsT *funcs);

// The chip layer's device health, forwarding database, storm limits and
// trunk master choice: the driver-table slots and the operations the rest
// of the chip layer calls directly.
#pragma once

#include <array>
#include <cstdint>

#include "swmxint.h"
#include "switrunk.h"
#include "utlprint.h"
#include "utltimer.h"

// One source path for all these files, so that a trace filter naming the
// main file selects each of them.
inline constexpr char SWMX_MAIN_SOURCE[] = "driver/switch/swmx/swmxmain";

// Results of the chip layer beyond the shared ones.
inline constexpr int32_t SWMX_NOT_INITIALISED = 2;
inline constexpr int32_t SWMX_ERR_INVALID = -194;
inline constexpr int32_t SWMX_ERR_DLF_LIMIT = -300;

// The kit's logical port words: unit, device and port on device; the CPU
// is port 63 and a trunk is bit 31 with its id.
inline constexpr uint32_t SWMX_CPU_PORT = 63;
inline constexpr uint32_t SWMX_TRUNK_WORD = 0x80000000;
inline uint32_t swmxPortWord(const swmxDynT *dyn, uint32_t portOnDevice)
{
    return (dyn->unitNum & 0xFF) << 16 | (dyn->devNum & 0xFF) << 8 | (portOnDevice & 0xFF);
}

// The driver's fixed settings.
struct swmxDriverSettingsT {
    uint32_t vlanCpuMember;
    uint32_t unregMcFilterMode;
    uint32_t mcRpfCheck;
    uint32_t portRxBufLimit;
    uint32_t cpuRxBufLimit;
    uint32_t cpuTxDescLimit;
    std::array<uint32_t, 8> cpuTxTcDescLimit;
    uint32_t thrashRefillFactor;
    uint32_t forceResetPollTicks;
    uint32_t forceResetPollSeconds;
};
inline constexpr swmxDriverSettingsT swmxDriverSettings_f{1, 0, 1, 198, 320, 72, {2, 2, 2, 2, 12, 12, 56, 56}, 1, 10, 100};

// ---------------------------------------------------------------- device services

// Clears the device's traffic-class counters.
void swmxPPResetTCBCounters(uint8_t device);
// Non-zero when the record's device is of the kit's 10-gigabit family.
uint32_t swmxPortIs10GDevicePort(const swmxDynT *dyn);
// 1 when the port has a record and its switch instance is of chip kind 6.
uint32_t swmxPortIsOnKind6Instance(absPortNumT port);
// Marks the kit's application system active; 0.
int32_t StartupActivateSystem();
extern uint32_t swmxSystemActive_f;
// Soft-resets the PHY of port p (register 0 bit 15); the kit's answer.
uint32_t swmxPhySoftReset(const swmxDynT *dyn, uint32_t p);
// The capability word's 10 Gbit/s half and full bits: a 10-gigabit port.
inline constexpr uint32_t SWMX_CAP_10G = 0xC0;
// Writes `count` bits from bit `first` of a PHY register of the port, over
// the 10-gigabit SMI access (MMD device 3) for a 10-gigabit port; the kit's
// answer (GT_BAD_PARAM for a register above 31 of another port).
uint32_t swmxPhyWriteDataToRegister(const swmxDynT *dyn, const switchPortT *port, uint32_t reg, uint32_t value,
                                    uint32_t first, uint32_t count);
// Puts 1 in the first entry of the device's IPv4 multicast link list (the
// entry the base address register names).
void swmxIpv4MllBaseEntryInit(uint8_t device);

// The MAC thrash tokens, one per forwarding-table index, refilled to the
// switch's thrash limit every 10 ticks.
inline constexpr uint32_t SWMX_THRASH_TOKENS = 16384;
extern std::array<uint8_t, SWMX_THRASH_TOKENS> swmxThrashTokens_g;
extern utlTimerT swmxThrashRefillTimer_f;
// Refills every token to the switch's thrash limit (a new limit); 0.
int32_t swmxThrashTokensRefill();
// Refills every token and restarts the refill timer.
void swmxThrashTokenRefill(uintptr_t argument);
// Refills one index's token (a deleted entry's).
void swmxThrashTokenIndexRefill(uint32_t index);
// The 10-gigabit PHY reset poll: every 10 ticks until the system has been
// up 100 seconds, each 10-gigabit port whose PHY reports a fault in MMD 3
// register 0x8127 gets its PHY and XFI transmit path reset.
extern utlTimerT swmxForceResetPollTimer_f;
void swmxVornakB47ForceResetPoll(uintptr_t argument);

// Fills the driver-table slots of these operations.
void swmxMainSlotsFill(switchDriverFuncsT *funcs);
// The cable diagnostic's two slots.
void swmxCableSlotsFill(switchDriverFuncsT *funcs);

// ---------------------------------------------------------------- device health

inline constexpr uint32_t SWMX_HASH_ENABLE = 0;
inline constexpr uint32_t SWMX_HASH_L2 = 1;
inline constexpr uint32_t SWMX_HASH_L3 = 2;
inline constexpr uint32_t SWMX_HASH_L4 = 3;
// Slot 4: operation 0 enables, other values disable the mode's part of the
// hash (1 L2, which is always on; 2 L3; 3 L4). 0; -194 an L2 disable or an
// unknown mode; -195 no instance; -200 the kit refused (the flag kept).
int32_t swmxDeviceSetHashMode(switchInstanceT *instance, uint32_t operation, uint32_t mode);
// 0 with hasD2 written; 1 when a register access failed.
uint32_t swmxPpHasD2Silicon(swmxDynT *dyn, uint32_t *hasD2);
// 1 when the device's silicon can lock up.
uint32_t swmxPpHasSiliconBug(const swmxDynT *dyn);
// The lockup poll: probes every device with the bug; restarts its timer
// while every probe succeeds, logs the first lockup and stops for good.
void swmxDetectPpLockup(uintptr_t argument);
extern utlTimerT swmxPpLockupTimer_f;
inline constexpr uint32_t SWMX_LOCKUP_POLL_TICKS = 10;
// Binds the lockup poll's timer (tick queue 0, 10 ticks); not started.
void swmxPpLockupTimerInit();

// ---------------------------------------------------------------- trunk master

// How the master choice sees a port, in a table so that tests can set a
// port's LACP state.
struct swmxTrunkPortViewT {
    uint32_t (*enabled)(absPortNumT port);
    uint32_t (*linkUp)(absPortNumT port);
    uint32_t (*collecting)(absPortNumT port);
};
extern swmxTrunkPortViewT swmxTrunkPortView_g;
// Slot 63: the lowest qualifying member; 0 chosen, 1 none qualifies,
// -195 no instance, -200 no members (master 0xFFFFFFFE for 1 and -200).
int32_t swmxTrunkGetMasterPort(switchInstanceT *instance, switchTrunkT *trunk, absPortNumT *master);

// ---------------------------------------------------------------- storm limits

inline constexpr uint32_t SWMX_NO_CHANGE = 0xFFFFFFFF;
// Slot 149: the DLF limit and multicast choice of the device (without a
// port map, once the device is up) and the broadcast limit of the ports in
// the map. 0; -195 no instance; -200 a port without a record or a port the
// kit refused (its record keeps the limit in force); -300 the DLF limit refused.
int32_t swmxBcscRateLimitsSetAll(switchInstanceT *instance, const uint32_t *pair, uint32_t bcLimit,
                                 uint32_t multicast, uint32_t dlfLimit, uint32_t skip);
// A priority-to-queue map operation no caller uses; 0.
int32_t swmxQosSetBasicPrioToQueueMap();

// ---------------------------------------------------------------- forwarding database

inline constexpr uint32_t SWMX_PORT_CPU = 0xFFFFFFFF;
int32_t swmxMacStaticCpuAdd(const uint8_t *mac, uint32_t vid);
int32_t swmxMacStaticCpuDelete(const uint8_t *mac, uint32_t vid);
int32_t swmxMacAdd(switchInstanceT *instance, const uint8_t *mac, uint32_t vid, absPortNumT port, uint32_t isStatic,
                   uint32_t discard, uint32_t sourceCommand);
int32_t swmxMacDelete(switchInstanceT *instance, const uint8_t *mac, uint32_t vid);
int32_t swmxMacDeleteAll(switchInstanceT *instance, uint32_t staticToo);
int32_t swmxMacDeleteAllByPort(switchInstanceT *instance, absPortNumT port, uint32_t staticToo);
int32_t swmxMacDeleteAllByPortMapSwitch(switchInstanceT *instance, const uint32_t *pair, uint32_t staticToo);
int32_t swmxMacDeleteAllByVlan(switchInstanceT *instance, uint32_t vid, uint32_t staticToo);
int32_t swmxMacDeleteAllByVlanAndPort(switchInstanceT *instance, uint32_t vid, absPortNumT port, uint32_t staticToo);
int32_t swmxMacDeleteAllByTrunk(switchTrunkT *trunk, uint32_t staticToo);
int32_t swmxMacGetPortNum(switchInstanceT *instance, const uint8_t *mac, uint32_t vid, absPortNumT *port);
int32_t swmxMacLearningSet(switchInstanceT *instance, uint32_t enable);
int32_t swmxMacAgeingTimerSet(switchInstanceT *instance, uint32_t action, uint32_t seconds, uint32_t checkOnly);
// Deletes a port's entries straight from the device's hardware table
// (trunk, skip and other devices' entries stay; static ones unless asked).
// 0, the kit's answer of a failed delete, or 0x10017 when a read failed.
inline constexpr uint32_t SWMX_TABLE_READ_FAILED = 0x10017;
uint32_t swmxClearMacEntriesForPort(swmxDynT *dyn, uint32_t portOnDevice, uint32_t deleteStatic);
// A learned station moved: its ARP entries on the VLAN are resolved again.
void swmxL2StationMovement(const uint8_t *mac, uint16_t vid, uint32_t oldPort, uint32_t newPort);
// A station learnt afresh on a port (no entry of it was left): ARP drops
// an entry that still names another port for it.
void swmxL2StationLearned(const uint8_t *mac, uint16_t vid, const switchPortT *port);
// Learning on one port: the kit's answer; the port record keeps the state
// the kit took (never learning while the kit learns under CPU control).
int32_t swmxPortLearnEnableSet(switchInstanceT *instance, switchPortT *port, uint32_t learn, uint32_t action);
// The trunk list from its first record: First puts the list's cursor
// there, Next moves it on; null at the end or with no list.
switchTrunkT *swmxTrunkFirst();
switchTrunkT *swmxTrunkNext();
// The member ports of the trunk with that id; 0, or -198 reported when there is none.
int32_t swmxTrunkGetPortMembers(switchPortMapT *ports, uint32_t trunkId);
// The members of the trunk group that lie on the device; 0, or negative
// when there is no such trunk.
int32_t swmxTrunkGetPortMembersOnDevice(const swmxDynT *mxDynPt, switchPortMapT *members, uint32_t trunkId);
// ---------------------------------------------------------------- displays

// The 6-character name of a device port: "DROP  " (62), "CPU   " (63), else
// the port's display number padded with blanks ("**.***" when it does not
// fit). The text lives in one shared buffer.
const char *swmxDevPortNameGet(const switchInstanceT *instance, uint32_t devicePort);
// The hardware MAC table from entry `start`, `count` rows (0 all); with
// `all` also skip entries and each entry's raw words.
void swmxShowMacAddressTable(const swmxDynT *dyn, utlPrintHandleT handle, uint32_t start, uint32_t count,
                             uint32_t all);
// 0, or 1 when a register read failed (the output stops there).
uint32_t swmxShowCosMarkingTable(const swmxDynT *dyn, utlPrintHandleT handle);
uint32_t swmxShowCosRemarkingTable(const swmxDynT *dyn, utlPrintHandleT handle);
// The chip table display of a TABLE type; unknown types say so.
void swmxShowSwitchTable(utlPrintHandleT handle, switchInstanceT *instance, uint32_t type, uint32_t entry,
                         uint32_t number, uint32_t address);
// The device's PHY, SMI, per-port and interrupt registers.
void swmxShowPortConfig(const swmxDynT *dyn, utlPrintHandleT handle);
// `count` words (0: one) from an address: one register per line below the
// memory space, four memory words per line in it.
void swmxShowMemory(const swmxDynT *dyn, utlPrintHandleT handle, uint32_t address, uint32_t count);
// The VLAN classification of each port and the VLAN table from `start`,
// `count` VIDs (0: to the VID bound). 0; 1 nothing shown; -198 a port
// record is missing.
int32_t swmxShowVlanTagTable(const swmxDynT *dyn, utlPrintHandleT handle, uint32_t start, uint32_t count);
// The device counters display: the sections the counter-set name selects
// ("ALL" or "FULL" every one), each printed, or cleared with `display` 0.
void swmxShowDeviceCounters(utlPrintHandleT handle, switchInstanceT *instance, const char *name, uint32_t display);

// The chip data of an instance; null when it has none.
swmxDynT *swmxDynGet(const switchInstanceT *instance);

// The chip layer as the switch instance layer and the application core
// reach it: device configuration records, the driver start, the driver
// function table of driver type 3, the PCI set-up and the chip work word.
#pragma once

#include <cstdint>

#include "swi.h"

struct boardRecordT;
struct pciDeviceT;

// The chip layer's operations outside the driver table, in one table so
// that the start-up order can be driven with scripted results.
struct swmxChipOpsT {
    // Fills `record` (its board template part already laid) for device d of the board.
    int32_t (*devConfigCreate)(switchDevConfigT *record, const boardRecordT *board, uint32_t device);
    int32_t (*deviceConfigure)(switchDevConfigT *record);
    int32_t (*globalParamsSet)();
    int32_t (*driverInitialise)();
    int32_t (*cpuBroadcastFilterSet)();
    int32_t (*ctrlMemoryModeSet)(uint32_t mode);
    int32_t (*thrashTokensRefill)();
    int32_t (*postDeviceInitialise)();
    // The transceiver start: links the transceiver ports to their service.
    int32_t (*xcvrInitialise)();
};
extern swmxChipOpsT swmxChipOps_g;
// The driver table installed on every instance of driver type 3.
extern switchDriverFuncsT swmxDriverFuncs_g;

// Chip-layer words of the device configuration record.
inline constexpr uint32_t SWMX_CFG_BOARD_TYPE = 4;
inline constexpr uint32_t SWMX_CFG_HW_VERSION = 5;
inline constexpr uint32_t SWMX_CFG_PORT_COUNT = 8;
inline constexpr uint32_t SWMX_CFG_DEVICE_NUMBER = 10;
inline constexpr uint32_t SWMX_CFG_REGISTER_WINDOW = 11;
inline constexpr uint32_t SWMX_CFG_BAR0 = 12;
inline constexpr uint32_t SWMX_CFG_PCI_ID = 13;
inline constexpr uint32_t SWMX_CFG_SLOT_CODE = 15;
// The variant flag: 1 for a restricted device (board type 210).
inline constexpr uint32_t SWMX_CFG_RESTRICTED = 41;

int32_t swmxCfgDevConfigCreate(switchDevConfigT *record, const boardRecordT *board, uint32_t device);
// Forgets the expansion-bay devices counted so far.
void swmxCfgClear();
int32_t swmxCfgDeviceInitialise(switchDevConfigT *record);
int32_t swmxCfgGlobalParamsSet();
// The unit-wide table memory's global parameter id (3 IPv4 next hops, 4
// IPv4 prefixes, 5 IPv4 multicast routes); 0 for an unknown id.
uint32_t swmxCfgMemoryGet(uint32_t id);
// The chip layer's start: its global state, the kit's application layer
// and the kit event callbacks; 0, or -200 when the kit's set-up failed.
int32_t swmxDriverInitialise();
// Resets the chip layer's global state and sets up the deferred route queue; 0.
int32_t swmxDriverGlobalInitialise();
// After every instance's device initialisation: virtual router 0 and each
// device's port logical interfaces; 0 or -200.
int32_t swmxDriverPostDeviceInitialise();
// Slot 0: makes the per-device record and has the kit initialise the
// system on the first device; 0, -195, -198 or -200.
int32_t swmxDeviceInitialise(switchInstanceT *instance);
// The enhanced operating mode: 0 keeps it, 1 or 2 store it (0), above 2: 2.
int32_t swmxEnhancedModeSet(uint32_t mode);
// Non-zero when the instance's device is restricted.
uint32_t swmxRestrictedDeviceGet(const switchInstanceT *instance);
// The SDK board table's index and revision of a board type code and
// hardware version; 0, or -196 when not supported.
int32_t swmxCfgBoardClassGet(uint32_t *boardIndex, uint32_t *revision, uint32_t boardType, uint32_t hwVersion);
// User exit 5 of the SDK application layer: the switch instance of each
// packet processor the kit will find, in the order of its device-id table.
uint32_t swmxCfgDevicePpMapBuild(uint8_t *devMap, uint32_t localUnitNum);
// The kit's interrupt operations on this host, each answering 1 (TRUE):
// connect registers the routine in the application's interrupt table,
// enable unmasks its source, lock and unlock take and give one level of the
// interrupt lock. Disabling a kit interrupt is not supported: fatal.
uint32_t swmxIntConnect(uint32_t vector, void (*routine)(uintptr_t), uintptr_t parameter);
uint32_t swmxIntEnable(uint32_t vector);
// Whether the application's interrupt dispatch runs, so that a source can be connected.
bool swmxIntDispatchRunning();
[[noreturn]] void swmxIntDisable(uint32_t vector);
uint32_t swmxIntLock();
uint32_t swmxIntUnlock();
// Slot 26: device port n's bit into the word pair (first word ports 32..63).
int32_t swmxPortBitmapMake(switchInstanceT *instance, uint32_t *pair, uint32_t devicePort);

extern volatile uint32_t swmxWorkFlags_g;
void swmxService();
// The deferred hardware route queue's drain (0 scheduled, 1 forced).
void swmxIp4RouteDeferSynchronise(uint32_t force);
// Takes every switch port down before a restart.
void swmxPortsDisableAll();
// The PCI set-up of a packet processor the application core's PCI list has
// found: its BARs from the device configuration of the record's switch index
// (the record's number) and the command word; base addresses that do not
// stick after a second attempt are the fatal assertion.
void swmx6xxPciInitialise(const pciDeviceT *device);
// The PCI controller whose bus the kit's PCI operations search: the one the
// last packet processor was found on.
extern uint32_t swmxPciController_g;

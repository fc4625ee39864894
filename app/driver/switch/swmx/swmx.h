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
};
extern swmxChipOpsT swmxChipOps_g;
// The driver table installed on every instance of driver type 3.
extern switchDriverFuncsT swmxDriverFuncs_g;

// Chip-layer words of the device configuration record.
inline constexpr uint32_t SWMX_CFG_BOARD_TYPE = 4;
inline constexpr uint32_t SWMX_CFG_PORT_COUNT = 8;
inline constexpr uint32_t SWMX_CFG_DEVICE_NUMBER = 10;
inline constexpr uint32_t SWMX_CFG_REGISTER_WINDOW = 11;
inline constexpr uint32_t SWMX_CFG_BAR0 = 12;
inline constexpr uint32_t SWMX_CFG_PCI_ID = 13;
inline constexpr uint32_t SWMX_CFG_SLOT_CODE = 15;

int32_t swmxCfgDevConfigCreate(switchDevConfigT *record, const boardRecordT *board, uint32_t device);
// Forgets the expansion-bay devices counted so far.
void swmxCfgClear();
int32_t swmxCfgDeviceInitialise(switchDevConfigT *record);
int32_t swmxCfgGlobalParamsSet();
int32_t swmxDriverInitialise();
// Slot 0: makes the per-device record.
int32_t swmxDeviceInitialise(switchInstanceT *instance);
// Slot 26: device port n's bit into the word pair (first word ports 32..63).
int32_t swmxPortBitmapMake(switchInstanceT *instance, uint32_t *pair, uint32_t devicePort);

extern volatile uint32_t swmxWork_g;
void swmxService();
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

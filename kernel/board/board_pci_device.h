// The PCI controllers' devices "pciIODevice0" and "pciIODevice1" that the
// board's start-up registers (board_devices.h): their register calls go to
// the routines the PCI driver installs, and each signals its controller's
// error line.
#pragma once

#include "board_services.h"
#include "os.h"

// The devices' resource names, by controller.
inline constexpr const char *BOARD_PCI_DEVICE_NAMES[BOARD_PCI_DEVICE_COUNT] = {"pciIODevice0",
                                                                               "pciIODevice1"};

// The interrupt identifier a device signals when its controller's error
// line fires.
inline constexpr uint32_t BOARD_PCI_DEVICE_EVENT = 1;

// Installs the routines that answer the devices' register reads and writes;
// the model argument they receive points at the device's number (0 or 1),
// as a uint32_t. Until they are installed, or for nullptr, every register
// call answers OperationNotSupported. The buffer calls stay with the board.
void BoardPciDeviceAccessSet(const osDeviceModelT *access);
// The error line's handler masks the line's vector when it signals the
// device; the driver enables it again once it has served the error.
void BoardPciErrorLineEnable(uint32_t index);

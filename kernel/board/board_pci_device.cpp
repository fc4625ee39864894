// Placeholder until the driver lands.
#include "board_devices.h"

BOOL PciDeviceSetup(uint32_t) { return TRUE; }

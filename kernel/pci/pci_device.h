// Configuration access on the PCI driver's devices "pciIODevice0" and
// "pciIODevice1" (controllers 0 and 1): a register read or write of a
// device is one configuration access, its register number the address
// word of the PCI client (width, bus, device, function, register).
// Functions described in the board directory's "pci.txt" answer from
// there; the others go through the configuration window of the device's
// controller (a function the bus lacks reads all ones). A write to a
// described function is taken and has no effect, as on a read-only
// register.
#pragma once

#include "os.h"

// One access on controller `controller`: Failure (1), with nothing
// accessed, for another controller, a null value or an address word with
// the width code 3 or any of bits 28-31 set (bits 26-27 are ignored).
// A 16-bit access is taken at (register & 0xFE), a 32-bit one at
// (register & 0xFC).
osErrorT PciDeviceRegisterRead(uint32_t controller, uint32_t word, uint32_t *value);
osErrorT PciDeviceRegisterWrite(uint32_t controller, uint32_t word, uint32_t value);

// Hands the board the routines above for the devices' register calls.
void PciDeviceAccessInstall();

// The devices the board's start-up registers with the kernel for the
// services that drive them later: the power-supply bays' change
// interrupt, the real-time clock chip and the PCI controllers.
#pragma once

#include <cstdint>

#include "utl_types.h"

// The IODevice "psbIODevice" that the bays' change interrupt (vector
// BOARD_VECTOR_PSB) signals; the environment monitor procures it and runs
// its bay poll on each event. Every method of the device succeeds.
BOOL EnvmonIoDeviceRegister();

// The real-time clock chip's driver, registered with the OS as the clock
// "VekRealTimeClock" (set, read, resolution); the time service reads and
// sets the chip through it.
BOOL BoardRtcDriverRegister();

// The first count PCI host controllers: "pciIODevice0" and "pciIODevice1",
// their error lines attached to vectors BOARD_VECTOR_PCI0 and
// BOARD_VECTOR_PCI1. The PCI driver sets the controllers up and procures
// the devices with its error callback.
BOOL PciDeviceSetup(uint32_t count);

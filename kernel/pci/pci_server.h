// The PCI driver's component "PciServer" (kernel image, on the framework
// thread "PCI_Driver"). It serves no primitive: its start-up sets up the
// controllers, procures their devices "pciIODevice0" and "pciIODevice1"
// for their error lines and probes the devices (pci_controller.h); other
// AddressSpaces reach PCI configuration space through the devices'
// register calls, which the start-up takes over (pci_device.h).
#pragma once

#include "svr_api.h"

// The component's name "PciServer", its version (1) and its callbacks, for
// SvrComponentCreate.
const char *PciGetComponentName();
uint32_t PciGetVersion();
const svrRequiredInterfaceT *PciGetRequiredInterface();

// Kernel main's step after the board's start-up: each device is taken out
// of the resource manager and registered again, linkable, under its name
// and the resource password. FALSE when one of them failed.
BOOL PciResourcesPublish();

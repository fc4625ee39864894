// Hooks each program supplies to name its AddressSpace to the framework.
#pragma once

#include "utl_types.h"

// The AddressSpace's name: "system" in the kernel image, "Quillon" in the application.
const char *SvrGetAddressSpaceName();
// TRUE only for AddressSpaces of the system (kernel) image.
BOOL SvrAddressSpaceInSystemImage();
// TRUE when this AddressSpace takes part in the start-up counting.
BOOL SvrAddressSpaceCountsStartup();

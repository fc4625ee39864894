// The AddressSpace hooks of test programs, settable by a test (for example
// to play the kernel image "system" in a forked child).
#pragma once

#include "utl_types.h"

// Defaults: "Quillon", not in the system image, not counted at start-up.
void TestAddressSpaceSet(const char *name, BOOL inSystemImage, BOOL countsStartup);

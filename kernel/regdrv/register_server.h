// The register driver's component "RegisterDriver" (kernel image, on the
// framework thread "Register_Driver"): the board's logic registers by
// logical index. It registers no primitive yet; its interface exists so
// that clients find it and their registration (RegisterInterfaceInitialise)
// completes.
#pragma once

#include "svr_api.h"

// The component's name "RegisterDriver", its interface version (1) and its
// callbacks, for SvrComponentCreate.
const char *RegisterGetName();
uint32_t RegisterGetVersion();
const svrRequiredInterfaceT *RegisterGetRequiredInterface();

// The fallback server: the component "FallbackServer" (version 1) on the
// file-system thread of the kernel's AddressSpace. It keeps one named
// image, the fallback software release, in the fallback area of the main
// flash behind a 64-byte header, and lets clients store it, read it back,
// inspect it and resize the area (which empties it). One image is open at a
// time, for reading or for writing, and only until the client that opened
// it ends. Until the flash driver is initialised every request answers a
// failure status. Messages are those of fallback_interface.h.
#pragma once

#include "fallback_interface.h"
#include "svr_api.h"

// The component's name, version and callbacks, for SvrComponentCreate.
const char *FallbackGetComponentName();
uint32_t FallbackGetVersion();
const svrRequiredInterfaceT *FallbackGetRequiredInterface();
// Hands the created component to the server before the threads start;
// FUNCTION_CAN_ONLY_BE_CALLED_ONCE, changing nothing, after the first call.
svrStatusT FallbackComponentHandleSet(svrHandleT component);

// The fallback server: the component "FallbackServer" (version 1) on its
// own framework thread of the kernel's AddressSpace. It keeps one named
// file, the fallback software release, in the fallback flash area behind a
// 64-byte header, and lets clients store it, read it back, inspect it and
// ready the area for a new one. One file is open at a time, for reading or
// for writing. Messages are those of fallback_interface.h.
#pragma once

#include "fallback_interface.h"
#include "svr_api.h"

inline constexpr char FALLBACK_SERVER_THREAD_NAME[] = "Fallback_Server";

// Creates the server's thread and component. Call after SvrInitialise and
// before SvrStartThreads; the failing framework status otherwise.
svrStatusT FallbackServerCreate();

// The component's name, version and callbacks.
const char *FallbackGetComponentName();
uint32_t FallbackGetVersion();
const svrRequiredInterfaceT *FallbackGetRequiredInterface();

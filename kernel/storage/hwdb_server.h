// The hardware-database server: the component "HwdbServer" (version 1) on
// its own framework thread of the kernel's AddressSpace. It keeps a store of
// named binary records in the hardware-database flash area as an
// append-only log: writing a name appends a record and retires the older
// record of that name; space comes back only by compaction. Messages are
// those of hwdb_interface.h.
#pragma once

#include "hwdb_interface.h"
#include "svr_api.h"

inline constexpr char HWDB_SERVER_THREAD_NAME[] = "Hwdb_Server";

// Creates the server's thread and component. Call after SvrInitialise and
// before SvrStartThreads; the failing framework status otherwise.
svrStatusT HwdbServerCreate();

// The component's name, version and callbacks.
const char *HwdbGetComponentName();
uint32_t HwdbGetVersion();
const svrRequiredInterfaceT *HwdbGetRequiredInterface();

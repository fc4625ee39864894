// The hardware-database server: the component "HwdbServer" (version 1) on
// the file-system thread of the kernel's AddressSpace. It keeps a store of
// named binary records in the hardware-database flash area as an
// append-only log: writing a name appends a record and retires the older
// record of that name; space comes back only by compaction. Messages are
// those of hwdb_interface.h.
#pragma once

#include "hwdb_interface.h"
#include "svr_api.h"

// The component's name, version and callbacks, for SvrComponentCreate.
const char *HwdbGetComponentName();
uint32_t HwdbGetVersion();
const svrRequiredInterfaceT *HwdbGetRequiredInterface();
// Hands the created component to the server before the threads start;
// FUNCTION_CAN_ONLY_BE_CALLED_ONCE, changing nothing, after the first call.
svrStatusT HwdbComponentHandleSet(svrHandleT component);

// The hardware-database server: the component "HwdbServer" (version 1) on
// the file-system thread of the kernel's AddressSpace. It keeps a store of
// named binary records in the database area of the main flash as an
// append-only log: writing a name appends a record and then retires the
// older record of that name; space comes back only by compaction. Until the
// flash driver is initialised every request answers a failure status.
// Messages are those of hwdb_interface.h.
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

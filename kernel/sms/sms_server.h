// The software manager's component "SoftwareMgmtService" (kernel image, on
// the framework thread "Software_Manager"): the unload hand-shake, partition
// stops and unit restarts, the partition and thread list, CPU and memory use.
#pragma once

#include "svr_api.h"

// The component's callbacks, for SvrComponentCreateV2 (version 1).
const svrRequiredInterfaceT *SmsGetRequiredInterface();

// Enters an AddressSpace whose threads do not register for unload (the
// thread monitor) in the partition table, so that it is listed. Call it
// before the framework threads start.
void SmsAddressSpaceEnter(const char *name, uint32_t addressSpaceId);

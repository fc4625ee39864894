// The software manager's component "SoftwareMgmtService" (kernel image, on
// the framework thread "Software_Manager"): the release the unit runs, its
// installation records and packages, the AddressSpaces it starts, stops and
// restarts, and their CPU and memory use.
#pragma once

#include "svr_api.h"

// The component's name "SoftwareMgmtService", its interface version (1) and
// its callbacks, for SvrComponentCreateV2.
const char *SmsGetComponentName();
uint32_t SmsGetComponentVersion();
const svrRequiredInterfaceT *SmsGetRequiredInterface();


// The software manager's part of the kernel's start-up, before the framework
// is initialised: the boot record of the boot information (its default when
// the boot loader left none) goes into the system scratch area, which is
// procured, mapped and published with its lock; the work area behind its
// header becomes the download area. SMS_STATUS_SUCCESS, or
// SMS_STATUS_NOT_AVAILABLE with no download area when the scratch area
// cannot be had.
uint32_t SmsEarlyInitialise();

// The download area SmsEarlyInitialise found: its base (0 when none) and size.
uintptr_t SmsDownloadAreaBaseGet();
uint32_t SmsDownloadAreaSizeGet();

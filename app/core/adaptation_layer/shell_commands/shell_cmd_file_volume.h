// SHOW FLASH and SHOW NVS: the volume figures of the flash and NVS devices.
#pragma once

#include "utlcmd.h"

// SHOW FLASH and SHOW NVS (nothing may follow the keyword): a blank line,
// then fileVolumeShow of the device. 1, or 0 when the display failed.
int32_t fileShowFlashCmd(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t fileShowNvsCmd(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);

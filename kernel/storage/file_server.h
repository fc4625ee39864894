// The file server "FileServer" (interface version 1) of the kernel image.
// Until the FAT layer takes over, it keeps the files of each device in a
// directory of the unit's board directory: "flash", "nvs", "card", "card2",
// "ram" and "ram2". Names are folded to lower case on the host, so look-up is
// without regard to letter case, and no name reaches outside its device's
// directory ("." and ".." path elements are refused with code 14, host
// symbolic links with code 30).
#pragma once

#include "svr_api.h"

// The component's name "FileServer", version and callbacks, for
// SvrComponentCreate on the kernel's file-system thread.
const char *FileGetComponentName();
uint32_t FileGetVersion();
const svrRequiredInterfaceT *FileGetRequiredInterface();
// Hands the created component to the server before the threads start and
// makes the six device directories in the board directory when missing; a
// unit without a board directory still gets its server, whose devices are
// then not present. FUNCTION_CAN_ONLY_BE_CALLED_ONCE, changing nothing,
// after the first call.
svrStatusT FileComponentHandleSet(svrHandleT component);

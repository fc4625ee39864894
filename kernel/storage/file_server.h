// The file server "FileServer" (interface version 1) of the kernel image.
// Until the FAT layer takes over, it keeps the files of each device in a
// directory of the unit's board directory: "flash", "nvs", "card", "card2",
// "ram" and "ram2". Names are folded to lower case on the host, so look-up is
// without regard to letter case, and no name reaches outside its device's
// directory ("." and ".." path elements are refused with code 14, host
// symbolic links with code 30).
#pragma once

#include "portkern.h"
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

// The file-system start-up the kernel hands the server: given the port
// table and the big-endian configuration records of the flash (76 bytes)
// and the NVS (20 bytes), each null when its component is not announced,
// it configures the drivers and starts the drives; TRUE when all went well.
using fileSystemStartT = BOOL (*)(const fsPortTableT *port, const uint8_t *flashRecord,
                                  uint32_t flashLength, const uint8_t *nvsRecord,
                                  uint32_t nvsLength);
// Sets the start-up the component runs at its start-up, before it serves
// any request: it then waits for the unit information of the main board's
// components, prints " Initialising file system access ", runs the
// start-up and prints "done" or "Failed". Without one (a test of the
// server alone) the component starts without it. Call before the threads
// start.
void FileSystemStartSet(fileSystemStartT start);

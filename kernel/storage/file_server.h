// The file server "FileServer" (interface version 1) of the kernel image:
// the unit's FAT volumes "flash", "nvs" and "card" for the application and
// the kernel's clients. At its start-up it starts the SPI controllers,
// configures and starts the file system from the unit information, then
// registers every primitive it serves.
#pragma once

#include "svr_api.h"

// The component's name "FileServer", version and callbacks, for
// SvrComponentCreate on the kernel's file-system thread.
const char *FileGetComponentName();
uint32_t FileGetVersion();
const svrRequiredInterfaceT *FileGetRequiredInterface();
// Hands the created component to the server before the threads start.
// FUNCTION_CAN_ONLY_BE_CALLED_ONCE, changing nothing, after the first call.
svrStatusT FileComponentHandleSet(svrHandleT component);

// The component's start-up callback: keeps the server API object, waits
// for the unit information, starts the SPI controllers, initialises
// file-system access (the start-up line " Initialising file system access
// .... done" or "Failed") and registers the handlers in ascending order of
// primitive, the self-tests last; the handlers are registered whether or
// not the file system started.
void FileOnStartup(const void *serverApi);

// Makes the server start the file system at its start-up (the SPI
// controllers, the drivers from the unit's flash, NVS and SD card records,
// the drives), with the start-up line on the console. Without it (a test of
// the server alone) none of that happens. Call before the threads start.
void FileSystemStartEnable();

// The destructive memory tests the self-tests "FlashMemory" and
// "NvsMemory" run: the flash's file-system area (quit, when given, tells
// whether the operator ended it) and the whole NVS; TRUE when they passed.
struct fileMemoryTestsT {
    BOOL (*flash)(BOOL *quit);
    BOOL (*nvs)();
};
// Sets the memory tests (copied); without them both tests report failure.
// Call before the threads start.
void FileMemoryTestsSet(const fileMemoryTestsT *tests);

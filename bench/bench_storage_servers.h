// The storage benchmarks' server side: the kernel's file-system thread with
// the three storage servers the file client looks up.
#pragma once

#include "fallback_server.h"
#include "file_server.h"
#include "hwdb_server.h"
#include "svr_interface.h"

// Creates "File_System_Service" with the file, fallback and hardware
// database servers and starts the threads; FALSE when any step failed.
inline bool BenchStorageServersStart()
{
    uint32_t thread = 0;
    if (SvrThreadCreate("File_System_Service", 127, 0x4000, 60, 10, 50, &thread) != 0)
        return false;
    struct serverT {
        const char *(*NameGet)();
        uint32_t (*VersionGet)();
        const svrRequiredInterfaceT *(*RequiredInterfaceGet)();
        svrStatusT (*HandleSet)(svrHandleT component);
    };
    const serverT servers[] = {
        {FileGetComponentName, FileGetVersion, FileGetRequiredInterface, FileComponentHandleSet},
        {FallbackGetComponentName, FallbackGetVersion, FallbackGetRequiredInterface,
         FallbackComponentHandleSet},
        {HwdbGetComponentName, HwdbGetVersion, HwdbGetRequiredInterface, HwdbComponentHandleSet},
    };
    for (const serverT &server : servers) {
        svrHandleT component = 0;
        if (SvrComponentCreate(thread, server.NameGet(), server.VersionGet(),
                               server.RequiredInterfaceGet(), &component) != 0 ||
            server.HandleSet(component) != 0)
            return false;
    }
    return SvrStartThreads() == 0;
}

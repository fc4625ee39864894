// The kernel's file-system thread for the storage-server tests: one
// framework thread carrying the given servers' components, each created
// through its server's getters and handed back to it, as the kernel's
// start-up does.
#pragma once

#include <initializer_list>

#include "svr_context.h"

struct storageTestServerT {
    const char *(*NameGet)();
    uint32_t (*VersionGet)();
    const svrRequiredInterfaceT *(*RequiredInterfaceGet)();
    svrStatusT (*HandleSet)(svrHandleT component);
};

// Creates the thread and the components in the order given (before
// SvrStartThreads); the first failing framework status otherwise.
inline svrStatusT StorageTestThreadCreate(std::initializer_list<storageTestServerT> servers)
{
    uint32_t thread = 0;
    svrStatusT status = SvrThreadCreate("File_System_Service", 127, 0x4000, 60, 10, 50, &thread);
    for (const storageTestServerT &server : servers) {
        if (status != SVR_STATUS_SUCCESS)
            break;
        svrHandleT component = 0;
        status = SvrComponentCreate(thread, server.NameGet(), server.VersionGet(),
                                    server.RequiredInterfaceGet(), &component);
        if (status == SVR_STATUS_SUCCESS)
            status = server.HandleSet(component);
    }
    return status;
}

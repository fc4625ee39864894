// The file-client benchmarks' server side: the board directory both
// processes use, a file put into the flash volume, and the kernel's
// file-system thread with the three storage servers the file client looks
// up.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "fallback_server.h"
#include "fat.h"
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

// A new board directory under /tmp named after prefix, made the unit's
// board directory with a unit id of unitStem and this process's id; FALSE
// when it could not be made.
inline bool BenchBoardDirectoryMake(const char *prefix, const char *unitStem,
                                    std::filesystem::path *root)
{
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return false;
    *root = pattern;
    setenv("QUILLON_BOARD_DIR", pattern.c_str(), 1);
    setenv("QUILLON_UNIT_ID", (unitStem + std::to_string(getpid())).c_str(), 1);
    return true;
}

// Writes bytes as the volume file kitName (created or emptied first).
inline bool BenchVolumeFileWrite(const char *kitName, std::span<const uint8_t> bytes)
{
    const int32_t fd = fatOpen(kitName, FAT_O_CREAT | FAT_O_TRUNC | FAT_O_RDWR, FAT_S_IREAD | FAT_S_IWRITE);
    const auto size = static_cast<int32_t>(bytes.size());
    const bool written = fd >= 0 && fatWrite(fd, bytes.data(), size) == size;
    return fd >= 0 && fatClose(fd) && written;
}

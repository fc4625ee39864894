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

#include "bench_support.h"
#include "fallback_server.h"
#include "fat.h"
#include "file_interface.h"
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

// The body of a benchmark's file-service process: the media the benchmark
// wants (`media`), the kernel's part of the unit and the storage servers,
// then the ready signal; it waits to be ended. 1 when a step failed.
inline int BenchFileServe(bool (*media)(), int ready)
{
    if (!media() || !BenchKernelStart() || !BenchStorageServersStart() || !BenchReadySignal(ready))
        return 1;
    for (;;)
        pause();
}

// A benchmark's file service and this process's file client: a new board
// directory (BenchBoardDirectoryMake with prefix and unitStem), the board
// prepared in it (`prepare`, may be nullptr), the server process running
// `serve`, then the file client. nullptr on success, else what failed.
inline const char *BenchFileServiceStart(const char *prefix, const char *unitStem,
                                         bool (*prepare)(const std::filesystem::path &root),
                                         int (*serve)(int ready), std::filesystem::path *root,
                                         pid_t *server)
{
    if (!BenchBoardDirectoryMake(prefix, unitStem, root))
        return "no scratch directory";
    if (prepare != nullptr && !prepare(*root))
        return "the board could not be prepared";
    *server = BenchServerStart(serve);
    if (*server < 0)
        return "the file server did not start";
    if (const char *failed = BenchClientStart(0, 0))
        return failed;
    if (!FileInterfaceInitialise())
        return "file client start-up failed";
    return nullptr;
}

// Ends the server process and removes the board directory.
inline void BenchFileServiceStop(pid_t server, const std::filesystem::path &root)
{
    BenchServerStop(server);
    if (!root.empty())
        std::filesystem::remove_all(root);
}

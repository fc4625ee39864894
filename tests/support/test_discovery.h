// The unit discovery service in a test process: a board directory of the
// process's own (board description and boot information, named by
// QUILLON_BOARD_DIR), and discovery started on a worker of the test's thread.
#pragma once

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "svr_context.h"
#include "uds_server.h"
#include "utl_wire.h"

inline std::string &TestDiscoveryDirectory()
{
    static std::string directory;
    return directory;
}

// Makes the directory "<prefix>-<pid>" with the description and boot
// information of a main board of `type` with `memoryMb`.
inline void TestDiscoveryBoardMake(const char *prefix, const std::string &boardJson, uint32_t type,
                                   uint32_t memoryMb)
{
    std::string &directory = TestDiscoveryDirectory();
    directory = (std::filesystem::temp_directory_path() /
                 (std::string(prefix) + "-" + std::to_string(getpid())))
                    .string();
    std::filesystem::create_directories(directory);
    std::ofstream(directory + "/board.json") << boardJson;
    std::array<uint8_t, 400> block{};
    UtlWirePutU32(block.data() + 0x000, 1);
    UtlWirePutU32(block.data() + 0x164, memoryMb);
    UtlWirePutU32(block.data() + 0x168, type);
    std::ofstream(directory + "/bootinfo.bin", std::ios::binary)
        .write(reinterpret_cast<const char *>(block.data()), block.size());
    setenv("QUILLON_BOARD_DIR", directory.c_str(), 1);
}

inline void TestDiscoveryBoardRemove()
{
    std::error_code error;
    std::filesystem::remove_all(TestDiscoveryDirectory(), error);
}

// The discovery component on a thread of the kernel's parameters, made
// after the start (a worker of the test's thread), so that the test's
// requests are in before discovery runs.
inline svrStatusT TestDiscoveryStart()
{
    uint32_t thread = 0;
    const svrStatusT created =
        SvrThreadCreate(UDS_SERVER_THREAD_NAME, 127, 0x4000, 60, 20, 10, &thread);
    if (created != SVR_STATUS_SUCCESS)
        return created;
    svrHandleT component = 0;
    const svrStatusT added = SvrComponentCreateV2(
        thread, UdsGetComponentName(), UdsGetComponentVersion(), UdsGetRequiredInterface(),
        &component);
    return added == SVR_STATUS_SUCCESS ? SvrStartWorkerThread(thread) : added;
}

// The process of the storage-server tests plays the kernel: a board
// directory of its own (made at start, removed at the end), the three
// start-up semaphores, the framework with the real fallback and
// hardware-database servers on the file-system thread, both clients
// initialised and the main thread a non-framework thread.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "fallback_server.h"
#include "hwdb_server.h"
#include "storage_test_thread.h"
#include "svr_context.h"
#include "svr_interface.h"
#include "test_unit.h"

class StorageTestUnit : public ::testing::Environment {
public:
    void SetUp() override
    {
        char pattern[] = "/tmp/quillon-storage-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Directory() = pattern;
        setenv("QUILLON_BOARD_DIR", pattern, 1);
        ASSERT_TRUE(TestFrameworkStart());
        ASSERT_EQ(StorageTestThreadCreate(
                      {{FallbackGetComponentName, FallbackGetVersion, FallbackGetRequiredInterface,
                        FallbackComponentHandleSet},
                       {HwdbGetComponentName, HwdbGetVersion, HwdbGetRequiredInterface,
                        HwdbComponentHandleSet}}),
                  SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
        ASSERT_TRUE(FallbackInterfaceInitialise());
        ASSERT_TRUE(HwdbInterfaceInitialise());
        ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 0, 0, nullptr), SVR_STATUS_SUCCESS);
    }

    void TearDown() override
    {
        std::error_code error;
        std::filesystem::remove_all(Directory(), error);
    }

    static std::string &Directory()
    {
        static std::string directory;
        return directory;
    }

    // A file of the board directory, whole.
    static std::vector<uint8_t> FileRead(const char *name)
    {
        std::ifstream file(Directory() + "/" + name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    static void FileWrite(const char *name, const std::vector<uint8_t> &bytes)
    {
        std::ofstream file(Directory() + "/" + name, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char *>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    // Overwrites a big-endian word of a file at offset.
    static void FileWordPut(const char *name, uint32_t offset, uint32_t value)
    {
        std::vector<uint8_t> bytes = FileRead(name);
        ASSERT_LE(offset + 4, bytes.size());
        for (uint32_t index = 0; index < 4; ++index)
            bytes[offset + index] = static_cast<uint8_t>(value >> (24 - 8 * index));
        FileWrite(name, bytes);
    }

    static void FileRemove(const char *name)
    {
        std::error_code error;
        std::filesystem::remove(Directory() + "/" + name, error);
    }
};

// Registered once for the test program, whichever test file comes first.
inline ::testing::Environment *const storageTestUnit_g =
    ::testing::AddGlobalTestEnvironment(new StorageTestUnit);

// The board an NVS test runs on: the board model with the NVS backed by a
// file of a temporary board directory, the porting layer's console captured,
// and the NVS driver started on the board's NVS record.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board_model.h"
#include "board_model_nvs.h"
#include "drnvs.h"
#include "portkern.h"
#include "utl_format.h"
#include "utl_wire.h"

// The board's NVS record.
inline constexpr nvsConfig NVS_TEST_BOARD_CONFIG {20, 1, 0xFE000000, 0x80000, 1};
inline constexpr int32_t NVS_TEST_DRIVE = 1;

// What the porting layer's callbacks saw.
struct nvsTestConsoleT {
    std::string printed;  // the prints and the console lines, in order
    uint32_t assertions;
    uint32_t kicks;
    uint32_t keyPolls;
    // What the operator does at each key poll (counted from 1): the key
    // pressed, or 0; no operator when null.
    int32_t (*keyAt)(uint32_t poll);
    uint32_t driveFlags;
};

inline nvsTestConsoleT &nvsTestConsole()
{
    static nvsTestConsoleT console {};
    return console;
}

inline int32_t nvsTestPrint(const char *format, va_list args)
{
    char text[512];
    const uint32_t count = UtlStringVprintf(text, sizeof(text) - 1, format, args);
    nvsTestConsole().printed += text;
    return static_cast<int32_t>(count);
}

inline void nvsTestConsolePuts(const char *text)
{
    nvsTestConsole().printed += text;
}

inline void nvsTestAssertFailed(const char *, const char *, const char *, uint32_t)
{
    nvsTestConsole().assertions++;
}

inline void nvsTestKick()
{
    nvsTestConsole().kicks++;
}

inline int32_t nvsTestKeyPoll()
{
    nvsTestConsoleT &console = nvsTestConsole();
    ++console.keyPolls;
    return console.keyAt != nullptr ? console.keyAt(console.keyPolls) : 0;
}

// The NVS drive's entry is the only one.
inline uint32_t *nvsTestDriveFlags(int32_t driveNumber)
{
    return driveNumber == NVS_TEST_DRIVE ? &nvsTestConsole().driveFlags : nullptr;
}

// A warm start of the NVS drive from clear flags; the flags it set.
inline uint32_t NvsTestWarmStart()
{
    nvsTestConsole().driveFlags = 0;
    EXPECT_EQ(nvsDeviceControl(NVS_TEST_DRIVE, NVS_CONTROL_WARM_START, nullptr), 0);
    return nvsTestConsole().driveFlags;
}

class NvsTestBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        const boardModelConfigT config {8};
        ASSERT_TRUE(BoardModelInitialise(&config));
        std::string pattern = (std::filesystem::temp_directory_path() / "nvs-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
        ASSERT_TRUE(BoardModelNvsAttach(NvsFile().c_str()));
        nvsTestConsole() = {};
        fsPortTableT table {};
        table.size = FS_PORT_TABLE_BYTES;
        table.print = nvsTestPrint;
        table.consolePuts = nvsTestConsolePuts;
        table.assertFailed = nvsTestAssertFailed;
        table.watchdogKick = nvsTestKick;
        table.keyPoll = nvsTestKeyPoll;
        ASSERT_TRUE(portTableInstall(&table));
        portAssertionsEnabledSet(TRUE);
        nvsDriveFlagsFindSet(nvsTestDriveFlags);
        ASSERT_EQ(nvsInitialise(&NVS_TEST_BOARD_CONFIG, FALSE), 0);
    }

    void TearDown() override
    {
        std::filesystem::remove_all(directory_);
    }

    std::string NvsFile() const
    {
        return (directory_ / BOARD_NVS_FILE_NAME).string();
    }

    // The NVS file's bytes as the host sees them.
    std::vector<uint8_t> NvsImage() const
    {
        std::ifstream file(NvsFile(), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path directory_;
};

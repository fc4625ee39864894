// The board a flash-driver test runs on: the board model with the flash
// backed by a file of a temporary board directory, the porting layer's
// console, clock and hooks captured, and the board's flash record.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "board_model.h"
#include "board_model_flash.h"
#include "drflsmtd.h"
#include "portkern.h"
#include "utl_format.h"

inline constexpr uint32_t FLASH_TEST_BLOCK = 0x20000;
inline constexpr uint32_t FLASH_TEST_DATABASE = 0x01FA0000;
inline constexpr uint32_t FLASH_TEST_RESERVED = 0x01FC0000;

// The board's flash record: 32 MB at 0xF8000000 on a 16-bit bus, areas at
// the end, 256 KB reserved, 128 KB database.
inline flashConfigT FlashTestBoardConfig()
{
    flashConfigT config {};
    config.configSize = FLASH_CONFIG_BYTES;
    config.configVersion = FLASH_CONFIG_VERSION;
    config.flashStartAddress = BOARD_FLASH_BASE;
    config.flashTotalSize = BOARD_FLASH_SIZE;
    config.flashType = FLASH_TYPE_STRATA16;
    config.areasFromStartOffset = FLASH_AREAS_NOT_HERE;
    config.areasFromEndOffset = 0;
    config.reservedAreaSize = 0x40000;
    config.databaseAreaSize = 0x20000;
    return config;
}

// What the porting layer's callbacks saw, and the clock they read.
struct flashTestPortT {
    std::string printed;
    std::vector<std::string> assertions;
    uint32_t kicks;
    std::deque<uint32_t> clock;  // readings still to come; the last one repeats
    uint32_t clockNow;
};

inline flashTestPortT &flashTestPort()
{
    static flashTestPortT port {};
    return port;
}

inline int32_t flashTestPrint(const char *format, va_list args)
{
    char text[512];
    const uint32_t count = UtlStringVprintf(text, sizeof(text) - 1, format, args);
    flashTestPort().printed += text;
    return static_cast<int32_t>(count);
}

inline void flashTestAssertFailed(const char *expression, const char *, const char *, uint32_t)
{
    flashTestPort().assertions.emplace_back(expression);
}

inline void flashTestKick()
{
    flashTestPort().kicks++;
}

inline uint32_t flashTestClock()
{
    flashTestPortT &port = flashTestPort();
    if (!port.clock.empty()) {
        port.clockNow = port.clock.front();
        port.clock.pop_front();
    }
    return port.clockNow;
}

inline void flashTestDelay(uint32_t)
{
}

// The accesses the bus trace kept, oldest first; the trace is stopped.
inline std::vector<boardBusAccessT> FlashTestTraceTaken()
{
    std::vector<boardBusAccessT> accesses(4096);
    accesses.resize(BoardBusTraceGet(accesses.data(), static_cast<uint32_t>(accesses.size())));
    BoardBusTraceStop();
    return accesses;
}

// Only the writes of a trace.
inline std::vector<boardBusAccessT> FlashTestWrites(const std::vector<boardBusAccessT> &trace)
{
    std::vector<boardBusAccessT> writes;
    for (const boardBusAccessT &access : trace)
        if (access.write)
            writes.push_back(access);
    return writes;
}

class FlashTestBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        const boardModelConfigT config {8};
        ASSERT_TRUE(BoardModelInitialise(&config));
        std::string pattern =
            (std::filesystem::temp_directory_path() / "flash-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
        flashTestPort() = {};
        fsPortTableT table {};
        table.size = FS_PORT_TABLE_BYTES;
        table.print = flashTestPrint;
        table.assertFailed = flashTestAssertFailed;
        table.watchdogKick = flashTestKick;
        table.elapsedMs = flashTestClock;
        table.delayUs = flashTestDelay;
        ASSERT_TRUE(portTableInstall(&table));
    }

    void TearDown() override
    {
        BoardBusTraceStop();
        portTableClear();
        std::filesystem::remove_all(directory_);
    }

    std::string FlashFile() const { return (directory_ / BOARD_FLASH_FILE_NAME).string(); }

    // Backs the model with this test's flash file (created blank).
    void Attach(uint32_t busWidth = 2, uint32_t windowSize = 0)
    {
        const std::string path = FlashFile();
        const boardModelFlashConfigT config {path.c_str(), busWidth, windowSize};
        ASSERT_TRUE(BoardModelFlashAttach(&config));
    }

    // Attaches a blank flash and starts the driver on the board's record.
    void Start(BOOL verifyWrites = FALSE)
    {
        Attach();
        const flashConfigT config = FlashTestBoardConfig();
        ASSERT_EQ(flashMtdInitialise(&config, verifyWrites), 0u);
    }

    // Bytes of the flash file, as a host tool sees them.
    std::vector<uint8_t> FileBytes(uint32_t offset, uint32_t length) const
    {
        std::vector<uint8_t> bytes(length);
        const int fd = open(FlashFile().c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(pread(fd, bytes.data(), length, offset), static_cast<ssize_t>(length));
        close(fd);
        return bytes;
    }

    void FilePut(uint32_t offset, const std::vector<uint8_t> &bytes) const
    {
        const int fd = open(FlashFile().c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), offset),
                  static_cast<ssize_t>(bytes.size()));
        close(fd);
    }

    std::filesystem::path directory_;
};

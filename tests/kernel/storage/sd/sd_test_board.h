// The board an SD driver test runs on: the card model on the CPM SPI model
// with its image in a temporary board directory, the slot's lines, the SPI
// controller driver, and the porting layer's callbacks bound to them (the
// registers by logical index to the slot's lines, the SPI callbacks to the
// controller driver), with the SD driver started on the board's record.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "board_model.h"
#include "board_model_sd.h"
#include "board_model_slot.h"
#include "board_model_spi.h"
#include "drsd.h"
#include "portkern.h"
#include "spi.h"
#include "utl_format.h"

// The board's SD configuration record and the card's drive.
inline constexpr sdConfig SD_TEST_CONFIG = {36, 1, 71, 72, 73, 74, 0, 1, 1};
inline constexpr int32_t SD_TEST_DRIVE = 3;
inline constexpr uint64_t SD_TEST_MEGABYTE = 1024 * 1024;

struct sdTestBoardT {
    std::string printed;
    uint32_t driveFlags;
};

inline sdTestBoardT &sdTestBoard()
{
    static sdTestBoardT board{};
    return board;
}

inline BOOL sdTestDriveEntry(int32_t driveNumber, uint32_t **flags, uint32_t *signature)
{
    if (driveNumber != SD_TEST_DRIVE)
        return FALSE;
    *flags = &sdTestBoard().driveFlags;
    *signature = SD_SIGNATURE;
    return TRUE;
}

// The slot's lines by the record's logical indices.
inline BOOL sdTestLineOf(uint32_t index, boardSlotLineT *line)
{
    constexpr boardSlotLineT lines[] = {boardSlotLineT::Present, boardSlotLineT::Changed,
                                        boardSlotLineT::ChangedReset, boardSlotLineT::WriteProtect};
    if (index < SD_TEST_CONFIG.presentIndex || index > SD_TEST_CONFIG.writeProtectIndex)
        return FALSE;
    *line = lines[index - SD_TEST_CONFIG.presentIndex];
    return TRUE;
}

inline BOOL sdTestRegisterRead(uint32_t index, uint32_t *value)
{
    boardSlotLineT line{};
    return sdTestLineOf(index, &line) && BoardModelSlotLineRead(line, value);
}

inline BOOL sdTestRegisterWrite(uint32_t index, uint32_t value)
{
    boardSlotLineT line{};
    return sdTestLineOf(index, &line) && BoardModelSlotLineWrite(line, value);
}

inline uint32_t sdTestElapsedMs()
{
    using std::chrono::milliseconds;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<milliseconds>(now).count());
}

inline void sdTestDelayUs(uint32_t microseconds)
{
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

inline void sdTestConsolePuts(const char *text)
{
    sdTestBoard().printed += text;
}

inline uint32_t sdTestPrintToBuffer(char *buffer, uint32_t size, const char *format, va_list args)
{
    return size == 0 ? 0 : UtlStringVprintf(buffer, size - 1, format, args);
}

inline BOOL sdTestClockSet(uint32_t controller, uint32_t kHz)
{
    return SpiControllerClockSet(controller, kHz, nullptr) == SPI_OK ? TRUE : FALSE;
}

inline BOOL sdTestSelect(uint32_t controller, uint32_t chipSelect)
{
    return SpiControllerSelect(controller, chipSelect) == SPI_OK ? TRUE : FALSE;
}

inline BOOL sdTestDeselect(uint32_t controller, uint32_t chipSelect)
{
    return SpiControllerDeselect(controller, chipSelect) == SPI_OK ? TRUE : FALSE;
}

inline BOOL sdTestReceive(uint32_t controller, uint8_t *buffer, uint32_t count)
{
    return SpiControllerRead(controller, buffer, count) == SPI_OK ? TRUE : FALSE;
}

inline BOOL sdTestSend(uint32_t controller, const uint8_t *buffer, uint32_t count)
{
    return SpiControllerWrite(controller, buffer, count) == SPI_OK ? TRUE : FALSE;
}

inline void sdTestWordPut(std::vector<uint8_t> &record, uint32_t offset, uint32_t value)
{
    for (uint32_t index = 0; index < 4; index++)
        record[offset + index] = static_cast<uint8_t>(value >> (24 - 8 * index));
}

// The board's SPI controller record: the CPM SPI at 166,666 kHz.
inline std::vector<uint8_t> sdTestSpiRecord()
{
    std::vector<uint8_t> record(SPI_CONFIG_SIZE);
    sdTestWordPut(record, SPI_CONFIG_REGISTER_BASE, BOARD_CCSR_BASE);
    sdTestWordPut(record, SPI_CONFIG_INPUT_CLOCK, 166666);
    sdTestWordPut(record, SPI_CONFIG_SLEEP_THRESHOLD, 1000);
    sdTestWordPut(record, SPI_CONFIG_TYPE, SPI_TYPE_CPM);
    sdTestWordPut(record, SPI_CONFIG_PARAMETER_AREA, BOARD_CPM_DPRAM_BASE + 0x2000);
    return record;
}

class SdTestBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        const boardModelConfigT config{8};
        ASSERT_TRUE(BoardModelInitialise(&config));
        ASSERT_TRUE(BoardModelSpiInitialise());
        ASSERT_TRUE(BoardModelSdSpiAttach(0));
        const std::vector<uint8_t> record = sdTestSpiRecord();
        ASSERT_EQ(SpiControllerCreateFrom(0, record.data(), SPI_CONFIG_SIZE), SPI_OK);
        ASSERT_EQ(SpiControllerOpen(0), SPI_OK);

        std::string pattern = (std::filesystem::temp_directory_path() / "sd-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;

        sdTestBoard() = {};
        fsPortTableT table{};
        table.size = FS_PORT_TABLE_BYTES;
        table.consolePuts = sdTestConsolePuts;
        table.elapsedMs = sdTestElapsedMs;
        table.delayUs = sdTestDelayUs;
        table.registerRead = sdTestRegisterRead;
        table.registerWrite = sdTestRegisterWrite;
        table.spiClockSet = sdTestClockSet;
        table.spiSelect = sdTestSelect;
        table.spiDeselect = sdTestDeselect;
        table.spiReceive = sdTestReceive;
        table.spiSend = sdTestSend;
        table.printToBuffer = sdTestPrintToBuffer;
        ASSERT_TRUE(portTableInstall(&table));
        sdDriveEntryFindSet(sdTestDriveEntry);
    }

    void TearDown() override
    {
        BoardBusTraceStop();
        BoardModelSdFaultsClear();
        BoardModelSlotRemove();
        BoardModelSlotWriteProtectSet(FALSE);
        SpiControllersStop();
        portTableClear();
        std::filesystem::remove_all(directory_);
    }

    // Makes an image of bytes (sparse) and puts it in the slot.
    void CardInsert(uint64_t bytes)
    {
        const std::string path = ImagePath();
        std::ofstream(path, std::ios::binary).close();
        std::filesystem::resize_file(path, bytes);
        ASSERT_TRUE(BoardModelSlotInsert(path.c_str()));
    }

    // Starts the driver and the drive as the start-up does: initialise
    // (the changed latch is reset) and warm start.
    void DriverStart()
    {
        ASSERT_EQ(sdInitialise(&SD_TEST_CONFIG, FALSE), 0);
        ASSERT_EQ(sdDeviceControl(SD_TEST_DRIVE, SD_CONTROL_WARM_START, nullptr), 0);
    }

    std::string ImagePath() const { return (directory_ / BOARD_SD_FILE_NAME).string(); }

    sdStatistics Statistics() const
    {
        sdStatistics statistics{};
        statistics.size = SD_STATISTICS_SIZE;
        statistics.version = SD_STATISTICS_VERSION;
        statistics.one = 1;
        EXPECT_TRUE(sdStatisticsGet(&statistics));
        return statistics;
    }

    std::filesystem::path directory_;
};

// The board a file-system start-up test runs on: the board model with the
// flash and the NVS backed by files of a temporary board directory (blank
// at first, as on a new board), the console of the porting layer captured,
// and the start-up configuration the file server builds from the board's
// flash and NVS configuration records.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "apiinit.h"
#include "board_model.h"
#include "board_model_flash.h"
#include "board_model_nvs.h"
#include "fat.h"
#include "utl_format.h"
#include "utl_wire.h"

// The board's configuration records as the unit information carries them.
inline constexpr uint32_t STARTUP_FLASH_WORDS[] = {76, 1, 0xF8000000, 0x02000000, 0, 0, 0, 0, 0, 0,
                                                   0,  0, 0, 2, 0xFFFFFFFF, 0, 0x40000, 0x20000, 0};
inline constexpr uint32_t STARTUP_NVS_WORDS[] = {20, 1, 0xFE000000, 0x80000, 1};

inline constexpr int32_t STARTUP_NVS_DRIVE = 1;
inline constexpr int32_t STARTUP_FLASH_DRIVE = 2;
inline constexpr int32_t STARTUP_CARD_DRIVE = 3;

// What the first boot of a blank board prints.
inline const std::string STARTUP_FIRST_BOOT_NVS =
    "\r\n   Formatting nvs: " + std::string(46, '.') + " done";
inline const std::string STARTUP_FIRST_BOOT_FLASH =
    "\r\n   Formatting flash: " + std::string(44, '.') + " done";
inline const std::string STARTUP_CONTINUING =
    "\r\n   Continuing to initialise " + std::string(37, '.') + " ";

template <size_t wordCount>
std::vector<uint8_t> StartupRecord(const uint32_t (&words)[wordCount])
{
    std::vector<uint8_t> record(wordCount * 4);
    for (size_t word = 0; word < wordCount; ++word)
        UtlWirePutU32(record.data() + word * 4, words[word]);
    return record;
}

inline std::string &StartupConsole()
{
    static std::string console;
    return console;
}

inline void StartupConsolePuts(const char *text) { StartupConsole() += text; }

inline int32_t StartupPrint(const char *format, va_list args)
{
    char text[512];
    const uint32_t count = UtlStringVprintf(text, sizeof(text) - 1, format, args);
    StartupConsole() += text;
    return static_cast<int32_t>(count);
}

class StartupTestBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        const boardModelConfigT config{8};
        ASSERT_TRUE(BoardModelInitialise(&config));
        std::string pattern =
            (std::filesystem::temp_directory_path() / "startup-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
        PowerCycle();
    }

    void TearDown() override { std::filesystem::remove_all(directory_); }

    // Attaches the media again, as a power cycle of the board does.
    void PowerCycle()
    {
        const std::string flash = FlashFile();
        const boardModelFlashConfigT flashConfig{flash.c_str(), 2, 0};
        ASSERT_TRUE(BoardModelFlashAttach(&flashConfig));
        ASSERT_TRUE(BoardModelNvsAttach(NvsFile().c_str()));
    }

    static fsPortTableT PortTable()
    {
        fsPortTableT port{};
        port.size = FS_PORT_TABLE_BYTES;
        port.consolePuts = StartupConsolePuts;
        port.print = StartupPrint;
        return port;
    }

    // Builds the block the file server builds for the board.
    static void BlockBuild(fsStartupBlockT *block)
    {
        const fsPortTableT port = PortTable();
        const std::vector<uint8_t> flash = StartupRecord(STARTUP_FLASH_WORDS);
        const std::vector<uint8_t> nvs = StartupRecord(STARTUP_NVS_WORDS);
        ASSERT_TRUE(fsStartupBlockBuild(&port, flash.data(), static_cast<uint32_t>(flash.size()),
                                        nvs.data(), static_cast<uint32_t>(nvs.size()), block));
    }

    // One boot's file-system start-up; the console it printed.
    std::string Boot(BOOL *started = nullptr)
    {
        static fsStartupBlockT block;
        BlockBuild(&block);
        StartupConsole().clear();
        const BOOL configured = fsStartupConfigure(&block.header);
        const BOOL drives = configured ? fsDrivesStart() : FALSE;
        if (started != nullptr)
            *started = drives;
        else
            EXPECT_TRUE(drives) << StartupConsole();
        return StartupConsole();
    }

    std::string FlashFile() const { return (directory_ / BOARD_FLASH_FILE_NAME).string(); }
    std::string NvsFile() const { return (directory_ / BOARD_NVS_FILE_NAME).string(); }

    // Bytes of a medium's file as the host sees them.
    static std::vector<uint8_t> FileBytes(const std::string &path, size_t offset, size_t count)
    {
        std::ifstream file(path, std::ios::binary);
        file.seekg(static_cast<std::streamoff>(offset));
        std::vector<uint8_t> bytes(count);
        file.read(reinterpret_cast<char *>(bytes.data()), static_cast<std::streamsize>(count));
        return bytes;
    }

    // Runs a host command; its exit status and output.
    static int HostCommand(const std::string &command, std::string *output)
    {
        output->clear();
        FILE *pipe = ::popen((command + " 2>&1").c_str(), "r");
        if (pipe == nullptr)
            return -1;
        char chunk[256];
        while (std::fgets(chunk, sizeof chunk, pipe) != nullptr)
            *output += chunk;
        const int status = ::pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::filesystem::path directory_;
};

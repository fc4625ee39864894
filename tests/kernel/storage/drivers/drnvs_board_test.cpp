// The board's NVS model as the driver sees it: battery-backed across power
// cycles, a file longer than the NVS refused untouched, a file cut short
// filled up with ones, and the writes written through to the disk.
#include <sys/vfs.h>
#include <linux/magic.h>

#include <array>
#include <cctype>
#include <chrono>
#include <thread>

#include "drnvs_test_board.h"

namespace {

using NvsBoard = NvsTestBoard;

TEST_F(NvsBoard, FormattedNvsSurvivesAPowerCycle)
{
    ASSERT_EQ(nvsDeviceControl(NVS_TEST_DRIVE, NVS_CONTROL_FORMAT, nullptr), 0);
    std::array<uint8_t, NVS_SECTOR_DATA_SIZE> data {};
    data.fill(0x3C);
    ASSERT_TRUE(nvsIo(NVS_TEST_DRIVE, 100, data.data(), 1, false));

    // Power off: the NVS is on another board for a while; power on again.
    const std::string other = (directory_ / "other.bin").string();
    ASSERT_TRUE(BoardModelNvsAttach(other.c_str()));
    EXPECT_EQ(BoardBusRead8(0xFE000000), 0) << "a new file starts blank";
    ASSERT_TRUE(BoardModelNvsAttach(NvsFile().c_str()));

    ASSERT_EQ(nvsInitialise(&NVS_TEST_BOARD_CONFIG, TRUE), 0);
    nvsTestConsole().driveFlags = 0;
    ASSERT_EQ(nvsDeviceControl(NVS_TEST_DRIVE, NVS_CONTROL_WARM_START, nullptr), 0);
    EXPECT_EQ(nvsTestConsole().driveFlags, NVS_DRIVE_VALID);
    std::array<uint8_t, NVS_SECTOR_DATA_SIZE> read {};
    ASSERT_TRUE(nvsIo(NVS_TEST_DRIVE, 100, read.data(), 1, true));
    EXPECT_EQ(read, data);
    EXPECT_EQ(BoardBusRead32(0xFE000000), NVS_SIGNATURE) << "wider reads are big-endian";
}

TEST_F(NvsBoard, FileLongerThanTheNvsIsRefusedUntouched)
{
    BoardBusWrite8(0xFE000010, 0x77);
    const std::string odd = (directory_ / "odd.bin").string();
    {
        std::ofstream file(odd, std::ios::binary);
        file << std::string(0x80000 + 1, 'x');
    }
    EXPECT_FALSE(BoardModelNvsAttach(odd.c_str()));
    EXPECT_EQ(std::filesystem::file_size(odd), 0x80001u);
    EXPECT_FALSE(BoardModelNvsAttach((directory_ / "missing" / "nvs.bin").c_str()));
    EXPECT_FALSE(BoardModelNvsAttach(nullptr));
    EXPECT_EQ(BoardBusRead8(0xFE000010), 0x77) << "the NVS stays on its file";
}

// A file cut short keeps every byte it held; what it lost reads as all
// ones, so the sector records it took fail their checksums instead of
// passing for zeroed data, and the attach says how much was there.
TEST_F(NvsBoard, FileCutShortKeepsItsBytesAndLosesTheRestToOnes)
{
    ASSERT_EQ(nvsDeviceControl(NVS_TEST_DRIVE, NVS_CONTROL_FORMAT, nullptr), 0);
    EXPECT_EQ(BoardModelNvsCutShortGet(), 0u) << "a new file is no file cut short";
    std::array<uint8_t, NVS_SECTOR_DATA_SIZE> data {};
    data.fill(0x5A);
    ASSERT_TRUE(nvsIo(NVS_TEST_DRIVE, 1, data.data(), 1, false));
    ASSERT_TRUE(nvsIo(NVS_TEST_DRIVE, 2, data.data(), 1, false));
    const std::string other = (directory_ / "other.bin").string();
    ASSERT_TRUE(BoardModelNvsAttach(other.c_str()));
    // Cut in the middle of sector 2's record.
    const uint32_t kept = 40 + 514 * 2 + 100;
    std::filesystem::resize_file(NvsFile(), kept);

    ASSERT_TRUE(BoardModelNvsAttach(NvsFile().c_str()));
    EXPECT_EQ(BoardModelNvsCutShortGet(), kept);
    EXPECT_EQ(std::filesystem::file_size(NvsFile()), 0x80000u);
    EXPECT_EQ(BoardBusRead8(0xFE000000 + kept - 1), 0x5A);
    EXPECT_EQ(BoardBusRead8(0xFE000000 + kept), 0xFF);
    EXPECT_EQ(BoardBusRead8(0xFE07FFFF), 0xFF);
    EXPECT_EQ(NvsTestWarmStart(), NVS_DRIVE_VALID) << "header and sector 0 kept";
    std::array<uint8_t, NVS_SECTOR_DATA_SIZE> read {};
    EXPECT_TRUE(nvsIo(NVS_TEST_DRIVE, 1, read.data(), 1, true));
    EXPECT_EQ(read, data);
    EXPECT_FALSE(nvsIo(NVS_TEST_DRIVE, 2, read.data(), 1, true)) << "the sector cut";
    EXPECT_FALSE(nvsIo(NVS_TEST_DRIVE, 3, read.data(), 1, true)) << "a sector lost";

    ASSERT_TRUE(BoardModelNvsAttach(NvsFile().c_str()));
    EXPECT_EQ(BoardModelNvsCutShortGet(), 0u) << "filled up once";
}

// The dirty bytes of the NVS file's mapping in this process, from smaps.
uint64_t MappingDirtyKb(const std::string &path)
{
    std::ifstream maps("/proc/self/smaps");
    uint64_t dirty = 0;
    bool inside = false;
    for (std::string line; std::getline(maps, line);) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
            line.find('-') < line.find(' '))
            inside = line.ends_with(path);
        else if (inside && (line.starts_with("Shared_Dirty:") || line.starts_with("Private_Dirty:")))
            dirty += std::stoull(line.substr(line.find(':') + 1));
    }
    return dirty;
}

TEST_F(NvsBoard, WritesReachTheDiskOnceTheyPause)
{
    struct statfs where {};
    ASSERT_EQ(statfs(directory_.c_str(), &where), 0);
    if (where.f_type == TMPFS_MAGIC)
        GTEST_SKIP() << "a file in memory is never written back";
    ASSERT_EQ(nvsDeviceControl(NVS_TEST_DRIVE, NVS_CONTROL_FORMAT, nullptr), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (MappingDirtyKb(NvsFile()) != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(MappingDirtyKb(NvsFile()), 0u);
}

}  // namespace

// The board's NVS model as the driver sees it: battery-backed across power
// cycles, and a file that is not an NVS image refused untouched.
#include <array>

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

TEST_F(NvsBoard, FileOfAnotherSizeIsRefusedUntouched)
{
    BoardBusWrite8(0xFE000010, 0x77);
    const std::string odd = (directory_ / "odd.bin").string();
    {
        std::ofstream file(odd, std::ios::binary);
        file << "not an NVS";
    }
    EXPECT_FALSE(BoardModelNvsAttach(odd.c_str()));
    EXPECT_EQ(std::filesystem::file_size(odd), 10u);
    EXPECT_FALSE(BoardModelNvsAttach((directory_ / "missing" / "nvs.bin").c_str()));
    EXPECT_FALSE(BoardModelNvsAttach(nullptr));
    EXPECT_EQ(BoardBusRead8(0xFE000010), 0x77) << "the NVS stays on its file";
}

}  // namespace

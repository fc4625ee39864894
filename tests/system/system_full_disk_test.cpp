// A board directory on a full host disk: a small tmpfs the test mounts over
// it (root only; skipped otherwise). The launcher gives the flash, the NVS
// and a card image their disk blocks before the unit writes them, so a
// disk without room for the NVS stops the boot with the reason before the
// kernel starts (not a unit without its NVS), and a card image the disk cannot hold is refused at insertion.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "system_launch.h"

namespace {

using namespace std::chrono_literals;

constexpr auto STOP_LIMIT = 15s;
constexpr char STARTED[] = "Switch startup complete";
constexpr char KERNEL_STARTED[] = "Initialising file system access";
constexpr char NO_SPACE[] = "No space left on device";
constexpr uint64_t FLASH_BYTES = 32 * 1024 * 1024;  // flash.bin
// Room for the flash and the launcher's small files, not for the NVS.
constexpr uint64_t ROOM_WITHOUT_NVS = FLASH_BYTES + 256 * 1024;
// Room for a unit's media and files (its release fills much of the 64 MB
// scratch area), not for a card image of CARD_BYTES.
constexpr uint64_t ROOM_WITHOUT_CARD = FLASH_BYTES + 96 * 1024 * 1024;
constexpr uint64_t CARD_BYTES = 256 * 1024 * 1024;

class SystemFullDiskTest : public SystemBoardTest {
protected:
    void TearDown() override
    {
        SystemUnitKill(unitId_);
        for (systemProcessT &process : launchers_)
            SystemProcessEnd(&process);
        if (mounted_) {
            EXPECT_EQ(umount2(board_.c_str(), MNT_DETACH), 0) << std::strerror(errno);
        }
        SystemBoardTest::TearDown();
    }

    // Puts the board directory on a tmpfs of `bytes`; skips the test when
    // it may not mount one.
    void DiskMount(uint64_t bytes)
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "mounting a tmpfs needs root";
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
        if (mount("tmpfs", board_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            if (errno == EPERM)
                GTEST_SKIP() << "no right to mount a tmpfs";
            FAIL() << "mount: " << std::strerror(errno);
        }
        mounted_ = true;
    }

    bool mounted_ = false;
};

TEST_F(SystemFullDiskTest, NoRoomForTheNvsStopsTheBootWithTheReason)
{
    DiskMount(ROOM_WITHOUT_NVS);
    if (IsSkipped() || HasFatalFailure())
        return;
    systemProcessT *launcher = Boot({"--app", QUILLON_PATH});
    int status = -1;
    ASSERT_TRUE(SystemProcessSignalWait(launcher, 0, STOP_LIMIT, &status))
        << "the launcher went on\n" << SystemOutputGet(launcher);
    EXPECT_NE(status, 0);
    const std::string output = SystemOutputGet(launcher);
    EXPECT_NE(output.find("vornak: " + board_ + "/nvs.bin: " + NO_SPACE), std::string::npos)
        << output;
    // The kernel never ran: no unit without its NVS.
    EXPECT_EQ(output.find(KERNEL_STARTED), std::string::npos) << output;
}

TEST_F(SystemFullDiskTest, ACardImageTheDiskCannotHoldIsRefusedAtInsertion)
{
    DiskMount(ROOM_WITHOUT_CARD);
    if (IsSkipped() || HasFatalFailure())
        return;
    systemProcessT *launcher = Boot({"--app", QUILLON_PATH});
    ASSERT_TRUE(SystemOutputWait(launcher, STARTED, BOOT_LIMIT)) << SystemOutputGet(launcher);
    // A card image made sparse, as a copy or truncate makes one.
    const std::string image = board_ + "/big-card.img";
    std::ofstream{image};
    std::filesystem::resize_file(image, CARD_BYTES);
    const boardctlRunT run = Control({"card", "insert", image});
    EXPECT_NE(run.status, 0) << run.reply;
    EXPECT_NE(run.reply.find(image + ": " + NO_SPACE), std::string::npos) << run.reply;
    EXPECT_EQ(Control({"status"}).status, 0) << "the unit runs on";
}

}  // namespace

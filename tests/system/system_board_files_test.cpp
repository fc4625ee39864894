// What the board directory keeps is never lost or shown to others: a flash
// or NVS volume whose boot sector is damaged stops the launcher in either
// mode (and the board generator's package install) with the reason and how to format on
// purpose, its image untouched; a new board's folder and files are the
// user's only; and a damaged state.json is set aside while the launcher
// starts from the defaults.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "system_launch.h"
#include "system_shell.h"

namespace {

using namespace std::chrono_literals;

constexpr auto STOP_LIMIT = 15s;
constexpr uint32_t FLASH_BLOCK = 0x20000;
constexpr uint32_t NVS_HEADER = 40;

class SystemBoardKeepTest : public SystemBoardTest {
protected:
    std::string Host(const std::string &name) const { return board_ + "/" + name; }
    shellRunT Files(const std::string &arguments) const
    {
        return Shell(std::string(QUILLON_FILES_PATH) + " --board " + board_ + " " + arguments);
    }
};

TEST_F(SystemBoardKeepTest, ADamagedFlashVolumeIsNeverFormattedWithoutBeingAsked)
{
    ASSERT_EQ(Shell(std::string(QUILLON_BOARD_PATH) + " " + board_).status, 0);
    ASSERT_EQ(Files("format flash QUILLON").status, 0);
    FileWrite(Host("keep.txt"), "keep me\n");
    ASSERT_EQ(Files("put flash:/keep.txt " + Host("keep.txt")).status, 0);
    const std::string flash = Host("flash.bin");
    const std::string sound = FileText(flash);

    struct damageT {
        const char *what;
        uint32_t offset;
        uint32_t length;
        char value;
    };
    const damageT damages[] = {
        {"jump", 0, 1, 0},
        {"bytes per sector", 12, 1, 0},
        {"sectors per cluster", 13, 1, 0},
        {"sectors per FAT", 22, 2, 0},
        {"signature", 510, 1, 0},
        {"erased block 0", 0, FLASH_BLOCK, '\xFF'},
    };
    for (const damageT &damage : damages) {
        std::string damaged = sound;
        damaged.replace(damage.offset, damage.length, damage.length, damage.value);
        FileWrite(flash, damaged);
        systemProcessT *launcher = Boot();
        int status = -1;
        ASSERT_TRUE(SystemProcessSignalWait(launcher, 0, STOP_LIMIT, &status))
            << damage.what << ": the launcher went on\n" << SystemOutputGet(launcher);
        EXPECT_NE(status, 0) << damage.what;
        const std::string output = SystemOutputGet(launcher);
        EXPECT_NE(output.find("holds data but no FAT volume"), std::string::npos)
            << damage.what << "\n" << output;
        EXPECT_NE(output.find("quillon-files --board " + board_ + " format flash"),
                  std::string::npos)
            << output;
        EXPECT_EQ(output.find("put into the flash volume"), std::string::npos) << output;
        EXPECT_TRUE(FileText(flash) == damaged) << damage.what << ": flash.bin was changed";
    }
    // In development mode too the launcher hands no such volume to the
    // kernel, which would format it; and the board generator's package
    // install keeps to the same rule.
    systemProcessT *development = Boot({"--app", QUILLON_PATH});
    int status = -1;
    ASSERT_TRUE(SystemProcessSignalWait(development, 0, STOP_LIMIT, &status))
        << SystemOutputGet(development);
    EXPECT_NE(SystemOutputGet(development).find("holds data but no FAT volume"), std::string::npos)
        << SystemOutputGet(development);
    const shellRunT install = Shell(std::string(QUILLON_BOARD_PATH) + " --package " +
                                    QUILLON_PKG_PATH + " " + board_);
    EXPECT_NE(install.status, 0) << install.output;
    EXPECT_NE(install.output.find("holds data but no FAT volume"), std::string::npos)
        << install.output;
    EXPECT_TRUE(FileText(flash).substr(0, FLASH_BLOCK) == std::string(FLASH_BLOCK, '\xFF'));

    // Once the boot sector is back, the files are all there.
    FileWrite(flash, sound);
    const shellRunT listing = Shell("MTOOLS_SKIP_CHECK=1 mdir -i " + flash + " ::");
    EXPECT_EQ(listing.status, 0) << listing.output;
    EXPECT_NE(listing.output.find("keep"), std::string::npos) << listing.output;

    // The NVS likewise: its header sound, its boot sector's signature gone.
    systemProcessT *launcher = Boot();
    ASSERT_FALSE(BootInfo().empty()) << SystemOutputGet(launcher);
    PowerOff(launcher);
    ASSERT_EQ(Files("put nvs:/keep.txt " + Host("keep.txt")).status, 0);
    std::string nvs = FileText(Host("nvs.bin"));
    nvs[NVS_HEADER + 510] = 0;
    FileWrite(Host("nvs.bin"), nvs);
    launcher = Boot();
    ASSERT_TRUE(SystemProcessSignalWait(launcher, 0, STOP_LIMIT, &status))
        << SystemOutputGet(launcher);
    EXPECT_NE(SystemOutputGet(launcher).find("nvs.bin: the nvs volume holds data"),
              std::string::npos)
        << SystemOutputGet(launcher);
    EXPECT_TRUE(FileText(Host("nvs.bin")) == nvs) << "nvs.bin was changed";
}

// A board the launcher makes: its folder 0700 and every file in it 0600,
// whatever the umask; a state.json the launcher cannot read is kept aside
// and the next boot starts from the defaults.
TEST_F(SystemBoardKeepTest, ANewBoardIsTheUsersOnlyAndADamagedStateIsSetAside)
{
    ASSERT_EQ(rmdir(board_.c_str()), 0);
    const mode_t mask = umask(022);
    systemProcessT *launcher = Boot();
    umask(mask);
    ASSERT_FALSE(BootInfo().empty()) << SystemOutputGet(launcher);
    PowerOff(launcher);
    struct stat status {};
    ASSERT_EQ(stat(board_.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    for (const auto &entry : std::filesystem::recursive_directory_iterator(board_)) {
        ASSERT_EQ(lstat(entry.path().c_str(), &status), 0);
        if (S_ISDIR(status.st_mode)) {
            EXPECT_EQ(status.st_mode & 07777, 0700u) << entry.path();
        } else if (S_ISREG(status.st_mode)) {
            EXPECT_EQ(status.st_mode & 07777, 0600u) << entry.path();
        }
    }
    for (const char *name : {"flash.bin", "nvs.bin", "board.json", "scratch.bin", "bootinfo.bin",
                             "pprom/main.bin"})
        EXPECT_TRUE(std::filesystem::exists(Host(name))) << name;

    const std::string garbage = "{\"resets\": 3, garbage";
    FileWrite(Host("state.json"), garbage);
    launcher = Boot();
    ASSERT_FALSE(BootInfo().empty()) << SystemOutputGet(launcher);
    const std::string aside = Host("state.json.damaged-1");
    EXPECT_NE(SystemOutputGet(launcher).find(Host("state.json") +
                                             ": not a state this launcher wrote; kept as " +
                                             aside),
              std::string::npos)
        << SystemOutputGet(launcher);
    EXPECT_EQ(FileText(aside), garbage);
    PowerOff(launcher);
}

}  // namespace

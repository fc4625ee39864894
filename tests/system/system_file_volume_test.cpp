// SHOW FLASH, SHOW NVS and CLEAR FLASH TOTALLY at the console of a running
// unit, checked against the volumes themselves: mtools read the flash image
// once the unit is powered off, and the FAT view the board exports of NVS.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <utility>

#include "file_interface.h"
#include "system_boardctl.h"
#include "system_client.h"
#include "system_console.h"
#include "system_tty.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr auto FORMAT_LIMIT = 120s;
constexpr auto CLIENT_LIMIT = 40s;
constexpr auto POWER_OFF_LIMIT = 15s;

// The figures of a volume display, or of the same volume as mtools see it.
struct volumeT {
    bool read = false;
    std::string label;
    uint64_t files = 0;
    uint64_t filesSize = 0;
    uint64_t free = 0;
    uint64_t total = 0;
};

uint64_t Number(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text.empty() ? 0 : std::stoull(text);
}

// The figures a SHOW FLASH or SHOW NVS printed.
volumeT Shown(const std::string &output)
{
    static const std::regex layout(
        "\r\n(?:Volume label \\.{9}  (.*)\r\n)?"
        "Files total size \\.{5} ([ \\d]{10}) bytes  \\((\\d+) files?\\)\r\n"
        "Used space \\.{11} ([ \\d]{10}) bytes\r\n"
        "Free space \\.{11} ([ \\d]{10}) bytes\r\n"
        "Total space \\.{10} ([ \\d]{10}) bytes\r\n");
    std::smatch match;
    volumeT volume;
    if (!std::regex_search(output, match, layout))
        return volume;
    volume.read = true;
    volume.label = match[1];
    volume.filesSize = Number(match[2]);
    volume.files = Number(match[3]);
    volume.free = Number(match[5]);
    volume.total = Number(match[6]);
    EXPECT_EQ(Number(match[4]), volume.total - volume.free) << output;
    return volume;
}

// Runs a shell command; its output ("" when it did not end with status 0).
std::string Shell(const std::string &command, const std::string &scratch)
{
    const int status = std::system(("MTOOLS_SKIP_CHECK=1 " + command + " >'" + scratch + "' 2>&1").c_str());
    std::ifstream in(scratch);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "";
}

uint64_t Field(const std::string &text, const std::string &pattern)
{
    std::smatch match;
    return std::regex_search(text, match, std::regex(pattern)) ? Number(match[1]) : 0;
}

// The same figures of a FAT image as mdir and minfo give them: the root's
// files (mdir counts folders as files too), the free bytes, and the data
// area's whole clusters from the boot sector.
volumeT Measured(const std::string &image, const std::string &scratch)
{
    volumeT volume;
    const std::string listing = Shell("mdir -i '" + image + "' ::", scratch);
    const std::string info = Shell("minfo -i '" + image + "' ::", scratch);
    if (listing.empty() || info.empty())
        return volume;
    volume.read = true;
    std::smatch match;
    if (std::regex_search(listing, match, std::regex("Volume in drive : is (.*?) *\n")))
        volume.label = match[1];
    uint64_t folders = 0;
    for (size_t at = listing.find("<DIR>"); at != std::string::npos; at = listing.find("<DIR>", at + 1))
        ++folders;
    const uint64_t entries = Field(listing, "\n *([\\d ]+?) files? +[\\d ]+ bytes\n");
    volume.files = entries - folders;
    volume.filesSize = Field(listing, "files? +([\\d ]+?) bytes\n");
    volume.free = Field(listing, "\n *([\\d ]+?) bytes free");
    const uint64_t sectorSize = Field(info, "sector size: (\\d+) bytes");
    const uint64_t clusterSectors = Field(info, "cluster size: (\\d+) sectors");
    const uint64_t reserved = Field(info, "reserved \\(boot\\) sectors: (\\d+)");
    const uint64_t fats = Field(info, "fats: (\\d+)");
    const uint64_t fatSectors = Field(info, "sectors per fat: (\\d+)");
    const uint64_t rootSlots = Field(info, "max available root directory slots: (\\d+)");
    uint64_t sectors = Field(info, "small size: (\\d+) sectors");
    if (sectors == 0)
        sectors = Field(info, "big size: (\\d+) sectors");
    if (sectorSize == 0 || clusterSectors == 0)
        return volume;
    const uint64_t rootSectors = (rootSlots * 32 + sectorSize - 1) / sectorSize;
    const uint64_t data = sectors - reserved - fats * fatSectors - rootSectors;
    volume.total = data / clusterSectors * clusterSectors * sectorSize;
    return volume;
}

class SystemFileVolumeTest : public SystemTtyTest {
protected:
    std::string Board() const { return launcher_.boardDirectory; }
    std::string Scratch() const { return Board() + "/mtools.txt"; }

    // Writes files of these sizes onto the running unit's volumes through a
    // client of its file server, and makes a folder on each.
    ::testing::AssertionResult FilesPut()
    {
        const int result = SystemClientRun(
            unitId_,
            [] {
                ASSERT_TRUE(FileInterfaceInitialise());
                const std::pair<const char *, uint32_t> files[] = {
                    {"flash:/one.txt", 1000}, {"flash:/two.cfg", 70000}, {"nvs:/three.txt", 5},
                    {"flash:/folder/deep.txt", 3000}, {"nvs:/folder/deep.txt", 300}};
                ASSERT_TRUE(FileIfaceDirCreate("flash:/folder", nullptr));
                ASSERT_TRUE(FileIfaceDirCreate("nvs:/folder", nullptr));
                for (const auto &[name, size] : files) {
                    const fileHandleT handle =
                        FileIfaceOpen(name, FILE_MODE_WRITE | FILE_MODE_CREATE, nullptr);
                    ASSERT_FALSE(FileIfaceHandleIsInvalid(handle)) << name;
                    const std::string bytes(size, 'v');
                    EXPECT_EQ(FileIfaceWrite(handle, bytes.data(), size, nullptr), size) << name;
                    EXPECT_TRUE(FileIfaceClose(handle, nullptr)) << name;
                }
            },
            CLIENT_LIMIT);
        if (result != 0)
            return ::testing::AssertionFailure() << "the client ended with " << result;
        return ::testing::AssertionSuccess();
    }

    // Ends the unit through its board and waits for the launcher to go.
    ::testing::AssertionResult PowerOff()
    {
        const boardctlRunT run = Boardctl({"--board", Board(), "power-off"});
        if (run.status != 0)
            return ::testing::AssertionFailure() << "power-off: " << run.reply;
        if (!TestWaitUntil([this] { return !std::filesystem::exists(Board() + "/control.sock"); },
                           POWER_OFF_LIMIT, 20ms))
            return ::testing::AssertionFailure() << "the unit is still running";
        return ::testing::AssertionSuccess();
    }
};

void ExpectSame(const volumeT &shown, const volumeT &measured, const char *device)
{
    ASSERT_TRUE(shown.read) << device;
    ASSERT_TRUE(measured.read) << device;
    EXPECT_EQ(shown.label, measured.label) << device;
    EXPECT_EQ(shown.files, measured.files) << device;
    EXPECT_EQ(shown.filesSize, measured.filesSize) << device;
    EXPECT_EQ(shown.free, measured.free) << device;
    EXPECT_EQ(shown.total, measured.total) << device;
}

TEST_F(SystemFileVolumeTest, ShowFlashAndShowNvsAgreeWithTheVolumes)
{
    Launch();
    ASSERT_TRUE(ConsoleLogin(&launcher_));
    ASSERT_TRUE(FilesPut());
    const volumeT flash = Shown(Run("show flash"));
    const volumeT nvs = Shown(Run("show nvs"));
    const std::string view = Board() + "/nvs-view.img";
    const boardctlRunT exported = Boardctl({"--board", Board(), "export", "nvs", view});
    ASSERT_EQ(exported.status, 0) << exported.reply;
    ASSERT_TRUE(PowerOff());

    EXPECT_GE(flash.files, 2u);
    EXPECT_GE(flash.filesSize, 71000u);
    EXPECT_GE(nvs.files, 1u);
    ExpectSame(flash, Measured(Board() + "/flash.bin", Scratch()), "flash");
    ExpectSame(nvs, Measured(view, Scratch()), "nvs");
}

TEST_F(SystemFileVolumeTest, ClearFlashTotallyLeavesAnEmptySoundVolume)
{
    Launch();
    ASSERT_TRUE(ConsoleLogin(&launcher_));
    ASSERT_TRUE(FilesPut());
    ASSERT_GE(Shown(Run("show flash")).files, 2u);
    ASSERT_TRUE(Type("clear flash totally\r", "Are you sure you wish to proceed? (y/n) > "));
    const size_t answered = Mark();
    ASSERT_TRUE(SystemInputWrite(&launcher_, "y\r"));
    ASSERT_TRUE(Shows("\r\nFlash formatting started.  It may take several minutes.\r\n", answered));
    ASSERT_TRUE(SystemOutputWait(&launcher_, "\r\nFlash formatting successfully completed.\r\n",
                                 FORMAT_LIMIT))
        << Since(answered);
    const volumeT cleared = Shown(Run("show flash"));
    ASSERT_TRUE(cleared.read);
    EXPECT_EQ(cleared.files, 0u);
    EXPECT_EQ(cleared.filesSize, 0u);
    // The unit is not expected to start again from the erased flash.
    ASSERT_TRUE(PowerOff());

    const std::string flash = Board() + "/flash.bin";
    EXPECT_EQ(std::system(("fsck.fat -n '" + flash + "' >/dev/null 2>&1").c_str()), 0);
    const volumeT measured = Measured(flash, Scratch());
    ASSERT_TRUE(measured.read);
    EXPECT_EQ(measured.files, 0u);
    EXPECT_EQ(measured.free, cleared.free);
}

}  // namespace

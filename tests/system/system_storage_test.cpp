// The unit's storage across boots: the first boot of a new board (blank
// flash and NVS) formats both volumes on the console before the file server
// says "done", the flash file then holds a FAT volume the host's tools
// accept, and the boot after a power cycle formats nothing.
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "system_boardctl.h"
#include "system_launch.h"

namespace {

using namespace std::chrono_literals;

const std::string INITIALISING =
    " Initialising file system access " + std::string(65 - 33, '.') + " ";
// Each line feed of the storage start-up reaches the console as CR, CR, LF.
const std::string FORMATTING_NVS = "   Formatting nvs: " + std::string(46, '.') + " done";
const std::string FORMATTING_FLASH = "   Formatting flash: " + std::string(44, '.') + " done";
const std::string CONTINUING = "   Continuing to initialise " + std::string(37, '.') + " done\r\n";
constexpr auto BOOT_LIMIT = 20s;

class SystemStorageTest : public SystemLaunchTest {
protected:
    std::string Flash() const { return launcher_.boardDirectory + "/flash.bin"; }
};

// Runs once the kernel has the file server start the file system
// (FileSystemStartEnable before the threads start).
TEST_F(SystemStorageTest, FirstBootFormatsTheVolumesAndTheNextBootDoesNot)
{
    Launch();
    ASSERT_TRUE(SystemOutputWait(&launcher_, CONTINUING, BOOT_LIMIT))
        << SystemOutputGet(&launcher_);
    const std::string first = SystemOutputGet(&launcher_);
    const size_t initialising = first.find(INITIALISING);
    ASSERT_NE(initialising, std::string::npos) << first;
    const size_t warning = first.find("Warning", initialising);
    const size_t nvs = first.find(FORMATTING_NVS, initialising);
    const size_t flash = first.find(FORMATTING_FLASH, initialising);
    const size_t continuing = first.find(CONTINUING, initialising);
    EXPECT_EQ(warning, initialising + INITIALISING.size()) << first;
    EXPECT_LT(warning, nvs);
    EXPECT_LT(nvs, flash);
    EXPECT_LT(flash, continuing);
    EXPECT_NE(continuing, std::string::npos) << first;

    // The unit wrote its new volume through to the flash file.
    EXPECT_EQ(std::system(("fsck.fat -n " + Flash() + " >/dev/null").c_str()), 0);
    EXPECT_EQ(std::system(("MTOOLS_SKIP_CHECK=1 mdir -i " + Flash() + " :: >/dev/null").c_str()),
              0);

    const boardctlRunT run = Boardctl({"--board", launcher_.boardDirectory, "power-cycle"});
    ASSERT_EQ(run.status, 0) << run.reply;
    StartupExpect(2);
    ASSERT_TRUE(SystemOutputWait(&launcher_, INITIALISING + "done\r\n", BOOT_LIMIT))
        << SystemOutputGet(&launcher_);
    EXPECT_EQ(SystemOutputCount(&launcher_, "Warning"), 1u) << SystemOutputGet(&launcher_);
}

}  // namespace

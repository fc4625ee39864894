// The file commands at the console of a booted unit, against what is on
// its flash image: a file put there with mtools while the unit is powered
// off shows in SHOW FILE after the next boot, and DELETE FILE removes it
// from the image.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"

namespace {

constexpr char CONTENTS[] = "set system name=sysfile\r\nshow system\r\n";

class SystemFileCmdTest : public SystemBoardTest {
protected:
    std::string Flash() const { return board_ + "/flash.bin"; }

    // Runs an mtools command on the powered-off board's images; its status.
    int Mtools(const std::string &arguments)
    {
        return std::system(("MTOOLS_SKIP_CHECK=1 " + arguments + " >/dev/null 2>&1").c_str());
    }
};

TEST_F(SystemFileCmdTest, FilePutOnThePoweredOffFlashIsShownAndDeleted)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(SystemOutputWait(launcher, "Switch startup complete", BOOT_LIMIT)) << SystemOutputGet(launcher);
    PowerOff(launcher);

    const std::string local = board_ + "/sysfile.cfg";
    std::ofstream(local, std::ios::binary) << CONTENTS;
    ASSERT_EQ(Mtools("mcopy -i '" + Flash() + "' '" + local + "' ::sysfile.cfg"), 0);

    launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    const std::string listing = SystemCommand(launcher, "show file=flash:sys*.*");
    EXPECT_NE(listing.find("Filename                          Device  Size       Created\r\n"), std::string::npos)
        << listing;
    EXPECT_NE(listing.find("flash   " + std::to_string(sizeof CONTENTS - 1) + " "), std::string::npos) << listing;
    EXPECT_NE(listing.find("sysfile.cfg"), std::string::npos) << listing;
    const std::string shown = SystemCommand(launcher, "show file=flash:sysfile.cfg");
    EXPECT_NE(shown.find("\r\nFile : flash:sysfile.cfg\r\n\r\n1:set system name=sysfile\r\n2:show system\r\n"),
              std::string::npos)
        << shown;
    const std::string deleted = SystemCommand(launcher, "delete file=flash:sysfile.cfg");
    EXPECT_NE(deleted.find("successfully deleted.\r\n\r\n1 file deleted.\r\n"), std::string::npos) << deleted;
    PowerOff(launcher);

    EXPECT_NE(Mtools("mdir -b -i '" + Flash() + "' ::sysfile.cfg"), 0);
    EXPECT_EQ(Mtools("fsck.fat -n '" + Flash() + "'"), 0);
}

}  // namespace

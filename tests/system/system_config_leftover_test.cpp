// What a power cut during a configuration write leaves on the flash, put
// there by hand while the unit is off: the next boot deletes the temporary
// file of a write cut short, gives a target whose replacement was cut
// between its renames the complete new file, and logs each. The operator's
// own files, even with names close to those, stay.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"

namespace {

int Shell(const std::string &command)
{
    const int status = std::system(("MTOOLS_SKIP_CHECK=1 " + command).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

class SystemConfigLeftoverTest : public SystemBoardTest {
protected:
    std::string Flash() const { return board_ + "/flash.bin"; }

    // Copies a host file with this text onto the flash under the name.
    ::testing::AssertionResult Put(const std::string &name, const std::string &text)
    {
        const std::string host = board_ + "/put.txt";
        std::ofstream(host) << text;
        if (Shell("mcopy -o -i '" + Flash() + "' '" + host + "' '::" + name + "'") != 0)
            return ::testing::AssertionFailure() << "mcopy " << name;
        return ::testing::AssertionSuccess();
    }

    // The text of a file on the flash; "" when it is not there.
    std::string Read(const std::string &name)
    {
        const std::string host = board_ + "/read.txt";
        std::filesystem::remove(host);
        if (Shell("mcopy -n -i '" + Flash() + "' '::" + name + "' '" + host + "' 2>/dev/null") != 0)
            return "";
        std::ifstream in(host);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(SystemConfigLeftoverTest, BootRemovesWhatCutConfigurationWritesLeftAndKeepsTheOperatorsFiles)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(SystemOutputWait(launcher, " Switch startup complete", BOOT_LIMIT)) << SystemOutputGet(launcher);
    PowerOff(launcher);

    // w2: a CREATE CONFIG cut while it wrote its temporary file.
    ASSERT_TRUE(Put("w2.cfg", "set system name=older\r\n"));
    ASSERT_TRUE(Put("w2.cfg$$$", "set system na"));
    // w3: cut between the renames: the older file set aside, the new one complete.
    ASSERT_TRUE(Put("w3.cfg$$~", "set system name=older\r\n"));
    ASSERT_TRUE(Put("w3.cfg$$$", "set system name=newer\r\n"));
    // The operator's files.
    ASSERT_TRUE(Put("notes.txt$$$", "mine"));
    ASSERT_TRUE(Put("w2.cfg$$", "mine"));
    ASSERT_TRUE(Put("w2.cfg$$$x", "mine"));

    launcher = Boot();
    ASSERT_TRUE(SystemOutputWait(launcher, " Switch startup complete", BOOT_LIMIT)) << SystemOutputGet(launcher);
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    const std::string logged = Lower(SystemPagedCommand(launcher, "show log full"));
    EXPECT_NE(logged.find("w2.cfg$$$, left by a cut write"), std::string::npos) << logged;
    EXPECT_NE(logged.find("w3.cfg from the complete copy a cut write left"), std::string::npos) << logged;
    PowerOff(launcher);

    EXPECT_EQ(Read("w2.cfg$$$"), "");
    EXPECT_EQ(Read("w3.cfg$$$"), "");
    EXPECT_EQ(Read("w3.cfg$$~"), "");
    EXPECT_EQ(Read("w2.cfg"), "set system name=older\r\n");
    EXPECT_EQ(Read("w3.cfg"), "set system name=newer\r\n");
    for (const char *mine : {"notes.txt$$$", "w2.cfg$$", "w2.cfg$$$x"})
        EXPECT_EQ(Read(mine), "mine") << mine;
}

}  // namespace

// The log of a booted unit across a power cycle: the PERMANENT ring is a
// block on the NVS volume (read back with mtools from the exported view),
// its records come back after the restart, and the definitions a saved
// configuration holds are made again by the next start.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "system_boardctl.h"
#include "system_console.h"
#include "system_launch.h"

namespace {

using namespace std::chrono_literals;

constexpr auto COMMAND_LIMIT = 20s;
constexpr char STARTED[] = " Switch startup complete";
constexpr char STARTUP_RECORD[] = "Switch startup, ver";
// The PERMANENT ring's block: a 36-byte header and 20 slots of 268 bytes.
constexpr uintmax_t PERMANENT_BLOCK_SIZE = 36 + 268 * 20;

class SystemLogTest : public SystemBoardTest {
protected:
    // Types the line at the console; what the console showed up to the
    // next manager prompt ("" when none came).
    std::string Command(systemProcessT *launcher, const std::string &line)
    {
        const size_t from = SystemOutputGet(launcher).size();
        const size_t prompts = SystemOutputCount(launcher, SYSTEM_MANAGER_PROMPT);
        if (!SystemInputWrite(launcher, line + "\r") ||
            !SystemOutputWait(launcher, SYSTEM_MANAGER_PROMPT, COMMAND_LIMIT, prompts + 1))
            return "";
        return SystemOutputGet(launcher).substr(from);
    }

    // The bytes of the PERMANENT block copied out of the exported NVS view.
    std::string PermanentBlock()
    {
        const std::string view = board_ + "/nvs-view.img";
        const std::string copy = board_ + "/1020.71";
        if (Control({"export", "nvs", view}).status != 0)
            return "";
        const std::string command = "MTOOLS_SKIP_CHECK=1 mcopy -n -i '" + view + "' ::/blocks/log/1020.71 '" +
                                    copy + "' >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return "";
        std::ifstream in(copy, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    static size_t Count(const std::string &text, const std::string &part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
};

TEST_F(SystemLogTest, PermanentRingAndDefinitionsComeBackAfterAPowerCycle)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    EXPECT_NE(Command(launcher, "create log output=3 destination=syslog server=198.18.0.1")
                  .find("Info (1057265): Output definition successfully created."),
              std::string::npos);
    EXPECT_NE(Command(launcher, "add log output=3 filter=1 all").find("Info (1057273)"), std::string::npos);
    const std::string definitions = Command(launcher, "show log output");
    ASSERT_NE(definitions.find(" 3   SYSLOG    -    198.18.0.1"), std::string::npos) << definitions;
    EXPECT_NE(Command(launcher, "create config=flash:log.cfg set").find("Info (1049003)"), std::string::npos);

    // The ring on the volume: header {sequence, start, count, NVS maximum
    // 20, RAM maximum 20}, big-endian, then the slots.
    const std::string block = PermanentBlock();
    ASSERT_EQ(block.size(), PERMANENT_BLOCK_SIZE);
    EXPECT_EQ(block.substr(12, 8), std::string("\0\0\0\x14\0\0\0\x14", 8));
    EXPECT_NE(block.find(STARTUP_RECORD), std::string::npos);

    const boardctlRunT run = Control({"power-cycle"});
    ASSERT_EQ(run.status, 0) << run.reply;
    ASSERT_TRUE(SystemOutputWait(launcher, STARTED, BOOT_LIMIT, 2)) << SystemOutputGet(launcher);
    ASSERT_TRUE(ConsoleLogin(launcher));
    // The records of the first start are still there, oldest first, and the
    // second start's follow them.
    const std::string permanent = Command(launcher, "show log output=permanent tail=20");
    EXPECT_EQ(Count(permanent, STARTUP_RECORD), 2u) << permanent;
    EXPECT_EQ(Command(launcher, "show log output"), definitions);
    PowerOff(launcher);
}

}  // namespace

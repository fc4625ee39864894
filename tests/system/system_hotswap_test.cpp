// Expansion modules plugged into and pulled from a running unit's bay: the
// unit finds each change by polling the bay through the register driver,
// powers the bay and announces the board on its console.
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "system_launch.h"

namespace {

using namespace std::chrono_literals;

constexpr auto SWAP_LIMIT = 10s;
constexpr char INSERTED[] = "Info (1034266): Board QL-8E expansion card hot-inserted.\r\n";
constexpr char PULLED[] = "Info (1034268): Board QL-8E expansion card hot-swapped out.\r\n";
constexpr char SWAPPED_IN[] = "Info (1034267): Board QL-2F fibre card hot-swapped in.\r\n";
constexpr char FIXED_IN[] = "Info (1034267): Board QL-MGT management card hot-swapped in.\r\n";
constexpr char NOT_REMOVABLE[] = "Error (3034269): Board QL-MGT management card cannot be hot-swapped.\r\n";

class SystemHotSwapTest : public SystemBoardTest {
protected:
    void Module(const std::vector<std::string> &words)
    {
        std::vector<std::string> arguments = {"--board", board_, "module"};
        arguments.insert(arguments.end(), words.begin(), words.end());
        const boardctlRunT run = Boardctl(arguments);
        ASSERT_EQ(run.status, 0) << run.reply;
    }
};

TEST_F(SystemHotSwapTest, PluggedPulledAndPutBackModulesAreAnnouncedOnTheConsole)
{
    std::ofstream(board_ + "/board.json") << "{\"module_bays\": 1}\n";
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(SystemOutputWait(launcher, "Switch startup complete", BOOT_LIMIT))
        << SystemOutputGet(launcher);

    Module({"insert", "1", "60", "SN-A100", "2"});
    ASSERT_TRUE(SystemOutputWait(launcher, INSERTED, SWAP_LIMIT)) << SystemOutputGet(launcher);
    const boardctlRunT status = Boardctl({"--board", board_, "status"});
    EXPECT_NE(status.reply.find("\"power\":true"), std::string::npos)
        << "the unit powered the bay up: " << status.reply;

    Module({"pull", "1"});
    ASSERT_TRUE(SystemOutputWait(launcher, PULLED, SWAP_LIMIT)) << SystemOutputGet(launcher);

    // The bay remembers the board it last held: the next one is swapped in.
    Module({"insert", "1", "61", "SN-B200"});
    ASSERT_TRUE(SystemOutputWait(launcher, SWAPPED_IN, SWAP_LIMIT)) << SystemOutputGet(launcher);
    Module({"pull", "1"});
    ASSERT_TRUE(SystemOutputWait(launcher, "Board QL-2F fibre card hot-swapped out", SWAP_LIMIT))
        << SystemOutputGet(launcher);

    // A management card may not leave a running unit: its removal is refused
    // once, and the unit keeps its record.
    Module({"insert", "1", "50", "SN-C300"});
    ASSERT_TRUE(SystemOutputWait(launcher, FIXED_IN, SWAP_LIMIT)) << SystemOutputGet(launcher);
    Module({"pull", "1"});
    ASSERT_TRUE(SystemOutputWait(launcher, NOT_REMOVABLE, SWAP_LIMIT)) << SystemOutputGet(launcher);
    // Refused once: no second refusal for a while is what is checked.
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(SystemOutputCount(launcher, NOT_REMOVABLE), 1u) << SystemOutputGet(launcher);
    EXPECT_EQ(SystemOutputCount(launcher, INSERTED), 1u);
    PowerOff(launcher);
}

}  // namespace

// The 10-gigabit PHY reset poll of a booted reference unit (board 255)
// with a 10-gigabit expansion module in its bay: the poll runs from the
// switch start-up and ends once the unit has been up 100 seconds, telling
// so on the switch trace; the unit's switch ports are all gigabit ones, so
// a status fault that boardctl sets in a port's PHY draws no read and no
// write from it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "system_boardctl.h"
#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t BOARD_TYPE = 255;
constexpr char MODULE_TYPE[] = "265";
// The poll ends at the first expiry after 100 s of the unit's uptime.
constexpr auto END_LIMIT = 180s;
constexpr auto SOCKET_LIMIT = 20s;
constexpr auto LOGIN_LIMIT = 20s;
constexpr char TERMINATING[] = "swmxVornakB47ForceResetPoll_Timing: ";
constexpr char TERMINATING_END[] = " Terminating";

class SystemXgphyPollTest : public SystemLaunchTest {
protected:
    void SetUp() override
    {
        board_ = std::filesystem::temp_directory_path().string() + "/board-xgphy-XXXXXX";
        ASSERT_NE(mkdtemp(board_.data()), nullptr);
        std::ofstream(board_ + "/board.json") << "{\"main_board_type\": " << BOARD_TYPE
                                              << ", \"module_bays\": 1}\n";
    }
    void TearDown() override
    {
        SystemLaunchTest::TearDown();
        std::filesystem::remove_all(board_);
    }
    boardctlRunT Switch(const std::vector<std::string> &words) const
    {
        std::vector<std::string> all = {"--board", board_, "switch"};
        all.insert(all.end(), words.begin(), words.end());
        return Boardctl(all);
    }
    bool SocketUp() const
    {
        struct stat status {};
        return lstat((board_ + "/switchkit.sock").c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
    }

    std::string board_;
};

TEST_F(SystemXgphyPollTest, ThePollTouchesNoGigabitPhyAndEndsAfter100Seconds)
{
    ASSERT_NO_FATAL_FAILURE(Launch({"QUILLON_BOARD_DIR=" + board_}));
    // The module is in its bay from the power-on that follows.
    const boardctlRunT plugged = Boardctl({"--board", board_, "module", "insert", "1", MODULE_TYPE, "SN-XG1"});
    ASSERT_EQ(plugged.status, 0) << plugged.reply;
    const boardctlRunT reset = Boardctl({"--board", board_, "reset"});
    ASSERT_EQ(reset.status, 0) << reset.reply;
    ASSERT_NO_FATAL_FAILURE(StartupExpect(2));
    ASSERT_TRUE(TestWaitUntil([this] { return SocketUp(); }, SOCKET_LIMIT));

    // A status fault in the PHY of a front port, well inside the window.
    const boardctlRunT set = Switch({"xgphy", "0.3", "3", "0x8127", "0x0001"});
    ASSERT_EQ(set.status, 0) << set.reply;
    EXPECT_EQ(set.reply, "{\"ok\":\"xgphy\"}\n");
    ASSERT_TRUE(ConsoleLogin(&launcher_, LOGIN_LIMIT));
    const std::string enabled =
        SystemPagedCommand(&launcher_, "enable switch debug=ext trace=swmxVornakB47ForceResetPoll_Timing");
    ASSERT_NE(enabled.find("Operation successful"), std::string::npos) << enabled;

    const std::string end = std::string(TERMINATING);
    ASSERT_TRUE(TestWaitUntil(
        [this, &end] {
            const std::string shown = SystemOutputGet(&launcher_);
            const size_t at = shown.find(end);
            return at != std::string::npos && shown.find(TERMINATING_END, at) != std::string::npos;
        },
        END_LIMIT))
        << SystemOutputGet(&launcher_).substr(0, 4000);
    const std::string shown = SystemOutputGet(&launcher_);
    const size_t at = shown.find(end) + end.size();
    const unsigned long seconds = std::strtoul(shown.c_str() + at, nullptr, 10);
    EXPECT_GE(seconds, 100u) << shown.substr(at, 40);
    EXPECT_EQ(shown.compare(at + std::to_string(seconds).size(), std::string(TERMINATING_END).size(),
                            TERMINATING_END),
              0)
        << shown.substr(at, 40);
    EXPECT_EQ(SystemOutputCount(&launcher_, TERMINATING_END), 1u);

    // No gigabit port's PHY was read or written by the poll.
    const boardctlRunT writes = Switch({"xgphy", "0.3"});
    EXPECT_EQ(writes.reply, "{\"writes\":[]}\n");
    for (const char *call : {"coreReadPort10GSmiPhyRegisterExt", "coreWritePort10GSmiPhyRegisterEX"}) {
        const boardctlRunT calls = Switch({"calls", call});
        EXPECT_EQ(calls.reply, "{\"calls\":[]}\n") << call;
    }
}

}  // namespace

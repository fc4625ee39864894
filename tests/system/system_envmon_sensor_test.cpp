// The environment monitor of a booted unit, reached from a client process
// through its client library: the board monitor's variables, and a sensor
// that "boardctl sensor set" takes beyond its limits while the unit runs.
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "envmon_interface.h"
#include "svr_context.h"
#include "system_boardctl.h"
#include "system_client.h"
#include "system_launch.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

// The monitor's poll of the chips' alarms runs every 10 s from 15 s after
// its start (on the test's board a hundred times sooner).
constexpr auto ALARM_LIMIT = 45s;

class SystemEnvmonSensorTest : public SystemLaunchTest {
protected:
    void SetUp() override
    {
        board_ = std::filesystem::temp_directory_path().string() + "/board-envmon-XXXXXX";
        ASSERT_NE(mkdtemp(board_.data()), nullptr);
        // The monitor polls as much sooner as the board allows.
        std::ofstream(board_ + "/board.json") << "{\"envmon_speedup\": 100}\n";
    }
    void TearDown() override
    {
        SystemLaunchTest::TearDown();
        std::filesystem::remove_all(board_);
    }

    // Starts the unit on the test's board with an application that does not
    // use the monitor, and waits for the kernel's start-up.
    void LaunchOnBoard()
    {
        ASSERT_TRUE(SystemProcessStart(
            &launcher_, {VORNAK_PATH, "--unit", unitId_, "--app", TEST_QUIET_APP_PATH}, unitId_,
            {"QUILLON_BOARD_DIR=" + board_}));
        for (const char *line : {"system: start-up complete", "Thread_Monitor: start-up complete"})
            ASSERT_TRUE(SystemOutputWait(&launcher_, line, STARTUP_LIMIT))
                << line << " missing in:\n" << SystemOutputGet(&launcher_);
    }

    // Runs body on a client thread of its own that polls its events.
    int ClientRun(const std::function<void()> &body, std::chrono::milliseconds limit)
    {
        return SystemClientThreadRun(unitId_, body, limit);
    }

    std::string board_;
};

std::vector<envmonEventT> events_g;
void EventSeen(svrHandleT, const envmonEventT *event) { events_g.push_back(*event); }

TEST_F(SystemEnvmonSensorTest, MonitorsComeFromTheBoardAndASensorLeavesItsLimits)
{
    LaunchOnBoard();
    const std::string board = board_;
    const int result = ClientRun(
        [board] {
            ASSERT_TRUE(EnvmonInterfaceInitialise());
            uint8_t count = 0;
            std::array<envmonMonitorT, ENVMON_MONITORS_MAX> records;
            ASSERT_TRUE(EnvmonIfaceMonitorListGet(&count, &records));
            ASSERT_GE(count, 7u);
            EXPECT_STREQ(records[0].name.data(), "1.65V");
            EXPECT_STREQ(records[0].nominalText.data(), "1.650");
            EXPECT_STREQ(records[3].name.data(), "3.3V");
            EXPECT_STREQ(records[5].name.data(), "Internal");
            EXPECT_STREQ(records[5].lowerText.data(), "-127.0");

            BOOL state = FALSE;
            EXPECT_TRUE(EnvmonIfaceMonitorReadingGet(records[3].id, nullptr, &state));
            EXPECT_EQ(state, TRUE);

            // The sensor leaves its limits on the board; the next poll of
            // the chip's alarms reports it with flag 1 and the reading.
            svrHandleT status = 0;
            svrHandleT added = 0;
            svrHandleT removed = 0;
            ASSERT_TRUE(EnvmonIfaceNotificationsRegister(
                EventSeen, &status, [](svrHandleT, const envmonMonitorT *) {}, &added,
                [](svrHandleT, uint32_t) {}, &removed));
            const boardctlRunT set =
                Boardctl({"--board", board, "sensor", "set", "lm85.3v3", "3.9"});
            ASSERT_EQ(set.status, 0) << set.reply;
            const uint32_t id = records[3].id;
            const auto raised = [id] {
                for (const envmonEventT &event : events_g)
                    if (event.id == id && event.flag == 1)
                        return true;
                return false;
            };
            ASSERT_TRUE(TestPollUntil(raised, ALARM_LIMIT));
            for (const envmonEventT &event : events_g) {
                if (event.id != id || event.flag != 1)
                    continue;
                EXPECT_EQ(event.reading.valid, 1u);
                EXPECT_EQ(event.reading.decimals, 3u);
                EXPECT_NEAR(event.reading.value, 3900, 20);
            }
            EXPECT_EQ(EnvmonIfaceNotificationsCancel(status, added, removed), SVR_STATUS_SUCCESS);
        },
        90s);
    EXPECT_EQ(result, 0);
}

}  // namespace

// The environment monitor of a booted unit, from a client process: power-
// supply bay modules that "boardctl bay" puts in and takes out, with their
// alarms, their variables' notifications and discovery's log of the swaps;
// and the LM85 that "boardctl i2c nack" makes fail its status reads.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "envmon_interface.h"
#include "event_interface.h"
#include "svr_context.h"
#include "system_boardctl.h"
#include "system_client.h"
#include "system_launch.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr auto BAY_LIMIT = 15s;
// The chips' status poll runs 15 s after the monitor's start, then every
// 10 s (on the board below a hundred times sooner); the fails below take
// five polls.
constexpr auto FAILS_LIMIT = 90s;

// What the client saw, from its event loop.
struct seenT {
    std::mutex lock;
    std::vector<std::string> log;
    std::vector<envmonEventT> statuses;
    std::vector<envmonMonitorT> added;
    std::vector<uint32_t> removed;
    std::vector<uint32_t> readStates;
};
seenT seen_g;

void LogSeen(svrHandleT, const eventDataT *event)
{
    std::lock_guard guard(seen_g.lock);
    if (event->type == EVENT_TYPE_LOG)
        seen_g.log.emplace_back(event->text);
}
void StatusSeen(svrHandleT, const envmonEventT *event)
{
    std::lock_guard guard(seen_g.lock);
    seen_g.statuses.push_back(*event);
}
void AddedSeen(svrHandleT, const envmonMonitorT *monitor)
{
    std::lock_guard guard(seen_g.lock);
    seen_g.added.push_back(*monitor);
}
void RemovedSeen(svrHandleT, uint32_t id)
{
    std::lock_guard guard(seen_g.lock);
    seen_g.removed.push_back(id);
}
void ReadStateSeen(svrHandleT, uint32_t value)
{
    std::lock_guard guard(seen_g.lock);
    seen_g.readStates.push_back(value);
}

template <typename Check> bool Seen(Check check, std::chrono::milliseconds limit = BAY_LIMIT)
{
    return TestPollUntil(
        [&check] {
            std::lock_guard guard(seen_g.lock);
            return check(seen_g);
        },
        limit);
}

bool LoggedStarting(const seenT &seen, const std::string &start)
{
    return std::any_of(seen.log.begin(), seen.log.end(),
                       [&start](const std::string &line) { return line.rfind(start, 0) == 0; });
}

// One unit for the suite, on a board whose monitor polls as much sooner as
// the board allows (a hundred times),
// with an application that uses no monitor of its own. Each test's client
// follows only what comes after its start, and the bays are empty again at
// each test's end.
class SystemEnvmonTest : public SystemSuiteUnitTest<SystemEnvmonTest> {
public:
    static void SuiteUnitStart(systemSuiteUnitT *unit)
    {
        ASSERT_TRUE(SystemSuiteUnitStart(unit, {"--app", TEST_QUIET_APP_PATH},
                                         {{"board.json", "{\"envmon_speedup\": 100}\n"}},
                                         {"system: start-up complete", "Thread_Monitor: start-up complete"}));
    }

protected:
    // Runs body on a client thread that follows the event log and every
    // notification of the monitor.
    int ClientRun(const std::function<void(const std::string &board)> &body,
                  std::chrono::milliseconds limit)
    {
        const std::string board = Board();
        return SystemClientRun(
            UnitId(),
            [&body, &board] {
                std::thread([&body, &board] {
                    ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 64, 10, nullptr),
                              SVR_STATUS_SUCCESS);
                    ASSERT_TRUE(EventApiAuxInitialise());
                    ASSERT_TRUE(EnvmonInterfaceInitialise());
                    svrHandleT key = 0;
                    ASSERT_TRUE(EventApiNotifyLogEnable(LogSeen, &key));
                    ASSERT_TRUE(EnvmonIfaceNotificationsRegister(StatusSeen, &key, AddedSeen,
                                                                 &key, RemovedSeen, &key));
                    ASSERT_TRUE(EnvmonIfaceAlarmRegister(ReadStateSeen, &key));
                    body(board);
                }).join();
            },
            limit);
    }
};

void Control(const std::string &board, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), {"--board", board});
    const boardctlRunT run = Boardctl(arguments);
    ASSERT_EQ(run.status, 0) << run.reply;
}

// A supply inserted with failing fans is announced with its three variables
// for bay 1 and, once its bay's poll timer ran, the fans' alarm without a
// reading. Taken out, each variable's removal is told and discovery logs
// the swap; put in again it gets new ids. A fan module in bay 2 has two
// variables.
TEST_F(SystemEnvmonTest, SupplyBayModulesComeAndGo)
{
    const int result = ClientRun(
        [](const std::string &board) {
            Control(board, {"bay", "psu1", "insert", "type=212", "fans=bad"});
            ASSERT_TRUE(Seen([](seenT &seen) { return seen.added.size() == 3; }));
            std::vector<uint32_t> ids;
            {
                std::lock_guard guard(seen_g.lock);
                EXPECT_STREQ(seen_g.added[0].name.data(), "Bay 1 PSU Fans");
                EXPECT_STREQ(seen_g.added[1].name.data(), "Bay 1 PSU Temperature");
                EXPECT_STREQ(seen_g.added[2].name.data(), "Bay 1 PSU Voltage");
                for (const envmonMonitorT &record : seen_g.added) {
                    EXPECT_EQ(record.kind, ENVMON_KIND_BAY1);
                    ids.push_back(record.id);
                }
            }
            ASSERT_TRUE(Seen([](seenT &seen) { return !seen.statuses.empty(); }));
            {
                std::lock_guard guard(seen_g.lock);
                EXPECT_EQ(seen_g.statuses[0].id, ids[0]);
                EXPECT_EQ(seen_g.statuses[0].flag, 1u);
                EXPECT_EQ(seen_g.statuses[0].reading.valid, 0u);
                EXPECT_STREQ(seen_g.statuses[0].text.data(), "");
            }
            envmonReadingT reading{7, 7, 7};
            BOOL state = TRUE;
            ASSERT_TRUE(EnvmonIfaceMonitorReadingGet(ids[0], &reading, &state));
            EXPECT_EQ(state, FALSE);
            EXPECT_EQ(reading.valid, 0u);

            Control(board, {"bay", "psu1", "remove"});
            ASSERT_TRUE(Seen([](seenT &seen) {
                return seen.removed.size() == 3 &&
                       LoggedStarting(seen, "Hot-swapped out board ");
            }));
            {
                std::lock_guard guard(seen_g.lock);
                EXPECT_EQ(seen_g.removed, ids);
                seen_g.added.clear();
            }
            Control(board, {"bay", "psu1", "insert", "type=212"});
            ASSERT_TRUE(Seen([](seenT &seen) {
                return seen.added.size() == 3 && LoggedStarting(seen, "Hot-swapped in board ");
            }));
            {
                std::lock_guard guard(seen_g.lock);
                for (const envmonMonitorT &record : seen_g.added)
                    EXPECT_GT(record.id, ids.back());
                seen_g.added.clear();
            }

            Control(board, {"bay", "psu2", "insert", "type=214"});
            ASSERT_TRUE(Seen([](seenT &seen) { return seen.added.size() == 2; }));
            {
                std::lock_guard guard(seen_g.lock);
                EXPECT_STREQ(seen_g.added[0].name.data(), "Bay 2 FOM Fans");
                EXPECT_STREQ(seen_g.added[1].name.data(), "Bay 2 FOM Temperature");
                EXPECT_EQ(seen_g.added[0].kind, ENVMON_KIND_BAY2);
                seen_g.removed.clear();
            }

            // Both bays empty again for the suite's next test: the five
            // variables are withdrawn.
            Control(board, {"bay", "psu1", "remove"});
            Control(board, {"bay", "psu2", "remove"});
            EXPECT_TRUE(Seen([](seenT &seen) { return seen.removed.size() == 5; }));
        },
        60s);
    EXPECT_EQ(result, 0);
}

// The LM85 leaves its next four addressings unacknowledged: four failed
// status polls, then a good one.
TEST_F(SystemEnvmonTest, StatusReadFailuresAreCountedAndTheirLogSuspended)
{
    const int result = ClientRun(
        [](const std::string &board) {
            Control(board, {"i2c", "nack", "dev=I2CDEV_LIDX_LM85_INST_1", "count=4"});
            const std::string resumed = "Env Mon : Device Id=1 Loc=0 read ok, logging resumed";
            ASSERT_TRUE(Seen(
                [&resumed](seenT &seen) {
                    return std::find(seen.log.begin(), seen.log.end(), resumed) != seen.log.end();
                },
                FAILS_LIMIT));
            std::lock_guard guard(seen_g.lock);
            std::vector<std::string> device;
            for (const std::string &line : seen_g.log)
                if (line.rfind("Env Mon : ", 0) == 0)
                    device.push_back(line);
            EXPECT_EQ(device, (std::vector<std::string>{
                                  "Env Mon : Unable to read hardware status. Device Id=1 Loc=0",
                                  "Env Mon : Unable to read hardware status. Device Id=1 Loc=0",
                                  "Env Mon : Device Id=1 Loc=0 too many fails, logging suspended",
                                  resumed}));
            EXPECT_EQ(seen_g.readStates, (std::vector<uint32_t>{0, 1}));
        },
        100s);
    EXPECT_EQ(result, 0);
}

}  // namespace

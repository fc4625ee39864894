// The environment monitor of a type-255 unit driven through its client
// library: the board's variables with the limits its LM85 holds, the
// power-supply bays' modules coming and going with their alarms, the
// requests on variables whose chip fails, the chips' status poll with its
// fail counting, and the bays' device taking no vector but its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "envmon_model.h"
#include "envmon_test_unit.h"
#include "svr_device.h"

namespace {

constexpr uint32_t PSU = 212;
constexpr uint32_t FOM = 214;
constexpr uint32_t LINES_GOOD = BOARD_PAGE_PSU_POWER_GOOD;
constexpr uint32_t LINES_FANS_BAD = BOARD_PAGE_PSU_POWER_GOOD | BOARD_PAGE_PSU_FAN_FAIL;
constexpr std::chrono::milliseconds CLEAR_WAIT{15000};
constexpr std::chrono::milliseconds POLL_WAIT{40000};

class EnvmonService : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(EnvmonTestUnitStart()); }

    void SetUp() override
    {
        envmonTestSeenT &seen = EnvmonTestSeen();
        std::lock_guard guard(seen.lock);
        seen.log.clear();
        seen.statuses.clear();
        seen.added.clear();
        seen.removed.clear();
        seen.readStates.clear();
        seen.hooks.clear();
        seen.failures = 0;
        seen.statusFailures = 0;
    }

    static std::vector<envmonMonitorT> List()
    {
        uint8_t count = 0;
        std::array<envmonMonitorT, ENVMON_MONITORS_MAX> records;
        EXPECT_TRUE(EnvmonIfaceMonitorListGet(&count, &records));
        return {records.begin(), records.begin() + count};
    }

    static envmonMonitorT Named(const std::string &name)
    {
        for (const envmonMonitorT &record : List())
            if (record.name.data() == name)
                return record;
        ADD_FAILURE() << "no variable " << name;
        return {};
    }

    template <typename Check>
    static bool Seen(Check check, std::chrono::milliseconds limit = TEST_WAIT_LIMIT)
    {
        return TestPollUntil(
            [&check] {
                std::lock_guard guard(EnvmonTestSeen().lock);
                return check(EnvmonTestSeen());
            },
            limit);
    }

    static void Lm85Set(uint8_t reg, uint8_t value)
    {
        std::lock_guard guard(EnvmonTestSeen().lock);
        EnvmonTestSeen().lm85[reg] = value;
    }
    static uint8_t Lm85Get(uint8_t reg)
    {
        std::lock_guard guard(EnvmonTestSeen().lock);
        return EnvmonTestSeen().lm85[reg];
    }
    static void FailuresSet(uint32_t count)
    {
        std::lock_guard guard(EnvmonTestSeen().lock);
        EnvmonTestSeen().failures = count;
    }
    // Waits for the next complete status poll.
    static bool PollSeen()
    {
        uint32_t reads = 0;
        {
            std::lock_guard guard(EnvmonTestSeen().lock);
            reads = EnvmonTestSeen().statusReads;
        }
        return Seen([reads](envmonTestSeenT &seen) { return seen.statusReads >= reads + 2; },
                    POLL_WAIT);
    }

    static bool Logged(const std::string &text)
    {
        const std::vector<std::string> &log = EnvmonTestSeen().log;
        return std::find(log.begin(), log.end(), text) != log.end();
    }
};

// The board monitor's seven variables in table order, then the uplink
// module's with its prefix, each description cut to 29 characters and the
// 2.6 V rail of its type; the limit texts are what the LM85 holds once its
// limits were written (the 3.3 V pair went to registers 211 and 173).
TEST_F(EnvmonService, VariablesAreListedWithTheLimitsTheChipHolds)
{
    constexpr uint32_t V = ENVMON_KIND_VOLTAGE, T = ENVMON_KIND_TEMPERATURE, F = ENVMON_KIND_FAN;
    const struct {
        const char *name;
        uint32_t kind;
        uint32_t number;
        uint32_t decimals;
        const char *nominal;
    } expected[] = {
        {"1.65V", V, 1, 3, "1.650"},
        {"1.8V", V, 2, 3, "1.800"},
        {"2.5V", V, 3, 3, "2.500"},
        {"3.3V", V, 4, 3, "3.300"},
        {"12V", V, 5, 3, "12.000"},
        {"Internal", T, 1, 1, "0.0"},
        {"Ambient", T, 2, 1, "0.0"},
        {"VUB Bay 1 - Board type 265 Fa", F, 1, 0, "5000"},
        {"VUB Bay 1 - Board type 265 1.", V, 1, 3, "1.650"},
        {"VUB Bay 1 - Board type 265 1.", V, 2, 3, "1.800"},
        {"VUB Bay 1 - Board type 265 2.", V, 3, 3, "2.600"},
        {"VUB Bay 1 - Board type 265 3.", V, 4, 3, "3.300"},
        {"VUB Bay 1 - Board type 265 5V", V, 5, 3, "5.000"},
        {"VUB Bay 1 - Board type 265 12", V, 6, 3, "12.000"},
        {"VUB Bay 1 - Board type 265 In", T, 1, 1, "0.0"},
    };
    const std::vector<envmonMonitorT> list = List();
    ASSERT_EQ(list.size(), std::size(expected));
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        const bool board = i < 7;
        EXPECT_STREQ(list[i].name.data(), expected[i].name);
        EXPECT_EQ(list[i].kind, expected[i].kind);
        EXPECT_EQ(list[i].monitorClass, expected[i].kind + 2);
        EXPECT_EQ(list[i].number, expected[i].number);
        EXPECT_EQ(list[i].decimals, expected[i].decimals);
        EXPECT_STREQ(list[i].nominalText.data(), expected[i].nominal);
        EXPECT_EQ(list[i].module, board ? ENVMON_DEVICE_LM85 : ENVMON_DEVICE_UPLINK);
        EXPECT_EQ(list[i].owner, board ? 0u : ENVMON_TEST_UPLINK_BOARD);
        if (i > 0) {
            EXPECT_GT(list[i].id, list[i - 1].id);
        }
    }
    EXPECT_EQ(Lm85Get(0x49), 211);
    EXPECT_EQ(Lm85Get(0x48), 173);
    EXPECT_STREQ(list[3].upperText.data(), "3.62498");
    EXPECT_STREQ(list[3].lowerText.data(), "2.97214");
    EXPECT_EQ(list[3].upper, 3630);  // the numbers stay the table's
    EXPECT_EQ(list[10].upper, 2860);
    // The module's monitor was started (start and interrupt enable).
    std::lock_guard guard(EnvmonTestSeen().lock);
    EXPECT_EQ(EnvmonTestSeen().uplink[0x40], 0x03);
}

// A supply inserted with its fans failing: three variables announced for
// bay 1, and once its poll timer ran the fans' alarm, without a reading.
// A fault gone for 10 s is cleared; one back within that time cancels the
// clear silently. Removing the supply tells every variable's removal and
// then runs the removed hook; inserted again it gets new ids.
TEST_F(EnvmonService, SupplyAlarmsAreRaisedClearedAndItsVariablesGoWithIt)
{
    ASSERT_TRUE(EnvmonTestBayInsert(0, PSU, LINES_FANS_BAD));
    ASSERT_TRUE(Seen([](envmonTestSeenT &seen) { return seen.added.size() == 3; }));
    std::vector<uint32_t> ids;
    {
        std::lock_guard guard(EnvmonTestSeen().lock);
        const std::vector<envmonMonitorT> &added = EnvmonTestSeen().added;
        EXPECT_STREQ(added[0].name.data(), "Bay 1 PSU Fans");
        EXPECT_STREQ(added[1].name.data(), "Bay 1 PSU Temperature");
        EXPECT_STREQ(added[2].name.data(), "Bay 1 PSU Voltage");
        for (const envmonMonitorT &record : added) {
            EXPECT_EQ(record.kind, ENVMON_KIND_BAY1);
            EXPECT_EQ(record.module, ENVMON_DEVICE_PSU);
            ids.push_back(record.id);
        }
        EXPECT_EQ(EnvmonTestSeen().hooks, (std::vector<std::string>{"inserted 0"}));
    }
    ASSERT_TRUE(Seen([](envmonTestSeenT &seen) { return !seen.statuses.empty(); }));
    {
        std::lock_guard guard(EnvmonTestSeen().lock);
        const envmonEventT &raised = EnvmonTestSeen().statuses.front();
        EXPECT_EQ(raised.id, ids[0]);
        EXPECT_EQ(raised.flag, 1u);
        EXPECT_EQ(raised.reading.valid, 0u);
        EXPECT_STREQ(raised.text.data(), "");
    }
    envmonReadingT reading{7, 7, 7};
    BOOL state = TRUE;
    ASSERT_TRUE(EnvmonIfaceMonitorReadingGet(ids[0], &reading, &state));
    EXPECT_EQ(state, FALSE);
    EXPECT_EQ(reading.valid, 0u);
    ASSERT_TRUE(EnvmonIfaceMonitorReadingGet(ids[1], &reading, &state));
    EXPECT_EQ(state, TRUE);

    // Back within the clear time: nothing follows the first alarm, not even
    // when the first clear would have been due.
    ASSERT_TRUE(BoardPagePsuLinesSet(BoardPageAttach(), 0, LINES_GOOD));
    EXPECT_FALSE(Seen([](envmonTestSeenT &seen) { return seen.statuses.size() > 1; },
                      std::chrono::milliseconds(2000)));
    ASSERT_TRUE(BoardPagePsuLinesSet(BoardPageAttach(), 0, LINES_FANS_BAD));
    EXPECT_FALSE(Seen([](envmonTestSeenT &seen) { return seen.statuses.size() > 1; },
                      CLEAR_WAIT));
    // Gone for the whole clear time: cleared.
    ASSERT_TRUE(BoardPagePsuLinesSet(BoardPageAttach(), 0, LINES_GOOD));
    ASSERT_TRUE(Seen([](envmonTestSeenT &seen) { return seen.statuses.size() > 1; }, CLEAR_WAIT));
    {
        std::lock_guard guard(EnvmonTestSeen().lock);
        ASSERT_EQ(EnvmonTestSeen().statuses.size(), 2u);
        EXPECT_EQ(EnvmonTestSeen().statuses[1].id, ids[0]);
        EXPECT_EQ(EnvmonTestSeen().statuses[1].flag, 0u);
        EXPECT_EQ(EnvmonTestSeen().statuses[1].reading.valid, 0u);
    }

    ASSERT_TRUE(BoardPagePsuRemove(BoardPageAttach(), 0));
    ASSERT_TRUE(Seen([](envmonTestSeenT &seen) { return seen.hooks.size() == 2; }));
    ASSERT_TRUE(Seen([](envmonTestSeenT &seen) { return seen.removed.size() == 3; }));
    {
        std::lock_guard guard(EnvmonTestSeen().lock);
        EXPECT_EQ(EnvmonTestSeen().removed, ids);
        EXPECT_EQ(EnvmonTestSeen().hooks[1], "removed 0");
        EnvmonTestSeen().added.clear();
    }
    EXPECT_EQ(List().size(), ENVMON_TEST_VARIABLES);

    ASSERT_TRUE(EnvmonTestBayInsert(0, PSU, LINES_GOOD));
    ASSERT_TRUE(Seen([](envmonTestSeenT &seen) { return seen.added.size() == 3; }));
    {
        std::lock_guard guard(EnvmonTestSeen().lock);
        for (const envmonMonitorT &record : EnvmonTestSeen().added)
            EXPECT_GT(record.id, ids.back());
    }
    ASSERT_TRUE(BoardPagePsuRemove(BoardPageAttach(), 0));
    ASSERT_TRUE(Seen([](envmonTestSeenT &seen) { return seen.removed.size() == 6; }));
}

TEST_F(EnvmonService, FanModuleInBayTwoHasFansAndTemperatureOnly)
{
    ASSERT_TRUE(EnvmonTestBayInsert(1, FOM, LINES_GOOD));
    ASSERT_TRUE(Seen([](envmonTestSeenT &seen) { return seen.added.size() == 2; }));
    {
        std::lock_guard guard(EnvmonTestSeen().lock);
        const std::vector<envmonMonitorT> &added = EnvmonTestSeen().added;
        EXPECT_STREQ(added[0].name.data(), "Bay 2 FOM Fans");
        EXPECT_STREQ(added[1].name.data(), "Bay 2 FOM Temperature");
        EXPECT_EQ(added[0].kind, ENVMON_KIND_BAY2);
        EXPECT_EQ(added[0].module, ENVMON_DEVICE_FOM);
    }
    EXPECT_FALSE(Seen([](envmonTestSeenT &seen) { return !seen.statuses.empty(); },
                      std::chrono::milliseconds(4000)));
    ASSERT_TRUE(BoardPagePsuRemove(BoardPageAttach(), 1));
    ASSERT_TRUE(Seen([](envmonTestSeenT &seen) { return seen.removed.size() == 2; }));
}

// A read that fails answers a single FALSE; limits the chip refuses (the
// lower not below the upper, or beyond what it can hold) answer FALSE with
// its range and leave the limits as they were; accepted ones become what
// the chip then holds.
TEST_F(EnvmonService, RequestsOnTheChipAnswerItsFailuresAndRefusals)
{
    const envmonMonitorT rail = Named("3.3V");
    Lm85Set(0x22, 192);  // 3.29856 V
    std::array<char, ENVMON_VALUE_TEXT_SIZE> text{};
    BOOL state = FALSE;
    ASSERT_TRUE(EnvmonIfaceMonitorStatusGet(rail.id, &text, &state));
    EXPECT_STREQ(text.data(), "3.29856");
    EXPECT_EQ(state, TRUE);
    envmonReadingT reading;
    ASSERT_TRUE(EnvmonIfaceMonitorReadingGet(rail.id, &reading, &state));
    EXPECT_EQ(reading.valid, 1u);
    EXPECT_EQ(reading.value, 3299);
    FailuresSet(1);
    text.fill('x');
    EXPECT_FALSE(EnvmonIfaceMonitorStatusGet(rail.id, &text, &state));
    EXPECT_EQ(text[0], 'x');
    EXPECT_FALSE(EnvmonIfaceMonitorStatusGet(rail.id + 1000, &text, &state));

    for (const auto &limits : {std::pair{"3.5", "3.4"}, std::pair{"0.001", "3.6"},
                               std::pair{"3.0", "9.9"}}) {
        SCOPED_TRACE(limits.first);
        envmonMonitorT record = rail;
        std::snprintf(record.lowerText.data(), record.lowerText.size(), "%s", limits.first);
        std::snprintf(record.upperText.data(), record.upperText.size(), "%s", limits.second);
        std::array<char, ENVMON_VALUE_TEXT_SIZE> minimum{}, maximum{};
        EXPECT_FALSE(EnvmonIfaceMonitorLimitsTextSet(&record, &minimum, &maximum));
        const envmonMonitorT after = Named("3.3V");
        EXPECT_STREQ(after.lowerText.data(), "2.97214");
        EXPECT_STREQ(after.upperText.data(), "3.62498");
        // The refusal still hands back the chip's range and the limits that hold.
        EXPECT_STRNE(minimum.data(), "");
        EXPECT_STRNE(maximum.data(), "");
        EXPECT_STREQ(record.lowerText.data(), "2.97214");
        EXPECT_STREQ(record.upperText.data(), "3.62498");
    }
    envmonMonitorT record = rail;
    std::snprintf(record.lowerText.data(), record.lowerText.size(), "3.0");
    std::snprintf(record.upperText.data(), record.upperText.size(), "3.6");
    std::array<char, ENVMON_VALUE_TEXT_SIZE> minimum{}, maximum{};
    ASSERT_TRUE(EnvmonIfaceMonitorLimitsTextSet(&record, &minimum, &maximum));
    EXPECT_STRNE(minimum.data(), "");
    EXPECT_STRNE(maximum.data(), "");
    const envmonMonitorT after = Named("3.3V");
    EXPECT_STREQ(after.lowerText.data(), record.lowerText.data());
    EXPECT_NE(std::string(after.lowerText.data()), "2.97214");
    EXPECT_EQ(after.upper / 10, 359);  // 3.59 V and a little, from the register

    // Back to the table's limits.
    record = after;
    record.lower = 2970;
    record.upper = 3630;
    int32_t low = 0, high = 0;
    ASSERT_TRUE(EnvmonIfaceMonitorLimitsSet(&record, &low, &high));
    EXPECT_STREQ(Named("3.3V").upperText.data(), "3.62498");
}

// The chips' status poll: a status bit with the reading within its limits
// raises nothing; beyond its limits the alarm goes out with the reading. A
// status read that fails four times and then succeeds logs two failures,
// the suspension, nothing, then the resumption, with read state 0 at the
// first failure and 1 at the recovery.
TEST_F(EnvmonService, StatusPollRaisesOnlyWhatIsBeyondItsLimitsAndCountsFails)
{
    const envmonMonitorT rail = Named("3.3V");
    Lm85Set(0x22, 192);
    Lm85Set(0x41, 0x04);  // the 3.3 V input's bit
    ASSERT_TRUE(PollSeen());
    EXPECT_FALSE(Seen([](envmonTestSeenT &seen) { return !seen.statuses.empty(); },
                      std::chrono::milliseconds(100)));
    Lm85Set(0x22, 220);  // 3.7796 V
    ASSERT_TRUE(Seen([](envmonTestSeenT &seen) { return !seen.statuses.empty(); }, POLL_WAIT));
    {
        std::lock_guard guard(EnvmonTestSeen().lock);
        const envmonEventT &raised = EnvmonTestSeen().statuses.front();
        EXPECT_EQ(raised.id, rail.id);
        EXPECT_EQ(raised.flag, 1u);
        EXPECT_EQ(raised.reading.valid, 1u);
        EXPECT_EQ(raised.reading.value, 3780);
        EXPECT_STREQ(raised.text.data(), "3.77960");
    }
    Lm85Set(0x41, 0);
    Lm85Set(0x22, 192);
    {
        std::lock_guard guard(EnvmonTestSeen().lock);
        EnvmonTestSeen().statusFailures = 4;
    }
    const std::string resumed = "Env Mon : Device Id=1 Loc=0 read ok, logging resumed";
    ASSERT_TRUE(Seen([&resumed](envmonTestSeenT &) { return Logged(resumed); },
                     POLL_WAIT + POLL_WAIT));
    std::lock_guard guard(EnvmonTestSeen().lock);
    std::vector<std::string> device;
    for (const std::string &line : EnvmonTestSeen().log)
        if (line.find("Device Id=1") != std::string::npos)
            device.push_back(line);
    EXPECT_EQ(device, (std::vector<std::string>{
                          "Env Mon : Unable to read hardware status. Device Id=1 Loc=0",
                          "Env Mon : Unable to read hardware status. Device Id=1 Loc=0",
                          "Env Mon : Device Id=1 Loc=0 too many fails, logging suspended",
                          resumed}));
    EXPECT_EQ(EnvmonTestSeen().readStates, (std::vector<uint32_t>{0, 1}));
}

// The bays' device, already on its vector since the start-up, refuses any
// other vector and answers its own again as done.
TEST_F(EnvmonService, BayDeviceTakesOnlyTheBaysVector)
{
    svrHandleT channel = 0;
    const svrDeviceApiT *api = nullptr;
    ASSERT_EQ(SvrDeviceChannelOpen("psbIODevice", 127, 1, 0, &channel, &api), SVR_STATUS_SUCCESS);
    EXPECT_NE(api->DeviceChannelRegisterWrite(channel, 0, BOARD_VECTOR_PSB + 1),
              SVR_STATUS_SUCCESS);
    EXPECT_EQ(api->DeviceChannelRegisterWrite(channel, 0, BOARD_VECTOR_PSB), SVR_STATUS_SUCCESS);
    EXPECT_EQ(api->DeviceChannelClose(channel), SVR_STATUS_SUCCESS);
}

}  // namespace

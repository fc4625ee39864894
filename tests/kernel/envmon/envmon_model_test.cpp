// The monitor's model on the test's own thread (the variables' timers are
// its timers): devices and their Device Ids, variable ids over a run, the
// service-wide limit of 40 variables, the bay tables; and the fixed-point
// texts, the alarm state machine and the fail counting, which need nothing
// around them; the subscriber lists. The event service takes the model's
// log.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "envmon_server_int.h"
#include "event_interface.h"
#include "event_server.h"
#include "svr_api.h"
#include "svr_context.h"
#include "svr_message.h"
#include "test_unit.h"

namespace {

class EnvmonModel : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(TestFrameworkStart());
        ASSERT_EQ(EventServerCreate(), SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 16, 10, nullptr), SVR_STATUS_SUCCESS);
        ASSERT_TRUE(EventApiAuxInitialise());
        svrHandleT key = 0;
        ASSERT_TRUE(EventApiNotifyLogEnable(LogSeen, &key));
    }
    void SetUp() override { ASSERT_TRUE(EnvmonInstanceListCreate()); }
    void TearDown() override { EnvmonInstanceListDestroy(); }

    static envmonInstanceT *Board()
    {
        return EnvmonInstanceCreate(ENVMON_LOCATION_BOARD, ENVMON_DEVICE_LM85, 7, 0x8000, 1);
    }
    static envmonVariableDefT Voltage(const char *description)
    {
        return {4, description, ENVMON_KIND_VOLTAGE, 0, 1, ENVMON_CLASS_VOLTAGE, 3,
                3630, 3300, 2970, 0, 0, 0};
    }
    static std::mutex &LogLock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::vector<eventDataT> &Log()
    {
        static std::vector<eventDataT> log;
        return log;
    }
    static void LogSeen(svrHandleT, const eventDataT *event)
    {
        std::lock_guard guard(LogLock());
        Log().push_back(*event);
    }
    // Waits for the text to be logged, naming this file as its source.
    static bool Logged(const std::string &text)
    {
        return TestPollUntil([&text] {
            std::lock_guard guard(LogLock());
            for (const eventDataT &event : Log())
                if (event.text == text && std::string(event.file) == "envmon_model")
                    return true;
            return false;
        });
    }
    static std::vector<uint32_t> Ids(envmonInstanceT *instance)
    {
        std::vector<uint32_t> ids;
        EnvmonVariablesEach(instance, [&ids](envmonVariableT *variable) {
            ids.push_back(variable->id);
        });
        return ids;
    }
};

// A variable with a reading gets its limit texts in its decimals; the
// client's record names the device kind and, for a bay, the bay.
TEST_F(EnvmonModel, VariablesCarryTheirTextsAndRecords)
{
    envmonInstanceT *board = Board();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->deviceId, 1u);
    envmonVariableT *voltage = EnvmonVariableCreate(board, Voltage("3.3V"));
    ASSERT_NE(voltage, nullptr);
    EXPECT_STREQ(voltage->upperText.data(), "3.630");
    EXPECT_STREQ(voltage->nominalText.data(), "3.300");
    EXPECT_STREQ(voltage->lowerText.data(), "2.970");
    EXPECT_STREQ(voltage->spareText.data(), "0.000");
    EXPECT_EQ(voltage->normal, 1u);
    const envmonMonitorT record = EnvmonVariableRecord(voltage);
    EXPECT_EQ(record.kind, ENVMON_KIND_VOLTAGE);
    EXPECT_EQ(record.module, ENVMON_DEVICE_LM85);
    EXPECT_STREQ(record.upperText.data(), "3.630");

    envmonInstanceT *bay = EnvmonBayMonitorsCreate(42, ENVMON_LOCATION_BAY2, 212);
    ASSERT_NE(bay, nullptr);
    std::vector<std::string> names;
    EnvmonVariablesEach(bay, [&names](envmonVariableT *variable) {
        const envmonMonitorT bayRecord = EnvmonVariableRecord(variable);
        EXPECT_EQ(bayRecord.kind, ENVMON_KIND_BAY2);
        EXPECT_EQ(bayRecord.owner, 42u);
        EXPECT_EQ(bayRecord.decimals, ENVMON_DECIMALS_NONE);
        EXPECT_STREQ(bayRecord.upperText.data(), "");
        names.emplace_back(variable->description.data());
    });
    EXPECT_EQ(names, (std::vector<std::string>{"Bay 2 PSU Fans", "Bay 2 PSU Temperature",
                                               "Bay 2 PSU Voltage"}));
}

// A FOM has fans and temperature only; unknown module types and bays are
// refused.
TEST_F(EnvmonModel, BayTablesFollowTheModuleType)
{
    envmonInstanceT *fom = EnvmonBayMonitorsCreate(9, ENVMON_LOCATION_BAY2, 214);
    ASSERT_NE(fom, nullptr);
    EXPECT_EQ(fom->kind, ENVMON_DEVICE_FOM);
    std::vector<std::string> names;
    EnvmonVariablesEach(fom, [&names](envmonVariableT *variable) {
        names.emplace_back(variable->description.data());
    });
    EXPECT_EQ(names, (std::vector<std::string>{"Bay 2 FOM Fans", "Bay 2 FOM Temperature"}));
    EXPECT_EQ(EnvmonBayMonitorsCreate(9, ENVMON_LOCATION_BAY1, 215), nullptr);
    EXPECT_EQ(EnvmonBayMonitorsCreate(9, ENVMON_LOCATION_UPLINK, 212), nullptr);
    EXPECT_EQ(EnvmonInstanceAt(ENVMON_LOCATION_BAY1), nullptr);
}

// Ids come from one counter of the run: a device removed and made again
// gets ids above every earlier one, and a bay emptied and filled hundreds
// of times still finds a Device Id (the smallest free one).
TEST_F(EnvmonModel, IdsAreNeverReusedAndDeviceIdsAlwaysFound)
{
    envmonInstanceT *board = Board();
    ASSERT_NE(EnvmonVariableCreate(board, Voltage("3.3V")), nullptr);
    envmonInstanceT *bay = EnvmonBayMonitorsCreate(1, ENVMON_LOCATION_BAY1, 212);
    ASSERT_NE(bay, nullptr);
    EXPECT_EQ(bay->deviceId, 2u);
    uint32_t highest = Ids(bay).back();
    for (int cycle = 0; cycle < 300; ++cycle) {
        EnvmonInstanceDestroy(bay);
        bay = EnvmonBayMonitorsCreate(1, ENVMON_LOCATION_BAY1, 212);
        ASSERT_NE(bay, nullptr) << cycle;
        ASSERT_EQ(bay->deviceId, 2u);
        const std::vector<uint32_t> ids = Ids(bay);
        ASSERT_EQ(ids.size(), 3u);
        ASSERT_GT(ids.front(), highest);
        highest = ids.back();
    }

    // With the board gone, its Device Id 1 is the smallest free one again,
    // and the list stays in Device Id order.
    EnvmonInstanceDestroy(board);
    envmonInstanceT *again = Board();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->deviceId, 1u);
    std::vector<uint32_t> order;
    EnvmonInstancesEach(
        [&order](envmonInstanceT *instance) { order.push_back(instance->deviceId); });
    EXPECT_EQ(order, (std::vector<uint32_t>{1, 2}));
    EXPECT_GT(EnvmonVariableCreate(again, Voltage("3.3V"))->id, highest);
}

// Devices: 255 at most. Variables: 40 in all the devices; a description of
// 31 characters, a fan reading without pulse factor and limits without a
// text are refused, and a refusal leaves nothing behind.
TEST_F(EnvmonModel, LimitsOfTheModelAreKept)
{
    std::vector<envmonInstanceT *> devices;
    for (uint32_t i = 0; i < ENVMON_DEVICE_ID_MAX; ++i)
        devices.push_back(Board());
    EXPECT_NE(devices.back(), nullptr);
    EXPECT_EQ(Board(), nullptr);
    for (size_t i = 1; i < devices.size(); ++i)
        EnvmonInstanceDestroy(devices[i]);
    envmonInstanceT *board = devices.front();

    EXPECT_NE(EnvmonVariableCreate(board, Voltage(std::string(30, 'd').c_str())), nullptr);
    EXPECT_EQ(EnvmonVariableCreate(board, Voltage(std::string(31, 'd').c_str())), nullptr);
    envmonVariableDefT fan = {5, "Fan", ENVMON_KIND_FAN, 0, 1, ENVMON_CLASS_FAN, 0,
                               0, 5000, 3500, 0, 0, 2};
    EXPECT_EQ(EnvmonVariableCreate(board, fan), nullptr);
    fan.pulseFactor = 2;
    EXPECT_NE(EnvmonVariableCreate(board, fan), nullptr);
    envmonVariableDefT wide = Voltage("wide");
    wide.upper = 2000000000;  // eleven characters with three decimals
    EXPECT_EQ(EnvmonVariableCreate(board, wide), nullptr);
    EXPECT_EQ(EnvmonVariableCount(), 2u);

    while (EnvmonVariableCount() < ENVMON_MONITORS_MAX)
        ASSERT_NE(EnvmonVariableCreate(board, Voltage("more")), nullptr);
    EXPECT_EQ(EnvmonVariableCreate(board, Voltage("41st")), nullptr);
    EXPECT_TRUE(Logged("EnvMon: Unable to create variable. Desc=41st"));
    // A bay device still comes, without the variables there is no room for.
    envmonInstanceT *full = EnvmonBayMonitorsCreate(1, ENVMON_LOCATION_BAY1, 212);
    ASSERT_NE(full, nullptr);
    EXPECT_TRUE(Ids(full).empty());
    EXPECT_EQ(EnvmonVariableCount(), ENVMON_MONITORS_MAX);
}

// Without the list (a unit type that is not monitored) no device is made.
TEST_F(EnvmonModel, NoListNoDevice)
{
    EnvmonInstanceListDestroy();
    EXPECT_EQ(EnvmonBayMonitorsCreate(1, ENVMON_LOCATION_BAY1, 212), nullptr);
    EXPECT_EQ(EnvmonVariableFind(1), nullptr);
    EXPECT_TRUE(Logged("EnvMon: Unable to create instance. Device Id=0 Loc=2"));
}

// A client subscribing twice on one transaction is listed once, and the
// subscribers are notified in the order of their transaction handles read
// as signed. The stand-in server records whom a status change goes to.
TEST_F(EnvmonModel, SubscribersAreListedOnceInHandleOrder)
{
    static std::vector<svrHandleT> notified;
    notified.clear();
    svrApiV1T standIn{};
    standIn.messages.MsgCreate = ::MsgCreate;
    standIn.messages.MsgClose = ::MsgClose;
    standIn.messages.MsgAddStructure = ::MsgAddStructure;
    standIn.transactions.TransactionStartNotificationOneWay = [](svrHandleT subscriber,
                                                                 svrHandleT *) {
        notified.push_back(subscriber);
        return static_cast<svrStatusT>(SVR_STATUS_RESOURCE_EXHAUSTED);
    };
    envmonSvrApiPt_g = &standIn;
    for (const svrHandleT subscriber : {7u, 0x80000002u, 3u, 7u}) {
        svrHandleT request = 0;
        ASSERT_EQ(::MsgCreate(&request), SVR_STATUS_SUCCESS);
        EXPECT_TRUE(EnvmonServerStatusNotifyHandle(subscriber, request));
    }
    const envmonEventT change{};
    EnvmonServerStatusReport(&change);
    EnvmonServerSubscribersClear();
    envmonSvrApiPt_g = nullptr;
    EXPECT_EQ(notified, (std::vector<svrHandleT>{0x80000002u, 3u, 7u}));
}

TEST(EnvmonValues, TextsAreWrittenWithTheVariablesDecimals)
{
    const struct {
        int32_t value;
        uint32_t decimals;
        const char *text;  // nullptr: refused
    } cases[] = {
        {1815, 3, "1.815"}, {-1270, 1, "-127.0"}, {5000, 0, "5000"},  {5, 3, "0.005"},
        {0, 3, "0.000"},    {-5, 1, "-0.5"},      {-99999999, 0, "-99999999"},
        {-999999999, 1, nullptr},  // eleven characters
        {1, 7, nullptr},    {INT32_MIN, 0, nullptr},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.value);
        envmonTextT text;
        text.fill('x');
        EXPECT_EQ(EnvmonValueTextMake(entry.value, entry.decimals, &text),
                  entry.text != nullptr ? TRUE : FALSE);
        EXPECT_STREQ(text.data(), entry.text != nullptr ? entry.text : "");
    }
}

TEST(EnvmonValues, TextsAreReadRoundedOnTheFirstDroppedDigit)
{
    const struct {
        const char *text;
        uint32_t decimals;
        bool parsed;
        int32_t value;
    } cases[] = {
        {"1.66656", 3, true, 1667}, {"1.66649", 3, true, 1666}, {"12", 3, true, 12000},
        {"-127.05", 1, true, -1271}, {"+3.3", 1, true, 33},     {".5", 1, true, 5},
        {"", 3, true, 0},            {"1.", 2, true, 100},      {"0.000001", 6, true, 1},
        {"2147483.647", 3, true, 2147483647}, {"-2147483.648", 3, true, INT32_MIN},
        {"2147483.648", 3, false, 0}, {"99999999999", 0, false, 0},
        {"1.8V", 3, false, 0},       {"1.2.3", 1, false, 0},    {" 1", 0, false, 0},
        {"1", 7, false, 0},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.text);
        int32_t value = 77;
        EXPECT_EQ(EnvmonValueTextParse(entry.text, entry.decimals, &value),
                  entry.parsed ? TRUE : FALSE);
        EXPECT_EQ(value, entry.parsed ? entry.value : 77);
    }
}

// A fault raises once; gone, the clear timer starts; back while the timer
// runs, the clear is cancelled without a word.
TEST(EnvmonAlarm, StateMachineRaisesClearsAndCancelsSilently)
{
    using step = envmonAlarmStepT;
    const struct {
        uint32_t normal;
        BOOL timerRunning;
        BOOL fault;
        step expected;
        uint32_t normalAfter;
    } cases[] = {
        {1, FALSE, TRUE, step::Raise, 0},         {1, TRUE, TRUE, step::CancelSilently, 0},
        {1, FALSE, FALSE, step::None, 1},         {1, TRUE, FALSE, step::None, 1},
        {0, FALSE, FALSE, step::StartClear, 1},   {0, FALSE, TRUE, step::None, 0},
    };
    for (const auto &entry : cases) {
        uint32_t normal = entry.normal;
        EXPECT_EQ(EnvmonAlarmStep(&normal, entry.timerRunning, entry.fault), entry.expected);
        EXPECT_EQ(normal, entry.normalAfter);
    }
}

// Four failures then a success: read state 0 at the first, two failure
// messages, the suspension, silence, then read state 1 and the resumption.
TEST(EnvmonAlarm, FailCountingSuspendsAndResumesItsLog)
{
    uint32_t total = 0;
    uint32_t consecutive = 0;
    const struct {
        BOOL ok;
        int32_t readState;
        uint32_t message;
    } sequence[] = {
        {TRUE, -1, ENVMON_FAIL_MESSAGE_NONE},
        {FALSE, 0, ENVMON_FAIL_MESSAGE_FAILED},
        {FALSE, -1, ENVMON_FAIL_MESSAGE_FAILED},
        {FALSE, -1, ENVMON_FAIL_MESSAGE_SUSPENDED},
        {FALSE, -1, ENVMON_FAIL_MESSAGE_NONE},
        {TRUE, 1, ENVMON_FAIL_MESSAGE_RESUMED},
        {FALSE, 0, ENVMON_FAIL_MESSAGE_FAILED},
        {TRUE, 1, ENVMON_FAIL_MESSAGE_NONE},
    };
    int step = 0;
    for (const auto &entry : sequence) {
        SCOPED_TRACE(step++);
        const envmonFailNoteT note = EnvmonFailCount(&total, &consecutive, entry.ok);
        EXPECT_EQ(note.readState, entry.readState);
        EXPECT_EQ(note.message, entry.message);
    }
    EXPECT_EQ(total, 5u);
    EXPECT_EQ(consecutive, 0u);
}

}  // namespace

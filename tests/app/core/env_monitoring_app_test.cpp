// The environment-monitor client driven through its notification handlers:
// the monitor and alarm lists, the log messages, the traps and the LED use
// counts, with the LEDs recorded instead of driven.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "env_monitoring_app.h"
#include "log.h"
#include "mib_vek_sysinfo_env.h"
#include "snmp.h"
#include "snmp_trap.h"

namespace {

std::vector<std::string> ledCalls_f;
bool ledFails_f = false;

int32_t recordOn(uint32_t led)
{
    ledCalls_f.push_back("on " + std::to_string(led));
    return ledFails_f ? -65530 : 0;
}

int32_t recordOff(uint32_t led)
{
    ledCalls_f.push_back("off " + std::to_string(led));
    return ledFails_f ? -65530 : 0;
}

constexpr envmonLedOpsT recordingOps_f = {recordOn, recordOff};

template <size_t N>
void textSet(std::array<char, N> *to, const char *from)
{
    to->fill(0);
    std::strncpy(to->data(), from, N - 1);
}

envmonMonitorT monitorOf(uint32_t id, uint32_t kind, const char *name, uint32_t decimals = 1,
                         int32_t upper = 0, int32_t lower = 0, const char *upperText = "",
                         const char *lowerText = "")
{
    envmonMonitorT monitor;
    monitor.id = id;
    textSet(&monitor.name, name);
    monitor.kind = kind;
    monitor.monitorClass = kind == ENVMON_TYPE_VOLTAGE ? 3 : kind == ENVMON_TYPE_TEMPERATURE ? 4 : 5;
    monitor.decimals = decimals;
    monitor.upper = upper;
    monitor.lower = lower;
    textSet(&monitor.upperText, upperText);
    textSet(&monitor.lowerText, lowerText);
    return monitor;
}

envmonEventT eventOf(uint32_t id, uint32_t raised, uint32_t decimals = 0, int32_t value = 0,
                     uint32_t valid = 1)
{
    envmonEventT event;
    event.id = id;
    event.flag = raised;
    event.reading = {valid, decimals, value};
    return event;
}

class EnvmonAppTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        envmonStateReset();
        envmonLedOpsSet(&recordingOps_f);
        ledCalls_f.clear();
        ledFails_f = false;
        logRecordedTake();
        snmpTrapRecordedTake();
    }
    void TearDown() override { envmonLedOpsSet(nullptr); }

    static void Add(const envmonMonitorT &monitor) { envmonMonitorAddedHandle(0, &monitor); }
    static void Status(const envmonEventT &event) { envmonMonitorStatusHandle(0, &event); }

    static std::vector<std::string> LogTexts()
    {
        std::vector<std::string> texts;
        for (const logRecordedT &record : logRecordedTake())
            texts.push_back(record.text);
        return texts;
    }
};

TEST_F(EnvmonAppTest, TemperatureAlarmLedStaysOnUntilTheLastAlarmClears)
{
    Add(monitorOf(10, ENVMON_TYPE_TEMPERATURE, "Internal", 1, 800, 0, "80.0"));
    Add(monitorOf(11, ENVMON_TYPE_TEMPERATURE, "Ambient", 1, 600, 0, "60.0"));
    Status(eventOf(10, 1, 1, 853));
    Status(eventOf(11, 1, 1, 655));
    EXPECT_EQ(envmonLedUsersGet(ENVMON_LED_ALARM), 1u);
    EXPECT_EQ(ledCalls_f, std::vector<std::string>{"on 0"});

    Status(eventOf(10, 0, 1, 700));
    EXPECT_EQ(envmonLedUsersGet(ENVMON_LED_ALARM), 1u);
    EXPECT_EQ(envmonAlarmFind(ENVMON_ALARM_TEMPERATURE, 10)->raised, 0u);
    EXPECT_EQ(envmonAlarmFind(ENVMON_ALARM_TEMPERATURE, 11)->raised, 1u);

    Status(eventOf(11, 0, 1, 500));
    EXPECT_EQ(envmonLedUsersGet(ENVMON_LED_ALARM), 0u);
    EXPECT_EQ(ledCalls_f, (std::vector<std::string>{"on 0", "off 0"}));
}

// Each alarm name counts once however often it is raised; BURNINFAIL counts
// every raise. The LED goes off with its last user only.
TEST_F(EnvmonAppTest, AlarmNamesShareTheAlarmLed)
{
    for (auto set : {envmonTempAlarmSet, envmonFanAlarmSet, envmonEnvFailSet}) {
        SCOPED_TRACE(ledCalls_f.size());
        EXPECT_EQ(set(1), 0u);
        EXPECT_EQ(set(1), 0u);
        EXPECT_EQ(envmonLedUsersGet(ENVMON_LED_ALARM), 1u);
        EXPECT_EQ(set(0), 0u);
        EXPECT_EQ(envmonLedUsersGet(ENVMON_LED_ALARM), 0u);
        EXPECT_EQ(set(0), 0u);
        EXPECT_EQ(envmonLedUsersGet(ENVMON_LED_ALARM), 0u);
    }
    EXPECT_EQ(ledCalls_f.size(), 6u);

    envmonBurnInFailSet(1);
    envmonBurnInFailSet(1);
    envmonTempAlarmSet(1);
    EXPECT_EQ(envmonLedUsersGet(ENVMON_LED_ALARM), 3u);
    envmonBurnInFailSet(0);
    envmonBurnInFailSet(0);
    EXPECT_EQ(envmonLedUsersGet(ENVMON_LED_ALARM), 1u);
    envmonTempAlarmSet(0);
    EXPECT_EQ(envmonLedUsersGet(ENVMON_LED_ALARM), 0u);
    envmonBurnInFailSet(0);  // nothing left to release
    EXPECT_EQ(envmonLedUsersGet(ENVMON_LED_ALARM), 0u);
}

TEST_F(EnvmonAppTest, LedFailureLeavesCountAndWordUnchanged)
{
    ledFails_f = true;
    EXPECT_EQ(envmonTempAlarmSet(1), 1u);
    EXPECT_EQ(envmonLedUsersGet(ENVMON_LED_ALARM), 0u);
    ledFails_f = false;
    EXPECT_EQ(envmonTempAlarmSet(1), 0u);  // the word stayed clear, so this raise counts
    EXPECT_EQ(envmonLedUsersGet(ENVMON_LED_ALARM), 1u);
    ledFails_f = true;
    EXPECT_EQ(envmonTempAlarmSet(0), 1u);
    EXPECT_EQ(envmonLedUsersGet(ENVMON_LED_ALARM), 1u);
    ledFails_f = false;
    EXPECT_EQ(envmonTempAlarmSet(0), 0u);
    EXPECT_EQ(envmonLedUsersGet(ENVMON_LED_ALARM), 0u);
}

TEST_F(EnvmonAppTest, DuplicateAddAddsNothingAndIsLogged)
{
    Add(monitorOf(10, ENVMON_TYPE_TEMPERATURE, "Internal"));
    logRecordedTake();
    Add(monitorOf(10, ENVMON_TYPE_TEMPERATURE, "Internal"));
    EXPECT_EQ(envmonMonitorCountGet(), 1u);
    const std::vector<logRecordedT> logs = logRecordedTake();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].text, "Attempt made to add same monitored variable twice: Desc=Internal");
    EXPECT_EQ(logs[0].subtype, 4u);
    EXPECT_EQ(logs[0].severity, 5u);
}

// Failure and normalisation of each type: the log text, its subtype and
// severity, and the trap number.
TEST_F(EnvmonAppTest, StatusChangesAreLoggedAndTrapped)
{
    Add(monitorOf(1, ENVMON_TYPE_VOLTAGE, "1.65V", 2, 182, 148));
    Add(monitorOf(2, ENVMON_TYPE_TEMPERATURE, "Internal", 1, 800, 0, "80.0"));
    Add(monitorOf(3, ENVMON_TYPE_FAN, "Fan 1", 0, 0, 3000, "", "3000"));
    Add(monitorOf(4, ENVMON_TYPE_BAY2, "Bay 2 PSU Fans", 0));
    logRecordedTake();
    struct caseT {
        envmonEventT event;
        const char *text;
        uint32_t subtype;
        uint32_t severity;
        uint32_t trap;
    };
    const caseT cases[] = {
        {eventOf(1, 1, 2, 190), "System voltage failure: Desc=1.65V, Lower=1.480 Upper=1.820 Current=1.900",
         1, 7, 3},
        {eventOf(1, 0, 2, 165), "System voltage normalised: Desc=1.65V, Current=1.650", 1, 3, 4},
        {eventOf(2, 1, 1, 853), "System temperature failure: Desc=Internal, Upper=80.0 Current=85.3",
         3, 7, 5},
        {eventOf(2, 0, 1, 702), "System temperature normalised: Desc=Internal, Current=70.2", 3, 3,
         6},
        {eventOf(3, 1, 0, 1200), "System fan failure: Desc=Fan 1 Lower=3000, Current=1200", 2, 7, 1},
        {eventOf(3, 0, 0, 4100), "System fan normalised: Desc=Fan 1, Current=4100", 2, 3, 2},
        {eventOf(4, 1, 0, 0, 0),
         "Power supply bay device failure: Desc=Bay 2 PSU Fans, Location=Bay 2", 16, 7, 7},
        {eventOf(4, 0, 0, 0, 0),
         "Power supply bay device normalised: Desc=Bay 2 PSU Fans, Location=Bay 2", 16, 3, 8},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.text);
        Status(c.event);
        const std::vector<logRecordedT> logs = logRecordedTake();
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_EQ(logs[0].text, c.text);
        EXPECT_EQ(logs[0].source, "env_monitoring_app");
        EXPECT_EQ(logs[0].module, 34u);
        EXPECT_EQ(logs[0].type, 51u);
        EXPECT_EQ(logs[0].subtype, c.subtype);
        EXPECT_EQ(logs[0].severity, c.severity);
        const std::vector<snmpTrapRecordT> traps = snmpTrapRecordedTake();
        ASSERT_EQ(traps.size(), 1u);
        EXPECT_EQ(traps[0].number, c.trap);
        // The bindings are of the monitor's own row.
        snmpOidT row{};
        ASSERT_EQ(envMibColumnOidGet(envmonRecordFind(c.event.id), 1, &row), 0u);
        ASSERT_FALSE(traps[0].bindings.empty());
        const snmpOidT &named = traps[0].bindings[0].name;
        EXPECT_EQ(std::vector<uint32_t>(named.subIds, named.subIds + named.count),
                  std::vector<uint32_t>(row.subIds, row.subIds + row.count));
    }
}

TEST_F(EnvmonAppTest, BayDeviceComesAndGoesWithItsMonitors)
{
    Add(monitorOf(20, ENVMON_TYPE_BAY1, "Bay 1 PSU Voltage", 0));
    Add(monitorOf(21, ENVMON_TYPE_BAY1, "Bay 1 PSU Fans", 0));
    EXPECT_EQ(LogTexts(), std::vector<std::string>{"Power supply bay device inserted: Location=Bay 1"});
    EXPECT_EQ(envmonBayPresentGet(1), 1u);
    EXPECT_EQ(envmonBayPresentGet(2), 0u);

    Status(eventOf(21, 1, 0, 0, 0));
    EXPECT_EQ(envmonLedUsersGet(ENVMON_LED_BAY1), 1u);
    logRecordedTake();
    // The raised alarm goes with its monitor; the device stays with the other.
    envmonMonitorDeletedHandle(0, 21);
    EXPECT_EQ(envmonLedUsersGet(ENVMON_LED_BAY1), 0u);
    EXPECT_EQ(envmonAlarmFind(ENVMON_ALARM_BAY1, 21), nullptr);
    EXPECT_EQ(envmonBayPresentGet(1), 1u);
    EXPECT_TRUE(LogTexts().empty());

    envmonMonitorDeletedHandle(0, 20);
    EXPECT_EQ(envmonBayPresentGet(1), 0u);
    EXPECT_EQ(envmonMonitorCountGet(), 0u);
    EXPECT_EQ(LogTexts(), std::vector<std::string>{"Power supply bay device removed: Location=Bay 1"});

    envmonMonitorDeletedHandle(0, 20);
    EXPECT_EQ(LogTexts(), std::vector<std::string>{"Failed to delete a monitored variable"});
}

TEST_F(EnvmonAppTest, ReadStateDrivesEnvmonFail)
{
    envmonReadStateHandle(0, 0);
    envmonReadStateHandle(0, 0);
    EXPECT_EQ(envmonLedUsersGet(ENVMON_LED_ALARM), 1u);
    envmonReadStateHandle(0, 7);  // no such state
    EXPECT_EQ(envmonLedUsersGet(ENVMON_LED_ALARM), 1u);
    envmonReadStateHandle(0, 1);
    EXPECT_EQ(envmonLedUsersGet(ENVMON_LED_ALARM), 0u);
}

// Notifications the service should never send: they change nothing and
// read nothing beyond their records.
TEST_F(EnvmonAppTest, MalformedNotificationsAreHarmless)
{
    Status(eventOf(99, 1, 1, 853));  // no such monitor
    EXPECT_TRUE(logRecordedTake().empty());
    EXPECT_TRUE(snmpTrapRecordedTake().empty());

    Add(monitorOf(5, 9, "Unknown kind"));
    EXPECT_EQ(envmonMonitorCountGet(), 0u);

    envmonMonitorT unterminated = monitorOf(6, ENVMON_TYPE_TEMPERATURE, "");
    unterminated.name.fill('x');
    unterminated.upperText.fill('9');
    Add(unterminated);
    const envmonRecordT *record = envmonRecordFind(6);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::string(record->description), std::string(ENVMON_NAME_SIZE - 1, 'x'));
    EXPECT_EQ(std::string(record->upperText), std::string(ENVMON_VALUE_TEXT_SIZE - 1, '9'));

    envmonEventT event = eventOf(6, 1, 40, 853);  // decimals beyond any sensor's
    event.text.fill('7');
    Status(event);
    EXPECT_STREQ(record->currentText, "");
    Status(eventOf(6, 1, 0, 0, 0));
    EXPECT_EQ(snmpTrapRecordedTake().size(), 2u);
}

TEST_F(EnvmonAppTest, ThresholdChangesAreLoggedAndMarked)
{
    Add(monitorOf(2, ENVMON_TYPE_TEMPERATURE, "Internal", 1, 800, 0, "80.0", "0.0"));
    logRecordedTake();
    EXPECT_EQ(envmonThresholdsChanged(2, "75.0", "0.0"), 0u);
    EXPECT_EQ(LogTexts(), std::vector<std::string>{
                              "System environment monitor upper threshold set: Desc=Internal, Upper=75.0"});
    EXPECT_EQ(envmonRecordFind(2)->thresholdsChanged, 1u);
    EXPECT_EQ(envmonRecordFind(2)->upperThreshold, 750);
    EXPECT_EQ(envmonThresholdsChanged(2, "80.0", "0.0"), 0u);
    EXPECT_EQ(envmonRecordFind(2)->thresholdsChanged, 0u);
    EXPECT_EQ(envmonThresholdsChanged(3, "80.0", "0.0"), 1u);
}

}  // namespace

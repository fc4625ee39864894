// The trigger table and its poll: time windows, periodic and time triggers
// over a day and its midnight, resource crossings, dates, repeat counts,
// the reboot check, interface and module events, and activation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmd.h"
#include "cmd_driver.h"
#include "log.h"
#include "trgint.h"

namespace {

// 17 December 2026, a Thursday.
constexpr utlDateTimeT BASE_DATE = {0, 0, 0, 0, 12, 17, 26, 4, UTL_DATE_TIME_KIND_DATE_TIME};
constexpr uint32_t DAY = TRG_SECONDS_PER_DAY;

constexpr uint32_t hms(uint32_t hours, uint32_t minutes, uint32_t seconds = 0)
{
    return hours * 3600 + minutes * 60 + seconds;
}

// The unit as the module sees it.
struct unitT {
    utlDateTimeT now = BASE_DATE;
    bool clockValid = true;
    bool causeReadable = true;
    uint32_t cause = 0;
    uint32_t cpu = 0;
    struct runT {
        std::string script;
        uint32_t second;  // seconds since the start of the base date
        std::vector<std::string> args;
    };
    std::vector<runT> runs;
    uint32_t elapsed = 0;
};
unitT unit_f;

uint32_t clockRead_f(utlDateTimeT *now)
{
    *now = unit_f.now;
    return unit_f.clockValid ? 1 : 0;
}
uint32_t causeGet_f(uint32_t *cause)
{
    *cause = unit_f.cause;
    return unit_f.causeReadable ? 1 : 0;
}
uint32_t cpuGet_f(uint32_t *percent)
{
    *percent = unit_f.cpu;
    return 1;
}
uint32_t buffersGet_f(uint32_t *freeCount, uint32_t *total)
{
    *freeCount = 50;
    *total = 100;
    return 1;
}
bool exists_f(const char *name) { return std::strcmp(name, "missing.scp") != 0; }
void activate_f(utlPrintHandleT handle, const char *name, const trgArgsT *args)
{
    EXPECT_EQ(handle, TRG_SCRIPT_HANDLE);
    unitT::runT run{name, unit_f.elapsed, {}};
    for (uint32_t i = 0; args != nullptr && i < args->count; ++i)
        run.args.emplace_back(args->values[i]);
    unit_f.runs.push_back(run);
}
std::vector<uint32_t> removed_f;
void removedTell_f(uint32_t moduleId, uint32_t event, uint32_t n)
{
    removed_f.insert(removed_f.end(), {moduleId, event, n});
}

constexpr trgOpsT ops_f = {clockRead_f, causeGet_f, cpuGet_f, buffersGet_f, exists_f, activate_f, removedTell_f};

class TrgPollTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        unit_f = unitT{};
        removed_f.clear();
        trgOpsSet(&ops_f);
        trgInit();
        trgState_g.rebootCheckPending = 0;
        logRecordedTake();
    }
    void TearDown() override
    {
        trgModuleDisable();
        trgTriggersPurge();
        trgOpsSet(nullptr);
    }

    // Sets the clock to `second` since the start of the base date.
    static void ClockSet(uint32_t second)
    {
        unit_f.elapsed = second;
        utlDateTimeT now = BASE_DATE;
        utlDateTimeDaysAdd(&now, second / DAY);
        const uint32_t ofDay = second % DAY;
        now.hour = static_cast<uint8_t>(ofDay / 3600);
        now.minute = static_cast<uint8_t>(ofDay % 3600 / 60);
        now.second = static_cast<uint8_t>(ofDay % 60);
        unit_f.now = now;
    }
    // Polls every 5 seconds from the clock's time up to `to`, telling the
    // module of each change of day as the clock would.
    static void RunTo(uint32_t to)
    {
        for (uint32_t second = unit_f.elapsed + 5; second <= to; second += 5) {
            const bool newDay = second / DAY != unit_f.elapsed / DAY;
            ClockSet(second);
            if (newDay)
                trgDayChange();
            trgPollTimer(0);
        }
    }
    static std::vector<std::string> Runs()
    {
        std::vector<std::string> names;
        for (const unitT::runT &run : unit_f.runs)
            names.push_back(run.script);
        unit_f.runs.clear();
        return names;
    }
    static trgTriggerT Template(uint32_t type, const char *script)
    {
        trgTriggerT record{};
        record.enabled = 1;
        record.type = type;
        record.repeat = TRG_REPEAT_FOREVER;
        record.scriptCount = 1;
        std::strcpy(record.scripts[0], script);
        record.modified = unit_f.now;
        record.params.window = {TRG_TIME_NOT_SET, TRG_TIME_NOT_SET};
        return record;
    }
    static trgTriggerT TimeTrigger(uint32_t time, const char *script)
    {
        trgTriggerT record = Template(TRG_TYPE_TIME, script);
        record.params.time = {time, TRG_DAYS_ALL};
        return record;
    }
    static trgTriggerT CpuTrigger(uint32_t threshold, uint32_t direction)
    {
        trgTriggerT record = Template(TRG_TYPE_CPU, "cpu.scp");
        record.params.resource.days = TRG_DAYS_ALL;
        record.params.resource.threshold = threshold;
        record.params.resource.direction = direction;
        return record;
    }
    static trgTriggerT ModuleTrigger(uint32_t days)
    {
        trgTriggerT record = Template(TRG_TYPE_MODULE, "mod.scp");
        record.params.module.days = days;
        record.params.module.moduleId = 58;
        record.params.module.event = 2;
        return record;
    }
    static std::vector<std::string> LogTexts()
    {
        std::vector<std::string> texts;
        for (const logRecordedT &record : logRecordedTake())
            texts.push_back(record.text);
        return texts;
    }
    static bool Logged(const std::vector<std::string> &texts, const std::string &text)
    {
        for (const std::string &logged : texts) {
            if (logged.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
};

struct windowCaseT {
    uint32_t now;
    uint32_t after;
    uint32_t before;
    uint32_t inside;
};

TEST_F(TrgPollTest, TimeWindowIncludesBothEndsAndSpansMidnight)
{
    const std::vector<windowCaseT> cases = {
        {hms(23, 30), hms(22, 0), hms(6, 0), 1},
        {hms(5, 59), hms(22, 0), hms(6, 0), 1},
        {hms(6, 0), hms(22, 0), hms(6, 0), 1},
        {hms(12, 0), hms(22, 0), hms(6, 0), 0},
        {hms(12, 0), hms(12, 0), hms(12, 0), 1},
        {hms(12, 0, 1), hms(12, 0), hms(12, 0), 0},
        {hms(11, 59, 59), hms(12, 0), hms(12, 0), 0},
        {hms(3, 0), TRG_TIME_NOT_SET, TRG_TIME_NOT_SET, 1},
        {hms(3, 0), TRG_TIME_NOT_SET, hms(2, 0), 0},
        {hms(3, 0), hms(2, 0), TRG_TIME_NOT_SET, 1},
        {DAY + 1, TRG_TIME_NOT_SET, TRG_TIME_NOT_SET, 0},
        {hms(3, 0), DAY, TRG_TIME_NOT_SET, 0},
    };
    for (const windowCaseT &item : cases)
        EXPECT_EQ(trgCheckTimeWindow(item.now, item.after, item.before), item.inside)
            << item.now << " in " << item.after << ".." << item.before;
    EXPECT_TRUE(Logged(LogTexts(), "TRG, range check error - trgCheckTimeWindow"));
}

TEST_F(TrgPollTest, PeriodicFiresAtMinutesOfItsPhaseAcrossMidnight)
{
    ClockSet(hms(10, 7, 0));
    trgTriggerT record = Template(TRG_TYPE_PERIODIC, "p.scp");
    record.params.periodic = {TRG_TIME_NOT_SET, TRG_TIME_NOT_SET, 15, TRG_DAYS_ALL, (10 * 60 + 7) % 15};
    ASSERT_EQ(trgTriggerAdd(1, &record), 1u);
    trgModuleEnable();
    RunTo(DAY + hms(0, 20));

    std::vector<uint32_t> minutes;
    for (const unitT::runT &run : unit_f.runs)
        minutes.push_back(run.second / 60);
    ASSERT_GE(minutes.size(), 3u);
    EXPECT_EQ(minutes[0], 10 * 60 + 22u);
    EXPECT_EQ(minutes[1], 10 * 60 + 37u);
    EXPECT_EQ(minutes.back(), DAY / 60 + 7) << "after midnight it goes on at 00:07";
    // Once in every minute congruent to 7 modulo 15 from 10:22 on, never twice.
    EXPECT_EQ(minutes.size(), (23 * 60 + 52 - (10 * 60 + 22)) / 15 + 2u);
    for (size_t i = 1; i < minutes.size(); ++i)
        EXPECT_EQ(minutes[i] - minutes[i - 1], 15u);
    EXPECT_EQ(trgActivationCountGet(1), minutes.size());
}

TEST_F(TrgPollTest, TimeQueueFiresEqualTimesHigherFirstAndRestartsAtMidnight)
{
    ClockSet(hms(7, 4, 50));
    trgModuleEnable();
    trgTriggerT first = TimeTrigger(hms(7, 5), "t1.scp");
    trgTriggerT second = TimeTrigger(hms(7, 5), "t2.scp");
    trgTriggerT later = TimeTrigger(hms(8, 0), "t3.scp");
    trgTriggerT midnight = TimeTrigger(0, "t4.scp");
    ASSERT_EQ(trgTriggerAdd(1, &first), 1u);
    ASSERT_EQ(trgTriggerAdd(2, &second), 1u);
    ASSERT_EQ(trgTriggerAdd(3, &later), 1u);
    ASSERT_EQ(trgTriggerAdd(4, &midnight), 1u);

    RunTo(hms(7, 6));
    EXPECT_EQ(Runs(), (std::vector<std::string>{"t2.scp", "t1.scp"}));
    // Setting the clock back into a minute already fired does not fire it again.
    ClockSet(hms(7, 4, 50));
    trgTimeChange(0);
    RunTo(hms(7, 6));
    EXPECT_TRUE(Runs().empty());

    RunTo(DAY - 5);
    EXPECT_EQ(Runs(), (std::vector<std::string>{"t3.scp"}));
    RunTo(DAY + 10);
    EXPECT_EQ(Runs(), (std::vector<std::string>{"t4.scp"})) << "00:00 fires in the first poll after midnight";
    EXPECT_EQ(unit_f.elapsed, DAY + 10);
    RunTo(DAY + hms(8, 1));
    EXPECT_EQ(Runs(), (std::vector<std::string>{"t2.scp", "t1.scp", "t3.scp"}));
    EXPECT_EQ(trgCountersGet()->timeToday, 4u) << "counted from midnight";
}

struct crossingCaseT {
    uint32_t direction;
    uint32_t seed;
    std::vector<uint32_t> loads;
    std::vector<uint32_t> fires;  // 1 where the load fires
};

TEST_F(TrgPollTest, CpuTriggerFiresOnceEachCrossing)
{
    const std::vector<crossingCaseT> cases = {
        {TRG_DIRECTION_UP, 79, {85, 90, 81, 79, 85, 60}, {1, 0, 0, 0, 1, 0}},
        {TRG_DIRECTION_UP, 79, {80, 80, 79, 80}, {1, 0, 0, 1}},
        {TRG_DIRECTION_DOWN, 85, {79, 75, 85, 80}, {1, 0, 0, 1}},
        {TRG_DIRECTION_BOTH, 85, {79, 90, 90}, {1, 1, 0}},
        // Already past the threshold when the list is built: no crossing.
        {TRG_DIRECTION_UP, 95, {95, 90, 85}, {0, 0, 0}},
    };
    for (const crossingCaseT &item : cases) {
        ClockSet(hms(12, 0));
        unit_f.cpu = item.seed;
        trgTriggerT record = CpuTrigger(80, item.direction);
        ASSERT_EQ(trgTriggerAdd(7, &record), 1u);
        trgModuleEnable();
        for (size_t i = 0; i < item.loads.size(); ++i) {
            unit_f.cpu = item.loads[i];
            RunTo(unit_f.elapsed + 5);
            EXPECT_EQ(Runs().size(), item.fires[i]) << "direction " << item.direction << " load " << i;
        }
        ASSERT_EQ(trgTriggerDelete(7), 1u);
    }
}

TEST_F(TrgPollTest, HighCpuDoesNotFireAtEveryRebuild)
{
    ClockSet(hms(12, 0));
    unit_f.cpu = 79;
    trgTriggerT record = CpuTrigger(80, TRG_DIRECTION_UP);
    ASSERT_EQ(trgTriggerAdd(7, &record), 1u);
    trgModuleEnable();
    unit_f.cpu = 95;
    RunTo(hms(12, 0, 5));
    EXPECT_EQ(Runs().size(), 1u);
    // Rebuilds by a change of day, a clock jump and a new trigger.
    trgNewDay();
    RunTo(hms(12, 0, 10));
    ClockSet(hms(13, 0));
    RunTo(hms(13, 0, 5));
    trgTriggerT other = CpuTrigger(50, TRG_DIRECTION_DOWN);
    ASSERT_EQ(trgTriggerAdd(8, &other), 1u);
    RunTo(hms(13, 1));
    EXPECT_TRUE(Runs().empty());
}

TEST_F(TrgPollTest, DateTriggerFiresOnlyOnItsDate)
{
    trgTriggerT record = ModuleTrigger(trgDaysOfDate(18, 12, 2026));
    ASSERT_EQ(trgTriggerAdd(5, &record), 1u);
    trgModuleEnable();
    struct dateCaseT {
        uint32_t daysLater;
        size_t runs;
    };
    // 17 and 18 December 2026, and 18 December 2027.
    for (const dateCaseT &item : std::vector<dateCaseT>{{0, 0}, {1, 1}, {366, 0}}) {
        ClockSet(item.daysLater * DAY + hms(9, 0));
        trgModuleEventRaise(5, 58, 2, nullptr);
        EXPECT_EQ(Runs().size(), item.runs) << item.daysLater;
    }
    // The weekday set of the same trigger kind: Thursday only.
    trgTriggerT thursday = ModuleTrigger(0x10);
    ASSERT_EQ(trgTriggerAdd(6, &thursday), 1u);
    ClockSet(hms(9, 0));
    trgModuleEventRaise(6, 58, 2, nullptr);
    trgModuleEventRaise(6, 58, 3, nullptr);
    trgModuleEventRaise(6, 59, 2, nullptr);
    EXPECT_EQ(Runs().size(), 1u);
    ClockSet(DAY + hms(9, 0));
    trgModuleEventRaise(6, 58, 2, nullptr);
    EXPECT_TRUE(Runs().empty());
}

TEST_F(TrgPollTest, RepeatCountDisablesAfterAutomaticActivations)
{
    ClockSet(hms(10, 0, 30));
    trgTriggerT record = Template(TRG_TYPE_PERIODIC, "r.scp");
    record.params.periodic = {TRG_TIME_NOT_SET, TRG_TIME_NOT_SET, 1, TRG_DAYS_ALL, 0};
    record.repeat = 2;
    record.repeatLeft = 0;  // a stale count is not taken over
    ASSERT_EQ(trgTriggerAdd(9, &record), 1u);
    trgModuleEnable();
    RunTo(hms(10, 5));
    EXPECT_EQ(Runs().size(), 2u);
    const trgTriggerT *stored = trgTriggerGet(9);
    EXPECT_EQ(stored->enabled, 0u);
    EXPECT_EQ(stored->repeatLeft, 0u);
    EXPECT_EQ(stored->activations, 2u);

    // A manual activation runs a disabled trigger and counts nothing.
    EXPECT_EQ(trgActivate(9, 0, nullptr), 1u);
    EXPECT_EQ(Runs().size(), 1u);
    EXPECT_EQ(stored->activations, 2u);
    EXPECT_EQ(trgCountersGet()->activations, 3u);

    trgRepeatSet(trgTriggerGet(9), 1);
    trgTriggerGet(9)->enabled = 1;
    RunTo(hms(10, 10));
    EXPECT_EQ(Runs().size(), 1u);
    EXPECT_EQ(stored->enabled, 0u);
}

TEST_F(TrgPollTest, RebootCheckRunsOnceAndAnUnreadableCauseDoesNotStopPolling)
{
    ClockSet(hms(6, 0));
    trgTriggerT restart = Template(TRG_TYPE_REBOOT, "restart.scp");
    restart.params.reboot = {TRG_TIME_NOT_SET, TRG_TIME_NOT_SET, TRG_REBOOT_RESTART, TRG_DAYS_ALL};
    trgTriggerT crash = Template(TRG_TYPE_REBOOT, "crash.scp");
    crash.params.reboot = {TRG_TIME_NOT_SET, TRG_TIME_NOT_SET, TRG_REBOOT_CRASH, TRG_DAYS_ALL};
    ASSERT_EQ(trgTriggerAdd(1, &restart), 1u);
    ASSERT_EQ(trgTriggerAdd(2, &crash), 1u);

    trgState_g.rebootCheckPending = 1;
    unit_f.cause = 3;
    trgModuleEnable();
    RunTo(hms(6, 0, 10));
    EXPECT_EQ(Runs(), (std::vector<std::string>{"restart.scp"}));

    // A cause that cannot be read: logged, and the poll goes on and re-arms.
    trgTriggerT periodic = Template(TRG_TYPE_PERIODIC, "p.scp");
    periodic.params.periodic = {TRG_TIME_NOT_SET, TRG_TIME_NOT_SET, 1, TRG_DAYS_ALL, 0};
    ASSERT_EQ(trgTriggerAdd(3, &periodic), 1u);
    trgState_g.rebootCheckPending = 1;
    unit_f.causeReadable = false;
    logRecordedTake();
    RunTo(hms(6, 2));
    EXPECT_EQ(trgState_g.rebootCheckPending, 0u);
    EXPECT_EQ(utlTimerIsRunning(&trgState_g.pollTimer), 1u);
    EXPECT_EQ(Runs(), (std::vector<std::string>{"p.scp", "p.scp"}));
    EXPECT_TRUE(Logged(LogTexts(), "TRG, restart cause not available"));
}

TEST_F(TrgPollTest, InterfaceEventsPassNameAndEvent)
{
    constexpr uint32_t ETH1 = 0x0201;
    trgTriggerT record = Template(TRG_TYPE_INTERFACE, "if.scp");
    record.params.interface.days = TRG_DAYS_ALL;
    record.params.interface.ifId = ETH1;
    record.params.interface.events = TRG_EVENT_ANY;
    trgTriggerT upOnly = record;
    std::strcpy(upOnly.scripts[0], "up.scp");
    upOnly.params.interface.events = TRG_EVENT_UP;
    ASSERT_EQ(trgTriggerAdd(1, &record), 1u);
    ASSERT_EQ(trgTriggerAdd(2, &upOnly), 1u);

    trgInterfaceEventRaise(ETH1, TRG_EVENT_UP);
    EXPECT_TRUE(unit_f.runs.empty()) << "nothing while the module is disabled";
    trgModuleEnable();
    trgInterfaceEventRaise(ETH1, TRG_EVENT_UP);
    trgInterfaceEventRaise(ETH1, TRG_EVENT_DOWN);
    trgInterfaceEventRaise(0x0202, TRG_EVENT_UP);
    trgInterfaceEventRaise(0x0401, TRG_EVENT_UP);
    ASSERT_EQ(unit_f.runs.size(), 3u);
    EXPECT_EQ(unit_f.runs[0].args, (std::vector<std::string>{"eth1", "UP"}));
    EXPECT_EQ(unit_f.runs[1].script, "up.scp");
    EXPECT_EQ(unit_f.runs[2].script, "if.scp");
    EXPECT_EQ(unit_f.runs[2].args, (std::vector<std::string>{"eth1", "DOWN"}));
    EXPECT_EQ(trgCountersGet()->interfaceToday, 3u);
}

struct subEventCaseT {
    const char *what;
    void (*raise)();
    std::vector<std::string> args;  // empty: nothing runs
};

TEST_F(TrgPollTest, SubAddressedInterfaceEventsMatchTheirAddress)
{
    constexpr uint32_t PPP3 = 0x00030800;
    constexpr uint32_t FR2 = 0x0402;
    constexpr uint32_t X25 = 0x2001;
    trgTriggerT ppp = Template(TRG_TYPE_INTERFACE, "ppp.scp");
    ppp.params.interface = {TRG_TIME_NOT_SET, TRG_TIME_NOT_SET, TRG_DAYS_ALL, PPP3,
                            TRG_EVENT_ANY,    33,               TRG_DLCI_NONE, ""};
    trgTriggerT fr = ppp;
    fr.params.interface.ifId = FR2;
    fr.params.interface.cp = 0;
    fr.params.interface.dlci = 16;
    trgTriggerT x25 = fr;
    x25.params.interface.ifId = X25;
    x25.params.interface.dlci = TRG_DLCI_NONE;
    std::strcpy(x25.params.interface.circuit, "Alpha");
    ASSERT_EQ(trgTriggerAdd(1, &ppp), 1u);
    ASSERT_EQ(trgTriggerAdd(2, &fr), 1u);
    ASSERT_EQ(trgTriggerAdd(3, &x25), 1u);
    trgModuleEnable();

    const std::vector<subEventCaseT> cases = {
        {"ppp up", [] { trgPppEventRaise(PPP3, 33, TRG_EVENT_UP); }, {"ppp3", "33", "up"}},
        {"ppp fail", [] { trgPppEventRaise(PPP3, 33, TRG_EVENT_FAIL); }, {"ppp3", "33", "failed"}},
        {"ppp other cp", [] { trgPppEventRaise(PPP3, 34, TRG_EVENT_UP); }, {}},
        {"ppp as ethernet", [] { trgInterfaceEventRaise(PPP3, TRG_EVENT_UP); }, {}},
        {"dlci down", [] { trgDlciEventRaise(FR2, 16, TRG_EVENT_DOWN); }, {"fr2", "16", "down"}},
        {"dlci other", [] { trgDlciEventRaise(FR2, 17, TRG_EVENT_DOWN); }, {}},
        {"dlci wrong kind", [] { trgDlciEventRaise(PPP3, 16, TRG_EVENT_DOWN); }, {}},
        {"circuit any case", [] { trgCircuitEventRaise(X25, "ALPHA", TRG_EVENT_UP); }, {"x25t1", "ALPHA", "up"}},
        {"circuit prefix", [] { trgCircuitEventRaise(X25, "Alph", TRG_EVENT_UP); }, {}},
        {"circuit too long", [] { trgCircuitEventRaise(X25, "Alphabetagammadelta", TRG_EVENT_UP); }, {}},
    };
    for (const subEventCaseT &item : cases) {
        item.raise();
        if (item.args.empty()) {
            EXPECT_TRUE(unit_f.runs.empty()) << item.what;
        } else {
            ASSERT_EQ(unit_f.runs.size(), 1u) << item.what;
            EXPECT_EQ(unit_f.runs[0].args, item.args) << item.what;
        }
        unit_f.runs.clear();
    }
}

TEST_F(TrgPollTest, CommandQueueIsAFifoEmptiedByPurge)
{
    char text[TRG_COMMAND_TEXT_SIZE];
    uint32_t value = 0;
    EXPECT_EQ(trgCommandQueueTake(text, &value), 0u);
    EXPECT_EQ(trgCommandQueueAppend("show trigger", 1), 1u);
    EXPECT_EQ(trgCommandQueueAppend(std::string(TRG_COMMAND_TEXT_SIZE - 1, 'a').c_str(), 2), 1u);
    EXPECT_EQ(trgCommandQueueAppend(std::string(TRG_COMMAND_TEXT_SIZE, 'a').c_str(), 3), 0u);
    EXPECT_EQ(trgCommandQueueLength(), 2u);
    ASSERT_EQ(trgCommandQueueTake(text, &value), 1u);
    EXPECT_STREQ(text, "show trigger");
    EXPECT_EQ(value, 1u);
    for (uint32_t i = trgCommandQueueLength(); i < TRG_COMMAND_QUEUE_MAX; ++i)
        EXPECT_EQ(trgCommandQueueAppend("x", i), 1u);
    EXPECT_EQ(trgCommandQueueAppend("one too many", 0), 0u);

    trgTriggerT record = TimeTrigger(hms(7, 5), "x.scp");
    ASSERT_EQ(trgTriggerAdd(4, &record), 1u);
    trgTriggersPurge();
    EXPECT_EQ(trgCommandQueueLength(), 0u);
    EXPECT_EQ(trgTriggerExists(4), 0u);
    EXPECT_EQ(trgTriggerAdd(4, &record), 1u) << "the record went back to the pool";
}

TEST_F(TrgPollTest, PurgeErasesEverythingAndSaysSo)
{
    trgTriggerT record = TimeTrigger(hms(7, 5), "x.scp");
    ASSERT_EQ(trgTriggerAdd(4, &record), 1u);
    trgModuleEnable();
    cmdContextT context{};
    context.handle = 16;
    EXPECT_EQ(trgConfigErase(&context), 1u);
    EXPECT_NE(cmdDriverCollect().text(16).find("Info (1053286): Trigger module configuration has been erased."),
              std::string::npos);
    EXPECT_EQ(trgModuleEnabledGet(), 0u);
    EXPECT_EQ(trgTriggerExists(4), 0u);
    EXPECT_EQ(utlTimerIsRunning(&trgState_g.pollTimer), 0u);
}

TEST_F(TrgPollTest, ActivationLogsAndRunsScripts)
{
    trgTriggerT record = Template(TRG_TYPE_MODULE, "a.scp");
    record.params.module = {TRG_TIME_NOT_SET, TRG_TIME_NOT_SET, TRG_DAYS_ALL, 58, 1};
    record.scriptCount = 3;
    std::strcpy(record.scripts[1], "missing.scp");
    std::strcpy(record.scripts[2], "c.scp");
    ASSERT_EQ(trgTriggerAdd(12, &record), 1u);
    trgModuleEnable();
    logRecordedTake();

    const trgArgsT args = {1, {"17", nullptr, nullptr}};
    trgModuleEventRaise(12, 58, 1, &args);
    EXPECT_EQ(Runs(), (std::vector<std::string>{"a.scp", "c.scp"})) << "a missing script does not stop the others";
    const std::vector<logRecordedT> logs = logRecordedTake();
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0].text, "Trigger 12 activated (Automatic)");
    EXPECT_EQ(logs[0].module, TRG_MODULE_ID);
    EXPECT_EQ(logs[0].type, 12u);
    EXPECT_EQ(logs[0].subtype, 1u);
    EXPECT_EQ(logs[0].severity & LOG_SEVERITY_MASK, 3u);
    EXPECT_EQ(logs[0].reference, "12");
    EXPECT_EQ(logs[1].text, "Script missing.scp not found");
    EXPECT_EQ(logs[1].severity & LOG_SEVERITY_MASK, 5u);
    EXPECT_EQ(trgLastActivatedGet(), 12u);

    // Test mode: an automatic activation only logs the scripts; a manual one runs them.
    trgTriggerGet(12)->test = 1;
    trgModuleEventRaise(12, 58, 1, nullptr);
    EXPECT_TRUE(Runs().empty());
    EXPECT_TRUE(Logged(LogTexts(), "TRG, testing trigger #12 - script a.scp"));
    trgActivate(12, 0, nullptr);
    EXPECT_EQ(Runs().size(), 2u);
    EXPECT_TRUE(Logged(LogTexts(), "Trigger 12 activated (Manual)"));
    EXPECT_EQ(trgActivate(13, 0, nullptr), 0u);
    EXPECT_EQ(trgActivate(251, 0, nullptr), 0u);
}

TEST_F(TrgPollTest, RefusedAddsLeaveTheTableAlone)
{
    trgTriggerT record = TimeTrigger(hms(7, 5), "x.scp");
    ASSERT_EQ(trgTriggerAdd(1, &record), 1u);
    trgTriggerT other = TimeTrigger(hms(9, 0), "y.scp");
    EXPECT_EQ(trgTriggerAdd(1, &other), 0u);
    EXPECT_EQ(trgTriggerGet(1)->params.time.time, hms(7, 5));
    other.scriptCount = 6;
    EXPECT_EQ(trgTriggerAdd(2, &other), 0u);
    EXPECT_EQ(trgTriggerAdd(0, &record), 0u);
    EXPECT_EQ(trgTriggerAdd(251, &record), 0u);
    EXPECT_EQ(trgTriggerExists(2), 0u);
    const std::vector<std::string> texts = LogTexts();
    EXPECT_TRUE(Logged(texts, "TRG, trigger 1 already defined at 0x"));
    EXPECT_TRUE(Logged(texts, "TRG, too many scripts configured (6), adding trigger 2"));
    EXPECT_TRUE(Logged(texts, "TRG, trigger (251) out of range - adding"));

    // Removing a module trigger tells its module.
    trgTriggerT module = ModuleTrigger(TRG_DAYS_ALL);
    ASSERT_EQ(trgTriggerAdd(3, &module), 1u);
    EXPECT_EQ(trgModuleTriggerMatch(3, 58, 2), 1u);
    EXPECT_EQ(trgModuleTriggerMatch(3, 58, 1), 0u);
    EXPECT_EQ(trgTriggerDelete(3), 1u);
    EXPECT_EQ(removed_f, (std::vector<uint32_t>{58, 2, 3}));
    EXPECT_EQ(trgTriggerDelete(3), 0u);
    EXPECT_EQ(trgTriggerGet(0), nullptr);
}

}  // namespace

// The OSPF task, tick and event list as the main loop drives them, and the
// module operations enable, disable and reset.
#include <string>
#include <vector>

#include "ip.h"
#include "ipgoutput.h"
#include "mono_app_main.h"
#include "ospf_unit.h"
#include "ospfmain.h"
#include "ospfpkt.h"
#include "ospfstart.h"
#include "shim_thread.h"

namespace {

std::vector<uintptr_t> fired_g;

void record_f(uintptr_t argument, uintptr_t) { fired_g.push_back(argument); }

class ospfMainTest : public ospfTest {
protected:
    void SetUp() override
    {
        ospfTest::SetUp();
        fired_g.clear();
    }
    // Events 1..count, all due on the next tick.
    static void EventsDue(uint32_t count)
    {
        for (uint32_t n = 1; n <= count; ++n)
            ospfEventAdd(OSPF_EV_HELLO, 1, n, record_f);
    }
    static std::string Console() { return cmdDriverCollect().text(16); }
};

TEST_F(ospfMainTest, TickWithNoEventsOnlyCountsTheTickDown)
{
    EXPECT_EQ(Tick(), 1u);
    EXPECT_EQ(ospfTask_g.pendingTicks, 0u);
    EXPECT_EQ(ospfRunRequest_g, 0u);
    EXPECT_EQ(ospf_g.busy, 0u);
}

// A tick's due events run in slices: a yield after the 7th callback and
// after every 6th one after that, and one at the end of the tick.
TEST_F(ospfMainTest, DueEventsRunInSlicesOfSevenThenSix)
{
    const struct {
        uint32_t events;
        uint32_t resumes;
    } cases[] = {{1, 1}, {6, 1}, {7, 2}, {12, 2}, {13, 3}, {20, 4}};
    for (const auto &c : cases) {
        fired_g.clear();
        EventsDue(c.events);
        EXPECT_EQ(Tick(), c.resumes) << c.events << " events";
        EXPECT_EQ(fired_g.size(), c.events);
        EXPECT_EQ(ospfTask_g.events, nullptr);
    }
}

TEST_F(ospfMainTest, TwelveEventsYieldOnceBetweenTwoSlicesBusyAcrossTheYield)
{
    EventsDue(12);
    ospfTick(0);
    threadResume(ospfThreadRecord_g);
    EXPECT_EQ(fired_g.size(), 7u);
    EXPECT_EQ(ospf_g.busy, 1u) << "a command must not walk the tables mid-slice";
    EXPECT_NE(ospfRunRequest_g & OSPF_WORK_TICKS, 0u);
    threadResume(ospfThreadRecord_g);
    EXPECT_EQ(fired_g, (std::vector<uintptr_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(ospf_g.busy, 0u);
    EXPECT_EQ(ospfRunRequest_g, 0u);
}

TEST_F(ospfMainTest, PauseHoldsTheWorkAndKeepsTheWorkWordSet)
{
    EventsDue(1);
    ospfPauseEnter();
    ospfTick(0);
    const std::vector<uint8_t> datagram(64, 0x45);
    ospfPktEnqueue(ipPktFromData(datagram.data(), static_cast<uint32_t>(datagram.size())), 1, 0);
    for (int resume = 0; resume < 5; ++resume)
        threadResume(ospfThreadRecord_g);
    EXPECT_TRUE(fired_g.empty());
    EXPECT_EQ(ospfPktQueueCount(), 1u);
    EXPECT_EQ(ospfRunRequest_g, OSPF_WORK_TICKS | OSPF_WORK_PACKETS);
    ospfPauseLeave();
    Run();
    EXPECT_EQ(ospfPktQueueCount(), 0u);
    EXPECT_EQ(fired_g.size(), 1u);
    EXPECT_EQ(ospfRunRequest_g, 0u);
}

// One resume takes queued packets until the queue is empty or the main
// loop's row budget is spent, not one packet a pass. A resume that the
// machine's load stretched past the budget may stop after one: the check
// holds when any of three resumes took more than one.
TEST_F(ospfMainTest, OneResumeTakesQueuedPacketsWithinTheRowBudget)
{
    constexpr uint32_t QUEUED = 20;
    const std::vector<uint8_t> datagram(64, 0x45);
    uint32_t taken = 0;
    for (int attempt = 0; attempt < 3 && taken <= 1; ++attempt) {
        for (uint32_t n = 0; n < QUEUED; ++n)
            ospfPktEnqueue(ipPktFromData(datagram.data(), static_cast<uint32_t>(datagram.size())), 1, 0);
        threadResume(ospfThreadRecord_g);
        taken = QUEUED - ospfPktQueueCount();
        Run();
    }
    EXPECT_GT(taken, 1u);
    EXPECT_EQ(ospfPktQueueCount(), 0u);
    EXPECT_EQ(ospfRunRequest_g, 0u);
}

// A command on the main loop that pauses while the task is mid-slice lets
// the task finish the slice first.
TEST_F(ospfMainTest, PauseWaitsForTheTaskToLeaveItsSlice)
{
    EventsDue(9);
    ospfTick(0);
    threadResume(ospfThreadRecord_g);
    ASSERT_EQ(ospf_g.busy, 1u);
    ospfPauseEnter();
    EXPECT_EQ(ospf_g.busy, 0u);
    EXPECT_EQ(fired_g.size(), 9u);
    ospfPauseLeave();
    Run();
}

// Work on the task that pauses (a table walk shared with the commands)
// must not wait for the task's own busy flag.
TEST_F(ospfMainTest, PauseOnTheTaskItselfDoesNotWait)
{
    ospfEventAdd(
        OSPF_EV_HELLO, 1, 5,
        [](uintptr_t argument, uintptr_t) {
            ospfPauseEnter();
            ospfPauseLeave();
            fired_g.push_back(argument);
        });
    Tick();
    EXPECT_EQ(fired_g, std::vector<uintptr_t>{5});
}

TEST_F(ospfMainTest, DelaysCountFromNowWhileTicksArePending)
{
    ospfTick(0);
    ospfTick(0);  // two ticks signalled, not yet run
    ospfEventAdd(OSPF_EV_HELLO, 3, 1, record_f);
    EXPECT_EQ(ospfEventTimeGet(OSPF_EV_HELLO, 1, record_f), 3u);
    Run();  // the two ticks that had passed before the event was scheduled
    EXPECT_EQ(ospfEventTimeGet(OSPF_EV_HELLO, 1, record_f), 3u);
    Tick(2);
    EXPECT_TRUE(fired_g.empty());
    Tick();
    EXPECT_EQ(fired_g.size(), 1u);
    EXPECT_EQ(ospfEventTimeGet(OSPF_EV_HELLO, 1, record_f), 0u);
}

TEST_F(ospfMainTest, CancelTakesOneEventAndTheNextKeepsItsTime)
{
    ospfEventAdd(OSPF_EV_HELLO, 5, 1, record_f);
    ospfEventAdd(OSPF_EV_NBR_INACT, 8, 1, record_f);
    ospfEventAdd(OSPF_EV_HELLO, 9, 2, record_f);
    EXPECT_GE(ospfEventCancel(OSPF_EV_HELLO, 1, record_f), 0);
    EXPECT_EQ(ospfEventCancel(OSPF_EV_HELLO, 1, record_f), -1);
    EXPECT_EQ(ospfEventTimeGet(OSPF_EV_NBR_INACT, 1, record_f), 8u);
    ospfEventCancelAll(1);
    EXPECT_EQ(ospfEventTimeGet(OSPF_EV_NBR_INACT, 1, record_f), 0u);
    EXPECT_EQ(ospfEventTimeGet(OSPF_EV_HELLO, 2, record_f), 9u);
}

TEST_F(ospfMainTest, EventNamesAsTheDisplaysShowThem)
{
    EXPECT_STREQ(ospfEventName(OSPF_EV_HELLO), "HELLO");
    EXPECT_STREQ(ospfEventName(OSPF_EV_NBR_INACT), "NBR_INACT");
    EXPECT_STREQ(ospfEventName(OSPF_EV_DEBUGTIMEOUT), "DEBUGTIMEOUT");
    for (uint32_t invalid : {OSPF_EV_SINGLE_HELLO, OSPF_EV_ROUTER_LSA, OSPF_EV_REDIST_RERUN, 4u, 9999u})
        EXPECT_EQ(ospfEventName(invalid), nullptr) << invalid;
}

// The first sample is stored on the 33rd tick; each stores the smoothed load
// before the raw count moves it by 1/32.
TEST_F(ospfMainTest, CpuSamplesEvery33TicksAndTheRingWraps)
{
    for (int tick = 0; tick < 32; ++tick)
        ospfTick(0);
    EXPECT_EQ(ospfTask_g.sampleIndex, 0u);
    monoAppOspfRunTime_g = 32000;
    ospfTick(0);
    EXPECT_EQ(ospfTask_g.sampleIndex, 1u);
    EXPECT_EQ(ospfTask_g.samples[0].raw, 32000u);
    EXPECT_EQ(ospfTask_g.samples[0].smoothed, 0u);
    EXPECT_EQ(ospfTask_g.smoothed, 1000u / 32);
    EXPECT_EQ(monoAppOspfRunTime_g, 0u);
    for (uint32_t sample = 1; sample < OSPF_CPU_SAMPLES; ++sample) {
        for (uint32_t tick = 0; tick <= OSPF_CPU_SAMPLE_TICKS; ++tick)
            ospfTick(0);
    }
    EXPECT_EQ(ospfTask_g.sampleIndex, 0u) << "the 100th sample wraps the ring";
    Run();
}

TEST_F(ospfMainTest, EnableWithoutRouterIdWarnsAndEnables)
{
    Console();
    EXPECT_EQ(ospfEnable(16), 1u);
    EXPECT_EQ(ospfIsEnabled(), 1u);
    EXPECT_NE(Console().find("OSPF - ROUTERID cannot be 0.0.0.0 or 255.255.255.255"), std::string::npos);
    EXPECT_EQ(ospf_g.runState, OSPF_RUN_RUNNING);
    EXPECT_EQ(ospfDisable(16), 1u);
    EXPECT_EQ(ospf_g.runState, OSPF_RUN_STOPPED);
}

TEST_F(ospfMainTest, EnableTakesTheHighestInterfaceAddressAsRouterId)
{
    VlanNetwork(1, ipgAddr(198, 18, 1, 1), 0xFFFFFF00);
    VlanNetwork(2, ipgAddr(198, 18, 2, 1), 0xFFFFFF00);
    Console();
    EXPECT_EQ(ospfEnable(16), 1u);
    EXPECT_EQ(ospf_g.cfg.routerId, ipgAddr(198, 18, 2, 1));
    EXPECT_EQ(ospf_g.routerIdChosen, 1u);
    EXPECT_EQ(Console().find("ROUTERID"), std::string::npos);
}

TEST_F(ospfMainTest, ModuleOperationsRefuseWithTheirMessages)
{
    const struct {
        const char *what;
        bool ipEnabled;
        bool ospfEnabled;
        uint32_t (*operation)(utlPrintHandleT);
        const char *text;
    } cases[] = {
        {"enable twice", true, true, ospfEnable, "OSPF - already enabled"},
        {"disable twice", true, false, ospfDisable, "OSPF - already disabled"},
        {"reset while disabled", true, false, ospfReset, "OSPF - is disabled - it cannot be reset"},
        {"enable without IP", false, false, ospfEnable, "OSPF - IP must be enabled to do this"},
        {"reset without IP", false, true, ospfReset, "OSPF - IP must be enabled to do this"},
    };
    for (const auto &c : cases) {
        ospf_g.cfg.routerId = ipgAddr(198, 18, 0, 1);
        ipEnabledSet(1);
        if (c.ospfEnabled)
            ospfEnable(16);
        ipEnabledSet(c.ipEnabled ? 1 : 0);
        Console();
        EXPECT_EQ(c.operation(16), 0u) << c.what;
        EXPECT_NE(Console().find(c.text), std::string::npos) << c.what;
        EXPECT_EQ(ospfIsEnabled(), c.ospfEnabled ? 1u : 0u) << c.what;
        ipEnabledSet(1);
        ospfPurge();
    }
}

TEST_F(ospfMainTest, StopKeepsAPendingDebugTimeoutWithItsRemainingTime)
{
    ospf_g.cfg.routerId = ipgAddr(198, 18, 0, 1);
    ASSERT_EQ(ospfEnable(16), 1u);
    ospfEventAdd(OSPF_EV_DEBUGTIMEOUT, 50, 0, record_f);
    ospfEventAdd(OSPF_EV_HELLO, 10, 7, record_f);
    Tick(5);
    EXPECT_EQ(ospfDisable(16), 1u);
    EXPECT_EQ(ospfEventTimeGet(OSPF_EV_HELLO, 7, record_f), 0u);
    EXPECT_EQ(ospfEventTimeGet(OSPF_EV_DEBUGTIMEOUT, 0, record_f), 45u);
    EXPECT_EQ(ospfEventWalk(nullptr, 0), 1u);
}

TEST_F(ospfMainTest, GeneralChangeRestartsOnRouterIdAndRefusesAnInvalidOne)
{
    ospf_g.cfg.routerId = ipgAddr(198, 18, 0, 1);
    ASSERT_EQ(ospfEnable(16), 1u);
    ospfCfgGeneralT cfg{};
    ospfCfgGeneralDefaults(&cfg);
    cfg.routerId = 0xFFFFFFFF;
    Console();
    EXPECT_EQ(ospfCfgGeneralChange(16, &cfg, OSPF_CHG_ROUTER_ID), 0u);
    EXPECT_NE(Console().find("OSPF - ROUTERID cannot be 0.0.0.0 or 255.255.255.255"), std::string::npos);
    EXPECT_EQ(ospf_g.cfg.routerId, ipgAddr(198, 18, 0, 1));
    cfg.routerId = ipgAddr(198, 18, 0, 9);
    cfg.logging = 1;  // not selected: stays as it was
    EXPECT_EQ(ospfCfgGeneralChange(16, &cfg, OSPF_CHG_ROUTER_ID), 1u);
    EXPECT_EQ(ospf_g.cfg.routerId, ipgAddr(198, 18, 0, 9));
    EXPECT_EQ(ospf_g.cfg.logging, 0u);
    EXPECT_EQ(ospf_g.runState, OSPF_RUN_RUNNING);
}

TEST_F(ospfMainTest, LogOnlyWhileLoggingIsOn)
{
    ospfLog(OSPF_LOG_DR_CHANGE, 3, "Designated router change: network %I, %I -> %I", 1u, 0u, 2u, 0u, 3u, 0u);
    EXPECT_TRUE(cmdDriverCollect().logs.empty());
    ospf_g.cfg.logging = 1;
    ospfLog(OSPF_LOG_DR_CHANGE, 3, "Designated router change: network %I, %I -> %I", ipgAddr(198, 18, 1, 0), 0u,
            0u, 0u, ipgAddr(198, 18, 1, 1), 0u);
    const std::vector<logRecordedT> logs = cmdDriverCollect().logs;
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].text, "Designated router change: network 198.18.1.0, 0.0.0.0 -> 198.18.1.1");
    EXPECT_EQ(logs[0].module, 50u);
    EXPECT_EQ(logs[0].type, OSPF_LOG_TYPE);
    EXPECT_EQ(logs[0].subtype, OSPF_LOG_DR_CHANGE);
}

}  // namespace

// Storm polling on the virtual clock: the first poll takes only the
// baseline, the sample table's slots by window, the average against the
// threshold, counts that wrap the low word or pass 32 bits in one window,
// a counter that went back, and a counter read that fails.
#include "swmx_qos_storm_unit.h"

namespace {

class SwmxQosStormPoll : public swmxQosStormTest {
protected:
    void SetUp() override
    {
        swmxQosStormTest::SetUp();
        PolicyWith(port_, {UDP_CLASSIFIER});
        id_ = DtcId(port_);
    }
    // Settings with the port-disable action and a restore after 10 s.
    swmxQspConfigT *Watch(int32_t rate, int32_t window)
    {
        EXPECT_EQ(Storm(port_, SWMX_QOS_PID_DTC_STORM, {1, 1, rate, 10, window}), 0);
        return Record(id_);
    }
    // The count grows by `bytes` and one window passes.
    void Window(swmxQspConfigT *record, uint64_t bytes)
    {
        count_ += bytes;
        CountSet(id_, count_);
        Ticks(record->pollTimer.timeout);
    }
    const absPortNumT port_ = P(1);
    uint32_t id_ = 0;
    uint64_t count_ = 0;
};

TEST_F(SwmxQosStormPoll, TheFirstPollTakesOnlyTheBaseline)
{
    // A count still at 0 is no baseline: each poll tries again.
    swmxQspConfigT *record = Watch(1, 1000);
    ASSERT_NE(record, nullptr);
    Ticks(10);
    EXPECT_EQ(record->lastCount, 0u);
    EXPECT_NE(utlTimerIsRunning(&record->pollTimer), 0u);
    // The first count read is the baseline, however large: no sample and
    // no action although it is far above the 1 kbit/s.
    count_ = 5000000;
    CountSet(id_, count_);
    Ticks(10);
    EXPECT_EQ(record->lastCount, count_);
    EXPECT_EQ(record->samples, (std::array<uint64_t, 10>{}));
    EXPECT_EQ(record->actionState, SWMX_QSP_NO_ACTION);
    EXPECT_TRUE(PortEnabled(port_));
    EXPECT_EQ(utlTimerRemainingGet(&record->pollTimer), 10u);
    // A new window clears the samples and takes a new baseline at once.
    Window(record, 100);
    EXPECT_EQ(record->samples[0], 100u);
    count_ += 77;
    CountSet(id_, count_);
    ASSERT_EQ(Storm(port_, SWMX_QOS_PID_DTC_STORM, {2, 3, -3, -3, 1000}), 0);
    EXPECT_EQ(record->lastCount, count_);
    EXPECT_EQ(record->samples[0], 0u);
}

// The slots in use cover about a second of windows: 10 for 100 ms, 4 for
// 300 ms (333 windows in 100 s), 2 for 500 ms, one for 991 ms and more.
// After one window more than the slots, the oldest sample is replaced and
// the average is the mean of the last ones, in bits.
TEST_F(SwmxQosStormPoll, TheSampleTableCoversAboutASecond)
{
    struct caseT {
        int32_t window;
        uint32_t slots;
    };
    for (const caseT c : {caseT{100, 10}, caseT{200, 5}, caseT{300, 4}, caseT{500, 2}, caseT{990, 2},
                          caseT{991, 1}, caseT{1000, 1}, caseT{60000, 1}}) {
        SCOPED_TRACE(c.window);
        swmxQspConfigT *record = Watch(10000000, c.window);
        ASSERT_NE(record, nullptr);
        count_ = 1;
        CountSet(id_, count_);
        Ticks(record->pollTimer.timeout);
        ASSERT_EQ(record->lastCount, count_) << "baseline";
        uint64_t lastSum = 0;
        for (uint32_t n = 1; n <= c.slots + 1; ++n) {
            Window(record, 1000 * n);
            if (n > 1)
                lastSum += 1000 * n;
        }
        EXPECT_EQ(record->sampleIndex, c.slots == 1 ? 0u : 1u);
        for (uint32_t slot = c.slots; slot < SWMX_QSP_SAMPLES; ++slot)
            EXPECT_EQ(record->samples[slot], 0u) << "slot " << slot << " is not in use";
        EXPECT_EQ(swmxQspAverageGet(record), lastSum / c.slots * 8);
        EXPECT_EQ(record->actionState, SWMX_QSP_NO_ACTION);
        ASSERT_EQ(Storm(port_, SWMX_QOS_PID_DTC_STORM, {0, 3, -1, -3, -1}), 0);
    }
}

TEST_F(SwmxQosStormPoll, TheAverageTruncatesAndOnlyAnAverageAboveTheThresholdActs)
{
    // 300 ms: four slots; (1000 + 1000 + 1000 + 1001) / 4 truncates to
    // 1000 bytes, 8000 bits.
    swmxQspConfigT *record = Watch(10000000, 300);
    ASSERT_NE(record, nullptr);
    Window(record, 1);
    for (const uint64_t bytes : {1000, 1000, 1000, 1001})
        Window(record, bytes);
    EXPECT_EQ(swmxQspAverageGet(record), 8000u);
    ASSERT_EQ(Storm(port_, SWMX_QOS_PID_DTC_STORM, {0, 3, -1, -3, -1}), 0);

    // 8 kbit/s over 1 s allows 8000 bits: 1000 bytes do not act, 1001 do.
    record = Watch(8, 1000);
    ASSERT_NE(record, nullptr);
    count_ = 0;
    Window(record, 1);
    Window(record, 1000);
    EXPECT_EQ(record->actionState, SWMX_QSP_NO_ACTION);
    EXPECT_TRUE(PortEnabled(port_));
    EXPECT_NE(utlTimerIsRunning(&record->pollTimer), 0u);
    Extended(SWMX_QSP_TAG_LIMIT);
    Collect();
    Window(record, 1001);
    const collectedT seen = Collect();
    EXPECT_NE(seen.console.find("QSP: Rate exeeded, 8008 > 8000"), std::string::npos) << seen.console;
    EXPECT_EQ(record->actionState, SWMX_QSP_PORT_DISABLE);
    EXPECT_FALSE(PortEnabled(port_));
    EXPECT_EQ(utlTimerIsRunning(&record->pollTimer), 0u) << "no polls while the action holds";
    EXPECT_NE(utlTimerIsRunning(&record->disabledPortTimer), 0u);
    EXPECT_EQ(seen.events, std::vector<std::string>{Disabled(port_)});
}

// The count's low word wrapping between polls still gives the bytes
// counted; growth beyond 32 bits in one long window is counted whole, so
// 6e9 bytes in 60 s (800 Mbit/s) exceed a 500 Mbit/s rate.
TEST_F(SwmxQosStormPoll, CountsThatWrapTheLowWordOrPassItInOneWindow)
{
    swmxQspConfigT *record = Watch(10000000, 1000);
    ASSERT_NE(record, nullptr);
    count_ = 4294967295;
    CountSet(id_, count_);
    Ticks(10);
    ASSERT_EQ(record->lastCount, count_);
    Window(record, 201);
    EXPECT_EQ(record->samples[0], 201u);
    EXPECT_EQ(record->lastCount, uint64_t{4294967296} + 200);
    ASSERT_EQ(Storm(port_, SWMX_QOS_PID_DTC_STORM, {0, 3, -1, -3, -1}), 0);

    record = Watch(500000, 60000);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->rateLimit, uint64_t{30000000000});
    Window(record, 6000000000);
    EXPECT_EQ(record->samples[0], uint64_t{6000000000});
    EXPECT_EQ(swmxQspAverageGet(record), uint64_t{48000000000});
    EXPECT_EQ(record->actionState, SWMX_QSP_PORT_DISABLE);
    EXPECT_FALSE(PortEnabled(port_));
}

// Counters cleared between polls (RESET QOS PORT COUNTERS) read below the
// last count: a new baseline, not a storm of nearly 2^64 bytes.
TEST_F(SwmxQosStormPoll, ACounterThatWentBackStartsANewBaseline)
{
    swmxQspConfigT *record = Watch(8, 1000);
    ASSERT_NE(record, nullptr);
    Window(record, 1000000);
    Window(record, 500);
    ASSERT_EQ(record->samples[0], 500u);
    count_ = 100;
    CountSet(id_, count_);
    Ticks(10);
    EXPECT_EQ(record->lastCount, 100u);
    EXPECT_EQ(record->samples[0], 500u);
    EXPECT_EQ(record->actionState, SWMX_QSP_NO_ACTION);
    EXPECT_TRUE(PortEnabled(port_));
    EXPECT_NE(utlTimerIsRunning(&record->pollTimer), 0u);
}

// Without a counter record the read fails: polling stops and nothing else
// changes until the settings start it again.
TEST_F(SwmxQosStormPoll, AFailedCounterReadStopsPolling)
{
    swmxQspConfigT *record = Watch(8, 1000);
    ASSERT_NE(record, nullptr);
    Window(record, 1000);
    swmxTrfCondCounterFree(&Dyn(0), id_);
    Extended();
    Collect();
    Ticks(10);
    EXPECT_NE(Collect().console.find("Failed to get counters for traffic conditioner " + std::to_string(id_)),
              std::string::npos);
    EXPECT_EQ(utlTimerIsRunning(&record->pollTimer), 0u);
    EXPECT_EQ(record->lastCount, 1000u);
    EXPECT_EQ(record->actionState, SWMX_QSP_NO_ACTION);
    ASSERT_EQ(swmxTrfCondCounterCreate(&Dyn(0), id_), 0);
    ASSERT_EQ(Storm(port_, SWMX_QOS_PID_DTC_STORM, {2, 3, -3, -3, 1000}), 0);
    EXPECT_NE(utlTimerIsRunning(&record->pollTimer), 0u);
}

}  // namespace

// The storm settings: SET 31 and 128 make one record per conditioner and
// change or remove it, the words that leave a setting as it is, the
// threshold of a rate over a window in 64 bits, and the refusals (a window
// the sample table cannot cover, a rate without a window, a status that
// makes no record, a traffic class the policy lacks).
#include "swmx_qos_storm_unit.h"

namespace {

class SwmxQosStormConfig : public swmxQosStormTest {
protected:
    void SetUp() override
    {
        swmxQosStormTest::SetUp();
        PolicyWith(port_, {UDP_CLASSIFIER});
    }
    const absPortNumT port_ = P(1);
};

TEST_F(SwmxQosStormConfig, OneRecordPerConditionerIsMadeChangedAndRemoved)
{
    const uint32_t dtc = DtcId(port_);
    EXPECT_EQ(Storm(port_, SWMX_QOS_PID_DTC_STORM, {2, 3, -3, -3, -3}), 0);
    EXPECT_EQ(Records(), 0u) << "nothing to change makes nothing";
    for (const int32_t status : {0, 2})
        EXPECT_EQ(swmxQspStormProtectionConfigure(&Dyn(0), dtc, SWMX_QSP_DTC_CLASS, port_,
                                                  wordsT{status, 1, 1000, 10, 1000}.data()),
                  2)
            << status;
    EXPECT_EQ(Records(), 0u);

    // Made with the action word 3: the zero-filled action, link down.
    ASSERT_EQ(Storm(port_, SWMX_QOS_PID_DTC_STORM, {1, 3, 1000, 10, 1000}), 0);
    ASSERT_EQ(Records(), 1u);
    swmxQspConfigT *record = Record(dtc);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->trafClassId, SWMX_QSP_DTC_CLASS);
    EXPECT_EQ(record->port, port_);
    EXPECT_EQ(record->mxDynPt, &Dyn(0));
    EXPECT_EQ(record->action, SWMX_QSP_LINK_DOWN);
    EXPECT_EQ(record->actionState, SWMX_QSP_NO_ACTION);
    EXPECT_EQ(record->rateLimit, 1000000u);
    EXPECT_EQ(record->pollsPer100s, 100u);
    EXPECT_EQ(record->pollTimer.timeout, 10u);
    EXPECT_EQ(record->disabledPortTimer.timeout, 100u);
    EXPECT_NE(utlTimerIsRunning(&record->pollTimer), 0u) << "the first poll took its baseline";

    // Enable or leave-unchanged again: the same record; any action word
    // but 3 is stored.
    EXPECT_EQ(Storm(port_, SWMX_QOS_PID_DTC_STORM, {2, 7, -3, -3, -3}), 0);
    EXPECT_EQ(Storm(port_, SWMX_QOS_PID_DTC_STORM, {1, 3, -3, -3, -3}), 0);
    EXPECT_EQ(Records(), 1u);
    EXPECT_EQ(Record(dtc), record);
    EXPECT_EQ(record->action, 7u);

    // What the QoS module sends when the rate or the window becomes NONE.
    EXPECT_EQ(Storm(port_, SWMX_QOS_PID_DTC_STORM, {0, 3, -1, -3, -1}), 0);
    EXPECT_EQ(Records(), 0u);
}

TEST_F(SwmxQosStormConfig, TrafficClassSettingsNeedTheClassInThePolicy)
{
    ASSERT_EQ(Storm(port_, SWMX_QOS_PID_TC_STORM, {1, 2, 500, 5, 200}), 0);
    const swmxQspConfigT *record = Record(TcId(port_));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->trafClassId, static_cast<int32_t>(TC));
    EXPECT_EQ(record->action, SWMX_QSP_VLAN_DISABLE);

    wordsT words{1, 1, 500, 5, 200};
    swmxQosInfoT info = Info(SWMX_QOS_SET, port_, SWMX_QOS_PID_TC_STORM, 9, SWMX_QOS_NOT_APPLICABLE,
                             reinterpret_cast<uintptr_t>(words.data()));
    Extended();
    EXPECT_EQ(Send(info), SWMX_QOS_NOT_FOUND);
    EXPECT_NE(Collect().console.find("TC 9 does not exist"), std::string::npos);
    EXPECT_EQ(Records(), 1u);
}

// Each word left at its "unchanged" value keeps what the record holds; a
// new window without a rate keeps the rate, so the threshold follows the
// window.
TEST_F(SwmxQosStormConfig, UnchangedWordsKeepTheirSettings)
{
    struct caseT {
        const char *what;
        wordsT words;
        int32_t result;
        uint32_t action;
        uint32_t restoreTicks;
        uint32_t pollTicks;
        uint64_t rateLimit;
    };
    const caseT cases[] = {
        {"action", {2, 2, -3, -3, -3}, 0, 2, 100, 5, 500000},
        {"timeout", {2, 3, -3, 20, -3}, 0, 1, 200, 5, 500000},
        {"no timeout", {2, 3, -3, -1, -3}, 0, 1, 0, 5, 500000},
        {"window", {2, 3, -3, -3, 300}, 0, 1, 100, 3, 300000},
        {"rate and window", {2, 3, 2000, -3, 1000}, 0, 1, 100, 10, 2000000},
        {"rate alone", {2, 3, 2000, -3, -3}, -198, 1, 100, 5, 500000},
        {"rate, window none", {2, 3, 2000, -3, -1}, -198, 1, 100, 5, 500000},
        {"action with a rate alone", {2, 0, 2000, 20, -3}, -198, 0, 200, 5, 500000},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Storm(port_, SWMX_QOS_PID_DTC_STORM, {1, 1, 1000, 10, 500}), 0);
        EXPECT_EQ(Storm(port_, SWMX_QOS_PID_DTC_STORM, c.words), c.result);
        const swmxQspConfigT *record = Record(DtcId(port_));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->action, c.action);
        EXPECT_EQ(record->disabledPortTimer.timeout, c.restoreTicks);
        EXPECT_EQ(record->pollTimer.timeout, c.pollTicks);
        EXPECT_EQ(record->rateLimit, c.rateLimit);
        ASSERT_EQ(Storm(port_, SWMX_QOS_PID_DTC_STORM, {0, 3, -1, -3, -1}), 0);
    }
}

// The threshold is rate x window bits exactly, also where the product
// passes 32 bits; the poll runs every window / 100 ticks.
TEST_F(SwmxQosStormConfig, ThresholdIsRateTimesWindowInSixtyFourBits)
{
    struct caseT {
        int32_t rate;
        int32_t window;
        uint32_t pollTicks;
        uint32_t pollsPer100s;
        uint64_t rateLimit;
    };
    const caseT cases[] = {
        {1000, 1000, 10, 100, 1000000},
        {1000, 300, 3, 333, 300000},
        {1000, 100, 1, 1000, 100000},
        {100000, 60000, 600, 1, 6000000000},
        {10000000, 60000, 600, 1, 600000000000},
        {10000000, 100, 1, 1000, 1000000000},
    };
    const uint32_t dtc = DtcId(port_);
    for (const caseT &c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " kbit/s over " + std::to_string(c.window) + " ms");
        ASSERT_EQ(Storm(port_, SWMX_QOS_PID_DTC_STORM, {1, 1, c.rate, 10, c.window}), 0);
        const swmxQspConfigT *record = Record(dtc);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->pollTimer.timeout, c.pollTicks);
        EXPECT_EQ(record->pollsPer100s, c.pollsPer100s);
        EXPECT_EQ(record->rateLimit, c.rateLimit);
        ASSERT_EQ(Storm(port_, SWMX_QOS_PID_DTC_STORM, {0, 3, -1, -3, -1}), 0);
    }
}

// A window the sample table cannot cover (or that would divide by zero) is
// refused before anything changes; the SET answers -198 as for every
// failure of the storm settings.
TEST_F(SwmxQosStormConfig, WindowsBelowOneTickAreRefused)
{
    const uint32_t dtc = DtcId(port_);
    for (const int32_t window : {0, 50, 99, -5}) {
        SCOPED_TRACE(window);
        EXPECT_EQ(swmxQspStormProtectionConfigure(&Dyn(0), dtc, SWMX_QSP_DTC_CLASS, port_,
                                                  wordsT{1, 1, 1000, 10, window}.data()),
                  -194);
        EXPECT_EQ(Records(), 0u);
    }
    ASSERT_EQ(Storm(port_, SWMX_QOS_PID_DTC_STORM, {1, 1, 1000, 10, 500}), 0);
    Extended();
    EXPECT_EQ(Storm(port_, SWMX_QOS_PID_DTC_STORM, {2, 0, 1000, 20, 0}), -198);
    const std::string console = Collect().console;
    EXPECT_NE(console.find("Invalid window 0 ms"), std::string::npos) << console;
    EXPECT_NE(console.find("swmxQspStormProtectionConfigure failed"), std::string::npos) << console;
    const swmxQspConfigT *record = Record(dtc);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->action, SWMX_QSP_PORT_DISABLE);
    EXPECT_EQ(record->disabledPortTimer.timeout, 100u);
    EXPECT_EQ(record->rateLimit, 500000u);
    // A record being removed needs no window.
    EXPECT_EQ(Storm(port_, SWMX_QOS_PID_DTC_STORM, {0, 3, -1, -3, 0}), 0);
    EXPECT_EQ(Records(), 0u);
}

TEST_F(SwmxQosStormConfig, RefusalsWithoutARecordOrArguments)
{
    const uint32_t dtc = DtcId(port_);
    const wordsT words{5, 1, 1000, 10, 1000};
    EXPECT_EQ(swmxQspStormProtectionConfigure(&Dyn(0), dtc, SWMX_QSP_DTC_CLASS, port_, words.data()), -200);
    EXPECT_EQ(Storm(port_, SWMX_QOS_PID_DTC_STORM, words), -198);
    EXPECT_EQ(swmxQspStormProtectionConfigure(nullptr, dtc, SWMX_QSP_DTC_CLASS, port_, words.data()), -194);
    EXPECT_EQ(swmxQspStormProtectionConfigure(&Dyn(0), dtc, SWMX_QSP_DTC_CLASS, port_, nullptr), -194);
    EXPECT_EQ(Records(), 0u);
    // A port without a policy changes nothing.
    EXPECT_EQ(Storm(P(5), SWMX_QOS_PID_DTC_STORM, {1, 1, 1000, 10, 1000}), SWMX_QOS_NOT_FOUND);
    EXPECT_EQ(Records(), 0u);
}

}  // namespace

// SET of the meter settings of the default traffic class (28) and of a
// traffic class (125): the given settings merged into the store, the
// committed rate raised into the range of the peak's mode, the conditioner
// rewritten, and in counting mode the counter record's red-dropped flag.
#include <array>

#include "swmx_qos_set_unit.h"
#include "swmxtrfc.h"
#include "switchkit_iptables.h"
#include "switchkit_log.h"

namespace {

constexpr uint32_t NOT_GIVEN = 0xFFFFFFFD;
constexpr uint32_t NONE = 0xFFFFFFFF;
using wordsT = std::array<uint32_t, 7>;

class SwmxQosSetMeter : public swmxQosSetTest {
protected:
    // The counter record of a conditioner of device 0, which counts.
    swmxTcMeteringCounterT &Record(uint32_t id)
    {
        EXPECT_EQ(Dyn(0).tcCountingMode, 1u);
        swmxTcMeteringCounterT *record = Dyn(0).tcMeteringCounter[id];
        EXPECT_NE(record, nullptr);
        return *record;
    }
    // What the last conditioner rewrite was given: its id, the conditioner
    // block's first six words, the remark block and the bucket block.
    struct writtenT {
        uint32_t id;
        std::vector<uint32_t> params;
        std::vector<uint32_t> remark;
        std::vector<uint32_t> buckets;
    };
    static writtenT Written()
    {
        const std::vector<switchKitCallT> calls = Calls("gtcmUpdateTcEntryExt");
        if (calls.empty() || calls.back().args.size() != 23) {
            ADD_FAILURE() << "no conditioner rewrite";
            return {};
        }
        const std::vector<uint32_t> &a = calls.back().args;
        EXPECT_EQ(a[2], 1u) << "mode";
        EXPECT_EQ(a[3], 0u) << "flags";
        EXPECT_EQ(std::vector<uint32_t>(a.begin() + 10, a.begin() + 16), std::vector<uint32_t>(6, 0));
        return {a[1], {a.begin() + 4, a.begin() + 10}, {a.begin() + 16, a.begin() + 19}, {a.begin() + 19, a.end()}};
    }
    static std::vector<uint32_t> Meter(const swmxQosMeterT &m)
    {
        return {m.dropBwClass3, m.ignoreBwClass, m.maxBandwidth, m.minBandwidth,
                m.maxBurstSize, m.minBurstSize,  m.remarking};
    }

};

TEST_F(SwmxQosSetMeter, GivenSettingsAreMergedAndTheCommittedRateRaisedIntoThePeaksRange)
{
    Policy();
    swmxQosTcT *tc = Tc(1);
    struct caseT {
        const char *what;
        wordsT words;
        std::vector<uint32_t> stored;
    } const cases[] = {
        {"peak only, drop red, colour-blind", {1, 1, 1000, NONE, NONE, NONE, NONE},
         {1, 1, 1000, NONE, NONE, NONE, NONE}},
        {"nothing given", {NOT_GIVEN, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN},
         {1, 1, 1000, NONE, NONE, NONE, NONE}},
        {"two rates", {0, NOT_GIVEN, 4000, 1000, NOT_GIVEN, 3000, 1}, {0, 1, 4000, 1000, NONE, 3000, 1}},
        {"committed below the peak's range", {NOT_GIVEN, NOT_GIVEN, 100000, 2, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN},
         {0, 1, 100000, 3, NONE, 3000, 1}},
        {"committed above the peak stays", {NOT_GIVEN, NOT_GIVEN, 1000, 5000, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN},
         {0, 1, 1000, 5000, NONE, 3000, 1}},
        {"no peak: raised into the default peak's range", {NOT_GIVEN, 0, NONE, 5, NOT_GIVEN, NOT_GIVEN, 7},
         {0, 0, NONE, 21, NONE, 3000, 7}},
        {"committed equal to the peak", {NOT_GIVEN, NOT_GIVEN, 2, 2, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN},
         {0, 0, 2, 2, NONE, 3000, 7}},
    };
    Extended("swmxqos : minBandwidth");
    for (const caseT &c : cases) {
        EXPECT_EQ(Send(Info(SWMX_QOS_PID_TC_METER, c.words.data(), 1)), 0) << c.what;
        EXPECT_EQ(Meter(tc->meter), c.stored) << c.what;
    }
    const std::string said = Console();
    EXPECT_NE(said.find("swmxqos : minBandwidth 2 modified 3 for range 100000"), std::string::npos) << said;
    EXPECT_EQ(said.find("modified 21"), std::string::npos) << "raised without a trace when there is no peak";
}

TEST_F(SwmxQosSetMeter, TheConditionerIsRewrittenWithTheBlocksAndRatesOfTheMergedSettings)
{
    swmxQosPolicyT *policy = Policy();
    swmxQosTcT *tc = Tc(1);
    uint32_t lowest = 0;
    uint32_t highest = 0;
    coreTcRateLimitsGet(&lowest, &highest);
    const uint32_t g = NOT_GIVEN;
    struct caseT {
        const char *what;
        wordsT words;
        std::vector<uint32_t> params;  // DSCP map, bandwidth class, priority, drop red, colour-aware, meter
        std::vector<uint32_t> remark;
        std::vector<uint32_t> buckets;  // committed burst, peak burst, committed kbps, peak kbps
    } const cases[] = {
        {"single rate at the peak", {1, 1, 1000, NONE, NONE, NONE, NONE}, {0, 0, 0, 1, 0, 1}, {0, 0, 0},
         {0, 0, 1000, 1000}},
        {"nothing given writes the stored again", {g, g, g, g, g, g, g}, {0, 0, 0, 1, 0, 1}, {0, 0, 0},
         {0, 0, 1000, 1000}},
        {"two rates, bandwidth class remarking", {0, 1, 4000, 1000, g, g, 1}, {0, 1, 0, 0, 0, 1}, {0, 0, 0},
         {0, 0, 1000, 4000}},
        {"no rates: the kit's highest", {g, 0, NONE, NONE, 1500, 3000, 0}, {1, 0, 0, 0, 1, 1}, {0, 1, 1},
         {3000, 1500, highest, highest}},
        {"committed raised into the peak's range", {g, 2, 100000, 2, g, g, 2}, {0, 0, 1, 0, 1, 1}, {0, 0, 1},
         {3000, 1500, 3, 100000}},
        {"peak below the committed rate", {g, g, 1000, 5000, g, g, 3}, {0, 1, 1, 0, 1, 1}, {0, 0, 1},
         {3000, 1500, 5000, 5000}},
        {"no peak: the base of the committed rate's mode", {g, g, NONE, 1000, NONE, NONE, 4}, {0, 0, 0, 0, 1, 1},
         {0, 0, 0}, {0, 0, 1000, 10624000}},
        {"committed equal to the peak", {g, g, 2000, 2000, g, g, g}, {0, 0, 0, 0, 1, 1}, {0, 0, 0},
         {0, 0, 2000, 2000}},
    };
    for (const caseT &c : cases) {
        SwitchKitCallLogClear();
        ASSERT_EQ(Send(Info(SWMX_QOS_PID_TC_METER, c.words.data(), 1)), 0) << c.what;
        const writtenT written = Written();
        EXPECT_EQ(written.id, tc->trafficCondId) << c.what;
        EXPECT_EQ(written.params, c.params) << c.what;
        EXPECT_EQ(written.remark, c.remark) << c.what;
        EXPECT_EQ(written.buckets, c.buckets) << c.what;
    }
    // PRIO+BWCLASS remarks the priority through the remark block for a
    // traffic class only.
    const wordsT both{g, g, g, g, g, g, 3};
    ASSERT_EQ(Send(Info(SWMX_QOS_PID_DTC_METER, both.data())), 0);
    EXPECT_EQ(Written().id, policy->dtcTrafficCondId);
    EXPECT_EQ(Written().params, (std::vector<uint32_t>{0, 1, 1, 0, 1, 1}));
    EXPECT_EQ(Written().remark, (std::vector<uint32_t>{0, 0, 0}));
}

TEST_F(SwmxQosSetMeter, TheDefaultTrafficClassHasItsOwnSettingsAndTrace)
{
    swmxQosPolicyT *policy = Policy();
    swmxQosTcT *tc = Tc(1);
    const wordsT words{1, 0, 100000, 2, 1500, 1500, 3};
    Extended("dtcMinbandwidth");
    EXPECT_EQ(Send(Info(SWMX_QOS_PID_DTC_METER, words.data())), 0);
    EXPECT_EQ(Meter(policy->dtcMeter), (std::vector<uint32_t>{1, 0, 100000, 3, 1500, 1500, 3}));
    EXPECT_EQ(Meter(tc->meter), (std::vector<uint32_t>{0, 0, NONE, NONE, 0, 0, NONE})) << "as made";
    EXPECT_NE(Console().find("swmxqos : dtcMinbandwidth 2 modified 3 for range 100000"), std::string::npos);
}

TEST_F(SwmxQosSetMeter, CountingModeSetsTheRedDroppedFlagOfTheConditionersRecord)
{
    swmxQosPolicyT *policy = Policy();
    swmxQosTcT *tc = Tc(1);
    wordsT words{1, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN};
    ASSERT_EQ(Send(Info(SWMX_QOS_PID_TC_METER, words.data(), 1)), 0);
    EXPECT_EQ(Record(tc->trafficCondId).redDropped, 1);
    EXPECT_EQ(Record(policy->dtcTrafficCondId).redDropped, 0);
    words[0] = 0;
    ASSERT_EQ(Send(Info(SWMX_QOS_PID_TC_METER, words.data(), 1)), 0);
    EXPECT_EQ(Record(tc->trafficCondId).redDropped, 0);
    words[0] = 2;
    ASSERT_EQ(Send(Info(SWMX_QOS_PID_DTC_METER, words.data())), 0);
    EXPECT_EQ(Record(policy->dtcTrafficCondId).redDropped, 1);

    // Out of counting mode the record is left alone.
    Dyn(0).tcCountingMode = 0;
    words[0] = 0;
    ASSERT_EQ(Send(Info(SWMX_QOS_PID_DTC_METER, words.data())), 0);
    Dyn(0).tcCountingMode = 1;
    EXPECT_EQ(Record(policy->dtcTrafficCondId).redDropped, 1);
}

TEST_F(SwmxQosSetMeter, AKitFailureAnswersMinus300AndKeepsTheMergedSettings)
{
    Policy();
    swmxQosTcT *tc = Tc(1);
    Record(tc->trafficCondId).redDropped = 1;
    SwitchKitCallFaultSet("gtcmUpdateTcEntryExt", GT_FAIL);
    const wordsT words{0, 1, 2000, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN};
    EXPECT_EQ(Send(Info(SWMX_QOS_PID_TC_METER, words.data(), 1)), -300);
    EXPECT_EQ(tc->meter.maxBandwidth, 2000u);
    EXPECT_EQ(Record(tc->trafficCondId).redDropped, 1) << "the record is not reached";
    SwitchKitCallFaultsClear();
    EXPECT_EQ(Send(Info(SWMX_QOS_PID_TC_METER, nullptr, 1)), -198);
    // A conditioner whose counting unit cannot be configured (its counter
    // record is gone) answers that failure after the rewrite.
    swmxTrfCondCounterFree(&Dyn(0), tc->trafficCondId);
    SwitchKitCallLogClear();
    EXPECT_EQ(Send(Info(SWMX_QOS_PID_TC_METER, words.data(), 1)), -198);
    EXPECT_EQ(Calls("gtcmUpdateTcEntryExt").size(), 1u);
}

}  // namespace

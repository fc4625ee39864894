// The counters of a port policy's conditioners through the switch layer's
// QoS update: GET 29 and 126 copy the 64-bit byte counts of the default
// traffic class's or a traffic class's conditioner, SET 29 and 126 zero
// them; a traffic class the policy lacks, a port without a policy and a
// device without counter records leave the asker's record as it was.
#include <string>

#include "swmx_qos_set_unit.h"
#include "swmxtrfc.h"
#include "switchkit_qos.h"

namespace {

constexpr uint64_t HIGH = uint64_t{5} << 32;  // beyond any 32-bit count

class SwmxQosCounters : public swmxQosSetTest {
protected:
    // Counts above 32 bits in the record and a little in the hardware.
    void Load(uint32_t id, uint64_t base)
    {
        swmxTcMeteringCounterT &record = *Dyn(0).tcMeteringCounter[id];
        record.countDuSize = 16;
        record.accGreen = base + 1 * record.countDuSize;
        record.accYellow = base + 2 * record.countDuSize;
        record.accRed = base + 3 * record.countDuSize;
        record.accAggregate = record.accGreen + record.accYellow + record.accRed;
        ASSERT_EQ(SwitchKitTcCountsPreset(0, id, 10, 20, 30), GT_OK);
    }
    static int32_t Get(uint32_t parameter, swmxTrfCondCountersT *out, uint32_t tc = SWMX_QOS_NOT_APPLICABLE)
    {
        swmxQosInfoT info = Info(parameter, out, tc);
        info.action = SWMX_QOS_GET;
        return Send(info);
    }
    static int32_t Reset(uint32_t parameter, uint32_t tc = SWMX_QOS_NOT_APPLICABLE)
    {
        return Send(Info(parameter, nullptr, tc));
    }
    static swmxTrfCondCountersT Asked() { return swmxTrfCondCountersT{1, 11, 12, 13, 14, 15}; }
    static bool Untouched(const swmxTrfCondCountersT &out)
    {
        return out.status == 1 && out.aggregate == 11 && out.green == 12 && out.yellow == 13 && out.red == 14 &&
               out.dropped == 15;
    }
};

TEST_F(SwmxQosCounters, GetCopiesTheConditionersCountsAndSetZeroesThem)
{
    swmxQosPolicyT *policy = Policy();
    swmxQosTcT *tc = Tc(3);
    Load(policy->dtcTrafficCondId, HIGH);
    Load(tc->trafficCondId, 2 * HIGH);
    struct caseT {
        uint32_t getParameter;
        uint32_t tcIndex;
        uint32_t id;
        uint64_t base;
    };
    const caseT cases[] = {{SWMX_QOS_PID_DTC_COUNTERS, SWMX_QOS_NOT_APPLICABLE, policy->dtcTrafficCondId, HIGH},
                           {SWMX_QOS_PID_TC_COUNTERS, 3, tc->trafficCondId, 2 * HIGH}};
    for (const caseT &c : cases) {
        const uint64_t unit = 16;
        swmxTrfCondCountersT out = Asked();
        ASSERT_EQ(Get(c.getParameter, &out, c.tcIndex), SWMX_QOS_DONE) << c.getParameter;
        EXPECT_EQ(out.status, 0u);
        EXPECT_EQ(out.green, c.base + 11 * unit);
        EXPECT_EQ(out.yellow, c.base + 22 * unit);
        EXPECT_EQ(out.red, c.base + 33 * unit);
        EXPECT_EQ(out.aggregate, 3 * c.base + 66 * unit);
        EXPECT_EQ(out.dropped, 0u);
    }
    // Zeroing the traffic class's leaves the default traffic class's.
    ASSERT_EQ(Reset(SWMX_QOS_PID_TC_COUNTERS, 3), SWMX_QOS_DONE);
    swmxTrfCondCountersT out = Asked();
    ASSERT_EQ(Get(SWMX_QOS_PID_TC_COUNTERS, &out, 3), SWMX_QOS_DONE);
    EXPECT_EQ(out.aggregate + out.green + out.yellow + out.red + out.dropped, 0u);
    ASSERT_EQ(Get(SWMX_QOS_PID_DTC_COUNTERS, &out), SWMX_QOS_DONE);
    EXPECT_GT(out.aggregate, 3 * HIGH);
    ASSERT_EQ(Reset(SWMX_QOS_PID_DTC_COUNTERS), SWMX_QOS_DONE);
    ASSERT_EQ(Get(SWMX_QOS_PID_DTC_COUNTERS, &out), SWMX_QOS_DONE);
    EXPECT_EQ(out.aggregate + out.green + out.yellow + out.red + out.dropped, 0u);
}

TEST_F(SwmxQosCounters, AMissingTrafficClassOrPolicyAnswers393AndChangesNothing)
{
    swmxQosPolicyT *policy = Policy();
    Load(policy->dtcTrafficCondId, HIGH);
    Extended();
    Console();
    swmxTrfCondCountersT out = Asked();
    EXPECT_EQ(Get(SWMX_QOS_PID_TC_COUNTERS, &out, 4), SWMX_QOS_NOT_FOUND);
    EXPECT_TRUE(Untouched(out));
    EXPECT_EQ(Reset(SWMX_QOS_PID_TC_COUNTERS, 4), SWMX_QOS_NOT_FOUND);
    EXPECT_NE(Console().find("SWI TRACE: swmxQosUpdate("), std::string::npos);
    // A port without a policy.
    swmxQosInfoT info = swmxQosAddTest::Info(SWMX_QOS_GET, PortOf(OTHER_PORT), SWMX_QOS_PID_DTC_COUNTERS,
                                             SWMX_QOS_NOT_APPLICABLE, SWMX_QOS_NOT_APPLICABLE,
                                             reinterpret_cast<uintptr_t>(&out));
    EXPECT_EQ(Send(info), SWMX_QOS_NOT_FOUND);
    EXPECT_TRUE(Untouched(out));
    info.action = SWMX_QOS_SET;
    info.value = 0;
    EXPECT_EQ(Send(info), SWMX_QOS_NOT_FOUND);
    // The policy's own counts are still there.
    ASSERT_EQ(Get(SWMX_QOS_PID_DTC_COUNTERS, &out), SWMX_QOS_DONE);
    EXPECT_GT(out.aggregate, 3 * HIGH);
}

TEST_F(SwmxQosCounters, ADeviceWithoutCounterRecordsAnswers198)
{
    Policy();
    Extended();
    Console();
    swmxTcMeteringCounterT **records = Dyn(0).tcMeteringCounter;
    Dyn(0).tcMeteringCounter = nullptr;
    swmxTrfCondCountersT out = Asked();
    const int32_t got = Get(SWMX_QOS_PID_DTC_COUNTERS, &out);
    const int32_t reset = Reset(SWMX_QOS_PID_DTC_COUNTERS);
    Dyn(0).tcMeteringCounter = records;
    EXPECT_EQ(got, SWMX_QOS_BAD_ARGUMENT);
    EXPECT_TRUE(Untouched(out));
    EXPECT_EQ(reset, SWMX_QOS_BAD_ARGUMENT);
    const std::string text = Console();
    EXPECT_NE(text.find("SWI ERROR:\x1b[0m (198) swmxQosUpdate: ("), std::string::npos) << text;
    EXPECT_NE(text.find("Failed to get counters for traffic conditioner "), std::string::npos) << text;
    EXPECT_NE(text.find("swmxTrfCondCountersClear failed, code -198.\r\n"), std::string::npos) << text;
}

}  // namespace

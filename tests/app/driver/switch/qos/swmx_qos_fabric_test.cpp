// Fabric QoS through the switch layer's QoS update, each device programming
// its own crossbar and fabric adaptor: the traffic-class map, a fabric
// priority's scheduler with the descriptor limits that follow it, its
// weight, and the read of whether the adaptor supports fabric QoS.
#include <string>
#include <vector>

#include "swmx_qos_unit.h"
#include "switchkit_fabricqos.h"
#include "switchkit_log.h"

namespace {

constexpr uint32_t STRICT = 0;  // the request's scheduler words
constexpr uint32_t WRR = 1;

class SwmxQosFabric : public swmxQosTest {
protected:
    void SetUp() override
    {
        swmxQosTest::SetUp();
        // Every priority of every fabric port strict, weight 1, on both devices.
        for (uint8_t device = 0; device < 2; ++device)
            for (uint8_t port = 0; port < SWITCHKIT_FABRIC_PORTS; ++port)
                for (uint8_t priority = 0; priority < SWITCHKIT_FABRIC_PRIORITIES; ++priority)
                    ASSERT_EQ(gtXbarArbConfigSwrr(device, port, priority, 1, 1), GT_OK);
        LimitsSet(1000);
        SwitchKitCallLogClear();
    }
    void TearDown() override
    {
        SwitchKitCallFaultsClear();
        for (uint8_t device = 0; device < 2; ++device)
            SwitchKitTestFabricAdaptorTypeSet(device, SWITCHKIT_FA_TYPE_QOS);
        swmxQosTest::TearDown();
    }
    static void LimitsSet(uint32_t limit)
    {
        for (uint8_t device = 0; device < 2; ++device)
            for (uint8_t f = 0; f < 4; ++f)
                for (uint8_t c = 0; c < 4; ++c)
                    for (uint8_t d = 0; d < 3; ++d)
                        ASSERT_EQ(gtFaVoqFportDpConfigSetMaxDescriptorLimit(device, f, c, d, limit), GT_OK);
    }
    // A SET through every instance: the port field carries the fabric port,
    // the traffic class field the fabric priority.
    static int32_t Set(uint32_t parameter, uint32_t fabricPort, uint32_t priority, const uint32_t *value)
    {
        swmxQosInfoT info = Info(SWMX_QOS_SET, fabricPort, parameter, reinterpret_cast<uintptr_t>(value));
        info.trafficClass = priority;
        return switchQosUpdate(&info);
    }
    static int32_t Scheduler(uint32_t fabricPort, uint32_t priority, uint32_t word)
    {
        return Set(SWMX_QOS_PID_FABRIC_SCHEDULER, fabricPort, priority, &word);
    }
    struct arbT {
        uint32_t strict;
        uint32_t weight;
    };
    static arbT Arb(uint8_t device, uint8_t port, uint8_t priority)
    {
        arbT arb{};
        EXPECT_EQ(gtXbarGetArbConfigSwrr(device, port, priority, &arb.strict, &arb.weight), GT_OK);
        return arb;
    }
    // Every limit of fabric ports 0..3 of a device, when they are all one
    // value; 0 when they differ.
    static uint32_t Limits(uint8_t device)
    {
        uint32_t first = 0;
        EXPECT_EQ(SwitchKitTestFaDescriptorLimitGet(device, 0, 0, 0, &first), GT_OK);
        for (uint8_t f = 0; f < 4; ++f)
            for (uint8_t c = 0; c < 4; ++c)
                for (uint8_t d = 0; d < 3; ++d) {
                    uint32_t limit = 0;
                    EXPECT_EQ(SwitchKitTestFaDescriptorLimitGet(device, f, c, d, &limit), GT_OK);
                    if (limit != first)
                        return 0;
                }
        return first;
    }
    static uint32_t LimitCalls()
    {
        uint32_t n = 0;
        for (const std::string &name : SwitchKitCallNamesGet())
            n += name == "gtFaVoqFportDpConfigSetMaxDescriptorLimit" ? 1 : 0;
        return n;
    }
};

TEST_F(SwmxQosFabric, ChoosingSwrrKeepsTheWeightAndLowersEveryLimitOnEachDevice)
{
    ASSERT_EQ(gtXbarArbConfigSwrr(0, 2, 1, 1, 9), GT_OK);
    ASSERT_EQ(gtXbarArbConfigSwrr(1, 2, 1, 1, 9), GT_OK);
    ASSERT_EQ(Scheduler(2, 1, WRR), SWMX_QOS_DONE);
    for (uint8_t device = 0; device < 2; ++device) {
        EXPECT_EQ(Arb(device, 2, 1).strict, 0u) << int(device);
        EXPECT_EQ(Arb(device, 2, 1).weight, 9u) << int(device);
        EXPECT_EQ(Arb(device, 2, 0).strict, 1u) << int(device);
        EXPECT_EQ(Limits(device), 512u) << int(device);
    }
    EXPECT_EQ(LimitCalls(), 2 * 48u);
    // Any word but 0 is WRR.
    ASSERT_EQ(Scheduler(3, 0, 7), SWMX_QOS_DONE);
    EXPECT_EQ(Arb(0, 3, 0).strict, 0u);
}

TEST_F(SwmxQosFabric, LimitsRiseOnlyWhenEveryPriorityOfTheRequestsFabricPortIsStrict)
{
    ASSERT_EQ(Scheduler(2, 1, WRR), SWMX_QOS_DONE);
    ASSERT_EQ(Scheduler(2, 3, WRR), SWMX_QOS_DONE);
    ASSERT_EQ(Scheduler(0, 0, WRR), SWMX_QOS_DONE);
    SwitchKitCallLogClear();
    // Priority 3 of port 2 is still SWRR: strict again, limits stay.
    ASSERT_EQ(Scheduler(2, 1, STRICT), SWMX_QOS_DONE);
    EXPECT_EQ(Arb(0, 2, 1).strict, 1u);
    EXPECT_EQ(Arb(0, 2, 1).weight, 1u);
    EXPECT_EQ(Limits(0), 512u);
    EXPECT_EQ(LimitCalls(), 0u);
    // The fourth strict priority of port 2 raises every limit, though port
    // 0 still has an SWRR priority.
    ASSERT_EQ(Scheduler(2, 3, STRICT), SWMX_QOS_DONE);
    EXPECT_EQ(Limits(0), 2048u);
    EXPECT_EQ(Limits(1), 2048u);
    EXPECT_EQ(Arb(0, 0, 0).strict, 0u);
}

TEST_F(SwmxQosFabric, FabricPort4GetsItsCrossbarSettingButNoLimitsOfItsOwn)
{
    ASSERT_EQ(Scheduler(4, 2, WRR), SWMX_QOS_DONE);
    EXPECT_EQ(Arb(0, 4, 2).strict, 0u);
    for (const switchKitCallT &call : SwitchKitCallLogGet())
        if (call.name == "gtFaVoqFportDpConfigSetMaxDescriptorLimit")
            EXPECT_LT(call.args.at(1), 4u);
    EXPECT_EQ(LimitCalls(), 2 * 48u);
}

TEST_F(SwmxQosFabric, AWeightIsStoredWithTheStrictFlagKept)
{
    const uint32_t weight = 5;
    ASSERT_EQ(Set(SWMX_QOS_PID_FABRIC_WEIGHT, 1, 2, &weight), SWMX_QOS_DONE);
    EXPECT_EQ(Arb(0, 1, 2).strict, 1u);
    EXPECT_EQ(Arb(0, 1, 2).weight, 5u);
    ASSERT_EQ(Scheduler(1, 2, WRR), SWMX_QOS_DONE);
    const uint32_t heavier = 12;
    ASSERT_EQ(Set(SWMX_QOS_PID_FABRIC_WEIGHT, 1, 2, &heavier), SWMX_QOS_DONE);
    EXPECT_EQ(Arb(1, 1, 2).strict, 0u);
    EXPECT_EQ(Arb(1, 1, 2).weight, 12u);
}

TEST_F(SwmxQosFabric, TheTrafficClassMapReadsBackAndAFailureEndsIt)
{
    const uint32_t map[8] = {0, 0, 1, 1, 2, 2, 3, 3};
    ASSERT_EQ(Set(SWMX_QOS_PID_FABRIC_TC_MAP, SWMX_QOS_NOT_APPLICABLE, SWMX_QOS_NOT_APPLICABLE, map), SWMX_QOS_DONE);
    for (uint8_t device = 0; device < 2; ++device)
        for (uint8_t t = 0; t < 8; ++t) {
            uint32_t priority = 9;
            ASSERT_EQ(SwitchKitTestFaTc2FprioGet(device, t, &priority), GT_OK);
            EXPECT_EQ(priority, map[t]) << int(device) << " " << int(t);
        }
    // The fourth class failing on device 0: classes 0..2 of the new map are
    // set there, the rest keep the old, and device 1 is not reached.
    Extended();
    Console();
    const uint32_t next[8] = {3, 3, 3, 3, 3, 3, 3, 3};
    SwitchKitCallFaultOnce("gtFaVoqTc2FprioMapSet", GT_FAIL, 3);
    EXPECT_EQ(Set(SWMX_QOS_PID_FABRIC_TC_MAP, SWMX_QOS_NOT_APPLICABLE, SWMX_QOS_NOT_APPLICABLE, next),
              SWMX_QOS_KIT_FAILED);
    EXPECT_NE(Console().find("gtFaVoqTc2FprioMapSet failed, code "), std::string::npos);
    for (uint8_t t = 0; t < 8; ++t) {
        uint32_t priority = 9;
        ASSERT_EQ(SwitchKitTestFaTc2FprioGet(0, t, &priority), GT_OK);
        EXPECT_EQ(priority, t < 3 ? 3 : map[t]) << int(t);
        ASSERT_EQ(SwitchKitTestFaTc2FprioGet(1, t, &priority), GT_OK);
        EXPECT_EQ(priority, map[t]) << int(t);
    }
}

TEST_F(SwmxQosFabric, ACrossbarFailureAnswers300)
{
    Extended();
    Console();
    SwitchKitCallFaultOnce("gtXbarGetArbConfigSwrr", GT_FAIL, 0);
    EXPECT_EQ(Scheduler(1, 1, WRR), SWMX_QOS_KIT_FAILED);
    EXPECT_NE(Console().find("gtXbarGetArbConfigSwrr failed, code "), std::string::npos);
    EXPECT_EQ(LimitCalls(), 0u);
    SwitchKitCallFaultOnce("gtXbarArbConfigSwrr", GT_FAIL, 0);
    const uint32_t weight = 3;
    EXPECT_EQ(Set(SWMX_QOS_PID_FABRIC_WEIGHT, 1, 1, &weight), SWMX_QOS_KIT_FAILED);
    EXPECT_NE(Console().find("gtXbarArbConfigSwrr failed, code "), std::string::npos);
    SwitchKitCallFaultOnce("gtFaVoqFportDpConfigSetMaxDescriptorLimit", GT_FAIL, 4);
    EXPECT_EQ(Scheduler(1, 1, WRR), SWMX_QOS_KIT_FAILED);
    EXPECT_EQ(LimitCalls(), 5u);
}

TEST_F(SwmxQosFabric, TheFabricQosReadAnswersByAdaptorType)
{
    Extended();
    struct caseT {
        uint32_t type;
        int32_t result;
        uint32_t word;  // 77: not written
    };
    const caseT cases[] = {{SWITCHKIT_FA_TYPE_QOS, 0, 1}, {SWITCHKIT_FA_TYPE_PLAIN, 0, 0}, {5, -198, 77}, {0, -198, 77}};
    for (const caseT &c : cases) {
        ASSERT_EQ(SwitchKitTestFabricAdaptorTypeSet(0, c.type), GT_OK);
        Console();
        uint32_t word = 77;
        swmxQosInfoT info =
            Info(SWMX_QOS_GET, SWMX_QOS_NOT_APPLICABLE, SWMX_QOS_PID_FABRIC_SCHEDULER, reinterpret_cast<uintptr_t>(&word));
        EXPECT_EQ(swmxQosUpdate(Instance(0), &info), c.result) << c.type;
        EXPECT_EQ(word, c.word) << c.type;
        if (c.result < 0)
            EXPECT_NE(Console().find("unrecognised fabric adaptor type " + std::to_string(c.type) + "\r\n"),
                      std::string::npos)
                << c.type;
    }
}

}  // namespace

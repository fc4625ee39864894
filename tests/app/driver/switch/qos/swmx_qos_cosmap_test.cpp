// The switch-wide class-of-service maps through the switch layer's QoS
// update: written once, through the device that owns the global
// configuration, and read back from the kit's maps; the DSCP entries'
// read-change-write with the clean-up before the QoS module's start-up has
// finished; the first failing kit call ending a map.
#include <algorithm>
#include <string>
#include <vector>

#include "qosmsg.h"
#include "swmx_qos_unit.h"
#include "switchkit_cos.h"
#include "switchkit_log.h"

namespace {

constexpr uint32_t BW1 = 1;
constexpr uint32_t BW2 = 2;
constexpr uint32_t BW3 = 3;
constexpr uint32_t PREMARKING = 0;
constexpr uint32_t REMARKING = 1;

const std::vector<std::string> MAP_CALLS = {"gcosSetUserPrio2Tc", "gcosSetTc2UserPrio", "coreSetCosByTcDp",
                                            "mcosGetCosByDscpDp", "mcosSetCosByDscpDp"};

class SwmxQosCosMap : public swmxQosTest {
protected:
    void SetUp() override
    {
        swmxQosTest::SetUp();
        savedInitialised_ = qosInitialised_g;
        qosInitialised_g = 1;
        Dyn(0).globalConfigOwner = 1;
        Dyn(1).globalConfigOwner = 0;
        SwitchKitCallLogClear();
    }
    void TearDown() override
    {
        SwitchKitCallFaultsClear();
        qosInitialised_g = savedInitialised_;
        Dyn(0).globalConfigOwner = 0;
        swmxQosTest::TearDown();
    }
    // A port-less SET through every instance, as the QoS module sends it.
    static int32_t Set(uint32_t parameter, const void *value)
    {
        swmxQosInfoT info = Info(SWMX_QOS_SET, SWMX_QOS_NOT_APPLICABLE, parameter, reinterpret_cast<uintptr_t>(value));
        return switchQosUpdate(&info);
    }
    static int32_t SetEntry(uint32_t parameter, uint32_t map, uint32_t key, uint32_t bwClass, uint32_t newValue)
    {
        const swmxQosMapEntryValueT value{map, key, bwClass, &newValue};
        return Set(parameter, &value);
    }
    // The map calls the kit was asked for, in order.
    static std::vector<switchKitCallT> MapCalls()
    {
        std::vector<switchKitCallT> calls;
        for (const switchKitCallT &call : SwitchKitCallLogGet())
            if (std::find(MAP_CALLS.begin(), MAP_CALLS.end(), call.name) != MAP_CALLS.end())
                calls.push_back(call);
        return calls;
    }
    static kitCosRecordT Entry(uint32_t map, uint8_t dscp, uint32_t dropPrecedence)
    {
        kitCosRecordT cos{};
        EXPECT_EQ(mcosGetCosByDscpDp(dscp, dropPrecedence, map, &cos), GT_OK);
        return cos;
    }

private:
    uint32_t savedInitialised_ = 0;
};

TEST_F(SwmxQosCosMap, ADeviceThatDoesNotOwnTheGlobalConfigurationAnswers2AndCallsNoKitOperation)
{
    const uint32_t map[8] = {1, 2, 0, 3, 4, 5, 6, 7};
    const uint32_t priority = 5;
    const swmxQosMapEntryValueT entry{REMARKING, 10, BW1, &priority};
    Dyn(0).globalConfigOwner = 0;
    for (uint32_t parameter : {900u, 950u, 1000u, 1100u, 1101u, 1102u, 1103u}) {
        const void *value = parameter < 1000 ? static_cast<const void *>(map) : &entry;
        for (uint32_t index = 0; index < 2; ++index) {
            swmxQosInfoT info =
                Info(SWMX_QOS_SET, SWMX_QOS_NOT_APPLICABLE, parameter, reinterpret_cast<uintptr_t>(value));
            EXPECT_EQ(swmxQosUpdate(Instance(index), &info), SWMX_QOS_NOT_HERE) << parameter << " " << index;
        }
        // Not even a null value is looked at.
        swmxQosInfoT info = Info(SWMX_QOS_SET, SWMX_QOS_NOT_APPLICABLE, parameter);
        EXPECT_EQ(swmxQosUpdate(Instance(1), &info), SWMX_QOS_NOT_HERE) << parameter;
    }
    EXPECT_TRUE(MapCalls().empty());
}

TEST_F(SwmxQosCosMap, PriorityMapsAreWrittenOnceInOrderWithTheLow8BitsOfEachWord)
{
    // The owner writes; the other device answers 2, the last result.
    const uint32_t tcToPriority[8] = {1, 2, 0, 3, 4, 5, 6, 0x107};
    ASSERT_EQ(Set(SWMX_QOS_PID_TC_TO_PRIORITY, tcToPriority), SWMX_QOS_NOT_HERE);
    const uint32_t priorityToTc[8] = {2, 0, 1, 3, 4, 5, 6, 0x307};
    ASSERT_EQ(Set(SWMX_QOS_PID_PRIORITY_TO_TC, priorityToTc), SWMX_QOS_NOT_HERE);
    const std::vector<switchKitCallT> calls = MapCalls();
    ASSERT_EQ(calls.size(), 16u);
    for (uint32_t n = 0; n < 8; ++n) {
        EXPECT_EQ(calls[n].name, "gcosSetTc2UserPrio");
        EXPECT_EQ(calls[n].args, (std::vector<uint32_t>{n, tcToPriority[n] & 0xFF})) << n;
        EXPECT_EQ(calls[8 + n].name, "gcosSetUserPrio2Tc");
        EXPECT_EQ(calls[8 + n].args, (std::vector<uint32_t>{0, n, priorityToTc[n] & 0xFF})) << n;
    }
}

TEST_F(SwmxQosCosMap, AFailingEntryEndsTheMapWithTheEntriesBeforeItWritten)
{
    Extended();
    Console();
    SwitchKitCallFaultOnce("gcosSetTc2UserPrio", GT_FAIL, 2);
    const uint32_t map[8] = {1, 2, 0, 3, 4, 5, 6, 7};
    EXPECT_EQ(Set(SWMX_QOS_PID_TC_TO_PRIORITY, map), SWMX_QOS_KIT_FAILED);
    const std::vector<switchKitCallT> calls = MapCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].status, GT_OK);
    EXPECT_EQ(calls[2].status, GT_FAIL);
    EXPECT_NE(Console().find("SWI ERROR:\x1b[0m (1) swmxQosUpdate: ("), std::string::npos);
    // A failing read of a DSCP entry writes nothing.
    SwitchKitCallLogClear();
    SwitchKitCallFaultOnce("mcosGetCosByDscpDp", GT_FAIL, 0);
    EXPECT_EQ(SetEntry(SWMX_QOS_PID_DSCP_NEW_DSCP, PREMARKING, 3, BW1, 46), SWMX_QOS_KIT_FAILED);
    EXPECT_EQ(MapCalls().size(), 1u);
    EXPECT_NE(Console().find("mcosGetCosByDscpDp failed, code "), std::string::npos);
    SwitchKitCallFaultOnce("mcosSetCosByDscpDp", GT_FAIL, 0);
    EXPECT_EQ(SetEntry(SWMX_QOS_PID_DSCP_NEW_DSCP, PREMARKING, 3, BW1, 46), SWMX_QOS_KIT_FAILED);
    EXPECT_NE(Console().find("mcosSetCosByDscpDp failed, dscp 3, code "), std::string::npos);
}

TEST_F(SwmxQosCosMap, PriorityOfATrafficClassAndBandwidthClassReadsBackFromTheKit)
{
    struct caseT {
        uint32_t trafficClass;
        uint32_t bwClass;
        uint32_t priority;
        uint8_t dropPrecedence;  // the kit's key
    };
    const caseT cases[] = {{3, BW1, 5, 0}, {3, BW2, 6, 1}, {3, BW3, 7, 2}, {4, 0, 2, 2}, {0x105, 9, 0x104, 2}};
    for (const caseT &c : cases) {
        ASSERT_EQ(SetEntry(SWMX_QOS_PID_TC_DP_PRIORITY, 7, c.trafficClass, c.bwClass, c.priority), SWMX_QOS_NOT_HERE);
        EXPECT_EQ(skCosPriorityByTcDp(static_cast<uint8_t>(c.trafficClass & 0xFF), c.dropPrecedence), c.priority & 0xFF)
            << c.trafficClass << " " << c.bwClass;
    }
}

// Each field of a DSCP entry changes alone; the map selector picks the
// remarking map whenever it is not 0; bandwidth classes outside 1 and 2
// give drop precedence 2, in the key and in the new value alike.
TEST_F(SwmxQosCosMap, ADscpEntryChangesOneFieldOfTheEntryItReads)
{
    const kitCosRecordT start{20, 1, 4, 6, 0, 0};
    ASSERT_EQ(mcosSetCosByDscpDp(20, 1, start, REMARKING), GT_OK);
    ASSERT_EQ(mcosSetCosByDscpDp(20, 1, start, PREMARKING), GT_OK);
    struct caseT {
        const char *what;
        uint32_t parameter;
        uint32_t map;
        uint32_t bwClass;
        uint32_t newValue;
        kitCosRecordT expected;
    };
    const caseT cases[] = {
        {"new DSCP", SWMX_QOS_PID_DSCP_NEW_DSCP, REMARKING, BW2, 0x12E, {46, 1, 4, 6, 0, 0}},
        {"new bandwidth class 3", SWMX_QOS_PID_DSCP_NEW_BW_CLASS, REMARKING, BW2, 3, {46, 2, 4, 6, 0, 0}},
        {"new bandwidth class 1", SWMX_QOS_PID_DSCP_NEW_BW_CLASS, 5, BW2, 1, {46, 0, 4, 6, 0, 0}},
        {"new bandwidth class 0", SWMX_QOS_PID_DSCP_NEW_BW_CLASS, 5, BW2, 0, {46, 2, 4, 6, 0, 0}},
        {"new bandwidth class 4", SWMX_QOS_PID_DSCP_NEW_BW_CLASS, 5, BW2, 4, {46, 2, 4, 6, 0, 0}},
        {"new bandwidth class 2", SWMX_QOS_PID_DSCP_NEW_BW_CLASS, 5, BW2, 2, {46, 1, 4, 6, 0, 0}},
        {"new queue", SWMX_QOS_PID_DSCP_NEW_QUEUE, REMARKING, BW2, 0x203, {46, 1, 4, 3, 0, 0}},
        {"new priority", SWMX_QOS_PID_DSCP_NEW_PRIORITY, REMARKING, BW2, 7, {46, 1, 7, 3, 0, 0}},
    };
    for (const caseT &c : cases) {
        ASSERT_EQ(SetEntry(c.parameter, c.map, 20, c.bwClass, c.newValue), SWMX_QOS_NOT_HERE) << c.what;
        const kitCosRecordT got = Entry(REMARKING, 20, 1);
        EXPECT_EQ(got.dscp, c.expected.dscp) << c.what;
        EXPECT_EQ(got.dropPrecedence, c.expected.dropPrecedence) << c.what;
        EXPECT_EQ(got.userPriority, c.expected.userPriority) << c.what;
        EXPECT_EQ(got.trafficClass, c.expected.trafficClass) << c.what;
    }
    // The premarking entry of the same key is untouched.
    const kitCosRecordT premarking = Entry(PREMARKING, 20, 1);
    EXPECT_EQ(premarking.dscp, 20);
    EXPECT_EQ(premarking.trafficClass, 6);
    // Key bandwidth classes 3, 0 and 9 all name drop precedence 2.
    const uint32_t keys[][2] = {{BW3, 5}, {0, 4}, {9, 7}};  // bandwidth class, new queue
    for (const auto &key : keys) {
        ASSERT_EQ(SetEntry(SWMX_QOS_PID_DSCP_NEW_QUEUE, PREMARKING, 0x100 + 20, key[0], key[1]), SWMX_QOS_NOT_HERE);
        EXPECT_EQ(Entry(PREMARKING, 20, 2).trafficClass, key[1]) << key[0];
    }
    EXPECT_EQ(Entry(PREMARKING, 20, 1).trafficClass, 6);
}

// Until the QoS module's start-up has sent its defaults, the entry goes
// back with its two further fields cleared; after, as it was read.
TEST_F(SwmxQosCosMap, TheFurtherFieldsAreClearedOnlyBeforeTheQosModuleHasStarted)
{
    const kitCosRecordT start{8, 0, 1, 2, 0x5A, 0x1234};
    ASSERT_EQ(mcosSetCosByDscpDp(8, 0, start, PREMARKING), GT_OK);
    ASSERT_EQ(SetEntry(SWMX_QOS_PID_DSCP_NEW_PRIORITY, PREMARKING, 8, BW1, 3), SWMX_QOS_NOT_HERE);
    kitCosRecordT got = Entry(PREMARKING, 8, 0);
    EXPECT_EQ(got.userPriority, 3);
    EXPECT_EQ(got.reserved8, 0x5A);
    EXPECT_EQ(got.reserved16, 0x1234);
    qosInitialised_g = 0;
    ASSERT_EQ(SetEntry(SWMX_QOS_PID_DSCP_NEW_PRIORITY, PREMARKING, 8, BW1, 4), SWMX_QOS_NOT_HERE);
    got = Entry(PREMARKING, 8, 0);
    EXPECT_EQ(got.userPriority, 4);
    EXPECT_EQ(got.dscp, 8);
    EXPECT_EQ(got.trafficClass, 2);
    EXPECT_EQ(got.reserved8, 0);
    EXPECT_EQ(got.reserved16, 0);
}

TEST_F(SwmxQosCosMap, AMissingValueIsRefusedWithoutAKitCall)
{
    EXPECT_EQ(Set(SWMX_QOS_PID_TC_TO_PRIORITY, nullptr), SWMX_QOS_BAD_ARGUMENT);
    EXPECT_EQ(Set(SWMX_QOS_PID_DSCP_NEW_DSCP, nullptr), SWMX_QOS_BAD_ARGUMENT);
    const swmxQosMapEntryValueT noNewValue{PREMARKING, 1, BW1, nullptr};
    EXPECT_EQ(Set(SWMX_QOS_PID_TC_DP_PRIORITY, &noNewValue), SWMX_QOS_BAD_ARGUMENT);
    EXPECT_TRUE(MapCalls().empty());
}

}  // namespace

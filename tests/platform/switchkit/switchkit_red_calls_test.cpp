// The RED kit calls: drop profiles kept per set and queue, a port's drop
// mode and set, what they refuse, and a new data path forgetting them.
#include <cstring>

#include "switchkit_fdb.h"
#include "switchkit_log.h"
#include "switchkit_red_fixture.h"

namespace {

bool SameProfile(const kitDropProfileT &a, const kitDropProfileT &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void ExpectPortDrop(uint32_t port, uint32_t mode, uint32_t set)
{
    uint32_t readMode = 9;
    uint32_t readSet = 9;
    ASSERT_EQ(SwitchKitTestPortDropGet(port, &readMode, &readSet), GT_OK);
    EXPECT_EQ(readMode, mode) << port;
    EXPECT_EQ(readSet, set) << port;
}

TEST_F(SwitchKitRedTest, ProfileIsKeptForItsSetAndQueueOnly)
{
    const kitDropProfileT profile{{50, 60, 20}, {120, 100, 60}, {1, 2, 3}, 9};
    ASSERT_EQ(gtTxPortConfigTrafficClassDropProfileSet(3, 7, profile), GT_OK);

    kitDropProfileT read{};
    ASSERT_EQ(SwitchKitTestDropProfileGet(3, 7, &read), GT_OK);
    EXPECT_TRUE(SameProfile(read, profile));
    ASSERT_EQ(SwitchKitTestDropProfileGet(3, 6, &read), GT_OK);
    EXPECT_TRUE(SameProfile(read, kitDropProfileT{}));
    ASSERT_EQ(SwitchKitTestDropProfileGet(2, 7, &read), GT_OK);
    EXPECT_TRUE(SameProfile(read, kitDropProfileT{}));

    // The call logs its record as the caller laid it out.
    const std::vector<switchKitCallT> log = SwitchKitCallLogGet();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().name, "gtTxPortConfigTrafficClassDropProfileSet");
    EXPECT_EQ(log.back().args, (std::vector<uint32_t>{3, 7}));
    EXPECT_EQ(log.back().record.size(), sizeof profile);
}

TEST_F(SwitchKitRedTest, OutOfRangeArgumentsAreRefusedAndChangeNothing)
{
    const kitDropProfileT profile = DefaultShapedProfile(1, 9);
    EXPECT_EQ(gtTxPortConfigTrafficClassDropProfileSet(SWITCHKIT_DROP_PROFILE_SETS, 0, profile), GT_BAD_PARAM);
    EXPECT_EQ(gtTxPortConfigTrafficClassDropProfileSet(0, SWITCHKIT_EGRESS_QUEUES, profile), GT_BAD_PARAM);

    const uint32_t port = RedPortWord(1, 4);
    EXPECT_EQ(gtTxPortDropMode(port, 2), GT_BAD_PARAM);
    EXPECT_EQ(gtTxPortBindPortToDropProfileSet(port, SWITCHKIT_DROP_PROFILE_SETS), GT_BAD_PARAM);
    ExpectPortDrop(port, SWITCHKIT_DROP_MODE_TAIL, 0u);

    // Ports the model does not have: past the device's ports, a device not
    // made, a trunk.
    for (const uint32_t other : {RedPortWord(0, PORTS), RedPortWord(5, 0), uint32_t{SWITCHKIT_TRUNK_FLAG | 1}}) {
        EXPECT_EQ(gtTxPortDropMode(other, SWITCHKIT_DROP_MODE_RED), GT_BAD_PARAM) << other;
        EXPECT_EQ(gtTxPortBindPortToDropProfileSet(other, 1), GT_BAD_PARAM) << other;
        uint32_t mode = 0;
        uint32_t set = 0;
        EXPECT_EQ(SwitchKitTestPortDropGet(other, &mode, &set), GT_BAD_PARAM) << other;
    }
}

TEST_F(SwitchKitRedTest, ModeAndSetChangeApartAndTheUnitIsIgnored)
{
    const uint32_t port = 2u << 16 | RedPortWord(1, 3);
    ASSERT_EQ(gtTxPortBindPortToDropProfileSet(port, 2), GT_OK);
    ASSERT_EQ(gtTxPortDropMode(port, SWITCHKIT_DROP_MODE_RED), GT_OK);
    ExpectPortDrop(RedPortWord(1, 3), SWITCHKIT_DROP_MODE_RED, 2u);

    ASSERT_EQ(gtTxPortDropMode(port, SWITCHKIT_DROP_MODE_TAIL), GT_OK);
    ExpectPortDrop(port, SWITCHKIT_DROP_MODE_TAIL, 2u);

    // The same port of the other device is untouched.
    ExpectPortDrop(RedPortWord(0, 3), SWITCHKIT_DROP_MODE_TAIL, 0u);
}

TEST_F(SwitchKitRedTest, FaultedCallsAnswerTheirFaultAndChangeNothing)
{
    SwitchKitCallFaultSet("gtTxPortConfigTrafficClassDropProfileSet", GT_FAIL);
    SwitchKitCallFaultSet("gtTxPortDropMode", GT_HW_ERROR);
    SwitchKitCallFaultSet("gtTxPortBindPortToDropProfileSet", GT_FAIL);
    EXPECT_EQ(gtTxPortConfigTrafficClassDropProfileSet(0, 0, DefaultShapedProfile(1, 9)), GT_FAIL);
    EXPECT_EQ(gtTxPortDropMode(RedPortWord(0, 1), SWITCHKIT_DROP_MODE_RED), GT_HW_ERROR);
    EXPECT_EQ(gtTxPortBindPortToDropProfileSet(RedPortWord(0, 1), 3), GT_FAIL);
    SwitchKitCallFaultsClear();

    kitDropProfileT read{};
    ASSERT_EQ(SwitchKitTestDropProfileGet(0, 0, &read), GT_OK);
    EXPECT_TRUE(SameProfile(read, kitDropProfileT{}));
    ExpectPortDrop(RedPortWord(0, 1), SWITCHKIT_DROP_MODE_TAIL, 0u);
}

TEST_F(SwitchKitRedTest, ANewDataPathForgetsProfilesModesAndAverages)
{
    SetWrite(1, DefaultShapedProfile(1, 9));
    PortRed(0, 2, 1);
    ASSERT_EQ(Dropped(0, 2, 0, 1, 200, 1), 0u);
    SwitchKitTestClockAdvance(5);
    ASSERT_EQ(Dropped(0, 2, 0, 1, 200, 1), 1u);  // the average climbed above stop

    SwitchKitPathReset();
    ASSERT_EQ(SwitchKitPathDeviceCreate(0, PORTS), GT_OK);
    kitDropProfileT read{};
    ASSERT_EQ(SwitchKitTestDropProfileGet(1, 0, &read), GT_OK);
    EXPECT_TRUE(SameProfile(read, kitDropProfileT{}));
    ExpectPortDrop(RedPortWord(0, 2), SWITCHKIT_DROP_MODE_TAIL, 0u);

    // Had the average stayed, it would still stand above stop.
    SetWrite(1, DefaultShapedProfile(1, 9));
    PortRed(0, 2, 1);
    SwitchKitTestClockAdvance(1);
    EXPECT_EQ(Dropped(0, 2, 0, 1, 0, 1), 0u);
}

}  // namespace

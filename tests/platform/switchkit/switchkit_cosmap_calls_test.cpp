// The class-of-service map calls as the chip layer makes them: what each
// refuses, that they write the maps the frame path and the test API use,
// that a DSCP map entry reads back whole, and that each is logged and
// answers a fault set on it without acting.
#include "switchkit_cos.h"
#include "switchkit_log.h"
#include "switchkit_path_board.h"
#include "switchkit_qos.h"

namespace {

kitCosRecordT Record(uint8_t dscp, uint32_t dropPrecedence, uint8_t userPriority, uint8_t trafficClass)
{
    return {dscp, dropPrecedence, userPriority, trafficClass, 0, 0};
}

class SwitchKitCosCalls : public SwitchKitBoard {};

TEST_F(SwitchKitCosCalls, KeysAndFieldsOutOfRangeAreRefusedAndWriteNothing)
{
    kitCosRecordT read{};
    struct caseT {
        const char *what;
        GT_STATUS status;
    };
    const caseT cases[] = {
        {"priority table 1", gcosSetUserPrio2Tc(1, 0, 0)},
        {"priority 8 to a class", gcosSetUserPrio2Tc(0, 8, 0)},
        {"a priority to class 8", gcosSetUserPrio2Tc(0, 0, 8)},
        {"class 8 to a priority", gcosSetTc2UserPrio(8, 0)},
        {"a class to priority 8", gcosSetTc2UserPrio(0, 8)},
        {"class 8 and a drop precedence", coreSetCosByTcDp(8, 0, Record(0, 0, 1, 0))},
        {"a class and drop precedence 3", coreSetCosByTcDp(0, 3, Record(0, 0, 1, 0))},
        {"a class's priority 8", coreSetCosByTcDp(0, 0, Record(0, 0, 8, 0))},
        {"DSCP 64 read", mcosGetCosByDscpDp(64, 0, 0, &read)},
        {"drop precedence 3 read", mcosGetCosByDscpDp(0, 3, 1, &read)},
        {"map flag 2 read", mcosGetCosByDscpDp(0, 0, 2, &read)},
        {"no record to fill", mcosGetCosByDscpDp(0, 0, 0, nullptr)},
        {"DSCP 64 written", mcosSetCosByDscpDp(64, 0, Record(0, 0, 0, 0), 0)},
        {"map flag 2 written", mcosSetCosByDscpDp(1, 0, Record(5, 0, 0, 0), 2)},
        {"new DSCP 64", mcosSetCosByDscpDp(1, 0, Record(64, 0, 0, 0), 0)},
        {"new drop precedence 3", mcosSetCosByDscpDp(1, 0, Record(1, 3, 0, 0), 1)},
        {"new priority 8", mcosSetCosByDscpDp(1, 0, Record(1, 0, 8, 0), 1)},
        {"new class 8", mcosSetCosByDscpDp(1, 0, Record(1, 0, 0, 8), 1)},
        {"default class 8", coreSetPortDefaultTc(PortWord(0, 1), 8)},
        {"default class of port 12", coreSetPortDefaultTc(PortWord(0, PORTS), 0)},
        {"default class of device 5", coreSetPortDefaultTc(PortWord(5, 1), 0)},
        {"default class of a trunk word", coreSetPortDefaultTc(SWITCHKIT_TRUNK_FLAG | 1, 0)},
        {"forcing on port 12", gprtPortOverrideTcEnable(PortWord(0, PORTS), 1)},
        {"forcing on a trunk word", gprtPortOverrideTcEnable(SWITCHKIT_TRUNK_FLAG | 1, 1)},
    };
    for (const caseT &c : cases) {
        EXPECT_EQ(c.status, GT_BAD_PARAM) << c.what;
    }
    for (skCosMapT map : {skCosMapT::PREMARKING, skCosMapT::REMARKING}) {
        const skCosT entry = skCosByDscpDp(map, 1, 0);
        EXPECT_EQ((std::array{entry.dscp, entry.dropPrecedence, entry.trafficClass, entry.userPriority}),
                  (std::array<uint8_t, 4>{1, 0, 0, 0}));
    }
    EXPECT_EQ(skCosPriorityByTcDp(0, 0), 0);
    EXPECT_EQ(skCosClassOfPriority(0), 0);
}

TEST_F(SwitchKitCosCalls, TheCallsAndTheTestApiShareTheMaps)
{
    const kitCosRecordT written = {46, 2, 5, 6, 0xA5, 0xBEEF};
    ASSERT_EQ(mcosSetCosByDscpDp(10, 1, written, 1), GT_OK);
    kitCosRecordT read{};
    ASSERT_EQ(mcosGetCosByDscpDp(10, 1, 1, &read), GT_OK);
    EXPECT_EQ(std::tie(read.dscp, read.dropPrecedence, read.userPriority, read.trafficClass, read.reserved8,
                       read.reserved16),
              std::tie(written.dscp, written.dropPrecedence, written.userPriority, written.trafficClass,
                       written.reserved8, written.reserved16))
        << "read back whole, the further fields as written";
    const skCosT frames = skCosByDscpDp(skCosMapT::REMARKING, 10, 1);
    EXPECT_EQ((std::array{frames.dscp, frames.dropPrecedence, frames.trafficClass, frames.userPriority}),
              (std::array<uint8_t, 4>{46, 2, 6, 5}))
        << "the remarking map the frame path reads";
    ASSERT_EQ(mcosGetCosByDscpDp(10, 1, 0, &read), GT_OK);
    EXPECT_EQ(read.dscp, 10) << "the premarking map untouched";

    ASSERT_EQ(SwitchKitTestCosByDscpDpSet(skCosMapT::PREMARKING, 20, 2, {30, 1, 3, 4}), GT_OK);
    ASSERT_EQ(mcosGetCosByDscpDp(20, 2, 0, &read), GT_OK);
    EXPECT_EQ((std::array<uint32_t, 6>{read.dscp, read.dropPrecedence, read.userPriority, read.trafficClass,
                                       read.reserved8, read.reserved16}),
              (std::array<uint32_t, 6>{30, 1, 4, 3, 0, 0}))
        << "the test API's entry, through the call";

    ASSERT_EQ(coreSetCosByTcDp(6, 2, {0, 2, 7, 6, 0, 0}), GT_OK);
    EXPECT_EQ(skCosPriorityByTcDp(6, 2), 7);
    ASSERT_EQ(SwitchKitTestPriorityByTcDpSet(6, 2, 1), GT_OK);
    EXPECT_EQ(skCosPriorityByTcDp(6, 2), 1) << "the same entry";

    ASSERT_EQ(gcosSetUserPrio2Tc(0, 3, 7), GT_OK);
    EXPECT_EQ(skCosClassOfPriority(3), 7);
    uint8_t priority = 0;
    EXPECT_FALSE(skCosPriorityOfClass(4, &priority)) << "unwritten";
    ASSERT_EQ(gcosSetTc2UserPrio(4, 0), GT_OK);
    ASSERT_TRUE(skCosPriorityOfClass(4, &priority));
    EXPECT_EQ(priority, 0);

    SwitchKitPathReset();
    EXPECT_EQ(skCosClassOfPriority(3), 3) << "a new board starts again";
    EXPECT_FALSE(skCosPriorityOfClass(4, &priority));
}

TEST_F(SwitchKitCosCalls, EachCallIsLoggedAndAFaultAnswersWithoutActing)
{
    SwitchKitCallLogClear();
    ASSERT_EQ(gcosSetUserPrio2Tc(0, 1, 4), GT_OK);
    ASSERT_EQ(mcosSetCosByDscpDp(8, 0, Record(9, 0, 0, 0), 0), GT_OK);
    ASSERT_EQ(gcosSetMacEntryTcOverrideEnable(1), GT_OK);
    const std::vector<switchKitCallT> log = SwitchKitCallLogGet();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].name, "gcosSetUserPrio2Tc");
    EXPECT_EQ(log[0].args, (std::vector<uint32_t>{0, 1, 4}));
    EXPECT_EQ(log[1].name, "mcosSetCosByDscpDp");
    EXPECT_EQ(log[1].args, (std::vector<uint32_t>{8, 0, 0}));
    EXPECT_EQ(log[1].record.size(), sizeof(kitCosRecordT));
    EXPECT_EQ(log[2].name, "gcosSetMacEntryTcOverrideEnable");

    const std::vector<std::string> calls = {"gcosSetUserPrio2Tc", "gcosSetTc2UserPrio", "coreSetCosByTcDp",
                                            "mcosSetCosByDscpDp", "coreSetPortDefaultTc"};
    for (const std::string &name : calls) {
        SwitchKitCallFaultSet(name, GT_FAIL);
    }
    EXPECT_EQ(gcosSetUserPrio2Tc(0, 1, 6), GT_FAIL);
    EXPECT_EQ(gcosSetTc2UserPrio(1, 6), GT_FAIL);
    EXPECT_EQ(coreSetCosByTcDp(1, 0, Record(0, 0, 6, 1)), GT_FAIL);
    EXPECT_EQ(mcosSetCosByDscpDp(8, 0, Record(40, 0, 0, 0), 0), GT_FAIL);
    EXPECT_EQ(coreSetPortDefaultTc(PortWord(0, 1), 6), GT_FAIL);
    SwitchKitCallFaultsClear();
    EXPECT_EQ(skCosClassOfPriority(1), 4);
    uint8_t priority = 0;
    EXPECT_FALSE(skCosPriorityOfClass(1, &priority));
    EXPECT_EQ(skCosPriorityByTcDp(1, 0), 0);
    EXPECT_EQ(skCosByDscpDp(skCosMapT::PREMARKING, 8, 0).dscp, 9);
    gcosSetPortDefaultTc(SWITCHKIT_TRUNK_FLAG | 1, 5);  // a trunk word names no port
    In(0, 1, EthFrame(BROADCAST, STATION_A));
    SwitchKitTestFramesTake();
    const std::vector<switchKitTestCpuFrameT> cpu = SwitchKitTestCpuFramesTake();
    ASSERT_EQ(cpu.size(), 1u);
    EXPECT_EQ(cpu[0].frame.queue, 0) << "the default class as it was";
}

}  // namespace

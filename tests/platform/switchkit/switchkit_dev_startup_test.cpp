// Board 255 brought up through the kit's start-up calls: the order and
// records of the calls, the devices they create, the tables the system
// record sizes, the fabric, and the IPv4 state of post-initialisation.
#include <algorithm>
#include <cstring>

#include "switchkit_dev_fixture.h"

using namespace switchkitdevtest;

namespace {

// Where each call first appears in the log.
size_t FirstIndex(const std::vector<std::string> &names, const std::string &name)
{
    return static_cast<size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

using SwitchKitDevStartupTest = SwitchKitDevTest;

}  // namespace

TEST_F(SwitchKitDevStartupTest, Board255StartsInOrderWithItsRecordsAnsweringZero)
{
    Board255Start();
    std::vector<switchKitCallT> log = SwitchKitCallLogGet();
    for (const switchKitCallT &call : log)
        EXPECT_EQ(call.status, GT_OK) << call.name;
    std::vector<std::string> names = SwitchKitCallNamesGet();
    const std::vector<std::string> stages = {
        "coreGeneralInit",    "coreSysConfigInit",  "coreCorePhase1Init",  "corePpPhase1Init",
        "corePpRegListWrite", "coreFaPhase1Init",   "coreFaRegListWrite",  "coreXbarPhase1Init",
        "coreCorePhase2Init", "corePpPhase2Init",   "coreFaPhase2Init",    "coreXbarPhase2Init",
        "corePhyAddrSet",     "coreSysLogicalInit", "coreDevNumChangeRegister", "corePpLogicalInit",
        "coreLibraryInit",    "coreBridgeSettingSet", "coreSysConfigDone", "hwPpWriteRegister",
        "coreXbarLaneAssign", "corePpFabricLaneMapSet", "coreXbarTargetEnable", "coreXbarDeviceSet"};
    for (size_t i = 1; i < stages.size(); ++i)
        EXPECT_LT(FirstIndex(names, stages[i - 1]), FirstIndex(names, stages[i])) << stages[i];

    // The phase-1 record of device 1 is logged as the layer laid it out.
    auto phase1 = std::find_if(log.begin(), log.end(), [](const switchKitCallT &c) {
        return c.name == "corePpPhase1Init" && c.args == std::vector<uint32_t>{1};
    });
    ASSERT_NE(phase1, log.end());
    ASSERT_EQ(phase1->record.size(), 252u);
    EXPECT_EQ(phase1->record[0], 1);
    uint32_t word = 0;
    std::memcpy(&word, phase1->record.data() + 0x0C, 4);
    EXPECT_EQ(word, 0x00D111ABu);
    std::memcpy(&word, phase1->record.data() + 0x14, 4);
    EXPECT_EQ(word, 0x43u);

    // Two packet processors in the kit's device list, with their records.
    uint8_t first = 0, second = 0, third = 0;
    ASSERT_EQ(coreDeviceFirstGet(&first), GT_OK);
    ASSERT_EQ(coreDeviceNextGet(first, &second), GT_OK);
    EXPECT_EQ(coreDeviceNextGet(second, &third), GT_NO_MORE);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    const switchKitDeviceT *record = SwitchKitDeviceGet(1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->vendorId, 0x11AB);
    EXPECT_EQ(record->deviceId, 0x00D1);
    EXPECT_EQ(record->revision, 2);
    EXPECT_EQ(record->family, SWITCHKIT_FAMILY_GIGABIT);
    EXPECT_EQ(record->intFamily, 2);
    EXPECT_EQ(record->portCount, 12);
    EXPECT_EQ(record->coreClock, 166u);
    EXPECT_NE(record->cpuPortMode, 2u);
    EXPECT_EQ(record->bufferMode, 1536u);
    EXPECT_EQ(record->fabricGeneration, 2u);
    EXPECT_EQ(record->typeWord, 0u);

    // Phase 2 gave every receive descriptor a buffer: 8 rings of 32 per device.
    EXPECT_EQ(TestHost().rxBufferAllocs, 2u * 256u);
    kitRxQueueCtrlT *rx = nullptr;
    ASSERT_EQ(coreRxQueueCtrlGet(0, 7, &rx), GT_OK);
    EXPECT_EQ(rx->total, 32u);
    EXPECT_EQ(rx->dmaOwnedCount, 32u);
    kitTxQueueCtrlT *tx = nullptr;
    ASSERT_EQ(coreTxQueueCtrlGet(1, 0, &tx), GT_OK);
    EXPECT_EQ(tx->freeCount, 256u);

    EXPECT_EQ(SwitchKitSysLogicalGet().nextHops, 2500u);
    EXPECT_TRUE(SwitchKitLibraryIsInitialised(kitLibraryT::Bridge));
    EXPECT_FALSE(SwitchKitLibraryIsInitialised(kitLibraryT::Lib5));
    EXPECT_EQ(SwitchKitPhyAddrGet(0, 3), 0x08);
    EXPECT_FALSE(SwitchKitReconfiguring());
    uint32_t value = 0;
    EXPECT_EQ(hwPpReadRegister(1, 0x04010004, &value), GT_OK);
    EXPECT_EQ(value, 1u);  // the register list's repeated masked write
}

TEST_F(SwitchKitDevStartupTest, DevicesReachEachOtherOnceTheFabricIsConfigured)
{
    Board255Start({.fabric = false});
    EXPECT_FALSE(SwitchKitFabricReachable(0, 1));
    EXPECT_TRUE(SwitchKitFabricReachable(0, 0));
    FabricConfiguration6();
    EXPECT_TRUE(SwitchKitFabricReachable(0, 1));
    EXPECT_TRUE(SwitchKitFabricReachable(1, 0));
    uint32_t lanes = 0;
    ASSERT_EQ(hwPpReadRegister(0, SwitchKitRegAddr().fabricLaneMap + 4, &lanes), GT_OK);
    EXPECT_EQ(lanes, 0x03000300u);  // lanes 0, 3, 0, 3 of fabric port 1

    struct laneCaseT {
        uint8_t port;
        std::array<uint8_t, 4> lanes;
        GT_STATUS status;
    } cases[] = {{1, {0, 11, 0, 11}, GT_OK}, {1, {0, 12, 0, 0}, GT_BAD_PARAM}, {63, {1, 1, 1, 1}, GT_OK},
                 {64, {1, 1, 1, 1}, GT_BAD_PARAM}};
    for (const laneCaseT &c : cases)
        EXPECT_EQ(corePpFabricLaneMapSet(0, c.port, c.lanes), c.status) << int(c.port);
}

TEST_F(SwitchKitDevStartupTest, PhaseOneRefusesADeviceTypeTheKitDoesNotKnow)
{
    kitPpPhase1ParamsT record{};
    record.devNum = 0;
    record.deviceType = 0x00AB11AB;
    uint32_t type = 0;
    EXPECT_EQ(corePpPhase1Init(record, &type), GT_FAIL);
    EXPECT_EQ(SwitchKitDeviceGet(0), nullptr);
    record.deviceType = 0x011111AB;
    EXPECT_EQ(corePpPhase1Init(record, &type), GT_OK);
    EXPECT_EQ(SwitchKitDeviceGet(0)->intFamily, 0x0E);
}

TEST_F(SwitchKitDevStartupTest, TestsChooseRevisionAndSiliconPerDevice)
{
    const switchKitDeviceOptionsT options[] = {{1, true, false}, {0, false, true}};
    ASSERT_EQ(SwitchKitBoardCreate(255, options), GT_OK);
    Board255Start({.fabric = false});
    EXPECT_EQ(SwitchKitDeviceGet(0)->revision, 1);
    EXPECT_TRUE(SwitchKitDeviceGet(0)->d2);
    EXPECT_EQ(SwitchKitDeviceGet(1)->revision, 0);
    EXPECT_TRUE(SwitchKitDeviceGet(1)->lockupProbeFails);
    EXPECT_EQ(SwitchKitBoardCreate(256), GT_BAD_PARAM);
}

TEST_F(SwitchKitDevStartupTest, PostInitialisationGetsNextHopsOneAndTwoAndBindsTheDefaultPrefix)
{
    Board255Start();
    EXPECT_EQ(corePpControlSet(0, 0), GT_OK);
    EXPECT_EQ(ipv4EnableVr(0, 1), GT_OK);
    EXPECT_TRUE(SwitchKitVrEnabled(0));
    EXPECT_EQ(ipv4NhCounterSetSelect(0, 0), GT_OK);
    kitNextHopEntryT toCpu{};
    toCpu.words[0] = 2;
    toCpu.words[2] = 1536;
    toCpu.words[11] = 1;
    kitNextHopEntryT blackhole = toCpu;
    blackhole.words[0] = 3;
    blackhole.words[11] = 32;
    uint32_t id = 0;
    ASSERT_EQ(ipv4NextHopCreate(toCpu, 1, 2, 0, &id), GT_OK);
    EXPECT_EQ(id, 1u);
    EXPECT_EQ(ipv4PrefixBind(0, 0, 0, 1, 1), GT_OK);
    ASSERT_EQ(ipv4NextHopCreate(blackhole, 1, 2, 0, &id), GT_OK);
    EXPECT_EQ(id, 2u);
    EXPECT_EQ(SwitchKitPrefixNextHopGet(0, 0, 0), 1u);
    EXPECT_EQ(ipv4PrefixBind(0, 0, 0, 2, 0), GT_ALREADY_EXIST);
    EXPECT_EQ(ipv4PrefixBind(0, 0, 0, 2, 1), GT_OK);
    EXPECT_EQ(ipv4PrefixBind(0, 0x0A000000, 8, 9, 0), GT_NOT_FOUND);
    EXPECT_EQ(ipv4NextHopDelete(1), GT_OK);
    EXPECT_EQ(ipv4NextHopDelete(1), GT_NOT_FOUND);
    ASSERT_EQ(ipv4NextHopCreate(toCpu, 1, 2, 0, &id), GT_OK);
    EXPECT_EQ(id, 1u);  // the lowest free id again
}

TEST_F(SwitchKitDevStartupTest, NextHopTableFullAnswersOutOfMemory)
{
    kitSysLogicalParamsT logical{};
    logical.nextHops = 2;
    ASSERT_EQ(coreSysLogicalInit(logical, nullptr, 0), GT_OK);
    uint32_t id = 0;
    EXPECT_EQ(ipv4NextHopCreate({}, 1, 2, 0, &id), GT_OK);
    EXPECT_EQ(ipv4NextHopCreate({}, 1, 2, 0, &id), GT_OK);
    EXPECT_EQ(ipv4NextHopCreate({}, 1, 2, 0, &id), GT_OUT_OF_CPU_MEM);
}

TEST_F(SwitchKitDevStartupTest, InputLifsAreStoredPerPort)
{
    Board255Start({.fabric = false});
    kitInLifConfigT config{};
    uint16_t lif = 1 << 8 | 5;
    EXPECT_EQ(inlifPortConfig(config, 1, 0), GT_OK);
    EXPECT_EQ(ipv4BindIfToVrid(lif, 0), GT_NOT_FOUND);
    EXPECT_EQ(linkLayerLifCreate(lif, config), GT_OK);
    EXPECT_EQ(ipv4BindIfToVrid(lif, 0), GT_OK);
    EXPECT_EQ(inlifBridgeEnable(lif, 1), GT_OK);
    EXPECT_EQ(inlifIpv4McEnable(lif, 0), GT_OK);
    EXPECT_EQ(inlifPortSet(lif, 5), GT_OK);
    EXPECT_TRUE(SwitchKitLifExists(lif));
    EXPECT_EQ(SwitchKitLifVrGet(lif), 0u);
}

TEST_F(SwitchKitDevStartupTest, BoardLevelControlsAreNotSupported)
{
    EXPECT_EQ(coreBoardInsert(3, 0, 0, 0, 0), GT_NOT_SUPPORTED);
    EXPECT_EQ(coreDeviceRemove(0), GT_NOT_SUPPORTED);
    EXPECT_EQ(coreSysControl(1, 0, 0), GT_NOT_SUPPORTED);
    EXPECT_EQ(coreDefaultInit({}), GT_NOT_SUPPORTED);
}

TEST_F(SwitchKitDevStartupTest, AFaultedCallAnswersItsStatusAndIsLogged)
{
    SwitchKitCallFaultSet("ipv4EnableVr", GT_FAIL);
    EXPECT_EQ(ipv4EnableVr(0, 1), GT_FAIL);
    EXPECT_FALSE(SwitchKitVrEnabled(0));
    SwitchKitCallFaultSet("ipv4EnableVr", GT_OK);
    EXPECT_EQ(ipv4EnableVr(0, 1), GT_OK);
    std::vector<switchKitCallT> log = SwitchKitCallLogGet();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].status, GT_FAIL);
    EXPECT_EQ(log[1].args, (std::vector<uint32_t>{0, 1}));
}

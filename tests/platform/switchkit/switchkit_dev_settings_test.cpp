// The chip layer's other kit calls: post-initialisation's settings run
// whole and read back; conditioner writes switch metering around them;
// trunks, classification, multicast routes, policy rules and the fabric
// counters.
#include "switchkit_bridge.h"
#include "switchkit_class.h"
#include "switchkit_dev_fixture.h"
#include "switchkit_fabric_counters.h"
#include "switchkit_ipmc.h"
#include "switchkit_mcgroup.h"
#include "switchkit_mirror.h"
#include "switchkit_portlimits.h"
#include "switchkit_portmode.h"
#include "switchkit_qos.h"
#include "switchkit_settings.h"
#include "switchkit_trunk.h"

using namespace switchkitdevtest;

namespace {

uint32_t PortWord(uint8_t device, uint8_t port)
{
    return static_cast<uint32_t>(device) << 8 | port;
}

class SwitchKitDevSettingsTest : public SwitchKitDevTest {
  protected:
    void SetUp() override
    {
        SwitchKitDevTest::SetUp();
        Board255Start();
        SwitchKitCallLogClear();
    }
};

std::vector<std::pair<uint8_t, uint32_t>> &MeteringCalls()
{
    static std::vector<std::pair<uint8_t, uint32_t>> calls;
    return calls;
}

}  // namespace

TEST_F(SwitchKitDevSettingsTest, PostInitialisationSettingsAnswerZeroAndReadBack)
{
    std::vector<GT_STATUS> results = {
        privEdgeVlanSysEnable(1), coreCpuBcFilteringEnable(0), coreSetUnkUcEgressFilterCmd(3),
        gbrgClassPerPortModeEnable(1)};
    for (uint8_t d = 0; d < 2; ++d) {
        results.push_back(corePpControlSet(d, 0));
        uint32_t cpu = PortWord(d, SWITCHKIT_CPU_PORT);
        results.push_back(gtCpuRxBufLimitSet(cpu, 100));
        results.push_back(gtTxPortMaxDescNumber(cpu, 200));
        for (uint32_t tc = 0; tc < 8; ++tc)
            results.push_back(gtTxPort4TcMaxDescNumber(cpu, tc, 50));
        for (uint8_t p = 0; p < 12; ++p) {
            uint32_t port = PortWord(d, p);
            results.push_back(gtPortRxBufLimitSet(port, 248));
            results.push_back(gtPortXoffLimitSet(port, 216));
            results.push_back(gtPortXonLimitSet(port, 184));
            results.push_back(gprtPortBackPressureEnable(port, 0));
            results.push_back(gbrgArpBcTrapEnable(port, 0));
            results.push_back(gcosSetPortDefaultTc(port, 2));
        }
        results.push_back(coreSetUnregMcEgressFilterCmd(d, 0));
        results.push_back(coreDropIpMcEnable(PortWord(d, 0), 1, 0));
        results.push_back(coreDropNonIpMcEnable(PortWord(d, 0), 2, 0));
    }
    for (GT_STATUS status : {gbrgSetArpIgmpTrapTc(7), gbrgSetControlPktTc(7), coreL3HashEnable(1), coreL4HashEnable(1),
                             ipv4SetMcRpfCheckMode(0), gtcmSetTcLengthType(0, 1), gcosDscpMarkingEnable(0, 1),
                             gcosDpMarkingEnable(0, 1), gtcmSetTcAlarmLimits(0, {0xFFFFFFFF, 0x1FF, 0x7FFFFFFF, 0x07FFFFFF}),
                             ipv4EnableVr(0, 1), ipv4NhCounterSetSelect(0, 0)})
        results.push_back(status);
    for (GT_STATUS status : results)
        EXPECT_EQ(status, GT_OK);
    for (const switchKitCallT &call : SwitchKitCallLogGet())
        EXPECT_EQ(call.status, GT_OK) << call.name;

    EXPECT_EQ(SwitchKitSettingWord("gbrgSetArpIgmpTrapTc", {}, 0), 7u);
    EXPECT_EQ(SwitchKitSettingWord("gcosSetPortDefaultTc", {PortWord(1, 11)}, 0), 2u);
    EXPECT_EQ(SwitchKitSettingWord("coreSetUnkUcEgressFilterCmd", {}, 0), 3u);
    std::vector<uint32_t> limits;
    ASSERT_TRUE(SwitchKitSettingGet("gtcmSetTcAlarmLimits", {0}, &limits));
    EXPECT_EQ(limits[1], 0x1FFu);
    EXPECT_FALSE(SwitchKitSettingGet("gegrPortEgressFilterUnkEnable", {PortWord(0, 1)}, nullptr));
    EXPECT_EQ(gbrgSetControlPktTc(8), GT_BAD_PARAM);
    EXPECT_EQ(SwitchKitSettingWord("gbrgSetControlPktTc", {}, 0), 7u);
    EXPECT_EQ(SwitchKitCallLogGet().back().status, GT_BAD_PARAM);
}

TEST_F(SwitchKitDevSettingsTest, ConditionerWritesSwitchMeteringOffAndOnAgain)
{
    switchKitHostT host = SwitchKitHost();
    host.meteringEnable = [](uint8_t device, uint32_t enable) { MeteringCalls().emplace_back(device, enable); };
    SwitchKitHostSet(&host);
    MeteringCalls().clear();
    EXPECT_EQ(gtcmSetTcEntry(1, 5, {}), GT_OK);
    EXPECT_EQ(MeteringCalls(), (std::vector<std::pair<uint8_t, uint32_t>>{{1, 0}, {1, 1}}));
    MeteringCalls().clear();
    SwitchKitCallFaultSet("gtcmSetTcEntry", GT_FAIL);
    EXPECT_EQ(gtcmSetTcEntry(1, 5, {}), GT_FAIL);
    EXPECT_EQ(MeteringCalls(), (std::vector<std::pair<uint8_t, uint32_t>>{{1, 0}})) << "not on after a failed write";
    MeteringCalls().clear();
    SwitchKitCallFaultSet("gtcmSetTcEntry", GT_OK);
    EXPECT_EQ(gtcmSetTcEntry(9, 5, {}), GT_BAD_PARAM);
    EXPECT_TRUE(MeteringCalls().empty());
}

TEST_F(SwitchKitDevSettingsTest, TrunksKeepTheirMembers)
{
    const uint32_t members[] = {PortWord(0, 1), PortWord(1, 2)};
    uint32_t id = 0;
    ASSERT_EQ(coreTrunkCreate(members, 2, members[0], &id), GT_OK);
    EXPECT_EQ(id, 1u);
    EXPECT_EQ(coreTrunkMemberAdd(id, PortWord(0, 1)), GT_ALREADY_EXIST);
    EXPECT_EQ(coreTrunkMemberAdd(id, PortWord(0, 3)), GT_OK);
    EXPECT_EQ(coreTrunkMemberEnable(id, PortWord(1, 2), 0), GT_OK);
    uint32_t list[2] = {};
    uint32_t count = 2;
    EXPECT_EQ(coreTrunkMembersGet(id, list, &count), GT_NO_SPACE);
    std::vector<switchKitTrunkMemberT> got;
    ASSERT_TRUE(SwitchKitTrunkGet(id, &got));
    ASSERT_EQ(got.size(), 3u);
    EXPECT_FALSE(got[1].enabled);
    EXPECT_EQ(coreTrunkMemberRemove(id, PortWord(0, 9)), GT_NOT_FOUND);
    EXPECT_EQ(coreTrunkDestroy(id), GT_OK);
    EXPECT_EQ(coreTrunkDestroy(id), GT_NOT_FOUND);
    for (uint32_t i = 1; i <= SWITCHKIT_TRUNKS; ++i)
        ASSERT_EQ(coreTrunkCreate(nullptr, 0, 0, &id), GT_OK);
    EXPECT_EQ(coreTrunkCreate(nullptr, 0, 0, &id), GT_OUT_OF_CPU_MEM);
}

TEST_F(SwitchKitDevSettingsTest, ClassificationRoutesAndRulesAreStored)
{
    EXPECT_EQ(gbrgProtoClassPortEnable(PortWord(0, 4), 1), GT_OK);
    uint32_t status = 9;
    ASSERT_EQ(coreClassPerPortDbGetPerPortProtocolClassStatus(0, 4, &status), GT_OK);
    EXPECT_EQ(status, 1u);
    ASSERT_EQ(coreClassPerPortDbGetPerPortSubnetClassStatus(0, 4, &status), GT_OK);
    EXPECT_EQ(status, 0u);
    kitEncapFlagsT ethernet{{1, 0, 0}};
    EXPECT_EQ(gbrgAddProtClassEntry(0, 0, 0x0800, ethernet, 0, 0), GT_OK);
    EXPECT_EQ(gbrgAddProtClassEntry(12, 0, 0x0806, ethernet, 0, 0), GT_BAD_PARAM);
    EXPECT_EQ(gbrgPerPortDelProtClassEntry(0, 0x0800, ethernet), GT_OK);
    EXPECT_EQ(gbrgPerPortDelProtClassEntry(0, 0x0800, ethernet), GT_NOT_FOUND);

    EXPECT_EQ(ipv4McRouteAdd(0, 0xE0010101, 32, 0xC6120001, 32, {}), GT_OK);
    EXPECT_EQ(ipv4AddDelMcDownStreamIf(0, 0xE0010101, 32, 0xC6120001, 32, {0x40000003, 1, 0, 1536, 0}, 1), GT_OK);
    EXPECT_EQ(ipv4AddDelMcDownStreamIf(0, 0xE0010101, 32, 0xC6120001, 32, {0x40000003, 1, 0, 1536, 0}, 1), GT_ALREADY_EXIST);
    EXPECT_EQ(ipv4AddDelMcDownStreamIf(0, 0xE0020202, 32, 0xC6120001, 32, {0x40000003, 1, 0, 1536, 0}, 1), GT_NOT_FOUND);
    uint32_t count = 0;
    ASSERT_EQ(ipv4GetMcRouteDsNum(0, 0xE0010101, 32, 0xC6120001, 32, &count), GT_OK);
    EXPECT_EQ(count, 1u);

    EXPECT_EQ(ipv4PrefixBind(0, 0, 0, 0, 0), GT_NOT_FOUND);
    uint32_t id = 0;
    ASSERT_EQ(ipv4NextHopCreate({}, 1, 2, 0, &id), GT_OK);
    ASSERT_EQ(ipv4PrefixBind(0, 0xC6120000, 16, id, 0), GT_OK);
    uint32_t found = 0;
    EXPECT_EQ(coreIpv4SearchIpUcEntry(0, 0xC6120000, 16, &found), GT_OK);
    EXPECT_EQ(found, id);
    EXPECT_EQ(ipv4DelUcPrefix(0, 0xC6120000, 16), GT_OK);
    EXPECT_EQ(ipv4DelUcPrefix(0, 0xC6120000, 16), GT_NO_MORE);
    EXPECT_EQ(coreIpv4SearchIpUcEntry(0, 0xC6120000, 16, &found), GT_NOT_FOUND);

    EXPECT_EQ(coreMirrorRxPortSet(PortWord(0, 2), 1), GT_OK);
}

TEST_F(SwitchKitDevSettingsTest, FabricCountersReadZeroAndFifosEmpty)
{
    gtXbarRxCountersT rx{1, 1};
    EXPECT_EQ(gtXbarGetRxCounters(0, 4, &rx), GT_OK);
    EXPECT_EQ(rx.rxInvalidTgtDropCnt, 0u);
    EXPECT_EQ(gtXbarGetRxCounters(0, 5, &rx), GT_BAD_PARAM);
    gtFaVoqGlobalCountersT voq{};
    voq.gdVoqRxPkts[3] = 9;
    EXPECT_EQ(gtFaVoqGetGlobalCounters(1, &voq), GT_OK);
    EXPECT_EQ(voq.gdVoqRxPkts[3], 0u);
    uint32_t empty = 0;
    EXPECT_EQ(faArbIsFportEmpty(0, 2, &empty), GT_OK);
    EXPECT_EQ(empty, 1u);
    EXPECT_EQ(faArbIsMcEmpty(0, &empty), GT_OK);
    EXPECT_EQ(empty, 1u);
    uint32_t drops = 5;
    EXPECT_EQ(gtXbarGetCellDropCounter(0, 4, 4, 1, &drops), GT_OK);
    EXPECT_EQ(drops, 0u);
    EXPECT_EQ(faRxGetViewCounter(0, 4, nullptr), GT_BAD_PARAM);
    EXPECT_EQ(faRxGetGlobalCounters(7, nullptr), GT_BAD_PARAM);
}

TEST_F(SwitchKitDevSettingsTest, MulticastGroupsTakeTheLowestFreeVidx)
{
    const switchKitMcMacT group1 = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x01};
    const switchKitMcMacT group2 = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x02};
    const uint32_t ports[] = {PortWord(0, 1), PortWord(1, 3)};
    ASSERT_EQ(gmcAddMcGroupEntry(group1, 10, ports, 2, 0), GT_OK);
    ASSERT_EQ(gmcAddMcGroupEntry(group2, 10, ports, 1, 1), GT_OK);
    EXPECT_EQ(gmcAddMcGroupEntry(group2, 10, ports, 1, 1), GT_ALREADY_EXIST);
    EXPECT_EQ(gmcAddMcGroupEntry({0x00, 1, 2, 3, 4, 5}, 10, ports, 1, 0), GT_BAD_PARAM) << "not a group address";
    uint16_t vidx = 0;
    ASSERT_EQ(gmcGetVidxGroup(group2, 10, &vidx), GT_OK);
    EXPECT_EQ(vidx, 0x1001);
    std::vector<uint32_t> members;
    bool cpu = false;
    ASSERT_TRUE(SwitchKitVidxGet(vidx, &members, &cpu));
    EXPECT_EQ(members, (std::vector<uint32_t>{PortWord(0, 1)}));
    EXPECT_TRUE(cpu);
    ASSERT_EQ(gmcSetVidxEgress(ports, 2, 0, &vidx), GT_OK);
    ASSERT_TRUE(SwitchKitVidxGet(vidx, &members, &cpu));
    EXPECT_EQ(members.size(), 2u);
    EXPECT_FALSE(cpu);
    EXPECT_EQ(gmcDelMcGroupEntry(group1, 10), GT_OK);
    EXPECT_EQ(gmcDelMcGroupEntry(group1, 10), GT_NO_MORE);
    EXPECT_EQ(gmcGetVidxGroup(group1, 10, &vidx), GT_NOT_FOUND);
    ASSERT_EQ(gmcAddMcGroupEntry(group1, 20, ports, 2, 0), GT_OK);
    ASSERT_EQ(gmcGetVidxGroup(group1, 20, &vidx), GT_OK);
    EXPECT_EQ(vidx, 0x1000) << "the freed index again";
    uint16_t unused = 0x1005;
    EXPECT_EQ(gmcSetVidxEgress(ports, 1, 0, &unused), GT_NOT_FOUND);
}

TEST_F(SwitchKitDevSettingsTest, MulticastRoutingPiecesFitTogether)
{
    // A downstream VLAN: a new VIDX, an out-lif naming it, the route's downstream interface.
    const uint32_t ports[] = {PortWord(0, 2)};
    uint16_t vidx = 0;
    ASSERT_EQ(gmcSetVidxEgress(ports, 1, 0, &vidx), GT_OK);
    EXPECT_GE(vidx, SWITCHKIT_MC_VIDX_FIRST);
    ASSERT_EQ(linkLayerLifCreate(0x40000001u, kitOutLifDescT{20, 5, vidx}), GT_OK);
    EXPECT_EQ(linkLayerLifCreate(0x40000001u, kitOutLifDescT{20, 5, vidx}), GT_ALREADY_EXIST);
    kitOutLifDescT info{};
    ASSERT_EQ(linkLayerOutLifInfoGet(0x40000001u, &info), GT_OK);
    EXPECT_EQ(info.vidx, vidx);
    uint32_t cursor = 0;
    ASSERT_EQ(linkLayerOutLifNextGet(&cursor, &info), GT_OK);
    EXPECT_EQ(cursor, 0x40000001u);
    EXPECT_EQ(linkLayerOutLifNextGet(&cursor, &info), GT_NO_MORE);
    uint32_t cpu = 1;
    ASSERT_EQ(gmcVidxCpuMemberGet(vidx, &cpu), GT_OK);
    EXPECT_EQ(cpu, 0u);

    ASSERT_EQ(ipv4McRouteAdd(0, 0xE0000005, 32, 0xC6120002, 32, {}), GT_OK);
    ASSERT_EQ(ipv4McRouteAdd(0, 0xE0000005, 32, 0xC6120001, 32, {}), GT_OK);
    ASSERT_EQ(ipv4McRouteAdd(0, 0xE0000001, 32, 0xC6120009, 32, {}), GT_OK);
    std::vector<std::pair<uint32_t, uint32_t>> walked;
    uint32_t group = 0, source = 0;
    while (ipv4GetMcRouteNext(0, &group, &source) == GT_OK)
        walked.emplace_back(group, source);
    EXPECT_EQ(walked, (std::vector<std::pair<uint32_t, uint32_t>>{
                          {0xE0000001, 0xC6120009}, {0xE0000005, 0xC6120001}, {0xE0000005, 0xC6120002}}));

    EXPECT_EQ(linkLayerOutLifDelete(0x40000001u), GT_OK);
    EXPECT_EQ(gmcDelVidx(vidx), GT_OK);
    EXPECT_EQ(gmcDelVidx(vidx), GT_NOT_FOUND);

    uint32_t address = 0xC6120001;
    EXPECT_EQ(ipv4IfCreate(0, &address, 24), GT_OK);
    EXPECT_EQ(ipv4IfCreate(0, &address, 24), GT_ALREADY_EXIST);
    uint32_t length = 0;
    EXPECT_TRUE(SwitchKitIpIfGet(0, address, &length));
    EXPECT_EQ(length, 24u);
    EXPECT_EQ(ipv4IfDelete(0, &address), GT_OK);
    EXPECT_EQ(ipv4IfDelete(0, &address), GT_NOT_FOUND);

    EXPECT_EQ(gbrgIgmpSnoopPortEnable(PortWord(0, 3), 1), GT_OK);
    EXPECT_EQ(corePortSpeedSet(0, 11, 2), GT_OK);
    EXPECT_EQ(corePortSpeedSet(0, 12, 2), GT_BAD_PARAM);
    EXPECT_EQ(SwitchKitSettingWord("corePortSpeedSet", {0, 11}, 0), 2u);
}

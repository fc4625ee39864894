// The policy engine's calls judged by real frames: a PCL made, filled and
// bound through the kit's calls decides the frames of its port only, and
// goes on deciding them the same way while the search memory is
// defragmented and its PCEs move, until it is unbound.
#include "switchkit_int.h"
#include "switchkit_path_board.h"
#include "switchkit_pce_frames.h"
#include "switchkit_pcestate.h"

namespace {

constexpr macT HOST = {0x02, 0x00, 0x00, 0x00, 0x01, 0x01};
constexpr macT SERVER = {0x02, 0x00, 0x00, 0x00, 0x01, 0x02};
constexpr macT OTHER = {0x02, 0x00, 0x00, 0x00, 0x01, 0x03};
constexpr uint8_t UDP = 17;
constexpr uint8_t RULED_PORT = 1;
constexpr uint8_t FREE_PORT = 2;
constexpr uint32_t DEVICE_TYPE = 0x00D111AB;

enum class fateT { Dropped, Trapped, Flooded };

class SwitchKitPceCalls : public SwitchKitBoard {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SwitchKitBoardCreate(255), GT_OK);
        SwitchKitBoard::SetUp();
        for (uint8_t d = 0; d < DEVICES; d++)
            ASSERT_TRUE(kitDevRecordMake(d, DEVICE_TYPE));
        ASSERT_EQ(gtPclSetUserDefinedField(PCE_FIELD_PROTOCOL, {KIT_PCL_OFFSET_L3, 9, 1, 0, 0}), GT_OK);
        ASSERT_EQ(gtPclSetUserDefinedField(PCE_FIELD_L4_DESTINATION, {KIT_PCL_OFFSET_L4, 2, 2, 0, 0}), GT_OK);
        std::array<kitPclProfileEntryT, 2> rows{};
        rows[0].pktType = KIT_PCL_PROFILE_IPV4;
        rows[0].fieldSelect[PCE_FIELD_PROTOCOL] = rows[0].fieldSelect[PCE_FIELD_L4_DESTINATION] = 1;
        rows[1].pktType = KIT_PCL_PROFILE_OTHER;
        rows[1].fieldSelect[SWITCHKIT_POLICY_FIELD_MAC_DA] = 1;
        ASSERT_EQ(gtPclCreateProfile(rows.data(), 2, &profile), GT_OK);
        kitActionRequestT request{};
        request.markCmd = KIT_ACTION_MARK_KEEP;
        ASSERT_EQ(gtActionCreateAction(&request, &forward), GT_OK);
        request.drop = 1;
        ASSERT_EQ(gtActionCreateAction(&request, &drop), GT_OK);
        request.drop = 0;
        request.trapToCpu = 1;
        ASSERT_EQ(gtActionCreateAction(&request, &trap), GT_OK);
        ASSERT_EQ(gtPclDefaultPceActionSet(forward), GT_OK);
        ASSERT_EQ(gtPclSetProfilePktTypeDefaultAction(profile, KIT_PCL_PROFILE_IPV4, forward), GT_OK);
        ASSERT_EQ(gtPclSetProfilePktTypeDefaultAction(profile, KIT_PCL_PROFILE_OTHER, forward), GT_OK);
    }

    // Drops UDP to port 53 and traps frames to SERVER, from `first` on.
    void RulesAdd(uint32_t pcl, uint32_t first)
    {
        pceFilterFieldT dns[] = {PceField(PCE_FIELD_PROTOCOL, UDP, 0xFF, 1),
                                 PceField(PCE_FIELD_L4_DESTINATION, 53, 0xFFFF, 2)};
        pceFilterFieldT server[] = {PceMac(SWITCHKIT_POLICY_FIELD_MAC_DA, SERVER)};
        const pceBlockT blocks[] = {
            {KIT_PCE_PKT_MULTI, dns, 2, drop, KIT_PCE_SUB_IPV4_TCP | KIT_PCE_SUB_IPV4_UDP},
            {KIT_PCE_PKT_MULTI, server, 1, trap, KIT_PCE_SUB_OTHER},
        };
        ASSERT_EQ(gtPclAddPceBlock(pcl, first, blocks, 2), GT_OK);
    }

    static fateT Fate(uint8_t port, const std::vector<uint8_t> &frame)
    {
        switchKitPathCountersT before{};
        switchKitPathCountersT after{};
        EXPECT_EQ(SwitchKitPathCountersGet(0, &before), GT_OK);
        In(0, port, frame);
        EXPECT_EQ(SwitchKitPathCountersGet(0, &after), GT_OK);
        const size_t out = SwitchKitTestFramesTake().size();
        const size_t cpu = SwitchKitTestCpuFramesTake().size();
        if (after.policyDropped != before.policyDropped)
            return fateT::Dropped;
        if (cpu == 1 && out == 0)
            return fateT::Trapped;
        EXPECT_EQ(out, size_t(2 * PORTS - 1));
        return fateT::Flooded;
    }

    // The three frames on a port: a DNS query, a frame to SERVER, another.
    static std::array<fateT, 3> Fates(uint8_t port)
    {
        const ipFlowT query{Ip(198, 18, 0, 1), Ip(198, 18, 0, 2), 999, 53};
        return {Fate(port, UdpFrame(OTHER, HOST, query)), Fate(port, EthFrame(SERVER, HOST)),
                Fate(port, EthFrame(OTHER, HOST))};
    }

    uint32_t profile = 0;
    uint32_t forward = 0;
    uint32_t drop = 0;
    uint32_t trap = 0;
};

constexpr std::array ruled = {fateT::Dropped, fateT::Trapped,
                              fateT::Flooded};
constexpr std::array unruled = {fateT::Flooded, fateT::Flooded,
                             fateT::Flooded};

}  // namespace

TEST_F(SwitchKitPceCalls, ThePortsPclJudgesItsFramesThroughDefragmentationMovesAndUnbinding)
{
    uint32_t before = 0;
    uint32_t pcl = 0;
    ASSERT_EQ(gtPclCreatePcl(0, profile, 16, &before), GT_OK);
    ASSERT_EQ(gtPclCreatePcl(0, profile, 16, &pcl), GT_OK);
    RulesAdd(pcl, 0);
    const uint16_t lif = SwitchKitPclLogicalIf(0, 0, RULED_PORT);
    ASSERT_EQ(gtPclBindInterface2Profile(profile, lif, 0), GT_OK);
    ASSERT_EQ(gtPclBind2LogicalIf(pcl, lif, 0, 0), GT_OK);
    EXPECT_EQ(Fates(RULED_PORT), ruled);
    EXPECT_EQ(Fates(FREE_PORT), unruled);

    ASSERT_EQ(gtPclRemovePcl(before), GT_OK);
    ASSERT_EQ(gtPclDefragDeviceSearchMemory(0, 0, 0), GT_OK);
    EXPECT_EQ(Fates(RULED_PORT), ruled) << "after defragmentation";
    ASSERT_EQ(gtPclMovePceBlock(pcl, 0, 2, 5), GT_OK);
    EXPECT_EQ(Fates(RULED_PORT), ruled) << "after a move";
    // A PCE in front of the others takes the frame first.
    pceFilterFieldT any[] = {PceMac(SWITCHKIT_POLICY_FIELD_MAC_DA, SERVER)};
    const pceBlockT forwardServer = {KIT_PCE_PKT_MULTI, any, 1, forward, KIT_PCE_SUB_OTHER};
    ASSERT_EQ(gtPclAddPceBlock(pcl, 2, &forwardServer, 1), GT_OK);
    EXPECT_EQ(Fates(RULED_PORT), (std::array{fateT::Dropped, fateT::Flooded, fateT::Flooded}));
    ASSERT_EQ(gtPclInvalidatePceBlock(pcl, 0, 16), GT_OK);
    RulesAdd(pcl, 0);
    ASSERT_EQ(gtPclUnBind2LogicalIf(pcl, lif, 0, 0), GT_OK);
    EXPECT_EQ(Fates(RULED_PORT), unruled) << "unbound: the default PCE action";
    // The default PCE action decides the ports bound to no PCL.
    ASSERT_EQ(gtPclDefaultPceActionSet(drop), GT_OK);
    EXPECT_EQ(Fate(FREE_PORT, EthFrame(OTHER, HOST)), fateT::Dropped);
}

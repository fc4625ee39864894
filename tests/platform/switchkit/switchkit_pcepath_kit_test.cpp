// The policy engine's data path as the kit's calls leave it on board 255:
// frames of a port bound to a PCL are judged by its PCEs after it grew
// into a larger PCL, by the ingress logical interface, by the profile
// row's default action, and by the default PCE action once the port has
// no PCL.
#include "switchkit_pce_board.h"

namespace {

using switchkitpcetest::ActionMake;
using switchkitpcetest::ProfileMake;
using switchkitpcetest::ProfileRow;

constexpr macT HOST = {0x02, 0x00, 0x00, 0x00, 0x03, 0x01};
constexpr uint16_t ETHERTYPE_PORT_RULE = 0x88B7;

class SwitchKitPceKitPath : public SwitchKitPceBoard {
protected:
    void SetUp() override
    {
        SwitchKitPceBoard::SetUp();
        VlanWrite(10, {{0, 4}}, {});
    }

    static uint16_t Lif(uint8_t port) { return SwitchKitPclLogicalIf(0, 0, port); }

    static pceBlockT Block(uint32_t pktType, uint32_t set, std::vector<pceFilterFieldT> &fields, uint32_t action)
    {
        return {pktType, fields.data(), uint32_t(fields.size()), action, set};
    }

    // Whether a frame in on a port of device 0 was dropped by a policy
    // action, trapped, or left with the user priority its tag shows on
    // port 4 (-1 when it did not leave there).
    struct fateT {
        bool dropped;
        bool trapped;
        int priority;
    };
    static fateT Fate(uint8_t port, const std::vector<uint8_t> &frame)
    {
        pceFateT fate = PceFate(0, port, frame);
        fateT seen{fate.dropped, !fate.cpu.empty(), -1};
        for (const switchKitTestFrameT &f : fate.out) {
            if (f.device == 0 && f.port == 4 && f.data.size() > 14) {
                seen.priority = f.data[14] >> 5;
            }
        }
        return seen;
    }
};

TEST_F(SwitchKitPceKitPath, FramesFollowAPclGrownIntoALargerOneItsRowDefaultAndTheDefaultAction)
{
    const uint32_t profile =
        ProfileMake({ProfileRow(KIT_PCL_PROFILE_IPV4, {PCE_FIELD_PROTOCOL, PCE_FIELD_L4_DESTINATION}),
                     ProfileRow(KIT_PCL_PROFILE_OTHER, {SWITCHKIT_POLICY_FIELD_ETHERTYPE, SWITCHKIT_POLICY_FIELD_INLIF})});
    kitActionRequestT trapRequest{};
    trapRequest.trapToCpu = 1;
    kitActionRequestT markRequest{};
    markRequest.markCmd = KIT_ACTION_MARK_FROM_ACTION;
    markRequest.markUserPriority = 1;
    markRequest.userPriority = 5;
    const uint32_t drop = ActionMake(switchkitpcetest::Drop());
    const uint32_t trap = ActionMake(trapRequest);
    const uint32_t marked = ActionMake(markRequest);

    std::vector<pceFilterFieldT> dns = {PceField(PCE_FIELD_PROTOCOL, 17, 0xFF, 1),
                                        PceField(PCE_FIELD_L4_DESTINATION, 53, 0xFFFF, 2)};
    std::vector<pceFilterFieldT> portOne = {PceField(SWITCHKIT_POLICY_FIELD_ETHERTYPE, ETHERTYPE_PORT_RULE, 0xFFFF, 2),
                                            PceField(SWITCHKIT_POLICY_FIELD_INLIF, Lif(1), 0xFFFF, 2)};
    const std::array<pceBlockT, 2> blocks = {Block(KIT_PCE_PKT_MULTI, KIT_PCE_SUB_IPV4_UDP, dns, drop),
                                             Block(KIT_PCE_PKT_MULTI, KIT_PCE_SUB_OTHER, portOne, trap)};
    uint32_t small = 0;
    ASSERT_EQ(gtPclCreatePcl(0, profile, 16, &small), GT_OK);
    ASSERT_EQ(gtPclAddPceBlock(small, 0, blocks.data(), uint32_t(blocks.size())), GT_OK);
    for (uint8_t port : {1, 2}) {
        ASSERT_EQ(gtPclBindInterface2Profile(profile, Lif(port), 0), GT_OK);
        ASSERT_EQ(gtPclBind2LogicalIf(small, Lif(port), 0, 0), GT_OK);
    }

    const std::vector<uint8_t> query = UdpFrame(Station(9), HOST, {Ip(198, 18, 0, 1), Ip(198, 18, 0, 2), 999, 53}, 10);
    const std::vector<uint8_t> web = UdpFrame(Station(9), HOST, {Ip(198, 18, 0, 1), Ip(198, 18, 0, 2), 999, 80}, 10);
    const std::vector<uint8_t> portRule = EthFrame(Station(9), HOST, ETHERTYPE_PORT_RULE);
    // Every step leaves the DNS query dropped on port 1.
    auto dnsDropped = [&] { return Fate(1, query).dropped; };
    EXPECT_TRUE(dnsDropped());
    EXPECT_TRUE(Fate(1, portRule).trapped) << "its logical interface matches on port 1";
    EXPECT_FALSE(Fate(2, portRule).trapped) << "and not on port 2";
    EXPECT_EQ(Fate(1, web).priority, 0) << "no rule, no row default: bridged as it came";

    uint32_t larger = 0;
    ASSERT_EQ(gtPclCreatePcl(0, profile, 32, &larger), GT_OK);
    ASSERT_EQ(gtPclAddPceBlock(larger, 20, blocks.data(), uint32_t(blocks.size())), GT_OK);
    ASSERT_EQ(gtPclUnBind2LogicalIf(small, Lif(1), 0, 0), GT_OK);
    ASSERT_EQ(gtPclBind2LogicalIf(larger, Lif(1), 0, 0), GT_OK);
    ASSERT_EQ(gtPclUnBind2LogicalIf(small, Lif(2), 0, 0), GT_OK);
    ASSERT_EQ(gtPclRemovePcl(small), GT_OK);
    EXPECT_TRUE(dnsDropped()) << "grown into the larger PCL";

    EXPECT_TRUE(Fate(1, portRule).trapped);

    ASSERT_EQ(gtPclSetProfilePktTypeDefaultAction(profile, KIT_PCL_PROFILE_IPV4, marked), GT_OK);
    EXPECT_EQ(Fate(1, web).priority, 5) << "the IPv4 row's default marks what no PCE matches";
    EXPECT_FALSE(Fate(2, query).dropped) << "port 2 has no PCL now";
    ASSERT_EQ(gtPclDefaultPceActionSet(trap), GT_OK);
    EXPECT_TRUE(Fate(2, query).trapped) << "the default PCE action";
    EXPECT_TRUE(dnsDropped()) << "port 1 still its PCL's";
}

}  // namespace

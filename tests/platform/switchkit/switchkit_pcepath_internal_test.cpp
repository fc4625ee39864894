// The policy engine's internal fields on real frames: the destination's
// type (unicast, multicast, broadcast), whether the forwarding database
// knows the destination in the frame's VLAN, and whether the frame is
// routed (IPv4 to a router MAC in on a routing port) or bridged, each
// judged by PCEs of a port's PCL on board 255.
#include <cstring>

#include "switchkit_fdb.h"
#include "switchkit_ipv4.h"
#include "switchkit_pce_board.h"

namespace {

using switchkitpcetest::ActionMake;
using switchkitpcetest::ProfileMake;
using switchkitpcetest::ProfileRow;

constexpr macT HOST = {0x02, 0x00, 0x00, 0x00, 0x03, 0x01};
constexpr macT KNOWN = {0x02, 0x00, 0x00, 0x00, 0x03, 0x07};
constexpr macT ROUTER = {0x02, 0x00, 0x00, 0x00, 0x03, 0x0F};
constexpr macT BROADCAST = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr macT GROUP = {0x01, 0x00, 0x5E, 0x01, 0x02, 0x03};
constexpr uint16_t VID = 1;  // the VLAN of port 1's untagged frames
constexpr uint16_t PORT_ROUTED_RULE = 7;
constexpr uint16_t PORT_BRIDGED_RULE = 8;
constexpr uint16_t TYPE_BY_DA_TYPE = 0x88B5;
constexpr uint16_t TYPE_BY_DA_KNOWN = 0x88B6;

class SwitchKitPceInternal : public SwitchKitPceBoard {
protected:
    static uint16_t Lif(uint8_t port) { return SwitchKitPclLogicalIf(0, 0, port); }

    static pceBlockT Block(uint32_t set, std::vector<pceFilterFieldT> &fields, uint32_t action)
    {
        return {KIT_PCE_PKT_MULTI, fields.data(), uint32_t(fields.size()), action, set};
    }

    // A pipeline flag compares its first byte.
    static pceFilterFieldT Flag(uint32_t id, uint32_t value) { return PceField(id, value, 0xFF, 1); }
};

TEST_F(SwitchKitPceInternal, DestinationTypeKnownDestinationAndRoutedJudgeFrames)
{
    gtMacEntryT station{};
    std::memcpy(station.macAddr, KNOWN.data(), KNOWN.size());
    station.vid = VID;
    station.destination = PortWord(0, 4);
    ASSERT_EQ(gfdbAddMacEntry(&station, 0), GT_OK);
    // Port 1 routes IPv4 sent to the router's MAC.
    gtMacEntryT router{};
    std::memcpy(router.macAddr, ROUTER.data(), ROUTER.size());
    router.vid = VID;
    router.daRoute = 1;
    ASSERT_EQ(gfdbAddMacEntry(&router, 0), GT_OK);
    ASSERT_EQ(linkLayerLifCreate(Lif(1), kitInLifConfigT{}), GT_OK);
    ASSERT_EQ(ipv4BindIfToVrid(Lif(1), 0), GT_OK);
    ASSERT_EQ(ipv4EnableVr(0, 1), GT_OK);

    const uint32_t profile = ProfileMake(
        {ProfileRow(KIT_PCL_PROFILE_IPV4, {PCE_FIELD_L4_DESTINATION, SWITCHKIT_POLICY_FIELD_ROUTED}),
         ProfileRow(KIT_PCL_PROFILE_OTHER, {SWITCHKIT_POLICY_FIELD_ETHERTYPE, SWITCHKIT_POLICY_FIELD_DA_TYPE,
                                            SWITCHKIT_POLICY_FIELD_DA_KNOWN})});
    const uint32_t drop = ActionMake(switchkitpcetest::Drop());

    // Each PCE drops what it matches: a frame dropped matched its PCE's
    // flag, one that passes matched none.
    std::vector<pceFilterFieldT> multicast = {PceField(SWITCHKIT_POLICY_FIELD_ETHERTYPE, TYPE_BY_DA_TYPE, 0xFFFF, 2),
                                              Flag(SWITCHKIT_POLICY_FIELD_DA_TYPE, SWITCHKIT_POLICY_DA_MULTICAST)};
    std::vector<pceFilterFieldT> known = {PceField(SWITCHKIT_POLICY_FIELD_ETHERTYPE, TYPE_BY_DA_KNOWN, 0xFFFF, 2),
                                          Flag(SWITCHKIT_POLICY_FIELD_DA_KNOWN, 1)};
    std::vector<pceFilterFieldT> routed = {PceField(PCE_FIELD_L4_DESTINATION, PORT_ROUTED_RULE, 0xFFFF, 2),
                                           Flag(SWITCHKIT_POLICY_FIELD_ROUTED, 1)};
    std::vector<pceFilterFieldT> bridged = {PceField(PCE_FIELD_L4_DESTINATION, PORT_BRIDGED_RULE, 0xFFFF, 2),
                                            Flag(SWITCHKIT_POLICY_FIELD_ROUTED, 0)};
    const std::array<pceBlockT, 4> blocks = {
        Block(KIT_PCE_SUB_OTHER, multicast, drop), Block(KIT_PCE_SUB_OTHER, known, drop),
        Block(KIT_PCE_SUB_IPV4_UDP, routed, drop), Block(KIT_PCE_SUB_IPV4_UDP, bridged, drop)};
    uint32_t pcl = 0;
    ASSERT_EQ(gtPclCreatePcl(0, profile, 16, &pcl), GT_OK);
    ASSERT_EQ(gtPclAddPceBlock(pcl, 0, blocks.data(), uint32_t(blocks.size())), GT_OK);
    ASSERT_EQ(gtPclBindInterface2Profile(profile, Lif(1), 0), GT_OK);
    ASSERT_EQ(gtPclBind2LogicalIf(pcl, Lif(1), 0, 0), GT_OK);

    const ipFlowT toRoutedRule{Ip(198, 18, 0, 1), Ip(198, 18, 0, 2), 9, PORT_ROUTED_RULE};
    const ipFlowT toBridgedRule{Ip(198, 18, 0, 1), Ip(198, 18, 0, 2), 9, PORT_BRIDGED_RULE};
    const struct {
        const char *what;
        std::vector<uint8_t> frame;
        bool dropped;
    } cases[] = {
        {"to a multicast group", EthFrame(GROUP, HOST, TYPE_BY_DA_TYPE), true},
        {"to the broadcast address: not multicast", EthFrame(BROADCAST, HOST, TYPE_BY_DA_TYPE), false},
        {"to a unicast address", EthFrame(Station(9), HOST, TYPE_BY_DA_TYPE), false},
        {"to a station the database holds in the VLAN", EthFrame(KNOWN, HOST, TYPE_BY_DA_KNOWN), true},
        {"to a station it does not hold", EthFrame(Station(9), HOST, TYPE_BY_DA_KNOWN), false},
        {"UDP bridged: not routed", UdpFrame(KNOWN, HOST, toRoutedRule), false},
        {"UDP bridged: bridged", UdpFrame(KNOWN, HOST, toBridgedRule), true},
        {"UDP to the router: routed", UdpFrame(ROUTER, HOST, toRoutedRule), true},
        {"UDP to the router: not bridged", UdpFrame(ROUTER, HOST, toBridgedRule), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PceFate(0, 1, c.frame).dropped, c.dropped) << c.what;
}

}  // namespace

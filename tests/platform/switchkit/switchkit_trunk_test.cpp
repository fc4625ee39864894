// Trunks in the data path: member selection by the trunk's hash mode,
// flooding once per trunk and never back into the source trunk, disabled
// members, and learning of stations behind a trunk.
#include <map>

#include "switchkit_ip_frames.h"
#include "switchkit_qos.h"
#include "switchkit_trunk.h"

namespace {

// A trunk of ports 0.4 and 1.5 (one member on each device).
class SwitchKitTrunkPath : public SwitchKitBoard {
protected:
    static constexpr std::pair<uint8_t, uint8_t> MEMBER_A{0, 4};
    static constexpr std::pair<uint8_t, uint8_t> MEMBER_B{1, 5};

    void SetUp() override
    {
        SwitchKitBoard::SetUp();
        const uint32_t members[] = {PortWord(0, 4), PortWord(1, 5)};
        ASSERT_EQ(coreTrunkCreate(members, 2, members[0], &trunk_), GT_OK);
    }

    // The trunk members a burst of frames left by, counted.
    static std::map<std::pair<uint8_t, uint8_t>, int> TrunkCounts(const std::vector<switchKitTestFrameT> &out)
    {
        std::map<std::pair<uint8_t, uint8_t>, int> counts;
        for (const switchKitTestFrameT &f : out) {
            std::pair<uint8_t, uint8_t> port{f.device, f.port};
            if (port == MEMBER_A || port == MEMBER_B) {
                counts[port]++;
            }
        }
        return counts;
    }

    // The member one frame from port 0.1 leaves the trunk by.
    static std::pair<uint8_t, uint8_t> MemberOf(const std::vector<uint8_t> &frame)
    {
        In(0, 1, frame);
        auto counts = TrunkCounts(SwitchKitTestFramesTake());
        EXPECT_EQ(counts.size(), 1u) << "the trunk took " << counts.size() << " copies";
        return counts.empty() ? std::pair<uint8_t, uint8_t>{255, 255} : counts.begin()->first;
    }

    uint32_t trunk_ = 0;
};

TEST_F(SwitchKitTrunkPath, FlowsSpreadOverTheMembersAndKeepTheirMember)
{
    // A station behind the trunk is learnt on the trunk.
    const macT server = Station(0xFFFF);
    In(1, 5, EthFrame(BROADCAST, server));
    SwitchKitTestFramesTake();
    std::array<uint32_t, 4> words{};
    uint32_t index = 0;
    ASSERT_TRUE(SwitchKitTestFdbRead(1, server, &words, &index));
    EXPECT_TRUE(words[0] & (1u << 3)) << "not learnt as a trunk entry";
    EXPECT_EQ((words[2] >> 8) & 0x3F, trunk_);

    std::map<uint32_t, std::pair<uint8_t, uint8_t>> first;
    std::map<std::pair<uint8_t, uint8_t>, int> counts;
    for (uint32_t n = 0; n < 1000; n++) {
        In(0, 1, EthFrame(server, Station(n)));
        std::vector<switchKitTestFrameT> out = SwitchKitTestFramesTake();
        ASSERT_EQ(out.size(), 1u) << "flow " << n;
        counts[{out[0].device, out[0].port}]++;
        first[n] = {out[0].device, out[0].port};
    }
    SwitchKitTestAuMessagesTake();
    EXPECT_GE(counts[MEMBER_A], 400);
    EXPECT_LE(counts[MEMBER_A], 600);
    EXPECT_EQ(counts[MEMBER_A] + counts[MEMBER_B], 1000);
    for (uint32_t n = 0; n < 1000; n += 97) {
        In(0, 1, EthFrame(server, Station(n)));
        std::vector<switchKitTestFrameT> out = SwitchKitTestFramesTake();
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ((std::pair<uint8_t, uint8_t>{out[0].device, out[0].port}), first[n]) << "flow " << n;
    }
}

TEST_F(SwitchKitTrunkPath, EachModeIgnoresTheFieldsOutsideIt)
{
    // Unknown destinations flood, so the trunk takes its one copy by its
    // selection whichever fields change.
    struct caseT {
        uint32_t mode;
        bool macSource, macDestination, ipSource, ipDestination;  // the fields that count
    };
    const caseT cases[] = {
        {SWITCHKIT_TRUNK_HASH_MACSRC, true, false, false, false},
        {SWITCHKIT_TRUNK_HASH_MACDEST, false, true, false, false},
        {SWITCHKIT_TRUNK_HASH_MACBOTH, true, true, false, false},
        {SWITCHKIT_TRUNK_HASH_IPSRC, false, false, true, false},
        {SWITCHKIT_TRUNK_HASH_IPDEST, false, false, false, true},
        {SWITCHKIT_TRUNK_HASH_IPBOTH, false, false, true, true},
    };
    ASSERT_EQ(gfdbPortLearnEnable(PortWord(0, 1), 0, 1), GT_OK);
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(coreTrunkHashModeSet(trunk_, c.mode), GT_OK);
        auto frame = [](uint32_t ms, uint32_t md, uint32_t is, uint32_t id) {
            return UdpFrame(Station(0x100000 + md), Station(ms), {Ip(198, 18, 0, uint8_t(is)), Ip(198, 19, 0, uint8_t(id))});
        };
        // Outside fields vary, the member stays.
        std::pair<uint8_t, uint8_t> kept = MemberOf(frame(1, 1, 1, 1));
        for (uint32_t v = 2; v < 40; v++) {
            EXPECT_EQ(MemberOf(frame(c.macSource ? 1 : v, c.macDestination ? 1 : v, c.ipSource ? 1 : v,
                                     c.ipDestination ? 1 : v)),
                      kept);
        }
        // The mode's own fields spread flows over both members.
        std::set<std::pair<uint8_t, uint8_t>> seen;
        for (uint32_t v = 2; v < 40; v++) {
            seen.insert(MemberOf(frame(c.macSource ? v : 1, c.macDestination ? v : 1, c.ipSource ? v : 1,
                                       c.ipDestination ? v : 1)));
        }
        EXPECT_EQ(seen.size(), 2u);
    }
    // Non-IPv4 frames in an IP mode hash their MACs.
    ASSERT_EQ(coreTrunkHashModeSet(trunk_, SWITCHKIT_TRUNK_HASH_IPBOTH), GT_OK);
    std::set<std::pair<uint8_t, uint8_t>> seen;
    for (uint32_t v = 0; v < 40; v++) {
        seen.insert(MemberOf(EthFrame(Station(0x200000), Station(v))));
    }
    EXPECT_EQ(seen.size(), 2u);
    // The layer-4 ports count only with the layer-4 hash on.
    auto toPort = [](uint16_t port) {
        ipFlowT flow{Ip(198, 18, 0, 1), Ip(198, 19, 0, 1)};
        flow.destinationPort = port;
        return UdpFrame(Station(0x300000), Station(1), flow);
    };
    std::set<std::pair<uint8_t, uint8_t>> byPort;
    for (uint16_t port = 1; port < 40; port++) {
        byPort.insert(MemberOf(toPort(port)));
    }
    EXPECT_EQ(byPort.size(), 1u);
    ASSERT_EQ(coreL4HashEnable(1), GT_OK);
    byPort.clear();
    for (uint16_t port = 1; port < 40; port++) {
        byPort.insert(MemberOf(toPort(port)));
    }
    EXPECT_EQ(byPort.size(), 2u);
    EXPECT_EQ(coreTrunkHashModeSet(trunk_, 7), GT_BAD_PARAM);
    EXPECT_EQ(coreTrunkHashModeSet(trunk_ + 1, 1), GT_NOT_FOUND);
}

TEST_F(SwitchKitTrunkPath, FloodsLeaveOnceNeverReturnAndSkipDisabledMembers)
{
    // A broadcast from a member floods every other port, none of the trunk.
    In(1, 5, EthFrame(BROADCAST, STATION_A));
    portSetT expected = AllBut(1, 5);
    expected.erase(MEMBER_A);
    EXPECT_EQ(OutPorts(SwitchKitTestFramesTake()), expected);
    // Nor does a unicast to a station learnt on the trunk go back in.
    In(0, 4, EthFrame(STATION_A, STATION_B));
    EXPECT_TRUE(SwitchKitTestFramesTake().empty());

    // Floods from outside: one copy, from one member; a disabled member
    // carries nothing, an enabled one everything.
    ASSERT_EQ(coreTrunkMemberEnable(trunk_, PortWord(1, 5), 0), GT_OK);
    std::map<std::pair<uint8_t, uint8_t>, int> counts;
    for (uint32_t n = 0; n < 100; n++) {
        In(0, 1, EthFrame(BROADCAST, Station(n)));
        auto once = TrunkCounts(SwitchKitTestFramesTake());
        ASSERT_EQ(once.size(), 1u);
        counts[once.begin()->first] += once.begin()->second;
    }
    EXPECT_EQ(counts[MEMBER_A], 100);
    EXPECT_EQ(counts[MEMBER_B], 0);
    ASSERT_EQ(coreTrunkMemberEnable(trunk_, PortWord(0, 4), 0), GT_OK);
    In(0, 1, EthFrame(BROADCAST, STATION_B));
    EXPECT_TRUE(TrunkCounts(SwitchKitTestFramesTake()).empty());
}

TEST_F(SwitchKitTrunkPath, AStationMovesBetweenTrunksAndPorts)
{
    const uint32_t members[] = {PortWord(0, 8), PortWord(0, 9)};
    uint32_t second = 0;
    ASSERT_EQ(coreTrunkCreate(members, 2, members[1], &second), GT_OK);
    std::vector<uint32_t> order(2);
    uint32_t count = 2;
    ASSERT_EQ(coreTrunkMembersGet(second, order.data(), &count), GT_OK);
    EXPECT_EQ(order[0], PortWord(0, 9)) << "the first member leads";
    // A port of one trunk joins no other.
    EXPECT_EQ(coreTrunkMemberAdd(second, PortWord(0, 4)), GT_BAD_PARAM);

    struct stepT {
        uint8_t device, port;
        bool trunk;
        uint32_t where;  // trunk id or port
    };
    const stepT steps[] = {{0, 4, true, trunk_}, {0, 9, true, second}, {0, 2, false, 2}, {1, 5, true, trunk_}};
    for (const stepT &s : steps) {
        In(s.device, s.port, EthFrame(BROADCAST, STATION_A));
        SwitchKitTestFramesTake();
        std::vector<switchKitAuMessageT> au = SwitchKitTestAuMessagesTake();
        ASSERT_EQ(au.size(), 1u);
        EXPECT_EQ(au[0].trunk, s.trunk);
        EXPECT_EQ(au[0].portOrTrunk, s.where);
        std::array<uint32_t, 4> words{};
        uint32_t index = 0;
        ASSERT_TRUE(SwitchKitTestFdbRead(1, STATION_A, &words, &index));
        EXPECT_EQ((words[0] >> 3) & 1, s.trunk ? 1u : 0u);
        EXPECT_EQ((words[2] >> 8) & 0x3F, s.where);
    }
    // The same station again through the other member of its trunk: no move.
    In(0, 4, EthFrame(BROADCAST, STATION_A));
    EXPECT_TRUE(SwitchKitTestAuMessagesTake().empty());
}

}  // namespace

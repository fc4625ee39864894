// The policy engine's data path: the compiled lookup gives the first
// matching PCE in PCL order exactly as the plain walk does, and the
// pipeline applies the action of a port's PCL (its row's default when no
// PCE matches, the default PCE action for a port without a PCL) to real
// frames.
#include <random>

#include "switchkit_mirror.h"
#include "switchkit_pce_board.h"
#include "switchkit_pcepathint.h"
#include "switchkit_qos.h"

namespace {

constexpr macT HOST = {0x02, 0x00, 0x00, 0x00, 0x01, 0x01};
constexpr macT SERVER = {0x02, 0x00, 0x00, 0x00, 0x01, 0x02};
constexpr uint32_t UDP = 17;
constexpr uint32_t TCP = 6;
constexpr uint32_t IPV4_PORTS = KIT_PCE_SUB_IPV4_TCP | KIT_PCE_SUB_IPV4_UDP;
constexpr uint32_t ALL_TYPES = 0x6F;

// Random PCLs and frames over small pools of values, so that frames hit
// rules at every depth, miss them, and lack fields (later fragments,
// non-IP frames).
class pclMaker {
public:
    explicit pclMaker(uint32_t seed) : random_(seed) {}

    std::vector<skPceEntryT> Pcl(uint32_t count)
    {
        std::vector<skPceEntryT> entries;
        for (uint32_t i = 0; i < count; i++) {
            entries.push_back(Entry(i * 2));
        }
        return entries;
    }

    std::vector<uint8_t> Frame()
    {
        switch (Pick(6)) {
        case 0:
            return EthFrame(Mac(), HOST, uint16_t(0x0800 + Pick(2) * 0x6DD), int(Vid()));
        case 1:
            return EthFrame(Mac(), HOST, 0x88B5, int(Vid()));
        default: {
            ipFlowT packet{};
            packet.protocol = uint8_t(Pick(3) == 0 ? TCP : Pick(4) == 0 ? 1 : UDP);
            packet.source = Address();
            packet.destination = Address();
            packet.sourcePort = Port();
            packet.destinationPort = Port();
            packet.tos = uint8_t(Pick(4) << 2);
            packet.fragmentOffset = uint16_t(Pick(8) == 0 ? 185 : 0);
            return UdpFrame(Mac(), HOST, packet, Pick(2) == 0 ? -1 : int(Vid()));
        }
        }
    }

private:
    // Rules draw from pools twice as wide as the frames'.
    uint32_t Pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(random_); }
    uint32_t Address(uint32_t wide = 1) { return Ip(198, 18, uint8_t(Pick(4 * wide)), uint8_t(Pick(4 * wide))); }
    uint16_t Port(uint32_t wide = 1) { return uint16_t(1000 + Pick(16 * wide)); }
    uint16_t Vid(uint32_t wide = 1) { return uint16_t(1 + Pick(3 * wide)); }
    macT Mac(uint32_t wide = 1) { return Station(Pick(4 * wide)); }
    static constexpr uint32_t WIDE = 2;

    skPceEntryT Entry(uint32_t index)
    {
        static constexpr std::array<uint32_t, 4> prefixes = {16, 24, 30, 32};
        uint32_t action = 1 + Pick(8);
        switch (Pick(7)) {
        case 0:
            return PceEntry(index, KIT_PCE_PKT_MULTI, ALL_TYPES, {PceMac(SWITCHKIT_POLICY_FIELD_MAC_DA, Mac(WIDE))}, action);
        case 1:
            return PceEntry(index, KIT_PCE_PKT_MULTI, KIT_PCE_SUB_OTHER,
                            {PceField(SWITCHKIT_POLICY_FIELD_VID, Vid(WIDE), 0x0FFF, 2)}, action);
        case 2:
            return PceEntry(index, KIT_PCE_PKT_IPV4, 0, {PceField(PCE_FIELD_TOS, Pick(8) << 2, 0xFC, 1)}, action);
        case 3:
            // A field given twice: both compare.
            return PceEntry(index, KIT_PCE_PKT_IPV4, 0,
                            {PceField(PCE_FIELD_IP_SOURCE, Address(WIDE), 0xFFFF0000, 4),
                             PceField(PCE_FIELD_IP_SOURCE, Address(WIDE), 0x000000FF, 4)},
                            action);
        default: {
            // A 5-tuple: prefixes, a port block of a range expansion.
            uint32_t block = Pick(3);
            uint16_t port = uint16_t(Port(WIDE) & ~((1u << block) - 1));
            return PceEntry(index, KIT_PCE_PKT_MULTI, IPV4_PORTS,
                            {PceField(PCE_FIELD_PROTOCOL, Pick(2) == 0 ? UDP : TCP, 0xFF, 1),
                             PceField(PCE_FIELD_IP_SOURCE, Address(WIDE), PrefixBits(prefixes[Pick(4)]), 4),
                             PceField(PCE_FIELD_IP_DESTINATION, Address(WIDE), PrefixBits(prefixes[Pick(4)]), 4),
                             PceField(PCE_FIELD_L4_DESTINATION, port, 0xFFFF & ~((1u << block) - 1), 2)},
                            action);
        }
        }
    }

    std::mt19937 random_;
};

TEST(SwitchKitPceLookup, TheCompiledLookupFindsThePlainWalksFirstMatch)
{
    PceUdfsLoad();
    struct caseT {
        uint32_t seed;
        uint32_t entries;
    };
    for (const caseT &c : {caseT{1, 0}, caseT{2, 1}, caseT{3, 7}, caseT{4, 20}, caseT{5, 60}, caseT{6, 400}}) {
        pclMaker maker(c.seed);
        std::vector<skPceEntryT> entries = maker.Pcl(c.entries);
        skPceCompiledPtrT compiled = skPceCompile(entries);
        uint32_t hits = 0;
        for (uint32_t n = 0; n < 3000; n++) {
            std::vector<uint8_t> frame = maker.Frame();
            skPceKeyT plainKey;
            skPceKeyT compiledKey;
            skPceKeyMakeBare(frame.data(), uint32_t(frame.size()), 0x0101, 2, &plainKey);
            skPceKeyMakeBare(frame.data(), uint32_t(frame.size()), 0x0101, 2, &compiledKey);
            uint32_t expected = skPcePlainLookup(entries, plainKey);
            ASSERT_EQ(skPceCompiledLookup(*compiled, compiledKey), expected)
                << "seed " << c.seed << " frame " << n;
            hits += expected != SK_PCE_NO_ENTRY;
        }
        if (c.entries == 20) {
            EXPECT_GT(hits, 300u) << "the frames reach the rules";
            EXPECT_LT(hits, 2900u) << "and miss them too";
        }
        if (c.entries >= 60) {
            EXPECT_LT(skPceCompiledGroups(*compiled), c.entries / 2) << "fewer groups than entries";
        }
    }
}

TEST(SwitchKitPceLookup, TheLowestEntryWinsAndContradictionsNeverMatch)
{
    PceUdfsLoad();
    const pceFilterFieldT udp = PceField(PCE_FIELD_PROTOCOL, UDP, 0xFF, 1);
    const pceFilterFieldT tcp = PceField(PCE_FIELD_PROTOCOL, TCP, 0xFF, 1);
    const pceFilterFieldT dns = PceField(PCE_FIELD_L4_DESTINATION, 53, 0xFFFF, 2);
    const std::vector<uint8_t> query = UdpFrame(SERVER, HOST, {Ip(198, 18, 0, 1), Ip(198, 18, 0, 2), 999, 53});
    struct caseT {
        const char *what;
        std::vector<skPceEntryT> entries;
        uint32_t expected;
    };
    const std::vector<caseT> cases = {
        {"one key twice: the first", {PceEntry(0, 0, 0, {udp, dns}, 1), PceEntry(1, 0, 0, {udp, dns}, 2)}, 0},
        {"a wider rule after a narrow miss",
         {PceEntry(0, 0, 0, {tcp, dns}, 1), PceEntry(1, 0, 0, {dns}, 2), PceEntry(2, 0, 0, {udp, dns}, 3)},
         1},
        {"a later group's lower entry", {PceEntry(0, 0, 0, {tcp}, 1), PceEntry(1, 0, 0, {udp}, 2),
                                         PceEntry(2, 0, 0, {tcp, dns}, 3), PceEntry(3, 0, 0, {udp, dns}, 4)},
         1},
        {"udp and tcp at once never match", {PceEntry(0, 0, 0, {udp, tcp}, 1), PceEntry(1, 4, 0, {}, 2)}, 1},
        {"a sub-type the frame is not", {PceEntry(0, KIT_PCE_PKT_MULTI, KIT_PCE_SUB_IPV4_TCP, {dns}, 1),
                                         PceEntry(1, KIT_PCE_PKT_IPV6, 0, {}, 1)},
         SK_PCE_NO_ENTRY},
        {"an unknown packet type", {PceEntry(0, 5, 0, {}, 1)}, SK_PCE_NO_ENTRY},
    };
    for (const caseT &c : cases) {
        skPceCompiledPtrT compiled = skPceCompile(c.entries);
        skPceKeyT key;
        skPceKeyMakeBare(query.data(), uint32_t(query.size()), 0, 1, &key);
        EXPECT_EQ(skPceCompiledLookup(*compiled, key), c.expected) << c.what;
        skPceKeyMakeBare(query.data(), uint32_t(query.size()), 0, 1, &key);
        EXPECT_EQ(skPcePlainLookup(c.entries, key), c.expected) << c.what;
    }
}

// Device 0: port 1 bound to a PCL of rules of every action, port 3 to an
// empty PCL whose other-Ethernet row mirrors; every other port takes the
// default PCE action, which copies to the CPU.
class SwitchKitPcePath : public SwitchKitBoard {
protected:
    static constexpr uint32_t DROP = 1;
    static constexpr uint32_t TRAP = 2;
    static constexpr uint32_t COPY_MARKED = 3;
    static constexpr uint32_t DSCP = 4;
    static constexpr uint32_t REDIRECT = 5;
    static constexpr uint32_t FORWARD = 6;
    static constexpr uint32_t MIRROR = 7;
    static constexpr uint32_t COPY = 8;
    static constexpr uint8_t ANALYZER = 9;
    static constexpr uint8_t REDIRECT_PORT = 7;

    void SetUp() override
    {
        SwitchKitBoard::SetUp();
        PceUdfsLoad();
        VlanWrite(10, {{0, 4}}, {});
        ASSERT_EQ(coreMirrorAnalyzerSet(0, PortWord(0, ANALYZER)), GT_OK);
        ASSERT_EQ(gcosDscpMarkingEnable(0, 1), GT_OK);
        skPceDeviceViewT view = PceView(0);
        skPceActionT drop;
        drop.command = SK_PCE_DROP;
        skPceActionT trap;
        trap.command = SK_PCE_TRAP;
        skPceActionT marked;
        marked.copyToCpu = true;
        marked.markUserPriority = true;
        marked.userPriority = 5;
        marked.markTrafficClass = true;
        marked.trafficClass = 6;
        skPceActionT dscp;
        dscp.markDscp = true;
        dscp.dscp = 46;
        skPceActionT redirect;
        redirect.redirect = true;
        redirect.outLif = 2u << 28 | 10u << 16 | REDIRECT_PORT;
        skPceActionT mirror;
        mirror.copyToAnalyzer = true;
        skPceActionT copy;
        copy.copyToCpu = true;
        for (auto [id, action] : {std::pair{DROP, drop}, {TRAP, trap}, {COPY_MARKED, marked}, {DSCP, dscp},
                                  {REDIRECT, redirect}, {FORWARD, skPceActionT{}}, {MIRROR, mirror}, {COPY, copy}}) {
            PceActionSet(view, id, action);
        }
        const pceFilterFieldT udp = PceField(PCE_FIELD_PROTOCOL, UDP, 0xFF, 1);
        const pceFilterFieldT dns = PceField(PCE_FIELD_L4_DESTINATION, 53, 0xFFFF, 2);
        skPcePclT rules = PcePcl(
            40, {PceEntry(0, KIT_PCE_PKT_MULTI, IPV4_PORTS, {udp, dns}, DROP),
                 PceEntry(1, KIT_PCE_PKT_MULTI, ALL_TYPES, {PceMac(SWITCHKIT_POLICY_FIELD_MAC_DA, SERVER)}, TRAP),
                 PceEntry(2, KIT_PCE_PKT_IPV4, 0, {PceField(PCE_FIELD_IP_SOURCE, Ip(198, 18, 7, 0), 0xFFFFFF00, 4)},
                          COPY_MARKED),
                 PceEntry(3, KIT_PCE_PKT_IPV4, 0, {PceField(PCE_FIELD_IP_DESTINATION, Ip(198, 19, 0, 1), ~0u, 4)},
                          DSCP),
                 PceEntry(5, KIT_PCE_PKT_MULTI, KIT_PCE_SUB_OTHER,
                          {PceField(SWITCHKIT_POLICY_FIELD_ETHERTYPE, 0x88B6, 0xFFFF, 2)}, REDIRECT),
                 PceEntry(6, KIT_PCE_PKT_MULTI, IPV4_PORTS, {dns}, FORWARD)});
        rules.defaultActionByType[KIT_PCL_PROFILE_IPV6] = DROP;
        view.pcls.push_back(rules);
        view.pcls.push_back(PcePcl(41, {}));
        view.pcls[1].defaultActionByType[KIT_PCL_PROFILE_OTHER] = MIRROR;
        view.portPcl[1] = 0;
        view.portPcl[3] = 1;
        view.defaultActionId = COPY;
        skPcePublish(view);
    }

    static pceFateT Fate(uint8_t port, const std::vector<uint8_t> &frame) { return PceFate(0, port, frame); }

    static const switchKitTestFrameT *OutOf(const pceFateT &fate, uint8_t port)
    {
        for (const switchKitTestFrameT &f : fate.out) {
            if (f.device == 0 && f.port == port) {
                return &f;
            }
        }
        return nullptr;
    }
};

TEST_F(SwitchKitPcePath, EachActionOfThePortsPclActsOnRealFrames)
{
    const size_t flood = 2 * PORTS - 1;
    const ipFlowT query{Ip(198, 18, 0, 1), Ip(198, 18, 0, 2), 999, 53};
    pceFateT f = Fate(1, UdpFrame(Station(9), HOST, query));
    EXPECT_TRUE(f.dropped) << "UDP to port 53: the first rule drops it";
    EXPECT_TRUE(f.out.empty());

    f = Fate(1, UdpFrame(SERVER, HOST, query));
    EXPECT_TRUE(f.dropped) << "the drop comes before the trap of its address";

    ipFlowT tcpQuery = query;
    tcpQuery.protocol = TCP;
    f = Fate(1, UdpFrame(Station(9), HOST, tcpQuery));
    EXPECT_EQ(f.out.size(), flood) << "TCP to port 53: the forward rule, bridged";
    EXPECT_TRUE(f.cpu.empty());

    f = Fate(1, EthFrame(SERVER, HOST));
    ASSERT_EQ(f.cpu.size(), 1u) << "trapped by its destination";
    EXPECT_EQ(f.cpu[0].frame.cpuCode, 6);
    EXPECT_TRUE(f.out.empty());

    const ipFlowT marked{Ip(198, 18, 7, 9), Ip(198, 18, 0, 2), 999, 80};
    f = Fate(1, UdpFrame(Station(9), HOST, marked, 10));
    ASSERT_EQ(f.cpu.size(), 1u) << "copied to the CPU";
    EXPECT_EQ(f.cpu[0].frame.queue, 6) << "in its marked traffic class";
    EXPECT_EQ(f.out.size(), flood);
    const switchKitTestFrameT *tagged = OutOf(f, 4);
    ASSERT_NE(tagged, nullptr);
    EXPECT_EQ(tagged->data[14] >> 5, 5) << "out tagged with its marked user priority";

    const ipFlowT toDscp{.source = Ip(198, 18, 0, 1), .destination = Ip(198, 19, 0, 1), .tos = 0x03};
    f = Fate(1, UdpFrame(Station(9), HOST, toDscp));
    const switchKitTestFrameT *remarked = OutOf(f, 2);
    ASSERT_NE(remarked, nullptr);
    EXPECT_EQ(remarked->data[15], 46 << 2 | 0x03) << "DSCP set, ECN kept";
    EXPECT_EQ(IpChecksum(remarked->data.data() + 14, 20), 0) << "its header checksum made again";

    f = Fate(1, EthFrame(Station(9), HOST, 0x88B6));
    ASSERT_EQ(f.out.size(), 1u) << "redirected to the outLif's port alone";
    EXPECT_EQ(f.out[0].port, REDIRECT_PORT);
    EXPECT_EQ(f.out[0].data.size(), 60u) << "untagged, as VLAN 10 has the port";

    f = Fate(1, EthFrame(SERVER, HOST, 0x8847));
    EXPECT_TRUE(f.cpu.empty()) << "MPLS is none of the trap's sub-types";
    EXPECT_EQ(f.out.size(), flood);

    f = Fate(1, EthFrame(Station(9), HOST, 0x86DD));
    EXPECT_TRUE(f.dropped) << "IPv6 matching no rule: its row's default drops it";
    f = Fate(1, EthFrame(Station(9), HOST, 0x88B5));
    EXPECT_EQ(f.out.size(), flood) << "other Ethernet matching no rule, no default: bridged";
    EXPECT_TRUE(f.cpu.empty());

    f = Fate(3, EthFrame(Station(9), HOST, 0x88B5));
    EXPECT_NE(OutOf(f, ANALYZER), nullptr) << "the empty PCL's row mirrors";
    EXPECT_EQ(f.out.size(), flood + 1) << "and bridges";
    f = Fate(2, UdpFrame(Station(9), HOST, query));
    EXPECT_EQ(f.cpu.size(), 1u) << "a port without a PCL: the default PCE action copies";
    EXPECT_EQ(f.out.size(), flood);
}

TEST_F(SwitchKitPcePath, APublishedViewReplacesTheLastWholeAndAClearForgetsIt)
{
    const std::vector<uint8_t> frame = EthFrame(SERVER, HOST);
    EXPECT_EQ(Fate(1, frame).cpu.size(), 1u);
    skPceDeviceViewT view = PceView(0);
    skPceActionT drop;
    drop.command = SK_PCE_DROP;
    PceActionSet(view, 1, drop);
    view.defaultActionId = 1;
    skPcePublish(view);
    EXPECT_TRUE(Fate(1, frame).dropped) << "no PCL any more: the default PCE action";
    EXPECT_TRUE(Fate(0, frame).dropped);
    skPceDataPathClear();
    pceFateT f = Fate(1, frame);
    EXPECT_FALSE(f.dropped);
    EXPECT_EQ(f.out.size(), 2 * PORTS - 1);
    view.device = 1;
    skPcePublish(view);
    EXPECT_FALSE(Fate(1, frame).dropped) << "device 1's view is not device 0's";
}

}  // namespace

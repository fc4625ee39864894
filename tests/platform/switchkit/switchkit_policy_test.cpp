// Policy rules in the data path: the first valid rule of a frame's packet
// type that the frame matches traps it, drops it or forwards it with
// copies; the policy key finds each anchor of a frame, and a field the
// frame does not hold does not match.
#include <cstring>
#include <memory>

#include "switchkit_fdb.h"
#include "switchkit_ip_frames.h"
#include "switchkit_ipv4.h"
#include "switchkit_mirror.h"
#include "switchkit_policy.h"
#include "switchkit_policyint.h"

namespace {

constexpr macT CONTROL = {0x00, 0xE0, 0x2B, 0x00, 0x00, 0x04};
constexpr uint32_t UDF = SWITCHKIT_POLICY_UDF_FIRST;

using matchesT = std::array<kitPclMatchT, SWITCHKIT_POLICY_MATCHES>;
using bytesT = std::vector<uint8_t>;

kitPclMatchT BytesMatch(uint32_t field, std::initializer_list<uint8_t> value, std::initializer_list<uint8_t> mask)
{
    kitPclMatchT m{1, field, {}, {}};
    std::copy(value.begin(), value.end(), m.value.begin());
    std::copy(mask.begin(), mask.end(), m.mask.begin());
    return m;
}

kitPclMatchT VidMatch(uint16_t vid)
{
    return BytesMatch(SWITCHKIT_POLICY_FIELD_VID, {uint8_t(vid >> 8), uint8_t(vid)}, {0x0F, 0xFF});
}

kitPclMatchT MacMatch(uint32_t field, const macT &mac)
{
    kitPclMatchT m{1, field, {}, {}};
    std::copy(mac.begin(), mac.end(), m.value.begin());
    std::fill(m.mask.begin(), m.mask.begin() + 6, 0xFF);
    return m;
}

// An internal field of no width: a number in host order.
kitPclMatchT NumberMatch(uint32_t field, uint32_t value)
{
    kitPclMatchT m{1, field, {}, {}};
    uint32_t all = 0xFFFFFFFF;
    std::memcpy(m.value.data(), &value, 4);
    std::memcpy(m.mask.data(), &all, 4);
    return m;
}

kitPclActionT Action(uint32_t command, bool copyToCpu = false, bool copyToAnalyzer = false)
{
    return {command, copyToAnalyzer ? 1u : 0u, copyToCpu ? 1u : 0u, 0, 0, 0, 0, 0, 0};
}

GT_STATUS DropRule(uint32_t index, uint32_t packetType, std::initializer_list<kitPclMatchT> matches)
{
    matchesT rule{};
    std::copy(matches.begin(), matches.end(), rule.begin());
    return pclRuleWrite(0, index, packetType, rule, Action(SWITCHKIT_POLICY_DROP));
}

class SwitchKitPolicy : public SwitchKitBoard {
protected:
    void SetUp() override
    {
        SwitchKitBoard::SetUp();
        VlanWrite(10, {{0, 1}}, {});
    }

    // Where a frame in on port 0.1 went: the ports, and whether the CPU got it.
    static std::pair<size_t, size_t> Fate(const bytesT &frame)
    {
        In(0, 1, frame);
        return {SwitchKitTestFramesTake().size(), SwitchKitTestCpuFramesTake().size()};
    }

    // Whether a policy rule dropped a frame in on a port of device 0.
    static bool Dropped(const bytesT &frame, uint8_t port = 1)
    {
        switchKitPathCountersT before{};
        switchKitPathCountersT after{};
        EXPECT_EQ(SwitchKitPathCountersGet(0, &before), GT_OK);
        In(0, port, frame);
        SwitchKitTestFramesTake();
        SwitchKitTestCpuFramesTake();
        EXPECT_EQ(SwitchKitPathCountersGet(0, &after), GT_OK);
        return after.policyDropped != before.policyDropped;
    }
};

TEST_F(SwitchKitPolicy, TheFirstMatchingRuleTrapsDropsOrForwardsWithCopies)
{
    const bytesT control = EthFrame(CONTROL, STATION_A, ETHERTYPE_TEST, 10);
    const bytesT otherVlan = EthFrame(CONTROL, STATION_A, ETHERTYPE_TEST, 1);
    const size_t flood = 2 * PORTS - 1;
    // Nothing set: unknown, it floods VLAN 10.
    EXPECT_EQ(Fate(control), (std::pair<size_t, size_t>{flood, 0}));

    matchesT trap{};
    trap[0] = VidMatch(10);
    trap[3] = MacMatch(SWITCHKIT_POLICY_FIELD_MAC_DA, CONTROL);
    const uint32_t ANY = SWITCHKIT_POLICY_PACKET_ANY;
    ASSERT_EQ(pclRuleWrite(0, 5, ANY, trap, Action(SWITCHKIT_POLICY_TRAP)), GT_OK);
    EXPECT_EQ(Fate(control), (std::pair<size_t, size_t>{0, 1})) << "trapped: the CPU only";
    EXPECT_EQ(Fate(otherVlan), (std::pair<size_t, size_t>{flood, 0})) << "VID 1 does not match";

    // A rule before it wins: forward with a copy to the CPU.
    matchesT vlanOnly{};
    vlanOnly[0] = VidMatch(10);
    ASSERT_EQ(pclRuleWrite(0, 2, ANY, vlanOnly, Action(SWITCHKIT_POLICY_FORWARD, true)), GT_OK);
    EXPECT_EQ(Fate(control), (std::pair<size_t, size_t>{flood, 1})) << "forwarded and copied";
    ASSERT_EQ(pclRuleWrite(0, 2, ANY, vlanOnly, Action(SWITCHKIT_POLICY_DROP)), GT_OK);
    EXPECT_EQ(Fate(control), (std::pair<size_t, size_t>{0, 0})) << "dropped";
    ASSERT_EQ(pclRuleInvalidate(0, 2), GT_OK);
    EXPECT_EQ(pclRuleInvalidate(0, 2), GT_NOT_FOUND);
    EXPECT_EQ(Fate(control), (std::pair<size_t, size_t>{0, 1})) << "the trap again";
    // Rules are the device's own.
    In(1, 1, EthFrame(CONTROL, STATION_B, ETHERTYPE_TEST, 10));
    EXPECT_EQ(SwitchKitTestCpuFramesTake().size(), 0u);
    SwitchKitTestFramesTake();

    // A copy to the analyser port as received.
    ASSERT_EQ(coreMirrorAnalyzerSet(0, PortWord(1, 9)), GT_OK);
    ASSERT_EQ(pclRuleWrite(0, 5, ANY, trap, Action(SWITCHKIT_POLICY_FORWARD, false, true)), GT_OK);
    In(0, 1, control);
    size_t copies = 0;
    for (const switchKitTestFrameT &f : SwitchKitTestFramesTake()) {
        copies += f.device == 1 && f.port == 9 && f.data == control;
    }
    EXPECT_EQ(copies, 1u);

    matchesT unknown{};
    unknown[0] = {1, 0x03, {}, {}};
    EXPECT_EQ(pclRuleWrite(0, 6, ANY, unknown, Action(SWITCHKIT_POLICY_DROP)), GT_BAD_PARAM);
    unknown[0].field = SWITCHKIT_POLICY_UDF_LAST + 1;
    EXPECT_EQ(pclRuleWrite(0, 6, ANY, unknown, Action(SWITCHKIT_POLICY_DROP)), GT_BAD_PARAM);
    EXPECT_EQ(pclRuleWrite(0, SWITCHKIT_POLICY_RULES, ANY, trap, Action(SWITCHKIT_POLICY_DROP)), GT_BAD_PARAM);
    EXPECT_EQ(pclRuleWrite(0, 6, ANY, trap, Action(3)), GT_BAD_PARAM);
    EXPECT_EQ(pclRuleWrite(0, 6, ANY + 1, trap, Action(SWITCHKIT_POLICY_DROP)), GT_BAD_PARAM);
}

// Frames for the key: the addresses, then the given bytes.
bytesT Frame(std::initializer_list<uint8_t> after, size_t padTo = 0, uint8_t pad = 0)
{
    bytesT f(BROADCAST.begin(), BROADCAST.end());
    f.insert(f.end(), STATION_A.begin(), STATION_A.end());
    f.insert(f.end(), after);
    if (f.size() < padTo) {
        f.resize(padTo, pad);
    }
    return f;
}

// An IPv4 header of `words` 32-bit words for a protocol, then the bytes given.
std::vector<uint8_t> Ipv4(uint8_t words, uint8_t protocol, std::initializer_list<uint8_t> after = {},
                          uint16_t fragment = 0)
{
    std::vector<uint8_t> h(size_t(words) * 4, 0);
    h[0] = uint8_t(0x40 | words);
    h[6] = uint8_t(fragment >> 8);
    h[7] = uint8_t(fragment);
    h[9] = protocol;
    h.insert(h.end(), after);
    return h;
}

bytesT Concat(std::initializer_list<std::vector<uint8_t>> parts)
{
    bytesT f;
    for (const auto &p : parts) {
        f.insert(f.end(), p.begin(), p.end());
    }
    return f;
}

bytesT Addresses()
{
    return Frame({});
}

std::vector<uint8_t> Zeros(size_t n)
{
    return std::vector<uint8_t>(n, 0);
}

TEST(SwitchKitPolicyKey, EachAnchorLiesWhereTheFrameHoldsItsLayer)
{
    constexpr uint32_t NONE = SK_POLICY_NO_LAYER;
    constexpr uint32_t V4 = SWITCHKIT_POLICY_PACKET_IPV4;
    constexpr uint32_t V6 = SWITCHKIT_POLICY_PACKET_IPV6;
    constexpr uint32_t ETH = SWITCHKIT_POLICY_PACKET_ETHERNET;
    const std::vector<uint8_t> tag = {0x81, 0x00, 0x00, 0x0A};
    const std::vector<uint8_t> nestedTag = {0x91, 0x00, 0x00, 0x14};
    const std::vector<uint8_t> typeIpv4 = {0x08, 0x00};
    const std::vector<uint8_t> udp = Zeros(8);
    std::vector<uint8_t> tcpOptions = Zeros(32);
    tcpOptions[12] = 0x80;  // data offset 8 words
    std::vector<uint8_t> tcpShortOffset = Zeros(20);
    tcpShortOffset[12] = 0x40;  // 4 words: less than a TCP header
    struct caseT {
        const char *what;
        bytesT frame;
        uint32_t packetType, l3, l4, l5;
    };
    const caseT cases[] = {
        {"untagged UDP", Concat({Addresses(), typeIpv4, Ipv4(5, 17), udp, Zeros(4)}), V4, 14, 34, 42},
        {"tagged UDP", Concat({Addresses(), tag, typeIpv4, Ipv4(5, 17), udp}), V4, 18, 38, 46},
        {"double-tagged: the nested TPID outside", Concat({Addresses(), nestedTag, tag, typeIpv4, Ipv4(5, 17), udp}),
         V4, 22, 42, 50},
        {"a third tag is the type", Concat({Addresses(), tag, tag, tag, typeIpv4, Ipv4(5, 17)}), ETH, 22, NONE, NONE},
        {"IPv4 with options, TCP with options", Concat({Addresses(), typeIpv4, Ipv4(7, 6), tcpOptions}), V4, 14, 42,
         74},
        {"a later fragment has no layer 4", Concat({Addresses(), typeIpv4, Ipv4(5, 17, {}, 0x00B9), udp}), V4, 14,
         NONE, NONE},
        {"the first fragment has", Concat({Addresses(), typeIpv4, Ipv4(5, 17, {}, 0x2000), udp}), V4, 14, 34, 42},
        {"not an IP protocol with layer 5", Concat({Addresses(), typeIpv4, Ipv4(5, 1), Zeros(8)}), V4, 14, 34, NONE},
        {"IHL below 5", Concat({Addresses(), typeIpv4, Ipv4(4, 17), Zeros(20)}), V4, 14, NONE, NONE},
        {"version not 4", [&] {
             bytesT f = Concat({Addresses(), typeIpv4, Ipv4(5, 17), udp});
             f[14] = 0x65;
             return f;
         }(),
         V4, 14, NONE, NONE},
        {"IPv4 header cut short", Concat({Addresses(), typeIpv4, Zeros(19)}), V4, 14, NONE, NONE},
        {"options past the end", Concat({Addresses(), typeIpv4, Ipv4(5, 17), Zeros(3)}), V4, 14, 34, NONE},
        {"IHL past the end", [&] {
             bytesT f = Concat({Addresses(), typeIpv4, Ipv4(5, 17), Zeros(10)});
             f[14] = 0x4F;
             return f;
         }(),
         V4, 14, NONE, NONE},
        {"UDP header cut short", Concat({Addresses(), typeIpv4, Ipv4(5, 17), Zeros(7)}), V4, 14, 34, NONE},
        {"UDP header, nothing after", Concat({Addresses(), typeIpv4, Ipv4(5, 17), udp}), V4, 14, 34, 42},
        {"TCP data offset past the end", Concat({Addresses(), typeIpv4, Ipv4(5, 6), Zeros(12), {0x60},
                                                 Zeros(7)}),
         V4, 14, 34, NONE},
        {"TCP data offset below 5", Concat({Addresses(), typeIpv4, Ipv4(5, 6), tcpShortOffset}), V4, 14, 34, NONE},
        {"IPv6: layer 3 only", Concat({Addresses(), {0x86, 0xDD, 0x60}, Zeros(39), udp}), V6, 14, NONE, NONE},
        {"tagged IPv6", Concat({Addresses(), tag, {0x86, 0xDD, 0x60}, Zeros(39)}), V6, 18, NONE, NONE},
        {"IPX in Ethernet II", Concat({Addresses(), {0x81, 0x37, 0xFF, 0xFF}, Zeros(28)}), ETH, 14, NONE, NONE},
        {"NetWare raw IPX", Concat({Addresses(), {0x00, 0x1E, 0xFF, 0xFF}, Zeros(28)}), ETH, 14, NONE, NONE},
        {"802.2 LLC", Concat({Addresses(), {0x00, 0x26, 0x42, 0x42, 0x03}, Zeros(35)}), ETH, 17, NONE, NONE},
        {"tagged 802.2 LLC", Concat({Addresses(), tag, {0x00, 0x26, 0xE0, 0xE0, 0x03}, Zeros(35)}), ETH, 21, NONE,
         NONE},
        {"SNAP", Concat({Addresses(), {0x00, 0x26, 0xAA, 0xAA, 0x03, 0x00, 0x00, 0x0C, 0x20, 0x00}, Zeros(30)}),
         ETH, 22, NONE, NONE},
        {"SNAP carrying IPv4", Concat({Addresses(), {0x00, 0x30, 0xAA, 0xAA, 0x03, 0, 0, 0, 0x08, 0x00},
                                       Ipv4(5, 17), udp}),
         V4, 22, 42, 50},
        {"SNAP header cut short", Concat({Addresses(), {0x00, 0x26, 0xAA, 0xAA, 0x03, 0, 0}}), ETH, NONE, NONE,
         NONE},
        {"LLC header cut short", Concat({Addresses(), {0x00, 0x26, 0x42, 0x42}}), ETH, NONE, NONE, NONE},
        {"no type", Addresses(), ETH, NONE, NONE, NONE},
        {"a tag and no type", Concat({Addresses(), tag}), ETH, NONE, NONE, NONE},
        {"half an address", bytesT(BROADCAST.begin(), BROADCAST.begin() + 3), ETH, NONE, NONE, NONE},
    };
    for (const caseT &c : cases) {
        // On the heap at its own length, so a read past it is caught.
        std::unique_ptr<uint8_t[]> frame(new uint8_t[c.frame.size()]);
        std::copy(c.frame.begin(), c.frame.end(), frame.get());
        skPolicyKeyT key;
        skPolicyKeyParse(frame.get(), uint32_t(c.frame.size()), 0x9100, &key);
        EXPECT_EQ(key.packetType, c.packetType) << c.what;
        EXPECT_EQ(key.layer[SWITCHKIT_ANCHOR_L2], 0u) << c.what;
        EXPECT_EQ(key.layer[SWITCHKIT_ANCHOR_L3], c.l3) << c.what;
        EXPECT_EQ(key.layer[SWITCHKIT_ANCHOR_L4], c.l4) << c.what;
        EXPECT_EQ(key.layer[SWITCHKIT_ANCHOR_L5], c.l5) << c.what;
    }
    // Without nested VLANs only 802.1Q is a tag.
    bytesT nested = Concat({Addresses(), nestedTag, typeIpv4, Ipv4(5, 17)});
    skPolicyKeyT key;
    skPolicyKeyParse(nested.data(), uint32_t(nested.size()), 0x8100, &key);
    EXPECT_EQ(key.packetType, ETH);
    EXPECT_EQ(key.layer[SWITCHKIT_ANCHOR_L3], 14u);
}

TEST_F(SwitchKitPolicy, UserDefinedFieldsReadFromTheirAnchorsWithinTheFrame)
{
    // One field per anchor: 4 bytes at offset 2.
    for (uint32_t anchor = 0; anchor < SWITCHKIT_ANCHORS; anchor++) {
        ASSERT_EQ(pclUserDefinedFieldSet(UDF + anchor, anchor, 2, 4), GT_OK);
    }
    ASSERT_EQ(pclUserDefinedFieldSet(SWITCHKIT_POLICY_UDF_LAST, SWITCHKIT_ANCHOR_L3, 0, 1), GT_OK);
    EXPECT_EQ(pclUserDefinedFieldSet(UDF, SWITCHKIT_ANCHORS, 0, 1), GT_BAD_PARAM);
    EXPECT_EQ(pclUserDefinedFieldSet(UDF, SWITCHKIT_ANCHOR_L2, 0, 5), GT_BAD_PARAM);
    EXPECT_EQ(pclUserDefinedFieldSet(UDF, SWITCHKIT_ANCHOR_L2, 0, 0), GT_BAD_PARAM);
    EXPECT_EQ(pclUserDefinedFieldSet(UDF - 1, SWITCHKIT_ANCHOR_L2, 0, 1), GT_BAD_PARAM);
    EXPECT_EQ(pclUserDefinedFieldSet(SWITCHKIT_POLICY_UDF_LAST + 1, SWITCHKIT_ANCHOR_L2, 0, 1), GT_BAD_PARAM);

    // A tagged TCP packet with IPv4 options: every byte its own value.
    bytesT frame = EthFrame(BROADCAST, STATION_A, 0x0800, 10, 0, 18 + 24 + 24 + 8);
    for (size_t i = 18; i < frame.size(); i++) {
        frame[i] = uint8_t(i);
    }
    frame[18] = 0x46;           // IPv4, 24-byte header
    frame[18 + 6] = 0x40;       // don't fragment, offset 0
    frame[18 + 7] = 0;
    frame[18 + 9] = 6;          // TCP
    frame[18 + 24 + 12] = 0x60;  // data offset 24
    const uint32_t l3 = 18, l4 = 42, l5 = 66;
    auto at = [&](uint32_t from) {
        return BytesMatch(0, {frame[from], frame[from + 1], frame[from + 2], frame[from + 3]}, {0xFF, 0xFF, 0xFF, 0xFF});
    };
    struct caseT {
        uint32_t anchor, start;
    };
    for (caseT c : {caseT{SWITCHKIT_ANCHOR_L2, 0}, caseT{SWITCHKIT_ANCHOR_L3, l3}, caseT{SWITCHKIT_ANCHOR_L4, l4},
                    caseT{SWITCHKIT_ANCHOR_L5, l5}}) {
        kitPclMatchT m = at(c.start + 2);
        m.field = UDF + c.anchor;
        ASSERT_EQ(DropRule(0, SWITCHKIT_POLICY_PACKET_ANY, {m}), GT_OK);
        EXPECT_TRUE(Dropped(frame)) << "anchor " << c.anchor;
        m.value[3] ^= 1;
        ASSERT_EQ(DropRule(0, SWITCHKIT_POLICY_PACKET_ANY, {m}), GT_OK);
        EXPECT_FALSE(Dropped(frame)) << "anchor " << c.anchor << ", one bit off";
    }
    // The bytes up to the frame's end are held, one more is not, whatever
    // the mask: layer 5 holds 8 bytes, the field ends at 6.
    kitPclMatchT any = BytesMatch(UDF + SWITCHKIT_ANCHOR_L5, {}, {});
    ASSERT_EQ(pclUserDefinedFieldSet(UDF + SWITCHKIT_ANCHOR_L5, SWITCHKIT_ANCHOR_L5, 4, 4), GT_OK);
    ASSERT_EQ(DropRule(0, SWITCHKIT_POLICY_PACKET_ANY, {any}), GT_OK);
    EXPECT_TRUE(Dropped(frame)) << "the last four bytes";
    ASSERT_EQ(pclUserDefinedFieldSet(UDF + SWITCHKIT_ANCHOR_L5, SWITCHKIT_ANCHOR_L5, 5, 4), GT_OK);
    EXPECT_FALSE(Dropped(frame)) << "one byte past the end";
    // A frame without the layer, and a field never defined, match nothing.
    ASSERT_EQ(pclUserDefinedFieldSet(UDF + SWITCHKIT_ANCHOR_L5, SWITCHKIT_ANCHOR_L4, 0, 1), GT_OK);
    EXPECT_FALSE(Dropped(EthFrame(BROADCAST, STATION_A, 0x86DD, 10, 0, 100))) << "IPv6: no layer 4";
    EXPECT_TRUE(Dropped(frame));
    ASSERT_EQ(DropRule(0, SWITCHKIT_POLICY_PACKET_ANY, {BytesMatch(UDF + 9, {}, {})}), GT_OK);
    EXPECT_FALSE(Dropped(frame)) << "not defined";
    // The last field, layer 3 byte 0.
    ASSERT_EQ(DropRule(0, SWITCHKIT_POLICY_PACKET_ANY, {BytesMatch(SWITCHKIT_POLICY_UDF_LAST, {0x46}, {0xFF})}), GT_OK);
    EXPECT_TRUE(Dropped(frame));
}

TEST_F(SwitchKitPolicy, ARuleMatchesOnlyFramesOfItsPacketType)
{
    const macT dst = BROADCAST;
    const bytesT ipv4 = UdpFrame(dst, STATION_A, {Ip(198, 18, 0, 1), Ip(198, 18, 0, 2)});
    const bytesT ipv6 = EthFrame(dst, STATION_A, 0x86DD, -1, 0, 80);
    const bytesT arp = EthFrame(dst, STATION_A, 0x0806);
    const bytesT snapIpv4 = Concat({Addresses(), {0x00, 0x30, 0xAA, 0xAA, 0x03, 0, 0, 0, 0x08, 0x00},
                                    Ipv4(5, 17), Zeros(8)});
    const kitPclMatchT onDa = MacMatch(SWITCHKIT_POLICY_FIELD_MAC_DA, dst);
    struct caseT {
        uint32_t packetType;
        bool ipv4, ipv6, other, snapIpv4;
    };
    const caseT cases[] = {
        {SWITCHKIT_POLICY_PACKET_IPV4, true, false, false, true},
        {SWITCHKIT_POLICY_PACKET_IPV6, false, true, false, false},
        {SWITCHKIT_POLICY_PACKET_ETHERNET, false, false, true, false},
        {SWITCHKIT_POLICY_PACKET_ANY, true, true, true, true},
    };
    for (const caseT &c : cases) {
        ASSERT_EQ(DropRule(0, c.packetType, {onDa}), GT_OK);
        EXPECT_EQ(Dropped(ipv4), c.ipv4) << c.packetType;
        EXPECT_EQ(Dropped(ipv6), c.ipv6) << c.packetType;
        EXPECT_EQ(Dropped(arp), c.other) << c.packetType;
        EXPECT_EQ(Dropped(snapIpv4), c.snapIpv4) << c.packetType;
    }
    // A later rule of the frame's type matches when an earlier one of
    // another type does not.
    matchesT trap{};
    trap[0] = onDa;
    ASSERT_EQ(DropRule(0, SWITCHKIT_POLICY_PACKET_IPV6, {onDa}), GT_OK);
    ASSERT_EQ(pclRuleWrite(0, 1, SWITCHKIT_POLICY_PACKET_IPV4, trap, Action(SWITCHKIT_POLICY_TRAP)), GT_OK);
    EXPECT_EQ(Fate(ipv4), (std::pair<size_t, size_t>{0, 1}));
}

TEST_F(SwitchKitPolicy, FrameAndInternalFieldsMatchTheirValues)
{
    constexpr macT ROUTER = {0x00, 0xE0, 0x2B, 0x00, 0x00, 0x01};
    constexpr macT MULTICAST = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x05};
    // STATION_B known in VLAN 10; the router's MAC in VLAN 1, port 0.1
    // routing.
    In(0, 2, EthFrame(BROADCAST, STATION_B, ETHERTYPE_TEST, 10));
    SwitchKitTestFramesTake();
    gtMacEntryT router{};
    std::copy(ROUTER.begin(), ROUTER.end(), router.macAddr);
    router.destination = SWITCHKIT_CPU_PORT;
    router.vid = 1;
    router.daRoute = 1;
    ASSERT_EQ(gfdbAddMacEntry(&router, 1), GT_OK);
    ASSERT_EQ(ipv4EnableVr(0, 1), GT_OK);
    ASSERT_EQ(linkLayerLifCreate(uint16_t(PortWord(0, 1)), kitInLifConfigT{}), GT_OK);
    ASSERT_EQ(ipv4BindIfToVrid(uint16_t(PortWord(0, 1)), 0), GT_OK);
    const ipFlowT flow{Ip(198, 18, 0, 1), Ip(198, 18, 0, 2)};
    const bytesT toRouter = UdpFrame(ROUTER, STATION_A, flow);
    const bytesT tagged = EthFrame(STATION_B, STATION_A, ETHERTYPE_TEST, 10, 5);

    struct caseT {
        const char *what;
        kitPclMatchT match;
        bytesT frame;
        uint8_t port;
        bool dropped;
    };
    const caseT cases[] = {
        {"MAC SA", MacMatch(SWITCHKIT_POLICY_FIELD_MAC_SA, STATION_A), tagged, 1, true},
        {"MAC SA, another", MacMatch(SWITCHKIT_POLICY_FIELD_MAC_SA, STATION_B), tagged, 1, false},
        {"MAC SA under a mask", BytesMatch(SWITCHKIT_POLICY_FIELD_MAC_SA, {0x02, 0, 0, 9, 9, 9}, {0xFF, 0xFF, 0xFF}),
         tagged, 1, true},
        {"bytes 12-13 of a tagged frame: the TPID", BytesMatch(SWITCHKIT_POLICY_FIELD_ETHERTYPE, {0x81, 0x00},
                                                               {0xFF, 0xFF}),
         tagged, 1, true},
        {"bytes 12-13 of an untagged frame", BytesMatch(SWITCHKIT_POLICY_FIELD_ETHERTYPE, {0x08, 0x00}, {0xFF, 0xFF}),
         toRouter, 1, true},
        {"the assigned VID", VidMatch(10), tagged, 1, true},
        {"the assigned VID of an untagged frame", VidMatch(1), toRouter, 1, true},
        {"ingress interface", BytesMatch(SWITCHKIT_POLICY_FIELD_INLIF, {0x00, 0x01}, {0xFF, 0xFF}), tagged, 1, true},
        {"ingress interface, another port", BytesMatch(SWITCHKIT_POLICY_FIELD_INLIF, {0x00, 0x01}, {0xFF, 0xFF}),
         tagged, 2, false},
        {"broadcast", NumberMatch(SWITCHKIT_POLICY_FIELD_DA_TYPE, SWITCHKIT_POLICY_DA_BROADCAST),
         EthFrame(BROADCAST, STATION_A), 1, true},
        {"broadcast is not multicast", NumberMatch(SWITCHKIT_POLICY_FIELD_DA_TYPE, SWITCHKIT_POLICY_DA_MULTICAST),
         EthFrame(BROADCAST, STATION_A), 1, false},
        {"multicast", NumberMatch(SWITCHKIT_POLICY_FIELD_DA_TYPE, SWITCHKIT_POLICY_DA_MULTICAST),
         EthFrame(MULTICAST, STATION_A), 1, true},
        {"unicast", NumberMatch(SWITCHKIT_POLICY_FIELD_DA_TYPE, SWITCHKIT_POLICY_DA_UNICAST), tagged, 1, true},
        {"destination known", NumberMatch(SWITCHKIT_POLICY_FIELD_DA_KNOWN, 1), tagged, 1, true},
        {"destination unknown", NumberMatch(SWITCHKIT_POLICY_FIELD_DA_KNOWN, 0),
         EthFrame(CONTROL, STATION_A, ETHERTYPE_TEST, 10), 1, true},
        {"routed: IPv4 to the router from a routing port", NumberMatch(SWITCHKIT_POLICY_FIELD_ROUTED, 1), toRouter,
         1, true},
        {"bridged: from a port that does not route", NumberMatch(SWITCHKIT_POLICY_FIELD_ROUTED, 0), toRouter, 3,
         true},
        {"bridged: not IPv4", NumberMatch(SWITCHKIT_POLICY_FIELD_ROUTED, 1), EthFrame(ROUTER, STATION_A, 0x0806), 1,
         false},
    };
    for (const caseT &c : cases) {
        ASSERT_EQ(DropRule(0, SWITCHKIT_POLICY_PACKET_ANY, {c.match}), GT_OK);
        EXPECT_EQ(Dropped(c.frame, c.port), c.dropped) << c.what;
    }
}

}  // namespace

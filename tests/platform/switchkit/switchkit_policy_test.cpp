// The policy key of a frame: each anchor where the frame holds its layer,
// and the user-defined fields, loaded through the kit's call, read from
// their anchors within the frame and absent past its end.
#include <cstring>
#include <memory>
#include <optional>

#include "switchkit_ip_frames.h"
#include "switchkit_pce.h"
#include "switchkit_policy.h"
#include "switchkit_policyint.h"

namespace {

constexpr uint32_t UDF = SWITCHKIT_POLICY_UDF_FIRST;
using bytesT = std::vector<uint8_t>;

// The kit's offset type of an anchor.
constexpr uint32_t OFFSET_TYPES[SWITCHKIT_ANCHORS] = {KIT_PCL_OFFSET_L2, KIT_PCL_OFFSET_L3, KIT_PCL_OFFSET_L4,
                                                      KIT_PCL_OFFSET_L5};

GT_STATUS UdfSet(uint32_t fieldId, uint32_t anchor, uint8_t offset, uint8_t length)
{
    return gtPclSetUserDefinedField(fieldId, kitPclUdfT{OFFSET_TYPES[anchor], offset, length, 0, 0});
}

// The field's bytes in the frame's key, high first; nullopt when the frame
// does not hold it.
std::optional<uint64_t> FieldOf(const bytesT &frame, uint32_t field)
{
    skPolicyKeyT key{};
    skPolicyKeyParse(frame.data(), uint32_t(frame.size()), 0x8100, &key);
    uint64_t bytes = 0;
    uint64_t width = 0;
    if (!skPolicyFieldRead(key, field, &bytes, &width))
        return std::nullopt;
    return bytes & width;
}

uint64_t BytesOf(const bytesT &frame, uint32_t from, uint32_t count)
{
    uint64_t value = 0;
    for (uint32_t i = 0; i < count; i++)
        value |= uint64_t(frame[from + i]) << (56 - 8 * i);
    return value;
}

class SwitchKitPolicy : public SwitchKitBoard {};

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
        ASSERT_EQ(UdfSet(UDF + anchor, anchor, 2, 4), GT_OK);
    }
    ASSERT_EQ(UdfSet(SWITCHKIT_POLICY_UDF_LAST, SWITCHKIT_ANCHOR_L3, 0, 1), GT_OK);
    EXPECT_EQ(gtPclSetUserDefinedField(UDF, kitPclUdfT{2, 0, 1, 0, 0}), GT_BAD_PARAM) << "no such offset type";
    EXPECT_EQ(UdfSet(UDF, SWITCHKIT_ANCHOR_L2, 0, 3), GT_BAD_PARAM);
    EXPECT_EQ(UdfSet(UDF, SWITCHKIT_ANCHOR_L2, 0, 0), GT_BAD_PARAM);
    EXPECT_EQ(UdfSet(UDF - 1, SWITCHKIT_ANCHOR_L2, 0, 1), GT_BAD_PARAM);
    EXPECT_EQ(UdfSet(SWITCHKIT_POLICY_UDF_LAST + 1, SWITCHKIT_ANCHOR_L2, 0, 1), GT_BAD_PARAM);

    // A tagged TCP packet with IPv4 options: every byte its own value.
    bytesT frame = EthFrame(BROADCAST, STATION_A, 0x0800, 10, 0, 18 + 24 + 24 + 8);
    for (size_t i = 18; i < frame.size(); i++) {
        frame[i] = uint8_t(i);
    }
    frame[18] = 0x46;            // IPv4, 24-byte header
    frame[18 + 6] = 0x40;        // don't fragment, offset 0
    frame[18 + 7] = 0;
    frame[18 + 9] = 6;           // TCP
    frame[18 + 24 + 12] = 0x60;  // data offset 24
    const uint32_t l3 = 18, l4 = 42, l5 = 66;
    struct caseT {
        uint32_t anchor, start;
    };
    for (caseT c : {caseT{SWITCHKIT_ANCHOR_L2, 0}, caseT{SWITCHKIT_ANCHOR_L3, l3}, caseT{SWITCHKIT_ANCHOR_L4, l4},
                    caseT{SWITCHKIT_ANCHOR_L5, l5}}) {
        EXPECT_EQ(FieldOf(frame, UDF + c.anchor), BytesOf(frame, c.start + 2, 4)) << "anchor " << c.anchor;
    }
    // The bytes up to the frame's end are held, one more is not: layer 5
    // holds 8 bytes.
    ASSERT_EQ(UdfSet(UDF + SWITCHKIT_ANCHOR_L5, SWITCHKIT_ANCHOR_L5, 4, 4), GT_OK);
    EXPECT_EQ(FieldOf(frame, UDF + SWITCHKIT_ANCHOR_L5), BytesOf(frame, l5 + 4, 4)) << "the last four bytes";
    ASSERT_EQ(UdfSet(UDF + SWITCHKIT_ANCHOR_L5, SWITCHKIT_ANCHOR_L5, 5, 4), GT_OK);
    EXPECT_EQ(FieldOf(frame, UDF + SWITCHKIT_ANCHOR_L5), std::nullopt) << "one byte past the end";
    // A frame without the layer, and a field never defined, hold nothing.
    ASSERT_EQ(UdfSet(UDF + SWITCHKIT_ANCHOR_L5, SWITCHKIT_ANCHOR_L4, 0, 1), GT_OK);
    EXPECT_EQ(FieldOf(EthFrame(BROADCAST, STATION_A, 0x86DD, 10, 0, 100), UDF + SWITCHKIT_ANCHOR_L5), std::nullopt)
        << "IPv6: no layer 4";
    EXPECT_EQ(FieldOf(frame, UDF + SWITCHKIT_ANCHOR_L5), BytesOf(frame, l4, 1));
    EXPECT_EQ(FieldOf(frame, UDF + 9), std::nullopt) << "not defined";
    // The last field, layer 3 byte 0; the dropped bits of a field read 0.
    EXPECT_EQ(FieldOf(frame, SWITCHKIT_POLICY_UDF_LAST), uint64_t{0x46} << 56);
    ASSERT_EQ(gtPclSetUserDefinedField(SWITCHKIT_POLICY_UDF_LAST, kitPclUdfT{KIT_PCL_OFFSET_L3, 0, 1, 4, 0}), GT_OK);
    EXPECT_EQ(FieldOf(frame, SWITCHKIT_POLICY_UDF_LAST), uint64_t{0x06} << 56) << "the version bits dropped";
}

}  // namespace

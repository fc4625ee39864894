// The classifier conversion on the chip-layer test board: classifier rules
// as the classifier builds them become the exact match fields (codes in
// order, values, masks) and packet type of their policy rules; the tags
// the inner VLAN fields are matched in; refusals leave the caller's words
// alone; the switch trace lines.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "class.h"
#include "classint.h"
#include "cmd_driver.h"
#include "swmx_main_unit.h"
#include "swmxpclm.h"

namespace {

constexpr uint32_t UNTOUCHED = 0xA5A5A5A5;
constexpr uint32_t BIND_GLOBAL = 0;
constexpr uint32_t BIND_PORT0 = 45;
// Nested types of ports.
constexpr uint32_t CUSTOMER = 0;
constexpr uint32_t CORE = 1;

using buildT = std::function<void(classRuleT &)>;

// A rule with Ethernet keywords.
void ethernet_f(classRuleT &r, uint32_t params)
{
    r.l2Type = CLASS_RULE_L2_ETH_TYPE;
    r.layer2Params |= params;
}

// PROTOCOL as typed: an Ethernet type, a SAP or a SNAP header.
void protocol_f(classRuleT &r, uint32_t kind, std::vector<uint8_t> bytes)
{
    ethernet_f(r, CLASS_L2_PROTOCOL_SET);
    r.protocolKind = kind;
    std::copy(bytes.begin(), bytes.end(), r.protocolValue);
}

void ethFormat_f(classRuleT &r, uint32_t format, uint32_t kind, std::vector<uint8_t> bytes)
{
    ethernet_f(r, CLASS_L2_ETHFORMAT_SET);
    r.ethFormat = format;
    protocol_f(r, kind, std::move(bytes));
}

// An IPv4 rule as a command without PROTOCOL leaves it: the IP
// pseudo-protocol on the Ethernet layer.
void ip_f(classRuleT &r, uint32_t params = 0)
{
    ethernet_f(r, CLASS_L2_PROTOCOL_SET);
    r.protocolKind = CLASS_PROTOCOL_NAMED;
    r.protocolIsIp = 1;
    r.layer3RuleType = CLASS_RULE_L3_IP_TYPE;
    r.layer3Params |= params;
}

// IPv6 is matched only with its Ethernet format named: the command makes
// the IPV6 pseudo-protocol the type 86DD of the format.
void ipv6_f(classRuleT &r, uint32_t params = 0)
{
    ethFormat_f(r, CLASS_ETHFORMAT_ETHII_UNTAGGED, CLASS_PROTOCOL_ETHII, {0x86, 0xDD});
    r.layer3RuleType = CLASS_RULE_L3_IPV6_TYPE;
    r.layer3Params |= params;
}

uint32_t dscp_g[2];
void dscp_f(classRuleT &r, uint32_t dscp)
{
    dscp_g[0] = dscp;
    dscp_g[1] = 0;
    r.dscpList = dscp_g;
    r.dscpCount = 1;
    r.layer3Params |= CLASS_L3_IP_DSCP_SET;
}

void ipv4Address_f(classIpAddrValueT &a, uint32_t address, uint32_t prefix)
{
    for (uint32_t n = 0; n < 4; ++n)
        a.address[n] = static_cast<uint8_t>(address >> (24 - 8 * n));
    a.ipv4PrefixLength = prefix;
    a.ipv4Mask = prefix == 0 ? 0 : 0xFFFFFFFFU << (32 - prefix);
    a.family = 4;
}

// The IP protocol the classifier implies for a layer-4 keyword.
void l4_f(classRuleT &r, uint32_t type, uint32_t params)
{
    r.layer4RuleType = type;
    r.layer4Params |= params;
    if (r.layer3RuleType == 0)
        ip_f(r);
    const uint32_t protocol = type == CLASS_RULE_L4_TCP_TYPE   ? 6
                              : type == CLASS_RULE_L4_UDP_TYPE ? 17
                              : type == CLASS_RULE_L4_ICMP_TYPE ? 1
                                                                : 2;
    r.ipProtocol = r.layer3RuleType == CLASS_RULE_L3_IPV6_TYPE && protocol == 1 ? 58 : protocol;
    r.layer3Params |= CLASS_L3_IP_PROTOCOL_SET;
}

void port_f(classRuleT &r, bool destination, uint32_t first, uint32_t last)
{
    const bool tcp = r.layer4RuleType == CLASS_RULE_L4_TCP_TYPE;
    (destination ? r.l4DPort : r.l4SPort) = first;
    (destination ? r.l4DPortEnd : r.l4SPortEnd) = last;
    const uint32_t single = destination ? CLASS_L4_TCP_DPORT_SET : CLASS_L4_TCP_SPORT_SET;
    const uint32_t range = tcp ? (destination ? CLASS_L4_TCP_DPORT_RANGE_SET : CLASS_L4_TCP_SPORT_RANGE_SET)
                               : (destination ? CLASS_L4_UDP_DPORT_RANGE_SET : CLASS_L4_UDP_SPORT_RANGE_SET);
    r.layer4Params |= first == last ? single : range;
}

void bytes_f(classRuleT &r, uint32_t type, std::vector<std::array<uint32_t, 3>> entries)
{
    r.specialRuleType = type;
    for (uint32_t k = 0; k < entries.size(); ++k) {
        const auto [offset, value, mask] = entries[k];
        r.payload[k].byteMatch = {offset, static_cast<uint16_t>(mask), static_cast<uint16_t>(value & mask)};
        r.specialParams |= 1U << k;
    }
}

// Bytes a field's code carries in value and mask: the destination MAC
// type's 32-bit number, else the key width of the code.
uint32_t width_f(uint32_t code)
{
    switch (code) {
    case 2:
    case 23:
    case 24:
    case 29:
        return 4;
    case 4:
    case 5:
        return 6;
    case 6:
    case 7:
    case 10:
    case 25:
    case 26:
    case 30:
    case 31:
        return 2;
    default:
        return 1;
    }
}

// An entry as "code: value/mask", "code.variant: ..." for ICMP and IGMP.
std::string entry_f(const pclMatchFieldT &f)
{
    std::string text = std::to_string(f.fieldType);
    if (f.l4Message != 0)
        text += "." + std::to_string(f.l4Message);
    text += ":";
    char hex[4];
    const uint32_t width = width_f(f.fieldType);
    for (uint32_t n = 0; n < width; ++n) {
        std::snprintf(hex, sizeof hex, " %02x", f.value[n]);
        text += hex;
    }
    text += " /";
    for (uint32_t n = 0; n < width; ++n) {
        std::snprintf(hex, sizeof hex, " %02x", f.mask[n]);
        text += hex;
    }
    return text;
}

class SwmxPclConv : public swmxMainTest {
protected:
    void SetUp() override
    {
        swmxMainTest::SetUp();
        Dyn(0).pclMgmtInst = 0;
        Dyn(1).pclMgmtInst = 1;
        savedNested_ = switchSettings_g.nestedVlanMode;
    }
    void TearDown() override
    {
        switchSettings_g.nestedVlanMode = savedNested_;
        swmxMainTest::TearDown();
    }
    static void NestedVlans(bool inUse) { switchSettings_g.nestedVlanMode = inUse ? 1 : 0; }
    struct resultT {
        int32_t status;
        std::vector<std::string> entries;
        uint32_t packetType;
        bool matchInfoTouched;
    };
    // Converts for management instance 0; the caller's words start with a
    // pattern so that what was written shows.
    static resultT Convert(const classRuleT *rule, uint32_t bindIndex = BIND_GLOBAL, uint32_t mgmtInst = 0)
    {
        pclMatchFieldT matchInfo[SWMX_PCL_MAX_MATCH_FIELDS];
        std::memset(matchInfo, 0xA5, sizeof matchInfo);
        resultT result{};
        result.packetType = UNTOUCHED;
        result.status = swmxPclCheckClassifrConvert2MatchInfo(rule, matchInfo, &result.packetType, mgmtInst, bindIndex);
        bool ended = false;
        for (const pclMatchFieldT &f : matchInfo) {
            const uint8_t *bytes = reinterpret_cast<const uint8_t *>(&f);
            result.matchInfoTouched |= std::any_of(bytes, bytes + sizeof f, [](uint8_t b) { return b != 0xA5; });
            if (f.valid == 1 && !ended)
                result.entries.push_back(entry_f(f));
            else if (f.valid == 0)
                ended = true;
            else
                result.entries.push_back("bad entry");  // used after free, or neither 0 nor 1
        }
        return result;
    }
    static resultT Convert(const buildT &build, uint32_t bindIndex = BIND_GLOBAL)
    {
        classRuleT rule{};
        rule.ruleNumber = 7;
        build(rule);
        return Convert(&rule, bindIndex);
    }

private:
    uint32_t savedNested_ = 0;
};

using E = std::vector<std::string>;

// Rules as the classifier records them, through each step's edge cases:
// fields in step order, exact bytes, the packet type.
TEST_F(SwmxPclConv, RulesBecomeTheirMatchFieldsAndPacketType)
{
    struct {
        const char *name;
        buildT build;
        E entries;
        uint32_t packetType;
    } const cases[] = {
        {"VLAN=10", [](classRuleT &r) { ethernet_f(r, CLASS_L2_VLAN_SET), r.vlan = 10; }, {"7: 00 0a / 0f ff"}, 2},
        {"VLAN=4094", [](classRuleT &r) { ethernet_f(r, CLASS_L2_VLAN_SET), r.vlan = 4094; }, {"7: 0f fe / 0f ff"},
         2},
        {"IPDADDR=198.18.1.77/24 (host bits dropped)",
         [](classRuleT &r) { ip_f(r, CLASS_L3_IP_DADDR_SET), ipv4Address_f(r.destAddr, 0xC612014D, 24); },
         {"24: c6 12 01 00 / ff ff ff 00"}, 0},
        {"TCPFLAGS=URG,ACK,RST,SYN,FIN",
         [](classRuleT &r) { l4_f(r, CLASS_RULE_L4_TCP_TYPE, CLASS_L4_TCP_FLAGS_SET), r.l4Extra.tcp.flags = 0x1F; },
         {"22: 06 / ff", "27: 37 / 37"}, 0},
        {"ICMPCODE=3", [](classRuleT &r) { l4_f(r, CLASS_RULE_L4_ICMP_TYPE, CLASS_L4_ICMP_CODE_SET), r.l4DPort = 3; },
         {"22: 01 / ff", "25.2: 00 03 / 00 ff"}, 0},
        {"ICMPTYPE=3 ICMPCODE=1",
         [](classRuleT &r) {
             l4_f(r, CLASS_RULE_L4_ICMP_TYPE, CLASS_L4_ICMP_TYPE_SET | CLASS_L4_ICMP_CODE_SET);
             r.l4SPort = 3, r.l4DPort = 1;
         },
         {"22: 01 / ff", "25.3: 03 01 / ff ff"}, 0},
        {"IGMPTYPE=V2LEAVE",
         [](classRuleT &r) { l4_f(r, CLASS_RULE_L4_IGMP_TYPE, CLASS_L4_IGMP_TYPE_SET), r.l4DPort = 0x17; },
         {"22: 02 / ff", "25.4: 17 00 / ff 00"}, 0},
        {"MACDADDR MACSADDR VLAN=100, in that order",
         [](classRuleT &r) {
             ethernet_f(r, CLASS_L2_VLAN_SET | CLASS_L2_MACSADDR_SET | CLASS_L2_MACDADDR_SET);
             const uint8_t da[] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, sa[] = {0x02, 0, 0, 0, 0, 0x01};
             std::copy(da, da + 6, r.macDAddr), std::copy(sa, sa + 6, r.macSAddr);
             std::fill(r.macDMask, r.macDMask + 6, 0xFF), std::fill(r.macSMask, r.macSMask + 6, 0xFF);
             r.vlan = 100;
         },
         {"4: 00 11 22 33 44 55 / ff ff ff ff ff ff", "5: 02 00 00 00 00 01 / ff ff ff ff ff ff", "7: 00 64 / 0f ff"},
         2},
        {"MACTYPE=L2UCAST", [](classRuleT &r) { ethernet_f(r, CLASS_L2_MACTYPE_SET), r.macType = 1; },
         {"2: 00 00 00 00 / 00 00 00 ff"}, 2},
        {"ETHFORMAT=ETHII-TAGGED PROTOCOL=0806",
         [](classRuleT &r) { ethFormat_f(r, CLASS_ETHFORMAT_ETHII_TAGGED, CLASS_PROTOCOL_ETHII, {0x08, 0x06}); },
         {"6: 81 00 / ff ff", "10: 08 06 / ff ff"}, 2},
        {"ETHFORMAT=802.2-TAGGED PROTOCOL=E0",
         [](classRuleT &r) { ethFormat_f(r, CLASS_ETHFORMAT_8022_TAGGED, CLASS_PROTOCOL_SAP, {0xE0}); },
         {"6: 81 00 / ff ff", "10: 00 00 / f0 00", "11: e0 / ff"}, 2},
        {"ETHFORMAT=802.2-UNTAGGED PROTOCOL=F0",
         [](classRuleT &r) { ethFormat_f(r, CLASS_ETHFORMAT_8022_UNTAGGED, CLASS_PROTOCOL_SAP, {0xF0}); },
         {"6: 00 00 / f0 00", "8: f0 / ff"}, 2},
        {"ETHFORMAT=NETWARERAW-TAGGED PROTOCOL=FFFF",
         [](classRuleT &r) {
             ethFormat_f(r, CLASS_ETHFORMAT_NETWARERAW_TAGGED, CLASS_PROTOCOL_NOVELL_RAW, {0xFF, 0xFF});
         },
         {"6: 81 00 / ff ff", "10: 00 00 / f0 00", "11: ff / ff", "12: ff / ff"}, 2},
        {"ETHFORMAT=NETWARERAW-UNTAGGED PROTOCOL=FFFF",
         [](classRuleT &r) {
             ethFormat_f(r, CLASS_ETHFORMAT_NETWARERAW_UNTAGGED, CLASS_PROTOCOL_NOVELL_RAW, {0xFF, 0xFF});
         },
         {"6: 00 00 / f0 00", "8: ff / ff", "9: ff / ff"}, 2},
        {"ETHFORMAT=SNAP-TAGGED PROTOCOL=080007809B (OUI not compared)",
         [](classRuleT &r) {
             ethFormat_f(r, CLASS_ETHFORMAT_SNAP_TAGGED, CLASS_PROTOCOL_SNAP, {0x08, 0x00, 0x07, 0x80, 0x9B});
         },
         {"6: 81 00 / ff ff", "10: 00 00 / f0 00", "11: aa / ff", "12: aa / ff", "13: 03 / ff", "17: 80 / ff",
          "18: 9b / ff"},
         2},
        {"ETHFORMAT=SNAP-UNTAGGED PROTOCOL=0000000800",
         [](classRuleT &r) {
             ethFormat_f(r, CLASS_ETHFORMAT_SNAP_UNTAGGED, CLASS_PROTOCOL_SNAP, {0x00, 0x00, 0x00, 0x08, 0x00});
         },
         {"6: 00 00 / f0 00", "8: aa / ff", "9: aa / ff", "10: 03 00 / ff 00", "13: 08 / ff", "14: 00 / ff"}, 2},
        {"IPv6 IPDSCP=1 IPPROTOCOL=58",
         [](classRuleT &r) { ipv6_f(r, CLASS_L3_IP_PROTOCOL_SET), dscp_f(r, 1), r.ipProtocol = 58; },
         {"6: 86 dd / ff ff", "32: 00 / 0f", "33: 40 / c0", "34: 3a / ff"}, 1},
        {"IPX: all four fields in order",
         [](classRuleT &r) {
             ethFormat_f(r, CLASS_ETHFORMAT_SNAP_UNTAGGED, CLASS_PROTOCOL_SNAP, {0x00, 0x00, 0x00, 0x81, 0x37});
             r.layer3RuleType = CLASS_RULE_L3_IPX_TYPE, r.layer3Params = 0xF;
             r.source.ipx = {258, 0x453, 4, 0x1234, {}};
         },
         {"6: 00 00 / f0 00", "8: aa / ff", "9: aa / ff", "10: 03 00 / ff 00", "13: 81 / ff", "14: 37 / ff",
          "28: 04 / ff", "29: 00 00 01 02 / ff ff ff ff", "30: 04 53 / ff ff", "31: 12 34 / ff ff"},
         2},
        {"L5BYTE01=37,FF,0F (value ANDed with its mask)",
         [](classRuleT &r) {
             l4_f(r, CLASS_RULE_L4_TCP_TYPE, 0), bytes_f(r, CLASS_RULE_L5_BYTE_TYPE, {{37, 0xFF, 0x0F}});
         },
         {"22: 06 / ff", "79: 0f / 0f"}, 0},
        {"EIPBYTE 01 and 03 only, offsets 4 and 65",
         [](classRuleT &r) {
             bytes_f(r, CLASS_RULE_EIP_BYTE_TYPE, {{4, 0x45, 0xFF}, {5, 0, 0xFF}, {65, 1, 0xFF}});
             r.specialParams = 0x5;
         },
         {"110: 45 / ff", "171: 01 / ff"}, 2},
        {"EIPBYTE kind with no byte: still Other Ethernet",
         [](classRuleT &r) { r.specialRuleType = CLASS_RULE_EIP_BYTE_TYPE; }, {}, 2},
        {"IPv4: DSCP, protocol, addresses in order",
         [](classRuleT &r) {
             ip_f(r, CLASS_L3_IP_PROTOCOL_SET | CLASS_L3_IP_SADDR_SET | CLASS_L3_IP_DADDR_SET), dscp_f(r, 10);
             r.ipProtocol = 17, ipv4Address_f(r.source.ip, 0xC0A8014D, 24), ipv4Address_f(r.destAddr, 0x0A010203, 8);
         },
         {"20: 28 / fc", "22: 11 / ff", "23: c0 a8 01 00 / ff ff ff 00", "24: 0a 00 00 00 / ff 00 00 00"}, 0},
        {"UDPDPORT=53 L4DMASK=FFF0",
         [](classRuleT &r) {
             l4_f(r, CLASS_RULE_L4_UDP_TYPE, CLASS_L4_UDP_DMASK_SET), port_f(r, true, 53, 53);
             r.l4Extra.udp.dPortMask = 0xFFF0;
         },
         {"22: 11 / ff", "26: 00 35 / ff f0"}, 0},
        {"TCPSPORT=80 L4SMASK=FF00",
         [](classRuleT &r) {
             l4_f(r, CLASS_RULE_L4_TCP_TYPE, CLASS_L4_TCP_SMASK_SET), port_f(r, false, 80, 80);
             r.l4Extra.tcp.sPortMask = 0xFF00;
         },
         {"22: 06 / ff", "25: 00 50 / ff 00"}, 0},
        {"UDPSPORT=80 UDPDPORT=1024-65535",
         [](classRuleT &r) {
             l4_f(r, CLASS_RULE_L4_UDP_TYPE, 0), port_f(r, false, 80, 80), port_f(r, true, 1024, 65535);
         },
         {"22: 11 / ff", "25: 00 50 / ff ff", "26: 04 00 / ff ff"}, 0},
        {"TCP flags, then the source and the destination range",
         [](classRuleT &r) {
             l4_f(r, CLASS_RULE_L4_TCP_TYPE, CLASS_L4_TCP_FLAGS_SET), r.l4Extra.tcp.flags = 0xA;
             port_f(r, false, 1000, 2000), port_f(r, true, 0, 65535);
         },
         {"22: 06 / ff", "27: 12 / 12", "25: 03 e8 / 07 d0", "26: 00 00 / ff ff"}, 0},
        {"IPv6 TCP ports and flags, a byte per field",
         [](classRuleT &r) {
             ipv6_f(r), l4_f(r, CLASS_RULE_L4_TCP_TYPE, CLASS_L4_TCP_FLAGS_SET | CLASS_L4_TCP_DMASK_SET);
             port_f(r, false, 0x1234, 0x1234), port_f(r, true, 443, 443);
             r.l4Extra.tcp.dPortMask = 0xFF00, r.l4Extra.tcp.flags = 8;
         },
         {"6: 86 dd / ff ff", "34: 06 / ff", "37: 12 / ff", "38: 34 / ff", "39: 01 / ff", "40: bb / 00", "41: 02 / 02"}, 1},
        {"IPv6 UDP ranges: source 1-5, destination 1000-2000",
         [](classRuleT &r) {
             ipv6_f(r), l4_f(r, CLASS_RULE_L4_UDP_TYPE, 0), port_f(r, true, 1000, 2000), port_f(r, false, 1, 5);
         },
         {"6: 86 dd / ff ff", "34: 11 / ff", "37: 00 / 00", "38: 01 / 05", "39: 03 / 07", "40: e8 / d0"}, 1},
        {"ICMP over IPX: no field, but not a default rule",
         [](classRuleT &r) {
             r.layer3RuleType = CLASS_RULE_L3_IPX_TYPE;
             r.layer4RuleType = CLASS_RULE_L4_ICMP_TYPE, r.layer4Params = CLASS_L4_ICMP_TYPE_SET, r.l4SPort = 8;
         },
         {}, 2},
        {"PROTOCOL=IP alone: generic IPv4, no field", [](classRuleT &r) { ip_f(r), r.layer3RuleType = 0; }, {}, 0},
        {"PROTOCOL=0800 without ETHFORMAT: nothing", [](classRuleT &r) {
             protocol_f(r, CLASS_PROTOCOL_ETHII, {0x08, 0x00});
         }, {}, 2},
        {"no keyword: a default rule", [](classRuleT &) {}, {}, 3},
    };
    for (const auto &c : cases) {
        const resultT result = Convert(c.build);
        EXPECT_EQ(result.status, 0) << c.name;
        EXPECT_EQ(result.entries, c.entries) << c.name;
        EXPECT_EQ(result.packetType, c.packetType) << c.name;
    }
}

// The road from the command line: each row of the hardware filters'
// table typed as its CREATE CLASSIFIER command (but VLAN, which needs the
// VLAN module), and the rule the classifier makes of it converted.
TEST_F(SwmxPclConv, CommandRulesBecomeTheirMatchFields)
{
    classInit();
    struct {
        const char *fields;
        E entries;
        uint32_t packetType;
    } const cases[] = {
        {"IPDSCP=46", {"20: b8 / fc"}, 0},
        {"IPTOS=5", {"20: a0 / e0"}, 0},
        {"VLANPRIORITY=5", {"8: a0 / e0", "6: 81 00 / ff ff"}, 2},
        {"IPSADDR=198.18.1.10", {"23: c6 12 01 0a / ff ff ff ff"}, 0},
        {"IPDADDR=198.18.1.0/24", {"24: c6 12 01 00 / ff ff ff 00"}, 0},
        {"UDPDPORT=5000", {"22: 11 / ff", "26: 13 88 / ff ff"}, 0},
        {"TCPDPORT=1000-1100", {"22: 06 / ff", "26: 03 e8 / 04 4c"}, 0},
        {"TCPFLAGS=SYN", {"22: 06 / ff", "27: 02 / 02"}, 0},
        {"ICMPTYPE=8", {"22: 01 / ff", "25.1: 08 00 / ff 00"}, 0},
        {"MACSADDR=02-00-00-AA-BB-CC MACSMASK=FF-FF-FF-00-00-00", {"5: 02 00 00 aa bb cc / ff ff ff 00 00 00"}, 2},
        {"MACTYPE=L2BCAST", {"2: 00 00 00 02 / 00 00 00 ff"}, 2},
        {"ETHFORMAT=ETHII-UNTAGGED PROTOCOL=0806", {"6: 08 06 / ff ff"}, 2},
        {"ETHFORMAT=ETHII-UNTAGGED PROTOCOL=86DD IPDSCP=46", {"6: 86 dd / ff ff", "32: 0b / 0f", "33: 80 / c0"}, 1},
        {"ETHFORMAT=ETHII-UNTAGGED PROTOCOL=8137 IPXDSOCKET=SAP", {"6: 81 37 / ff ff", "30: 04 52 / ff ff"}, 2},
        {"UDPDPORT=7 L5BYTE01=0,47", {"22: 11 / ff", "26: 00 07 / ff ff", "42: 47 / ff"}, 0},
        {"ETHFORMAT=ETHII-UNTAGGED PROTOCOL=88B5 EIPBYTE01=2,AA", {"6: 88 b5 / ff ff", "108: aa / ff"}, 2},
    };
    uint32_t number = 0;
    for (const auto &c : cases) {
        const std::string line = "CREATE CLASSIFIER=" + std::to_string(++number) + " " + c.fields;
        cmdDriverLineT how;
        const std::string said = cmdDriverRun(line, how).text(SWITCH_CONSOLE);
        classRuleT *rule = nullptr;
        ASSERT_EQ(classRulePtrGet(number, &rule), 1U) << line << said;
        const resultT result = Convert(rule);
        EXPECT_EQ(result.status, 0) << line;
        EXPECT_EQ(result.entries, c.entries) << line;
        EXPECT_EQ(result.packetType, c.packetType) << line;
    }
    classInit();
}

// The inner tag fields go to the second tag unless nested VLANs are in use
// and the bind point has customer ports only; the outer ones always to the
// first.
TEST_F(SwmxPclConv, InnerTagFieldsFollowTheBindPointsPorts)
{
    const buildT inner = [](classRuleT &r) {
        ethernet_f(r, CLASS_L2_INNERVLANID_SET | CLASS_L2_INNERTPID_SET);
        r.innerVlanId = 100, r.innerTpid = 0x9100;
    };
    const E second = {"10: 91 00 / ff ff", "11: 00 / 0f", "12: 64 / ff"};
    EXPECT_EQ(Convert(inner).entries, second) << "no nested VLAN";
    EXPECT_EQ(Convert(inner, BIND_PORT0 + 1).entries, second) << "no nested VLAN, one port";

    NestedVlans(true);
    Port(0, 1)->nestedType = CORE;
    Port(0, 2)->nestedType = CUSTOMER;
    EXPECT_EQ(Convert(inner, BIND_PORT0 + 1).entries, second) << "a core port";
    const buildT customer = [](classRuleT &r) {
        ethernet_f(r, CLASS_L2_INNERVLANID_SET | CLASS_L2_INNERTPID_SET);
        r.innerVlanId = 4094, r.innerTpid = 0x9100;
    };
    EXPECT_EQ(Convert(customer, BIND_PORT0 + 2).entries, (E{"6: 91 00 / ff ff", "8: 0f / 0f", "9: fe / ff"}))
        << "a customer port";
    const buildT all = [](classRuleT &r) {
        ethernet_f(r, CLASS_L2_VLANPRIORITY_SET | CLASS_L2_TPID_SET | CLASS_L2_INNERVLANPRIORITY_SET |
                          CLASS_L2_INNERTPID_SET | CLASS_L2_INNERVLANID_SET);
        r.vlanPriority[0] = 7, r.vlanPriorityCount = 1, r.tpid = 0x88A8;
        r.innerVlanPriority = 3, r.innerTpid = 0x8100, r.innerVlanId = 0x123;
    };
    EXPECT_EQ(Convert(all, BIND_PORT0 + 1).entries,
              (E{"8: e0 / e0", "6: 88 a8 / ff ff", "11: 60 / e0", "10: 81 00 / ff ff", "11: 01 / 0f", "12: 23 / ff"}))
        << "all five on a core port";

    NestedVlans(false);
    EXPECT_EQ(Convert(customer, BIND_PORT0 + 2).entries,
              (E{"10: 91 00 / ff ff", "11: 0f / 0f", "12: fe / ff"}))
        << "the customer port after the nested VLANs are gone";
}

// A rule the check accepts can still need more fields than a key holds:
// it is refused whole, and nothing past the sixteenth entry is written.
TEST_F(SwmxPclConv, ARuleNeedingMoreThanSixteenFieldsIsRefused)
{
    const auto eipBytes = [](classRuleT &r, uint32_t count) {
        std::vector<std::array<uint32_t, 3>> entries;
        for (uint32_t k = 0; k < count; ++k)
            entries.push_back({k * 4, k, 0xFF});
        bytes_f(r, CLASS_RULE_EIP_BYTE_TYPE, entries);
    };
    const auto macType = [](classRuleT &r) { ethernet_f(r, CLASS_L2_MACTYPE_SET), r.macType = 2; };

    const resultT sixteen = Convert([&](classRuleT &r) { eipBytes(r, 16); });
    EXPECT_EQ(sixteen.status, 0);
    EXPECT_EQ(sixteen.entries.size(), 16U);
    const resultT full = Convert([&](classRuleT &r) { macType(r), eipBytes(r, 15); });
    EXPECT_EQ(full.status, 0);
    ASSERT_EQ(full.entries.size(), 16U);
    EXPECT_EQ(full.entries.front(), "2: 00 00 00 01 / 00 00 00 ff");
    EXPECT_EQ(full.entries.back(), "162: 0e / ff");

    struct {
        const char *name;
        buildT build;
    } const over[] = {
        // 16 key bytes, the address type taking none: 17 fields.
        {"MACTYPE and 16 EIPBYTEs", [&](classRuleT &r) { macType(r), eipBytes(r, 16); }},
        // 16 key bytes, port ranges taking none: 17 fields.
        {"SNAP-TAGGED IPv6 with priority, DSCP, flags and two ranges",
         [&](classRuleT &r) {
             ethFormat_f(r, CLASS_ETHFORMAT_SNAP_TAGGED, CLASS_PROTOCOL_SNAP, {0x00, 0x00, 0x00, 0x86, 0xDD});
             ethernet_f(r, CLASS_L2_VLANPRIORITY_SET | CLASS_L2_TPID_SET);
             r.vlanPriority[0] = 1, r.vlanPriorityCount = 1, r.tpid = 0x8100;
             r.layer3RuleType = CLASS_RULE_L3_IPV6_TYPE, dscp_f(r, 46);
             l4_f(r, CLASS_RULE_L4_TCP_TYPE, CLASS_L4_TCP_FLAGS_SET), r.l4Extra.tcp.flags = 8;
             port_f(r, false, 1, 5), port_f(r, true, 1000, 2000);
         }},
    };
    for (const auto &c : over) {
        const resultT result = Convert(c.build);
        EXPECT_EQ(result.status, -194) << c.name;
        EXPECT_FALSE(result.matchInfoTouched) << c.name;
    }
}

// Refusals: the caller's list is never written; the packet type only once
// the check has passed.
TEST_F(SwmxPclConv, RefusalsLeaveTheCallersWords)
{
    const resultT none = Convert(static_cast<const classRuleT *>(nullptr));
    EXPECT_EQ(none.status, -198);
    EXPECT_EQ(none.packetType, UNTOUCHED);
    EXPECT_FALSE(none.matchInfoTouched);

    struct {
        const char *name;
        buildT build;
        uint32_t bindIndex;
        uint32_t mgmtInst;
        int32_t status;
    } const cases[] = {
        {"IPv6 source address (the check)",
         [](classRuleT &r) { ipv6_f(r, CLASS_L3_IP_SADDR_SET), r.source.ip.family = 6; }, BIND_GLOBAL, 0, -194},
        {"MACTYPE=L2BMCAST (the check)", [](classRuleT &r) { ethernet_f(r, CLASS_L2_MACTYPE_SET), r.macType = 4; },
         BIND_GLOBAL, 0, -200},
        {"a management instance on no device", [](classRuleT &r) { ethernet_f(r, CLASS_L2_VLAN_SET), r.vlan = 2; },
         BIND_GLOBAL, 3, -198},
    };
    for (const auto &c : cases) {
        classRuleT rule{};
        c.build(rule);
        const resultT result = Convert(&rule, c.bindIndex, c.mgmtInst);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.packetType, UNTOUCHED) << c.name;
        EXPECT_FALSE(result.matchInfoTouched) << c.name;
    }
    // The other device's instance converts.
    classRuleT vlan{};
    ethernet_f(vlan, CLASS_L2_VLAN_SET);
    vlan.vlan = 2;
    EXPECT_EQ(Convert(&vlan, BIND_GLOBAL, 1).entries, E{"7: 00 02 / 0f ff"});
}

// Trace lines print under switch debug EXTENDED when the filter is "all",
// the manager's source path or a part of "PclClassifier"; error lines
// whatever the filter.
TEST_F(SwmxPclConv, TraceLinesFollowTheFilter)
{
    const buildT mac = [](classRuleT &r) { ethernet_f(r, CLASS_L2_MACDADDR_SET), r.macDAddr[5] = 1; };
    const std::string traced = "\r\nSWI TRACE: swmxPclCheckClassifrConvert2MatchInfo:\r\n"
                               "\r\nSWI TRACE:   l2Type is CLASS_RULE_L2_ETH_TYPE\r\n"
                               "\r\nSWI TRACE:   Adding MAC DA and MASK\r\n";
    // As the operator turns it on at the console.
    cmdDriverRun("ENABLE SWITCH DEBUG=EXTENDED");
    Console();
    EXPECT_EQ(Convert(mac).status, 0);
    EXPECT_EQ(Console(), "") << "no TRACE given";
    cmdDriverRun("ENABLE SWITCH DEBUG=EXTENDED TRACE=PclClassifier");
    Console();
    EXPECT_EQ(Convert(mac).status, 0);
    EXPECT_EQ(Console(), traced) << "TRACE=PclClassifier";
    switchDebugDisableAll();

    struct {
        const char *filter;
        bool traced;
    } const filters[] = {{"PclClassifier", true}, {"Classifier", true},  {"all", true},
                         {"driver/switch/pcl/swmxpclm", true}, {"", false}, {"pclclassifier", false},
                         {"ALL", false},          {"failed", false}};
    for (const auto &f : filters) {
        Extended(f.filter);
        EXPECT_EQ(Convert(mac).status, 0) << f.filter;
        EXPECT_EQ(Console(), f.traced ? traced : "") << f.filter;
    }
    Extended("PclClassifier");
    Convert(static_cast<const classRuleT *>(nullptr));
    EXPECT_EQ(Console(), "\r\nSWI TRACE: swmxPclCheckClassifrConvert2MatchInfo:\r\n"
                         "\r\n\x1b[0;1mSWI ERROR:\x1b[0m (1) swmxPclCheckClassifrConvert2MatchInfo: classifierPt == NULL\r\n");
    // The refused check's line has its own text as its category.
    Extended("failed");
    Convert([](classRuleT &r) { ipv6_f(r, CLASS_L3_IP_DADDR_SET); });
    EXPECT_NE(Console().find("\r\nSWI TRACE: swmxPclCheckClassifrConvert2MatchInfo: swmxPclCheckClassifier failed\r\n"),
              std::string::npos);
}

// The values in the trace lines: decimal numbers, and exactly as many
// lower-case hex digits as each line gives.
TEST_F(SwmxPclConv, TraceLinesShowTheirValues)
{
    Extended("PclClassifier");
    Convert([](classRuleT &r) { l4_f(r, CLASS_RULE_L4_ICMP_TYPE, CLASS_L4_ICMP_TYPE_SET), r.l4SPort = 8; });
    EXPECT_EQ(Console(), "\r\nSWI TRACE: swmxPclCheckClassifrConvert2MatchInfo:\r\n"
                         "\r\nSWI TRACE:   l2Type is CLASS_RULE_L2_ETH_TYPE\r\n"
                         "\r\nSWI TRACE:   Generic IP, setting IPv4 packet type.\r\n"
                         "\r\nSWI TRACE:   profileType is IPv4.\r\n"
                         "\r\nSWI TRACE:   IPv4 Protocol is 1.\r\n"
                         "\r\nSWI TRACE:   IPv4 ICMP Type is 8.\r\n"
                         "\r\nSWI TRACE:   IPv4 ICMP Type and Code is 0800 ff00.\r\n");
    Convert([](classRuleT &r) {
        l4_f(r, CLASS_RULE_L4_UDP_TYPE, 0), port_f(r, true, 1000, 2000);
        bytes_f(r, CLASS_RULE_L5_BYTE_TYPE, {{20, 0x01, 0x0F}, {35, 0xAB, 0xFF}});
        r.specialParams = 0x2;
    });
    const std::string lines = Console();
    EXPECT_NE(lines.find("\r\nSWI TRACE:   IPv4 UDP Dst Port is 1000.\r\n"
                         "\r\nSWI TRACE:   IPv4 UDP Dst Port End is 2000.\r\n"
                         "\r\nSWI TRACE:   L5 byte 02 offset is 35, value is ab, mask ff.\r\n"),
              std::string::npos)
        << lines;
}

}  // namespace

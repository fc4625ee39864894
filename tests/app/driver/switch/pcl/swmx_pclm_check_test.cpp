// The classifier check over the chip-layer test board: which rules can be
// policy rules, the reason each refusal prints to an output handle or
// traces without one, the key-byte and field limits, and the classifier
// traces selected by their own keyword.
#include <functional>
#include <string>

#include "class.h"
#include "swmx_main_unit.h"
#include "swmxpclm.h"

namespace {

constexpr uint32_t RULE = 5;
constexpr uint32_t HANDLE = SWITCH_CONSOLE;
constexpr uint32_t NO_HANDLE = 0;
constexpr char HEAD[] = "Classifier 5 cannot be used for the following reason:\r\n  ";

using editT = std::function<void(classRuleT &)>;

classRuleT RuleOf(const editT &edit)
{
    classRuleT rule{};
    rule.ruleNumber = RULE;
    edit(rule);
    return rule;
}

void L2(classRuleT &r, uint32_t params)
{
    r.l2Type = CLASS_RULE_L2_ETH_TYPE;
    r.layer2Params |= params;
}
void Ip(classRuleT &r, uint32_t type, uint32_t params)
{
    r.layer3RuleType = type;
    r.layer3Params |= params;
}
void L4(classRuleT &r, uint32_t type, uint32_t params)
{
    r.layer4RuleType = type;
    r.layer4Params |= params;
}
// ETHFORMAT with PROTOCOL given in the form the format needs.
void Format(classRuleT &r, uint32_t format, uint32_t kind)
{
    L2(r, CLASS_L2_ETHFORMAT_SET | CLASS_L2_PROTOCOL_SET);
    r.ethFormat = format;
    r.protocolKind = kind;
}
void Named(classRuleT &r, uint32_t classRuleT::*flag)
{
    L2(r, CLASS_L2_PROTOCOL_SET);
    r.protocolKind = CLASS_PROTOCOL_NAMED;
    if (flag != nullptr)
        r.*flag = 1;
}
void Dscp(classRuleT &r, uint32_t type, uint32_t count)
{
    Ip(r, type, CLASS_L3_IP_DSCP_SET);
    r.dscpCount = count;
}
void Byte(classRuleT &r, uint32_t type, uint32_t entry, uint32_t offset)
{
    r.specialRuleType = type;
    r.specialParams |= 1U << entry;
    r.payload[entry].byteMatch.offset = offset;
}
// 16 key bytes: both MAC addresses, the VLAN and an Ethernet II type.
void SixteenBytes(classRuleT &r)
{
    L2(r, CLASS_L2_MACDADDR_SET | CLASS_L2_MACSADDR_SET | CLASS_L2_VLAN_SET);
    Format(r, CLASS_ETHFORMAT_ETHII_UNTAGGED, CLASS_PROTOCOL_ETHII);
}
// 16 counted parameters in 16 key bytes and 15 slots: the tag fields,
// MACTYPE and the named IP protocol; TOS, DSCP and protocol; TCP ports,
// flags, both ranges and the destination mask.
void SixteenFields(classRuleT &r)
{
    Named(r, &classRuleT::protocolIsIp);
    L2(r, CLASS_L2_MACTYPE_SET | CLASS_L2_TPID_SET | CLASS_L2_INNERTPID_SET | CLASS_L2_VLANPRIORITY_SET |
              CLASS_L2_INNERVLANPRIORITY_SET | CLASS_L2_INNERVLANID_SET);
    r.macType = CLASS_MACTYPE_L2UCAST;
    Dscp(r, CLASS_RULE_L3_IP_TYPE, 1);
    Ip(r, CLASS_RULE_L3_IP_TYPE, CLASS_L3_IP_TOS_SET | CLASS_L3_IP_PROTOCOL_SET);
    L4(r, CLASS_RULE_L4_TCP_TYPE,
       CLASS_L4_TCP_SPORT_SET | CLASS_L4_TCP_DPORT_SET | CLASS_L4_TCP_FLAGS_SET | CLASS_L4_TCP_SPORT_RANGE_SET |
           CLASS_L4_TCP_DPORT_RANGE_SET | CLASS_L4_TCP_DMASK_SET);
}
// 16 match-field slots in 14 key bytes, 11 parameters: SNAP untagged
// (six slots), MACTYPE, the VLAN, the inner VID (two), both priorities and
// the four IPX fields, which the byte count does not charge.
void SixteenSlots(classRuleT &r)
{
    Format(r, CLASS_ETHFORMAT_SNAP_UNTAGGED, CLASS_PROTOCOL_SNAP);
    L2(r, CLASS_L2_MACTYPE_SET | CLASS_L2_VLAN_SET | CLASS_L2_INNERVLANID_SET | CLASS_L2_VLANPRIORITY_SET |
              CLASS_L2_INNERVLANPRIORITY_SET);
    r.macType = CLASS_MACTYPE_L2BCAST;
    Ip(r, CLASS_RULE_L3_IPX_TYPE,
       CLASS_L3_IPX_PACKET_SET | CLASS_L3_IPX_DADDR_SET | CLASS_L3_IPX_DSOCKET_SET | CLASS_L3_IPX_SSOCKET_SET);
}

class SwmxPclCheck : public swmxMainTest {
protected:
    void SetUp() override
    {
        swmxMainTest::SetUp();
        saved_ = switchSettings_g;
        Console();
    }
    void TearDown() override
    {
        switchSettings_g.nestedVlanMode = saved_.nestedVlanMode;
        switchSettings_g.tpid = saved_.tpid;
        switchTrace_g.flags = 0;
        switchTraceFilterSet("", 0);
        swmxMainTest::TearDown();
    }
    // The check of a rule at device 0's global bind point, or at a port.
    int32_t Check(uint32_t handle, const classRuleT &rule) { return swmxPclCheckClassifier(handle, &rule, &attach_); }
    void AtPort(uint32_t devicePort) { attach_ = {SWMX_PCL_ATTACH_PORT, 0, devicePort}; }
    // Nested VLANs on with device 0's port 0 a customer port, port 1 a core port.
    static void Nested()
    {
        switchSettings_g.nestedVlanMode = 1;
        switchSettings_g.tpid = 0x8100;
        Port(0, 0)->nestedType = 0;
        Port(0, 1)->nestedType = 1;
    }

private:
    swmxPclPortAttachT attach_{SWMX_PCL_ATTACH_GLOBAL, 0, 0};
    switchSettingsT saved_{};
};

struct refusalT {
    const char *name;
    editT edit;
    int32_t result;
    const char *reason;  // null: nothing printed
};

TEST_F(SwmxPclCheck, RefusalsPrintTheirReasonToTheHandle)
{
    const refusalT cases[] = {
        {"IPv6 IPSADDR", [](classRuleT &r) { Ip(r, CLASS_RULE_L3_IPV6_TYPE, CLASS_L3_IP_SADDR_SET); }, -193,
         "Classification based on IPv6 address is not supported by this operation"},
        {"IPv6 IPDADDR", [](classRuleT &r) { Ip(r, CLASS_RULE_L3_IPV6_TYPE, CLASS_L3_IP_DADDR_SET); }, -193,
         "Classification based on IPv6 address is not supported by this operation"},
        {"17 bytes at VLANPRIORITY",
         [](classRuleT &r) {
             SixteenBytes(r);
             L2(r, CLASS_L2_VLANPRIORITY_SET);
         },
         -193, "Number of bytes to match exceeds limit of 16."},
        // Refused at the ETHFORMAT charge, before the protocol rules.
        {"17 bytes at SNAP-TAGGED",
         [](classRuleT &r) {
             L2(r, CLASS_L2_MACDADDR_SET | CLASS_L2_VLAN_SET);
             Format(r, CLASS_ETHFORMAT_SNAP_TAGGED, CLASS_PROTOCOL_SNAP);
             r.protocolIsNonIpIpx = 1;
         },
         -193, "Number of bytes to match exceeds limit of 16."},
        // The operator can act on this one: it names the reason, not only a trace.
        {"IPDSCP of three code points", [](classRuleT &r) { Dscp(r, CLASS_RULE_L3_IP_TYPE, 3); }, -193,
         "Only one DSCP value per classifier is supported"},
        {"IPv6 IPDSCP of three code points", [](classRuleT &r) { Dscp(r, CLASS_RULE_L3_IPV6_TYPE, 3); }, -193,
         "Only one DSCP value per classifier is supported"},
        {"MACTYPE L2BMCAST",
         [](classRuleT &r) {
             L2(r, CLASS_L2_MACTYPE_SET);
             r.macType = CLASS_MACTYPE_L2BMCAST;
         },
         -200, nullptr},
        {"17 fields",
         [](classRuleT &r) {
             SixteenFields(r);
             L4(r, CLASS_RULE_L4_TCP_TYPE, CLASS_L4_TCP_SMASK_SET);
         },
         -193, "Number of fields to match exceeds limit of 16."},
        // Fault: MACTYPE, IPX fields and range placeholders take slots the
        // byte count does not see, and a rule could need a 17th slot.
        {"17 slots in 16 bytes",
         [](classRuleT &r) {
             SixteenSlots(r);
             L2(r, CLASS_L2_INNERTPID_SET);
         },
         -193, "Number of fields to match exceeds limit of 16."},
        {"17 slots with both ranges behind IPv6",
         [](classRuleT &r) {
             L2(r, CLASS_L2_MACTYPE_SET | CLASS_L2_INNERVLANID_SET | CLASS_L2_VLAN_SET | CLASS_L2_VLANPRIORITY_SET);
             r.macType = CLASS_MACTYPE_L2MCAST;
             Format(r, CLASS_ETHFORMAT_SNAP_UNTAGGED, CLASS_PROTOCOL_SNAP);
             Ip(r, CLASS_RULE_L3_IPV6_TYPE, 0);
             L4(r, CLASS_RULE_L4_UDP_TYPE, CLASS_L4_UDP_SPORT_RANGE_SET | CLASS_L4_UDP_DPORT_RANGE_SET);
             Byte(r, CLASS_RULE_EIP_BYTE_TYPE, 0, 3);
             Byte(r, CLASS_RULE_EIP_BYTE_TYPE, 1, 4);
         },
         -193, "Number of fields to match exceeds limit of 16."},
        // The first refusing rule wins over too many bytes.
        {"IPORT",
         [](classRuleT &r) {
             r.layer1RuleType = CLASS_RULE_L1_PORT_TYPE;
             r.layer1Params = CLASS_L1_IPORT_SET;
             SixteenBytes(r);
             L2(r, CLASS_L2_VLANPRIORITY_SET);
         },
         -193, "Contains Layer 1 parameters not supported by this operation."},
        {"SVLAN", [](classRuleT &r) { L2(r, CLASS_L2_SVLAN_SET); }, -193,
         "Contains Layer 2 parameters not supported by this operation."},
        {"ETHFORMAT 13", [](classRuleT &r) { Format(r, 13, CLASS_PROTOCOL_ETHII); }, -193,
         "Rule contains unsupported ETHFORMAT"},
        {"ETHFORMAT 802.2", [](classRuleT &r) { Format(r, CLASS_ETHFORMAT_8022, CLASS_PROTOCOL_SAP); }, -193,
         "Cannot match both TAGGED and UNTAGGED types with one classifier"},
        {"ETHFORMAT ETHII", [](classRuleT &r) { Format(r, CLASS_ETHFORMAT_ETHII, CLASS_PROTOCOL_ETHII); }, -193,
         "Cannot match both TAGGED and UNTAGGED types with one classifier"},
        {"ETHFORMAT SNAP", [](classRuleT &r) { Format(r, CLASS_ETHFORMAT_SNAP, CLASS_PROTOCOL_SNAP); }, -193,
         "Cannot match both TAGGED and UNTAGGED types with one classifier"},
        {"ETHII-UNTAGGED with a named protocol",
         [](classRuleT &r) { Format(r, CLASS_ETHFORMAT_ETHII_UNTAGGED, CLASS_PROTOCOL_NAMED); }, -193,
         "Cannot match the specified ETHFORMAT without valid PROTOCOL"},
        {"802.2-TAGGED without PROTOCOL",
         [](classRuleT &r) {
             L2(r, CLASS_L2_ETHFORMAT_SET);
             r.ethFormat = CLASS_ETHFORMAT_8022_TAGGED;
             r.protocolKind = CLASS_PROTOCOL_SAP;
         },
         -193, "Cannot match the specified ETHFORMAT without valid PROTOCOL"},
        {"PROTOCOL=IPV6 alone", [](classRuleT &r) { Named(r, &classRuleT::protocolIsIpv6); }, -193,
         "IPV6 protocol matching requires ETHFORMAT to be specified"},
        {"PROTOCOL=IPX alone", [](classRuleT &r) { Named(r, &classRuleT::protocolIsIpx); }, -193,
         "IPX protocol matching requires ETHFORMAT to be specified"},
        {"PROTOCOL=NONIPIPX", [](classRuleT &r) { Named(r, &classRuleT::protocolIsNonIpIpx); }, -193,
         "NONIPIPX protocol matching not supported"},
        {"an unnamed protocol name", [](classRuleT &r) { Named(r, nullptr); }, -193,
         "Rule contains unsupported L2 protocol format"},
        {"IPTOS over IPv6", [](classRuleT &r) { Ip(r, CLASS_RULE_L3_IPV6_TYPE, CLASS_L3_IP_TOS_SET); }, -193,
         "Contains Layer 3 parameters not supported by this operation."},
        {"IPOPTIONS", [](classRuleT &r) { Ip(r, CLASS_RULE_L3_IP_TYPE, CLASS_L3_IP_OPTIONS_SET); }, -193,
         "Contains Layer 3 parameters not supported by this operation."},
        {"NONTCPUDP",
         [](classRuleT &r) {
             Ip(r, CLASS_RULE_L3_IP_TYPE, CLASS_L3_IP_PROTOCOL_SET);
             r.nonTcpUdp = 1;
         },
         -193, "Non-TCP/UDP matching is not supported on this product"},
        {"IPX over 802.2",
         [](classRuleT &r) {
             Format(r, CLASS_ETHFORMAT_8022_UNTAGGED, CLASS_PROTOCOL_SAP);
             Ip(r, CLASS_RULE_L3_IPX_TYPE, CLASS_L3_IPX_DSOCKET_SET);
         },
         -193,
         "IPX packets with NetWare 802.3 RAW encapsulation or IEEE 802.3/802.2 encapsulation are not supported on this product"},
        {"a TCP parameter of no kind",
         [](classRuleT &r) {
             Ip(r, CLASS_RULE_L3_IP_TYPE, 0);
             L4(r, CLASS_RULE_L4_TCP_TYPE, 0x80);
         },
         -193, "Contains Layer 4 parameters not supported by this operation"},
        {"TCP over IPX",
         [](classRuleT &r) {
             Ip(r, CLASS_RULE_L3_IPX_TYPE, 0);
             L4(r, CLASS_RULE_L4_TCP_TYPE, CLASS_L4_TCP_DPORT_SET);
         },
         -194, nullptr},
        {"UDP without layer 3", [](classRuleT &r) { L4(r, CLASS_RULE_L4_UDP_TYPE, CLASS_L4_UDP_DPORT_SET); }, -194,
         nullptr},
        {"ICMP over IPv6",
         [](classRuleT &r) {
             Ip(r, CLASS_RULE_L3_IPV6_TYPE, 0);
             L4(r, CLASS_RULE_L4_ICMP_TYPE, CLASS_L4_ICMP_TYPE_SET);
         },
         -194, nullptr},
        {"L5BYTE offset 38", [](classRuleT &r) { Byte(r, CLASS_RULE_L5_BYTE_TYPE, 3, 38); }, -194, nullptr},
        {"EIPBYTE offset 66", [](classRuleT &r) { Byte(r, CLASS_RULE_EIP_BYTE_TYPE, 15, 66); }, -194, nullptr},
        {"special rule type 15", [](classRuleT &r) { r.specialRuleType = 15; }, -194, nullptr},
        {"layer-1 rule type 2", [](classRuleT &r) { r.layer1RuleType = 2; }, -194, nullptr},
        {"layer-2 rule type 1", [](classRuleT &r) { r.l2Type = 1; }, -194, nullptr},
        {"layer-3 rule type 5", [](classRuleT &r) { r.layer3RuleType = 5; }, -194, nullptr},
        {"layer-4 rule type 7", [](classRuleT &r) { r.layer4RuleType = 7; }, -194, nullptr},
    };
    for (const refusalT &c : cases) {
        const classRuleT rule = RuleOf(c.edit);
        EXPECT_EQ(Check(HANDLE, rule), c.result) << c.name;
        const std::string console = Console();
        if (c.reason == nullptr) {
            EXPECT_EQ(console.find("cannot be used"), std::string::npos) << c.name << ": " << console;
            continue;
        }
        EXPECT_NE(console.find(std::string(HEAD) + c.reason), std::string::npos) << c.name << ": " << console;
        // Without a handle the same rule is refused without a word.
        EXPECT_EQ(Check(NO_HANDLE, rule), c.result == -193 ? -194 : c.result) << c.name;
        EXPECT_EQ(Console(), "") << c.name;
    }
}

TEST_F(SwmxPclCheck, RulesAtTheLimitsAreAccepted)
{
    const std::pair<const char *, editT> cases[] = {
        {"16 fields", SixteenFields},
        {"16 fields and both MAC masks",
         [](classRuleT &r) {
             SixteenFields(r);
             L2(r, CLASS_L2_MACDMASK_SET | CLASS_L2_MACSMASK_SET);
         }},
        {"16 bytes", SixteenBytes},
        {"16 slots", SixteenSlots},
        {"IPv4 addresses, TOS, protocol and TCP ports and flags",
         [](classRuleT &r) {
             Ip(r, CLASS_RULE_L3_IP_TYPE,
                CLASS_L3_IP_SADDR_SET | CLASS_L3_IP_DADDR_SET | CLASS_L3_IP_TOS_SET | CLASS_L3_IP_PROTOCOL_SET);
             L4(r, CLASS_RULE_L4_TCP_TYPE, CLASS_L4_TCP_SPORT_SET | CLASS_L4_TCP_DPORT_SET | CLASS_L4_TCP_FLAGS_SET);
         }},
        {"PROTOCOL=IP alone", [](classRuleT &r) { Named(r, &classRuleT::protocolIsIp); }},
        {"layer-2 bits without an Ethernet rule type", [](classRuleT &r) { r.layer2Params = CLASS_L2_SVLAN_SET; }},
        {"ICMP without layer 3", [](classRuleT &r) { L4(r, CLASS_RULE_L4_ICMP_TYPE, CLASS_L4_ICMP_TYPE_SET); }},
        {"IPX without IPX fields over 802.2",
         [](classRuleT &r) {
             Format(r, CLASS_ETHFORMAT_8022_UNTAGGED, CLASS_PROTOCOL_SAP);
             Ip(r, CLASS_RULE_L3_IPX_TYPE, 0);
         }},
        {"L5BYTE offset 37, an absent entry past the limit",
         [](classRuleT &r) {
             Byte(r, CLASS_RULE_L5_BYTE_TYPE, 0, 37);
             r.payload[1].byteMatch.offset = 200;
         }},
        {"EIPBYTE offset 65", [](classRuleT &r) { Byte(r, CLASS_RULE_EIP_BYTE_TYPE, 15, 65); }},
        {"entries without a special rule type",
         [](classRuleT &r) {
             r.specialParams = 0xFFFF;
             r.payload[0].byteMatch.offset = 200;
         }},
    };
    for (const auto &[name, edit] : cases)
        EXPECT_EQ(Check(HANDLE, RuleOf(edit)), 0) << name << ": " << Console();
    EXPECT_EQ(swmxPclCheckClassifier(HANDLE, nullptr, nullptr), -198);
}

// Key bytes are the table's widths: each Ethernet format, IPDSCP over IPv4
// and IPv6 and an IPv6 port with one-byte EIPBYTE matches filled up to 16
// bytes is accepted, and one more byte match is refused.
TEST_F(SwmxPclCheck, EachFieldIsChargedItsKeyWidth)
{
    struct caseT {
        const char *name;
        editT edit;
        uint32_t bytes;
    };
    const caseT cases[] = {
        {"802.2-TAGGED", [](classRuleT &r) { Format(r, CLASS_ETHFORMAT_8022_TAGGED, CLASS_PROTOCOL_SAP); }, 5},
        {"802.2-UNTAGGED", [](classRuleT &r) { Format(r, CLASS_ETHFORMAT_8022_UNTAGGED, CLASS_PROTOCOL_SAP); }, 3},
        {"ETHII-TAGGED", [](classRuleT &r) { Format(r, CLASS_ETHFORMAT_ETHII_TAGGED, CLASS_PROTOCOL_ETHII); }, 4},
        {"ETHII-UNTAGGED", [](classRuleT &r) { Format(r, CLASS_ETHFORMAT_ETHII_UNTAGGED, CLASS_PROTOCOL_ETHII); }, 2},
        {"NETWARERAW-TAGGED",
         [](classRuleT &r) { Format(r, CLASS_ETHFORMAT_NETWARERAW_TAGGED, CLASS_PROTOCOL_NOVELL_RAW); }, 6},
        {"NETWARERAW-UNTAGGED",
         [](classRuleT &r) { Format(r, CLASS_ETHFORMAT_NETWARERAW_UNTAGGED, CLASS_PROTOCOL_NOVELL_RAW); }, 4},
        {"SNAP-TAGGED", [](classRuleT &r) { Format(r, CLASS_ETHFORMAT_SNAP_TAGGED, CLASS_PROTOCOL_SNAP); }, 9},
        {"SNAP-UNTAGGED", [](classRuleT &r) { Format(r, CLASS_ETHFORMAT_SNAP_UNTAGGED, CLASS_PROTOCOL_SNAP); }, 8},
        {"IPDSCP over IPv4", [](classRuleT &r) { Dscp(r, CLASS_RULE_L3_IP_TYPE, 1); }, 1},
        {"IPDSCP over IPv6", [](classRuleT &r) { Dscp(r, CLASS_RULE_L3_IPV6_TYPE, 1); }, 2},
        {"IGMPTYPE over IPv4",
         [](classRuleT &r) {
             Ip(r, CLASS_RULE_L3_IP_TYPE, 0);
             L4(r, CLASS_RULE_L4_IGMP_TYPE, CLASS_L4_IGMP_TYPE_SET);
         },
         2},
        {"UDPDPORT over IPv6",
         [](classRuleT &r) {
             Ip(r, CLASS_RULE_L3_IPV6_TYPE, 0);
             L4(r, CLASS_RULE_L4_UDP_TYPE, CLASS_L4_UDP_DPORT_SET);
         },
         2},
    };
    for (const caseT &c : cases) {
        for (const uint32_t extra : {0U, 1U}) {
            const classRuleT rule = RuleOf([&](classRuleT &r) {
                c.edit(r);
                for (uint32_t n = 0; n < SWMX_PCL_MAX_KEY_BYTES - c.bytes + extra; ++n)
                    Byte(r, CLASS_RULE_EIP_BYTE_TYPE, n, n);
            });
            EXPECT_EQ(Check(HANDLE, rule), extra == 0 ? 0 : -193) << c.name;
            const std::string console = Console();
            if (extra != 0)
                EXPECT_NE(console.find("Number of bytes to match exceeds limit of 16."), std::string::npos)
                    << c.name << ": " << console;
        }
    }
}

TEST_F(SwmxPclCheck, OuterTagsFollowTheBindPointsPorts)
{
    const classRuleT priority = RuleOf([](classRuleT &r) {
        L2(r, CLASS_L2_VLANPRIORITY_SET);
        r.vlanPriorityCount = 1;
    });
    const classRuleT tpid = RuleOf([](classRuleT &r) {
        L2(r, CLASS_L2_TPID_SET);
        r.tpid = 0x9100;
    });
    // No nested VLAN: every port carries the outer tag first.
    EXPECT_EQ(Check(HANDLE, priority), 0);
    EXPECT_EQ(Check(HANDLE, tpid), 0);
    Nested();
    AtPort(0);
    EXPECT_EQ(Check(HANDLE, priority), -193);
    EXPECT_NE(Console().find(std::string(HEAD) + "Cannot classify outer tag on Customer port(s)"), std::string::npos);
    EXPECT_EQ(Check(NO_HANDLE, tpid), -194);
    AtPort(1);
    EXPECT_EQ(Check(HANDLE, priority), 0);
    EXPECT_EQ(Check(HANDLE, tpid), -193);
    EXPECT_NE(Console().find(std::string(HEAD) + "TPID is different to that configured for nested VLANs"),
              std::string::npos);
    // Without a handle a different TPID passes.
    EXPECT_EQ(Check(NO_HANDLE, tpid), 0);
    switchSettings_g.tpid = 0x9100;
    EXPECT_EQ(Check(HANDLE, tpid), 0);
}

TEST_F(SwmxPclCheck, ClassifierTracesAreSelectedByTheirKeyword)
{
    const classRuleT l1 = RuleOf([](classRuleT &r) {
        r.layer1RuleType = CLASS_RULE_L1_PORT_TYPE;
        r.layer1Params = CLASS_L1_EPORT_SET;
    });
    const std::string line = ") Rule 5 contains unsupported L1 parameter(s)\r\n";
    for (const char *filter : {"PclClassifier", "Classifier", "all", "driver/switch/pcl/swmxpclm"}) {
        Extended(filter);
        EXPECT_EQ(Check(NO_HANDLE, l1), -194);
        const std::string console = Console();
        EXPECT_EQ(console.rfind("\r\nSWI TRACE: swmxPclCheckClassifier: (", 0), 0U) << filter << ": " << console;
        EXPECT_NE(console.find(line), std::string::npos) << filter;
    }
    // A part of the format text, an empty filter, or tracing off: nothing.
    for (const char *filter : {"unsupported L1", "swmxPclCheckClassifier", ""}) {
        Extended(filter);
        EXPECT_EQ(Check(NO_HANDLE, l1), -194);
        EXPECT_EQ(Console(), "") << filter;
    }
    Extended("PclClassifier");
    switchTrace_g.flags = 0;
    EXPECT_EQ(Check(NO_HANDLE, l1), -194);
    EXPECT_EQ(Console(), "");
    // With a handle: the reason and no trace; a trace-only rule traces.
    Extended("PclClassifier");
    EXPECT_EQ(Check(HANDLE, l1), -193);
    EXPECT_EQ(Console().find("SWI TRACE"), std::string::npos);
    EXPECT_EQ(Check(HANDLE, RuleOf([](classRuleT &r) {
                        Ip(r, CLASS_RULE_L3_IPV6_TYPE, CLASS_L3_IP_PROTOCOL_SET);
                        r.nonTcpUdp = 1;
                    })),
              -194);
    const std::string traced = Console();
    EXPECT_NE(traced.find(") Rule 5 - Non-TCP/UDP matching is not supported on this product\r\n"), std::string::npos)
        << traced;
    EXPECT_EQ(traced.find("cannot be used"), std::string::npos);
    Extended("PclClassifier");
    EXPECT_EQ(Check(NO_HANDLE, RuleOf([](classRuleT &r) { Dscp(r, CLASS_RULE_L3_IP_TYPE, 3); })), -194);
    EXPECT_NE(Console().find(") Rule 5 - Only one DSCP value per classifier is supported\r\n"), std::string::npos);
    Extended("PclClassifier");
    EXPECT_EQ(Check(NO_HANDLE, RuleOf([](classRuleT &r) {
                        SixteenBytes(r);
                        L2(r, CLASS_L2_INNERTPID_SET);
                    })),
              -194);
    EXPECT_NE(Console().find("Number of bytes exceeds\r\n\tSWMX_PCL_MAX_MATCH_BYTES (16). \r\n"), std::string::npos);
}

TEST_F(SwmxPclCheck, AnUnsupportedMacTypeIsAnErrorReportWhateverTheFilter)
{
    Extended("");
    const classRuleT rule = RuleOf([](classRuleT &r) {
        L2(r, CLASS_L2_MACTYPE_SET);
        r.macType = 0;
    });
    EXPECT_EQ(Check(HANDLE, rule), -200);
    const std::string console = Console();
    EXPECT_NE(console.find("SWI ERROR:"), std::string::npos) << console;
    EXPECT_NE(console.find("swmxPclCheckClassifrConvert2MatchInfo:Rule 5 - MAC TYPE not supported\r\n"),
              std::string::npos);
    EXPECT_EQ(console.find("cannot be used"), std::string::npos);
}

}  // namespace

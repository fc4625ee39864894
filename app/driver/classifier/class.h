// The classifier (module 100): the operator's packet-matching rules by
// number, layer by layer (ports, Ethernet and VLAN fields, IPv4, IPv6 or
// IPX fields, TCP, UDP, ICMP or IGMP fields, payload bytes), and the
// modules that use each rule, asked before a rule is redefined. The module
// stores rules only: the users (QoS flow groups, hardware filters) program
// them, and the chip layer reads them by number.
#pragma once

#include <cstdint>

#include "utllist.h"

inline constexpr uint32_t CLASS_MODULE_ID = 100;
// Operator rules are 1..9999; a number from 10000 up is a dynamic rule.
inline constexpr uint32_t CLASS_RULE_NUMBER_MAX = 9999;
inline constexpr uint32_t CLASS_RULE_DYNAMIC_FIRST = 10000;

// Layer kinds.
inline constexpr uint32_t CLASS_RULE_L1_PORT_TYPE = 1;
inline constexpr uint32_t CLASS_RULE_L2_ETH_TYPE = 2;
inline constexpr uint32_t CLASS_RULE_L3_IP_TYPE = 3;
inline constexpr uint32_t CLASS_RULE_L3_IPX_TYPE = 4;
inline constexpr uint32_t CLASS_RULE_L4_TCP_TYPE = 5;
inline constexpr uint32_t CLASS_RULE_L4_UDP_TYPE = 6;
inline constexpr uint32_t CLASS_RULE_GENERIC_TYPE = 7;
inline constexpr uint32_t CLASS_RULE_L3_IPV6_TYPE = 8;
inline constexpr uint32_t CLASS_RULE_L4_ICMP_TYPE = 12;
inline constexpr uint32_t CLASS_RULE_L5_BYTE_TYPE = 14;
inline constexpr uint32_t CLASS_RULE_L4_IGMP_TYPE = 15;
inline constexpr uint32_t CLASS_RULE_EIP_BYTE_TYPE = 16;

// Layer-1 field bits.
inline constexpr uint32_t CLASS_L1_IPORT_SET = 0x1;
inline constexpr uint32_t CLASS_L1_EPORT_SET = 0x2;

// Layer-2 field bits.
inline constexpr uint32_t CLASS_L2_MACDADDR_SET = 0x1;
inline constexpr uint32_t CLASS_L2_MACSADDR_SET = 0x2;
inline constexpr uint32_t CLASS_L2_MACTYPE_SET = 0x4;
inline constexpr uint32_t CLASS_L2_ETHFORMAT_SET = 0x8;
inline constexpr uint32_t CLASS_L2_SVLAN_SET = 0x10;
inline constexpr uint32_t CLASS_L2_DVLAN_SET = 0x20;
inline constexpr uint32_t CLASS_L2_VLAN_SET = 0x40;
inline constexpr uint32_t CLASS_L2_PROTOCOL_SET = 0x80;
inline constexpr uint32_t CLASS_L2_TPID_SET = 0x100;
inline constexpr uint32_t CLASS_L2_INNERTPID_SET = 0x200;
inline constexpr uint32_t CLASS_L2_VLANPRIORITY_SET = 0x400;
inline constexpr uint32_t CLASS_L2_INNERVLANPRIORITY_SET = 0x800;
inline constexpr uint32_t CLASS_L2_INNERVLANID_SET = 0x1000;
inline constexpr uint32_t CLASS_L2_MACDMASK_SET = 0x40000;
inline constexpr uint32_t CLASS_L2_MACSMASK_SET = 0x80000;

// Layer-3 field bits, IPv4 and IPv6 (the last two IPv4 only).
inline constexpr uint32_t CLASS_L3_IP_TOS_SET = 0x1;
inline constexpr uint32_t CLASS_L3_IP_DSCP_SET = 0x2;
inline constexpr uint32_t CLASS_L3_IP_PROTOCOL_SET = 0x4;
inline constexpr uint32_t CLASS_L3_IP_SADDR_SET = 0x8;
inline constexpr uint32_t CLASS_L3_IP_DADDR_SET = 0x10;
inline constexpr uint32_t CLASS_L3_IP_OPTIONS_SET = 0x40;
inline constexpr uint32_t CLASS_L3_IP_FRAG_SET = 0x80;
// Layer-3 field bits, IPX.
inline constexpr uint32_t CLASS_L3_IPX_PACKET_SET = 0x1;
inline constexpr uint32_t CLASS_L3_IPX_DADDR_SET = 0x2;
inline constexpr uint32_t CLASS_L3_IPX_DSOCKET_SET = 0x4;
inline constexpr uint32_t CLASS_L3_IPX_SSOCKET_SET = 0x8;

// Layer-4 field bits, TCP.
inline constexpr uint32_t CLASS_L4_TCP_SPORT_SET = 0x1;
inline constexpr uint32_t CLASS_L4_TCP_DPORT_SET = 0x2;
inline constexpr uint32_t CLASS_L4_TCP_FLAGS_SET = 0x4;
inline constexpr uint32_t CLASS_L4_TCP_SPORT_RANGE_SET = 0x8;
inline constexpr uint32_t CLASS_L4_TCP_DPORT_RANGE_SET = 0x10;
inline constexpr uint32_t CLASS_L4_TCP_DMASK_SET = 0x20;
inline constexpr uint32_t CLASS_L4_TCP_SMASK_SET = 0x40;
// Layer-4 field bits, UDP.
inline constexpr uint32_t CLASS_L4_UDP_SPORT_SET = 0x1;
inline constexpr uint32_t CLASS_L4_UDP_DPORT_SET = 0x2;
inline constexpr uint32_t CLASS_L4_UDP_SPORT_RANGE_SET = 0x4;
inline constexpr uint32_t CLASS_L4_UDP_DPORT_RANGE_SET = 0x8;
inline constexpr uint32_t CLASS_L4_UDP_DMASK_SET = 0x10;
inline constexpr uint32_t CLASS_L4_UDP_SMASK_SET = 0x20;
// Layer-4 field bits, ICMP and IGMP.
inline constexpr uint32_t CLASS_L4_ICMP_CODE_SET = 0x1;
inline constexpr uint32_t CLASS_L4_ICMP_TYPE_SET = 0x2;
inline constexpr uint32_t CLASS_L4_IGMP_TYPE_SET = 0x1;

// MAC types.
inline constexpr uint32_t CLASS_MACTYPE_L2UCAST = 1;
inline constexpr uint32_t CLASS_MACTYPE_L2MCAST = 2;
inline constexpr uint32_t CLASS_MACTYPE_L2BCAST = 3;
inline constexpr uint32_t CLASS_MACTYPE_L2BMCAST = 4;

// Ethernet formats.
inline constexpr uint32_t CLASS_ETHFORMAT_8022 = 1;
inline constexpr uint32_t CLASS_ETHFORMAT_8022_TAGGED = 2;
inline constexpr uint32_t CLASS_ETHFORMAT_8022_UNTAGGED = 3;
inline constexpr uint32_t CLASS_ETHFORMAT_ETHII = 4;
inline constexpr uint32_t CLASS_ETHFORMAT_ETHII_TAGGED = 5;
inline constexpr uint32_t CLASS_ETHFORMAT_ETHII_UNTAGGED = 6;
inline constexpr uint32_t CLASS_ETHFORMAT_NETWARERAW = 7;
inline constexpr uint32_t CLASS_ETHFORMAT_NETWARERAW_TAGGED = 8;
inline constexpr uint32_t CLASS_ETHFORMAT_NETWARERAW_UNTAGGED = 9;
inline constexpr uint32_t CLASS_ETHFORMAT_SNAP = 10;
inline constexpr uint32_t CLASS_ETHFORMAT_SNAP_TAGGED = 11;
inline constexpr uint32_t CLASS_ETHFORMAT_SNAP_UNTAGGED = 12;

// How the PROTOCOL value was given (`protocolKind`).
inline constexpr uint32_t CLASS_PROTOCOL_ETHII = 0;
inline constexpr uint32_t CLASS_PROTOCOL_SAP = 1;
inline constexpr uint32_t CLASS_PROTOCOL_SNAP = 2;
inline constexpr uint32_t CLASS_PROTOCOL_NOVELL_RAW = 3;
inline constexpr uint32_t CLASS_PROTOCOL_NAMED = 4;

// TCP flags (TCPFLAGS); ANY leaves the field out of the rule.
inline constexpr uint32_t CLASS_TCP_FLAG_URG = 1;
inline constexpr uint32_t CLASS_TCP_FLAG_ACK = 2;
inline constexpr uint32_t CLASS_TCP_FLAG_RST = 4;
inline constexpr uint32_t CLASS_TCP_FLAG_SYN = 8;
inline constexpr uint32_t CLASS_TCP_FLAG_FIN = 16;
inline constexpr uint32_t CLASS_TCP_FLAG_ANY = 32;

inline constexpr uint32_t CLASS_VLAN_PRIORITIES = 8;
inline constexpr uint32_t CLASS_BYTE_MATCHES = 16;
inline constexpr uint32_t CLASS_GENERIC_MATCHES = 3;

// The command parser's IP address value, kept whole in a rule: the address
// (IPv4 in the first word, IPv6 in the first 16 bytes, network order), the
// IPv4 prefix length and mask, the IPv6 prefix length and the family (4 or
// 6); the other words hold whatever the parser wrote.
struct classIpAddrValueT {
    uint8_t address[16];
    uint32_t parserWords[6];
    uint32_t ipv4PrefixLength;
    uint32_t ipv4Mask;  // host order, the top prefix-length bits set
    uint32_t ipv6PrefixLength;
    uint32_t family;
};
static_assert(sizeof(classIpAddrValueT) == 56);

// The IPX fields, which share the source address area of an IPX rule.
struct classIpxFieldsT {
    uint32_t destinationNetwork;  // IPXDADDR
    uint32_t destinationSocket;   // IPXDSOCKET
    uint32_t packetType;          // IPXPACKET
    uint32_t sourceSocket;        // IPXSSOCKET
    uint8_t unused[40];
};
static_assert(sizeof(classIpxFieldsT) == 56);

union classSourceAreaT {
    classIpAddrValueT ip;  // IPSADDR
    classIpxFieldsT ipx;
};

// TCP: flags, then the destination and source port masks; UDP: the two
// masks, then 4 bytes left 0.
struct classTcpExtraT {
    uint32_t flags;  // CLASS_TCP_FLAG_*
    uint16_t dPortMask;
    uint16_t sPortMask;
};
struct classUdpExtraT {
    uint16_t dPortMask;
    uint16_t sPortMask;
    uint32_t unused;
};
union classL4ExtraT {
    classTcpExtraT tcp;
    classUdpExtraT udp;
};
static_assert(sizeof(classL4ExtraT) == 8);

// A payload entry: a byte match (L5BYTE, EIPBYTE) or, for entries 1..3 of
// a generic rule, a MATCH/MASK/OFFSET triple.
struct classByteMatchT {
    uint32_t offset;
    uint16_t mask;
    uint16_t value;  // value AND mask
};
struct classGenericMatchT {
    uint16_t mask;
    uint16_t match;
    uint32_t offset;
};
union classPayloadEntryT {
    classByteMatchT byteMatch;
    classGenericMatchT generic;
};
static_assert(sizeof(classPayloadEntryT) == 8);

// One classifier rule, zeroed when it is taken from the free list.
struct classRuleT {
    uint32_t ruleNumber;
    uint32_t layer1RuleType;  // 0 or CLASS_RULE_L1_PORT_TYPE
    uint32_t layer1Params;    // CLASS_L1_*
    uint32_t l2Type;          // 0 or CLASS_RULE_L2_ETH_TYPE (9, 10, 11: other link types)
    uint32_t layer2Params;    // CLASS_L2_*
    uint32_t layer3RuleType;  // 0, CLASS_RULE_L3_IP_TYPE, _IPX_TYPE, _IPV6_TYPE
    uint32_t layer3Params;    // CLASS_L3_*
    uint32_t layer4RuleType;  // 0, CLASS_RULE_L4_*
    uint32_t layer4Params;    // CLASS_L4_*
    uint32_t specialRuleType;  // 0, CLASS_RULE_GENERIC_TYPE, _L5_BYTE_TYPE, _EIP_BYTE_TYPE
    uint32_t specialParams;    // bit n: payload entry n present
    uint32_t protocolAnyGiven;  // PROTOCOL=ANY given explicitly
    uint32_t reserved1;
    uint32_t ingressPort;  // absPortNumT, IPORT
    uint32_t egressPort;   // absPortNumT, EPORT
    uint32_t vlan;         // VID of VLAN
    uint32_t sourceVlan;   // SVLAN
    uint32_t destVlan;     // DVLAN
    uint8_t macDAddr[6];
    uint8_t macSAddr[6];
    uint8_t macDMask[6];
    uint8_t macSMask[6];
    uint32_t macType;    // CLASS_MACTYPE_*
    uint32_t ethFormat;  // CLASS_ETHFORMAT_*
    uint32_t vlanPriority[CLASS_VLAN_PRIORITIES];
    uint32_t vlanPriorityCount;
    uint32_t protocolKind;  // CLASS_PROTOCOL_*
    char protocolText[12];  // as entered: hex digits or "-0", "-2", "-3", "-4"
    uint8_t protocolValue[5];  // SAP, Ethernet type (big-endian) or SNAP header
    uint32_t protocolIsNonIpIpx;  // "-0"
    uint32_t protocolIsIp;        // "-2"
    uint32_t protocolIsIpx;       // "-3"
    uint32_t protocolIsIpv6;      // "-4"
    uint32_t tpid;
    uint32_t innerTpid;
    uint32_t innerVlanPriority;
    uint32_t innerVlanId;
    classSourceAreaT source;     // IPSADDR, or the IPX fields
    classIpAddrValueT destAddr;  // IPDADDR
    uint32_t ipProtocol;  // 1 ICMP, 2 IGMP, 6 TCP, 17 UDP, 58 ICMPv6, 89 OSPF, 0 NONTCPUDP
    uint32_t nonTcpUdp;
    uint32_t *dscpList;  // a pool buffer of code points ended by 0, or null
    uint32_t dscpCount;
    uint32_t ipTos;      // precedence 0..7
    uint32_t ipOptions;
    uint32_t ipFrag;
    uint32_t l4DPort;     // TCP/UDP destination port or range start; ICMP code; IGMP type
    uint32_t l4SPort;     // TCP/UDP source port or range start; ICMP type
    uint32_t l4DPortEnd;  // end of a destination port range
    uint32_t l4SPortEnd;  // end of a source port range
    classL4ExtraT l4Extra;
    classPayloadEntryT payload[CLASS_BYTE_MATCHES];
    utlListT users;  // classRuleUserT, by module id
    uint32_t dhcpSnoopFlags;
    uint32_t reserved2;
};

// A user's change callback: (rule number, the rule's previous contents,
// output handle); 1 accepts the redefinition, 2 refuses it as a bad
// software classifier, anything else refuses it after the user printed
// its own message.
using classRuleChangeCallbackT = uint32_t (*)(uint32_t rule, const classRuleT *previous, uint32_t handle);
inline constexpr uint32_t CLASS_CHANGE_ACCEPTED = 1;
inline constexpr uint32_t CLASS_CHANGE_BAD_SOFTWARE_CLASSIFIER = 2;

// One user of a rule.
struct classRuleUserT {
    uint32_t moduleId;
    uint32_t useCount;
    classRuleChangeCallbackT callback;
};

// Lookups and users, for other modules (main-loop thread).
uint32_t classRuleExists(uint32_t rule);
// 1 and the live record (owned by the classifier; read it at once).
uint32_t classRulePtrGet(uint32_t rule, classRuleT **out);
// 1 and a copy of the whole record (its DSCP list and user list stay the
// classifier's); 0 and the buffer untouched when there is none.
uint32_t classRuleGet(uint32_t rule, classRuleT *copy);
// 1; 0 when there is no such rule. A module already a user gains a use.
uint32_t classRuleUserAdd(uint32_t moduleId, classRuleChangeCallbackT callback, uint32_t rule);
// 1; 0 when the rule or the user is missing. The last use removes the user.
uint32_t classRuleUserRemove(uint32_t moduleId, uint32_t rule);
uint32_t classRuleUserFind(uint32_t moduleId, uint32_t rule);
// Frees every user entry of the rule; 1, 0 when there is no such rule.
uint32_t classRuleUsersRelease(uint32_t rule);
uint32_t classRuleIsDaddrOnly(uint32_t rule);
uint32_t classRuleIsDhcpSnoop(uint32_t rule);
// The last rule in list order on Ethernet with this source or destination VLAN; 0 if none.
uint32_t classRuleFindByVlan(uint32_t vid);

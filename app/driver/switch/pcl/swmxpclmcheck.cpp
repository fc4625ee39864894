// The classifier check: whether one classifier rule can be matched by a
// policy entry. Its rule types and parameters must be ones the policy key
// can hold, it may name at most 16 parameters and take at most 16 key
// bytes, its Ethernet format, protocol and tag parameters must agree with
// each other and with the ports of the bind point, and the match fields the
// conversion will make of it must fit in the 16 slots of a match
// information. A refusal prints its reason to the caller's output handle or,
// without one, traces it; the first refusing rule decides.
#include <bit>
#include <cstdint>

#include "class.h"
#include "mono.h"
#include "swi.h"
#include "switrace.h"
#include "swmxpclm.h"
#include "swmxpclmint.h"
#include "utlmsg.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t NO_HANDLE = 0;
constexpr int32_t TYPE_DIGITS = 2;

// Refused parameter bits of each accepted rule type.
constexpr uint32_t L2_REFUSED = 0xfff3e030;
constexpr uint32_t IP_REFUSED = 0xffffffe0;
constexpr uint32_t IPX_REFUSED = 0xfffffff0;
constexpr uint32_t IPV6_REFUSED = 0xffffffe1;
constexpr uint32_t TCP_REFUSED = 0xffffff80;
constexpr uint32_t UDP_REFUSED = 0xffffffc0;
constexpr uint32_t ICMP_REFUSED = 0xfffffffc;
constexpr uint32_t IGMP_REFUSED = 0xfffffffe;
constexpr uint32_t IPX_PARAMS = 0xf;
constexpr uint32_t MAC_MASKS = CLASS_L2_MACDMASK_SET | CLASS_L2_MACSMASK_SET;

constexpr uint32_t L5BYTE_OFFSET_MAX = 37;
constexpr uint32_t EIPBYTE_OFFSET_MAX = 65;

// The match-field codes the ETHFORMAT values charge, with the PROTOCOL form
// each needs; a format of no codes is refused.
constexpr uint32_t ETHFORMAT_MAX_CODES = 7;
struct ethFormatT {
    uint32_t protocolKind;
    uint32_t count;
    uint32_t codes[ETHFORMAT_MAX_CODES];
};
constexpr ethFormatT ETHFORMATS[] = {
    {0, 0, {}},
    {0, 0, {}},                                             // 802.2
    {CLASS_PROTOCOL_SAP, 3, {6, 10, 11}},                   // 802.2-TAGGED
    {CLASS_PROTOCOL_SAP, 2, {6, 8}},                        // 802.2-UNTAGGED
    {0, 0, {}},                                             // ETHII
    {CLASS_PROTOCOL_ETHII, 2, {6, 10}},                     // ETHII-TAGGED
    {CLASS_PROTOCOL_ETHII, 1, {6}},                         // ETHII-UNTAGGED
    {0, 0, {}},                                             // NETWARERAW
    {CLASS_PROTOCOL_NOVELL_RAW, 4, {6, 10, 11, 12}},        // NETWARERAW-TAGGED
    {CLASS_PROTOCOL_NOVELL_RAW, 3, {6, 8, 9}},              // NETWARERAW-UNTAGGED
    {0, 0, {}},                                             // SNAP
    {CLASS_PROTOCOL_SNAP, 7, {6, 10, 11, 12, 13, 17, 18}},  // SNAP-TAGGED
    {CLASS_PROTOCOL_SNAP, 6, {6, 8, 9, 10, 13, 14}},        // SNAP-UNTAGGED
};
constexpr uint32_t ETHFORMAT_LAST = CLASS_ETHFORMAT_SNAP_UNTAGGED;

// Codes of the layer-2 tag parameters and the layer-3 and layer-4 fields.
constexpr uint32_t CODE_FIRST_TAG_PRIORITY = 8;
constexpr uint32_t CODE_SECOND_TAG_TPID = 10;
constexpr uint32_t CODE_SECOND_TAG_PRIORITY = 11;
constexpr uint32_t CODE_SECOND_TAG_VID_LOW = 12;
constexpr uint32_t CODE_IP_TOS = 20;
constexpr uint32_t CODE_IP_PROTOCOL = 22;
constexpr uint32_t CODE_IP_SADDR = 23;
constexpr uint32_t CODE_IP_DADDR = 24;
constexpr uint32_t CODE_TCP_FLAGS = 27;
constexpr uint32_t CODE_IPV6_CLASS_HIGH = 32;
constexpr uint32_t CODE_IPV6_CLASS_LOW = 33;
constexpr uint32_t CODE_IPV6_SPORT_LOW = 38;
constexpr uint32_t CODE_IPV6_DPORT_HIGH = 39;
constexpr uint32_t CODE_IPV6_DPORT_LOW = 40;
constexpr uint32_t CODE_IPV6_TCP_FLAGS = 41;
// Slots of a port range placeholder: one two-byte field over IPv4, a pair
// of one-byte fields behind an IPv6 header.
constexpr uint32_t RANGE_SLOTS_IPV4 = 1;
constexpr uint32_t RANGE_SLOTS_IPV6 = 2;

constexpr char FIELDS_REASON[] = "Number of fields to match exceeds limit of %u.";
constexpr char FIELDS_TRACE[] =
    "swmxPclCheckClassifier: Number of fields exceeds\r\n\tSWMX_PCL_MAX_MATCH_FIELDS (%u). \r\n";
constexpr char BYTES_REASON[] = "Number of bytes to match exceeds limit of %u.";
constexpr char BYTES_TRACE[] =
    "swmxPclCheckClassifier: (%u) Number of bytes exceeds\r\n\tSWMX_PCL_MAX_MATCH_BYTES (%u). \r\n";
constexpr char TAGGED_REASON[] = "Cannot match both TAGGED and UNTAGGED types with one classifier";
constexpr char PROTOCOL_REASON[] = "Cannot match the specified ETHFORMAT without valid PROTOCOL";
constexpr char L4_REASON[] = "Contains Layer 4 parameters not supported by this operation";
constexpr char IPV6_ADDRESS_REASON[] = "Classification based on IPv6 address is not supported by this operation";
constexpr char DSCP_REASON[] = "Only one DSCP value per classifier is supported";
constexpr char DSCP_TRACE[] =
    "swmxPclCheckClassifier: (%u) Rule %u - Only one DSCP value per classifier is supported\r\n";
constexpr char NON_TCP_UDP_TRACE[] =
    "swmxPclCheckClassifier: (%u) Rule %u - Non-TCP/UDP matching is not supported on this product\r\n";

// One check: the rule, where a reason goes, the bind point and the key
// bytes and match-field slots charged so far.
struct checkT {
    uint32_t handle;
    const classRuleT &rule;
    const swmxPclPortAttachT *portAttach;
    uint32_t bytes;
    uint32_t slots;
};

template <typename... argsT> void trace_f(const char *format, argsT... arguments)
{
    switchTraceKeyLine(SWMX_PCLM_SOURCE, SWMX_PCLM_TRACE_KEYWORD, format, arguments...);
}

// The reason, formatted with the limit the counting reasons name, as the
// classifier reason message to the caller's handle.
int32_t reasonPrint_f(const checkT &c, const char *reason)
{
    auto *text = static_cast<char *>(monoAppBufferGet());
    utlSprint(text, reason, SWMX_PCL_MAX_MATCH_FIELDS);
    utlMsgPrint(static_cast<utlPrintHandleT>(c.handle),
                utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, SWITCH_MODULE_ID, SWMX_PCL_MSG_CLASSIFIER_REASON),
                c.rule.ruleNumber, text);
    monoAppBufferFree(text);
    return SWMX_PCL_REFUSED_WITH_REASON;
}

// A refusal with a reason for the caller's handle; without a handle its
// trace, if it has one.
template <typename... argsT>
int32_t refuse_f(const checkT &c, const char *reason, const char *traceFormat, argsT... arguments)
{
    if (c.handle != NO_HANDLE)
        return reasonPrint_f(c, reason);
    if (traceFormat != nullptr)
        trace_f(traceFormat, arguments...);
    return SWMX_PCL_BAD_ARGUMENT;
}

// A refusal that is only ever traced, with or without a handle.
template <typename... argsT> int32_t refuseTraced_f(const char *traceFormat, argsT... arguments)
{
    trace_f(traceFormat, arguments...);
    return SWMX_PCL_BAD_ARGUMENT;
}

// One more match-field slot; more than the match information holds is
// refused as too many fields.
int32_t slot_f(checkT *c)
{
    if (++c->slots <= SWMX_PCL_MAX_MATCH_FIELDS)
        return SWMX_PCL_OK;
    return refuse_f(*c, FIELDS_REASON, FIELDS_TRACE, SWMX_PCL_MAX_MATCH_FIELDS);
}

// The key bytes and the slot of one match field.
int32_t charge_f(checkT *c, uint32_t code)
{
    c->bytes += pclFieldTypeMap[code].width;
    if (c->bytes > SWMX_PCL_MAX_KEY_BYTES)
        return refuse_f(*c, BYTES_REASON, BYTES_TRACE, __LINE__, SWMX_PCL_MAX_KEY_BYTES);
    return slot_f(c);
}

// Charges each code of a parameter in turn, the first refusal ending it.
int32_t chargeAll_f(checkT *c, std::initializer_list<uint32_t> codes)
{
    for (uint32_t code : codes) {
        if (const int32_t result = charge_f(c, code); result != SWMX_PCL_OK)
            return result;
    }
    return SWMX_PCL_OK;
}

bool has_f(uint32_t params, uint32_t bit)
{
    return (params & bit) != 0;
}

uint32_t fieldCount_f(const classRuleT &rule)
{
    return static_cast<uint32_t>(std::popcount(rule.layer1Params) + std::popcount(rule.layer2Params & ~MAC_MASKS) +
                                 std::popcount(rule.layer3Params) + std::popcount(rule.layer4Params));
}

int32_t layer1Check_f(const checkT &c)
{
    const classRuleT &rule = c.rule;
    if (rule.layer1RuleType == 0)
        return SWMX_PCL_OK;
    if (rule.layer1RuleType != CLASS_RULE_L1_PORT_TYPE)
        return refuseTraced_f("swmxPclCheckClassifier: (%u) Unsupported Layer 1 rule type %x\r\n", __LINE__,
                              rule.layer1RuleType, TYPE_DIGITS);
    if (rule.layer1Params != 0)
        return refuse_f(c, "Contains Layer 1 parameters not supported by this operation.",
                        "swmxPclCheckClassifier: (%u) Rule %u contains unsupported L1 parameter(s)\r\n", __LINE__,
                        rule.ruleNumber);
    return SWMX_PCL_OK;
}

int32_t ethFormatCheck_f(checkT *c)
{
    const classRuleT &rule = c->rule;
    const uint32_t format = rule.ethFormat;
    if (format == 0 || format > ETHFORMAT_LAST) {
        if (c->handle != NO_HANDLE) {
            utlMsgPrint(static_cast<utlPrintHandleT>(c->handle),
                        utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, SWITCH_MODULE_ID, SWMX_PCL_MSG_CLASSIFIER_REASON),
                        rule.ruleNumber, "Rule contains unsupported ETHFORMAT");
            return SWMX_PCL_REFUSED_WITH_REASON;
        }
        return refuseTraced_f("swmxPclCheckClassifrConvert2MatchInfo: Rule contains unsupported ETHFORMAT %x\r\n",
                              format, TYPE_DIGITS);
    }
    if (format == CLASS_ETHFORMAT_8022)
        return refuse_f(*c, TAGGED_REASON,
                        "swmxPclCheckClassifier: (%u) Rule %u - TAGGED/UNTAGGED matching not supported\r\n", __LINE__,
                        rule.ruleNumber);
    if (format == CLASS_ETHFORMAT_ETHII)
        return refuse_f(
            *c, TAGGED_REASON,
            "swmxPclCheckClassifrConvert2MatchInfo: (%u) Rule %u - TAGGED/UNTAGGED matching not supported\r\n",
            __LINE__, rule.ruleNumber);
    if (format == CLASS_ETHFORMAT_NETWARERAW || format == CLASS_ETHFORMAT_SNAP)
        return refuse_f(*c, TAGGED_REASON, nullptr);
    const ethFormatT &row = ETHFORMATS[format];
    if (!has_f(rule.layer2Params, CLASS_L2_PROTOCOL_SET) || rule.protocolKind != row.protocolKind) {
        const bool llc = format == CLASS_ETHFORMAT_8022_TAGGED || format == CLASS_ETHFORMAT_8022_UNTAGGED;
        return refuse_f(
            *c, PROTOCOL_REASON,
            llc ? "swmxPclCheckClassifrConvert2MatchInfo: (%u) Rule %u - Cannot match ETHFORMAT=802.2 without valid PROTOCOL specified\r\n"
                : nullptr,
            __LINE__, rule.ruleNumber);
    }
    for (uint32_t n = 0; n < row.count; ++n) {
        if (const int32_t result = charge_f(c, row.codes[n]); result != SWMX_PCL_OK)
            return result;
    }
    return SWMX_PCL_OK;
}

int32_t protocolCheck_f(const checkT &c)
{
    const classRuleT &rule = c.rule;
    const bool byName = rule.protocolKind > CLASS_PROTOCOL_NOVELL_RAW;
    const bool noFormat = !has_f(rule.layer2Params, CLASS_L2_ETHFORMAT_SET);
    if ((rule.protocolIsIpv6 != 0 || rule.layer3RuleType == CLASS_RULE_L3_IPV6_TYPE) && (byName || noFormat))
        return refuse_f(c, "IPV6 protocol matching requires ETHFORMAT to be specified", nullptr);
    if ((rule.protocolIsIpx != 0 || rule.layer3RuleType == CLASS_RULE_L3_IPX_TYPE) && (byName || noFormat))
        return refuse_f(c, "IPX protocol matching requires ETHFORMAT to be specified", nullptr);
    if (rule.protocolIsNonIpIpx != 0)
        return refuse_f(c, "NONIPIPX protocol matching not supported", nullptr);
    if (rule.protocolIsIp == 0 && byName)
        return refuse_f(c, "Rule contains unsupported L2 protocol format", nullptr);
    return SWMX_PCL_OK;
}

// The outer tag cannot be matched where a customer's own tag comes first,
// and with a handle a TPID must be the nested VLANs' one where core ports
// carry the outer tag.
int32_t tagCheck_f(const checkT &c)
{
    const classRuleT &rule = c.rule;
    const uint32_t tagType =
        c.portAttach != nullptr ? swmxPclConvertPortToTagType(*c.portAttach) : SWMX_PCL_TAG_TYPE_CORE;
    if ((tagType & SWMX_PCL_TAG_TYPE_CUSTOMER) != 0)
        return refuse_f(c, "Cannot classify outer tag on Customer port(s)",
                        "swmxPclCheckClassifier: (%u) Cannot classify outer tag on Customer port(s)\r\n", __LINE__);
    if (c.handle != NO_HANDLE && has_f(rule.layer2Params, CLASS_L2_TPID_SET) && rule.tpid != switchSettings_g.tpid &&
        (tagType & SWMX_PCL_TAG_TYPE_CORE) != 0 && switchSettings_g.nestedVlanMode != 0)
        return reasonPrint_f(c, "TPID is different to that configured for nested VLANs");
    return SWMX_PCL_OK;
}

int32_t layer2Check_f(checkT *c)
{
    const classRuleT &rule = c->rule;
    if (rule.l2Type == 0)
        return SWMX_PCL_OK;
    if (rule.l2Type != CLASS_RULE_L2_ETH_TYPE)
        return refuseTraced_f("swmxPclCheckClassifier: (%u) Unsupported Layer 2 rule type %x\r\n", __LINE__,
                              rule.l2Type, TYPE_DIGITS);
    const uint32_t params = rule.layer2Params;
    if ((params & L2_REFUSED) != 0)
        return refuse_f(*c, "Contains Layer 2 parameters not supported by this operation.",
                        "swmxPclCheckClassifier: (%u) Rule %u contains unsupported L2 parameter(s)\r\n", __LINE__,
                        rule.ruleNumber);
    int32_t result = SWMX_PCL_OK;
    if (has_f(params, CLASS_L2_MACDADDR_SET) && (result = charge_f(c, SWMX_PCL_CODE_MAC_DA)) != SWMX_PCL_OK)
        return result;
    if (has_f(params, CLASS_L2_MACSADDR_SET) && (result = charge_f(c, SWMX_PCL_CODE_MAC_SA)) != SWMX_PCL_OK)
        return result;
    if (has_f(params, CLASS_L2_VLAN_SET) && (result = charge_f(c, SWMX_PCL_CODE_VID)) != SWMX_PCL_OK)
        return result;
    if (has_f(params, CLASS_L2_ETHFORMAT_SET) && (result = ethFormatCheck_f(c)) != SWMX_PCL_OK)
        return result;
    if (has_f(params, CLASS_L2_PROTOCOL_SET) && (result = protocolCheck_f(*c)) != SWMX_PCL_OK)
        return result;
    if (has_f(params, CLASS_L2_MACTYPE_SET)) {
        if (rule.macType < CLASS_MACTYPE_L2UCAST || rule.macType > CLASS_MACTYPE_L2BCAST) {
            switchTraceError("swmxPclCheckClassifrConvert2MatchInfo:Rule %u - MAC TYPE not supported\r\n",
                             rule.ruleNumber);
            return SWMX_PCL_UNSUPPORTED;
        }
        if ((result = charge_f(c, SWMX_PCL_CODE_MAC_DA_TYPE)) != SWMX_PCL_OK)
            return result;
    }
    if (has_f(params, CLASS_L2_VLANPRIORITY_SET | CLASS_L2_TPID_SET) && (result = tagCheck_f(*c)) != SWMX_PCL_OK)
        return result;
    if (has_f(params, CLASS_L2_VLANPRIORITY_SET) && (result = charge_f(c, CODE_FIRST_TAG_PRIORITY)) != SWMX_PCL_OK)
        return result;
    if (has_f(params, CLASS_L2_TPID_SET) && (result = charge_f(c, SWMX_PCL_CODE_ETHERTYPE)) != SWMX_PCL_OK)
        return result;
    if (has_f(params, CLASS_L2_INNERVLANPRIORITY_SET) &&
        (result = charge_f(c, CODE_SECOND_TAG_PRIORITY)) != SWMX_PCL_OK)
        return result;
    if (has_f(params, CLASS_L2_INNERTPID_SET) && (result = charge_f(c, CODE_SECOND_TAG_TPID)) != SWMX_PCL_OK)
        return result;
    if (has_f(params, CLASS_L2_INNERVLANID_SET))
        return chargeAll_f(c, {CODE_SECOND_TAG_PRIORITY, CODE_SECOND_TAG_VID_LOW});
    return SWMX_PCL_OK;
}

int32_t ipCheck_f(checkT *c)
{
    const classRuleT &rule = c->rule;
    const uint32_t params = rule.layer3Params;
    int32_t result = SWMX_PCL_OK;
    if (has_f(params, CLASS_L3_IP_TOS_SET) && (result = charge_f(c, CODE_IP_TOS)) != SWMX_PCL_OK)
        return result;
    if (has_f(params, CLASS_L3_IP_DSCP_SET)) {
        if (rule.dscpCount != 1)
            return refuse_f(*c, DSCP_REASON, DSCP_TRACE, __LINE__, rule.ruleNumber);
        if ((result = charge_f(c, CODE_IP_TOS)) != SWMX_PCL_OK)
            return result;
    }
    if (has_f(params, CLASS_L3_IP_PROTOCOL_SET)) {
        if (rule.nonTcpUdp != 0)
            return refuse_f(*c, "Non-TCP/UDP matching is not supported on this product", NON_TCP_UDP_TRACE, __LINE__,
                            rule.ruleNumber);
        if ((result = charge_f(c, CODE_IP_PROTOCOL)) != SWMX_PCL_OK)
            return result;
    }
    if (has_f(params, CLASS_L3_IP_SADDR_SET) && (result = charge_f(c, CODE_IP_SADDR)) != SWMX_PCL_OK)
        return result;
    if (has_f(params, CLASS_L3_IP_DADDR_SET))
        return charge_f(c, CODE_IP_DADDR);
    return SWMX_PCL_OK;
}

// IPX fields take no key bytes in the count, but each is a slot.
int32_t ipxCheck_f(checkT *c)
{
    const classRuleT &rule = c->rule;
    const uint32_t params = rule.layer3Params & IPX_PARAMS;
    if (params == 0)
        return SWMX_PCL_OK;
    const uint32_t format = rule.ethFormat;
    if (format == CLASS_ETHFORMAT_8022_TAGGED || format == CLASS_ETHFORMAT_8022_UNTAGGED ||
        format == CLASS_ETHFORMAT_NETWARERAW_TAGGED || format == CLASS_ETHFORMAT_NETWARERAW_UNTAGGED)
        return refuse_f(
            *c,
            "IPX packets with NetWare 802.3 RAW encapsulation or IEEE 802.3/802.2 encapsulation are not supported on this product",
            nullptr);
    for (int n = std::popcount(params); n > 0; --n) {
        if (const int32_t result = slot_f(c); result != SWMX_PCL_OK)
            return result;
    }
    return SWMX_PCL_OK;
}

int32_t ipv6Check_f(checkT *c)
{
    const classRuleT &rule = c->rule;
    const uint32_t params = rule.layer3Params;
    int32_t result = SWMX_PCL_OK;
    if (has_f(params, CLASS_L3_IP_DSCP_SET)) {
        if (rule.dscpCount != 1)
            return refuse_f(*c, DSCP_REASON, DSCP_TRACE, __LINE__, rule.ruleNumber);
        if ((result = chargeAll_f(c, {CODE_IPV6_CLASS_HIGH, CODE_IPV6_CLASS_LOW})) != SWMX_PCL_OK)
            return result;
    }
    if (has_f(params, CLASS_L3_IP_PROTOCOL_SET)) {
        if (rule.nonTcpUdp != 0)
            return refuseTraced_f(NON_TCP_UDP_TRACE, __LINE__, rule.ruleNumber);
        if ((result = charge_f(c, SWMX_PCL_CODE_IPV6_NEXT_HEADER)) != SWMX_PCL_OK)
            return result;
    }
    if (has_f(params, CLASS_L3_IP_SADDR_SET))
        return refuse_f(*c, IPV6_ADDRESS_REASON,
                        "swmxPclCheckClassifier: (%u) IPv6 source address not supported by hardware\r\n", __LINE__);
    if (has_f(params, CLASS_L3_IP_DADDR_SET))
        return refuse_f(*c, IPV6_ADDRESS_REASON,
                        "swmxPclCheckClassifier: (%u) IPv6 Destination address not supported by hardware\r\n",
                        __LINE__);
    return SWMX_PCL_OK;
}

struct layer3RowT {
    uint32_t type;
    uint32_t refused;
    int32_t (*check)(checkT *c);
};
constexpr layer3RowT LAYER3[] = {
    {CLASS_RULE_L3_IP_TYPE, IP_REFUSED, ipCheck_f},
    {CLASS_RULE_L3_IPX_TYPE, IPX_REFUSED, ipxCheck_f},
    {CLASS_RULE_L3_IPV6_TYPE, IPV6_REFUSED, ipv6Check_f},
};

int32_t layer3Check_f(checkT *c)
{
    const classRuleT &rule = c->rule;
    if (rule.layer3RuleType == 0)
        return SWMX_PCL_OK;
    for (const layer3RowT &row : LAYER3) {
        if (row.type != rule.layer3RuleType)
            continue;
        if ((rule.layer3Params & row.refused) != 0)
            return refuse_f(*c, "Contains Layer 3 parameters not supported by this operation.",
                            "swmxPclCheckClassifier: (%u) Rule %u contains unsupported L3 parameter(s)\r\n", __LINE__,
                            rule.ruleNumber);
        return row.check(c);
    }
    return refuseTraced_f("swmxPclCheckClassifier: (%u) Unsupported Layer 3 rule type %x\r\n", __LINE__,
                          rule.layer3RuleType, TYPE_DIGITS);
}

// The bits of a TCP or UDP rule's port parameters.
struct portBitsT {
    uint32_t sourcePort;
    uint32_t destinationPort;
    uint32_t flags;  // 0 for UDP
    uint32_t sourceRange;
    uint32_t destinationRange;
};
constexpr portBitsT TCP_BITS = {CLASS_L4_TCP_SPORT_SET, CLASS_L4_TCP_DPORT_SET, CLASS_L4_TCP_FLAGS_SET,
                                CLASS_L4_TCP_SPORT_RANGE_SET, CLASS_L4_TCP_DPORT_RANGE_SET};
constexpr portBitsT UDP_BITS = {CLASS_L4_UDP_SPORT_SET, CLASS_L4_UDP_DPORT_SET, 0, CLASS_L4_UDP_SPORT_RANGE_SET,
                                CLASS_L4_UDP_DPORT_RANGE_SET};

// The port and flag charges over IPv4 or behind an IPv6 header; a range
// takes no key bytes in the count but its placeholder slots.
int32_t portsCheck_f(checkT *c, const portBitsT &bits)
{
    const uint32_t params = c->rule.layer4Params;
    const bool ipv4 = c->rule.layer3RuleType == CLASS_RULE_L3_IP_TYPE;
    int32_t result = SWMX_PCL_OK;
    if (has_f(params, bits.sourcePort) &&
        (result = ipv4 ? charge_f(c, SWMX_PCL_CODE_L4_SPORT)
                       : chargeAll_f(c, {SWMX_PCL_CODE_L3_BYTE40, CODE_IPV6_SPORT_LOW})) != SWMX_PCL_OK)
        return result;
    if (has_f(params, bits.destinationPort) &&
        (result = ipv4 ? charge_f(c, SWMX_PCL_CODE_L4_DPORT)
                       : chargeAll_f(c, {CODE_IPV6_DPORT_HIGH, CODE_IPV6_DPORT_LOW})) != SWMX_PCL_OK)
        return result;
    if (has_f(params, bits.flags) && (result = charge_f(c, ipv4 ? CODE_TCP_FLAGS : CODE_IPV6_TCP_FLAGS)) != SWMX_PCL_OK)
        return result;
    const uint32_t rangeSlots = ipv4 ? RANGE_SLOTS_IPV4 : RANGE_SLOTS_IPV6;
    for (uint32_t range : {bits.sourceRange, bits.destinationRange}) {
        for (uint32_t n = 0; has_f(params, range) && n < rangeSlots; ++n) {
            if ((result = slot_f(c)) != SWMX_PCL_OK)
                return result;
        }
    }
    return SWMX_PCL_OK;
}

int32_t tcpUdpCheck_f(checkT *c, const char *name, uint32_t refused, const portBitsT &bits)
{
    const classRuleT &rule = c->rule;
    if ((rule.layer4Params & refused) != 0)
        return refuse_f(*c, L4_REASON,
                        "swmxPclCheckClassifier: (%u) Rule %u contains unsupported L4 %s parameter(s)\r\n", __LINE__,
                        rule.ruleNumber, name);
    if (rule.layer3RuleType != CLASS_RULE_L3_IP_TYPE && rule.layer3RuleType != CLASS_RULE_L3_IPV6_TYPE) {
        if (bits.flags != 0)
            return refuseTraced_f("swmxPclCheckClassifier: (%u) TCP not supported over specified Layer 3 format\r\n",
                                  __LINE__);
        return refuseTraced_f(
            "swmxPclCheckClassifier: (%u) Rule %u - UDP not supported over specified Layer 3 format\r\n", __LINE__,
            rule.ruleNumber);
    }
    return portsCheck_f(c, bits);
}

// ICMP and IGMP: one type-and-code field over IPv4, nothing over IPv6.
int32_t messageCheck_f(checkT *c, const char *name, uint32_t refused)
{
    const classRuleT &rule = c->rule;
    if ((rule.layer4Params & refused) != 0)
        return refuse_f(*c, L4_REASON,
                        "swmxPclCheckClassifier: (%u) Rule %u contains unsupported L4 %s parameter(s)\r\n", __LINE__,
                        rule.ruleNumber, name);
    if (rule.layer4Params == 0)
        return SWMX_PCL_OK;
    if (rule.layer3RuleType == CLASS_RULE_L3_IP_TYPE)
        return charge_f(c, SWMX_PCL_CODE_L4_SPORT);
    if (rule.layer3RuleType == CLASS_RULE_L3_IPV6_TYPE)
        return refuseTraced_f("swmxPclCheckClassifier: (%u) %s not supported over IPv6 format\r\n", __LINE__, name);
    return SWMX_PCL_OK;
}

int32_t layer4Check_f(checkT *c)
{
    switch (c->rule.layer4RuleType) {
    case 0:
        return SWMX_PCL_OK;
    case CLASS_RULE_L4_TCP_TYPE:
        return tcpUdpCheck_f(c, "TCP", TCP_REFUSED, TCP_BITS);
    case CLASS_RULE_L4_UDP_TYPE:
        return tcpUdpCheck_f(c, "UDP", UDP_REFUSED, UDP_BITS);
    case CLASS_RULE_L4_ICMP_TYPE:
        return messageCheck_f(c, "ICMP", ICMP_REFUSED);
    case CLASS_RULE_L4_IGMP_TYPE:
        return messageCheck_f(c, "IGMP", IGMP_REFUSED);
    default:
        return refuseTraced_f("swmxPclCheckClassifier: (%u) Unsupported Layer 4 rule type %x\r\n", __LINE__,
                              c->rule.layer4RuleType, TYPE_DIGITS);
    }
}

// The byte matches: each present entry's offset bounded, then its byte.
int32_t specialCheck_f(checkT *c)
{
    const classRuleT &rule = c->rule;
    const bool l5 = rule.specialRuleType == CLASS_RULE_L5_BYTE_TYPE;
    if (rule.specialRuleType == 0)
        return SWMX_PCL_OK;
    if (!l5 && rule.specialRuleType != CLASS_RULE_EIP_BYTE_TYPE)
        return refuseTraced_f("swmxPclCheckClassifier: (%u) Unsupported Special rule type %x\r\n", __LINE__,
                              rule.specialRuleType, TYPE_DIGITS);
    for (uint32_t n = 0; n < CLASS_BYTE_MATCHES; ++n) {
        if (!has_f(rule.specialParams, 1U << n))
            continue;
        const uint32_t offset = rule.payload[n].byteMatch.offset;
        if (offset > (l5 ? L5BYTE_OFFSET_MAX : EIPBYTE_OFFSET_MAX))
            return refuseTraced_f(l5 ? "swmxPclCheckClassifier: (%u) Rule %u - L5BYTE[%u] offset too large.\r\n"
                                     : "swmxPclCheckClassifier: (%u) Rule %u - EIPBYTE[%u] offset too large.\r\n",
                                  __LINE__, rule.ruleNumber, n);
        const int32_t result = charge_f(c, (l5 ? SWMX_PCL_CODE_L5_BYTE0 : SWMX_PCL_CODE_L3_BYTE0) + offset);
        if (result != SWMX_PCL_OK)
            return result;
    }
    return SWMX_PCL_OK;
}

}  // namespace

int32_t swmxPclCheckClassifier(uint32_t handle, const classRuleT *classifierPt, const swmxPclPortAttachT *portAttach)
{
    if (classifierPt == nullptr) {
        switchTraceError("swmxPclCheckClassifier: classifierPt == NULL\r\n");
        return SWMX_PCL_MISSING;
    }
    checkT c{handle, *classifierPt, portAttach, 0, 0};
    if (fieldCount_f(c.rule) > SWMX_PCL_MAX_MATCH_FIELDS)
        return refuse_f(c, FIELDS_REASON, FIELDS_TRACE, SWMX_PCL_MAX_MATCH_FIELDS);
    int32_t result = layer1Check_f(c);
    if (result == SWMX_PCL_OK)
        result = layer2Check_f(&c);
    if (result == SWMX_PCL_OK)
        result = layer3Check_f(&c);
    if (result == SWMX_PCL_OK)
        result = layer4Check_f(&c);
    if (result == SWMX_PCL_OK)
        result = specialCheck_f(&c);
    return result;
}

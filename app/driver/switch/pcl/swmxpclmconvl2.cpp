// The conversion's Ethernet steps for a rule with layer-2 keywords: MAC
// addresses, VLAN and the generic IP packet type; the Ethernet format with
// its protocol; the MAC address type; the VLAN tag fields, each in the
// first or second tag as the ports of the rule's bind point carry them.
#include "class.h"
#include "swmxpclmconv.h"

namespace {

constexpr uint8_t FULL_MAC_MASK[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr uint8_t VID_HIGH = 0x0F;
constexpr uint32_t PROTOCOL_FORMAT_HIGHEST = CLASS_PROTOCOL_NOVELL_RAW;

bool has_f(const classRuleT &rule, uint32_t bit)
{
    return (rule.layer2Params & bit) != 0;
}

uint8_t high_f(uint32_t value)
{
    return static_cast<uint8_t>(value >> 8);
}

uint8_t low_f(uint32_t value)
{
    return static_cast<uint8_t>(value);
}

// MAC addresses (the address as stored, under its mask or all of it), the
// VLAN identifier, and a PROTOCOL of generic IP without a format, which
// makes the rule an IPv4 rule.
int32_t macVlanProtocol_f(swmxPclConvT *conv)
{
    const classRuleT &rule = *conv->rule;
    struct macHalfT {
        uint32_t addressBit;
        uint32_t maskBit;
        const uint8_t *address;
        const uint8_t *mask;
        uint32_t fieldType;
        const char *trace;
    } const halves[] = {
        {CLASS_L2_MACDADDR_SET, CLASS_L2_MACDMASK_SET, rule.macDAddr, rule.macDMask, SWMX_PCL_CODE_MAC_DA,
         "  Adding MAC DA and MASK\r\n"},
        {CLASS_L2_MACSADDR_SET, CLASS_L2_MACSMASK_SET, rule.macSAddr, rule.macSMask, SWMX_PCL_CODE_MAC_SA,
         "  Adding MAC SA and MASK\r\n"},
    };
    for (const macHalfT &half : halves) {
        if (!has_f(rule, half.addressBit))
            continue;
        swmxPclConvTrace(half.trace);
        const uint8_t *mask = has_f(rule, half.maskBit) ? half.mask : FULL_MAC_MASK;
        const int32_t status = swmxPclConvAppend(conv, half.fieldType, std::span(half.address, sizeof rule.macDAddr),
                                                 std::span(mask, sizeof rule.macDMask));
        if (status != 0)
            return status;
    }
    if (has_f(rule, CLASS_L2_VLAN_SET)) {
        swmxPclConvTrace("  Adding VLAN ID\r\n");
        const int32_t status =
            swmxPclConvAppend(conv, SWMX_PCL_CODE_VID, {static_cast<uint8_t>(high_f(rule.vlan) & VID_HIGH), low_f(rule.vlan)},
                              {VID_HIGH, 0xFF});
        if (status != 0)
            return status;
    }
    if (has_f(rule, CLASS_L2_PROTOCOL_SET) && !has_f(rule, CLASS_L2_ETHFORMAT_SET) && rule.protocolIsIp != 0) {
        swmxPclConvTrace("  Generic IP, setting IPv4 packet type.\r\n");
        *conv->packetType = SWMX_PCL_PACKET_IPV4;
    }
    return 0;
}

// Where an Ethernet format field takes its value from: constant bytes, or
// the PROTOCOL value (its SAP, its type, or the SNAP type after the OUI).
enum class ethValueT : uint8_t { FIXED, SAP, TYPE, SNAP_TYPE_HIGH, SNAP_TYPE_LOW };

struct ethFieldT {
    uint32_t fieldType;
    uint8_t width;
    ethValueT from;
    uint8_t value[2];
    uint8_t mask[2];
};

constexpr uint32_t ETH_FIELDS_MAX = 7;

struct ethFormT {
    uint32_t ethFormat;
    uint32_t protocolKind;
    const char *trace;
    uint32_t count;
    ethFieldT fields[ETH_FIELDS_MAX];
};

// The tag protocol identifier 0x8100 of a tagged frame, and an 802.3
// length (below 0x1000) in the type/length place of an untagged frame or
// of a frame with one tag.
constexpr ethFieldT TAG_8100 = {SWMX_PCL_CODE_ETHERTYPE, 2, ethValueT::FIXED, {0x81, 0x00}, {0xFF, 0xFF}};
constexpr ethFieldT LENGTH = {SWMX_PCL_CODE_ETHERTYPE, 2, ethValueT::FIXED, {0x00, 0x00}, {0xF0, 0x00}};
constexpr ethFieldT LENGTH_TAGGED = {SWMX_PCL_CODE_L2_BYTES16, 2, ethValueT::FIXED, {0x00, 0x00}, {0xF0, 0x00}};

constexpr ethFieldT byte_f(uint32_t fieldType, ethValueT from, uint8_t value = 0)
{
    return {fieldType, 1, from, {value, 0}, {0xFF, 0}};
}

constexpr ethFormT ETH_FORMS[] = {
    {CLASS_ETHFORMAT_8022_TAGGED, CLASS_PROTOCOL_SAP, "  Ethformat is 802.2 Tagged.\r\n", 3,
     {TAG_8100, LENGTH_TAGGED, byte_f(SWMX_PCL_CODE_L2_BYTE18, ethValueT::SAP)}},
    {CLASS_ETHFORMAT_8022_UNTAGGED, CLASS_PROTOCOL_SAP, "  Ethformat is 802.2 Untagged.\r\n", 2,
     {LENGTH, byte_f(SWMX_PCL_CODE_L2_BYTE14, ethValueT::SAP)}},
    {CLASS_ETHFORMAT_ETHII_TAGGED, CLASS_PROTOCOL_ETHII, "  Ethformat is ETH-II Tagged.\r\n", 2,
     {TAG_8100, {SWMX_PCL_CODE_L2_BYTES16, 2, ethValueT::TYPE, {}, {0xFF, 0xFF}}}},
    {CLASS_ETHFORMAT_ETHII_UNTAGGED, CLASS_PROTOCOL_ETHII, "  Ethformat is ETH-II Untagged.\r\n", 1,
     {{SWMX_PCL_CODE_ETHERTYPE, 2, ethValueT::TYPE, {}, {0xFF, 0xFF}}}},
    {CLASS_ETHFORMAT_NETWARERAW_TAGGED, CLASS_PROTOCOL_NOVELL_RAW, "  Ethformat is Netware Tagged.\r\n", 4,
     {TAG_8100, LENGTH_TAGGED, byte_f(SWMX_PCL_CODE_L2_BYTE18, ethValueT::FIXED, 0xFF), byte_f(SWMX_PCL_CODE_L2_BYTE19, ethValueT::FIXED, 0xFF)}},
    {CLASS_ETHFORMAT_NETWARERAW_UNTAGGED, CLASS_PROTOCOL_NOVELL_RAW, "  Ethformat is Netware Untagged.\r\n", 3,
     {LENGTH, byte_f(SWMX_PCL_CODE_L2_BYTE14, ethValueT::FIXED, 0xFF), byte_f(SWMX_PCL_CODE_L2_BYTE15, ethValueT::FIXED, 0xFF)}},
    {CLASS_ETHFORMAT_SNAP_TAGGED, CLASS_PROTOCOL_SNAP, "  Ethformat is Snap Tagged.\r\n", 7,
     {TAG_8100, LENGTH_TAGGED, byte_f(SWMX_PCL_CODE_L2_BYTE18, ethValueT::FIXED, 0xAA), byte_f(SWMX_PCL_CODE_L2_BYTE19, ethValueT::FIXED, 0xAA),
      byte_f(SWMX_PCL_CODE_L2_BYTE20, ethValueT::FIXED, 0x03), byte_f(SWMX_PCL_CODE_L2_BYTE24, ethValueT::SNAP_TYPE_HIGH),
      byte_f(SWMX_PCL_CODE_L2_BYTE25, ethValueT::SNAP_TYPE_LOW)}},
    // The untagged form compares the LLC control byte through the two-byte
    // field of frame bytes 16-17, the byte after it left out.
    {CLASS_ETHFORMAT_SNAP_UNTAGGED, CLASS_PROTOCOL_SNAP, "  Ethformat is Snap Untagged.\r\n", 6,
     {LENGTH, byte_f(SWMX_PCL_CODE_L2_BYTE14, ethValueT::FIXED, 0xAA), byte_f(SWMX_PCL_CODE_L2_BYTE15, ethValueT::FIXED, 0xAA),
      {SWMX_PCL_CODE_L2_BYTES16, 2, ethValueT::FIXED, {0x03, 0x00}, {0xFF, 0x00}}, byte_f(SWMX_PCL_CODE_L2_BYTE20, ethValueT::SNAP_TYPE_HIGH),
      byte_f(SWMX_PCL_CODE_L2_BYTE21, ethValueT::SNAP_TYPE_LOW)}},
};

int32_t ethFieldAppend_f(swmxPclConvT *conv, const ethFieldT &field)
{
    const uint8_t *protocol = conv->rule->protocolValue;
    uint8_t value[2] = {field.value[0], field.value[1]};
    switch (field.from) {
    case ethValueT::FIXED:
        break;
    case ethValueT::SAP:
        value[0] = protocol[0];
        break;
    case ethValueT::TYPE:
        value[0] = protocol[0];
        value[1] = protocol[1];
        break;
    case ethValueT::SNAP_TYPE_HIGH:
        value[0] = protocol[3];
        break;
    case ethValueT::SNAP_TYPE_LOW:
        value[0] = protocol[4];
        break;
    }
    return swmxPclConvAppend(conv, field.fieldType, std::span<const uint8_t>(value, field.width),
                             std::span<const uint8_t>(field.mask, field.width));
}

// The fields of the rule's Ethernet format, which needs PROTOCOL in the
// form the format names; any other format cannot be converted.
int32_t ethFormat_f(swmxPclConvT *conv)
{
    const classRuleT &rule = *conv->rule;
    const bool format = has_f(rule, CLASS_L2_ETHFORMAT_SET);
    const bool protocol = has_f(rule, CLASS_L2_PROTOCOL_SET);
    // IPX needs its encapsulation named: without a format, or with a
    // protocol that names none, it cannot be told from other frames.
    if (protocol && (rule.protocolIsIpx != 0 || rule.layer3RuleType == CLASS_RULE_L3_IPX_TYPE) &&
        (rule.protocolKind > PROTOCOL_FORMAT_HIGHEST || !format))
        return SWMX_PCL_BAD_ARGUMENT;
    if (!format)
        return 0;
    for (const ethFormT &form : ETH_FORMS) {
        if (form.ethFormat != rule.ethFormat)
            continue;
        if (!protocol || rule.protocolKind != form.protocolKind)
            return SWMX_PCL_BAD_ARGUMENT;
        swmxPclConvTrace(form.trace);
        for (uint32_t n = 0; n < form.count; ++n) {
            const int32_t status = ethFieldAppend_f(conv, form.fields[n]);
            if (status != 0)
                return status;
        }
        return 0;
    }
    return SWMX_PCL_BAD_ARGUMENT;
}

// The class of the destination address as the processor's internal field
// codes it: unicast 0, multicast 1, broadcast 2 (MACTYPE less one), a
// 32-bit number most significant byte first.
int32_t macDaType_f(swmxPclConvT *conv)
{
    const classRuleT &rule = *conv->rule;
    if (!has_f(rule, CLASS_L2_MACTYPE_SET))
        return 0;
    static const char *const traces[] = {"  MAC DA type is UCAST.\r\n", "  MAC DA type is MCAST.\r\n",
                                         "  MAC DA type is BCAST.\r\n"};
    if (rule.macType < CLASS_MACTYPE_L2UCAST || rule.macType > CLASS_MACTYPE_L2BCAST) {
        switchTraceError("swmxPclCheckClassifrConvert2MatchInfo:Rule %u - MAC TYPE not supported\r\n",
                         rule.ruleNumber);
        return SWMX_PCL_UNSUPPORTED;
    }
    const uint32_t code = rule.macType - CLASS_MACTYPE_L2UCAST;
    swmxPclConvTrace(traces[code]);
    return swmxPclConvAppend(conv, SWMX_PCL_CODE_MAC_DA_TYPE, {0, 0, 0, static_cast<uint8_t>(code)}, {0, 0, 0, 0xFF});
}

// The VLAN tag fields. A tag is a 16-bit protocol identifier and 16 bits
// of control information: priority in the top three bits (the drop
// eligible bit never compared), then the 12-bit VLAN identifier. The first
// tag is frame bytes 12-15, the second 16-19.
// The outer priority is the first (only) entry of the rule's priority list.
enum class tagValueT : uint8_t { OUTER_PRIORITY, PRIORITY, TPID, VLAN_ID };

struct tagFieldT {
    uint32_t bit;
    tagValueT kind;
    uint32_t classRuleT::*value;
    const char *trace[2];        // first tag, second tag
    uint32_t fieldTypes[2][2];   // per tag: the field, and the second field of a VLAN identifier
};

constexpr tagFieldT TAG_FIELDS[] = {
    {CLASS_L2_VLANPRIORITY_SET, tagValueT::OUTER_PRIORITY, nullptr,
     {"  Matching VLAN Priority.\r\n", "  Matching VLAN Priority.\r\n"}, {{SWMX_PCL_CODE_L2_BYTE14, 0}, {SWMX_PCL_CODE_L2_BYTE18, 0}}},
    {CLASS_L2_TPID_SET, tagValueT::TPID, &classRuleT::tpid,
     {"  Matching VLAN TPID.\r\n", "  Matching VLAN TPID.\r\n"}, {{SWMX_PCL_CODE_ETHERTYPE, 0}, {SWMX_PCL_CODE_L2_BYTES16, 0}}},
    {CLASS_L2_INNERVLANPRIORITY_SET, tagValueT::PRIORITY, &classRuleT::innerVlanPriority,
     {"  Matching Inner VLAN Priority in FIRST Tag.\r\n", "  Matching Inner Priority in SECOND tag.\r\n"},
     {{SWMX_PCL_CODE_L2_BYTE14, 0}, {SWMX_PCL_CODE_L2_BYTE18, 0}}},
    {CLASS_L2_INNERTPID_SET, tagValueT::TPID, &classRuleT::innerTpid,
     {"  Matching Inner VLAN TPID in FIRST Tag.\r\n", "  Matching Inner TPID in SECOND tag.\r\n"},
     {{SWMX_PCL_CODE_ETHERTYPE, 0}, {SWMX_PCL_CODE_L2_BYTES16, 0}}},
    {CLASS_L2_INNERVLANID_SET, tagValueT::VLAN_ID, &classRuleT::innerVlanId,
     {"  Matching Inner VLAN ID in FIRST tag.\r\n", "  Matching Inner VLAN ID in SECOND tag.\r\n"},
     {{SWMX_PCL_CODE_L2_BYTE14, SWMX_PCL_CODE_L2_BYTE15}, {SWMX_PCL_CODE_L2_BYTE18, SWMX_PCL_CODE_L2_BYTE19}}},
};

constexpr uint32_t SECOND_TAG = 1;
constexpr uint8_t PRIORITY_MASK = 0xE0;
constexpr uint32_t PRIORITY_SHIFT = 5;

int32_t tagFieldAppend_f(swmxPclConvT *conv, const tagFieldT &field, uint32_t tag)
{
    const classRuleT &rule = *conv->rule;
    const uint32_t *types = field.fieldTypes[tag];
    switch (field.kind) {
    case tagValueT::OUTER_PRIORITY:
    case tagValueT::PRIORITY: {
        const uint32_t priority = field.kind == tagValueT::OUTER_PRIORITY ? rule.vlanPriority[0] : rule.*field.value;
        return swmxPclConvAppend(conv, types[0], {static_cast<uint8_t>((priority & 7) << PRIORITY_SHIFT)},
                                 {PRIORITY_MASK});
    }
    case tagValueT::TPID:
        return swmxPclConvAppend(conv, types[0], {high_f(rule.*field.value), low_f(rule.*field.value)}, {0xFF, 0xFF});
    case tagValueT::VLAN_ID: {
        const uint32_t vid = rule.*field.value;
        const int32_t status =
            swmxPclConvAppend(conv, types[0], {static_cast<uint8_t>(high_f(vid) & VID_HIGH)}, {VID_HIGH});
        return status != 0 ? status : swmxPclConvAppend(conv, types[1], {low_f(vid)}, {0xFF});
    }
    }
    return 0;
}

// The bind point's tag type is asked once for every Ethernet rule; each
// tag field then learns from it which tag it is matched in.
int32_t tagFields_f(swmxPclConvT *conv)
{
    const classRuleT &rule = *conv->rule;
    const uint32_t tagType = swmxPclConvertPortToTagType(conv->portAttach);
    for (const tagFieldT &field : TAG_FIELDS) {
        if (!has_f(rule, field.bit))
            continue;
        const uint32_t tag = swmxPclGetTagOffset(field.bit, tagType) == SECOND_TAG ? 1 : 0;
        swmxPclConvTrace(field.trace[tag]);
        const int32_t status = tagFieldAppend_f(conv, field, tag);
        if (status != 0)
            return status;
    }
    return 0;
}

}  // namespace

int32_t swmxPclConvLayer2(swmxPclConvT *conv)
{
    int32_t status = macVlanProtocol_f(conv);
    if (status == 0)
        status = ethFormat_f(conv);
    if (status == 0)
        status = macDaType_f(conv);
    if (status == 0)
        status = tagFields_f(conv);
    return status;
}

// The conversion's offset byte step: up to 16 single bytes of the packet,
// each a field whose code carries the byte's position (layer-3 bytes of a
// frame that is neither IPv4 nor IPv6, or layer-5 bytes of TCP and UDP
// packets) and whose one-byte value and mask say what it must hold. The
// family also decides the packet type.
#include "class.h"
#include "swmxpclmconv.h"

namespace {

constexpr uint32_t UNSUPPORTED_TYPE_CHECK = 8892;

struct byteFamilyT {
    uint32_t codeBase;
    uint32_t packetType;
    const char *trace;  // the byte's two-digit number, then its offset, value and mask
};

constexpr byteFamilyT EIP_BYTES = {SWMX_PCL_CODE_L3_BYTE0, SWMX_PCL_PACKET_ETHERNET,
                                   "  EIP L3 byte %s offset is %u, value is %x, mask %x.\r\n"};
constexpr byteFamilyT L5_BYTES = {SWMX_PCL_CODE_L5_BYTE0, SWMX_PCL_PACKET_IPV4,
                                  "  L5 byte %s offset is %u, value is %x, mask %x.\r\n"};

constexpr const char *BYTE_NUMBERS[CLASS_BYTE_MATCHES] = {"01", "02", "03", "04", "05", "06", "07", "08",
                                                          "09", "10", "11", "12", "13", "14", "15", "16"};

// The packet type is the family's whatever the earlier steps stored, also
// for a rule that gives no byte.
int32_t bytes_f(swmxPclConvT *conv, const byteFamilyT &family)
{
    const classRuleT &rule = *conv->rule;
    *conv->packetType = family.packetType;
    conv->defaultType = false;
    for (uint32_t k = 0; k < CLASS_BYTE_MATCHES; ++k) {
        if ((rule.specialParams & (1U << k)) == 0)
            continue;
        const classByteMatchT &byte = rule.payload[k].byteMatch;
        swmxPclConvTrace(family.trace, BYTE_NUMBERS[k], byte.offset, uint32_t{byte.value} & 0xFF, 2U,
                         uint32_t{byte.mask} & 0xFF, 2U);
        const int32_t status = swmxPclConvAppend(conv, family.codeBase + byte.offset,
                                                 {static_cast<uint8_t>(byte.value)}, {static_cast<uint8_t>(byte.mask)});
        if (status != 0)
            return status;
    }
    return 0;
}

}  // namespace

int32_t swmxPclConvSpecial(swmxPclConvT *conv)
{
    const uint32_t type = conv->rule->specialRuleType;
    switch (type) {
    case 0:
        return 0;
    case CLASS_RULE_EIP_BYTE_TYPE:
        return bytes_f(conv, EIP_BYTES);
    case CLASS_RULE_L5_BYTE_TYPE:
        return bytes_f(conv, L5_BYTES);
    default:
        switchTraceError("swmxPclCheckClassifrConvert2MatchInfo: (%u) Unsupported Special rule type %x\r\n",
                         UNSUPPORTED_TYPE_CHECK, type, 8U);
        return SWMX_PCL_UNSUPPORTED;
    }
}

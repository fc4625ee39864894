// The classifier conversion's working state and the steps that share it:
// the frame makes the state, each step reads the rule and appends match
// fields to the working list, and only a conversion that succeeds hands
// the list to the caller.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "swmxpclm.h"
#include "swmxpclmint.h"
#include "switrace.h"

struct classRuleT;

// Match-field codes of the frame bytes, header fields and IPv6 layer-4
// bytes the steps produce (with those of swmxpclm.h).
inline constexpr uint32_t SWMX_PCL_CODE_L2_BYTE14 = 8;
inline constexpr uint32_t SWMX_PCL_CODE_L2_BYTE15 = 9;
inline constexpr uint32_t SWMX_PCL_CODE_L2_BYTES16 = 10;  // bytes 16-17
inline constexpr uint32_t SWMX_PCL_CODE_L2_BYTE18 = 11;
inline constexpr uint32_t SWMX_PCL_CODE_L2_BYTE19 = 12;
inline constexpr uint32_t SWMX_PCL_CODE_L2_BYTE20 = 13;
inline constexpr uint32_t SWMX_PCL_CODE_L2_BYTE21 = 14;
inline constexpr uint32_t SWMX_PCL_CODE_L2_BYTE24 = 17;
inline constexpr uint32_t SWMX_PCL_CODE_L2_BYTE25 = 18;
inline constexpr uint32_t SWMX_PCL_CODE_IPV4_TOS = 20;
inline constexpr uint32_t SWMX_PCL_CODE_IPV4_PROTOCOL = 22;
inline constexpr uint32_t SWMX_PCL_CODE_IPV4_SA = 23;
inline constexpr uint32_t SWMX_PCL_CODE_IPV4_DA = 24;
inline constexpr uint32_t SWMX_PCL_CODE_TCP_FLAGS = 27;
inline constexpr uint32_t SWMX_PCL_CODE_IPX_PACKET_TYPE = 28;
inline constexpr uint32_t SWMX_PCL_CODE_IPX_DA_NET = 29;
inline constexpr uint32_t SWMX_PCL_CODE_IPX_DA_SOCKET = 30;
inline constexpr uint32_t SWMX_PCL_CODE_IPX_SA_SOCKET = 31;
inline constexpr uint32_t SWMX_PCL_CODE_IPV6_BYTE0 = 32;
inline constexpr uint32_t SWMX_PCL_CODE_IPV6_BYTE1 = 33;
// The layer-4 bytes behind a 40-byte IPv6 header: the source port (high,
// low), the destination port (high, low), the TCP flags.
inline constexpr uint32_t SWMX_PCL_CODE_IPV6_SPORT_HIGH = 37;
inline constexpr uint32_t SWMX_PCL_CODE_IPV6_SPORT_LOW = 38;
inline constexpr uint32_t SWMX_PCL_CODE_IPV6_DPORT_HIGH = 39;
inline constexpr uint32_t SWMX_PCL_CODE_IPV6_DPORT_LOW = 40;
inline constexpr uint32_t SWMX_PCL_CODE_IPV6_TCP_FLAGS = 41;

// One conversion: the rule, the working list and its entry count, the
// default-type flag (still set at the end: the rule is of the default
// packet type), the caller's packet type word and the rule's bind point.
struct swmxPclConvT {
    const classRuleT *rule;
    pclMatchFieldT entries[SWMX_PCL_MAX_MATCH_FIELDS];
    uint32_t count;
    bool defaultType;
    uint32_t *packetType;
    swmxPclPortAttachT portAttach;
};

// Appends a field: its code, the value and mask bytes from byte 0 and the
// ICMP/IGMP variant. 0; -194 when the working list is full, so a rule that
// needs more fields than a key holds is refused instead of overrunning it.
int32_t swmxPclConvAppend(swmxPclConvT *conv, uint32_t fieldType, std::span<const uint8_t> value,
                          std::span<const uint8_t> mask, uint32_t l4Message = 0);
inline int32_t swmxPclConvAppend(swmxPclConvT *conv, uint32_t fieldType, std::initializer_list<uint8_t> value,
                                 std::initializer_list<uint8_t> mask, uint32_t l4Message = 0)
{
    return swmxPclConvAppend(conv, fieldType, std::span(value.begin(), value.size()),
                             std::span(mask.begin(), mask.size()), l4Message);
}

// A trace line of the conversion, selected by the filter "all", the
// manager's source path or a part of the category "PclClassifier".
template <typename... argumentsT>
void swmxPclConvTrace(const char *format, argumentsT... arguments)
{
    switchTraceKeyLine(SWMX_PCLM_SOURCE, SWMX_PCLM_TRACE_KEYWORD, format, arguments...);
}

// The steps, in the order the conversion runs them; each returns 0 to go
// on or the status that ends the conversion.
// Ethernet fields of a rule with layer-2 keywords: MAC addresses, VLAN,
// generic IP, Ethernet format, MAC address type and the VLAN tag fields.
int32_t swmxPclConvLayer2(swmxPclConvT *conv);
// IPv4, IPv6 and IPX header fields, and the IPv4/IPv6 packet type.
int32_t swmxPclConvLayer3(swmxPclConvT *conv);
// ICMP, IGMP, TCP flag and port fields, then the port range entries.
int32_t swmxPclConvLayer4(swmxPclConvT *conv);
// The layer-3 (EIPBYTE) or layer-5 (L5BYTE) offset bytes and their packet type.
int32_t swmxPclConvSpecial(swmxPclConvT *conv);

// The names of the kit's PCE packet types and field types as the policy
// table displays print them.
#include "swmxpclshow.h"

#include <array>

namespace {

struct pktTypeNameT {
    uint32_t code;
    const char *name;
};
constexpr pktTypeNameT PKT_TYPE_NAMES[] = {
    {0, "IPv4"}, {1, "IPv6"}, {2, "MPLS"}, {3, "Other Ethernet"}, {4, "Default"}, {7, "Multi"}, {14, "Any"},
};

// The kit's own field identifiers: the predefined fields from 0, the
// internal fields from 196; the codes between are user-defined fields.
constexpr uint32_t INTERNAL_FIRST = 196;
constexpr std::array<const char *, 27> PREDEFINED_NAMES = {
    "GT_PCL_FIELD_TYPE_MAC_DA",
    "GT_PCL_FIELD_TYPE_MAC_SA",
    "GT_PCL_FIELD_TYPE_MAC_FIRST_ETHERTYPE",
    "GT_PCL_FIELD_TYPE_MAC_VLAN_TAG_USER_PRIO",
    "GT_PCL_FIELD_TYPE_MAC_SECOND_ETHERTYPE",
    "GT_PCL_FIELD_TYPE_IPV4_HEADER_LENGTH",
    "GT_PCL_FIELD_TYPE_IPV4_TOS",
    "GT_PCL_FIELD_TYPE_IPV4_IP_PREC",
    "GT_PCL_FIELD_TYPE_IPV4_DSCP",
    "GT_PCL_FIELD_TYPE_IPV4_FLAGS",
    "GT_PCL_FIELD_TYPE_IPV4_PROTO",
    "GT_PCL_FIELD_TYPE_IPV4_SRC_ADDR",
    "GT_PCL_FIELD_TYPE_IPV4_DST_ADDR",
    "GT_PCL_FIELD_TYPE_IPV6_SRC_ADDR_BITS_96_127",
    "GT_PCL_FIELD_TYPE_IPV6_SRC_ADDR_BITS_64_95",
    "GT_PCL_FIELD_TYPE_IPV6_SRC_ADDR_BITS_32_63",
    "GT_PCL_FIELD_TYPE_IPV6_SRC_ADDR_BITS_0_31",
    "GT_PCL_FIELD_TYPE_IPV6_DST_ADDR_BITS_96_127",
    "GT_PCL_FIELD_TYPE_IPV6_DST_ADDR_BITS_64_95",
    "GT_PCL_FIELD_TYPE_IPV6_DST_ADDR_BITS_32_63",
    "GT_PCL_FIELD_TYPE_IPV6_DST_ADDR_BITS_0_31",
    "GT_PCL_FIELD_TYPE_IPV4_ICMP_MSG",
    "GT_PCL_FIELD_TYPE_IPV4_IGMP_MSG",
    "GT_PCL_FIELD_TYPE_IPV4_L4_SPORT",
    "GT_PCL_FIELD_TYPE_IPV4_L4_DPORT",
    "GT_PCL_FIELD_TYPE_IPV4_TCP_FLAGS",
    "GT_PCL_FIELD_TYPE_PREDEF_LAST",
};
constexpr std::array<const char *, 26> INTERNAL_NAMES = {
    "GT_PCL_FIELD_TYPE_INTERNAL_IPV4_FRAGS",
    "GT_PCL_FIELD_TYPE_INTERNAL_ROUTED_OR_BRIDGED",
    "GT_PCL_FIELD_TYPE_INTERNAL_MAC_DA_KNOWN_OR_UKNOWN",
    "GT_PCL_FIELD_TYPE_INTERNAL_MAC_DA_TYPE",
    "GT_PCL_FIELD_TYPE_INTERNAL_VID",
    "GT_PCL_FIELD_TYPE_INTERNAL_INLIF_INDEX",
    "GT_PCL_FIELD_TYPE_INTERNAL_SRC_PORT",
    "GT_PCL_FIELD_TYPE_INTERNAL_TAGGED",
    "GT_PCL_FIELD_TYPE_INTERNAL_QOS_PROFILE",
    "GT_PCL_FIELD_TYPE_INTERNAL_ARP",
    "GT_PCL_FIELD_TYPE_INTERNAL_BC",
    "GT_PCL_FIELD_TYPE_INTERNAL_ENCAPS_TYPE",
    "GT_PCL_FIELD_TYPE_INTERNAL_IP_HDR_OK",
    "GT_PCL_FIELD_TYPE_INTERNAL_IP_DSCP",
    "GT_PCL_FIELD_TYPE_INTERNAL_IP_PROTO",
    "GT_PCL_FIELD_TYPE_INTERNAL_IPV6_EXT_HDR",
    "GT_PCL_FIELD_TYPE_INTERNAL_IPV6_HOP_BY_HOP",
    "GT_PCL_FIELD_TYPE_INTERNAL_TAG_TYPE",
    "GT_PCL_FIELD_TYPE_INTERNAL_L4_TYPE",
    "GT_PCL_FIELD_TYPE_INTERNAL_L4_INVALID",
    "GT_PCL_FIELD_TYPE_INTERNAL_L3_INVALID",
    "GT_PCL_FIELD_TYPE_INTERNAL_L2_ENCAPS",
    "GT_PCL_FIELD_TYPE_INTERNAL_LOOKUP_INFO",
    "GT_PCL_FIELD_TYPE_INTERNAL_PCL_HW_ID",
    "GT_PCL_FIELD_TYPE_INTERNAL_PORT_LIF_INDEX",
    "GT_PCL_FIELD_TYPE_INTERN_LAST",
};

}  // namespace

const char *swmxPclPktTypeNameGet(uint32_t pktType)
{
    for (const pktTypeNameT &entry : PKT_TYPE_NAMES) {
        if (entry.code == pktType)
            return entry.name;
    }
    return "Unknown";
}

const char *swmxPclFieldTypeNameGet(uint32_t fieldType)
{
    if (fieldType < PREDEFINED_NAMES.size())
        return PREDEFINED_NAMES[fieldType];
    if (fieldType < INTERNAL_FIRST)
        return "GT_PCL_FIELD_TYPE_USER_DEF";
    if (fieldType - INTERNAL_FIRST < INTERNAL_NAMES.size())
        return INTERNAL_NAMES[fieldType - INTERNAL_FIRST];
    return "Unknown";
}

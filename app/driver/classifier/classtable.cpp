// The classifier commands' parameter tables: CREATE and SET share one,
// SHOW takes the same field parameters with a CLASSIFIER list, DESTROY
// only the list. Every value reaches the store callback as its text.
#include <array>
#include <cstddef>

#include "class.h"
#include "classcmd.h"
#include "classint.h"
#include "cmd.h"

namespace {

using namespace utlCmdRow;

int32_t text_f(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param, utlCmdItemT *item)
{
    if (record->store == nullptr)
        return 1;
    const bool has = item->value.length > 0 || item->error == UTL_CMD_ERR_QUOTED;
    return record->store(context, param, has ? 1 : 0, has ? item->value.strPt : nullptr, has ? item->value.length : 0,
                         0);
}

constexpr utlCmdParamT param_f(const char *keyword, uint32_t id, uint32_t flags, const char *help,
                               const char *valueHelp)
{
    return utlCmdParamT{keyword, EXACT, 0, T_CUSTOM, static_cast<uint8_t>(id), flags, utlCmdParamArgT(text_f), 0, 0,
                        help, valueHelp};
}

constexpr const char *PORT_FORMAT = "A single decimal number, a range (e.g. 1-5), or ANY";
constexpr const char *BYTE_FORMAT = "Format of value is \"decimalOffset,hexValue[,hexMask]\"";
constexpr const char *DSCP_FORMAT =
    "the Code Point bits of the DiffServ field of an IP packet (an integer from 0 to 63, or the keyword ANY)";
constexpr const char *LIST_FORMAT =
    "a classifier ID number, a range of classifier ID numbers separated by a hyphen, or a comma-separated list of "
    "classifier ID numbers and/or ranges  (e.g. 1,3,4-9)";
constexpr const char *RULE_HELP = "A packet-matching rule";
constexpr utlCmdParamT END_f{nullptr, 0, 0, 0, 0, 0, {}, 0, 0, nullptr, nullptr};

// The field parameters, which CREATE and SET take after the rule number
// and SHOW after the rule list, as filters.
constexpr utlCmdParamT fieldParams_f[] = {
    param_f("\004VLAN", CLASS_P_VLAN, REQUIRED, "A Virtual Local Area Network, a logical grouping of ports", nullptr),
    param_f("\005VLANPRIORITY", CLASS_P_VLANPRIORITY, REQUIRED, "User (802.1p) Priority for a VLAN Tagged Ethernet frame", nullptr),
    param_f("\004TPID", CLASS_P_TPID, REQUIRED, "Tag Protocol Identifier of a VLAN Tagged Ethernet frame", nullptr),
    param_f("\012INNERVLANID", CLASS_P_INNERVLANID, REQUIRED, "Inner VLAN Identifier for a double VLAN tagged Ethernet frame", nullptr),
    param_f("\012INNERVLANPRIORITY", CLASS_P_INNERVLANPRIORITY, REQUIRED, "Inner VLAN User Priority for a double VLAN tagged Ethernet frame", nullptr),
    param_f("\006INNERTPID", CLASS_P_INNERTPID, REQUIRED, "Inner VLAN TPID for a double VLAN tagged Ethernet frame", nullptr),
    param_f("\004MACDADDR", CLASS_P_MACDADDR, REQUIRED, "Destination MAC address in Layer 2 header of an Ethernet frame", nullptr),
    param_f("\005MACDMASK", CLASS_P_MACDMASK, REQUIRED, "Mask for dest. MAC address in Layer 2 header of an Ethernet frame", nullptr),
    param_f("\004MACSADDR", CLASS_P_MACSADDR, REQUIRED, "Source MAC address in Layer 2 header of an Ethernet frame", nullptr),
    param_f("\005MACSMASK", CLASS_P_MACSMASK, REQUIRED, "Mask for source MAC address in Layer 2 header of an Ethernet frame", nullptr),
    param_f("\004MACTYPE", CLASS_P_MACTYPE, REQUIRED, "Type of MAC address: unicast, multicast, broadcast, or a mixture", nullptr),
    param_f("\004ETHFORMAT", CLASS_P_ETHFORMAT, REQUIRED, "The Ethernet encapsulation type of a frame", nullptr),
    param_f("\004PROTOCOL", CLASS_P_PROTOCOL, REQUIRED, "Protocol field in Layer 2 header of an Ethernet frame", nullptr),
    param_f("\004IPDADDR", CLASS_P_IPDADDR, REQUIRED, "Destination IP address in Layer 3 header of an IPv4/IPv6 packet", nullptr),
    param_f("\004IPSADDR", CLASS_P_IPSADDR, REQUIRED, "Source IP address in Layer 3 header of an IPv4/IPv6 packet", nullptr),
    param_f("\004IPTOS", CLASS_P_IPTOS, REQUIRED, "Precedence field of TOS byte in L3 header of an IPv4 packet", nullptr),
    param_f("\004IPDSCP", CLASS_P_IPDSCP, REQUIRED, "Code Point values of DiffServ field in L3 header of an IPv4 packet", DSCP_FORMAT),
    param_f("\004IPPROTOCOL", CLASS_P_IPPROTOCOL, REQUIRED, "Protocol field in Layer 3 header of an IPv4/IPv6 packet", nullptr),
    param_f("\004TCPDPORT", CLASS_P_TCPDPORT, REQUIRED, "Destination Port field in Layer 4 header of a TCP/IP packet", PORT_FORMAT),
    param_f("\004TCPSPORT", CLASS_P_TCPSPORT, REQUIRED, "Source Port field in Layer 4 header of a TCP/IP packet", PORT_FORMAT),
    param_f("\004TCPFLAGS", CLASS_P_TCPFLAGS, REQUIRED, "Flags field in Layer 4 header of a TCP/IP packet", nullptr),
    param_f("\004UDPDPORT", CLASS_P_UDPDPORT, REQUIRED, "Destination Port field in Layer 4 header of a UDP/IP packet", PORT_FORMAT),
    param_f("\004UDPSPORT", CLASS_P_UDPSPORT, REQUIRED, "Source Port field in Layer 4 header of a UDP/IP packet", PORT_FORMAT),
    param_f("\004L4DMASK", CLASS_P_L4DMASK, REQUIRED, "Mask for Dest. Port field in L4 header of a TCP/IP or UDP/IP pkt", nullptr),
    param_f("\004L4SMASK", CLASS_P_L4SMASK, REQUIRED, "Mask for Source Port field in L4 header of a TCP/IP or UDP/IP pkt", nullptr),
    param_f("\005IPXDADDR", CLASS_P_IPXDADDR, REQUIRED, "Destination Network address field in an IPX packet", nullptr),
    param_f("\005IPXDSOCKET", CLASS_P_IPXDSOCKET, REQUIRED, "Destination Socket field in an IPX packet", nullptr),
    param_f("\005IPXSSOCKET", CLASS_P_IPXSSOCKET, REQUIRED, "Source Socket field in an IPX packet", nullptr),
    param_f("\005ICMPCODE", CLASS_P_ICMPCODE, REQUIRED, "Code field in ICMP header of an IPv4 packet", nullptr),
    param_f("\002ICMPTYPE", CLASS_P_ICMPTYPE, REQUIRED, "Type field in ICMP header of an IPv4 packet", nullptr),
    param_f("\002IGMPTYPE", CLASS_P_IGMPTYPE, REQUIRED, "Type field in IGMP header of an IPv4 packet", nullptr),
    param_f("\011EIPBYTE01", CLASS_P_EIPBYTE01 + 0, REQUIRED, "Match byte 1 in Layer 3 payload of a non-IPv4/IPv6 packet", BYTE_FORMAT),
    param_f("\011EIPBYTE02", CLASS_P_EIPBYTE01 + 1, REQUIRED, "Match byte 2 in Layer 3 payload of a non-IPv4/IPv6 packet", BYTE_FORMAT),
    param_f("\011EIPBYTE03", CLASS_P_EIPBYTE01 + 2, REQUIRED, "Match byte 3 in Layer 3 payload of a non-IPv4/IPv6 packet", BYTE_FORMAT),
    param_f("\011EIPBYTE04", CLASS_P_EIPBYTE01 + 3, REQUIRED, "Match byte 4 in Layer 3 payload of a non-IPv4/IPv6 packet", BYTE_FORMAT),
    param_f("\011EIPBYTE05", CLASS_P_EIPBYTE01 + 4, REQUIRED, "Match byte 5 in Layer 3 payload of a non-IPv4/IPv6 packet", BYTE_FORMAT),
    param_f("\011EIPBYTE06", CLASS_P_EIPBYTE01 + 5, REQUIRED, "Match byte 6 in Layer 3 payload of a non-IPv4/IPv6 packet", BYTE_FORMAT),
    param_f("\011EIPBYTE07", CLASS_P_EIPBYTE01 + 6, REQUIRED, "Match byte 7 in Layer 3 payload of a non-IPv4/IPv6 packet", BYTE_FORMAT),
    param_f("\011EIPBYTE08", CLASS_P_EIPBYTE01 + 7, REQUIRED, "Match byte 8 in Layer 3 payload of a non-IPv4/IPv6 packet", BYTE_FORMAT),
    param_f("\011EIPBYTE09", CLASS_P_EIPBYTE01 + 8, REQUIRED, "Match byte 9 in Layer 3 payload of a non-IPv4/IPv6 packet", BYTE_FORMAT),
    param_f("\011EIPBYTE10", CLASS_P_EIPBYTE01 + 9, REQUIRED, "Match byte 10 in Layer 3 payload of a non-IPv4/IPv6 packet", BYTE_FORMAT),
    param_f("\011EIPBYTE11", CLASS_P_EIPBYTE01 + 10, REQUIRED, "Match byte 11 in Layer 3 payload of a non-IPv4/IPv6 packet", BYTE_FORMAT),
    param_f("\011EIPBYTE12", CLASS_P_EIPBYTE01 + 11, REQUIRED, "Match byte 12 in Layer 3 payload of a non-IPv4/IPv6 packet", BYTE_FORMAT),
    param_f("\011EIPBYTE13", CLASS_P_EIPBYTE01 + 12, REQUIRED, "Match byte 13 in Layer 3 payload of a non-IPv4/IPv6 packet", BYTE_FORMAT),
    param_f("\011EIPBYTE14", CLASS_P_EIPBYTE01 + 13, REQUIRED, "Match byte 14 in Layer 3 payload of a non-IPv4/IPv6 packet", BYTE_FORMAT),
    param_f("\011EIPBYTE15", CLASS_P_EIPBYTE01 + 14, REQUIRED, "Match byte 15 in Layer 3 payload of a non-IPv4/IPv6 packet", BYTE_FORMAT),
    param_f("\011EIPBYTE16", CLASS_P_EIPBYTE01 + 15, REQUIRED, "Match byte 16 in Layer 3 payload of a non-IPv4/IPv6 packet", BYTE_FORMAT),
    param_f("\010L5BYTE01", CLASS_P_L5BYTE01 + 0, REQUIRED, "Match byte 1 in Layer 5 payload of a TCP/IP or UDP/IP packet", BYTE_FORMAT),
    param_f("\010L5BYTE02", CLASS_P_L5BYTE01 + 1, REQUIRED, "Match byte 2 in Layer 5 payload of a TCP/IP or UDP/IP packet", BYTE_FORMAT),
    param_f("\010L5BYTE03", CLASS_P_L5BYTE01 + 2, REQUIRED, "Match byte 3 in Layer 5 payload of a TCP/IP or UDP/IP packet", BYTE_FORMAT),
    param_f("\010L5BYTE04", CLASS_P_L5BYTE01 + 3, REQUIRED, "Match byte 4 in Layer 5 payload of a TCP/IP or UDP/IP packet", BYTE_FORMAT),
    param_f("\010L5BYTE05", CLASS_P_L5BYTE01 + 4, REQUIRED, "Match byte 5 in Layer 5 payload of a TCP/IP or UDP/IP packet", BYTE_FORMAT),
    param_f("\010L5BYTE06", CLASS_P_L5BYTE01 + 5, REQUIRED, "Match byte 6 in Layer 5 payload of a TCP/IP or UDP/IP packet", BYTE_FORMAT),
    param_f("\010L5BYTE07", CLASS_P_L5BYTE01 + 6, REQUIRED, "Match byte 7 in Layer 5 payload of a TCP/IP or UDP/IP packet", BYTE_FORMAT),
    param_f("\010L5BYTE08", CLASS_P_L5BYTE01 + 7, REQUIRED, "Match byte 8 in Layer 5 payload of a TCP/IP or UDP/IP packet", BYTE_FORMAT),
    param_f("\010L5BYTE09", CLASS_P_L5BYTE01 + 8, REQUIRED, "Match byte 9 in Layer 5 payload of a TCP/IP or UDP/IP packet", BYTE_FORMAT),
    param_f("\010L5BYTE10", CLASS_P_L5BYTE01 + 9, REQUIRED, "Match byte 10 in Layer 5 payload of a TCP/IP or UDP/IP packet", BYTE_FORMAT),
    param_f("\010L5BYTE11", CLASS_P_L5BYTE01 + 10, REQUIRED, "Match byte 11 in Layer 5 payload of a TCP/IP or UDP/IP packet", BYTE_FORMAT),
    param_f("\010L5BYTE12", CLASS_P_L5BYTE01 + 11, REQUIRED, "Match byte 12 in Layer 5 payload of a TCP/IP or UDP/IP packet", BYTE_FORMAT),
    param_f("\010L5BYTE13", CLASS_P_L5BYTE01 + 12, REQUIRED, "Match byte 13 in Layer 5 payload of a TCP/IP or UDP/IP packet", BYTE_FORMAT),
    param_f("\010L5BYTE14", CLASS_P_L5BYTE01 + 13, REQUIRED, "Match byte 14 in Layer 5 payload of a TCP/IP or UDP/IP packet", BYTE_FORMAT),
    param_f("\010L5BYTE15", CLASS_P_L5BYTE01 + 14, REQUIRED, "Match byte 15 in Layer 5 payload of a TCP/IP or UDP/IP packet", BYTE_FORMAT),
    param_f("\010L5BYTE16", CLASS_P_L5BYTE01 + 15, REQUIRED, "Match byte 16 in Layer 5 payload of a TCP/IP or UDP/IP packet", BYTE_FORMAT),
};
constexpr size_t FIELD_COUNT_f = sizeof fieldParams_f / sizeof fieldParams_f[0];

// A table of the leading parameter, the fields and the end.
constexpr std::array<utlCmdParamT, FIELD_COUNT_f + 2> withFields_f(const utlCmdParamT &lead)
{
    std::array<utlCmdParamT, FIELD_COUNT_f + 2> table{};
    table[0] = lead;
    for (size_t i = 0; i < FIELD_COUNT_f; ++i)
        table[i + 1] = fieldParams_f[i];
    table[FIELD_COUNT_f + 1] = END_f;
    return table;
}

// CREATE and SET: one rule number, then the fields.
constexpr auto ruleParams_f = withFields_f(utlCmdParamT{"\005CLASSIFIER", EXACT, 0, T_DECIMAL, CLASS_P_CLASSIFIER,
                                                        REQUIRED | RANGE, {}, 1, CLASS_RULE_NUMBER_MAX, RULE_HELP,
                                                        nullptr});

// SHOW: a list, ALL, DYNAMIC or nothing, then the fields as filters.
constexpr auto showParams_f = withFields_f(param_f("\005CLASSIFIER", CLASS_P_CLASSIFIER, 0, RULE_HELP, LIST_FORMAT));

// DESTROY: a list or ALL.
constexpr utlCmdParamT destroyParams_f[] = {
    param_f("\005CLASSIFIER", CLASS_P_CLASSIFIER, REQUIRED, RULE_HELP, LIST_FORMAT),
    END_f,
};

}  // namespace

const utlCmdRecordT classCmdCreateRecord_g{"CREATE CLASSIFIER", ruleParams_f.data(), classCmdParamsInit, classCmdParamStore,
                                           classCmdCreate, nullptr};
const utlCmdRecordT classCmdSetRecord_g{"SET CLASSIFIER", ruleParams_f.data(), classCmdParamsInit, classCmdParamStore,
                                        classCmdSet, nullptr};
const utlCmdRecordT classCmdDestroyRecord_g{"DESTROY CLASSIFIER", destroyParams_f, classCmdParamsInit,
                                            classCmdParamStore, classCmdDestroy, nullptr};
const utlCmdRecordT classCmdShowRecord_g{"SHOW CLASSIFIER", showParams_f.data(), classCmdParamsInit, classCmdParamStore,
                                         classCmdShow, nullptr};

const utlCmdParamT *classParamGet(uint32_t id)
{
    for (const utlCmdParamT *param = ruleParams_f.data(); param->keyword != nullptr; ++param) {
        if (param->id == id)
            return param;
    }
    return nullptr;
}

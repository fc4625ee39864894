// The DHCP commands' tables: the keyword-value tables, the parameter
// descriptors (the 54 options' built from the option table), the command
// records (the keyword that selects a record is its first parameter) and
// the tables under the verbs' DHCP entries.
#include "dhcpcmd.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t DHCP_f = DHCP_MODULE_ID;
constexpr uint8_t T_SIGNED_f = 31;
constexpr uint8_t RECORD_f = UTL_CMD_KIND_RECORD;
constexpr uint8_t ALONE_f = UTL_CMD_KIND_HANDLER_END;
constexpr uint8_t MANAGER_f = 0x02;
constexpr uint8_t USER_f = 0x00;
constexpr uint32_t PRINTABLE_f = 0x80;  // TAB, space and "!" to "~"
constexpr uint32_t NAME_MAX_f = DHCP_NAME_SIZE - 1;
constexpr uint32_t NUMBER_MIN_f = 1;
constexpr uint32_t NUMBER_MAX_f = 255;
constexpr uint32_t OFFSET_LIMIT_f = 0x7FFFFFFF;  // TIMEOFFSET's magnitude stays below 2^31
constexpr uint32_t OPTIONS_f = 54;

constexpr utlCmdEntryT END_f{nullptr, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

// The options in the order the policy commands list them.
constexpr uint8_t OPTION_ORDER_f[OPTIONS_f] = {
    35, 13, 28, 8,  15, 6,  36, 18, 66, 12, 10, 26, 19, 22, 25, 24, 23, 51, 7,  9,  29, 30, 14, 5,  45, 44, 46,
    47, 40, 41, 42, 21, 11, 17, 3,  31, 32, 64, 65, 20, 33, 27, 1,  16, 58, 59, 39, 38, 37, 2,  4,  34, 49, 48,
};

// The help of each option's parameter, by code.
const char *optionHelp_f(uint32_t code)
{
    switch (code) {
    case 1: return "The subnet mask of the client";
    case 2: return "The client's offset from UTC in seconds";
    case 3: return "Routers on the client's subnet";
    case 4: return "Time servers";
    case 5: return "IEN 116 name servers";
    case 6: return "Domain name servers";
    case 7: return "Log servers";
    case 8: return "Cookie servers";
    case 9: return "LPR servers";
    case 10: return "Impress servers";
    case 11: return "Resource location servers";
    case 12: return "The client's host name";
    case 13: return "The boot file's size in 512-byte blocks";
    case 14: return "The file the client dumps its core image into";
    case 15: return "The client's domain name";
    case 16: return "The client's swap server";
    case 17: return "The client's root disk path";
    case 18: return "A file of further options";
    case 19: return "Whether the client forwards IP datagrams";
    case 20: return "Whether the client forwards source-routed datagrams";
    case 21: return "Address and mask pairs filtering source routes";
    case 22: return "The largest datagram the client reassembles";
    case 23: return "The client's default time to live";
    case 24: return "Path MTU ageing timeout in seconds";
    case 25: return "Path MTU plateau values";
    case 26: return "The MTU of the client's interface";
    case 27: return "Whether all subnets are local";
    case 28: return "The broadcast address of the client's subnet";
    case 29: return "Whether the client discovers its mask by ICMP";
    case 30: return "Whether the client answers ICMP mask requests";
    case 31: return "Whether the client discovers routers";
    case 32: return "Where the client sends router solicitations";
    case 33: return "Destination and router pairs of static routes";
    case 34: return "Whether the client uses trailer encapsulation";
    case 35: return "ARP cache timeout in seconds";
    case 36: return "Whether the client uses IEEE 802.3 encapsulation";
    case 37: return "The client's TCP time to live";
    case 38: return "TCP keepalive interval in seconds";
    case 39: return "Whether TCP keepalives carry a garbage octet";
    case 40: return "The client's NIS domain";
    case 41: return "NIS servers";
    case 42: return "NTP servers";
    case 44: return "NetBIOS name servers";
    case 45: return "NetBIOS datagram distribution servers";
    case 46: return "The NetBIOS node type";
    case 47: return "The NetBIOS scope";
    case 48: return "X Window font servers";
    case 49: return "X Window display managers";
    case 51: return "The lease time in seconds, or INFINITY";
    case 58: return "The renewal time in seconds, or INFINITY";
    case 59: return "The rebinding time in seconds, or INFINITY";
    case 64: return "The next server the client boots from";
    case 65: return "The boot server's host name";
    case 66: return "The boot file's name";
    default: return nullptr;
    }
}

// One option's descriptor: with a value in its own syntax, or (DELETE)
// the keyword alone.
utlCmdParamT optionParam_f(uint32_t code, bool withValue)
{
    const dhcpOptionInfoT &info = dhcpOptionInfo_g[code];
    const auto id = static_cast<uint8_t>(code);
    const char *help = optionHelp_f(code);
    if (!withValue)
        return {info.keyword, EXACT, 0, T_FLAG, id, NO_VALUE, 0, 0, 0, help, nullptr};
    switch (info.kind) {
    case DHCP_KIND_ADDRESS:
        return {info.keyword, EXACT, 0, T_ADDRESS, id, REQUIRED, 0, 0, 0, help, nullptr};
    case DHCP_KIND_SIGNED:
        return {info.keyword, EXACT, 0, T_SIGNED_f, id, REQUIRED | RANGE, 0, 0u - OFFSET_LIMIT_f, OFFSET_LIMIT_f,
                help, nullptr};
    case DHCP_KIND_LIST:
    case DHCP_KIND_PAIRS:
        return {info.keyword, EXACT, 0, T_CUSTOM, id, REQUIRED, dhcpCmdAddressListParse, 0, 0, help, nullptr};
    case DHCP_KIND_MTU_LIST:
        return {info.keyword, EXACT, 0, T_CUSTOM, id, REQUIRED, dhcpCmdMtuListParse, 0, 0, help, nullptr};
    case DHCP_KIND_STRING:
        return {info.keyword, EXACT, 0, T_STRING, id, REQUIRED | RANGE | UTL_CMD_PARAM_CHAR_CLASSES, PRINTABLE_f,
                info.minimum, info.maximum, help, nullptr};
    case DHCP_KIND_SWITCH:
        return {info.keyword, EXACT, 0, T_KEYWORD, id, REQUIRED, dhcpCmdSwitchTable(code), 0, 0, help, nullptr};
    case DHCP_KIND_TIME:
        return {info.keyword, EXACT, 0, T_KEYWORD_OR_DECIMAL, id, REQUIRED | RANGE, dhcpCmdInfinity_g, info.minimum,
                info.maximum, help, nullptr};
    default:
        return {info.keyword, EXACT, 0, T_DECIMAL, id, REQUIRED | RANGE, 0, info.minimum, info.maximum, help,
                nullptr};
    }
}

constexpr utlCmdParamT name_f(const char *keyword, uint8_t id, uint32_t flags, const char *help)
{
    return {keyword, EXACT, 0, T_STRING, id, flags | RANGE | UTL_CMD_PARAM_CHAR_CLASSES, PRINTABLE_f, 1, NAME_MAX_f,
            help, nullptr};
}

constexpr utlCmdParamT POLICY_P = name_f(DHCP_KW_POLICY, DHCP_P_POLICY, REQUIRED, "The name of a DHCP policy");
constexpr utlCmdParamT POLICY_SHOW_P = name_f(DHCP_KW_POLICY, DHCP_P_POLICY, 0, "The name of a DHCP policy");
constexpr utlCmdParamT RANGE_P = name_f(DHCP_KW_RANGE, DHCP_P_RANGE, REQUIRED, "The name of a DHCP address range");
constexpr utlCmdParamT RANGE_SHOW_P = name_f(DHCP_KW_RANGE, DHCP_P_RANGE, 0, "The name of a DHCP address range");
constexpr utlCmdParamT INHERIT_P =
    name_f(DHCP_KW_INHERIT, DHCP_P_INHERIT, REQUIRED, "The policy whose options this policy inherits");

// The option descriptors after POLICY: with values (ADD, SET) or as bare
// keywords (DELETE).
struct policyParamsT {
    utlCmdParamT params[OPTIONS_f + 2];
};
policyParamsT policyParams_f(bool withValues)
{
    policyParamsT made{};
    made.params[0] = POLICY_P;
    for (uint32_t i = 0; i < OPTIONS_f; ++i)
        made.params[i + 1] = optionParam_f(OPTION_ORDER_f[i], withValues);
    made.params[OPTIONS_f + 1] = END_P;
    return made;
}
const policyParamsT withValues_f = policyParams_f(true);
const policyParamsT withoutValues_f = policyParams_f(false);

constexpr utlCmdParamT LEASETIME_P{DHCP_KW_LEASETIME, EXACT, 0, T_KEYWORD_OR_DECIMAL, DHCP_OPT_LEASE_TIME,
                                   REQUIRED | RANGE, dhcpCmdInfinity_g, DHCP_LEASE_MINIMUM, DHCP_LEASE_INFINITE,
                                   "The lease time in seconds, or INFINITY", nullptr};
constexpr utlCmdParamT IP_P{DHCP_KW_IP, EXACT, 0, T_ADDRESS, DHCP_P_IP, REQUIRED, 0, 0, 0,
                            "An IP address of the range", nullptr};
constexpr utlCmdParamT NUMBER_P{DHCP_KW_NUMBER, EXACT, 0, T_DECIMAL, DHCP_P_NUMBER, REQUIRED | RANGE, 0,
                                NUMBER_MIN_f, NUMBER_MAX_f, "The number of addresses in the range", nullptr};
constexpr utlCmdParamT GATEWAY_P{DHCP_KW_GATEWAY, EXACT, 0, T_ADDRESS, DHCP_P_GATEWAY, REQUIRED, 0, 0, 0,
                                 "The relay agent through which the range's clients are reached", nullptr};
constexpr utlCmdParamT PROBE_P{DHCP_KW_PROBE, EXACT, 0, T_KEYWORD, DHCP_P_PROBE, 0, dhcpCmdProbe_g, 0, 0,
                               "How an address is probed before it is offered", nullptr};
constexpr utlCmdParamT ADDRESS_P{DHCP_KW_ADDRESS, EXACT, 0, T_MAC, DHCP_P_ADDRESS, REQUIRED, 0, 0, 0,
                                 "The hardware address of the client", nullptr};
constexpr utlCmdParamT CLIENT_P{DHCP_KW_CLIENT, EXACT, 0, T_ADDRESS, DHCP_P_IP, 0, 0, 0, 0,
                                "The IP address of a client entry", nullptr};
constexpr utlCmdParamT EXTENDID_P{DHCP_KW_EXTENDID, EXACT, 0, T_KEYWORD, DHCP_P_EXTENDID, REQUIRED, dhcpCmdOnOff_g,
                                  0, 0, "Extend the DHCP client's identifier with the interface", nullptr};
constexpr utlCmdParamT BOOTP_P{DHCP_KW_BOOTP, EXACT, 0, T_FLAG, DHCP_P_BOOTP, NO_VALUE, 0, 0, 0,
                               "The BOOTP server", nullptr};
constexpr utlCmdParamT DEBUG_P{DHCP_KW_DEBUG, EXACT, 0, T_FLAG, DHCP_P_DEBUG, NO_VALUE, 0, 0, 0,
                               "DHCP debugging", nullptr};

constexpr utlCmdParamT CREATE_POLICY_PARAMS_f[] = {POLICY_P, LEASETIME_P, INHERIT_P, END_P};
constexpr utlCmdParamT POLICY_PARAMS_f[] = {POLICY_P, END_P};
constexpr utlCmdParamT SHOW_POLICY_PARAMS_f[] = {POLICY_SHOW_P, END_P};
constexpr utlCmdParamT CREATE_RANGE_PARAMS_f[] = {RANGE_P, POLICY_P, IP_P, NUMBER_P, GATEWAY_P, PROBE_P, END_P};
constexpr utlCmdParamT RANGE_PARAMS_f[] = {RANGE_P, END_P};
constexpr utlCmdParamT SET_RANGE_PARAMS_f[] = {RANGE_P, PROBE_P, END_P};
constexpr utlCmdParamT ADD_RANGE_PARAMS_f[] = {RANGE_P, IP_P, ADDRESS_P, POLICY_P, END_P};
constexpr utlCmdParamT DELETE_RANGE_PARAMS_f[] = {RANGE_P, IP_P, END_P};
constexpr utlCmdParamT SHOW_RANGE_PARAMS_f[] = {RANGE_SHOW_P, END_P};
constexpr utlCmdParamT SHOW_CLIENT_PARAMS_f[] = {CLIENT_P, RANGE_SHOW_P, END_P};
constexpr utlCmdParamT EXTENDID_PARAMS_f[] = {EXTENDID_P, END_P};
constexpr utlCmdParamT BOOTP_PARAMS_f[] = {BOOTP_P, END_P};
constexpr utlCmdParamT DEBUG_PARAMS_f[] = {DEBUG_P, END_P};

constexpr utlCmdRecordT record_f(const char *name, const utlCmdParamT *params, utlCmdExecuteT handler)
{
    return {name, params, dhcpCmdParamsReset, dhcpCmdParamStore, handler, nullptr};
}

constexpr utlCmdRecordT ADD_POLICY_f = record_f("ADD DHCP POLICY", withValues_f.params, dhcpCmdAddPolicy);
constexpr utlCmdRecordT ADD_RANGE_f = record_f("ADD DHCP RANGE", ADD_RANGE_PARAMS_f, dhcpCmdAddRangeAddress);
constexpr utlCmdRecordT CREATE_POLICY_f = record_f("CREATE DHCP POLICY", CREATE_POLICY_PARAMS_f, dhcpCmdCreatePolicy);
constexpr utlCmdRecordT CREATE_RANGE_f = record_f("CREATE DHCP RANGE", CREATE_RANGE_PARAMS_f, dhcpCmdCreateRange);
constexpr utlCmdRecordT DELETE_POLICY_f =
    record_f("DELETE DHCP POLICY", withoutValues_f.params, dhcpCmdDeletePolicy);
constexpr utlCmdRecordT DELETE_RANGE_f =
    record_f("DELETE DHCP RANGE", DELETE_RANGE_PARAMS_f, dhcpCmdDeleteRangeAddress);
constexpr utlCmdRecordT DESTROY_POLICY_f = record_f("DESTROY DHCP POLICY", POLICY_PARAMS_f, dhcpCmdDestroyPolicy);
constexpr utlCmdRecordT DESTROY_RANGE_f = record_f("DESTROY DHCP RANGE", RANGE_PARAMS_f, dhcpCmdDestroyRange);
constexpr utlCmdRecordT DISABLE_BOOTP_f = record_f("DISABLE DHCP BOOTP", BOOTP_PARAMS_f, dhcpCmdDisableBootp);
constexpr utlCmdRecordT DISABLE_DEBUG_f = record_f("DISABLE DHCP DEBUG", DEBUG_PARAMS_f, dhcpCmdDisableDebug);
constexpr utlCmdRecordT ENABLE_BOOTP_f = record_f("ENABLE DHCP BOOTP", BOOTP_PARAMS_f, dhcpCmdEnableBootp);
constexpr utlCmdRecordT ENABLE_DEBUG_f = record_f("ENABLE DHCP DEBUG", DEBUG_PARAMS_f, dhcpCmdEnableDebug);
constexpr utlCmdRecordT SET_EXTENDID_f = record_f("SET DHCP EXTENDID", EXTENDID_PARAMS_f, dhcpCmdSetExtendId);
constexpr utlCmdRecordT SET_POLICY_f = record_f("SET DHCP POLICY", withValues_f.params, dhcpCmdSetPolicy);
constexpr utlCmdRecordT SET_RANGE_f = record_f("SET DHCP RANGE", SET_RANGE_PARAMS_f, dhcpCmdSetRange);
constexpr utlCmdRecordT SHOW_CLIENT_f = record_f("SHOW DHCP CLIENT", SHOW_CLIENT_PARAMS_f, dhcpCmdShowClient);
constexpr utlCmdRecordT SHOW_POLICY_f = record_f("SHOW DHCP POLICY", SHOW_POLICY_PARAMS_f, dhcpCmdShowPolicy);
constexpr utlCmdRecordT SHOW_RANGE_f = record_f("SHOW DHCP RANGE", SHOW_RANGE_PARAMS_f, dhcpCmdShowRange);

constexpr utlCmdEntryT entry_f(const char *keyword, uint8_t access, const char *help, const utlCmdRecordT *record)
{
    return {keyword, EXACT, access, RECORD_f, DHCP_f, help, record};
}
constexpr utlCmdEntryT alone_f(uint8_t access, const char *help, utlCmdHandlerT handler)
{
    return {"\000", EXACT, access, ALONE_f, DHCP_f, help, handler};
}

}  // namespace

const utlKeywordT dhcpCmdOnOff_g[] = {{"\003OFF", EXACT, 0, 0}, {"\002ON", EXACT, 0, 1}, {nullptr, 0, 0, 0}};
const utlKeywordT dhcpCmdDisabledEnabled_g[] = {
    {"\002DISABLED", EXACT, 0, 0}, {"\003ENABLED", EXACT, 0, 1}, {nullptr, 0, 0, 0}};
const utlKeywordT dhcpCmdNodeType_g[] = {{"\002B-NODE", EXACT, 0, 1},
                                         {"\002P-NODE", EXACT, 0, 2},
                                         {"\002M-NODE", EXACT, 0, 4},
                                         {"\002H-NODE", EXACT, 0, 8},
                                         {nullptr, 0, 0, 0}};
const utlKeywordT dhcpCmdProbe_g[] = {
    {"\003ARP", EXACT, 0, DHCP_PROBE_ARP}, {"\004ICMP", EXACT, 0, DHCP_PROBE_ICMP}, {nullptr, 0, 0, 0}};
const utlKeywordT dhcpCmdInfinity_g[] = {{"\003INFINITY", EXACT, 0, DHCP_LEASE_INFINITE}, {nullptr, 0, 0, 0}};

const utlKeywordT *dhcpCmdSwitchTable(uint32_t code)
{
    switch (code) {
    case 19:
    case 20:
        return dhcpCmdDisabledEnabled_g;
    case 46:
        return dhcpCmdNodeType_g;
    default:
        return dhcpCmdOnOff_g;
    }
}

const utlCmdEntryT dhcpCmdAddTable_g[] = {
    entry_f(DHCP_KW_POLICY, MANAGER_f, "Add options to a DHCP policy", &ADD_POLICY_f),
    entry_f(DHCP_KW_RANGE, MANAGER_f, "Tie an address of a range to a hardware address", &ADD_RANGE_f),
    END_f,
};

const utlCmdEntryT dhcpCmdCreateTable_g[] = {
    entry_f(DHCP_KW_POLICY, MANAGER_f, "Make a new DHCP policy", &CREATE_POLICY_f),
    entry_f(DHCP_KW_RANGE, MANAGER_f, "Set a range of addresses for DHCP to use", &CREATE_RANGE_f),
    END_f,
};

const utlCmdEntryT dhcpCmdDeleteTable_g[] = {
    entry_f(DHCP_KW_POLICY, MANAGER_f, "Delete options from a DHCP policy", &DELETE_POLICY_f),
    entry_f(DHCP_KW_RANGE, MANAGER_f, "Release an address of a DHCP range", &DELETE_RANGE_f),
    END_f,
};

const utlCmdEntryT dhcpCmdDestroyTable_g[] = {
    entry_f(DHCP_KW_POLICY, MANAGER_f, "Delete a DHCP policy", &DESTROY_POLICY_f),
    entry_f(DHCP_KW_RANGE, MANAGER_f, "Stop DHCP from using an address range", &DESTROY_RANGE_f),
    END_f,
};

const utlCmdEntryT dhcpCmdDisableTable_g[] = {
    alone_f(MANAGER_f, "Disable the DHCP server", dhcpCmdDisable),
    entry_f(DHCP_KW_BOOTP, MANAGER_f, "Stop answering BOOTP requests", &DISABLE_BOOTP_f),
    entry_f(DHCP_KW_DEBUG, MANAGER_f, "Turn off DHCP debugging", &DISABLE_DEBUG_f),
    END_f,
};

const utlCmdEntryT dhcpCmdEnableTable_g[] = {
    alone_f(MANAGER_f, "Enable the DHCP server", dhcpCmdEnable),
    entry_f(DHCP_KW_BOOTP, MANAGER_f, "Answer BOOTP requests too", &ENABLE_BOOTP_f),
    entry_f(DHCP_KW_DEBUG, MANAGER_f, "Turn on DHCP debugging on this terminal", &ENABLE_DEBUG_f),
    END_f,
};

const utlCmdEntryT dhcpCmdSetTable_g[] = {
    entry_f(DHCP_KW_EXTENDID, MANAGER_f, "Set the extended client identifier option", &SET_EXTENDID_f),
    entry_f(DHCP_KW_POLICY, MANAGER_f, "Modify the options of a DHCP policy", &SET_POLICY_f),
    entry_f(DHCP_KW_RANGE, MANAGER_f, "Modify the probe method of a DHCP range", &SET_RANGE_f),
    END_f,
};

const utlCmdEntryT dhcpCmdShowTable_g[] = {
    alone_f(USER_f, "Display the DHCP server's settings and counters", dhcpCmdShowHandler),
    entry_f(DHCP_KW_CLIENT, USER_f, "Display the address entries of the DHCP ranges", &SHOW_CLIENT_f),
    entry_f(DHCP_KW_POLICY, USER_f, "Display DHCP policies", &SHOW_POLICY_f),
    entry_f(DHCP_KW_RANGE, USER_f, "Display DHCP address ranges", &SHOW_RANGE_f),
    END_f,
};

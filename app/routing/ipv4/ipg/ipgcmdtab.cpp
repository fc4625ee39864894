// The IP subtrees of the command tables: the keyword entries under each
// verb, the command records and their parameter descriptors.
#include "ipg.h"
#include "ipgarp.h"
#include "ipgcmd.h"
#include "ipgigmpcmd.h"
#include "ipgegp.h"
#include "ipgfiltcmd.h"
#include "ipghelp.h"
#include "ipghost.h"
#include "ipgnamint.h"
#include "ipgpreflint.h"
#include "ipgripcmd.h"
#include "ipgroutemapcmd.h"
#include "ipgrx.h"
#include "swicmd.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t IP_f = 5;

constexpr utlKeywordT proxyArpValues_f[] = {
    {"\003OFF", EXACT, 0, 0}, {"\002NO", EXACT, 0, 0},   {"\005FALSE", EXACT, 0, 0},
    {"\006STRICT", EXACT, 0, 1}, {"\002ON", EXACT, 0, 1}, {"\003YES", EXACT, 0, 1},
    {"\004TRUE", EXACT, 0, 1}, {"\010DEFROUTE", EXACT, 0, 2}, {nullptr, 0, 0, 0},
};
constexpr utlKeywordT onOffValues_f[] = {
    {"\003OFF", EXACT, 0, 0}, {"\002NO", EXACT, 0, 0},  {"\005FALSE", EXACT, 0, 0},
    {"\002ON", EXACT, 0, 1},  {"\003YES", EXACT, 0, 1}, {"\004TRUE", EXACT, 0, 1},
    {nullptr, 0, 0, 0},
};
constexpr utlKeywordT broadcastValues_f[] = {{"\0011", EXACT, 0, 1}, {"\0010", EXACT, 0, 0}, {nullptr, 0, 0, 0}};
constexpr utlKeywordT multicastValues_f[] = {
    {"\003OFF", EXACT, 0, 0},     {"\004NONE", EXACT, 0, 0}, {"\002NO", EXACT, 0, 0},
    {"\007RECEIVE", EXACT, 0, 1}, {"\004SEND", EXACT, 0, 2}, {"\002ON", EXACT, 0, 3},
    {"\004BOTH", EXACT, 0, 3},    {"\003YES", EXACT, 0, 3},  {nullptr, 0, 0, 0},
};
constexpr utlKeywordT fragmentValues_f[] = {
    {"\002NO", EXACT, 0, 0}, {"\003OFF", EXACT, 0, 0}, {"\003YES", EXACT, 0, 1},
    {"\002ON", EXACT, 0, 1}, {nullptr, 0, 0, 0},
};
constexpr utlKeywordT igmpProxyValues_f[] = {
    {"\003OFF", EXACT, 0, 0}, {"\010UPSTREAM", EXACT, 0, 1}, {"\012DOWNSTREAM", EXACT, 0, 2},
    {nullptr, 0, 0, 0},
};
constexpr utlKeywordT noneValue_f[] = {{"\004NONE", EXACT, 0, 0xFFFF}, {nullptr, 0, 0, 0}};
constexpr utlKeywordT ospfDefault_f[] = {{"\007DEFAULT", EXACT, 0, IP_CMD_OSPF_DEFAULT}, {nullptr, 0, 0, 0}};
constexpr utlKeywordT debugValues_f[] = {
    {"\003PACKET", EXACT, 0, 1}, {"\003ARP", EXACT, 0, 2}, {"\003ALL", EXACT, 0, 127}, {nullptr, 0, 0, 0},
};
constexpr utlKeywordT srcRouteValues_f[] = {
    {"\002STRICT", EXACT, 0, 1}, {"\005LOOSE", EXACT, 0, 2}, {"\003ALL", EXACT, 0, 3}, {nullptr, 0, 0, 0},
};
constexpr utlKeywordT icmpValues_f[] = {
    {"\003NETUNREACHABLE", EXACT, 0, 1}, {"\004HOSTUNREACHABLE", EXACT, 0, 2},
    {"\003REDIRECT", EXACT, 0, 4},       {"\003ALL", EXACT, 0, 7},
    {nullptr, 0, 0, 0},
};
constexpr utlKeywordT dscpNone_f[] = {{"\004NONE", EXACT, 0, 0xFFFFFFFF}, {nullptr, 0, 0, 0}};

constexpr utlCmdParamT INTERFACE_P{"\003INTERFACE", EXACT, 0, T_INTERFACE, IP_P_INTERFACE, REQUIRED, 0, 0, 0,
                                   "The name of the logical interface", nullptr};
constexpr utlCmdParamT INTERFACE_OPT_P{"\003INTERFACE", EXACT, 0, T_INTERFACE, IP_P_INTERFACE, 0, 0, 0, 0,
                                       "The name of the logical interface", nullptr};
constexpr utlCmdParamT IPADDRESS_P{"\002IPADDRESS", EXACT, 0, T_STRING, IP_P_ADDRESS_TEXT,
                                   REQUIRED | UTL_CMD_PARAM_MAX, 0, 0, 16,
                                   "Specifies the IP address of the logical interface", nullptr};
constexpr utlCmdParamT MASK_P{"\004MASK", EXACT, 0, T_ADDRESS, IP_P_MASK, REQUIRED, 0, 0, 0,
                              "The subnet mask for the logical interface", nullptr};
constexpr utlCmdParamT NETMASK_P{"\003NETMASK", EXACT, 0, T_ADDRESS, IP_P_MASK, REQUIRED, 0, 0, 0,
                                 "The subnet mask for the network interface ", nullptr};
constexpr utlCmdParamT METRIC_P{"\003METRIC", EXACT, 0, T_DECIMAL, IP_P_METRIC, RANGE | REQUIRED, 0, 1, 16,
                                "The cost of crossing this logical interface", nullptr};
constexpr utlCmdParamT RIPMETRIC_P{"\004RIPMETRIC", EXACT, 0, T_DECIMAL, IP_P_METRIC, RANGE | REQUIRED, 0,
                                   1, 16, "The cost of crossing the logical interface for RIP", nullptr};
constexpr utlCmdParamT OSPFMETRIC_P{"\004OSPFMETRIC", EXACT, 0, T_DECIMAL, IP_P_OSPFMETRIC,
                                    RANGE | REQUIRED, 0, 1, 65534,
                                    "The cost of crossing the logical interface for OSPF", nullptr};
constexpr utlCmdParamT OSPFMETRIC_SET_P{"\004OSPFMETRIC", EXACT, 0, T_KEYWORD_OR_DECIMAL, IP_P_OSPFMETRIC,
                                        RANGE | REQUIRED, ospfDefault_f, 1, 65534,
                                        "The cost of crossing the logical interface for OSPF", nullptr};
constexpr utlCmdParamT PROXYARP_P{"\003PROXYARP", EXACT, 0, T_KEYWORD, IP_P_PROXYARP, REQUIRED,
                                  proxyArpValues_f, 0, 0, "Enables/Disables proxy ARP responses to ARP requests",
                                  nullptr};
constexpr utlCmdParamT GRATUITOUSARP_P{"\003GRATUITOUSARP", EXACT, 0, T_KEYWORD, IP_P_GRATUITOUSARP, REQUIRED,
                                       onOffValues_f, 0, 0,
                                       "Enables/Disables acceptance of gratuitous ARP request or reply", nullptr};
constexpr utlCmdParamT INVERSEARP_P{"\003INVERSEARP", EXACT, 0, T_KEYWORD, IP_P_INVERSEARP, REQUIRED,
                                    onOffValues_f, 0, 0, "Enable/Disable Inverse ARP operation on ATM interfaces",
                                    nullptr};
constexpr utlCmdParamT VJC_P{"\003VJC", EXACT, 0, T_KEYWORD, IP_P_VJC, REQUIRED, onOffValues_f, 0, 0,
                             "If Van Jacobson header compression is to be used on Layer 2 INT", nullptr};
constexpr utlCmdParamT BROADCAST_P{"\003BROADCAST", EXACT, 0, T_KEYWORD, IP_P_BROADCAST, REQUIRED,
                                   broadcastValues_f, 0, 0,
                                   "Whether to use a broadcast address with all 1s or all 0s", nullptr};
constexpr utlCmdParamT FILTER_P{"\003FILTER", EXACT, 0, T_KEYWORD_OR_DECIMAL, IP_P_FILTER, RANGE | REQUIRED,
                                noneValue_f, 0, 999, "Traffic filter to apply to IP packets transmitted or received",
                                nullptr};
constexpr utlCmdParamT POLICYFILTER_P{"\003POLICYFILTER", EXACT, 0, T_KEYWORD_OR_DECIMAL, IP_P_POLICYFILTER,
                                      RANGE | REQUIRED, noneValue_f, 0, 999,
                                      "Policy filter to apply to IP packets received", nullptr};
constexpr utlCmdParamT PRIORITYFILTER_P{"\003PRIORITYFILTER", EXACT, 0, T_KEYWORD_OR_DECIMAL,
                                        IP_P_PRIORITYFILTER, RANGE | REQUIRED, noneValue_f, 0, 999,
                                        "Priority filter to apply to IP packets transmitted", nullptr};
constexpr utlCmdParamT DIRECTEDBROADCAST_P{"\003DIRECTEDBROADCAST", EXACT, 0, T_KEYWORD, IP_P_DIRECTEDBROADCAST,
                                           REQUIRED, onOffValues_f, 0, 0,
                                           "If broadcasting to network directly attached to INTerface is allowed",
                                           nullptr};
constexpr utlCmdParamT MULTICAST_P{"\003MULTICAST", EXACT, 0, T_KEYWORD, IP_P_MULTICAST, REQUIRED,
                                   multicastValues_f, 0, 0,
                                   "If multicast packets received/forwarded when DVMRP - PIM disabled", nullptr};
constexpr utlCmdParamT FRAGMENT_P{"\003FRAGMENT", EXACT, 0, T_KEYWORD, IP_P_FRAGMENT, REQUIRED,
                                  fragmentValues_f, 0, 0,
                                  "If \x93" "Do not fragment\x94 bit obeyed for out packets larger than MTU", nullptr};
constexpr utlCmdParamT IGMPPROXY_P{"\005IGMPPROXY", EXACT, 0, T_KEYWORD, IP_P_IGMPPROXY, REQUIRED,
                                   igmpProxyValues_f, 0, 0,
                                   "Specifies status of IGMP proxying for the specified interface", nullptr};
constexpr utlCmdParamT COUNTER_P{"\003COUNTER", EXACT, 0, T_FLAG, IP_P_COUNTER, NO_VALUE, 0, 0, 0,
                                 "Displays interface counters", nullptr};
constexpr utlCmdParamT DEBUG_P{"\003DEBUG", EXACT, 0, T_KEYWORD_LIST, IP_P_DEBUG, 0, debugValues_f, 0, 127,
                               "The IP debugging options", nullptr};
constexpr utlCmdParamT SRCROUTE_P{"\004SRCROUTE", EXACT, 0, T_KEYWORD, IP_P_SRCROUTE, 0, srcRouteValues_f, 0, 0,
                                  "The source-routed packets concerned", nullptr};
constexpr utlCmdParamT ICMPREPLYMSG_P{"\004ICMPREPLYMSG", EXACT, 0, T_KEYWORD, IP_P_ICMPREPLYMSG, REQUIRED,
                                      icmpValues_f, 0, 0, "The ICMP reply messages concerned", nullptr};
constexpr utlCmdParamT DSCPOVERRIDE_P{"\005DSCPOVERRIDE", EXACT, 0, T_KEYWORD_OR_DECIMAL, IP_P_DSCPOVERRIDE,
                                      REQUIRED, dscpNone_f, 0, 0, "The DSCP value written into routed packets",
                                      nullptr};
constexpr utlCmdParamT DNSRELAY_P{"\004DNSRELAY", EXACT, 0, T_FLAG, IP_P_DNSRELAY, NO_VALUE, 0, 0, 0,
                                  "Specify the interface that the router learns remote DNS server address", nullptr};
constexpr utlCmdParamT DNS_INTERFACE_P{"\003INTERFACE", EXACT, 0, T_INTERFACE, IP_P_INTERFACE, 0, 0, 0, 0,
                                       "Interface router uses to learn remote DNS server addresses", nullptr};
constexpr utlCmdParamT NAMESERVER_P{"\004NAMESERVER", EXACT, 0, T_ADDRESS, IP_P_NAMESERVER, REQUIRED, 0, 0, 0,
                                    "The primary name server", nullptr};
constexpr utlCmdParamT SECONDARYNAMESERVER_P{"\004SECONDARYNAMESERVER", EXACT, 0, T_ADDRESS,
                                             IP_P_SECONDARYNAMESERVER, REQUIRED, 0, 0, 0,
                                             "The secondary name server", nullptr};
constexpr utlKeywordT refreshValues_f[] = {
    {"\003OFF", EXACT, 0, 0}, {"\002NO", EXACT, 0, 0},  {"\001FALSE", EXACT, 0, 0},
    {"\002ON", EXACT, 0, 1},  {"\003YES", EXACT, 0, 1}, {"\001TRUE", EXACT, 0, 1},
    {nullptr, 0, 0, 0},
};
constexpr utlCmdParamT ARP_P{"\003ARP", EXACT, 0, T_ADDRESS, IP_P_ARP, REQUIRED, 0, 0, 0,
                             "The IP address of the ARP entry", nullptr};
constexpr utlCmdParamT ARP_OPT_P{"\003ARP", EXACT, 0, T_ADDRESS, IP_P_ARP, 0, 0, 0, 0,
                                 "The IP address of the ARP entry", nullptr};
constexpr utlCmdParamT ARP_DELETE_P{"\003ARP", EXACT, 0, T_CUSTOM, IP_P_ARP, REQUIRED, ipCmdArpValueParse, 0,
                                    0, "The IP address of the ARP entry, or ALLDYNAMIC", nullptr};
constexpr utlCmdParamT ARP_INTERFACE_P{"\003INTERFACE", EXACT, 0, T_INTERFACE, IP_P_INTERFACE, REQUIRED, 0, 0,
                                       0, "The interface of the ARP entry", nullptr};
constexpr utlCmdParamT ETHERNET_P{"\003ETHERNET", EXACT, 0, T_MAC, IP_P_ETHERNET, REQUIRED, 0, 0, 0,
                                  "The Ethernet address of the ARP entry", nullptr};
constexpr utlCmdParamT PORT_P{"\002PORT", EXACT, 0, T_CUSTOM, IP_P_PORT, REQUIRED, switchCmdPortListParse, 0,
                              0, "The switch port of the ARP entry", nullptr};
constexpr utlCmdParamT TIMEOUT_P{"\005TIMEOUT", EXACT, 0, T_DECIMAL, IP_P_TIMEOUT, RANGE | REQUIRED, 0, 1,
                                 1023, "The ARP aging multiplier", nullptr};
constexpr utlCmdParamT REFRESHARP_P{"\003REFRESHARP", EXACT, 0, T_KEYWORD, IP_P_REFRESHARP, REQUIRED,
                                    refreshValues_f, 0, 0, "Whether the use of an ARP entry refreshes it", nullptr};
constexpr utlCmdParamT ARPWAITTIMEOUT_P{"\007ARPWAITTIMEOUT", EXACT, 0, T_DECIMAL, IP_P_ARPWAITTIMEOUT,
                                        RANGE | REQUIRED, 0, 1, 30,
                                        "Seconds a packet waits for its next hop's ARP reply", nullptr};
constexpr utlCmdParamT TRUSTED_P{"\002TRUSTED", EXACT, 0, T_ADDRESS, IP_P_TRUSTED, REQUIRED, 0, 0, 0,
                                 "The address of a router whose routing information is accepted", nullptr};
constexpr utlCmdParamT SHOW_DEBUG_P{"\003DEBUG", EXACT, 0, T_DECIMAL, IP_P_DEBUG, RANGE, 0, 1,
                                    IP_DEBUG_QUEUE_SLOTS, "The entry of the IP debug queue to show", nullptr};
constexpr utlCmdParamT DNS_ADD_P{"\003DNS", EXACT, 0, T_FLAG, IP_P_DNS, NO_VALUE, 0, 0, 0,
                                 "Adds DNS server to list of DNS servers", nullptr};
constexpr utlCmdParamT DNS_SET_P{"\003DNS", EXACT, 0, T_FLAG, IP_P_DNS, NO_VALUE, 0, 0, 0,
                                 "Sets configuration information for the DNS servers", nullptr};
constexpr utlCmdParamT DNS_DELETE_P{"\003DNS", EXACT, 0, T_FLAG, IP_P_DNS, NO_VALUE, 0, 0, 0,
                                    "Deletes name server information from the DNS servers", nullptr};
constexpr utlCmdParamT DNS_SHOW_P{"\003DNS", EXACT, 0, T_FLAG, IP_P_DNS, NO_VALUE, 0, 0, 0,
                                  "Displays information about the DNS name servers", nullptr};
constexpr utlCmdParamT DNS_ADD_DOMAIN_P{"\003DOMAIN", EXACT, 0, T_STRING, IP_P_DOMAIN, REQUIRED | UTL_CMD_PARAM_MAX,
                                        0, 0, 255, "Domain name used to filter DNS requests to this server",
                                        nullptr};
constexpr utlCmdParamT DNS_SET_DOMAIN_P{"\003DOMAIN", EXACT, 0, T_STRING, IP_P_DOMAIN, REQUIRED | UTL_CMD_PARAM_MAX,
                                        0, 0, 255, "Domain for which DNS server will be used to resolve host names",
                                        nullptr};
constexpr utlCmdParamT DNS_DELETE_DOMAIN_P{"\003DOMAIN", EXACT, 0, T_STRING, IP_P_DOMAIN,
                                           REQUIRED | UTL_CMD_PARAM_MAX, 0, 0, 255,
                                           "Domain name of name server configuration information to delete", nullptr};
constexpr utlCmdParamT DNS_ADD_INTERFACE_P{"\003INTERFACE", EXACT, 0, T_INTERFACE, IP_P_INTERFACE, REQUIRED, 0, 0, 0,
                                           "Interface to automatically learn name server addresses from", nullptr};
constexpr utlCmdParamT DNS_SET_INTERFACE_P{"\003INTERFACE", EXACT, 0, T_INTERFACE, IP_P_INTERFACE, REQUIRED, 0, 0, 0,
                                           "On which address of primary/secondary name server is learnt", nullptr};
constexpr utlCmdParamT DNS_PRIMARY_P{"\004PRIMARY", EXACT, 0, T_ADDRESS, IP_P_PRIMARY, REQUIRED, 0, 0, 0,
                                     "IP address of primary name server", nullptr};
constexpr utlCmdParamT DNS_SECONDARY_P{"\004SECONDARY", EXACT, 0, T_ADDRESS, IP_P_SECONDARY, REQUIRED, 0, 0, 0,
                                       "IP address of secondary name server", nullptr};
constexpr utlCmdParamT DNS_SET_CACHE_P{"\003CACHE", EXACT, 0, T_FLAG, IP_P_CACHE, NO_VALUE, 0, 0, 0,
                                       "Sets the parameters for the IP DNS cache", nullptr};
constexpr utlCmdParamT DNS_SHOW_CACHE_P{"\003CACHE", EXACT, 0, T_FLAG, IP_P_CACHE, NO_VALUE, 0, 0, 0,
                                        "Displays the contents of the router\x92" "s DNS cache", nullptr};
constexpr utlCmdParamT DNS_SIZE_P{"\002SIZE", EXACT, 0, T_DECIMAL, IP_P_SIZE, RANGE | REQUIRED, 0, 0, 1000,
                                  "Maximum number of entries allowed in the cache at any time", nullptr};
constexpr utlCmdParamT DNS_TIMEOUT_P{"\003TIMEOUT", EXACT, 0, T_DECIMAL, IP_P_TIMEOUT, RANGE | REQUIRED, 0, 1, 60,
                                     "Maximum time an entry remains in the DNS cache", nullptr};
constexpr utlCmdParamT HOST_P{"\002HOST", EXACT, 0, T_STRING, IP_P_HOST, RANGE | REQUIRED, 0, 1, IP_HOST_NAME_MAX,
                              "The name of the host", nullptr};
constexpr utlCmdParamT HOST_IPADDRESS_P{"\002IPADDRESS", EXACT, 0, T_ADDRESS, IP_P_ADDRESS, REQUIRED, 0, 0, 0,
                                        "The IP address of the host", nullptr};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

constexpr utlCmdParamT addIntParams_f[] = {
    INTERFACE_P, IPADDRESS_P,    MASK_P,           NETMASK_P,           METRIC_P,    RIPMETRIC_P, OSPFMETRIC_P,
    PROXYARP_P,  GRATUITOUSARP_P, INVERSEARP_P,    VJC_P,               BROADCAST_P, FILTER_P,    POLICYFILTER_P,
    PRIORITYFILTER_P, DIRECTEDBROADCAST_P, MULTICAST_P, FRAGMENT_P, IGMPPROXY_P, END_P,
};
constexpr utlCmdParamT setIntParams_f[] = {
    INTERFACE_OPT_P, IPADDRESS_P,    MASK_P,        NETMASK_P,        METRIC_P,    RIPMETRIC_P, OSPFMETRIC_SET_P,
    PROXYARP_P,      GRATUITOUSARP_P, INVERSEARP_P, VJC_P,            BROADCAST_P, FILTER_P,    POLICYFILTER_P,
    PRIORITYFILTER_P, DIRECTEDBROADCAST_P, MULTICAST_P, FRAGMENT_P, IGMPPROXY_P, END_P,
};
constexpr utlCmdParamT interfaceParams_f[] = {INTERFACE_OPT_P, END_P};
constexpr utlCmdParamT showIntParams_f[] = {INTERFACE_OPT_P, COUNTER_P, END_P};
constexpr utlCmdParamT debugParams_f[] = {DEBUG_P, END_P};
constexpr utlCmdParamT srcRouteParams_f[] = {SRCROUTE_P, END_P};
constexpr utlCmdParamT icmpParams_f[] = {ICMPREPLYMSG_P, END_P};
constexpr utlCmdParamT dscpParams_f[] = {DSCPOVERRIDE_P, END_P};
constexpr utlCmdParamT dnsRelayParams_f[] = {DNSRELAY_P, DNS_INTERFACE_P, END_P};
constexpr utlCmdParamT nameServerParams_f[] = {NAMESERVER_P, END_P};
constexpr utlCmdParamT secondaryParams_f[] = {SECONDARYNAMESERVER_P, END_P};
constexpr utlCmdParamT addArpParams_f[] = {ARP_P, ARP_INTERFACE_P, ETHERNET_P, PORT_P, END_P};
constexpr utlCmdParamT setArpParams_f[] = {ARP_OPT_P,  TIMEOUT_P, ARP_INTERFACE_P, ETHERNET_P,
                                           PORT_P,     REFRESHARP_P, END_P};
constexpr utlCmdParamT deleteArpParams_f[] = {ARP_DELETE_P, END_P};
constexpr utlCmdParamT arpWaitParams_f[] = {ARPWAITTIMEOUT_P, END_P};
constexpr utlCmdParamT trustedParams_f[] = {TRUSTED_P, END_P};
constexpr utlCmdParamT showDebugParams_f[] = {SHOW_DEBUG_P, END_P};
constexpr utlCmdParamT hostParams_f[] = {HOST_P, HOST_IPADDRESS_P, END_P};
constexpr utlCmdParamT deleteHostParams_f[] = {HOST_P, END_P};
constexpr utlKeywordT counterGroups_f[] = {
    {"\002EGP", EXACT, 0, IP_COUNTER_EGP},     {"\002ICMP", EXACT, 0, IP_COUNTER_ICMP},
    {"\002INTERFACE", EXACT, 0, IP_COUNTER_INTERFACE},
    {"\002IP", EXACT, 0, IP_COUNTER_IP},       {"\002ROUTES", EXACT, 0, IP_COUNTER_ROUTE},
    {"\002SNMP", EXACT, 0, IP_COUNTER_SNMP},   {"\002UDP", EXACT, 0, IP_COUNTER_UDP},
    {"\002RIP", EXACT, 0, IP_COUNTER_RIP},     {"\002MULTICAST", EXACT, 0, IP_COUNTER_MULTICAST},
    {"\003ARP", EXACT, 0, IP_COUNTER_ARP},     {"\003CACHE", EXACT, 0, IP_COUNTER_CACHE},
    {"\003ALL", EXACT, 0, IP_COUNTER_ALL},     {nullptr, 0, 0, 0},
};
constexpr utlKeywordT resetCounterGroups_f[] = {
    {"\002ICMP", EXACT, 0, IP_COUNTER_ICMP},          {"\002SNMP", EXACT, 0, IP_COUNTER_SNMP},
    {"\002IP", EXACT, 0, IP_COUNTER_IP},              {"\003ROUTE", EXACT, 0, IP_COUNTER_ROUTE},
    {"\003INTERFACE", EXACT, 0, IP_COUNTER_INTERFACE}, {"\003UDP", EXACT, 0, IP_COUNTER_UDP},
    {"\003EGP", EXACT, 0, IP_COUNTER_EGP},            {"\003MULTICAST", EXACT, 0, IP_COUNTER_MULTICAST},
    {"\003CACHE", EXACT, 0, IP_COUNTER_CACHE},        {"\003ARP", EXACT, 0, IP_COUNTER_ARP},
    {"\003ALL", EXACT, 0, IP_COUNTER_RESET_ALL},      {nullptr, 0, 0, 0},
};
constexpr utlCmdParamT RESET_COUNTER_P{"\003COUNTER", EXACT, 0, T_KEYWORD, IP_P_COUNTER, REQUIRED,
                                       resetCounterGroups_f, 0, 0, "The group of counters to clear", nullptr};
constexpr utlCmdParamT resetCounterParams_f[] = {RESET_COUNTER_P, END_P};
constexpr utlCmdParamT flowParams_f[] = {
    {"\003FLOW", EXACT, 0, T_FLAG, IP_P_FLOW, NO_VALUE, 0, 0, 0, "The IP flow table", nullptr},
    {"\003NUMBER", EXACT, 0, T_DECIMAL, IP_P_NUMBER, RANGE | REQUIRED, 0, 1, 4000,
     "The maximum number of flows", nullptr},
    END_P};

// The local interfaces; the record's keyword LOCAL is its first parameter.
constexpr utlKeywordT localDefault_f[] = {{"\007DEFAULT", EXACT, 0, IP_CMD_LOCAL_DEFAULT}, {nullptr, 0, 0, 0}};
constexpr utlCmdParamT LOCAL_IPADDRESS_P{"\002IPADDRESS", EXACT, 0, T_ADDRESS, IP_P_ADDRESS, REQUIRED, 0, 0, 0,
                                         "Specifies the IP address of the interface", nullptr};
constexpr utlCmdParamT LOCAL_FILTER_P{"\003FILTER", EXACT, 0, T_KEYWORD_OR_DECIMAL, IP_P_FILTER, RANGE | REQUIRED,
                                      noneValue_f, 0, 999, "Filter to be applied to IP packets transmitted/received",
                                      nullptr};
constexpr utlCmdParamT LOCAL_POLICYFILTER_P{"\003POLICYFILTER", EXACT, 0, T_KEYWORD_OR_DECIMAL, IP_P_POLICYFILTER,
                                            RANGE | REQUIRED, noneValue_f, 0, 999,
                                            "Policy filter to be applied to IP packets received", nullptr};
constexpr utlCmdParamT LOCAL_PRIORITYFILTER_P{"\003PRIORITYFILTER", EXACT, 0, T_KEYWORD_OR_DECIMAL,
                                              IP_P_PRIORITYFILTER, RANGE | REQUIRED, noneValue_f, 0, 999,
                                              "Priority filter to be applied to IP packets received", nullptr};
constexpr utlCmdParamT addLocalParams_f[] = {
    {"\003LOCAL", EXACT, 0, T_DECIMAL, IP_P_LOCAL, RANGE | REQUIRED, 0, 1, 15,
     "Unique ID used to identify a particular local interface", nullptr},
    LOCAL_IPADDRESS_P, LOCAL_FILTER_P, LOCAL_POLICYFILTER_P, LOCAL_PRIORITYFILTER_P, END_P};
constexpr utlCmdParamT setLocalParams_f[] = {
    {"\003LOCAL", EXACT, 0, T_KEYWORD_OR_DECIMAL, IP_P_LOCAL, RANGE, localDefault_f, 1, 15, nullptr, nullptr},
    LOCAL_IPADDRESS_P, LOCAL_FILTER_P, LOCAL_POLICYFILTER_P, LOCAL_PRIORITYFILTER_P, END_P};
constexpr utlCmdParamT deleteLocalParams_f[] = {
    {"\003LOCAL", EXACT, 0, T_DECIMAL, IP_P_LOCAL, RANGE | REQUIRED, 0, 1, 15, nullptr, nullptr}, END_P};

// EGP; the record's keyword (EGP or AUTONOMOUS) is its first parameter.
constexpr utlCmdParamT egpParams_f[] = {
    {"\003EGP", EXACT, 0, T_ADDRESS, IP_P_EGP, REQUIRED, 0, 0, 0, "The address of an EGP neighbour", nullptr},
    END_P};
constexpr utlCmdParamT autonomousParams_f[] = {
    {"\002AUTONOMOUS", EXACT, 0, T_DECIMAL, IP_P_AUTONOMOUS, RANGE | REQUIRED, 0, 1, 65534,
     "The autonomous system number of the router", nullptr},
    END_P};
constexpr utlCmdParamT SHOW_COUNTER_P{"\003COUNTER", EXACT, 0, T_KEYWORD, IP_P_COUNTER, 0, counterGroups_f, 0, 0,
                                      "The group of counters to show", nullptr};
constexpr utlCmdParamT showCounterParams_f[] = {SHOW_COUNTER_P, END_P};
constexpr utlCmdParamT dnsAddParams_f[] = {DNS_ADD_P, DNS_ADD_DOMAIN_P, DNS_ADD_INTERFACE_P, DNS_PRIMARY_P,
                                           DNS_SECONDARY_P, END_P};
constexpr utlCmdParamT dnsSetParams_f[] = {DNS_SET_P,     DNS_SET_DOMAIN_P, DNS_SET_INTERFACE_P, DNS_PRIMARY_P,
                                           DNS_SECONDARY_P, DNS_SET_CACHE_P, DNS_SIZE_P,          DNS_TIMEOUT_P,
                                           END_P};
constexpr utlCmdParamT dnsDeleteParams_f[] = {DNS_DELETE_P, DNS_DELETE_DOMAIN_P, END_P};
constexpr utlCmdParamT dnsShowParams_f[] = {DNS_SHOW_P, DNS_SHOW_CACHE_P, END_P};

#define IP_RECORD(name, verb, params, post) \
    constexpr utlCmdRecordT name{verb, params, ipgCmdParamsInit, ipgCmdParamsItem, post, nullptr}

IP_RECORD(addIntRecord_f, "ADD IP INTERFACE", addIntParams_f, ipIntCmdAdd);
IP_RECORD(setIntRecord_f, "SET IP INTERFACE", setIntParams_f, ipIntCmdSet);
IP_RECORD(deleteIntRecord_f, "DELETE IP INTERFACE", interfaceParams_f, ipIntCmdDelete);
IP_RECORD(resetIntRecord_f, "RESET IP INTERFACE", interfaceParams_f, ipIntCmdReset);
IP_RECORD(enableIntRecord_f, "ENABLE IP INTERFACE", interfaceParams_f, ipIntCmdEnable);
IP_RECORD(disableIntRecord_f, "DISABLE IP INTERFACE", interfaceParams_f, ipIntCmdDisable);
IP_RECORD(showIntRecord_f, "SHOW IP INTERFACE", showIntParams_f, ipIntCmdShow);
IP_RECORD(enableDebugRecord_f, "ENABLE IP DEBUG", debugParams_f, ipCmdEnableDebug);
IP_RECORD(disableDebugRecord_f, "DISABLE IP DEBUG", debugParams_f, ipCmdDisableDebug);
IP_RECORD(enableSrcRouteRecord_f, "ENABLE IP SRCROUTE", srcRouteParams_f, ipgSrcRouteEnable);
IP_RECORD(disableSrcRouteRecord_f, "DISABLE IP SRCROUTE", srcRouteParams_f, ipgSrcRouteDisable);
IP_RECORD(enableIcmpRecord_f, "ENABLE IP ICMPREPLYMSG", icmpParams_f, ipgIcmpReplyMsgEnable);
IP_RECORD(disableIcmpRecord_f, "DISABLE IP ICMPREPLYMSG", icmpParams_f, ipgIcmpReplyMsgDisable);
IP_RECORD(setDscpRecord_f, "SET IP DSCPOVERRIDE", dscpParams_f, ipgDscpOverrideSet);
IP_RECORD(setDnsRelayRecord_f, "SET IP DNSRELAY", dnsRelayParams_f, ipgDnsRelayInterfaceSet);
IP_RECORD(setNameServerRecord_f, "SET IP NAMESERVER", nameServerParams_f, ipCmdSetNameServer);
IP_RECORD(setSecondaryRecord_f, "SET IP SECONDARYNAMESERVER", secondaryParams_f, ipCmdSetSecondaryNameServer);
IP_RECORD(addArpRecord_f, "ADD IP ARP", addArpParams_f, ipCmdAddArpPostHandler);
IP_RECORD(setArpRecord_f, "SET IP ARP", setArpParams_f, ipCmdSetArpPostHandler);
IP_RECORD(deleteArpRecord_f, "DELETE IP ARP", deleteArpParams_f, ipCmdDeleteArpPostHandler);
IP_RECORD(arpWaitRecord_f, "SET IP ARPWAITTIMEOUT", arpWaitParams_f, ipCmdSetArpWaitTimeoutPostHandler);
IP_RECORD(addTrustedRecord_f, "ADD IP TRUSTED", trustedParams_f, ipCmdAddTrustedPostHandler);
IP_RECORD(deleteTrustedRecord_f, "DELETE IP TRUSTED", trustedParams_f, ipCmdDeleteTrustedPostHandler);
IP_RECORD(showDebugRecord_f, "SHOW IP DEBUG", showDebugParams_f, ipCmdShowDebugPostHandler);
IP_RECORD(showCounterRecord_f, "SHOW IP COUNTER", showCounterParams_f, ipCmdShowCounterPostHandler);
IP_RECORD(addHostRecord_f, "ADD IP HOST", hostParams_f, ipCmdAddHostPostHandler);
IP_RECORD(setHostRecord_f, "SET IP HOST", hostParams_f, ipCmdSetHostPostHandler);
IP_RECORD(deleteHostRecord_f, "DELETE IP HOST", deleteHostParams_f, ipCmdDeleteHostPostHandler);

IP_RECORD(resetCounterRecord_f, "RESET IP COUNTER", resetCounterParams_f, ipCmdResetCounterPostHandler);
IP_RECORD(setFlowRecord_f, "SET IP FLOW", flowParams_f, ipCmdSetFlowPostHandler);
IP_RECORD(addLocalRecord_f, "ADD IP LOCAL", addLocalParams_f, ipLocalIntCmdAdd);
IP_RECORD(setLocalRecord_f, "SET IP LOCAL", setLocalParams_f, ipLocalIntCmdSet);
IP_RECORD(deleteLocalRecord_f, "DELETE IP LOCAL", deleteLocalParams_f, ipLocalIntCmdDelete);
IP_RECORD(addEgpRecord_f, "ADD IP EGP", egpParams_f, ipEgpCmdAdd);
IP_RECORD(deleteEgpRecord_f, "DELETE IP EGP", egpParams_f, ipEgpCmdDelete);
IP_RECORD(autonomousRecord_f, "SET IP AUTONOMOUS", autonomousParams_f, ipEgpCmdAutonomousSet);

IP_RECORD(addDnsRecord_f, "ADD IP DNS", dnsAddParams_f, ipgDnsCmdAdd);
IP_RECORD(setDnsRecord_f, "SET IP DNS", dnsSetParams_f, ipgDnsCmdSet);
IP_RECORD(deleteDnsRecord_f, "DELETE IP DNS", dnsDeleteParams_f, ipgDnsCmdDelete);
IP_RECORD(showDnsRecord_f, "SHOW IP DNS", dnsShowParams_f, ipgDnsCmdShow);

// The UDP helper's commands; the record's keyword HELPER is its first parameter.
constexpr utlKeywordT helperPortValues_f[] = {
    {"\003NETBIOS", EXACT, 0, IPG_HELPER_PORT_NETBIOS}, {"\002NT", EXACT, 0, IPG_HELPER_PORT_NETBIOS},
    {"\002TFTP", EXACT, 0, IPG_HELPER_PORT_TFTP},       {"\002DNS", EXACT, 0, IPG_HELPER_PORT_DNS},
    {"\002TIME", EXACT, 0, IPG_HELPER_PORT_TIME},       {"\002TACACS", EXACT, 0, IPG_HELPER_PORT_TACACS},
    {nullptr, 0, 0, 0},
};
constexpr utlCmdParamT HELPER_P{"\003HELPER", EXACT, 0, T_FLAG, IP_P_HELPER, NO_VALUE, 0, 0, 0,
                                "Forwarding of broadcast UDP traffic", nullptr};
constexpr utlCmdParamT HELPER_PORT_P{"\002PORT", EXACT, 0, T_KEYWORD_OR_DECIMAL, IP_P_UDPPORT, RANGE | REQUIRED,
                                     helperPortValues_f, 1, IPG_HELPER_PORT_MAX, "Specifies the UDP port", nullptr};
constexpr utlCmdParamT helperAddParams_f[] = {
    HELPER_P,
    {"\003INTERFACE", EXACT, 0, T_INTERFACE, IP_P_INTERFACE, REQUIRED, 0, 0, 0,
     "Interface to which the UDP port list is assigned", nullptr},
    {"\004DESTINATION", EXACT, 0, T_ADDRESS, IP_P_ADDRESS, REQUIRED, 0, 0, 0,
     "IP address to which the UDP broadcast traffic is forwarded", nullptr},
    HELPER_PORT_P,
    END_P,
};
constexpr utlCmdParamT helperDeleteParams_f[] = {
    HELPER_P,
    {"\003INTERFACE", EXACT, 0, T_INTERFACE, IP_P_INTERFACE, REQUIRED, 0, 0, 0,
     "Interface to which UDP port list is assigned", nullptr},
    {"\004DESTINATION", EXACT, 0, T_ADDRESS, IP_P_ADDRESS, REQUIRED, 0, 0, 0,
     "IP address where UDP broadcast traffic is forwarded", nullptr},
    HELPER_PORT_P,
    END_P,
};
constexpr utlCmdParamT helperShowParams_f[] = {
    HELPER_P,
    {"\003COUNTER", EXACT, 0, T_FLAG, IP_P_COUNTER, NO_VALUE, 0, 0, 0, "Displays the broadcast forwarding counters",
     nullptr},
    END_P,
};
IP_RECORD(addHelperRecord_f, "ADD IP HELPER", helperAddParams_f, ipgHelperCmdAdd);
IP_RECORD(deleteHelperRecord_f, "DELETE IP HELPER", helperDeleteParams_f, ipgHelperCmdDelete);
IP_RECORD(showHelperRecord_f, "SHOW IP HELPER", helperShowParams_f, ipgHelperShow);

#undef IP_RECORD

// ENABLE and DISABLE IP ARP LOG|AGEPOLL fill ARP's own parameter block.
constexpr uint32_t ARP_P_LOG_f = 1;
constexpr uint32_t ARP_P_AGEPOLL_f = 2;
constexpr uint32_t ARP_P_ARP_f = 3;
// The record's keyword is its first parameter.
constexpr utlCmdParamT arpFlagParams_f[] = {
    {"\003ARP", EXACT, 0, T_FLAG, ARP_P_ARP_f, NO_VALUE, 0, 0, 0, "ARP", nullptr},
    {"\003LOG", EXACT, 0, T_FLAG, ARP_P_LOG_f, NO_VALUE, 0, 0, 0, "ARP log messages", nullptr},
    {"\003AGEPOLL", EXACT, 0, T_FLAG, ARP_P_AGEPOLL_f, NO_VALUE, 0, 0, 0, "ARP age polling", nullptr},
    END_P};
ipArpCmdParamsT arpOwn_f{};
int32_t arpParamsInit_f(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = IP_MODULE_ID;
    *cmdValuesOf(context, &arpOwn_f) = ipArpCmdParamsT{};
    return 1;
}
int32_t arpParamsItem_f(cmdContextT *context, const utlCmdParamT *param, int32_t, const void *, uint32_t, uint32_t)
{
    ipArpCmdParamsT *params = cmdValuesOf(context, &arpOwn_f);
    if (param->id == ARP_P_LOG_f)
        params->log = 1;
    else if (param->id == ARP_P_AGEPOLL_f)
        params->agePoll = 1;
    return 1;
}
int32_t arpEnable_f(cmdContextT *context, const utlCmdRecordT *) { return static_cast<int32_t>(ipArpEnableCmd(context)); }
int32_t arpDisable_f(cmdContextT *context, const utlCmdRecordT *)
{
    return static_cast<int32_t>(ipArpDisableCmd(context));
}
constexpr utlCmdRecordT enableArpRecord_f{"ENABLE IP ARP", arpFlagParams_f, arpParamsInit_f, arpParamsItem_f,
                                          arpEnable_f, nullptr};
constexpr utlCmdRecordT disableArpRecord_f{"DISABLE IP ARP", arpFlagParams_f, arpParamsInit_f, arpParamsItem_f,
                                           arpDisable_f, nullptr};

// A command without parameters: the parameter block is prepared, then the handler runs.
template <int32_t (*handler)(cmdContextT *, const utlCmdRecordT *)>
int32_t plain_f(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    ipgCmdParamsInit(context, nullptr);
    return handler(context, nullptr);
}

constexpr uint8_t RECORD_f = UTL_CMD_KIND_RECORD;
constexpr uint8_t PLAIN_f = UTL_CMD_KIND_HANDLER_END;
constexpr uint8_t VALUE_f = UTL_CMD_KIND_VALUE_TABLE;
constexpr utlCmdEntryT END_f{nullptr, 0, 0, 0, 0, nullptr, nullptr};

}  // namespace

const utlCmdEntryT ipgAddTable_g[] = {
    {"\003ARP", EXACT, 0x02, RECORD_f, IP_f, "Add a static ARP entry", &addArpRecord_f},
    {"\006ASPATHLIST", EXACT, 0x02, RECORD_f, IP_f, "Add an entry to the AS Path List", &ipAsPathListAddRecord_g},
    {"\003COMMUNITYLIST", EXACT, 0x02, RECORD_f, IP_f, "Add an entry to the IP Community List",
     &ipCommunityListAddRecord_g},
    {"\003DNS", EXACT, 0x02, RECORD_f, IP_f, "Adds DNS server to list of DNS servers", &addDnsRecord_f},
    {"\003EGP", EXACT, 0x02, RECORD_f, IP_f, "Add an EGP neighbour", &addEgpRecord_f},
    {"\003FILTER", EXACT, 0x02, RECORD_f, IP_f, "Adds pattern to an IP traffic/policy/routing/priority filter",
     &ipFilterAddRecord_g},
    {"\003HELPER", EXACT, 0x02, RECORD_f, IP_f, "Adds port/s to list of UDP ports to listen for on the interface",
     &addHelperRecord_f},
    {"\002HOST", EXACT, 0x02, RECORD_f, IP_f, "Add a name for an IP address to the host table", &addHostRecord_f},
    {"\004IGMP", EXACT, 0x02, RECORD_f, IP_f, "Add an entry to an IGMP filter", &ipgIgmpAddRecord_g},
    {"\003INTERFACE", EXACT, 0x02, RECORD_f, IP_f, "Add a logical interface to the IP module", &addIntRecord_f},
    {"\003LOCAL", EXACT, 0x02, RECORD_f, IP_f, "Unique ID used to identify a particular local interface",
     &addLocalRecord_f},
    {"\007PREFIXLIST", EXACT, 0x02, RECORD_f, IP_f, "Add an entry to a prefix list", &ipgPreflAddRecord_g},
    {"\003RIP", EXACT, 0x02, RECORD_f, IP_f, "Add a RIP neighbour or redistribution", &ipRipAddRecord_g},
    {"\003ROUTE", EXACT, 0x02, RECORD_f, IP_f, "Add a static, blackhole route, template or filter",
     &ipRouteAddRecord_g},
    {"\006ROUTEMAP", EXACT, 0x02, VALUE_f, IP_f,
     "Add a numbered entry to a route map or a clause to an existing entry", &ipRouteMapAddValue_g},
    {"\002TRUSTED", EXACT, 0x02, RECORD_f, IP_f, "Add a trusted router", &addTrustedRecord_f},
    END_f,
};

const utlCmdEntryT ipgDeleteTable_g[] = {
    {"\003ARP", EXACT, 0x02, RECORD_f, IP_f, "Delete an ARP entry or all dynamic ones", &deleteArpRecord_f},
    {"\006ASPATHLIST", EXACT, 0x02, RECORD_f, IP_f, "Deletes an entry from the AS Path List",
     &ipAsPathListDeleteRecord_g},
    {"\003COMMUNITYLIST", EXACT, 0x02, RECORD_f, IP_f, "Deletes an entry from the IP Community List",
     &ipCommunityListDeleteRecord_g},
    {"\003DNS", EXACT, 0x02, RECORD_f, IP_f, "Deletes name server information from the DNS servers",
     &deleteDnsRecord_f},
    {"\003EGP", EXACT, 0x02, RECORD_f, IP_f, "Delete an EGP neighbour", &deleteEgpRecord_f},
    {"\003FILTER", EXACT, 0x02, RECORD_f, IP_f, "Deletes a pattern from an IP filter", &ipFilterDeleteRecord_g},
    {"\003HELPER", EXACT, 0x02, RECORD_f, IP_f, "Deletes UDP ports/IP address where UDP broadcasts are forwarded",
     &deleteHelperRecord_f},
    {"\002HOST", EXACT, 0x02, RECORD_f, IP_f, "Delete an entry of the host table", &deleteHostRecord_f},
    {"\004IGMP", EXACT, 0x02, RECORD_f, IP_f, "Remove ports from a static IGMP association", &ipgIgmpDeleteRecord_g},
    {"\003INTERFACE", EXACT, 0x02, RECORD_f, IP_f, "Deletes a logical interface from the IP module",
     &deleteIntRecord_f},
    {"\003LOCAL", EXACT, 0x02, RECORD_f, IP_f, "Deletes a local interface from the IP module",
     &deleteLocalRecord_f},
    {"\007PREFIXLIST", EXACT, 0x02, RECORD_f, IP_f, "Delete a prefix list or one of its entries",
     &ipgPreflDeleteRecord_g},
    {"\003RIP", EXACT, 0x02, RECORD_f, IP_f, "Delete a RIP neighbour or redistribution",
     &ipRipDeleteRecord_g},
    {"\003ROUTE", EXACT, 0x02, RECORD_f, IP_f, "Delete a static or blackhole route, template or filter",
     &ipRouteDeleteRecord_g},
    {"\006ROUTEMAP", EXACT, 0x02, RECORD_f, IP_f, "Delete a Route Map, a Route Map entry or an entry clause ",
     &ipRouteMapDeleteRecord_g},
    {"\002TRUSTED", EXACT, 0x02, RECORD_f, IP_f, "Delete a trusted router", &deleteTrustedRecord_f},
    END_f,
};

const utlCmdEntryT ipgEnableTable_g[] = {
    {"\003ARP", EXACT, 0x02, RECORD_f, IP_f, "Enables ARP logging or age polling", &enableArpRecord_f},
    {"\003BROADCASTECHO", EXACT, 0x02, PLAIN_f, IP_f,
     "Enables echo and timestamp replies to broadcast requests",
     plain_f<ipgBroadcastEchoEnable>},
    {"\003DEBUG", EXACT, 0x02, RECORD_f, IP_f, "Enables IP debugging", &enableDebugRecord_f},
    {"\004DNSRELAY", EXACT, 0x02, PLAIN_f, IP_f, "Enables the DNS relay agent", plain_f<ipgDnsRelayEnable>},
    {"\003EGP", EXACT, 0x02, PLAIN_f, IP_f, "Enables the EGP protocol", plain_f<ipEgpCmdEnable>},
    {"\003EXPORTRIP", EXACT, 0x02, PLAIN_f, IP_f, "Enables the transfer of RIP routes to EGP",
     plain_f<ipEgpCmdExportRipEnable>},
    {"\003ECHOREPLY", EXACT, 0x02, PLAIN_f, IP_f, "Enables ICMP echo reply in response to echo request messages",
     plain_f<ipgEchoReplyEnable>},
    {"\003FOFILTER", EXACT, 0x02, PLAIN_f, IP_f, "Enables filtering of IP packets with a fragment offset of 1",
     plain_f<ipgFragOffsetFilterEnable>},
    {"\003FORWARDING", EXACT, 0x02, PLAIN_f, IP_f, "Enables IP packet forwarding", plain_f<ipCmdEnableForwarding>},
    {"\003HELPER", EXACT, 0x02, PLAIN_f, IP_f, "Enables forwarding of broadcast UDP traffic in certain cases",
     plain_f<ipgHelperCmdEnable>},
    {"\004ICMPREPLYMSG", EXACT, 0x02, RECORD_f, IP_f, "Enables ICMP reply messages", &enableIcmpRecord_f},
    {"\004IGMP", EXACT, 0x02, RECORD_f, IP_f, "Enables the IGMP functionality ", &ipgIgmpEnableRecord_g},
    {"\003INTERFACE", EXACT, 0x02, RECORD_f, IP_f, "Enables a logical IP interface", &enableIntRecord_f},
    {"\003MASKREPLY", EXACT, 0x02, PLAIN_f, IP_f, "Enables ICMP address mask replies",
     plain_f<ipgMaskReplyEnable>},
    {"\004MULTICASTSWITCHING", EXACT, 0x02, PLAIN_f, IP_f, "Enables multicast switching in hardware",
     plain_f<ipCmdEnableMulticastSwitching>},
    {"\003REMOTEASSIGN", EXACT, 0x02, PLAIN_f, IP_f, "Enables remote IP address assignment",
     plain_f<ipCmdEnableRemoteAssign>},
    {"\002SPOOFCHECK", EXACT, 0x02, PLAIN_f, IP_f, "Enables the IP source address spoof check",
     plain_f<ipCmdEnableSpoofCheck>},
    {"\004SRCROUTE", EXACT, 0x02, RECORD_f, IP_f, "Enables the forwarding of source-routed IP packets",
     &enableSrcRouteRecord_f},
    {"\007PREFIXLIST", EXACT, 0x02, RECORD_f, IP_f, "Enables prefix-list debugging", &ipgPreflEnableRecord_g},
    {"\003ROUTE", EXACT, 0x02, RECORD_f, IP_f, "Enables route caching, counting, debugging or multipath",
     &ipRouteEnableRecord_g},
    {"\000", EXACT, 0x02, PLAIN_f, IP_f, "Enables the IP module", plain_f<ipCmdEnableIp>},
    END_f,
};

const utlCmdEntryT ipgDisableTable_g[] = {
    {"\003ARP", EXACT, 0x02, RECORD_f, IP_f, "Disables ARP logging or age polling", &disableArpRecord_f},
    {"\003BROADCASTECHO", EXACT, 0x02, PLAIN_f, IP_f,
     "Disables echo and timestamp replies to broadcast requests",
     plain_f<ipgBroadcastEchoDisable>},
    {"\003DEBUG", EXACT, 0x02, RECORD_f, IP_f, "Disables IP debugging", &disableDebugRecord_f},
    {"\004DNSRELAY", EXACT, 0x02, PLAIN_f, IP_f, "Disables the DNS relay agent", plain_f<ipgDnsRelayDisable>},
    {"\003EGP", EXACT, 0x02, PLAIN_f, IP_f, "Disables the EGP protocol", plain_f<ipEgpCmdDisable>},
    {"\003EXPORTRIP", EXACT, 0x02, PLAIN_f, IP_f, "Disables the transfer of RIP routes to EGP",
     plain_f<ipEgpCmdExportRipDisable>},
    {"\003ECHOREPLY", EXACT, 0x02, PLAIN_f, IP_f, "Disables ICMP echo reply in response to echo request message",
     plain_f<ipgEchoReplyDisable>},
    {"\003FOFILTER", EXACT, 0x02, PLAIN_f, IP_f, "Disables filtering of IP packets with a fragment offset of 1",
     plain_f<ipgFragOffsetFilterDisable>},
    {"\003FORWARDING", EXACT, 0x02, PLAIN_f, IP_f, "Disables IP packet forwarding",
     plain_f<ipCmdDisableForwarding>},
    {"\003HELPER", EXACT, 0x02, PLAIN_f, IP_f, "Disables forwarding of broadcast UDP traffic in certain cases",
     plain_f<ipgHelperCmdDisable>},
    {"\004ICMPREPLYMSG", EXACT, 0x02, RECORD_f, IP_f, "Disables ICMP reply messages", &disableIcmpRecord_f},
    {"\004IGMP", EXACT, 0x02, RECORD_f, IP_f, "Disables IGMP processing", &ipgIgmpDisableRecord_g},
    {"\003INTERFACE", EXACT, 0x02, RECORD_f, IP_f, "Temporarily disables a logical IP interface",
     &disableIntRecord_f},
    {"\003MASKREPLY", EXACT, 0x02, PLAIN_f, IP_f, "Disables ICMP address mask replies",
     plain_f<ipgMaskReplyDisable>},
    {"\004MULTICASTSWITCHING", EXACT, 0x02, PLAIN_f, IP_f, "Disables multicast switching in hardware",
     plain_f<ipCmdDisableMulticastSwitching>},
    {"\003REMOTEASSIGN", EXACT, 0x02, PLAIN_f, IP_f, "Disables remote IP address assignment",
     plain_f<ipCmdDisableRemoteAssign>},
    {"\002SPOOFCHECK", EXACT, 0x02, PLAIN_f, IP_f, "Disables the IP source address spoof check",
     plain_f<ipCmdDisableSpoofCheck>},
    {"\004SRCROUTE", EXACT, 0x02, RECORD_f, IP_f, "Disables the forwarding of source-routed IP packets",
     &disableSrcRouteRecord_f},
    {"\007PREFIXLIST", EXACT, 0x02, RECORD_f, IP_f, "Disables prefix-list debugging", &ipgPreflDisableRecord_g},
    {"\003ROUTE", EXACT, 0x02, RECORD_f, IP_f, "Disables route caching, counting, debugging or multipath",
     &ipRouteDisableRecord_g},
    {"\000", EXACT, 0x02, PLAIN_f, IP_f, "Disables the IP module", plain_f<ipCmdDisableIp>},
    END_f,
};

const utlCmdEntryT ipgPurgeTable_g[] = {
    {"\000", EXACT, 0x02, PLAIN_f, IP_f, "Purge all IP routing module configuration and reinitialise",
     plain_f<ipCmdPurgeIp>},
    END_f,
};

const utlCmdEntryT ipgResetTable_g[] = {
    {"\003COUNTER", EXACT, 0x02, RECORD_f, IP_f, "Clears the IP counters", &resetCounterRecord_f},
    {"\003INTERFACE", EXACT, 0x02, RECORD_f, IP_f, "Specifies the name of the logical interface to be reset",
     &resetIntRecord_f},
    {"\000", EXACT, 0x02, PLAIN_f, IP_f, "Reinitialise dynamic IP data structures", plain_f<ipCmdResetIp>},
    END_f,
};

const utlCmdEntryT ipgSetTable_g[] = {
    {"\003ARP", EXACT, 0x02, RECORD_f, IP_f, "Change a static ARP entry, the ARP aging or refresh",
     &setArpRecord_f},
    {"\007ARPWAITTIMEOUT", EXACT, 0x02, RECORD_f, IP_f, "Set how long packets wait for ARP resolution",
     &arpWaitRecord_f},
    {"\002AUTONOMOUS", EXACT, 0x02, RECORD_f, IP_f, "Set the autonomous system number", &autonomousRecord_f},
    {"\003DNS", EXACT, 0x02, RECORD_f, IP_f, "Sets configuration information for the DNS servers",
     &setDnsRecord_f},
    {"\004DNSRELAY", EXACT, 0x02, RECORD_f, IP_f, "Set the interface the DNS relay learns servers on",
     &setDnsRelayRecord_f},
    {"\005DSCPOVERRIDE", EXACT, 0x02, RECORD_f, IP_f, "Set the DSCP override of routed packets", &setDscpRecord_f},
    {"\003FILTER", EXACT, 0x02, RECORD_f, IP_f, "Changes a pattern of an IP filter", &ipFilterSetRecord_g},
    {"\003FLOW", EXACT, 0x02, RECORD_f, IP_f, "Set the maximum number of IP flows", &setFlowRecord_f},
    {"\002HOST", EXACT, 0x02, RECORD_f, IP_f, "Change the address of a host table entry", &setHostRecord_f},
    {"\004IGMP", EXACT, 0x02, RECORD_f, IP_f, "Set IGMP operational timers and thresholds", &ipgIgmpSetRecord_g},
    {"\003INTERFACE", EXACT, 0x02, RECORD_f, IP_f, "Configuration of a logical interface used by the IP module",
     &setIntRecord_f},
    {"\003LOCAL", EXACT, 0x02, RECORD_f, IP_f, "Unique ID used to identify a particular local interface",
     &setLocalRecord_f},
    {"\004NAMESERVER", EXACT, 0x02, RECORD_f, IP_f, "Set the primary name server", &setNameServerRecord_f},
    {"\004SECONDARYNAMESERVER", EXACT, 0x02, RECORD_f, IP_f, "Set the secondary name server",
     &setSecondaryRecord_f},
    {"\007PREFIXLIST", EXACT, 0x02, RECORD_f, IP_f, "Change an entry of a prefix list", &ipgPreflSetRecord_g},
    {"\003RIP", EXACT, 0x02, RECORD_f, IP_f, "Change a RIP neighbour or redistribution", &ipRipSetRecord_g},
    {"\004RIPTIMER", EXACT, 0x02, RECORD_f, IP_f, "Set the RIP timers", &ipRipTimerSetRecord_g},
    {"\003ROUTE", EXACT, 0x02, RECORD_f, IP_f, "Change a route, template, filter or route preference",
     &ipRouteSetRecord_g},
    {"\006ROUTEMAP", EXACT, 0x02, VALUE_f, IP_f, "Modify a Route Map entry or entry clause ", &ipRouteMapSetValue_g},
    END_f,
};

const utlCmdEntryT ipgShowTable_g[] = {
    {"\003ARP", EXACT, 0x00, PLAIN_f, IP_f, "Display the ARP cache", plain_f<ipgArpShow>},
    {"\006ASPATHLIST", EXACT, 0x00, RECORD_f, IP_f, "Displays the AS Path List entry information",
     &ipAsPathListShowRecord_g},
    {"\003CACHE", EXACT, 0x00, PLAIN_f, IP_f, "Display the IP address cache", plain_f<ipCmdShowCacheHandler>},
    {"\005CASSI", EXACT, 0x02, PLAIN_f, IP_f, nullptr, plain_f<ipCmdShowCassiHandler>},
    {"\003COMMUNITYLIST", EXACT, 0x00, RECORD_f, IP_f, "Displays the Community List entry information",
     &ipCommunityListShowRecord_g},
    {"\003COUNTER", EXACT, 0x00, RECORD_f, IP_f, "Display the IP counters", &showCounterRecord_f},
    {"\003DEBUG", EXACT, 0x00, RECORD_f, IP_f, "Display the IP debug queue", &showDebugRecord_f},
    {"\003EGP", EXACT, 0x00, PLAIN_f, IP_f, "Display the EGP neighbours", plain_f<ipEgpCmdShow>},
    {"\003FILTER", EXACT, 0x00, RECORD_f, IP_f, "Display the IP filters", &ipFilterShowRecord_g},
    {"\003FLOW", EXACT, 0x00, PLAIN_f, IP_f, "Display the IP flow table", plain_f<ipCmdShowFlowHandler>},
    {"\003HELPER", EXACT, 0x00, RECORD_f, IP_f, "Displays information about the state of broadcast forwarding",
     &showHelperRecord_f},
    {"\002HOST", EXACT, 0x00, PLAIN_f, IP_f, "Display the host table", plain_f<ipCmdShowHostHandler>},
    {"\004ICMPREPLYMSG", EXACT, 0x00, PLAIN_f, IP_f, "Display the ICMP reply message settings",
     plain_f<ipgIcmpReplyMsgShow>},
    {"\003DNS", EXACT, 0x00, RECORD_f, IP_f, "Displays information about the DNS name servers",
     &showDnsRecord_f},
    {"\004IGMP", EXACT, 0x00, RECORD_f, IP_f, "Displays IGMP information", &ipgIgmpShowRecord_g},
    {"\003INTERFACE", EXACT, 0x00, RECORD_f, IP_f, "Displays interface configuration information",
     &showIntRecord_f},
    {"\007PREFIXLIST", EXACT, 0x00, RECORD_f, IP_f, "Display the prefix lists, their debugging or counters",
     &ipgPreflShowRecord_g},
    {"\003RIP", EXACT, 0x00, RECORD_f, IP_f, "Display the RIP neighbours, counters or redistribution",
     &ipRipShowRecord_g},
    {"\004RIPTIMER", EXACT, 0x00, RECORD_f, IP_f, "Display the RIP timers", &ipRipTimerShowRecord_g},
    {"\003ROUTE", EXACT, 0x00, RECORD_f, IP_f, "Display the IP routes", &ipRouteShowRecord_g},
    {"\006ROUTEMAP", EXACT, 0x00, RECORD_f, IP_f, "Displays Route Map Information ", &ipRouteMapShowRecord_g},
    {"\002TRUSTED", EXACT, 0x00, PLAIN_f, IP_f, "Display the trusted routers", plain_f<ipCmdShowTrustedHandler>},
    {"\003UDP", EXACT, 0x00, PLAIN_f, IP_f, "Display the UDP-over-IPv4 sessions", plain_f<ipCmdShowUdpHandler>},
    {"\000", EXACT, 0x00, PLAIN_f, IP_f, "Display the IP module configuration", plain_f<ipCmdShowIpHandler>},
    END_f,
};

const utlCmdEntryT ipgCreateTable_g[] = {
    {"\004IGMP", EXACT, 0x02, RECORD_f, IP_f, "Create a static IGMP group association", &ipgIgmpCreateRecord_g},
    END_f,
};

const utlCmdEntryT ipgDestroyTable_g[] = {
    {"\004IGMP", EXACT, 0x02, RECORD_f, IP_f, "Destroy a static IGMP group association", &ipgIgmpDestroyRecord_g},
    END_f,
};

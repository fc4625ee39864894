// The options a DHCP policy can carry, by code: the command keyword with
// its minimum abbreviation in the first byte, how its value is written on
// the command line, how the policy stores it, and the bounds of the value
// (characters for strings, values for lists, the number otherwise).
#include "dhcpint.h"

namespace {

constexpr uint32_t ANY_f = 0xFFFFFFFF;
constexpr uint32_t LIST_MAX_f = 32;      // addresses in one list
constexpr uint32_t MTU_LIST_MAX_f = 127; // values that fit the option's length byte

constexpr dhcpOptionInfoT address_f(const char *keyword)
{
    return {keyword, DHCP_KIND_ADDRESS, DHCP_STORE_U32, 0, ANY_f};
}
constexpr dhcpOptionInfoT list_f(const char *keyword)
{
    return {keyword, DHCP_KIND_LIST, DHCP_STORE_COPY, 1, LIST_MAX_f};
}
constexpr dhcpOptionInfoT pairs_f(const char *keyword)
{
    return {keyword, DHCP_KIND_PAIRS, DHCP_STORE_COPY, 2, LIST_MAX_f};
}
constexpr dhcpOptionInfoT string_f(const char *keyword, uint32_t maximum)
{
    return {keyword, DHCP_KIND_STRING, DHCP_STORE_COPY, 1, maximum};
}
constexpr dhcpOptionInfoT number_f(const char *keyword, dhcpOptionStoreT store, uint32_t minimum, uint32_t maximum)
{
    return {keyword, DHCP_KIND_NUMBER, store, minimum, maximum};
}
constexpr dhcpOptionInfoT switch_f(const char *keyword)
{
    return {keyword, DHCP_KIND_SWITCH, DHCP_STORE_U8, 0, 1};
}
constexpr dhcpOptionInfoT time_f(const char *keyword, uint32_t minimum)
{
    return {keyword, DHCP_KIND_TIME, DHCP_STORE_U32, minimum, ANY_f};
}
constexpr dhcpOptionInfoT none_f() { return {nullptr, DHCP_KIND_NONE, DHCP_STORE_U32, 0, 0}; }

}  // namespace

const dhcpOptionInfoT dhcpOptionInfo_g[DHCP_OPTION_CODES] = {
    none_f(),                                               // 0
    address_f("\004SUBNETMASK"),                            // 1
    {"\005TIMEOFFSET", DHCP_KIND_SIGNED, DHCP_STORE_S32, 0, 0x7FFFFFFF},  // 2: the magnitude
    list_f("\003ROUTER"),                                   // 3
    list_f("\005TIMESERVER"),                               // 4
    list_f("\004NAMESERVER"),                               // 5
    list_f("\004DNSSERVER"),                                // 6
    list_f("\004LOGSERVER"),                                // 7
    list_f("\005COOKIESERVER"),                             // 8
    list_f("\004LPRSERVER"),                                // 9
    list_f("\005IMPRESSSERVER"),                            // 10
    list_f("\005RESOURCESERVER"),                           // 11
    string_f("\004HOSTNAME", 99),                           // 12
    number_f("\005BOOTFILESIZE", DHCP_STORE_U16, 0, 65535), // 13
    string_f("\005MERITDUMPFILE", 254),                     // 14
    string_f("\002DOMAINNAME", 99),                         // 15
    address_f("\005SWAPSERVER"),                            // 16
    string_f("\005ROOTPATH", 254),                          // 17
    string_f("\007EXTENSIONPATH", 99),                      // 18
    switch_f("\003IPFORWARDING"),                           // 19: disabled/enabled
    switch_f("\004SOURCEROUTING"),                          // 20: disabled/enabled
    pairs_f("\007POLICYFILTERING"),                         // 21: address and mask
    number_f("\005IPMTU", DHCP_STORE_U16, 576, 65535),      // 22
    number_f("\005IPTTL", DHCP_STORE_U8, 1, 255),           // 23
    number_f("\005IPTIMEOUT", DHCP_STORE_U32, 0, ANY_f),    // 24
    {"\005IPPLATEAU", DHCP_KIND_MTU_LIST, DHCP_STORE_COPY, 1, MTU_LIST_MAX_f},  // 25
    number_f("\005INTMTU", DHCP_STORE_U16, 68, 65535),      // 26
    switch_f("\005SUBLOCAL"),                               // 27
    address_f("\005BROADCASTADDRESS"),                      // 28
    switch_f("\005MASKDISCOVERY"),                          // 29
    switch_f("\005MASKSUPPLIER"),                           // 30
    switch_f("\007ROUTERDISCOVERY"),                        // 31
    address_f("\007ROUTERSOLICIT"),                         // 32
    pairs_f("\004STATICROUTE"),                             // 33: destination and router
    switch_f("\005TRAILERENCAP"),                           // 34
    number_f("\005ARPTIMEOUT", DHCP_STORE_U32, 0, ANY_f),   // 35
    switch_f("\007ETHERENCAP"),                             // 36
    number_f("\004TCPTTL", DHCP_STORE_U8, 1, 255),          // 37
    number_f("\004TCPKEEPALIVE", DHCP_STORE_U32, 0, ANY_f), // 38
    switch_f("\004TCPGARBAGE"),                             // 39
    string_f("\004NISDOMAIN", 63),                          // 40
    list_f("\004NISERVERS"),                                // 41
    list_f("\004NTPSERVERS"),                               // 42
    none_f(),                                               // 43
    list_f("\004NBNAMESERVERS"),                            // 44
    list_f("\004NBDDSERVERS"),                              // 45
    {"\004NBNODETYPE", DHCP_KIND_SWITCH, DHCP_STORE_U8, 1, 8},  // 46: B-, P-, M-, H-NODE
    string_f("\004NBSCOPE", 63),                            // 47
    list_f("\004XFONTSERVERS"),                             // 48
    list_f("\004XDISPLAYSERVERS"),                          // 49
    none_f(),                                               // 50
    time_f("\005LEASETIME", DHCP_LEASE_MINIMUM),            // 51
    none_f(), none_f(), none_f(), none_f(), none_f(), none_f(),  // 52..57
    time_f("\004T1TIME", 1),                                // 58
    time_f("\004T2TIME", 2),                                // 59
    none_f(), none_f(), none_f(), none_f(),                 // 60..63
    address_f("\006SERVER"),                                // 64: siaddr
    string_f("\010SERVERNAME", 63),                         // 65: sname
    string_f("\002FILE", 127),                              // 66: file
};

const char *dhcpOptionKeywordGet(uint32_t code)
{
    if (code >= DHCP_OPTION_CODES || dhcpOptionInfo_g[code].keyword == nullptr)
        return nullptr;
    return dhcpOptionInfo_g[code].keyword + 1;
}

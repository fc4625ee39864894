// The IP module's configuration writer: the global settings that differ from
// their defaults, then the IP filters, the IP interfaces and local
// interfaces, as command lines that restore them when run.
#include "ipgigmp.h"
#include "ip.h"
#include "ipg.h"
#include "ipgfilt.h"
#include "ipghelp.h"
#include "ipghost.h"
#include "ipgprefl.h"
#include "ipglower.h"
#include "ipgip.h"
#include "ipgnam.h"
#include "ipgegp.h"
#include "ipgrip.h"
#include "ipgrmaplist.h"
#include "ipgroute.h"
#include "ipgroutemap.h"
#include "utllayout.h"
#include "utlprint.h"

namespace {

// Keywords as the command tables spell them (count byte = minimum abbreviation).
const uint8_t *kw_f(const char *keyword) { return reinterpret_cast<const uint8_t *>(keyword); }
const uint8_t *const K_INTERFACE_f = kw_f("\003INTERFACE");
const uint8_t *const K_IPADDRESS_f = kw_f("\002IPADDRESS");
const uint8_t *const K_DHCP_f = kw_f("\004DHCP");
const uint8_t *const K_MASK_f = kw_f("\004MASK");
const uint8_t *const K_VJC_f = kw_f("\003VJC");
const uint8_t *const K_INVERSEARP_f = kw_f("\003INVERSEARP");
const uint8_t *const K_OSPFMETRIC_f = kw_f("\004OSPFMETRIC");
const uint8_t *const K_IGMPPROXY_f = kw_f("\005IGMPPROXY");
const uint8_t *const K_FILTER_f = kw_f("\003FILTER");
const uint8_t *const K_POLICYFILTER_f = kw_f("\003POLICYFILTER");
const uint8_t *const K_PRIORITYFILTER_f = kw_f("\003PRIORITYFILTER");
const uint8_t *const K_BROADCAST_f = kw_f("\003BROADCAST");
const uint8_t *const K_PROXYARP_f = kw_f("\003PROXYARP");
const uint8_t *const K_GRATUITOUSARP_f = kw_f("\003GRATUITOUSARP");
const uint8_t *const K_RIPMETRIC_f = kw_f("\004RIPMETRIC");
const uint8_t *const K_DIRECTEDBROADCAST_f = kw_f("\003DIRECTEDBROADCAST");
const uint8_t *const K_MULTICAST_f = kw_f("\003MULTICAST");
const uint8_t *const K_FRAGMENT_f = kw_f("\003FRAGMENT");
const uint8_t *const K_LOCAL_f = kw_f("\005LOCAL");
const uint8_t *const K_DISABLE_f = kw_f("\003DISABLE");
const uint8_t *const K_IP_f = kw_f("\002IP");
const uint8_t *const K_SPOOFCHECK_f = kw_f("\002SPOOFCHECK");
const uint8_t *const K_ARPWAITTIMEOUT_f = kw_f("\007ARPWAITTIMEOUT");
const uint8_t *const K_ENABLE_f = kw_f("\003ENABLE");
const uint8_t *const K_MACDISPARITY_f = kw_f("\004MACDISPARITY");

constexpr const char *MULTICAST_NAMES_f[] = {"OFF", "RECEIVE", "SEND", "ON"};
constexpr const char *IGMP_PROXY_NAMES_f[] = {"OFF", "UPSTREAM", "DOWNSTREAM"};

void logIntWrite_f(utlPrintHandleT out, const ipLogIntT *logInt)
{
    const ipIntT *ipInt = logInt->ipInt;
    if (ipInt == nullptr || ipInt->origin != IP_INT_ORIGIN_CONFIG || logInt->origin != IP_INT_ORIGIN_CONFIG ||
        ipInt->index == IP_INT_LOCAL_INDEX)
        return;
    const interfaceIdT ifId = ipInt->ifId;
    const uint32_t number = logInt->number;
    utlPrint(out, "add ip %k=%Q ", K_INTERFACE_f, ifId, number, 0);
    if (logInt->dhcp != 0) {
        utlPrint(out, "%k=%k", K_IPADDRESS_f, K_DHCP_f);
    } else if (logInt->remoteAssigned != 0) {
        utlPrint(out, "%k=%I %k=%I", K_IPADDRESS_f, 0u, 0, K_MASK_f, 0u, 0);
    } else {
        utlPrint(out, "%k=%I", K_IPADDRESS_f, logInt->address, 0);
        if (logInt->mask != ipAddressNaturalMask(logInt->address))
            utlPrint(out, " %k=%I", K_MASK_f, logInt->mask, 0);
    }
    if (ipInt->vjc != 0)
        utlPrint(out, " %k=on", K_VJC_f);
    if (ipIfIdType(ifId) == IP_IF_TYPE_ATM)
        utlPrint(out, " %k=%s", K_INVERSEARP_f, ipInt->inverseArp != 0 ? "on" : "off");
    if (logInt->ospfMetricSet != 0)
        utlPrint(out, " %k=%u", K_OSPFMETRIC_f, logInt->ospfMetric);
    if (logInt->filter != IP_FILTER_NONE)
        utlPrint(out, " %k=%u", K_FILTER_f, logInt->filter);
    if (logInt->policyFilter != IP_FILTER_NONE)
        utlPrint(out, " %k=%u", K_POLICYFILTER_f, logInt->policyFilter);
    if (logInt->priorityFilter != IP_FILTER_NONE)
        utlPrint(out, " %k=%u", K_PRIORITYFILTER_f, logInt->priorityFilter);
    if (ipInt->igmpProxy != 0 && ipInt->igmpProxy < 3)
        utlPrint(out, " %k=%z", K_IGMPPROXY_f, IGMP_PROXY_NAMES_f[ipInt->igmpProxy]);
    utlPrint(out, "\r\n");

    const uint8_t proxyDefault = ipIfIdType(ifId) == IP_IF_TYPE_ETH ? 1 : 0;
    const bool proxyDiffers = ipInt->proxyArp == 2 || ipInt->proxyArp != proxyDefault;
    if (logInt->broadcastOnes == 0 || proxyDiffers || ipInt->gratuitousArp == 0 || logInt->ripMetric != 1) {
        utlPrint(out, "set ip %k=%Q", K_INTERFACE_f, ifId, number, 0);
        if (logInt->broadcastOnes == 0)
            utlPrint(out, " %k=0", K_BROADCAST_f);
        if (ipInt->proxyArp == 2)
            utlPrint(out, " %k=defroute", K_PROXYARP_f);
        else if (proxyDiffers)
            utlPrint(out, " %k=%s", K_PROXYARP_f, ipInt->proxyArp != 0 ? "on" : "off");
        if (ipInt->gratuitousArp == 0)
            utlPrint(out, " %k=%s", K_GRATUITOUSARP_f, "off");
        if (logInt->ripMetric != 1)
            utlPrint(out, " %k=%u", K_RIPMETRIC_f, logInt->ripMetric);
        utlPrint(out, "\r\n");
    }
    if (logInt->directedBroadcast != 0)
        utlPrint(out, "set ip %k=%Q %k=%z\r\n", K_INTERFACE_f, ifId, number, 0, K_DIRECTEDBROADCAST_f, "YES");
    if (ipInt->multicastMode != 1)
        utlPrint(out, "set ip %k=%Q %k=%z\r\n", K_INTERFACE_f, ifId, number, 0, K_MULTICAST_f,
                 MULTICAST_NAMES_f[ipInt->multicastMode & 3]);
    if (logInt->fragment != 0)
        utlPrint(out, "set ip %k=%Q %k=yes\r\n", K_INTERFACE_f, ifId, number, 0, K_FRAGMENT_f);
    if (logInt->enabled == 0)
        utlPrint(out, "%z %k=%Q\r\n", "DISABLE IP", K_INTERFACE_f, ifId, number, 0);
}

// The filters of a local interface that name a filter with entries.
void localFiltersWrite_f(utlPrintHandleT out, const ipLogIntT *logInt)
{
    const uint32_t filters[] = {logInt->filter, logInt->policyFilter, logInt->priorityFilter};
    const uint8_t *const keywords[] = {K_FILTER_f, K_POLICYFILTER_f, K_PRIORITYFILTER_f};
    for (uint32_t i = 0; i < 3; ++i) {
        if (filters[i] != IP_FILTER_NONE && ipFilterExists(filters[i]) != 0)
            utlPrint(out, " %k=%u", keywords[i], filters[i]);
    }
}

void localIntsWrite_f(utlPrintHandleT out)
{
    for (uint32_t number = 0; number < IP_LOG_INT_MAX; ++number) {
        const ipLogIntT *logInt = ipLogIntGet(IP_INT_LOCAL_INDEX, number);
        if (logInt == nullptr)
            continue;
        if (number == 0) {
            if (logInt->address == 0)
                continue;
            utlPrint(out, "set ip %k %k=%I", K_LOCAL_f, K_IPADDRESS_f, logInt->address, 0);
        } else {
            utlPrint(out, "add ip %k=%u", K_LOCAL_f, number);
            if (logInt->address != 0)
                utlPrint(out, " %k=%I", K_IPADDRESS_f, logInt->address, 0);
        }
        localFiltersWrite_f(out, logInt);
        utlPrint(out, "\r\n");
    }
}

void globalsWrite_f(utlPrintHandleT out)
{
    const ipGlobalT &g = ipGlobal_g;
    if (g.enabled != 0)
        utlPrint(out, "enable ip\r\n");
    if (g.forwarding != 1)
        utlPrint(out, "disable ip forwarding\r\n");
    if (g.foFilter == 0)
        utlPrint(out, "disable ip fofilter\r\n");
    switch (g.srcRoute & IP_SRCROUTE_ALL) {
    case IP_SRCROUTE_STRICT: utlPrint(out, "enable ip srcroute=strict\r\n"); break;
    case IP_SRCROUTE_LOOSE: utlPrint(out, "enable ip srcroute=loose\r\n"); break;
    case IP_SRCROUTE_ALL: utlPrint(out, "enable ip srcroute\r\n"); break;
    default: break;
    }
    if (g.remoteAssign != 0)
        utlPrint(out, "enable ip remote\r\n");
    if (g.echoReply == 0)
        utlPrint(out, "disable ip echoreply\r\n");
    if (g.broadcastEcho != 0)
        utlPrint(out, "enable ip broadcastecho\r\n");
    if (g.maskReply != 0)
        utlPrint(out, "enable ip maskreply\r\n");
    if (g.telnetServerOff != 0)
        utlPrint(out, "disable ip telnetserver\r\n");
    if (g.spoofCheck == 0)
        utlPrint(out, "%k %k %k\r\n", K_DISABLE_f, K_IP_f, K_SPOOFCHECK_f);
    if (g.autonomousSystem != 0)
        utlPrint(out, "set ip autonomous=%u\r\n", g.autonomousSystem);
    if (g.dnsRelay != 0)
        utlPrint(out, "ena ip dnsrelay\r\n");
    ipHostConfigWrite(out);
    if ((g.icmpOff & IP_ICMP_OFF_NET) != 0)
        utlPrint(out, "disable ip icmp=net\r\n");
    if ((g.icmpOff & IP_ICMP_OFF_HOST) != 0)
        utlPrint(out, "disable ip icmp=host\r\n");
    if ((g.icmpOff & IP_ICMP_OFF_REDIRECT) != 0)
        utlPrint(out, "disable ip icmp=red\r\n");
    if (g.dscpOverrideOn != 0)
        utlPrint(out, "set ip dscpoverride=%u\r\n", g.dscpOverride);
    if (g.arpWaitTimeout != 1)
        utlPrint(out, "set ip %k=%u\r\n", K_ARPWAITTIMEOUT_f, g.arpWaitTimeout);
    if (g.macDisparity != 0)
        utlPrint(out, "%k ip %k\r\n", K_ENABLE_f, K_MACDISPARITY_f);
}

}  // namespace

void ipIntConfigWrite(utlPrintHandleT out)
{
    for (const ipLogIntT *logInt = ipLogIntFirst(); logInt != nullptr; logInt = logInt->next)
        logIntWrite_f(out, logInt);
    localIntsWrite_f(out);
}

void ipgConfigWrite(uint16_t handle, uint8_t)
{
    const auto out = static_cast<utlPrintHandleT>(handle);
    printConfigHeaderModule(out, IP_MODULE_ID);
    globalsWrite_f(out);
    // The filters come before the interface lines that name them.
    ipFilterConfigWrite(out);
    ipIntConfigWrite(out);
    // ARP's settings and static entries follow the interfaces they name.
    if (const ipgArpOpsT *arp = ipgArpOps(); arp->configWrite != nullptr)
        arp->configWrite(out);
    ipgPreflDbPrintConfig(out);
    ipRouteConfigWrite(out);
    ipRouteMapFamilyConfigWrite(out);
    ipEgpConfigWrite(out);
    ipRipConfigWrite(out);
    igmpConfigWrite(out);
    ipgHelperConfigWrite(out);
    ipgDnsConfigWrite(handle);
    ipRoutePreferenceConfigWrite(out);
}

// SHOW IP: the module's configuration summary, and SHOW IP CASSI: the
// module's configuration lines printed to the session.
#include "bgp.h"
#include "dvmrp.h"
#include "ip.h"
#include "ipg.h"
#include "ipgarp.h"
#include "ipgcmd.h"
#include "ipgfilt.h"
#include "ipgigmp.h"
#include "ipgip.h"
#include "ipgmrout.h"
#include "ipgnam.h"
#include "ipgrip.h"
#include "ipgroute.h"
#include "ospf.h"
#include "pim.h"
#include "utlprint.h"

namespace {

constexpr uint32_t FILTER_NUMBERS_f = 1000;
constexpr const char *SRCROUTE_TEXTS_f[] = {"Discarded", "Strict Forwarded", "Loose Forwarded", "Forwarded"};

const char *state_f(uint32_t on) { return on != 0 ? "ENABLED" : "DISABLED"; }

uint32_t dynamic_f(ipLogIntT *logInt, uintptr_t, uintptr_t)
{
    return logInt->origin == IP_INT_ORIGIN_DYNAMIC ? 1 : 0;
}

void switches_f(utlPrintHandleT out)
{
    const ipGlobalT &g = ipGlobal_g;
    utlPrint(out, "Module Status .................. %s\r\n", state_f(ipIsEnabled()));
    utlPrint(out, "IP Packet Forwarding ........... %s\r\n", state_f(g.forwarding == 1 ? 1 : 0));
    utlPrint(out, "IP Echo Reply .................. %s\r\n", state_f(g.echoReply));
    utlPrint(out, "IP Spoof Check ................. %s\r\n", state_f(g.spoofCheck));
    utlPrint(out, "Debugging ...................... %s\r\n", state_f(g.debug & IP_DEBUG_QUEUE));
    utlPrint(out, "IP Fragment Offset Filtering ... %s\r\n", state_f(g.foFilter));
    utlPrint(out, "Default Name Servers\r\n");
    utlPrint(out, "  Primary Name Server .......... ");
    ipgDnsPrimaryShow(out);
    utlPrint(out, "  Secondary Name Server ........ ");
    ipgDnsSecondaryShow(out);
    utlPrint(out, "Source-Routed Packets .......... %s\r\n", SRCROUTE_TEXTS_f[g.srcRoute & IP_SRCROUTE_ALL]);
    utlPrint(out, "Remote IP address assignment ... %s\r\n", state_f(g.remoteAssign));
    utlPrint(out, "DNS Relay ...................... %s\r\n", state_f(g.dnsRelay));
    utlPrint(out, "IP ARP LOG ..................... %s\r\n", state_f(ipArpLoggingGet()));
    utlPrint(out, "IP ARP refresh by hit .......... %s\r\n", state_f(g.arpRefresh));
    utlPrint(out, "IP/MAC address disparity........ %s\r\n", state_f(g.macDisparity));
    utlPrint(out, "IP ARP agepoll ................. %s\r\n", state_f(ipArpAgePollingGet()));
}

void protocols_f(utlPrintHandleT out)
{
    const ipGlobalT &g = ipGlobal_g;
    utlPrint(out, "\r\nRouting Protocols\r\n\r\n");
    utlPrint(out, "RIP Neighbours ................. %u\r\n", ipRipNeighbourCountGet());
    utlPrint(out, "EGP Status ..................... %s\r\n", state_f(g.egpEnabled));
    utlPrint(out, "Autonomous System Number ....... ");
    if (g.autonomousSystem == 0)
        utlPrint(out, "Not Set\r\n");
    else
        utlPrint(out, "%u\r\n", g.autonomousSystem);
    utlPrint(out, "Transfer RIP to EGP ............ %s\r\n", g.exportRip != 0 ? "Enabled" : "Disabled");
    const uint32_t multiplier = ipArpTimeoutGet();
    utlPrint(out, "ARP aging timer multiplier...... %u (%u-%u secs)\r\n", multiplier, multiplier * 256,
             multiplier * 512);
    utlPrint(out, "Arp wait timeout ............... %u secs\r\n", g.arpWaitTimeout);
    utlPrint(out, "OSPF Status .................... %s\r\n", state_f(ospfEnabledGet()));
    utlPrint(out, "IGMP Status .................... %s\r\n", state_f(igmpIsEnabled()));
    utlPrint(out, "DVMRP Status ................... %s\r\n", state_f(dvmrpEnabled_g));
    utlPrint(out, "PIM Status ..................... %s\r\n", state_f(pim4Enabled_g));
    utlPrint(out, "IP Multicast HW switching ...... %s\r\n", state_f(g.multicastSwitching));
    utlPrint(out, "BGP Status ..................... %s\r\n", state_f(bgpEnabledGet()));
}

void routes_f(utlPrintHandleT out)
{
    ipRouteProtocolCountsT counts{};
    ipRouteCountByProtocol(&counts);
    utlPrint(out, "\r\nActive Routes\r\n\r\n");
    utlPrint(out, "Static ......................... %u\r\n", counts.staticRoutes);
    utlPrint(out, "Interface ...................... %u\r\n", counts.interfaceRoutes);
    utlPrint(out, "RIP ............................ %u\r\n", counts.rip);
    utlPrint(out, "EGP ............................ %u\r\n", counts.egp);
    utlPrint(out, "OSPF ........................... %u\r\n", counts.ospf);
    utlPrint(out, "BGP ............................ %u\r\n", counts.bgp);
    utlPrint(out, "Other .......................... %u\r\n", counts.other);
    utlPrint(out, "Multicast ...................... %u\r\n", ipMRouteCountGet());
}

void filters_f(utlPrintHandleT out)
{
    utlPrint(out, "\r\nIP Filter Configuration\r\n\r\n");
    for (uint32_t number = 0; number < FILTER_NUMBERS_f; ++number) {
        if (ipFilterExists(number) == 0)
            continue;
        const uint32_t patterns = ipFilterEntryCount(number);
        utlPrint(out, "Filter %d ..................... %u pattern%s\r\n", number, 3, patterns,
                 patterns > 1 ? "s" : "");
    }
    utlPrint(out, "Total filters .................. %u\r\n", ipFilterCount());
}

}  // namespace

int32_t ipCmdShowIpHandler(cmdContextT *context, const utlCmdRecordT *)
{
    const auto out = static_cast<utlPrintHandleT>(context->handle);
    utlPrint(out, "\r\nIP Module Configuration\r\n%r\r\n\r\n", '-', 78);
    switches_f(out);
    protocols_f(out);
    routes_f(out);
    filters_f(out);
    utlPrint(out, "\r\nDynamic Interfaces ............. %u\r\n", ipLogIntCount(dynamic_f, 0, 0));
    return 1;
}

int32_t ipCmdShowCassiHandler(cmdContextT *context, const utlCmdRecordT *)
{
    ipgConfigWrite(static_cast<uint16_t>(context->handle), 0);
    return 1;
}

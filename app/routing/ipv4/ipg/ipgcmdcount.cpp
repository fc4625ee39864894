// SHOW IP COUNTER: the interface, IP, ICMP, UDP and EGP counter groups,
// the SNMP agent's, the route table's, the multicast, ARP's and the address
// cache's counters, one group or all of them; RIP's counters only when asked.
#include "cmd.h"
#include "ip.h"
#include "ipg.h"
#include "ipgaddrc.h"
#include "ipgarp.h"
#include "ipgcmd.h"
#include "ipgcmdint.h"
#include "ipgegp.h"
#include "ipgip.h"
#include "ipgripshow.h"
#include "ipgroute.h"
#include "ipgrx.h"
#include "snmp_stats.h"
#include "utllayout.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

constexpr uint32_t MSG_NOT_ENABLED_f = 267;
constexpr uint32_t WARNING_f = UTL_MSG_SEVERITY_WARNING;

void interfaces_f(utlPrintHandleT out)
{
    ipIntCountersHeaderShow(out);
    for (const ipLogIntT *logInt = ipLogIntFirst(); logInt != nullptr; logInt = logInt->next) {
        if (logInt->ipInt != nullptr && logInt->ipInt->index != IP_INT_LOCAL_INDEX)
            ipIntCountersRowShow(out, logInt);
    }
    utlPrint(out, "%r\r\n\r\n", '-', 80);
}

void ip_f(utlPrintHandleT out)
{
    const ipCountersT &c = ipCounters_g;
    const ipgCounterRowT group[] = {
        {"inReceives", c.inReceives, "outRequests", c.outRequests},
        {"inHdrErrors", c.inHdrErrors, "outDiscards", c.outDiscards},
        {"inAddrErrors", c.inAddrErrors, "outNoRoutes", c.outNoRoutes},
        {"inUnknownProtos", c.inUnknownProtos, "forwDatagrams", c.forwDatagrams},
        {"inDiscards", c.inDiscards, "routingDiscards", c.routingDiscards},
        {"inDelivers", c.inDelivers, nullptr, 0},
        {"reasmReqds", c.reasmReqds, "fragCreates", c.fragCreates},
        {"reasmOKs", c.reasmOKs, "fragOKs", c.fragOKs},
        {"reasmFails", c.reasmFails, "fragFails", c.fragFails},
    };
    ipgCounterRowsShow(out, "\r\nIP counters\r\n", group);
    const ipgCounterRowT discards[] = {
        {"tinyFragments", c.tinyFragments, "spoofedPkts", c.spoofedPkts},
        {"invalHdrOption", c.invalHdrOption, "dirBroadcasts", c.dirBroadcasts},
        {"saSpoofedPkts", c.saSpoofedPkts, "saBlockedPkts", c.saBlockedPkts},
        {"saEncodeFails", c.saEncodeFails, nullptr, 0},
    };
    ipgCounterRowsShow(out, "\r\n\r\nIP Gateway Discards\r\n", discards);
    utlPrint(out, "\r\n\r\n");
}

void icmp_f(utlPrintHandleT out)
{
    const ipgIcmpCountersT &c = ipIcmpCounters_g;
    const ipgCounterRowT rows[] = {
        {"inMsgs", c.inMsgs, "outMsgs", c.outMsgs},
        {"inErrors", c.inErrors, "outErrors", c.outErrors},
        {"inDestUnreachs", c.inDestUnreachs, "outDestUnreachs", c.outDestUnreachs},
        {"inTimeExcds", c.inTimeExcds, "outTimeExcds", c.outTimeExcds},
        {"inParamProbs", c.inParamProbs, "outParamProbs", c.outParamProbs},
        {"inSrcQuenchs", c.inSrcQuenchs, "outSrcQuenchs", c.outSrcQuenchs},
        {"inRedirects", c.inRedirects, "outRedirects", c.outRedirects},
        {"inEchos", c.inEchos, "outEchos", c.outEchos},
        {"inEchoReps", c.inEchoReps, "outEchoReps", c.outEchoReps},
        {"inTimestamps", c.inTimestamps, "outTimestamps", c.outTimestamps},
        {"inTimestampReps", c.inTimestampReps, "outTimestampReps", c.outTimestampReps},
        {"inAddrMasks", c.inAddrMasks, "outAddrMasks", c.outAddrMasks},
        {"inAddrMaskReps", c.inAddrMaskReps, "outAddrMaskReps", c.outAddrMaskReps},
        {"outRateLimitHost", c.outRateLimitHost, "outRateLimitAll", c.outRateLimitAll},
    };
    ipgCounterRowsShow(out, "\r\nICMP counters\r\n", rows);
    utlPrint(out, "\r\n\r\n");
}

void udp_f(utlPrintHandleT out)
{
    const ipUdpCountersT &c = ipUdpCounters_g;
    const ipgCounterRowT rows[] = {
        {"inDatagrams", c.inDatagrams, "outDatagrams", c.outDatagrams},
        {"inErrors", c.inErrors, "noPorts", c.noPorts},
    };
    ipgCounterRowsShow(out, "\r\nUDP counters\r\n", rows);
    utlPrint(out, "\r\n\r\n");
}

void egp_f(utlPrintHandleT out)
{
    const ipEgpCountersT &c = ipEgpCounters_g;
    const ipgCounterRowT rows[] = {
        {"inMsgs", c.inMsgs, "outMsgs", c.outMsgs},
        {"inErrors", c.inErrors, "outErrors", c.outErrors},
    };
    ipgCounterRowsShow(out, "\r\nEGP counters\r\n", rows);
    utlPrint(out, "\r\n\r\n");
}

void snmp_f(utlPrintHandleT out)
{
    snmpCountersShow(out);
    utlPrint(out, "\r\n\r\n");
}

void routes_f(utlPrintHandleT out) { ipRouteCountersShow(out, 0, 0); }

// The multicast counters of every IP interface.
void multicast_f(utlPrintHandleT out)
{
    utlPrint(out, "\r\nIP Multicast Counters\r\n%r\r\n", '-', 80);
    utlPrint(out, "Interface     ifInMultPkts   ifInMultDiscard   ifOutMultPkts   ifOutMultDiscards\r\n%r\r\n", '-',
             80);
    uint32_t printed = 0;
    for (uint32_t index = 1; index <= IP_INT_INDEX_MAX; ++index) {
        const ipIntT *ipInt = ipIntGet(index);
        // The local pseudo interface carries no multicast, as the
        // interface counters block leaves it out too.
        if (ipInt == nullptr || ipInt->ifId == 0 || index == IP_INT_LOCAL_INDEX)
            continue;
        const uint32_t *c = ipInt->multicastCounters;
        utlPrint(out, "%i    %U        %U      %U          %U\r\n", ipInt->ifId, 12, c[IP_MCNT_IN_PKTS], 10,
                 c[IP_MCNT_IN_DISCARDS], 10, c[IP_MCNT_OUT_PKTS], 10, c[IP_MCNT_OUT_DISCARDS], 10);
        ++printed;
    }
    if (printed == 0)
        utlPrint(out, "No IP interface configured\r\n");
    utlPrint(out, "%r\r\n\r\n", '-', 80);
}

}  // namespace

void ipgCounterRowsShow(utlPrintHandleT out, const char *title, std::span<const ipgCounterRowT> rows)
{
    utlPrint(out, "%s", title);
    for (const ipgCounterRowT &row : rows) {
        printCounterVar(out, 1, 1, nullptr, row.label1, "%u", row.value1);
        if (row.label2 != nullptr)
            printCounterVar(out, 2, 1, nullptr, row.label2, "%u", row.value2);
    }
}

int32_t ipCmdShowCounterPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    const auto out = static_cast<utlPrintHandleT>(context->handle);
    const uint32_t group = ipCmdValued(IP_P_COUNTER) ? ipCmd_g.number : IP_COUNTER_ALL;
    switch (group) {
    case IP_COUNTER_EGP: egp_f(out); break;
    case IP_COUNTER_ICMP: icmp_f(out); break;
    case IP_COUNTER_INTERFACE: interfaces_f(out); break;
    case IP_COUNTER_IP: ip_f(out); break;
    case IP_COUNTER_ROUTE: routes_f(out); break;
    case IP_COUNTER_SNMP: snmp_f(out); break;
    case IP_COUNTER_UDP: udp_f(out); break;
    case IP_COUNTER_RIP: ipRipCountersShow(out, nullptr); break;
    case IP_COUNTER_MULTICAST: multicast_f(out); break;
    case IP_COUNTER_ARP: ipArpCountersShow(out); break;
    case IP_COUNTER_CACHE: ipAddressCacheCountersShow(out); break;
    default:
        // Every group but RIP's, in the display's order.
        utlPrint(out, "%s", "\r\n\r\nManagement Information Block Counters\r\n");
        utlPrint(out, "%r\r\n", '-', 79);
        interfaces_f(out);
        ip_f(out);
        icmp_f(out);
        udp_f(out);
        egp_f(out);
        snmp_f(out);
        utlPrint(out, "\r\n%r\r\n\r\n", '-', 79);
        routes_f(out);
        multicast_f(out);
        ipArpCountersShow(out);
        ipAddressCacheCountersShow(out);
        break;
    }
    if (ipIsEnabled() == 0)
        ipgCmdMsg(context, WARNING_f, MSG_NOT_ENABLED_f);
    return 1;
}

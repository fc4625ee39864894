// SHOW IP RIP COUNTER and SHOW IP RIP REDISTRIBUTE.
#include "ipg.h"
#include "ipgripcmd.h"
#include "ipgripint.h"
#include "ipgripshow.h"
#include "utllayout.h"
#include "utlmsg.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t MSG_NONE_CONFIGURED_f = 58;
constexpr uint32_t REDIST_DASHES_f = 63;
constexpr uint32_t INDENT_f = 1;

// Route protocol names, indexed by protocol number.
constexpr const char *PROTOCOL_NAMES_f[] = {
    "None", "Interface", "Static", "Management", "ICMP", "EGP", "GGP", "Hello",
    "RIP", "ISIS", "ESIS", "CiscoIGRP", "BBNSPFIGP", "OSPF", "BGP", "Blackhole",
};

const char *protocolName_f(uint32_t protocol)
{
    return protocol < sizeof PROTOCOL_NAMES_f / sizeof PROTOCOL_NAMES_f[0] ? PROTOCOL_NAMES_f[protocol] : "-";
}

// The "Input" and "Output" columns of one set of counters.
void columns_f(utlPrintHandleT out, const ipRipCountersT &c)
{
    printCounterLabelCol1(out, INDENT_f, nullptr, "Input");
    printCounterLabelCol2(out, INDENT_f, nullptr, "Output");
    printCounterCol1(out, INDENT_f, nullptr, "inResponses", c.inResponses);
    printCounterCol2(out, INDENT_f, nullptr, "outResponses", c.outResponses);
    printCounterCol1(out, INDENT_f, nullptr, "inTrigRequests", c.inTrigRequests);
    printCounterCol2(out, INDENT_f, nullptr, "outTrigRequests", c.outTrigRequests);
    printCounterCol1(out, INDENT_f, nullptr, "inTrigResponses", c.inTrigResponses);
    printCounterCol2(out, INDENT_f, nullptr, "outTrigResponses", c.outTrigResponses);
    printCounterCol1(out, INDENT_f, nullptr, "inTrigAcks", c.inTrigAcks);
    printCounterCol2(out, INDENT_f, nullptr, "outTrigAcks", c.outTrigAcks);
    printCounterCol1(out, INDENT_f, nullptr, "inDiscards", c.inDiscards);
    utlPrint(out, "\r\n");
}

void neighbourShow_f(utlPrintHandleT out, const ipRipNeighbourT *n)
{
    utlPrint(out, "\r\nInterface: %j  IP Address: %I", n->ifId, n->logIntNumber, 0, n->address, 0u);
    columns_f(out, n->counters);
}

}  // namespace

void ipRipCounterSummaryShow(utlPrintHandleT out, const char *title)
{
    ipRipCountersT sum{};
    for (const ipRipNeighbourT *n = ipRipNeighbourFirst(); n != nullptr; n = ipRipNeighbourNext(n)) {
        const ipRipCountersT &c = n->counters;
        sum.inResponses += c.inResponses;
        sum.inTrigRequests += c.inTrigRequests;
        sum.inTrigResponses += c.inTrigResponses;
        sum.inTrigAcks += c.inTrigAcks;
        sum.inDiscards += c.inDiscards;
        sum.outResponses += c.outResponses;
        sum.outTrigRequests += c.outTrigRequests;
        sum.outTrigResponses += c.outTrigResponses;
        sum.outTrigAcks += c.outTrigAcks;
    }
    utlPrint(out, "\r\n%s\r\n", title);
    columns_f(out, sum);
}

void ipRipCountersShow(utlPrintHandleT out, const ipRipNeighbourT *neighbour)
{
    utlPrint(out, "\r\nIP RIP Counters\r\n");
    if (neighbour != nullptr) {
        neighbourShow_f(out, neighbour);
        return;
    }
    for (const ipRipNeighbourT *n = ipRipNeighbourFirst(); n != nullptr; n = ipRipNeighbourNext(n))
        neighbourShow_f(out, n);
    ipRipCounterSummaryShow(out, "IP RIP Counter Summary");
}

int32_t ipRipRedistShow(const cmdContextT *context, utlPrintHandleT out)
{
    utlPrint(out, "\r\nRIP Route Redistribute\r\n");
    if (ipRip_g.redistFirst == nullptr) {
        ipRipCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_NONE_CONFIGURED_f, "REDISTRIBUTE");
        return 1;
    }
    utlPrint(out, "Protocol   RouteMap        Subnet   Metric   Redistribute/Limit\r\n%r\r\n", '-',
             REDIST_DASHES_f);
    for (const ipRipRedistT *entry = ipRip_g.redistFirst; entry != nullptr; entry = entry->next) {
        char metric[12] = "-";
        if (entry->metric != IP_RIP_REDIST_METRIC_OWN)
            utlSprint(metric, "%u", entry->metric);
        utlPrint(out, "%w%w%w%w%u/%U\r\n", protocolName_f(entry->protocol), 11,
                 entry->routeMap[0] != '\0' ? entry->routeMap : "-", 16, entry->subnet != 0 ? "YES" : "NO", 9,
                 metric, 9, entry->count, entry->limit, -3);
    }
    utlPrint(out, "%r\r\n", '-', REDIST_DASHES_f);
    return 1;
}

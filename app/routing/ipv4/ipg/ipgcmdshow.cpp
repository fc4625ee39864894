// The rows of SHOW IP INTERFACE and of SET IP INTERFACE's answer.
#include <cstring>

#include "if_table.h"
#include "ipgcmdint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t NAME_WIDTH_f = 12;
constexpr const char *HEADER_f =
    "\r\nInterface     Type     IP Address       Bc Fr PArp  Filt RIP Met.\r\n"
    "Pri. Filt     Pol.Filt Network Mask     MTU   VJC   GRE  OSPF Met.  DBcast  Mul.\r\n";
constexpr const char *COUNTERS_TITLE_f =
    "Interface       ifInPkts    ifInBcastPkts    ifInUcastPkts     ifInDiscards\r\n"
    "Type           ifOutPkts   ifOutBcastPkts   ifOutUcastPkts    ifOutDiscards";
constexpr const char *MULTICAST_NAMES_f[] = {"Off", "Rec", "Snd", "On "};

void filterColumn_f(utlPrintHandleT out, uint32_t filter)
{
    if (filter == IP_FILTER_NONE)
        utlPrint(out, "---  ");
    else if (filter <= 999)
        utlPrint(out, "%U  ", filter, 3);
    else
        utlPrint(out, "???  ");
}

void filterShort_f(utlPrintHandleT out, uint32_t filter)
{
    if (filter == IP_FILTER_NONE)
        utlPrint(out, "---");
    else
        utlPrint(out, "%U", filter, -3);
}

uint32_t mtuOf_f(const ipIntT *ipInt)
{
    const ifRecordT *row = ifRecordGet(ipInt->mibIfIndex);
    return row != nullptr && row->ifMtu != 0 ? row->ifMtu : ipInt->mtu;
}

}  // namespace

uint32_t ipIntNameFormat(const ipLogIntT *logInt, char *buffer)
{
    char text[40];
    const ipIntT *ipInt = logInt->ipInt;
    const bool up = ipLogIntIsUp(ipInt->index, logInt->number) != 0;
    utlSprint(text, "%j%s", ipInt->ifId, logInt->number, 0, up ? "" : "#");
    text[NAME_WIDTH_f] = '\0';
    std::strcpy(buffer, text);
    return static_cast<uint32_t>(std::strlen(buffer));
}

const char *ipIntKindName(const ipIntT *ipInt)
{
    switch (ipInt->origin) {
    case 1: return "Static";
    case 2: return "Dynamic";
    case 3: return "Inactive";
    case 4: return "Loopback";
    default: return "Other";
    }
}

void ipIntHeaderShow(utlPrintHandleT out) { utlPrint(out, "%s%r\r\n", HEADER_f, '-', 80); }

void ipIntCountersHeaderShow(utlPrintHandleT out)
{
    utlPrint(out, "\r\nIP Interface Counters\r\n%r\r\n%s\r\n%r\r\n", '-', 80, COUNTERS_TITLE_f, '-', 80);
}

void ipIntRowShow(utlPrintHandleT out, const ipLogIntT *logInt)
{
    const ipIntT *ipInt = logInt->ipInt;
    if (ipInt == nullptr || ipInt->index == IP_INT_LOCAL_INDEX)
        return;
    char name[40];
    ipIntNameFormat(logInt, name);
    const char *kind = logInt->remoteAssigned != 0 ? "Remote" : ipIntKindName(ipInt);
    utlPrint(out, "%w  %w%I  %d  %s  ", name, static_cast<int32_t>(NAME_WIDTH_f), kind, 9, logInt->address, 1,
             logInt->broadcastOnes, 1, logInt->fragment != 0 ? "y" : "n");
    const uint32_t type = ipIfIdType(ipInt->ifId);
    if (type == IP_IF_TYPE_ETH || type == IP_IF_TYPE_VLAN) {
        if (ipInt->proxyArp == 2)
            utlPrint(out, "Def   ");
        else
            utlPrint(out, "%s   ", ipInt->proxyArp != 0 ? "On " : "Off");
    } else {
        utlPrint(out, "-     ");
    }
    filterColumn_f(out, logInt->filter);
    utlPrint(out, "%U%r%w%s\r\n", logInt->ripMetric, 2, ' ', 9, "-    ", 5, " ");
    filterShort_f(out, logInt->priorityFilter);
    utlPrint(out, "%r", ' ', 11);
    filterShort_f(out, logInt->policyFilter);
    utlPrint(out, "%r%I  %d  %s   ", ' ', 6, logInt->mask, 1, mtuOf_f(ipInt), 4,
             type == IP_IF_TYPE_PPP ? (ipInt->vjc != 0 ? "On " : "Off") : "-  ");
    utlPrint(out, "---");
    utlPrint(out, "  %U %w%r%w\r\n", logInt->ospfMetric, 10, logInt->directedBroadcast != 0 ? "Yes" : "No", 3,
             ' ', 5, MULTICAST_NAMES_f[ipInt->multicastMode & 3], 3);
}

void ipIntLocalRowsShow(utlPrintHandleT out, int32_t number)
{
    for (uint32_t n = 0; n < IP_LOG_INT_MAX; ++n) {
        if (number >= 0 && static_cast<uint32_t>(number) != n)
            continue;
        const ipLogIntT *logInt = ipLogIntGet(IP_INT_LOCAL_INDEX, n);
        if (logInt == nullptr)
            continue;
        if (n == 0) {
            utlPrint(out, "%w  %w", "LOCAL", 12, "---", 9);
        } else {
            char name[16];
            const uint32_t length = utlSprint(name, "local%u", n);
            utlPrint(out, "%s%rLoopback ", name, ' ', static_cast<int32_t>(14 - length));
        }
        if (logInt->address == 0)
            utlPrint(out, "%w", "Not set", 15);
        else
            utlPrint(out, "%I", logInt->address, 1);
        utlPrint(out, "  %s  %s  %s   ", "-", "-", "-  ");
        filterColumn_f(out, logInt->filter);
        utlPrint(out, "%s%r%w%s\r\n", "--", ' ', 9, "-    ", 5, " ");
        filterShort_f(out, logInt->priorityFilter);
        utlPrint(out, "%r", ' ', 11);
        filterShort_f(out, logInt->policyFilter);
        utlPrint(out, "%r", ' ', 6);
        if (logInt->mask == 0)
            utlPrint(out, "%w", "Not set", 15);
        else
            utlPrint(out, "%I", logInt->mask, 1);
        utlPrint(out, "  %d  %w ", 1500, 4, "-", 5);
        utlPrint(out, "---");
        utlPrint(out, "  %s%r---%r---\r\n", "--", ' ', 9, ' ', 5);
    }
}

void ipIntCountersRowShow(utlPrintHandleT out, const ipLogIntT *logInt)
{
    char name[40];
    ipIntNameFormat(logInt, name);
    const uint32_t *c = logInt->counters;
    utlPrint(out, "%w%r%U%r%U%r%U%r%U\r\n%w%r%U%r%U%r%U%r%U\r\n\r\n", name, 12, ' ', 2, c[IP_CNT_IN_PKTS], 10, ' ', 7,
             c[IP_CNT_IN_BCAST], 10, ' ', 7, c[IP_CNT_IN_UCAST], 10, ' ', 7, c[IP_CNT_IN_DISCARDS], 10,
             ipIntKindName(logInt->ipInt), 10, ' ', 4, c[IP_CNT_OUT_PKTS], 10, ' ', 7, c[IP_CNT_OUT_BCAST], 10, ' ', 7,
             c[IP_CNT_OUT_UCAST], 10, ' ', 7, c[IP_CNT_OUT_DISCARDS], 10);
}

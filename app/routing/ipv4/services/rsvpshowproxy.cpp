// SHOW RSVP PROXY: the agent's state and its entries by type, one entry
// framed on its own, and the agent's counters; with the texts of an
// entry's session and flowspec the configuration writes too.
#include "rsvpcmd.h"

namespace {

constexpr uint32_t RULE_f = 72;
constexpr int32_t LEFT_10_f = -10;
constexpr uint32_t PROTOCOL_TCP_f = 6;
constexpr uint32_t PROTOCOL_UDP_f = 17;
constexpr uint32_t PORT_MAX_f = 65535;

void ports_f(utlPrintHandleT out, uint32_t low, uint32_t high)
{
    if (low == high)
        utlPrint(out, "/%u", low);
    else
        utlPrint(out, "/%u-%u", low, high);
}

void entry_f(utlPrintHandleT out, const rsvpProxyEntryT *entry)
{
    utlPrint(out, "%s\r\n", entry->name);
    utlPrint(out, "  Enabled ..... %s\r\n", entry->enabled != 0 ? "Yes" : "No ");
    utlPrint(out, "  Matches ..... %u\r\n", entry->matches);
    utlPrint(out, "  Session ..... ");
    rsvpShowProxySession(out, entry, true);
    utlPrint(out, "\r\n    Mask ...... %I\r\n", entry->sessionMask, 0u);
    if (entry->type == RSVP_PROXY_TYPE_PATH) {
        utlPrint(out, "  Timeout ..... %us\r\n", entry->timeout);
        utlPrint(out, "  PathID ...... %I", entry->senderAddress, 0u);
        ports_f(out, entry->senderPortLow, entry->senderPortHigh);
        utlPrint(out, "\r\n    Mask ...... %I\r\n", entry->senderMask, 0u);
        const uint32_t *t = entry->tspec;
        utlPrint(out, "  TSpec ....... [t,%u,%u,%u,%u,%u]\r\n", t[0], t[1], t[2], t[3], t[4]);
        return;
    }
    utlPrint(out, "  Interface ... %j\r\n", entry->ifId, entry->logicalNumber, 0);
    utlPrint(out, "  Style ....... %s\r\n", rsvpStyleName(entry->style));
    utlPrint(out, "  Flow spec ... ");
    rsvpShowProxyFlowspec(out, entry);
    utlPrint(out, "\r\n");
}

// The entries of one type; false when there was none.
bool entries_f(utlPrintHandleT out, uint32_t type)
{
    bool any = false;
    utlListIterT iterator;
    utlListIterInit(&iterator, rsvpProxyList_g);
    while (const auto *entry = reinterpret_cast<const rsvpProxyEntryT *>(utlListIterNext(&iterator))) {
        if (entry->type != type)
            continue;
        if (!any)
            utlPrint(out, "RSVP %s proxy entries\r\n%r\r\n", type == RSVP_PROXY_TYPE_PATH ? "PATH" : "RESV", '-',
                     RULE_f);
        any = true;
        entry_f(out, entry);
    }
    return any;
}

void agentHeader_f(utlPrintHandleT out)
{
    utlPrint(out, "\r\nRSVP proxy agent\r\n\r\nEnabled ................ %s\r\n\r\n",
             rsvpProxyEnabled_g != 0 ? "Yes" : "No");
}

}  // namespace

void rsvpShowProxySession(utlPrintHandleT out, const rsvpProxyEntryT *entry, bool full)
{
    const uint32_t protocol = entry->sessionProtocol;
    const bool tcpUdp = protocol == PROTOCOL_TCP_f || protocol == PROTOCOL_UDP_f;
    if (protocol == PROTOCOL_TCP_f)
        utlPrint(out, "TCP,");
    else if (protocol == PROTOCOL_UDP_f)
        utlPrint(out, "UDP,");
    else
        utlPrint(out, "%u,", protocol);
    utlPrint(out, "%I", entry->sessionAddress, 0u);
    const uint32_t low = entry->sessionPortLow;
    const uint32_t high = entry->sessionPortHigh;
    // The configuration leaves out the range a bare address stands for.
    const bool implied = tcpUdp ? low == 0 && high == PORT_MAX_f : low == 0 && high == 0;
    if (full || !implied)
        ports_f(out, low, high);
}

void rsvpShowProxyFlowspec(utlPrintHandleT out, const rsvpProxyEntryT *entry)
{
    const uint32_t *f = entry->flowspec;
    const char *service = entry->flowService == RSVP_SERVICE_CONTROLLED_LOAD ? "cl" : "??";
    utlPrint(out, "[%s,%u,%u,%u,%u,%u]", service, f[0], f[1], f[2], f[3], f[4]);
}

void rsvpShowProxy(utlPrintHandleT out, const rsvpProxyEntryT *only)
{
    if (only != nullptr) {
        utlPrint(out, "\r\nRSVP %s proxy entry\r\n%r\r\n", only->type == RSVP_PROXY_TYPE_PATH ? "PATH" : "RESV", '-',
                 RULE_f);
        entry_f(out, only);
        utlPrint(out, "%r\r\n", '-', RULE_f);
        return;
    }
    agentHeader_f(out);
    if (entries_f(out, RSVP_PROXY_TYPE_PATH))
        utlPrint(out, "%r\r\n\r\n", '-', RULE_f);
    else
        utlPrint(out, "No RSVP PATH proxy entries defined\r\n\r\n");
    if (entries_f(out, RSVP_PROXY_TYPE_RESV))
        utlPrint(out, "%r\r\n", '-', RULE_f);
    else
        utlPrint(out, "No RSVP RESV proxy entries defined\r\n");
}

void rsvpShowProxyCounters(utlPrintHandleT out)
{
    const rsvpProxyCountersT &c = rsvpProxyCounters_g;
    agentHeader_f(out);
    utlPrint(out, "RSVP proxy counters\r\n\r\n");
    utlPrint(out, "Enabled PATH entries ...... %U  Enabled RESV entries ...... %u\r\n", c.enabledPath, LEFT_10_f,
             c.enabledResv);
    utlPrint(out, "Disabled PATH entries ..... %U  Disabled RESV entries ..... %u\r\n\r\n", c.disabledPath,
             LEFT_10_f, c.disabledResv);
    utlPrint(out, "Current PATH sessions ..... %U  Current RESV sessions ..... %u\r\n", c.currentPath, LEFT_10_f,
             c.currentResv);
    utlPrint(out, "Total PATH sessions ....... %U  Total RESV sessions ....... %u\r\n", c.totalPath, LEFT_10_f,
             c.totalResv);
}

// RIP's lines of the saved configuration: the timers that differ from
// their defaults, the redistribution entries and the neighbours, as the
// commands that rebuild them when the script runs.
#include "ipg.h"
#include "ipgripint.h"
#include "ipgripshow.h"
#include "utlcmdquote.h"
#include "utlprint.h"

namespace {

constexpr const char *PROTOCOL_BGP_f = "BGP";
const uint8_t *kw_f(const char *keyword) { return reinterpret_cast<const uint8_t *>(keyword); }

void timersWrite_f(utlPrintHandleT out)
{
    const ipRipGlobalT &g = ipRip_g;
    if (g.update == IP_RIP_UPDATE_DEFAULT && g.invalid == IP_RIP_INVALID_DEFAULT &&
        g.holddown == IP_RIP_HOLDDOWN_DEFAULT && g.flush == IP_RIP_FLUSH_DEFAULT)
        return;
    utlPrint(out, "set ip riptimer");
    if (g.update != IP_RIP_UPDATE_DEFAULT)
        utlPrint(out, " update=%u", g.update);
    if (g.invalid != IP_RIP_INVALID_DEFAULT)
        utlPrint(out, " invalid=%u", g.invalid);
    if (g.holddown != IP_RIP_HOLDDOWN_DEFAULT)
        utlPrint(out, " holddown=%u", g.holddown);
    if (g.flush != IP_RIP_FLUSH_DEFAULT)
        utlPrint(out, " flush=%u", g.flush);
    utlPrint(out, "\r\n");
}

void redistWrite_f(utlPrintHandleT out)
{
    for (const ipRipRedistT *entry = ipRip_g.redistFirst; entry != nullptr; entry = entry->next) {
        // Only BGP is redistributed.
        utlPrint(out, "add ip rip red prot=%s ", PROTOCOL_BGP_f);
        if (entry->routeMap[0] != '\0')
            utlPrint(out, "routeMap=%s ", entry->routeMap);
        if (entry->subnet != 1)
            utlPrint(out, "subnet=%k ", kw_f(entry->subnet != 0 ? "\003YES" : "\002NO"));
        if (entry->metric != IP_RIP_REDIST_METRIC_OWN)
            utlPrint(out, "metric=%u ", entry->metric);
        if (entry->limit != IP_RIP_REDIST_LIMIT_DEFAULT)
            utlPrint(out, "limit=%u ", entry->limit);
        utlPrint(out, "\r\n");
    }
}

void neighbourWrite_f(utlPrintHandleT out, const ipRipNeighbourT *n)
{
    utlPrint(out, "add ip rip int=%Q", n->ifId, n->logIntNumber, 0);
    if (n->address != 0)
        utlPrint(out, " ipaddr=%I", n->address, 0u);
    if (n->nextHop != 0)
        utlPrint(out, " nexthop=%I", n->nextHop, 0u);
    if (n->sendMode != IP_RIP_SEND_RIP1)
        utlPrint(out, " send=%z", ipRipValueName(n->sendMode));
    if (n->receiveMode != IP_RIP_RECEIVE_BOTH)
        utlPrint(out, " receive=%z", ipRipValueName(n->receiveMode));
    if (n->demand != 0)
        utlPrint(out, " demand=on");
    if (n->staticExport == 0)
        utlPrint(out, " static=no");
    if (n->authentication != IP_RIP_AUTH_NONE)
        utlPrint(out, " auth=%z", ipRipValueName(n->authentication));
    // The key stays in the clear here: the boot script must restore it.
    if (n->password[0] != '\0') {
        const char *quote = utlCmdQuote(n->password);
        utlPrint(out, " pass=%s%s%s", quote, n->password, utlCmdQuoteClose(n->password));
    }
    if (n->poisonReverse != 0) {
        // SET IP RIP finds a neighbour by its address too.
        utlPrint(out, "\r\nset ip rip int=%Q", n->ifId, n->logIntNumber, 0);
        if (n->address != 0)
            utlPrint(out, " ipaddr=%I", n->address, 0u);
        utlPrint(out, " poison=ON");
    }
    utlPrint(out, "\r\n");
}

}  // namespace

void ipRipConfigWrite(utlPrintHandleT out)
{
    timersWrite_f(out);
    redistWrite_f(out);
    // The trusted routers are written with the route configuration.
    for (const ipRipNeighbourT *n = ipRipNeighbourFirst(); n != nullptr; n = ipRipNeighbourNext(n))
        neighbourWrite_f(out, n);
}

// The IP module's share of the system-wide debug display and debug
// disable: the IP debug options and the route table's debug options.
#include "ipgigmp.h"
#include "ipg.h"
#include "ipgarp.h"
#include "ipgcmd.h"
#include "ipgrip.h"
#include "ipgripint.h"
#include "ipgroute.h"
#include "utlprint.h"

namespace {

struct optionT {
    bool on;
    const char *line;
};

// The title and a line per option that is on; 1 when any was on.
uint32_t optionsShow_f(utlPrintHandleT out, const char *title, const char *heading, const optionT *options,
                       uint32_t count)
{
    bool any = false;
    for (uint32_t i = 0; i < count; ++i)
        any = any || options[i].on;
    if (!any)
        return 0;
    utlPrint(out, "%s", title);
    utlPrint(out, "  %r\r\n", '-', 76);
    utlPrint(out, "%s", heading);
    for (uint32_t i = 0; i < count; ++i) {
        if (options[i].on)
            utlPrint(out, "%s", options[i].line);
    }
    return 1;
}

uint32_t ipOptionsShow_f(utlPrintHandleT out)
{
    const uint32_t debug = ipGlobal_g.debug;
    const optionT options[] = {
        {(debug & IP_DEBUG_QUEUE) != 0, "      IP Debug Queue\r\n"},
        {(debug & IP_DEBUG_PACKET) != 0, "      IP Packet\r\n"},
        {(debug & IP_DEBUG_ARP) != 0 || ipArpDebugOutputGet() != 0, "      IP ARP\r\n"},
    };
    return optionsShow_f(out, "\r\n  IP\r\n", "    IP Debug Options Enabled:\r\n", options, 3);
}

// No multicast routing runs in this image, so its route debug is never on.
uint32_t routeOptionsShow_f(utlPrintHandleT out)
{
    const optionT options[] = {
        {ipRouteSettings_g.debugHandle != 0, "      route\r\n"},
        {false, "      multicast\r\n"},
        {ipRip_g.trace != 0, "      rip\r\n"},
        {ipRip_g.rawTrace != 0, "      ripraw\r\n"},
    };
    return optionsShow_f(out, "\r\n  IP Route\r\n", "    IP Route Debug Options Enabled: \r\n", options, 4);
}

}  // namespace

uint32_t ipDebugShowAll(utlPrintHandleT out)
{
    const uint32_t ip = ipOptionsShow_f(out);
    const uint32_t route = routeOptionsShow_f(out);
    const uint32_t igmp = igmpDebugShow(out);
    return ip | route | igmp;
}

void ipDebugDisableAll()
{
    ipGlobal_g.debug = 0;
    ipGlobal_g.debugHandle = 0;
    ipArpDebugOutputSet(0);
    ipRouteSettings_g.debugHandle = 0;
    ipRipTraceSet(0);
    ipRipRawTraceSet(0);
    igmpDebugReset();
}

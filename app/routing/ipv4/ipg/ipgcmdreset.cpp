// RESET IP COUNTER=group: clears one group of the IP module's counters, or
// all of them.
#include "ip.h"
#include "ipg.h"
#include "ipgaddrc.h"
#include "ipgarp.h"
#include "ipgcmd.h"
#include "ipgegp.h"
#include "ipgip.h"
#include "ipgroute.h"
#include "ipgrx.h"
#include "snmp_stats.h"
#include "user.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MSG_SUCCESS_f = 3;

uint32_t routeCountersClear_f(ipRouteT *route, uintptr_t, uintptr_t)
{
    route->octetsIn = 0;
    route->octetsOut = 0;
    return 0;
}

void interfaces_f()
{
    for (ipLogIntT *logInt = ipLogIntFirst(); logInt != nullptr; logInt = logInt->next)
        ipgCountersClear(logInt);
}

void multicast_f()
{
    for (uint32_t index = 1; index <= IP_INT_INDEX_MAX; ++index) {
        if (ipIntT *ipInt = ipIntGet(index); ipInt != nullptr)
            ipIntMulticastCountersClear(ipInt);
    }
}

void clear_f(uint32_t group)
{
    switch (group) {
    case IP_COUNTER_ROUTE: ipRouteTraverse(routeCountersClear_f, 0, 0); break;
    case IP_COUNTER_INTERFACE: interfaces_f(); break;
    case IP_COUNTER_ICMP: ipgIcmpCountersClear(); break;
    case IP_COUNTER_UDP: ipUdpCountersReset(); break;
    case IP_COUNTER_EGP: ipEgpCountersClear(); break;
    case IP_COUNTER_MULTICAST: multicast_f(); break;
    case IP_COUNTER_ARP: ipArpCountersClear(); break;
    case IP_COUNTER_IP: ipgCountersReset(); break;
    case IP_COUNTER_SNMP: snmpCountersClear(); break;
    case IP_COUNTER_CACHE: ipAddressCacheCountersClear(); break;
    default: break;
    }
}

// ALL (or any value that names no single group), in this order.
constexpr uint32_t ALL_ORDER_f[] = {IP_COUNTER_IP,        IP_COUNTER_ICMP,      IP_COUNTER_INTERFACE,
                                    IP_COUNTER_ROUTE,     IP_COUNTER_UDP,       IP_COUNTER_MULTICAST,
                                    IP_COUNTER_ARP,       IP_COUNTER_EGP,       IP_COUNTER_SNMP,
                                    IP_COUNTER_CACHE};

bool single_f(uint32_t group)
{
    for (uint32_t each : ALL_ORDER_f) {
        if (each == group)
            return true;
    }
    return false;
}

}  // namespace

int32_t ipCmdResetCounterPostHandler(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const uint32_t group = ipCmd_g.number;
    if (single_f(group)) {
        clear_f(group);
    } else {
        for (uint32_t each : ALL_ORDER_f)
            clear_f(each);
    }
    ipgCmdMsg(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS_f);
    return 1;
}

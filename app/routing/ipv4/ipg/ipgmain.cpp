// The IP module's life cycle: the initialiser of module 5, the purge, the
// counter reset and the global settings' defaults.
#include "ipgigmp.h"
#include "pim.h"
#include "ip.h"
#include "ipg.h"
#include "ipgaddrc.h"
#include "ipgarp.h"
#include "ipgcmd.h"
#include "ipgfilt.h"
#include "ipgflow.h"
#include "ipghelp.h"
#include "ipghost.h"
#include "ipgip.h"
#include "ipgmib.h"
#include "ipgmrout.h"
#include "ipgnam.h"
#include "ipgprefl.h"
#include "ipgegp.h"
#include "ipgrip.h"
#include "ipgrmaplist.h"
#include "ipgroute.h"
#include "ipgroutemap.h"
#include "ipgrx.h"
#include "shell_cmd_debug.h"

ipGlobalT ipGlobal_g{};

void ipgGlobalDefaults()
{
    ipGlobal_g = ipGlobalT{};
    ipGlobal_g.forwarding = 1;
    ipGlobal_g.spoofCheck = 1;
    ipGlobal_g.foFilter = 1;
    ipGlobal_g.echoReply = 1;
    ipGlobal_g.dscpOverride = IP_DSCP_NONE;
    ipGlobal_g.arpWaitTimeout = 1;
    ipGlobal_g.arpRefresh = 1;
    ipGlobal_g.defaultTtl = 64;
    ipGlobal_g.reassemblyTimeout = 60;
}

void ipgCountersReset()
{
    // The IP group from the input counters to the routing discards, then the
    // gateway discards; the default TTL and reassembly timeout are settings.
    const uint32_t ttl = ipCounters_g.defaultTtl;
    const uint32_t reassembly = ipCounters_g.reasmTimeout;
    ipCounters_g = ipCountersT{};
    ipCounters_g.defaultTtl = ttl;
    ipCounters_g.reasmTimeout = reassembly;
}

void ipgAllCountersReset()
{
    ipgCountersReset();
    ipArpCountersClear();
    ipgIcmpCountersClear();
    ipUdpCountersReset();
    for (ipLogIntT *logInt = ipLogIntFirst(); logInt != nullptr; logInt = logInt->next)
        ipgCountersClear(logInt);
    ipAddressCacheCountersClear();
}

void ipgModuleInit()
{
    ipWork_g = 0;
    ipgGlobalDefaults();
    ipHostTableInit();
    ipgAllCountersReset();
    const ipgArpOpsT *arp = ipgArpOps();
    if (arp->init != nullptr)
        arp->init();
    ipEgpInit();
    ipFilterTableInit();
    ipgHelperInit();
    ipRouteTableInit();
    ipgipInit();
    ipgDnsInit();
    ipFlowTableInit();
    ipRouteDeferredInit();
    ipgPreflInit();
    ipgRxInit();
    ipRipInit();
    igmpInit();
    ipMRouteInit();
    ipgMessagesInstall();
    ipMibRegister();
    shellDebugModuleRegister(IP_MODULE_ID, ipDebugDisableAll, ipDebugShowAll, nullptr);
    ipRouteMapInit();
}

void ipgPurge()
{
    const ipgArpOpsT *arp = ipgArpOps();
    if (arp->requestQueueFlush != nullptr)
        arp->requestQueueFlush();
    igmpPurge();
    igmpStaticDestroyAll();
    igmpInit();
    pim4CmdPurge();
    ipAddressCacheFlush();
    ipFlowFlushAll();
    ipRipPurge();
    ipEgpPurge();
    ipIntReset();
    ipRouteSwitchBlackholesRemove();
    ipRouteFlushAll();
    ipRouteTemplateDeleteAll();
    if (arp->reset != nullptr)
        arp->reset();
    ipFilterDeleteAll();
    ipgHelperPurge();
    ipgDnsPurge();
    ipHostTableFlush();
    ipgGlobalDefaults();
    // The relay switch is off again: the relay closes its port to match.
    ipgDnsRelayStateSet();
    ipRoutePreferenceReset();
    // The route maps release their prefix-list registrations before the
    // prefix lists go.
    ipRouteMapPurge();
    ipAsPathListPurge();
    ipCommunityListPurge();
    ipgPreflPrefixlistPurge();
}

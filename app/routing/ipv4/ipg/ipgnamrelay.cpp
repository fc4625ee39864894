// The DNS relay's switch: on, it holds UDP port 53 of the unit's addresses,
// its list of relayed queries and the ageing timer; off, all of it goes and
// answers still to come find no entry.
#include "ipg.h"
#include "ipgnamint.h"
#include "mono.h"
#include "utlfree.h"

ipgDnsRelayT ipgDnsRelay_g;
utlFreeListT ipgDnsRelayEntries_g;

namespace {

void ageTimerStart_f()
{
    utlTimerTimeoutSet(&ipgDnsRelay_g.ageTimer, 6);
    utlTimerStart(&ipgDnsRelay_g.ageTimer);
}

// The resolver forgets the entries' look-ups too: an answer coming later
// could otherwise reach a host whose new query took the same relay ID.
void entriesFree_f()
{
    utlQueueT *at = ipgDnsRelay_g.entries.next;
    while (at != &ipgDnsRelay_g.entries) {
        utlQueueT *next = at->next;
        ipDnsCancel(IP_MODULE_ID, reinterpret_cast<ipgDnsRelayEntryT *>(at)->relayId);
        utlQueueRemove(at);
        utlFreeListPut(&ipgDnsRelayEntries_g, at);
        at = next;
    }
    ipgDnsRelay_g.count = 0;
}

void relayOn_f()
{
    if (ipgDnsRelay_g.on == 0) {
        utlQueueInit(&ipgDnsRelay_g.entries);
        ipgDnsRelay_g.count = 0;
        ageTimerStart_f();
        ipgDnsRelay_g.on = 1;
    }
    // Without a free registration the relay is on but hears nothing until it
    // is switched off and on again.
    if (ipgDnsRelay_g.udp == nullptr)
        ipgDnsRelay_g.udp = ipUdpOpen(ipgDnsRelayReceive, 0, IP_DNS_PORT, IP_DNS_RELAY_OWNER);
}

void relayOff_f()
{
    if (ipgDnsRelay_g.udp != nullptr) {
        ipUdpClose(ipgDnsRelay_g.udp);
        ipgDnsRelay_g.udp = nullptr;
    }
    if (ipgDnsRelay_g.on != 0) {
        utlTimerStop(&ipgDnsRelay_g.ageTimer);
        entriesFree_f();
        ipgDnsRelay_g.on = 0;
    }
}

}  // namespace

void ipgDnsRelayInit()
{
    if (ipgDnsRelay_g.ageTimer.tag == UTL_TIMER_TAG)
        utlTimerStop(&ipgDnsRelay_g.ageTimer);
    ipgDnsRelay_g = ipgDnsRelayT{};
    utlQueueInit(&ipgDnsRelay_g.entries);
    utlFreeListCreateBounded(&ipgDnsRelayEntries_g, sizeof(ipgDnsRelayEntryT));
    utlTimerInit(&ipgDnsRelay_g.ageTimer, UTL_TIMER_TICK_10S, ipgDnsRelayAgeTimeout, 0);
}

void ipgDnsRelayStateSet()
{
    if (ipGlobal_g.dnsRelay != 0)
        relayOn_f();
    else
        relayOff_f();
}

void ipgDnsRelayAgeTimeout(uintptr_t)
{
    if (ipgDnsRelay_g.on == 0)
        return;
    ipgDnsRelayAge();
    ageTimerStart_f();
}

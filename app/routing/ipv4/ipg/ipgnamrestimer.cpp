// The resolver's two one-second timers: the retry timer ages the active
// queries (the second server asked when five seconds are left, failure at
// none), the waiting timer counts the waiting ones down while it watches
// their configurations for usable servers.
#include "ipgnamint.h"

namespace {

template <typename Item, typename Match>
Item *find_f(utlQueueT *head, Match match)
{
    for (utlQueueT *at = head->next; at != head; at = at->next) {
        auto *item = reinterpret_cast<Item *>(at);
        if (match(item))
            return item;
    }
    return nullptr;
}

void restart_f(utlTimerT *timer, uint32_t count)
{
    if (count != 0 && utlTimerIsRunning(timer) == 0)
        utlTimerStart(timer);
}

}  // namespace

void ipgDnsRetryTimeout(uintptr_t)
{
    utlQueueT *active = &ipgDnsResolver_g.active;
    // Sending calls nobody back: every query ages first; the failures
    // follow one by one, the list searched again after each callback.
    for (utlQueueT *at = active->next; at != active; at = at->next) {
        auto *query = reinterpret_cast<ipgDnsQueryT *>(at);
        if (query->lifetime == 0)
            continue;
        --query->lifetime;
        if (query->lifetime == IP_DNS_SECONDARY_AT && query->secondServer != 0 &&
            ipgDnsServerReachable(query->secondServer) != 0)
            ipgDnsQuerySend(query, query->secondServer, query->localPort);
    }
    while (ipgDnsQueryT *query = find_f<ipgDnsQueryT>(active, [](const ipgDnsQueryT *q) { return q->lifetime == 0; }))
        ipgDnsQueryFail(query);
    restart_f(&ipgDnsResolver_g.retryTimer, ipgDnsResolver_g.activeCount);
}

void ipgDnsWaitTimeout(uintptr_t)
{
    utlQueueT *waiting = &ipgDnsResolver_g.waiting;
    for (utlQueueT *at = waiting->next; at != waiting; at = at->next) {
        auto *item = reinterpret_cast<ipgDnsWaitItemT *>(at);
        if (item->countdown != 0)
            --item->countdown;
    }
    // An item leaves when its configuration got servers (sent, or failed
    // when it cannot be) or its countdown ran out.
    const auto due = [](const ipgDnsWaitItemT *item) {
        return ipgDnsConfigRefresh(item->config) != 0 || item->countdown == 0;
    };
    while (ipgDnsWaitItemT *item = find_f<ipgDnsWaitItemT>(waiting, due)) {
        ipgDnsQueryT *query = item->query;
        ipgDnsConfigT *config = item->config;
        utlQueueRemove(&item->link);
        --ipgDnsResolver_g.waitingCount;
        ipgDnsWaitItemFree(item);
        if (ipgDnsConfigRefresh(config) == 0 || ipgDnsQueryActivate(query, config) == 0)
            ipgDnsQueryFail(query);
    }
    if (ipgDnsResolver_g.waitingCount == 0)
        utlTimerStop(&ipgDnsResolver_g.waitTimer);
    restart_f(&ipgDnsResolver_g.waitTimer, ipgDnsResolver_g.waitingCount);
}

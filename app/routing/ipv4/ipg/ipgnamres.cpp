// The resolver's look-ups: a request becomes a query record, answered at
// once from the cache, sent to its configuration's first server, or kept
// waiting until the configuration has usable servers; every query ends in
// ipgDnsRequestFinish, which calls its requester back exactly once.
#include <cstring>

#include "ip.h"
#include "ipg.h"
#include "ipgnamint.h"
#include "ipgroute.h"
#include "ipgutl.h"
#include "ipv6.h"
#include "mono.h"
#include "telnet.h"
#include "tty.h"
#include "utlfree.h"
#include "utlmsg.h"
#include "utlrandom.h"

static_assert(sizeof(ipgDnsQueryT) <= MONO_APP_BUFFER_USER_SIZE, "a query record fits one pool buffer");

ipgDnsResolverT ipgDnsResolver_g{};

namespace {

utlFreeListT waitItems_f{};

uint16_t randomId_f()
{
    uint8_t bytes[2];
    utlRandomBytesGet(bytes, sizeof bytes);
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

void timerRun_f(utlTimerT *timer)
{
    if (utlTimerIsRunning(timer) == 0)
        utlTimerStart(timer);
}

// The record's own resources, without a callback.
void queryFree_f(ipgDnsQueryT *query)
{
    std::memset(query->tag, 0, sizeof query->tag);
    if (query->udp != nullptr) {
        utlQueueRemove(&query->link);
        --ipgDnsResolver_g.activeCount;
        ipUdpClose(query->udp);
        query->udp = nullptr;
    }
    if (query->relayQuery != nullptr)
        monoAppBufferFree(query->relayQuery);
    monoAppBufferFree(query);
    if (ipgDnsResolver_g.activeCount == 0)
        utlTimerStop(&ipgDnsResolver_g.retryTimer);
}

void waitItemDrop_f(ipgDnsWaitItemT *item)
{
    utlQueueRemove(&item->link);
    --ipgDnsResolver_g.waitingCount;
    ipgDnsWaitItemFree(item);
    if (ipgDnsResolver_g.waitingCount == 0)
        utlTimerStop(&ipgDnsResolver_g.waitTimer);
}

bool isActive_f(const utlQueueT *link) { return link != &ipgDnsResolver_g.active; }

// The first active query that matches, or none; the lists are searched
// afresh after every callback, which may change them.
template <typename Match>
ipgDnsQueryT *activeFind_f(Match match)
{
    for (utlQueueT *at = ipgDnsResolver_g.active.next; isActive_f(at); at = at->next) {
        auto *query = reinterpret_cast<ipgDnsQueryT *>(at);
        if (match(query))
            return query;
    }
    return nullptr;
}

template <typename Match>
ipgDnsWaitItemT *waitingFind_f(Match match)
{
    for (utlQueueT *at = ipgDnsResolver_g.waiting.next; at != &ipgDnsResolver_g.waiting; at = at->next) {
        auto *item = reinterpret_cast<ipgDnsWaitItemT *>(at);
        if (match(item))
            return item;
    }
    return nullptr;
}

// A refused request of the relay still has its query buffer: the relay
// keeps it. Names are written as labels first, so a name that cannot go
// on the wire is refused before anything is taken.
uint32_t nameUsable_f(const ipDnsRequestT *request, char (&name)[IP_DNS_NAME_SIZE])
{
    if (request->name == nullptr || request->name[0] == '\0')
        return 0;
    const size_t length = strnlen(request->name, IP_DNS_QUERY_NAME_MAX);
    std::memcpy(name, request->name, length);
    name[length] = '\0';
    uint8_t wire[IP_DNS_NAME_SIZE + 2];
    return ipgDnsNameEncode(name, wire, sizeof wire) != 0 ? 1 : 0;
}

uint32_t cacheAnswer_f(const ipDnsRequestT *request, uint32_t family)
{
    if (request->kind == IP_DNS_KIND_NAME &&
        ((request->module == IP_MODULE_ID && request->queryType != IP_DNS_TYPE_A) ||
         request->queryType == IP_DNS_TYPE_MX))
        return 0;
    ipgDnsCacheEntryT *entry = request->kind == IP_DNS_KIND_NAME
                                   ? ipgDnsCacheFind(request->name, family, 0, nullptr)
                                   : ipgDnsCacheFind(nullptr, family, request->ipv4, request->ipv6);
    if (entry == nullptr)
        return 0;
    ipgDnsCacheAnswer(entry, request);
    if (request->module == IP_MODULE_ID && request->relayQuery != nullptr)
        monoAppBufferFree(request->relayQuery);
    return 1;
}

}  // namespace

void ipgDnsInit()
{
    // A second start (the module set up again) drops what the first one
    // left, calling nobody back, and its timers stop.
    if (waitItems_f.magic == UTL_FREE_MAGIC) {
        while (ipgDnsWaitItemT *item = waitingFind_f([](const ipgDnsWaitItemT *) { return true; })) {
            ipgDnsQueryT *query = item->query;
            waitItemDrop_f(item);
            queryFree_f(query);
        }
        while (ipgDnsQueryT *query = activeFind_f([](const ipgDnsQueryT *) { return true; }))
            queryFree_f(query);
        utlTimerStop(&ipgDnsResolver_g.retryTimer);
        utlTimerStop(&ipgDnsResolver_g.waitTimer);
    } else {
        utlFreeListCreate(&waitItems_f, sizeof(ipgDnsWaitItemT));
    }
    utlQueueInit(&ipgDnsResolver_g.active);
    utlQueueInit(&ipgDnsResolver_g.waiting);
    ipgDnsResolver_g.activeCount = 0;
    ipgDnsResolver_g.waitingCount = 0;
    utlTimerInit(&ipgDnsResolver_g.retryTimer, UTL_TIMER_TICK_1S, ipgDnsRetryTimeout, 0);
    utlTimerTimeoutSet(&ipgDnsResolver_g.retryTimer, 1);
    ipgDnsRelayInit();
    ipgDnsCacheInit();
    ipgDnsConfigInit();
    utlTimerInit(&ipgDnsResolver_g.waitTimer, UTL_TIMER_TICK_1S, ipgDnsWaitTimeout, 0);
    utlTimerTimeoutSet(&ipgDnsResolver_g.waitTimer, 1);
    // The IPv6 messages the host-name look-ups print.
    ipv6MessagesInstall();
}

uint32_t ipgDnsServerReachable(uint32_t server)
{
    return ipAddressIsOwn(server) != 0 || ipRouteLookup(server, IP_TOS_ANY, 0) != nullptr ? 1 : 0;
}

void ipgDnsWaitItemFree(ipgDnsWaitItemT *item) { utlFreeListPut(&waitItems_f, item); }

uint32_t ipgDnsQueryActivate(ipgDnsQueryT *query, ipgDnsConfigT *config)
{
    const uint32_t first = config->primary != 0 ? config->primary : config->secondary;
    if (first == 0 || ipgDnsResolver_g.activeCount >= IP_DNS_ACTIVE_MAX)
        return 0;
    ipUdpPortT *udp = ipUdpOpenRandom(ipgDnsResponseReceive, IP_DNS_PORT, IP_DNS_UDP_OWNER);
    if (udp == nullptr)
        return 0;
    if (ipgDnsServerReachable(first) == 0) {
        ipUdpClose(udp);
        return 0;
    }
    query->udp = udp;
    query->localPort = udp->localPort;
    query->config = config;
    query->firstServer = first;
    query->secondServer = config->secondary;
    utlQueueAppend(&ipgDnsResolver_g.active, &query->link);
    ++ipgDnsResolver_g.activeCount;
    timerRun_f(&ipgDnsResolver_g.retryTimer);
    ipgDnsDebug("sending packet\r\n");
    ipgDnsQuerySend(query, first, query->localPort);
    return 1;
}

uint32_t ipDnsResolve(const ipDnsRequestT *request)
{
    if (request == nullptr || request->callback == nullptr)
        return 0;
    const uint32_t family = request->family == IP_DNS_FAMILY_IPV6 ? IP_DNS_FAMILY_IPV6 : IP_DNS_FAMILY_IPV4;
    const bool reverse = request->kind == IP_DNS_KIND_REVERSE;
    char name[IP_DNS_NAME_SIZE] = "";
    if (!reverse && nameUsable_f(request, name) == 0)
        return 0;
    if (cacheAnswer_f(request, family) != 0)
        return 1;
    ipgDnsConfigT *config = ipgDnsConfigForName(name, reverse ? 1 : 0);
    if (config == nullptr) {
        if (request->module == TELNET_MODULE_ID) {
            ttyPromptModeSet(request->handle, TTY_PROMPT_RESTORE);
            utlMsgPrint(static_cast<utlPrintHandleT>(request->handle),
                        utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, IP_MODULE_ID, IP_MSG_NO_NAMESERVER));
        }
        return 0;
    }
    const uint32_t usable = ipgDnsConfigRefresh(config);
    if (usable != 0 && ipgDnsResolver_g.activeCount >= IP_DNS_ACTIVE_MAX)
        return 0;
    auto *query = static_cast<ipgDnsQueryT *>(monoAppBufferTryGet());
    if (query == nullptr)
        return 0;
    std::memset(query, 0, sizeof *query);
    std::memcpy(query->tag, IP_DNS_QUERY_TAG, sizeof query->tag);
    query->id = randomId_f();
    query->lifetime = IP_DNS_LIFETIME;
    query->kind = reverse ? IP_DNS_KIND_REVERSE : IP_DNS_KIND_NAME;
    query->queryType = reverse ? IP_DNS_TYPE_PTR : request->queryType;
    query->askedType = query->queryType;
    query->config = config;
    query->callback = request->callback;
    query->result.handle = request->handle;
    query->result.module = request->module;
    query->result.family = family;
    if (reverse) {
        query->result.status = family == IP_DNS_FAMILY_IPV6 ? IP_DNS_STATUS_IPV6_FAILED : IP_DNS_STATUS_IPV4_FAILED;
        if (family == IP_DNS_FAMILY_IPV6) {
            std::memcpy(query->name, request->ipv6, IP_DNS_IPV6_SIZE);
            std::memcpy(query->result.ipv6, request->ipv6, IP_DNS_IPV6_SIZE);
            query->nameLength = IP_DNS_IPV6_SIZE;
        } else {
            for (uint32_t i = 0; i < 4; ++i)
                query->name[i] = static_cast<uint8_t>(request->ipv4 >> (24 - 8 * i));
            query->result.ipv4 = request->ipv4;
            query->nameLength = 4;
        }
    } else {
        query->nameLength = static_cast<uint32_t>(std::strlen(name));
        std::memcpy(query->name, name, query->nameLength + 1);
        std::memcpy(query->result.name, name, query->nameLength + 1);
    }
    if (request->module == IP_MODULE_ID) {
        query->relayQuery = request->relayQuery;
        query->relayQueryLength = request->relayQueryLength;
    }
    if (usable != 0) {
        if (ipgDnsQueryActivate(query, config) == 0) {
            monoAppBufferFree(query);
            return 0;
        }
        return 1;
    }
    auto *item = static_cast<ipgDnsWaitItemT *>(utlFreeListGetZeroed(&waitItems_f));
    if (item == nullptr) {
        monoAppBufferFree(query);
        return 0;
    }
    item->query = query;
    item->config = config;
    item->countdown = IP_DNS_WAIT_COUNT;
    utlQueueAppend(&ipgDnsResolver_g.waiting, &item->link);
    ++ipgDnsResolver_g.waitingCount;
    timerRun_f(&ipgDnsResolver_g.waitTimer);
    return 1;
}

void ipgDnsRequestFinish(ipgDnsQueryT *query)
{
    std::memset(query->tag, 0, sizeof query->tag);
    if (query->udp != nullptr) {
        utlQueueRemove(&query->link);
        --ipgDnsResolver_g.activeCount;
        ipUdpClose(query->udp);
        query->udp = nullptr;
    }
    if (query->result.ttl > ipgDnsCache_g.timeout)
        query->result.ttl = ipgDnsCache_g.timeout;
    query->callback(&query->result);
    // A mail-exchanger look-up's address is the exchange's, not the
    // domain's: it is never cached under the name asked.
    const uint32_t status = query->result.status;
    if ((status == IP_DNS_STATUS_IPV4_OK || status == IP_DNS_STATUS_IPV6_OK) && query->result.ttl != 0 &&
        query->askedType != IP_DNS_TYPE_MX)
        ipgDnsCacheAdd(query);
    if (query->relayQuery != nullptr)
        monoAppBufferFree(query->relayQuery);
    monoAppBufferFree(query);
    if (ipgDnsResolver_g.activeCount == 0)
        utlTimerStop(&ipgDnsResolver_g.retryTimer);
}

void ipgDnsQueryFail(ipgDnsQueryT *query)
{
    ipDnsResultT &result = query->result;
    result.status = result.family == IP_DNS_FAMILY_IPV6 ? IP_DNS_STATUS_IPV6_FAILED : IP_DNS_STATUS_IPV4_FAILED;
    result.ttl = 0;
    if (query->kind == IP_DNS_KIND_NAME) {
        result.ipv4 = 0;
        std::memset(result.ipv6, 0, sizeof result.ipv6);
        std::memcpy(result.name, query->name, query->nameLength);
        result.name[query->nameLength] = '\0';
    } else {
        result.name[0] = '\0';
    }
    ipgDnsRequestFinish(query);
}

void ipDnsCancel(uint32_t module, uint32_t handle)
{
    const auto mine = [module, handle](const ipgDnsQueryT *query) {
        return query->result.module == module && query->result.handle == handle;
    };
    while (ipgDnsQueryT *query = activeFind_f(mine))
        queryFree_f(query);
    while (ipgDnsWaitItemT *item = waitingFind_f([&](const ipgDnsWaitItemT *at) { return mine(at->query); })) {
        ipgDnsQueryT *query = item->query;
        waitItemDrop_f(item);
        queryFree_f(query);
    }
}

void ipgDnsConfigQueriesFail(const ipgDnsConfigT *config)
{
    while (ipgDnsQueryT *query = activeFind_f([config](const ipgDnsQueryT *at) { return at->config == config; }))
        ipgDnsQueryFail(query);
    while (ipgDnsWaitItemT *item =
               waitingFind_f([config](const ipgDnsWaitItemT *at) { return at->config == config; })) {
        ipgDnsQueryT *query = item->query;
        waitItemDrop_f(item);
        ipgDnsQueryFail(query);
    }
}

void ipgDnsQueriesPurge()
{
    while (ipgDnsWaitItemT *item = waitingFind_f([](const ipgDnsWaitItemT *) { return true; })) {
        ipgDnsQueryT *query = item->query;
        waitItemDrop_f(item);
        queryFree_f(query);
    }
    while (ipgDnsQueryT *query = activeFind_f([](const ipgDnsQueryT *) { return true; }))
        ipgDnsQueryFail(query);
}

uint32_t ipDnsActiveCountGet() { return ipgDnsResolver_g.activeCount; }

uint32_t ipDnsWaitingCountGet() { return ipgDnsResolver_g.waitingCount; }

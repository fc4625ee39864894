// Creating, changing and destroying peers and templates, and enabling,
// disabling and resetting peers: enabling and the rest only queue FSM
// events; the sessions themselves are run by the state machine.
#include <cstring>

#include "bgpint.h"
#include "ipg.h"
#include "ipgroutemap.h"
#include "mono.h"

namespace {

// The prefix-list user key of a policy: the peer's address for a private
// policy; for a template its number above every peer address (255.255.255.n
// is never a peer's), since the IP module's route-map entries register
// from key 1 up and the lists tell users apart by key alone.
uint32_t peerKey_f(const bgpPeerT *peer) { return peer->config.address; }
constexpr uint32_t TEMPLATE_KEY_BASE_f = 0xFFFFFF00;
uint32_t templateKey_f(uint32_t n) { return TEMPLATE_KEY_BASE_f + n; }

bgpPeerPolicyT *policyCopy_f(const bgpPeerPolicyT *from, uint32_t key)
{
    auto *policy = static_cast<bgpPeerPolicyT *>(utlFreeListGet(&bgpPolicyFree_g));
    std::memcpy(policy, from, sizeof *policy);
    bgpPolicyPrefixListsRegister(policy, key);
    return policy;
}

void policyFree_f(bgpPeerPolicyT *policy, uint32_t key)
{
    bgpPolicyPrefixListsUnregister(policy, key);
    utlFreeListPut(&bgpPolicyFree_g, policy);
}

void connInit_f(bgpPeerT *peer, bgpConnT *conn, uint32_t type)
{
    conn->connectionType = type;
    conn->state = BGP_STATE_IDLE;
    conn->peer = peer;
    const auto argument = reinterpret_cast<uintptr_t>(conn);
    utlTimerInit(&conn->holdTimer, UTL_TIMER_TICK_100MS, bgpPeerHoldTimeOut, argument);
    utlTimerInit(&conn->keepAliveTimer, UTL_TIMER_TICK_100MS, bgpPeerKeepAliveTimeOut, argument);
    if (type == BGP_CONN_ACTIVE) {
        utlTimerInit(&conn->connectRetryTimer, UTL_TIMER_TICK_100MS, bgpPeerConnectRetryTimeOut, argument);
        if (peer->config.policy->connectRetry != 0)
            utlTimerTimeoutSet(&conn->connectRetryTimer, peer->config.policy->connectRetry * 10);
    }
    utlQueueInit(&conn->bufferQueue);
    utlQueueInit(&conn->highQueue);
    utlQueueInit(&conn->normalQueue);
    conn->queuedCount = 0;
    conn->tcb = nullptr;
    conn->rxChain = nullptr;
    conn->rxMsg = nullptr;
}

void connTimersStop_f(bgpConnT *conn)
{
    utlTimerStop(&conn->holdTimer);
    utlTimerStop(&conn->keepAliveTimer);
    if (conn->connectionType == BGP_CONN_ACTIVE)
        utlTimerStop(&conn->connectRetryTimer);
}

uint32_t lowestFreeSlot_f()
{
    uint32_t slot = 0;
    while (slot < BGP_PEER_MAX && bgpPeerTable_g[slot] != nullptr)
        ++slot;
    return slot;
}

void memberRemove_f(bgpPeerT *peer)
{
    const uint32_t n = peer->config.templateNumber;
    if (n >= 1 && n <= BGP_TEMPLATE_MAX)
        utlListFindRemove(bgpTemplateMembers_g[n], reinterpret_cast<uintptr_t>(peer));
}

// Members join at the tail and leave from the head: first in, first out.
void memberAdd_f(bgpPeerT *peer)
{
    utlListAddTail(bgpTemplateMembers_g[peer->config.templateNumber], reinterpret_cast<uintptr_t>(peer));
}

using peerOpT = void (*)(bgpPeerT *);

uint32_t eachPeer_f(peerOpT operation)
{
    uint32_t visited = 0;
    if (utlListStateGet(bgpGlobal_g.peerList) != UTL_LIST_STATE_ITEMS)
        return 0;
    utlListIterT iterator;
    utlListIterInit(&iterator, bgpGlobal_g.peerList);
    for (uintptr_t item = utlListIterNext(&iterator); item != 0; item = utlListIterNext(&iterator)) {
        operation(reinterpret_cast<bgpPeerT *>(item));
        ++visited;
    }
    return visited;
}

void routeMapDropped_f(const char *name)
{
    if (bgpRouteMapInUse(name) != 0)
        return;
    const ipRouteMapT *map = ipRouteMapFind(name);
    if (map != nullptr)
        bgpRouteMapChanged(map->generation);
}

}  // namespace

uint32_t bgpPeerCreate(const bgpPeerConfigT *config)
{
    if (bgpPeerFind(config->address) != nullptr)
        return 2;
    const uint32_t slot = lowestFreeSlot_f();
    if (bgpPeerCount_g >= BGP_PEER_MAX || slot >= BGP_PEER_MAX)
        return 1;
    // A peer must have a policy: a template that does not exist leaves it none.
    if (config->templateNumber != 0 && bgpPeerTemplateGet(config->templateNumber) == nullptr)
        return 1;
    ++bgpPeerCount_g;
    auto *peer = static_cast<bgpPeerT *>(utlFreeListGetZeroed(&bgpPeerFree_g));
    peer->index = static_cast<uint8_t>(slot);
    bgpPeerTable_g[slot] = peer;
    peer->config = *config;
    if (config->templateNumber == 0) {
        peer->config.policy = policyCopy_f(config->policy, peerKey_f(peer));
    } else {
        peer->config.policy = bgpPeerTemplateGet(config->templateNumber);
        memberAdd_f(peer);
    }
    connInit_f(peer, &peer->active, BGP_CONN_ACTIVE);
    connInit_f(peer, &peer->passive, BGP_CONN_PASSIVE);
    utlTimerInit(&peer->restartTimer, UTL_TIMER_TICK_100MS, bgpPeerRestartTimeOut, reinterpret_cast<uintptr_t>(peer));
    peer->capabilities = BGP_CAP_ROUTE_REFRESH;
    utlListAdd(bgpGlobal_g.peerList, reinterpret_cast<uintptr_t>(peer));
    return 0;
}

uint32_t bgpPeerModify(const bgpPeerConfigT *config)
{
    bgpPeerT *peer = bgpPeerFind(config->address);
    if (peer == nullptr || (config->templateNumber != 0 && bgpPeerTemplateGet(config->templateNumber) == nullptr))
        return 0;
    char oldMap[BGP_NAME_SIZE] = {};
    if (std::strncmp(config->policy->outRouteMap, peer->config.policy->outRouteMap, BGP_NAME_SIZE) != 0)
        std::memcpy(oldMap, peer->config.policy->outRouteMap, BGP_NAME_SIZE - 1);
    const uint32_t key = peerKey_f(peer);
    bgpPeerPolicyT *policy;
    if (peer->config.templateNumber == 0) {
        bgpPolicyPrefixListsUnregister(peer->config.policy, key);
        if (config->templateNumber == 0) {
            policy = peer->config.policy;
            std::memcpy(policy, config->policy, sizeof *policy);
            bgpPolicyPrefixListsRegister(policy, key);
        } else {
            utlFreeListPut(&bgpPolicyFree_g, peer->config.policy);
            policy = bgpPeerTemplateGet(config->templateNumber);
        }
    } else {
        // A peer leaving its template keeps the template's settings.
        policy = config->templateNumber == 0 ? policyCopy_f(peer->config.policy, key)
                                             : bgpPeerTemplateGet(config->templateNumber);
        memberRemove_f(peer);
    }
    peer->config = *config;
    peer->config.policy = policy;
    if (config->templateNumber != 0)
        memberAdd_f(peer);
    if (oldMap[0] != '\0')
        routeMapDropped_f(oldMap);
    return 1;
}

void bgpPeerDestroy(bgpPeerT *peer)
{
    --bgpPeerCount_g;
    utlListFindRemove(bgpGlobal_g.peerList, peer->config.address);
    bgpPeerTable_g[peer->index] = nullptr;
    if (peer->config.templateNumber != 0)
        memberRemove_f(peer);
    else
        policyFree_f(peer->config.policy, peerKey_f(peer));
    // Nothing may reach the record once it is free: its place on the send
    // list, its TCP connections, its timers and the events still queued for
    // its connections go with it.
    bgpPeerSendUpdateDequeue(peer);
    bgpTcpClose(&peer->active);
    bgpTcpClose(&peer->passive);
    bgpTcpCloseListenSocket(peer);
    connTimersStop_f(&peer->active);
    connTimersStop_f(&peer->passive);
    utlTimerStop(&peer->restartTimer);
    bgpFsmEventsFlush(&peer->active);
    bgpFsmEventsFlush(&peer->passive);
    if (peer->unsupportedCapData != nullptr)
        monoAppBufferFree(peer->unsupportedCapData);
    bgpPeerNotificationAttribDrop(peer);
    utlFreeListPut(&bgpPeerFree_g, peer);
}

void bgpPeerEnable(bgpPeerT *peer)
{
    if (peer->config.enabled != 0)
        return;
    bgpFsmQueueEvent(&peer->active, BGP_EV_START);
    bgpFsmQueueEvent(&peer->passive, BGP_EV_START);
    peer->config.enabled = 1;
    bgpGlobal_g.inUse = 1;
    ++bgpGlobal_g.enabledPeerCount;
    bgpGlobal_g.enabled = 1;
    if (bgpGlobal_g.enabledPeerCount == 1)
        bgpProcessRunBackOffCommand(BGP_BACKOFF_CMD_FIRST_PEER, nullptr);
    const uint32_t remoteAs = peer->config.remoteAs;
    peer->peerType = remoteAs != ipGlobal_g.autonomousSystem ? BGP_PEER_TYPE_EXTERNAL : BGP_PEER_TYPE_INTERNAL;
    if (bgpConfedPeerAsIs(remoteAs) != 0)
        peer->peerType = BGP_PEER_TYPE_CONFED;
}

void bgpPeerDisable(bgpPeerT *peer)
{
    if (peer->config.enabled == 0)
        return;
    bgpFsmQueueEvent(&peer->active, BGP_EV_STOP);
    bgpFsmQueueEvent(&peer->passive, BGP_EV_STOP);
    utlTimerStop(&peer->restartTimer);
    peer->config.enabled = 0;
    --bgpGlobal_g.enabledPeerCount;
    // BGP runs while any peer is enabled (what the IP module asks).
    bgpGlobal_g.enabled = bgpGlobal_g.enabledPeerCount != 0 ? 1 : 0;
    if (bgpGlobal_g.enabledPeerCount == 0)
        bgpProcessRunBackOffCommand(BGP_BACKOFF_CMD_LAST_PEER, nullptr);
}

void bgpPeerReset(bgpPeerT *peer)
{
    if (peer->config.enabled == 0)
        return;
    bgpFsmQueueEvent(&peer->active, BGP_EV_STOP);
    bgpFsmQueueEvent(&peer->passive, BGP_EV_STOP);
    bgpFsmQueueEvent(&peer->active, BGP_EV_START);
    bgpFsmQueueEvent(&peer->passive, BGP_EV_START);
}

uint32_t bgpPeerEnableAll() { return eachPeer_f(bgpPeerEnable); }

uint32_t bgpPeerDisableAll() { return eachPeer_f(bgpPeerDisable); }

uint32_t bgpPeerResetAll() { return eachPeer_f(bgpPeerReset); }

void bgpPeerClientFlagsCheck()
{
    for (bgpPeerT *peer : bgpPeerTable_g) {
        if (peer != nullptr && peer->config.policy->client != 0 &&
            peer->config.remoteAs != ipGlobal_g.autonomousSystem)
            peer->config.policy->client = 0;
    }
}

uint32_t bgpPeerTemplateCreate(const bgpPeerPolicyT *policy, uint32_t n)
{
    if (n < 1 || n > BGP_TEMPLATE_MAX || bgpTemplateTable_g[n] != nullptr)
        return 0;
    bgpTemplateTable_g[n] = policyCopy_f(policy, templateKey_f(n));
    return 1;
}

uint32_t bgpPeerTemplateModify(const bgpPeerPolicyT *policy, uint32_t n)
{
    bgpPeerPolicyT *current = bgpPeerTemplateGet(n);
    if (current == nullptr)
        return 0;
    bgpPolicyPrefixListsUnregister(current, templateKey_f(n));
    std::memcpy(current, policy, sizeof *current);
    bgpPolicyPrefixListsRegister(current, templateKey_f(n));
    return 1;
}

namespace {

void templateDestroy_f(uint32_t n)
{
    bgpPeerPolicyT *policy = bgpPeerTemplateGet(n);
    if (policy == nullptr)
        return;
    bgpTemplateTable_g[n] = nullptr;
    while (uintptr_t item = utlListRemoveFirst(bgpTemplateMembers_g[n])) {
        auto *peer = reinterpret_cast<bgpPeerT *>(item);
        peer->config.policy = policyCopy_f(policy, peerKey_f(peer));
        peer->config.templateNumber = 0;
    }
    policyFree_f(policy, templateKey_f(n));
}

}  // namespace

void bgpPeerTemplateDelete(uint32_t n)
{
    if (n != BGP_TEMPLATE_ALL) {
        if (n >= 1 && n <= BGP_TEMPLATE_MAX)
            templateDestroy_f(n);
        return;
    }
    for (uint32_t each = 1; each <= BGP_TEMPLATE_MAX; ++each)
        templateDestroy_f(each);
}

uint32_t bgpPeerTemplateInUseByEnabledPeer(uint32_t n)
{
    if (bgpPeerTemplateGet(n) == nullptr || utlListStateGet(bgpTemplateMembers_g[n]) != UTL_LIST_STATE_ITEMS)
        return 0;
    utlListIterT iterator;
    utlListIterInit(&iterator, bgpTemplateMembers_g[n]);
    for (uintptr_t item = utlListIterNext(&iterator); item != 0; item = utlListIterNext(&iterator)) {
        if (reinterpret_cast<const bgpPeerT *>(item)->config.enabled != 0)
            return 1;
    }
    return 0;
}

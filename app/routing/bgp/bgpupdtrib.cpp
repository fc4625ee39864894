// Received prefixes into the RIB, one per slice: RIB_IN_WITHDRAWN withdraws
// the peer's route of each withdrawn prefix, RIB_IN_REACHABLES adds a route
// for each reachable prefix with the UPDATE's shared attributes, within the
// peer's maximum-prefix limit and through a route map that matches on
// prefix lists.
#include "bgpupdtin.h"
#include "bgprib.h"
#include "bgpupdt.h"
#include "log.h"

bgpRibInWorkT bgpRibInWork_g{};

namespace {

constexpr uint32_t LOG_TYPE_f = 55;
constexpr uint32_t LOG_SUBTYPE_DROP_f = 5;
constexpr uint32_t LOG_SUBTYPE_TERMINATE_f = 6;
constexpr uint32_t LOG_SEVERITY_f = 5;
constexpr uint32_t ACTION_WARNING_f = 0;
constexpr uint32_t ACTION_TERMINATE_f = 1;

const char *yesNo_f(uint32_t runAgain) { return runAgain != 0 ? "Yes" : "No"; }

void prefixesPut_f(utlListT *list)
{
    bgpDbPrefixListPut(*list);
    *list = nullptr;
}

void reachablesEnd_f()
{
    prefixesPut_f(&bgpRibInWork_g.reachableList);
    bgpDbPathAttribPut(bgpRibInWork_g.attrib);
    bgpRibInWork_g.attrib = nullptr;
}

// The peer's limit: true when the prefix is within it (and counted).
bool withinLimit_f(bgpPeerT *peer, const bgpPrefixT *prefix)
{
    ++peer->receivedPrefixes;
    const bgpPeerPolicyT *policy = peer->config.policy;
    if (policy->maxPrefix == 0 || peer->receivedPrefixes <= policy->maxPrefix)
        return true;
    --peer->receivedPrefixes;
    if (policy->maxPrefixAction == ACTION_WARNING_f) {
        logMessageGenerate("bgpupdtrib", __LINE__, BGP_MODULE_ID, LOG_TYPE_f, LOG_SUBTYPE_DROP_f, LOG_SEVERITY_f,
                           "BGP", 0, 0, "Warning Peer %I maxprefix limit reached, dropping route %I",
                           peer->config.address, 0u, prefix->prefix, 0u);
    } else if (policy->maxPrefixAction == ACTION_TERMINATE_f) {
        logMessageGenerate("bgpupdtrib", __LINE__, BGP_MODULE_ID, LOG_TYPE_f, LOG_SUBTYPE_TERMINATE_f,
                           LOG_SEVERITY_f, "BGP", 0, 0, "Warning Peer %I maxprefix limit reached, terminating connection",
                           peer->config.address, 0u);
        peer->errorCode = BGP_ERR_CEASE;
        peer->errorSubcode = BGP_SUB_UNSPECIFIC;
        peer->notificationDataLength = 0;
        if (peer->connInUse != nullptr)
            bgpFsmQueueEvent(peer->connInUse, BGP_EV_UPDATE_MSG_ERR);
        bgpUpdtPeerMsgPurge(peer);
        // The session ends: the rest of this UPDATE would only repeat the
        // log line and queue the same event again for every prefix.
        while (utlListStateGet(bgpRibInWork_g.reachableList) == UTL_LIST_STATE_ITEMS)
            bgpDbPrefixPut(reinterpret_cast<bgpPrefixT *>(utlListRemoveFirst(bgpRibInWork_g.reachableList)));
    }
    return false;
}

// Adds the prefix's route with the record (whose reference the RIB takes
// as its own) or, through a route map with prefix-list clauses, with the
// map's copy; a prefix the map denies is withdrawn instead.
void add_f(bgpPeerT *peer, bgpPrefixT *prefix)
{
    if (bgpUpdtInRouteMapMode(peer) != BGP_IN_ROUTE_MAP_PER_PREFIX) {
        bgpRibRouteAdd(prefix->prefix, prefix->prefixLen, bgpRibInWork_g.attrib, peer->index, nullptr);
        bgpDbPrefixPut(prefix);
        return;
    }
    bgpPathAttribT *copy = bgpDbPathAttribCopy(bgpRibInWork_g.attrib);
    if (copy == nullptr) {
        ++bgpUpdtCounters_g.lowMemoryDrops;
        bgpDbPrefixPut(prefix);
        return;
    }
    if (bgpUpdtInRouteMapPrefixDenied(peer, copy, prefix) != 0) {
        bgpDbPathAttribPut(copy);
        utlListT list = bgpUpdtPrefixListCreate();
        if (list == nullptr) {
            bgpDbPrefixPut(prefix);
            return;
        }
        utlListAddTail(list, reinterpret_cast<uintptr_t>(prefix));
        bgpUpdtPrefixesWithdraw(list, peer->index);
        return;
    }
    // The RIB commits the copy and holds the shared record it gets.
    bgpRibRouteAdd(prefix->prefix, prefix->prefixLen, copy, peer->index, nullptr);
    bgpDbPrefixPut(prefix);
}

}  // namespace

void bgpUpdtRibInReset()
{
    prefixesPut_f(&bgpRibInWork_g.withdrawnList);
    reachablesEnd_f();
    bgpRibInWork_g.peerIndex = 0;
}

void bgpUpdtPrefixesWithdraw(utlListT list, uint8_t peerIndex)
{
    if (list == nullptr)
        return;
    if (utlListStateGet(list) != UTL_LIST_STATE_ITEMS) {
        utlListDestroy(list);
        return;
    }
    if (bgpRibInWork_g.withdrawnList == nullptr) {
        bgpRibInWork_g.withdrawnList = list;
    } else {
        while (utlListStateGet(list) == UTL_LIST_STATE_ITEMS)
            utlListAddTail(bgpRibInWork_g.withdrawnList, utlListRemoveFirst(list));
        utlListDestroy(list);
    }
    bgpRibInWork_g.peerIndex = peerIndex;
    bgpProcessSchedule(BGP_PROC_RIB_IN_WITHDRAWN);
}

uint32_t bgpUpdtWithdraw(uint32_t runAgain)
{
    bgpTracePrint("bgpUpdtWithdraw: runAgain %s\r\n", yesNo_f(runAgain));
    const bgpTraceDepthT depth;
    if (bgpRibInWork_g.withdrawnList == nullptr)
        return 0;
    auto *prefix = reinterpret_cast<bgpPrefixT *>(utlListRemoveFirst(bgpRibInWork_g.withdrawnList));
    if (prefix == nullptr) {
        prefixesPut_f(&bgpRibInWork_g.withdrawnList);
        return 0;
    }
    bgpRibNodeWithdraw(prefix->prefix, prefix->prefixLen, bgpRibInWork_g.peerIndex);
    bgpDbPrefixPut(prefix);
    return 1;
}

uint32_t bgpUpdtAddNewPrefix(uint32_t runAgain)
{
    bgpTracePrint("bgpUpdtAddNewPrefix: runAgain %s\r\n", yesNo_f(runAgain));
    const bgpTraceDepthT depth;
    if (bgpRibInWork_g.reachableList == nullptr)
        return 0;
    if (bgpRibInWork_g.attrib == nullptr) {
        reachablesEnd_f();
        return 0;
    }
    // The first slice of an UPDATE shares its record through the store.
    if (runAgain == 0) {
        bgpRibInWork_g.attrib = bgpDbPathAttribCommit(bgpRibInWork_g.attrib);
        if (bgpRibInWork_g.attrib == nullptr) {
            ++bgpUpdtCounters_g.lowMemoryDrops;
            reachablesEnd_f();
            return 0;
        }
    }
    auto *prefix = reinterpret_cast<bgpPrefixT *>(utlListRemoveFirst(bgpRibInWork_g.reachableList));
    if (prefix == nullptr) {
        reachablesEnd_f();
        return 0;
    }
    bgpPeerT *peer = bgpRibInWork_g.peerIndex < BGP_PEER_MAX ? bgpPeerTable_g[bgpRibInWork_g.peerIndex] : nullptr;
    if (peer == nullptr || peer->state != BGP_STATE_ESTABLISHED || !withinLimit_f(peer, prefix)) {
        bgpDbPrefixPut(prefix);
        return 1;
    }
    add_f(peer, prefix);
    return 1;
}

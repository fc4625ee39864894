// Soft reconfiguration: peers flagged when a policy they use changes, the
// 5-second timer that follows a burst of changes, the ROUTE-REFRESH
// messages asked of peers flagged inbound and the re-offer of every route
// to peers flagged outbound; and the fast fall-over reset when a local
// address goes down.
#include <cstdio>
#include <cstring>

#include "bgpint.h"
#include "tcp.h"

utlTimerT bgpSoftUpdateTimer_g{};

namespace {

constexpr uint16_t SOFT_INBOUND_f = 0x1;
constexpr uint16_t AFI_IPV4_f = 1;
constexpr uint8_t SAFI_UNICAST_f = 1;
constexpr uint32_t NONE_f = 0xFFFFFFFF;

using peerOpT = void (*)(bgpPeerT *peer, uint32_t argument);

// The operation on the peer of the address, or on every peer in address
// order for BGP_ALL_PEERS; an address that is no peer is left alone.
void forPeers_f(uint32_t address, peerOpT operation, uint32_t argument)
{
    if (address != BGP_ALL_PEERS) {
        if (bgpPeerT *peer = bgpPeerFind(address))
            operation(peer, argument);
        return;
    }
    if (utlListStateGet(bgpGlobal_g.peerList) != UTL_LIST_STATE_ITEMS)
        return;
    utlListIterT iterator;
    utlListIterInit(&iterator, bgpGlobal_g.peerList);
    for (uintptr_t item = utlListIterNext(&iterator); item != 0; item = utlListIterNext(&iterator))
        operation(reinterpret_cast<bgpPeerT *>(item), argument);
}

// The flags are cleared whether or not the message could go out.
void softInbound_f(bgpPeerT *peer, uint32_t force)
{
    if ((peer->softInFlags & SOFT_INBOUND_f) == 0 && force == 0)
        return;
    bgpPeerSendRouteRefreshMsg(peer, AFI_IPV4_f, SAFI_UNICAST_f);
    peer->softInFlags = 0;
}

void softOutbound_f(bgpPeerT *peer, uint32_t)
{
    peer->updateFlags |= BGP_UPDATE_SOFT_OUT;
    peer->softInFlags = 0;
}

bool named_f(const char *field, const char *name)
{
    return name != nullptr && std::strncmp(field, name, BGP_NAME_SIZE) == 0;
}

// Starts the 5-second timer after a change that flagged a peer, unless a
// burst already runs it or the automatic mode is off.
void softTimerStart_f()
{
    if (bgpGlobal_g.autoSoftReconfig != 0 && utlTimerIsRunning(&bgpSoftUpdateTimer_g) == 0)
        utlTimerStart(&bgpSoftUpdateTimer_g);
}

}  // namespace

void bgpPeerSoftUpdateTimerExpired()
{
    bgpWork_g = bgpWork_g | BGP_WORK_SOFT_INBOUND;
    bgpProcessSchedule(BGP_PROC_FLAG_UNSYNCED_PEERS);
}

void bgpPeerProcessSoftInboundUpdateFlag(uint32_t address, uint32_t force)
{
    bgpTracePrint("bgpPeerProcessSoftInboundUpdateFlag:\r\n");
    forPeers_f(address, softInbound_f, force);
}

void bgpPeerProcessSoftOutboundUpdateFlag(uint32_t address)
{
    bgpTracePrint("bgpPeerProcessSoftOutboundUpdateFlag:\r\n");
    forPeers_f(address, softOutbound_f, 0);
    bgpProcessSchedule(BGP_PROC_FLAG_UNSYNCED_PEERS);
}

uint32_t bgpPeerRouteMapSoftFlag(const char *routeMap)
{
    uint32_t flagged = 0;
    for (bgpPeerT *peer : bgpPeerTable_g) {
        if (peer == nullptr || peer->state != BGP_STATE_ESTABLISHED)
            continue;
        const bgpPeerPolicyT &policy = *peer->config.policy;
        if (named_f(policy.inRouteMap, routeMap)) {
            peer->softInFlags |= SOFT_INBOUND_f;
            flagged = 1;
        }
        if (named_f(policy.outRouteMap, routeMap)) {
            peer->updateFlags |= BGP_UPDATE_SOFT_OUT;
            flagged = 1;
        }
    }
    return flagged;
}

void bgpPeerFilterChanged(const char *routeMap, uint32_t asPathList, uint32_t communityList, uint32_t filter)
{
    uint32_t changed = 0;
    if ((asPathList != NONE_f || communityList != NONE_f) && bgpDbRouteMapFilterCheck(asPathList, communityList) != 0)
        changed = 1;
    // Filters are named in the policies by their number as decimal text.
    char filterText[12] = "";
    if (filter != NONE_f)
        std::snprintf(filterText, sizeof filterText, "%u", filter);
    const char *filterName = filter != NONE_f ? filterText : nullptr;
    if (routeMap != nullptr && routeMap[0] == '\0')
        routeMap = nullptr;
    if (utlListStateGet(bgpGlobal_g.peerList) == UTL_LIST_STATE_ITEMS) {
        utlListIterT iterator;
        utlListIterInit(&iterator, bgpGlobal_g.peerList);
        for (uintptr_t item = utlListIterNext(&iterator); item != 0; item = utlListIterNext(&iterator)) {
            auto *peer = reinterpret_cast<bgpPeerT *>(item);
            if (peer->state != BGP_STATE_ESTABLISHED)
                continue;
            const bgpPeerPolicyT &policy = *peer->config.policy;
            if (named_f(policy.inFilterName, filterName) || (asPathList != NONE_f && policy.inPathFilter == asPathList) ||
                named_f(policy.inRouteMap, routeMap)) {
                peer->softInFlags |= SOFT_INBOUND_f;
                changed = 1;
            }
            if ((asPathList != NONE_f && policy.outPathFilter == asPathList) ||
                named_f(policy.outFilterName, filterName) || named_f(policy.outRouteMap, routeMap)) {
                peer->updateFlags |= BGP_UPDATE_SOFT_OUT;
                changed = 1;
            }
        }
    }
    if (changed != 0)
        softTimerStart_f();
}

void bgpPeerInterfaceDown(uint32_t address)
{
    for (bgpPeerT *peer : bgpPeerTable_g) {
        if (peer == nullptr)
            continue;
        bgpPeerTracePrint(peer, "%s: ipAddr %I\r\n", "bgpPeerInterfaceDown", address, 0u);
        const bgpConnT *conn = peer->connInUse;
        if (conn == nullptr || conn->tcb == nullptr || TCP_GetLocalAddress(conn->tcb) != address ||
            peer->config.fastFallOver == 0)
            continue;
        bgpPeerTracePrint(peer, "%s: reset peer %I using ipAddr %I\r\n", "bgpPeerInterfaceDown", peer->remoteBgpId,
                          0u, address, 0u);
        bgpPeerReset(peer);
    }
}

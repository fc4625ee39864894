// Soft reconfiguration: the 5-second timer that follows a burst of policy
// changes, and the ROUTE-REFRESH messages asked of flagged peers.
#include "bgpint.h"

utlTimerT bgpSoftUpdateTimer_g{};

namespace {

constexpr uint16_t SOFT_INBOUND_f = 0x1;
constexpr uint16_t AFI_IPV4_f = 1;
constexpr uint8_t SAFI_UNICAST_f = 1;

void softInbound_f(bgpPeerT *peer, uint32_t force)
{
    if ((peer->softInFlags & SOFT_INBOUND_f) == 0 && force == 0)
        return;
    bgpPeerSendRouteRefreshMsg(peer, AFI_IPV4_f, SAFI_UNICAST_f);
    peer->softInFlags = 0;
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
    if (address != BGP_ALL_PEERS) {
        if (bgpPeerT *peer = bgpPeerFind(address))
            softInbound_f(peer, force);
        return;
    }
    if (utlListStateGet(bgpGlobal_g.peerList) != UTL_LIST_STATE_ITEMS)
        return;
    utlListIterT iterator;
    utlListIterInit(&iterator, bgpGlobal_g.peerList);
    for (uintptr_t item = utlListIterNext(&iterator); item != 0; item = utlListIterNext(&iterator))
        softInbound_f(reinterpret_cast<bgpPeerT *>(item), force);
}

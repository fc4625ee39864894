// EGP's per-second work: the hello/retransmission (t1), poll (t2) and abort
// (t3) countdowns of every neighbour, then the lifetimes of learned routes.
#include "ipg.h"
#include "ipgegpint.h"
#include "ipgroute.h"

namespace {

// Counts a countdown down; 1 when it reached 0 now.
uint32_t expired_f(uint32_t *countdown)
{
    if (*countdown == 0)
        return 0;
    return --*countdown == 0 ? 1 : 0;
}

// The end of a hello period: the reachability of the period enters the
// history and the thresholds decide the state.
void helloPeriod_f(ipEgpNeighbourT *n)
{
    if (n->mode == IP_EGP_MODE_ACTIVE && !(n->state == IP_EGP_STATE_UP && n->t2 == 1))
        ipEgpReachabilitySend(n, IP_EGP_HELLO);
    n->history <<= 1;
    if (n->reached != 0) {
        n->history |= 1;
        n->reached = 0;
    }
    const uint32_t reaches = ipEgpReaches(n);
    if (n->state == IP_EGP_STATE_DOWN && reaches >= n->j)
        ipEgpNeighbourUp(n);
    else if (n->state == IP_EGP_STATE_UP && reaches <= n->k)
        ipEgpNeighbourDown(n);
    n->t1 = n->helloInterval;
}

void t1Fired_f(ipEgpNeighbourT *n)
{
    switch (n->state) {
    case IP_EGP_STATE_ACQUISITION:
        ipEgpAcquisitionSend(n, IP_EGP_ACQ_REQUEST);
        n->t1 = IP_EGP_HELLO_DEFAULT;
        return;
    case IP_EGP_STATE_DOWN:
    case IP_EGP_STATE_UP: helloPeriod_f(n); return;
    case IP_EGP_STATE_CEASE: ipEgpAcquisitionSend(n, IP_EGP_ACQ_CEASE); return;
    default: return;
    }
}

void neighbourTick_f(ipEgpNeighbourT *n)
{
    if (n->state == IP_EGP_STATE_IDLE) {
        // An entry that went idle on a timer starts again after its pause.
        if (expired_f(&n->t3) != 0)
            ipEgpNeighbourStart(n);
        return;
    }
    if (expired_f(&n->t1) != 0)
        t1Fired_f(n);
    if (expired_f(&n->t2) != 0 && n->state == IP_EGP_STATE_UP) {
        ipEgpPollSend(n);
        n->t2 = n->pollInterval;
    }
    if (expired_f(&n->t3) != 0)
        ipEgpNeighbourAbort(n, 1);
}

uint32_t age_f(ipRouteT *route, uintptr_t, uintptr_t)
{
    ipEgpRouteInfoT *info = ipEgpRouteInfo(route);
    if (info == nullptr || info->lifetime <= 1) {
        delete info;
        route->egpInfo = nullptr;
        ipRouteDelete(route);
        return 1;
    }
    --info->lifetime;
    return 0;
}

}  // namespace

void ipEgpTick()
{
    if (ipEgpRunning() == 0)
        return;
    for (ipEgpNeighbourT &n : ipEgpTable_g) {
        if (n.address != 0)
            neighbourTick_f(&n);
    }
    ipRouteTraverseProtocol(age_f, IP_PROTO_EGP, 0, 0);
}

// The half-open connections: those a listener spawned that wait in
// SYN_RECEIVED for the peer's ACK. A listener holds at most
// TCP_HALF_OPEN_PER_LISTENER of them and TCP at most TCP_HALF_OPEN_MAX in
// all; past either bound a SYN is answered with a SYN cookie (tcpcookie),
// so a flood of SYNs from addresses that never answer costs a bounded
// number of TCBs and no buffers.
#include <array>

#include "tcpint.h"

tcpHalfOpenCountersT tcpHalfOpenCounters_g;

namespace {

constexpr uint32_t NONE_f = TCP_TCB_MAX;

// The list of half-open TCBs, linked by TCB slot (a slot is unique to a
// live TCB).
struct linkT {
    uint32_t older;
    uint32_t newer;
    bool linked;
};
std::array<linkT, TCP_TCB_MAX> links_f;
uint32_t oldest_f = NONE_f;
uint32_t newest_f = NONE_f;

bool spawnedBy_f(const tcpTcbT *tcb, const tcpTcbT *listener)
{
    return tcb->parent == listener && tcb->parentTcbId == listener->tcbId;
}

}  // namespace

void tcpHalfOpenInit()
{
    for (linkT &link : links_f)
        link = {NONE_f, NONE_f, false};
    oldest_f = NONE_f;
    newest_f = NONE_f;
    tcpHalfOpenCounters_g = {};
}

bool tcpHalfOpenFull(const tcpTcbT *listener)
{
    if (tcpHalfOpenCounters_g.current >= TCP_HALF_OPEN_MAX)
        return true;
    uint32_t count = 0;
    for (uint32_t at = oldest_f; at != NONE_f; at = links_f[at].newer)
        if (spawnedBy_f(tcpTcbTable_g[at], listener))
            ++count;
    return count >= TCP_HALF_OPEN_PER_LISTENER;
}

void tcpHalfOpenAdd(const tcpTcbT *tcb)
{
    linkT &link = links_f[tcb->slot];
    if (link.linked)
        return;
    link = {newest_f, NONE_f, true};
    if (newest_f != NONE_f)
        links_f[newest_f].newer = tcb->slot;
    else
        oldest_f = tcb->slot;
    newest_f = tcb->slot;
    ++tcpHalfOpenCounters_g.current;
    if (tcpHalfOpenCounters_g.current > tcpHalfOpenCounters_g.most)
        tcpHalfOpenCounters_g.most = tcpHalfOpenCounters_g.current;
}

void tcpHalfOpenRemove(const tcpTcbT *tcb)
{
    linkT &link = links_f[tcb->slot];
    if (!link.linked)
        return;
    if (link.older != NONE_f)
        links_f[link.older].newer = link.newer;
    else
        oldest_f = link.newer;
    if (link.newer != NONE_f)
        links_f[link.newer].older = link.older;
    else
        newest_f = link.older;
    link = {NONE_f, NONE_f, false};
    --tcpHalfOpenCounters_g.current;
}

void tcpHalfOpenCountersShow(utlPrintHandleT handle)
{
    const tcpHalfOpenCountersT &counters = tcpHalfOpenCounters_g;
    utlPrint(handle, "  Half-open Now:     %U   Half-open Peak:     %U\r\n", counters.current, 10, counters.most, 10);
    utlPrint(handle, "  SYN Cookies Sent:  %U   Cookies Accepted:   %U\r\n", counters.cookiesSent, 10,
             counters.cookiesAccepted, 10);
    utlPrint(handle, "  Backlog Drops:     %U\r\n\r\n", counters.synsDropped, 10);
}

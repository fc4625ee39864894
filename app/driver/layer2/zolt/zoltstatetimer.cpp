// The expiries of a domain's hello, failover, ring flap and double-fail
// timers (tick queue 0).
#include "zoltstateint.h"

namespace {

constexpr uint32_t PRIMARY = 0;
constexpr uint32_t SECONDARY = 1;

bool masterEnabled_f(const zoltDomainT *domain)
{
    return domain->enabled != 0 && domain->mode == ZOLT_MODE_MASTER;
}

bool blockedAndUp_f(const zoltDomainT *domain, uint32_t portIndex)
{
    return domain->blockState[portIndex] == ZOLT_BLOCK_BLOCKED && domain->link[portIndex] != 0;
}

}  // namespace

uint32_t zoltHelloTimeout(zoltDomainT *domain)
{
    if (!masterEnabled_f(domain))
        return 0;
    zoltDebugPrint(domain, ZOLT_DEBUG_INFO, "\r\nzoltHelloTimeout: ZOLT %s Hello Timer expired", domain->name);
    if (zoltMsgSend(domain, domain->ringPort[PRIMARY], ZOLT_MSG_HEALTH, domain->state) != 0)
        ++domain->helloSequence;
    utlTimerStart(&domain->helloTimer);
    // A Health frame now on its way round must be back within the failover
    // time wherever the ring still depends on it.
    if (utlTimerIsRunning(&domain->failoverTimer) == 0 &&
        (domain->state == ZOLT_STATE_FAILED || blockedAndUp_f(domain, PRIMARY) || blockedAndUp_f(domain, SECONDARY)))
        utlTimerStart(&domain->failoverTimer);
    return 1;
}

uint32_t zoltFailOverTimeout(zoltDomainT *domain)
{
    if (!masterEnabled_f(domain))
        return 0;
    zoltDebugPrint(domain, ZOLT_DEBUG_INFO, "\r\nzoltFailOverTimeout: ZOLT %s Failover Timer expired", domain->name);
    const uint8_t old = domain->state;
    const bool wasFailed = old == ZOLT_STATE_FAILED;
    if (!wasFailed) {
        zoltPortEventLog(domain, PRIMARY, ZOLT_EVENT_RING_FAILED, nullptr);
        domain->state = ZOLT_STATE_FAILED;
        if (domain->ringFlapS != 0)
            utlTimerStart(&domain->ringFlapTimer);
    }
    // Repeated every failover time while Failed (the hello expiry restarts
    // this timer).
    zoltMsgSend(domain, domain->ringPort[PRIMARY], ZOLT_MSG_RING_DOWN, ZOLT_STATE_FAILED);
    zoltMsgSend(domain, domain->ringPort[SECONDARY], ZOLT_MSG_RING_DOWN, ZOLT_STATE_FAILED);
    zoltBlockedPortsOpen(domain);
    if (!wasFailed)
        zoltNotify(domain, old, ZOLT_STATE_FAILED);
    zoltFdbFlush(domain);
    return 1;
}

uint32_t zoltRingFlapTimeout(zoltDomainT *domain)
{
    // The next Health frame back in state Failed may complete the ring.
    zoltDebugPrint(domain, ZOLT_DEBUG_INFO, "\r\nzoltRingFlapTimeout: ZOLT %s RingFlap Timer expired", domain->name);
    return 1;
}

uint32_t zoltDoubleFailTimeout(zoltDomainT *domain)
{
    zoltDebugPrint(domain, ZOLT_DEBUG_INFO, "\r\nzoltDoubleFailTimeout: ZOLT %s DoubleFail Timer expired",
                   domain->name);
    if ((domain->link[PRIMARY] != 0) == (domain->link[SECONDARY] != 0))
        return 1;
    const absPortNumT up = domain->ringPort[domain->link[PRIMARY] != 0 ? PRIMARY : SECONDARY];
    if (domain->mode == ZOLT_MODE_MASTER) {
        if (domain->state == ZOLT_STATE_FAILED)
            zoltMsgSend(domain, up, ZOLT_MSG_RING_UP, ZOLT_STATE_COMPLETE);
        else
            zoltDebugPrint(domain, ZOLT_DEBUG_INFO,
                           "\r\nzoltDoubleFailTimeout: ZOLT domain ctrlvid %u one port up and one down but not in "
                           "failed state",
                           domain->controlVid);
        return 1;
    }
    // The frame carries the learned master's MAC as its system MAC.
    if (domain->state == ZOLT_STATE_LINKS_DOWN)
        zoltMsgSend(domain, up, ZOLT_MSG_RING_UP, ZOLT_STATE_FAILED);
    else
        zoltDebugPrint(domain, ZOLT_DEBUG_INFO,
                       "\r\nzoltDoubleFailTimeout: ZOLT domain ctrlvid %u one port up and one down but not in linksdown "
                       "state",
                       domain->controlVid);
    return 1;
}

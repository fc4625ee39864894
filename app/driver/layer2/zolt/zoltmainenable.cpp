// Enabling and disabling a domain: the switch layer's handling of the
// control VLAN, the ring ports' first block states and the machines' start.
#include <algorithm>
#include <iterator>

#include "swil2mc.h"
#include "zoltint.h"

namespace {

// The event the log gives a ring port's present state.
uint32_t portEvent_f(const zoltDomainT *domain, uint32_t index)
{
    if (domain->link[index] == 0)
        return ZOLT_EVENT_DOWN;
    return domain->blockState[index] == ZOLT_BLOCK_BLOCKED ? ZOLT_EVENT_BLOCKING : ZOLT_EVENT_FORWARDING;
}

void transitStart_f(zoltDomainT *domain)
{
    const uint32_t up0 = zoltPortIsUp(domain->ringPort[0]);
    const uint32_t up1 = zoltPortIsUp(domain->ringPort[1]);
    domain->direction[0] = domain->direction[1] = ZOLT_DIRECTION_UNKNOWN;
    domain->state = ZOLT_STATE_LINKS_DOWN;
    if (up0 != 0 && up1 != 0) {
        domain->state = ZOLT_STATE_LINKS_UP;
        domain->link[0] = domain->link[1] = 1;
        zoltPortUnblock(domain, 0);
        zoltPortUnblock(domain, 1);
    } else if (up0 == 0 && up1 == 0) {
        domain->link[0] = domain->link[1] = 0;
    } else {
        const uint32_t up = up0 != 0 ? 0 : 1;
        domain->link[up] = 1;
        domain->link[1 - up] = 0;
        zoltPortUnblock(domain, up);
        zoltMsgSend(domain, domain->ringPort[up], ZOLT_MSG_LINK_DOWN, ZOLT_STATE_LINKS_DOWN);
        domain->direction[up] = ZOLT_DIRECTION_UPSTREAM;
        domain->direction[1 - up] = ZOLT_DIRECTION_DOWNSTREAM;
    }
    zoltNotify(domain, ZOLT_STATE_IDLE, domain->state);
}

void masterStart_f(zoltDomainT *domain)
{
    domain->state = ZOLT_STATE_IDLE;
    domain->link[0] = zoltPortIsUp(domain->ringPort[0]) != 0 ? 1 : 0;
    domain->link[1] = zoltPortIsUp(domain->ringPort[1]) != 0 ? 1 : 0;
    zoltNotify(domain, ZOLT_STATE_IDLE, ZOLT_STATE_IDLE);
    if (zoltMsgSend(domain, domain->ringPort[0], ZOLT_MSG_HEALTH, domain->state) != 0)
        ++domain->helloSequence;
    utlTimerTimeoutSet(&domain->helloTimer, domain->helloMs / ZOLT_MS_PER_TICK);
    utlTimerTimeoutSet(&domain->failoverTimer, domain->failoverMs / ZOLT_MS_PER_TICK);
    utlTimerStart(&domain->helloTimer);
    utlTimerStart(&domain->failoverTimer);
}

}  // namespace

uint32_t zoltDomainEnable(zoltDomainT *domain, utlPrintHandleT handle)
{
    if (domain->enabled != 0)
        return 0;
    if (switchZoltControlVlanEnableAll(domain->mode, domain->controlVid, handle) == 0)
        return 0;
    zoltPortBlock(domain, 0);
    zoltPortBlock(domain, 1);
    if (domain->mode == ZOLT_MODE_TRANSIT)
        transitStart_f(domain);
    else
        masterStart_f(domain);
    for (uint32_t index = 0; index < 2; ++index)
        zoltPortEventLog(domain, index, portEvent_f(domain, index), nullptr);
    domain->enabled = 1;
    return 1;
}

uint32_t zoltDomainDisable(zoltDomainT *domain, utlPrintHandleT handle)
{
    if (domain->enabled == 0)
        return 0;
    if (switchZoltControlVlanDisableAll(domain->controlVid, handle) == 0)
        return 0;
    for (uint32_t index = 0; index < 2; ++index) {
        if (domain->blockState[index] != ZOLT_BLOCK_BLOCKED)
            continue;
        zoltPortUnblock(domain, index);
        zoltPortEventLog(domain, index, ZOLT_EVENT_FORWARDING, nullptr);
    }
    domain->blockState[0] = domain->blockState[1] = ZOLT_BLOCK_NOT_SET;
    if (domain->mode == ZOLT_MODE_TRANSIT) {
        domain->direction[0] = domain->direction[1] = ZOLT_DIRECTION_UNKNOWN;
        utlTimerStop(&domain->doubleFailTimer);
        std::fill(std::begin(domain->masterMac), std::end(domain->masterMac), 0);
    } else {
        utlTimerStop(&domain->helloTimer);
        utlTimerStop(&domain->failoverTimer);
        utlTimerStop(&domain->ringFlapTimer);
        utlTimerStop(&domain->doubleFailTimer);
    }
    zoltNotify(domain, domain->state, ZOLT_STATE_IDLE);
    domain->helloSequence = 0;
    domain->state = ZOLT_STATE_IDLE;
    domain->enabled = 0;
    return 1;
}

// The master node's machine: Idle after enable, Complete while its Health
// frames come round the ring to the secondary port, Failed when they stop
// coming or a transit node reports a link down; the frames it receives and
// the link events of its two ring ports.
#include "zoltstateint.h"

namespace {

constexpr uint32_t PRIMARY = 0;
constexpr uint32_t SECONDARY = 1;

void block_f(zoltDomainT *domain, uint32_t portIndex)
{
    zoltPortBlock(domain, portIndex);
    zoltPortEventLog(domain, portIndex, ZOLT_EVENT_BLOCKING, nullptr);
}

void unblock_f(zoltDomainT *domain, uint32_t portIndex)
{
    zoltPortUnblock(domain, portIndex);
    zoltPortEventLog(domain, portIndex, ZOLT_EVENT_FORWARDING, nullptr);
}

// Both ports blocked, then Complete: the answer to the master's own first
// Health frame after enable.
void idleHealth_f(zoltDomainT *domain)
{
    utlTimerStop(&domain->failoverTimer);
    domain->state = ZOLT_STATE_COMPLETE;
    if (domain->blockState[PRIMARY] != ZOLT_BLOCK_BLOCKED) {
        zoltDebugPrint(domain, ZOLT_DEBUG_INFO,
                       "\r\nzoltMasterRxHealth: Rcvd Health for ctrlvid %u whose domain state is idle and PP port is "
                       "NOT blocked",
                       domain->controlVid);
        block_f(domain, PRIMARY);
    }
    if (domain->blockState[SECONDARY] != ZOLT_BLOCK_BLOCKED) {
        zoltDebugPrint(domain, ZOLT_DEBUG_INFO,
                       "\r\nzoltMasterRxHealth: Rcvd Health for ctrlvid %u whose domain state is idle and SP port is "
                       "NOT blocked",
                       domain->controlVid);
        block_f(domain, SECONDARY);
    }
    zoltNotify(domain, ZOLT_STATE_IDLE, ZOLT_STATE_COMPLETE);
    zoltPortEventLog(domain, PRIMARY, ZOLT_EVENT_RING_COMPLETE, nullptr);
}

// The ring stays complete: the primary port opens once, the secondary stays
// blocked.
void completeHealth_f(zoltDomainT *domain)
{
    utlTimerStop(&domain->failoverTimer);
    if (domain->blockState[PRIMARY] == ZOLT_BLOCK_BLOCKED)
        unblock_f(domain, PRIMARY);
    if (domain->blockState[SECONDARY] != ZOLT_BLOCK_BLOCKED) {
        zoltDebugPrint(domain, ZOLT_DEBUG_INFO,
                       "\r\nzoltMasterRxHealth: Rcvd Health for ctrlvid %u whose domain state is complete and SP port "
                       "is NOT blocked",
                       domain->controlVid);
        block_f(domain, SECONDARY);
    }
}

// The ring has closed again; while the ring flap timer runs it stays Failed.
// The secondary port is blocked before the others are told to flush.
void failedHealth_f(zoltDomainT *domain)
{
    utlTimerStop(&domain->failoverTimer);
    if (utlTimerIsRunning(&domain->ringFlapTimer) != 0)
        return;
    domain->state = ZOLT_STATE_COMPLETE;
    if (domain->blockState[SECONDARY] == ZOLT_BLOCK_FORWARDING)
        block_f(domain, SECONDARY);
    if (domain->blockState[PRIMARY] != ZOLT_BLOCK_FORWARDING)
        unblock_f(domain, PRIMARY);
    zoltMsgSend(domain, domain->ringPort[PRIMARY], ZOLT_MSG_RING_UP, ZOLT_STATE_COMPLETE);
    zoltFdbFlush(domain);
    zoltNotify(domain, ZOLT_STATE_FAILED, ZOLT_STATE_COMPLETE);
    zoltPortEventLog(domain, PRIMARY, ZOLT_EVENT_RING_COMPLETE, nullptr);
}

// Failed on a transit node's Link-Down frame: everyone flushes, both ring
// ports forward.
void failFromLinkDown_f(zoltDomainT *domain)
{
    const uint8_t old = domain->state;
    utlTimerStop(&domain->failoverTimer);
    domain->state = ZOLT_STATE_FAILED;
    if (domain->ringFlapS != 0)
        utlTimerStart(&domain->ringFlapTimer);
    zoltMsgSend(domain, domain->ringPort[PRIMARY], ZOLT_MSG_RING_DOWN, ZOLT_STATE_FAILED);
    zoltMsgSend(domain, domain->ringPort[SECONDARY], ZOLT_MSG_RING_DOWN, ZOLT_STATE_FAILED);
    zoltBlockedPortsOpen(domain);
    zoltFdbFlush(domain);
    zoltNotify(domain, old, ZOLT_STATE_FAILED);
    zoltPortEventLog(domain, PRIMARY, ZOLT_EVENT_RING_FAILED, nullptr);
}

}  // namespace

void zoltMasterProcessMsg(zoltDomainT *domain, uint32_t portIndex, const uint8_t *frame)
{
    const uint8_t type = zoltFrameType(frame);
    if (type >= ZOLT_MSG_HEALTH && type <= ZOLT_MSG_RING_DOWN &&
        !zoltMacEqual(zoltFrameSystemMac(frame), domain->masterMac)) {
        zoltDebugPrint(domain, ZOLT_DEBUG_INFO,
                       "\r\nzoltMasterProcessMsg: ZOLT packet recieved on master %E ctrlVid %u from another master %E",
                       domain->masterMac, domain->controlVid, zoltFrameSystemMac(frame));
        ++domain->counter[ZOLT_RX_INVALID];
        return;
    }
    switch (type) {
    case ZOLT_MSG_HEALTH:
        zoltMasterRxHealth(domain, portIndex, frame);
        ++domain->counter[ZOLT_RX_HEALTH];
        break;
    case ZOLT_MSG_RING_UP:
        zoltMasterRxRingUp(domain, portIndex, frame);
        ++domain->counter[ZOLT_RX_RING_UP];
        break;
    case ZOLT_MSG_RING_DOWN:
        zoltDebugPrint(domain, ZOLT_DEBUG_INFO,
                       "\r\nzoltMasterProcessMsg: RingDown msg rcvd (port %P) on a master node for ctrl vid %u",
                       zoltRingPortShown(domain, portIndex), domain->controlVid);
        ++domain->counter[ZOLT_RX_RING_DOWN];
        break;
    case ZOLT_MSG_LINK_DOWN:
        zoltMasterRxLinkDown(domain, portIndex, frame);
        ++domain->counter[ZOLT_RX_LINK_DOWN];
        break;
    default:
        zoltDebugPrint(domain, ZOLT_DEBUG_INFO,
                       "\r\nzoltMasterProcessMsg: Invalid type %u on a master node (port %P) for ctrl vid %u", type,
                       zoltRingPortShown(domain, portIndex), domain->controlVid);
        ++domain->counter[ZOLT_RX_INVALID];
        break;
    }
}

void zoltMasterRxHealth(zoltDomainT *domain, uint32_t portIndex, const uint8_t *frame)
{
    static constexpr const char *NAME = "zoltMasterRxHealth";
    if (portIndex == PRIMARY) {
        zoltDebugPrint(domain, ZOLT_DEBUG_INFO,
                       "\r\nzoltMasterRxHealth: Rcvd Health msg for ctrlvid %u on primary port (port %P)",
                       domain->controlVid, zoltRingPortShown(domain, portIndex));
        return;
    }
    const uint8_t received = zoltFrameState(frame);
    switch (domain->state) {
    case ZOLT_STATE_IDLE:
        if (received == ZOLT_STATE_IDLE)
            idleHealth_f(domain);
        else
            zoltUnexpectedState(domain, NAME, ZOLT_WORD_HEALTH, "idle", frame);
        break;
    case ZOLT_STATE_COMPLETE:
        if (received == ZOLT_STATE_COMPLETE)
            completeHealth_f(domain);
        else
            zoltUnexpectedState(domain, NAME, ZOLT_WORD_HEALTH, "complete", frame);
        break;
    case ZOLT_STATE_FAILED:
        if (received == ZOLT_STATE_FAILED)
            failedHealth_f(domain);
        else
            zoltUnexpectedState(domain, NAME, ZOLT_WORD_HEALTH, "failed", frame);
        break;
    default: zoltInvalidMasterState(domain, NAME); break;
    }
}

void zoltMasterRxRingUp(zoltDomainT *domain, uint32_t portIndex, const uint8_t *frame)
{
    static constexpr const char *NAME = "zoltMasterRxRingUp";
    const uint8_t received = zoltFrameState(frame);
    if (!zoltMacEqual(zoltFrameSourceMac(frame), zolt_g.ownMac) && received == ZOLT_STATE_FAILED) {
        zoltDebugPrint(domain, ZOLT_DEBUG_INFO, "\r\nzoltMasterRxRingUp: Rcvd fake ring-up-flush message for ctrlvid %u",
                       domain->controlVid);
        return;
    }
    if (portIndex == PRIMARY) {
        zoltDebugPrint(domain, ZOLT_DEBUG_INFO,
                       "\r\nzoltMasterRxRingUp: Rcvd ring-up-flush message for ctrlvid %u on primary port (port %P)",
                       domain->controlVid, zoltRingPortShown(domain, portIndex));
        return;
    }
    switch (domain->state) {
    case ZOLT_STATE_IDLE:
    case ZOLT_STATE_FAILED: zoltUnexpectedState(domain, NAME, ZOLT_WORD_RING_UP, zoltMasterStateWord(domain->state), frame); break;
    case ZOLT_STATE_COMPLETE:
        if (received != ZOLT_STATE_COMPLETE)
            zoltUnexpectedState(domain, NAME, ZOLT_WORD_RING_UP, "complete", frame);
        break;
    default: zoltInvalidMasterState(domain, NAME); break;
    }
}

void zoltMasterRxLinkDown(zoltDomainT *domain, uint32_t portIndex, const uint8_t *frame)
{
    static constexpr const char *NAME = "zoltMasterRxLinkDown";
    if (zoltMacEqual(zoltFrameSourceMac(frame), zolt_g.ownMac)) {
        zoltDebugPrint(domain, ZOLT_DEBUG_INFO,
                       "\r\nzoltMasterRxLinkDown: Rcvd Links-Down message for ctrlvid %u with SA %E same as master node",
                       domain->controlVid, zoltFrameSourceMac(frame));
        return;
    }
    zoltPortEventLog(domain, portIndex, ZOLT_EVENT_LINK_DOWN_MSG, zoltFrameSystemMac(frame));
    const bool linksDown = zoltFrameState(frame) == ZOLT_STATE_LINKS_DOWN;
    switch (domain->state) {
    case ZOLT_STATE_IDLE:
    case ZOLT_STATE_COMPLETE:
        if (linksDown)
            failFromLinkDown_f(domain);
        else
            zoltUnexpectedState(domain, NAME, ZOLT_WORD_LINK_DOWN, zoltMasterStateWord(domain->state), frame);
        break;
    case ZOLT_STATE_FAILED:
        if (!linksDown)
            zoltUnexpectedState(domain, NAME, ZOLT_WORD_LINK_DOWN, "failed", frame);
        break;
    default: zoltInvalidMasterState(domain, "zoltMasterRxLinksDown"); break;
    }
}

void zoltMasterRingPortDown(zoltDomainT *domain, uint32_t portIndex)
{
    if (domain->link[portIndex] == 0) {
        zoltDebugPrint(domain, ZOLT_DEBUG_INFO,
                       "\r\nzoltMasterRingPortDown: ZOLT domain ctrlvid %u rcvd port %P down when port is already down",
                       domain->controlVid, zoltRingPortShown(domain, portIndex));
        return;
    }
    // The master learns of the failure from its Health frames or a
    // Link-Down frame, not from its own link.
    domain->link[portIndex] = 0;
    zoltPortEventLog(domain, portIndex, ZOLT_EVENT_DOWN, nullptr);
}

void zoltMasterRingPortUp(zoltDomainT *domain, uint32_t portIndex)
{
    if (domain->link[portIndex] != 0) {
        zoltDebugPrint(domain, ZOLT_DEBUG_INFO,
                       "\r\nzoltMasterRingPortUp: ZOLT domain ctrlvid %u rcvd port %P up when port is already up",
                       domain->controlVid, zoltRingPortShown(domain, portIndex));
        return;
    }
    domain->link[portIndex] = 1;
    const uint32_t other = zoltOtherPort(portIndex);
    if (domain->link[other] == 0) {
        if (domain->blockState[other] != ZOLT_BLOCK_BLOCKED)
            zoltPortBlock(domain, other);
        if (domain->blockState[portIndex] != ZOLT_BLOCK_FORWARDING)
            zoltPortUnblock(domain, portIndex);
        zoltPortEventLog(domain, portIndex, ZOLT_EVENT_FORWARDING, nullptr);
        utlTimerStart(&domain->doubleFailTimer);
        zoltFdbFlush(domain);
        return;
    }
    if (domain->blockState[portIndex] == ZOLT_BLOCK_FORWARDING &&
        domain->blockState[other] == ZOLT_BLOCK_FORWARDING)
        block_f(domain, portIndex);
    if (domain->blockState[portIndex] == ZOLT_BLOCK_FORWARDING && domain->blockState[other] == ZOLT_BLOCK_BLOCKED)
        zoltPortEventLog(domain, portIndex, ZOLT_EVENT_FORWARDING, nullptr);
    utlTimerStop(&domain->doubleFailTimer);
}

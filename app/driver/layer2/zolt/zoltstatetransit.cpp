// The transit node's machine: Links-Up while both ring ports are up,
// Links-Down when one goes down (reported towards the master), Pre-Forwarding
// once both are up again until the master or a neighbour says the ring may
// forward; the frames it receives, which also tell it which way the master
// lies, and the link events of its ring ports.
#include "zoltstateint.h"

namespace {

const char *stateWord_f(uint8_t state)
{
    switch (state) {
    case ZOLT_STATE_LINKS_UP: return "linksup";
    case ZOLT_STATE_LINKS_DOWN: return "linksdown";
    case ZOLT_STATE_PRE_FORWARDING: return "prefwd";
    default: return "idle";
    }
}

// Idle: the unexpected-state text. Complete, Failed or beyond: the invalid
// state text. Either way the handler does nothing more.
bool stateActs_f(const zoltDomainT *domain, const char *handler, const char *message, const uint8_t *frame)
{
    switch (domain->state) {
    case ZOLT_STATE_LINKS_UP:
    case ZOLT_STATE_LINKS_DOWN:
    case ZOLT_STATE_PRE_FORWARDING: return true;
    case ZOLT_STATE_IDLE: zoltUnexpectedState(domain, handler, message, "idle", frame); return false;
    default: zoltInvalidTransitState(domain, handler); return false;
    }
}

// Health and the flush frames come from the master's side; Link-Down
// frames from the far side of a break.
void directionsSet_f(zoltDomainT *domain, uint32_t portIndex, const uint8_t *frame)
{
    const bool fromMaster = zoltFrameType(frame) != ZOLT_MSG_LINK_DOWN;
    domain->direction[portIndex] = fromMaster ? ZOLT_DIRECTION_UPSTREAM : ZOLT_DIRECTION_DOWNSTREAM;
    domain->direction[zoltOtherPort(portIndex)] = fromMaster ? ZOLT_DIRECTION_DOWNSTREAM : ZOLT_DIRECTION_UPSTREAM;
}

// Pre-Forwarding to Links-Up: both ring ports forward again.
void ringOpen_f(zoltDomainT *domain, uint32_t portIndex, const uint8_t *frame, bool flushAndDirections)
{
    domain->state = ZOLT_STATE_LINKS_UP;
    zoltBlockedPortsOpen(domain);
    if (flushAndDirections) {
        zoltFdbFlush(domain);
        directionsSet_f(domain, portIndex, frame);
    }
    zoltNotify(domain, ZOLT_STATE_PRE_FORWARDING, ZOLT_STATE_LINKS_UP);
}

}  // namespace

void zoltTransitProcessMsg(zoltDomainT *domain, uint32_t portIndex, const uint8_t *frame)
{
    const uint8_t type = zoltFrameType(frame);
    static constexpr uint8_t NONE[6] = {};
    const uint8_t *system = zoltFrameSystemMac(frame);
    if (type >= ZOLT_MSG_HEALTH && type <= ZOLT_MSG_RING_DOWN &&
        (zoltMacEqual(domain->masterMac, NONE) || !zoltMacEqual(domain->masterMac, system))) {
        zoltDebugPrint(domain, ZOLT_DEBUG_INFO,
                       "\r\nzoltTransitProcessMsg: ctrlVid %u detected a new Master node %E; old master %E",
                       domain->controlVid, system, domain->masterMac);
        std::memcpy(domain->masterMac, system, sizeof(domain->masterMac));
    }
    switch (type) {
    case ZOLT_MSG_HEALTH:
        zoltTransitRxHealth(domain, portIndex, frame);
        ++domain->counter[ZOLT_RX_HEALTH];
        break;
    case ZOLT_MSG_RING_UP:
        zoltTransitRxRingUp(domain, portIndex, frame);
        ++domain->counter[ZOLT_RX_RING_UP];
        break;
    case ZOLT_MSG_RING_DOWN:
        zoltTransitRxRingDown(domain, portIndex, frame);
        ++domain->counter[ZOLT_RX_RING_DOWN];
        break;
    case ZOLT_MSG_LINK_DOWN:
        zoltTransitRxLinkDown(domain, portIndex, frame);
        ++domain->counter[ZOLT_RX_LINK_DOWN];
        break;
    default:
        zoltDebugPrint(domain, ZOLT_DEBUG_INFO,
                       "\r\nzoltTransitProcessMsg: Invalid type %u (port %P) on a master node for ctrl vid %u", type,
                       zoltRingPortShown(domain, portIndex), domain->controlVid);
        ++domain->counter[ZOLT_RX_INVALID];
        break;
    }
}

void zoltTransitRxHealth(zoltDomainT *domain, uint32_t portIndex, const uint8_t *frame)
{
    static constexpr const char *NAME = "zoltTransitRxHealth";
    if (!stateActs_f(domain, NAME, ZOLT_WORD_HEALTH, frame))
        return;
    const uint8_t received = zoltFrameState(frame);
    switch (domain->state) {
    case ZOLT_STATE_LINKS_UP:
        if (received <= ZOLT_STATE_FAILED)
            directionsSet_f(domain, portIndex, frame);
        else
            zoltUnexpectedState(domain, NAME, ZOLT_WORD_HEALTH, "linksup", frame);
        break;
    case ZOLT_STATE_LINKS_DOWN:
        if (received != ZOLT_STATE_FAILED)
            zoltUnexpectedState(domain, NAME, ZOLT_WORD_HEALTH, "linksDown", frame);
        break;
    default:
        if (received == ZOLT_STATE_IDLE)
            directionsSet_f(domain, portIndex, frame);
        else if (received == ZOLT_STATE_COMPLETE)
            ringOpen_f(domain, portIndex, frame, true);
        else if (received != ZOLT_STATE_FAILED)
            zoltUnexpectedState(domain, NAME, ZOLT_WORD_HEALTH, "prefwd", frame);
        break;
    }
}

void zoltTransitRxRingUp(zoltDomainT *domain, uint32_t portIndex, const uint8_t *frame)
{
    static constexpr const char *NAME = "zoltTransitRxRingUp";
    const uint8_t received = zoltFrameState(frame);
    // A neighbour's Ring-Up-Flush-FDB after its double-fail time: only a
    // node waiting in Pre-Forwarding takes it.
    const bool fromNeighbour =
        !zoltMacEqual(zoltFrameSourceMac(frame), domain->masterMac) && received == ZOLT_STATE_FAILED;
    if (fromNeighbour && domain->state != ZOLT_STATE_PRE_FORWARDING)
        return;
    if (!stateActs_f(domain, NAME, ZOLT_WORD_RING_UP, frame))
        return;
    switch (domain->state) {
    case ZOLT_STATE_LINKS_UP:
        if (received == ZOLT_STATE_COMPLETE) {
            zoltFdbFlush(domain);
            directionsSet_f(domain, portIndex, frame);
        } else {
            zoltUnexpectedState(domain, NAME, ZOLT_WORD_RING_UP, "linksup", frame);
        }
        break;
    case ZOLT_STATE_LINKS_DOWN: directionsSet_f(domain, portIndex, frame); break;
    default:
        if (received == ZOLT_STATE_COMPLETE)
            ringOpen_f(domain, portIndex, frame, true);
        else if (fromNeighbour)
            ringOpen_f(domain, portIndex, frame, false);
        else
            zoltUnexpectedState(domain, NAME, ZOLT_WORD_RING_UP, "prefwd", frame);
        break;
    }
}

void zoltTransitRxRingDown(zoltDomainT *domain, uint32_t portIndex, const uint8_t *frame)
{
    static constexpr const char *NAME = "zoltTransitRxRingDown";
    if (!stateActs_f(domain, NAME, ZOLT_WORD_RING_DOWN, frame))
        return;
    const bool failed = zoltFrameState(frame) == ZOLT_STATE_FAILED;
    if (!failed) {
        zoltUnexpectedState(domain, NAME, ZOLT_WORD_RING_DOWN, stateWord_f(domain->state), frame);
        return;
    }
    switch (domain->state) {
    case ZOLT_STATE_LINKS_UP:
        zoltFdbFlush(domain);
        directionsSet_f(domain, portIndex, frame);
        break;
    case ZOLT_STATE_LINKS_DOWN: break;
    default: ringOpen_f(domain, portIndex, frame, true); break;
    }
}

void zoltTransitRxLinkDown(zoltDomainT *domain, uint32_t portIndex, const uint8_t *frame)
{
    static constexpr const char *NAME = "zoltTransitRxLinkDown";
    if (zoltMacEqual(zoltFrameSystemMac(frame), domain->masterMac)) {
        zoltDebugPrint(domain, ZOLT_DEBUG_INFO,
                       "\r\nzoltTransitRxLinkDown: Rcvd Links-Down message for ctrl vid %u from ZOLT Master with "
                       "SysMac %E",
                       domain->controlVid, zoltFrameSystemMac(frame));
        return;
    }
    if (zoltMacEqual(zoltFrameSourceMac(frame), zolt_g.ownMac)) {
        zoltDebugPrint(domain, ZOLT_DEBUG_INFO,
                       "\r\nzoltTransitRxLinkDown: Rcvd Links-Down message for ctrl vid %u with SA %E same as the "
                       "transit node SA",
                       domain->controlVid, zoltFrameSourceMac(frame));
        return;
    }
    if (!stateActs_f(domain, NAME, ZOLT_WORD_LINK_DOWN, frame))
        return;
    if (zoltFrameState(frame) != ZOLT_STATE_LINKS_DOWN) {
        zoltUnexpectedState(domain, NAME, ZOLT_WORD_LINK_DOWN, stateWord_f(domain->state), frame);
        return;
    }
    if (domain->state == ZOLT_STATE_LINKS_UP)
        directionsSet_f(domain, portIndex, frame);
}

void zoltTransitRingPortDown(zoltDomainT *domain, uint32_t portIndex)
{
    const uint32_t other = zoltOtherPort(portIndex);
    if (domain->link[portIndex] == 0) {
        zoltDebugPrint(domain, ZOLT_DEBUG_INFO,
                       "\r\nzoltTransitRingPortDown: ZOLT domain ctrlvid %u rcvd port %P down when port is already down",
                       domain->controlVid, zoltRingPortShown(domain, portIndex));
        return;
    }
    // The condition as the system has it; its text speaks of the other port
    // being down.
    if (domain->state == ZOLT_STATE_LINKS_DOWN && domain->link[other] != 0) {
        zoltDebugPrint(domain, ZOLT_DEBUG_INFO,
                       "\r\nzoltTransitRingPortDown: ZOLT domain ctrlvid %u rcvd port %P down when in Linksdown state "
                       "and other port is already down",
                       domain->controlVid, zoltRingPortShown(domain, portIndex));
        return;
    }
    const uint8_t old = domain->state;
    domain->link[portIndex] = 0;
    zoltPortEventLog(domain, portIndex, ZOLT_EVENT_DOWN, nullptr);
    if (domain->blockState[portIndex] != ZOLT_BLOCK_BLOCKED)
        zoltPortBlock(domain, portIndex);
    if (domain->link[other] == 0) {
        domain->direction[portIndex] = ZOLT_DIRECTION_UNKNOWN;
        domain->direction[other] = ZOLT_DIRECTION_UNKNOWN;
        domain->state = ZOLT_STATE_LINKS_DOWN;
        return;
    }
    zoltMsgSend(domain, domain->ringPort[other], ZOLT_MSG_LINK_DOWN, ZOLT_STATE_LINKS_DOWN);
    domain->direction[portIndex] = ZOLT_DIRECTION_DOWNSTREAM;
    domain->direction[other] = ZOLT_DIRECTION_UPSTREAM;
    zoltNotify(domain, old, ZOLT_STATE_LINKS_DOWN);
    if (domain->blockState[other] == ZOLT_BLOCK_BLOCKED) {
        zoltPortUnblock(domain, other);
        zoltPortEventLog(domain, other, ZOLT_EVENT_FORWARDING, nullptr);
        utlTimerStart(&domain->doubleFailTimer);
    }
    domain->state = ZOLT_STATE_LINKS_DOWN;
}

void zoltTransitRingPortUp(zoltDomainT *domain, uint32_t portIndex)
{
    const uint32_t other = zoltOtherPort(portIndex);
    if (domain->link[portIndex] != 0) {
        zoltDebugPrint(domain, ZOLT_DEBUG_INFO,
                       "\r\nzoltTransitRingPortUp: ZOLT domain ctrlvid %u rcvd port %P up when port is already up",
                       domain->controlVid, zoltRingPortShown(domain, portIndex));
        return;
    }
    domain->link[portIndex] = 1;
    if (domain->state != ZOLT_STATE_LINKS_DOWN) {
        zoltDebugPrint(domain, ZOLT_DEBUG_INFO,
                       "\r\nzoltTransitRingPortUp: ZOLT domain ctrlvid %u rcvd port %P up when not in linksdown state",
                       domain->controlVid, zoltRingPortShown(domain, portIndex));
        return;
    }
    if (domain->link[other] != 0) {
        // The port stays blocked until the ring is opened.
        domain->state = ZOLT_STATE_PRE_FORWARDING;
        zoltNotify(domain, ZOLT_STATE_LINKS_DOWN, ZOLT_STATE_PRE_FORWARDING);
        utlTimerStop(&domain->doubleFailTimer);
        return;
    }
    if (domain->blockState[portIndex] != ZOLT_BLOCK_FORWARDING) {
        zoltPortUnblock(domain, portIndex);
        zoltPortEventLog(domain, portIndex, ZOLT_EVENT_FORWARDING, nullptr);
    }
    domain->direction[portIndex] = ZOLT_DIRECTION_UPSTREAM;
    domain->direction[other] = ZOLT_DIRECTION_DOWNSTREAM;
    utlTimerStart(&domain->doubleFailTimer);
}

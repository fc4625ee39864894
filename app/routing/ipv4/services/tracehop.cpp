// Stepping a trace: one hop record per TTL from the minimum to one past the
// maximum, its probes one after another, each waiting for its answer or
// its timeout, and the end of the trace with its last message.
#include "ip.h"
#include "ipgroute.h"
#include "ipgsrcaddr.h"
#include "sys.h"
#include "traceint.h"
#include "utlprint.h"

namespace {

constexpr uint32_t TICKS_PER_SECOND_f = 10;

void hopTimerExpired_f(uintptr_t argument)
{
    traceProbeNext(reinterpret_cast<traceHopT *>(argument));
}

// A destination answered at once: one of the router's own addresses or the
// loopback pattern.
bool destinationIsLocal_f(const traceSessionT *session)
{
    if (session->destinationFamily != TRACE_FAMILY_IPV4)
        return false;
    const uint32_t destination = session->destination.ipv4;
    return ipAddressIsOwn(destination) != 0 || (destination & IP_LOOPBACK_BITS) == IP_LOOPBACK_BITS;
}

// The first step: 1 to go on probing from the minimum TTL, 0 when the trace
// ended here.
uint32_t firstStep_f(traceSessionT *session)
{
    traceResultT *result = session->result;
    if (destinationIsLocal_f(session)) {
        result->targetReached = 1;
        traceEnd(session, PING_MSG_TARGET_REACHED);
        return 0;
    }
    if (session->destinationFamily == TRACE_FAMILY_IPV4 &&
        ipRouteLookup(session->destination.ipv4, IP_TOS_ANY, 0) == nullptr) {
        result->active = 0;
        result->finishState = TRACE_FINISH_NONE;
        utlMsgPrint(session->owner, TRACE_MSG_NO_ROUTE, session->destination.ipv4, 0);
        result->lastMessage = pingLastMsgText(PING_MSG_NO_ROUTE);
        if (session->screenOutput != 0)
            tracePromptRestore(session);
        return 0;
    }
    result->currentTtl = session->minimumTtl;
    return 1;
}

// The next hop's record, appended to the hop queue as the current hop, and
// its first probe: 1 sent, 0 not.
uint32_t hopStart_f(traceSessionT *session)
{
    traceResultT *result = session->result;
    traceHopT *hop = traceHopCreate();
    hop->ttl = static_cast<uint16_t>(result->currentTtl);
    hop->sourcePort = traceSourcePortBase(session->owner);
    hop->destinationPort = static_cast<uint16_t>(session->port + result->currentTtl - 1);
    hop->sendTime = sysMicrosecondsGet();
    hop->rttMinimum = PING_RTT_NONE;
    hop->responderFamily = session->destinationFamily;
    hop->session = session;
    utlTimerInit(&hop->hopTimer, UTL_TIMER_TICK_100MS, hopTimerExpired_f, reinterpret_cast<uintptr_t>(hop));
    utlTimerTimeoutSet(&hop->hopTimer, session->timeout * TICKS_PER_SECOND_f);
    result->previousHop = result->currentHop;
    result->currentHop = hop;
    utlQueueAppend(&result->hops, &hop->links);
    if (traceUdpProbeSend(session, hop) == 0)
        return 0;
    hop->probesSent = 1;
    utlTimerStart(&hop->hopTimer);
    return 1;
}

}  // namespace

uint16_t traceSourcePortBase(uint32_t owner)
{
    return static_cast<uint16_t>(TRACE_SOURCE_PORT_BASE + TRACE_PORTS_PER_OWNER * owner);
}

void tracePromptRestore(traceSessionT *session)
{
    uint32_t create = 0;
    const pingSessionT *ping = pingSessionGet(session->owner, &create);
    if (ping != nullptr && ping->result != nullptr && ping->result->active != 0)
        return;
    pingPromptRestore(session->owner, session->savedPrompt);
}

void traceEndKeep(traceSessionT *session)
{
    traceResultT *result = session->result;
    result->active = 0;
    result->finishState = TRACE_FINISH_NONE;
    if (result->currentHop != nullptr)
        utlTimerStop(&result->currentHop->hopTimer);
    if (session->screenOutput != 0) {
        traceLastLinePrint(session);
        tracePromptRestore(session);
    }
}

void traceEnd(traceSessionT *session, uint32_t index)
{
    session->result->lastMessage = pingLastMsgText(index);
    traceEndKeep(session);
}

void traceHopNext(traceSessionT *session)
{
    traceResultT *result = session->result;
    if (result->currentTtl == TRACE_TTL_NOT_STARTED) {
        if (firstStep_f(session) == 0)
            return;
    } else {
        ++result->currentTtl;
    }
    if (session->screenOutput != 0 && result->previousHop != nullptr && result->previousHop->printed == 0)
        traceHopPrint(session, result->previousHop);
    // The IPv4 module went down under the trace (an IPv6 trace has no
    // transport in this image).
    if (session->destinationFamily != TRACE_FAMILY_IPV4 || ipIsEnabled() == 0) {
        if (result->targetReached != 0)
            traceEndKeep(session);
        else
            traceEnd(session, PING_MSG_ABORTED);
        return;
    }
    if (result->targetReached == 0 && result->currentTtl <= session->maximumTtl + 1u && result->active != 0) {
        // A probe that cannot leave ends the trace as a failed echo send
        // ends a ping, rather than leaving it active with the prompt away.
        if (hopStart_f(session) == 0)
            traceEnd(session, PING_MSG_ABORTED);
        return;
    }
    if (session->screenOutput != 0 && result->currentHop != nullptr && result->currentHop->printed == 0)
        traceHopPrint(session, result->currentHop);
    if (result->targetReached != 0)
        traceEndKeep(session);
    else
        traceEnd(session, PING_MSG_UNREACHABLE);
}

void traceProbeNext(traceHopT *hop)
{
    traceSessionT *session = hop->session;
    traceResultT *result = session->result;
    const bool answered = utlTimerIsRunning(&hop->hopTimer) != 0;
    if (answered)
        utlTimerStop(&hop->hopTimer);
    else if (result->active == 0)
        return;
    if (hop->probesSent >= session->number) {
        traceHopNext(session);
        return;
    }
    ++hop->sourcePort;
    hop->sendTime = sysMicrosecondsGet();
    if (traceUdpProbeSend(session, hop) == 0) {
        traceEnd(session, PING_MSG_ABORTED);
        return;
    }
    utlTimerStart(&hop->hopTimer);
    ++hop->probesSent;
}

void traceFinish(uint32_t owner, uint32_t index)
{
    traceSessionT *session = traceSessionFind(owner);
    if (session == nullptr || session->result == nullptr)
        return;
    traceResultT *result = session->result;
    result->lastMessage = pingLastMsgText(index);
    if (result->active == 0)
        return;
    result->active = 0;
    result->finishState = TRACE_FINISH_NONE;
    if (result->currentHop != nullptr)
        utlTimerStop(&result->currentHop->hopTimer);
    if (session->screenOutput != 0)
        tracePromptRestore(session);
}

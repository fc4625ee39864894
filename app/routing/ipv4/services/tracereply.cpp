// Answers to probes: the ICMP errors quoting them, matched to their hop by
// the quoted ports, the round trip and responder kept, the trace stepped or
// ended by the kind of error; and the names of responders from reverse lookups.
#include <cstring>

#include "sys.h"
#include "traceint.h"

namespace {

constexpr uint32_t MICROSECONDS_PER_MS_f = 1000;

traceHopT *hopFind_f(traceResultT *result, bool (*match)(const traceHopT *, uint32_t, uint32_t), uint32_t a,
                     uint32_t b)
{
    for (utlQueueT *link = result->hops.next; link != &result->hops; link = link->next) {
        auto *hop = reinterpret_cast<traceHopT *>(link);
        if (match(hop, a, b))
            return hop;
    }
    return nullptr;
}

bool portsMatch_f(const traceHopT *hop, uint32_t sourcePort, uint32_t destinationPort)
{
    return hop->sourcePort == sourcePort && hop->destinationPort == destinationPort;
}

bool ttlMatch_f(const traceHopT *hop, uint32_t ttl, uint32_t responder)
{
    return hop->ttl == ttl && hop->responder.ipv4 == responder;
}

// What an answer means for the trace (its finish state).
uint32_t classify_f(traceResultT *result, uint32_t type, uint32_t code)
{
    if (type != TRACE_ICMP_UNREACHABLE)
        return TRACE_FINISH_CONTINUE;
    if (code == TRACE_ICMP_PORT_UNREACHABLE) {
        result->targetReached = 1;
        result->lastMessage = pingLastMsgText(PING_MSG_TARGET_REACHED);
    } else {
        result->targetReached = 0;
        result->lastMessage = pingLastMsgText(PING_MSG_UNREACHABLE);
    }
    return TRACE_FINISH_DONE;
}

// Acts on the finish state once the hop's answer is taken in: the trace
// ends after a destination's answer, or goes on with the hop's next probe.
// A late answer to a hop already left behind only counts in its line.
void finishStateAct_f(traceSessionT *session, traceHopT *hop)
{
    traceResultT *result = session->result;
    if (result->finishState == TRACE_FINISH_DONE) {
        result->active = 0;
        result->finishState = TRACE_FINISH_NONE;
        if (result->currentHop != nullptr)
            utlTimerStop(&result->currentHop->hopTimer);
        traceHopNext(session);
    } else if (result->finishState == TRACE_FINISH_CONTINUE && hop == result->currentHop) {
        traceProbeNext(hop);
    }
}

}  // namespace

uint32_t traceHopNameLookup(uint32_t ttl, uint32_t owner, uint32_t responder)
{
    return pingDnsReverseLookupStart(owner, ttl, responder);
}

void pingTraceReplyProcess(int32_t owner, uint32_t type, uint32_t code, uint32_t responder, uint16_t sourcePort,
                           uint16_t destinationPort)
{
    if (owner < 0)
        return;
    traceSessionT *session = traceSessionFind(static_cast<uint32_t>(owner));
    if (session == nullptr || session->result == nullptr || session->result->active == 0)
        return;
    traceResultT *result = session->result;
    traceHopT *hop = hopFind_f(result, portsMatch_f, sourcePort, destinationPort);
    if (hop == nullptr)
        return;
    ++hop->replies;
    pingRttUpdate(&hop->rttMinimum, &hop->rttMaximum, &hop->rttTotal,
                  (sysMicrosecondsGet() - hop->sendTime) / MICROSECONDS_PER_MS_f);
    bool lookup = false;
    if (hop->responder.ipv4 == 0 || hop->responder.ipv4 != responder) {
        // Another router answers for this hop: it is the one shown, and a
        // name found for the one before no longer belongs to it.
        hop->responder = traceAddrT{};
        hop->responder.ipv4 = responder;
        hop->responderFamily = TRACE_FAMILY_IPV4;
        hop->name[0] = '\0';
        lookup = session->addressOnly == 0 && hop->nameRequested == 0;
    }
    result->finishState = classify_f(result, type, code);
    if (lookup) {
        hop->nameRequested = 1;
        if (traceHopNameLookup(hop->ttl, session->owner, responder) != 0)
            return;
    }
    finishStateAct_f(session, hop);
}

void traceHopNameSet(traceSessionT *session, uint32_t ttl, uint32_t responder, const char *name)
{
    if (session == nullptr || session->result == nullptr || session->result->active == 0)
        return;
    traceHopT *hop = hopFind_f(session->result, ttlMatch_f, ttl, responder);
    if (hop == nullptr)
        return;
    const size_t length = name != nullptr ? strnlen(name, TRACE_HOP_NAME_MAX) : 0;
    if (length != 0)
        std::memcpy(hop->name, name, length);
    hop->name[length] = '\0';
    finishStateAct_f(session, hop);
}

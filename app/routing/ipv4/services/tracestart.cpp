// Starting a trace: the source checked or chosen for the destination, the
// result made active and the first hop stepped to.
#include "ip.h"
#include "ipgroute.h"
#include "ipgsrcaddr.h"
#include "traceint.h"
#include "utlprint.h"

namespace {

// A source for an IPv4 trace when the session's is not one of the router's
// addresses: the stored default source when it is one, else the one chosen
// toward the destination, which then becomes the stored default.
void sourceReplace_f(traceSessionT *session)
{
    const uint32_t replaced = session->source.ipv4;
    if (traceDefaults_g.sourceFamily == TRACE_FAMILY_IPV4 && ipAddressIsOwn(traceDefaults_g.source.ipv4) != 0) {
        session->source.ipv4 = traceDefaults_g.source.ipv4;
    } else if (uint32_t chosen = 0; ipSourceAddressGet(session->destination.ipv4, IP_TOS_ANY, &chosen) != 0) {
        session->source.ipv4 = chosen;
        traceDefaults_g.source = traceAddrT{};
        traceDefaults_g.source.ipv4 = chosen;
        traceDefaults_g.sourceFamily = TRACE_FAMILY_IPV4;
    }
    if (replaced != 0)
        utlMsgPrint(session->owner, TRACE_MSG_INVALID_SOURCE, replaced, 0, session->source.ipv4, 0);
}

// The source of the trace: 1 usable, 0 (the message printed and the trace
// ended) not.
uint32_t sourceSettle_f(traceSessionT *session)
{
    const uint32_t owner = session->owner;
    if (session->sourceFamily != session->destinationFamily && session->sourceGiven != 0) {
        utlMsgPrint(owner, TRACE_MSG_TYPES_INCOMPATIBLE);
        traceResultReset(session, 0);
        traceFinish(owner, PING_MSG_TYPE_MISMATCH);
        return 0;
    }
    if (session->destinationFamily == TRACE_FAMILY_IPV6) {
        // The IPv6 core of this image has no interface, route or address to
        // probe from.
        utlMsgPrint(owner, TRACE_MSG_NO_ROUTE_IPV6);
        traceFinish(owner, PING_MSG_ABORTED);
        return 0;
    }
    if (session->sourceFamily != TRACE_FAMILY_IPV4) {
        session->sourceFamily = TRACE_FAMILY_IPV4;
        session->source = traceAddrT{};
        if (ipSourceAddressGet(session->destination.ipv4, IP_TOS_ANY, &session->source.ipv4) == 0) {
            traceFinish(owner, PING_MSG_ABORTED);
            return 0;
        }
    }
    if (ipAddressIsOwn(session->source.ipv4) == 0)
        sourceReplace_f(session);
    return 1;
}

}  // namespace

uint32_t traceStart(uint32_t owner)
{
    traceSessionT *session = traceSessionFind(owner);
    if (session == nullptr || session->result == nullptr)
        return 0;
    if (sourceSettle_f(session) == 0)
        return 0;
    // A trace made active when its name lookup began still holds the hops
    // of the run before: every start begins with an empty result.
    traceResultT *result = session->result;
    traceResultReset(session, 0);
    result->lastMessage = pingLastMsgText(PING_MSG_ACTIVE);
    if (result->active == 0) {
        result->active = 1;
        if (session->screenOutput != 0)
            pingPromptSave(owner, PING_KIND_TRACE, &session->savedPrompt);
    }
    if (session->screenOutput != 0) {
        utlPrint(owner, "\r\nTrace from ");
        traceAddressPrint(owner, session->sourceFamily, &session->source, nullptr, TRACE_PRINT_STYLE_LINE);
        utlPrint(owner, " to ");
        traceAddressPrint(owner, session->destinationFamily, &session->destination, session->hostName,
                          TRACE_PRINT_STYLE_TARGET);
        utlPrint(owner, ", %u-%u hops\r\n", static_cast<uint32_t>(session->minimumTtl),
                 static_cast<uint32_t>(session->maximumTtl));
    }
    traceHopNext(session);
    return 1;
}

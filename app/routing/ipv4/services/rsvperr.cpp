// Errors and confirmations coming back: a PathErr goes on upstream to the
// sender's previous hop, a ResvErr updates the blockade of a failed
// admission and goes on downstream to the receivers it concerns, a ResvConf
// is for a receiver behind this router or passes on towards its own. The
// upcalls of local senders and receivers do nothing: no application sits
// behind them (the proxy agent learns of path state through the local
// sessions' notification instead).
#include "ipgrx.h"
#include "ipgutl.h"
#include "rsvpint.h"

namespace {

void pathErrProcess_f(rsvpPacketT *parsed)
{
    rsvpPathStateT *path = rsvpMsgPathState(parsed);
    if (path == nullptr)
        return;
    if (rsvpIfCodeIsLocal(path->inIfCode))
        rsvpUpcallPathErr(parsed);
    if (rsvpHopIsRemote(path->prevHopAddress))
        rsvpPathErrForward(parsed, path);
    ++rsvpCounters_g.inPathErr;
}

bool senderIs_f(const rsvpPathStateT *path, uintptr_t sender)
{
    return path->senderAddress == sender;
}

// A WF ResvErr concerns a next hop when one of the senders of its SCOPE
// (any sender without one) reaches that next hop's interface; it goes on
// with those senders as its SCOPE.
void wildcardForward_f(const rsvpSessionT *session, const rsvpPacketT *parsed, rsvpResvStateT *resv)
{
    const uint32_t count = rsvpObjScopeCount(parsed);
    if (count == 0) {
        if (rsvpPathStateRoutedTo(session, resv->outIfCode, nullptr, 0) != nullptr)
            rsvpResvErrForward(parsed, resv, nullptr);
        return;
    }
    utlListT senders = rsvpAddressListCreate();
    if (senders == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t sender = rsvpObjScopeAddress(parsed, i);
        if (rsvpPathStateRoutedTo(session, resv->outIfCode, senderIs_f, sender) != nullptr)
            rsvpAddressListAdd(senders, sender);
    }
    if (utlListCountGet(senders) != 0)
        rsvpResvErrForward(parsed, resv, senders);
    rsvpAddressListDestroy(senders);
}

// A receiver on the router itself: one behind the local code, or the proxy
// agent's, whose Resv names one of the router's addresses as its next hop.
bool localReceiver_f(const rsvpResvStateT *resv)
{
    return rsvpIfCodeIsLocal(resv->nextHopLih) || !rsvpHopIsRemote(resv->nextHopAddress);
}

void resvErrProcess_f(rsvpPacketT *parsed)
{
    rsvpSessionT *session = rsvpMsgSession(parsed);
    if (session == nullptr) {
        ++rsvpCounters_g.errNoSessionState;
        return;
    }
    rsvpErrorSpecT error{};
    rsvpObjErrorSpecGet(parsed, &error);
    const bool admission = error.code == RSVP_ERR_ADMISSION;
    if (admission)
        rsvpBlockadeUpdate(session, parsed);
    rsvpFlowspecT failed{};
    if (parsed->flowDescCount != 0)
        rsvpFlowspecFromMsg(&failed, parsed->flowDesc[0].flowspec);
    utlListIterT it;
    utlListIterInit(&it, session->resvList);
    while (utlListIterValid(&it)) {
        auto *resv = reinterpret_cast<rsvpResvStateT *>(utlListIterNext(&it));
        if (rsvpIfCodeSame(resv->outIfCode, parsed->ifCode) != 0)
            continue;
        // A reservation in place that the failed request exceeded was not
        // what failed.
        const bool exceeded = rsvpFlowspecCompare(&failed, resv->flowspec) == RSVP_FLOW_A_COVERS;
        if (admission && (error.flags & RSVP_ERR_FLAG_IN_PLACE) != 0 && exceeded)
            continue;
        if (localReceiver_f(resv))
            rsvpUpcallResvErr(parsed);
        else if (resv->style == RSVP_STYLE_WF)
            wildcardForward_f(session, parsed, resv);
        else
            rsvpResvErrForward(parsed, resv, nullptr);
    }
    ++rsvpCounters_g.inResvErr;
}

}  // namespace

void rsvpPathErrProcess(rsvpPacketT *parsed)
{
    pathErrProcess_f(parsed);
    rsvpPacketFree(parsed);
}

void rsvpResvErrProcess(rsvpPacketT *parsed)
{
    resvErrProcess_f(parsed);
    rsvpPacketFree(parsed);
}

void rsvpResvConfProcess(rsvpPacketT *parsed)
{
    if (ipAddressIsOwn(ipHdrDestination(parsed->ip)) == 0) {
        ++rsvpCounters_g.inResvConf;
        rsvpResvConfForward(parsed);
        return;
    }
    if (rsvpMsgSession(parsed) == nullptr) {
        ++rsvpCounters_g.errNoSessionState;
    } else {
        for (uint32_t i = 0; i < parsed->flowDescCount; ++i)
            rsvpUpcallResvConf(parsed);
        ++rsvpCounters_g.inResvConf;
    }
    rsvpPacketFree(parsed);
}

void rsvpUpcallPathErr(const rsvpPacketT *) {}
void rsvpUpcallResvErr(const rsvpPacketT *) {}
void rsvpUpcallResvConf(const rsvpPacketT *) {}
void rsvpUpcallResvChange(const rsvpResvStateT *) {}

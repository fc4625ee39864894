// The Resv refresh towards one previous hop, built from the session's
// traffic control reservations (which already merge the reservation states
// of each outgoing interface): for every sender behind that hop the
// reservations it feeds are merged (FF: one descriptor per sender; WF and
// SE: one for all), reservations blockaded after an admission failure
// further down are left out, and pending confirmations are answered here
// or carried upstream by the largest reservation.
#include "rsvpint.h"

namespace {

struct refreshT {
    rsvpSessionT *session;
    uint32_t previousHop;
    uint8_t style;
    bool afterBlockade;
    rsvpPathStateT *first;            // the previous hop's first forwarding state
    uint32_t count;                   // descriptors
    rsvpFlowDescT descs[RSVP_FLOWDESC_MAX];
    rsvpFlowspecT flowspecs[RSVP_FLOWDESC_MAX];  // FF: one per sender; WF, SE: [0] for all
    bool sharedMerged;                // WF, SE: flowspecs[0] holds a value
    utlListT sharedFilters;           // SE: the senders; WF: empty
    utlListT scope;                   // WF: the SCOPE senders, nullptr until one is listed
    bool scopeOn;
};

// The refresh being built. Main loop only, and nothing it calls processes
// a message (what it sends to the router itself goes through IP's queue).
refreshT refresh_f;

template <typename T>
T *next_f(utlListIterT *it)
{
    return reinterpret_cast<T *>(utlListIterNext(it));
}

// The reservation is on one of the sender's outgoing interfaces and, for
// FF and SE, covers the sender.
bool applies_f(const refreshT &r, const rsvpTcStateT *tc, const rsvpPathStateT *path)
{
    if (rsvpOutIfListHas(path->outIfList, tc->outIfCode) == 0)
        return false;
    return r.style == RSVP_STYLE_WF || rsvpFilterListHas(tc->filterList, path->senderAddress, path->senderPort) != 0;
}

bool kept_f(const refreshT &r, const rsvpTcStateT *tc, const rsvpPathStateT *path)
{
    return applies_f(r, tc, path) && rsvpBlockadeCheck(tc, path, r.style) == 0;
}

bool forwarding_f(const refreshT &r, const rsvpPathStateT *path)
{
    return path->prevHopAddress == r.previousHop && path->inactive == 0;
}

void confirmAnswer_f(rsvpTcStateT *tc)
{
    if (tc->confirmAddress == 0)
        return;
    rsvpResvConfSend(tc, tc->confirmAddress);
    tc->confirmAddress = 0;
}

// A sender with nobody upstream: the router's own, or one the proxy agent
// speaks for (previous hop 0). Nothing goes upstream for it, and the
// confirmation its reservations wait for is the router's to answer, now.
bool senderHere_f(const rsvpPathStateT *path)
{
    return rsvpIfCodeIsLocal(path->inIfCode) || !rsvpHopIsRemote(path->prevHopAddress);
}

void localSender_f(const refreshT &r, const rsvpPathStateT *path)
{
    utlListIterT it;
    utlListIterInit(&it, r.session->tcList);
    while (utlListIterValid(&it)) {
        rsvpTcStateT *tc = next_f<rsvpTcStateT>(&it);
        if (applies_f(r, tc, path))
            confirmAnswer_f(tc);
    }
}

void counts_f(const refreshT &r, const rsvpPathStateT *path, uint32_t *applying, uint32_t *kept)
{
    utlListIterT it;
    utlListIterInit(&it, r.session->tcList);
    while (utlListIterValid(&it)) {
        const rsvpTcStateT *tc = next_f<const rsvpTcStateT>(&it);
        if (!applies_f(r, tc, path))
            continue;
        ++*applying;
        if (rsvpBlockadeCheck(tc, path, r.style) == 0)
            ++*kept;
    }
}

// WF: once a sender's reservations lie on more than one interface, the
// Resv lists the senders (that one and those after it) that some
// reservation state of their interfaces asks for.
void scopeSender_f(refreshT *r, const rsvpPathStateT *path)
{
    utlListIterT it;
    utlListIterInit(&it, r->session->resvList);
    while (utlListIterValid(&it)) {
        const rsvpResvStateT *resv = next_f<const rsvpResvStateT>(&it);
        if (rsvpOutIfListHas(path->outIfList, resv->outIfCode) == 0)
            continue;
        if (utlListCountGet(resv->scopeList) != 0 && rsvpAddressListHas(resv->scopeList, path->senderAddress) == 0)
            continue;
        if (r->scope == nullptr && (r->scope = rsvpAddressListCreate()) == nullptr)
            return;
        rsvpAddressListAdd(r->scope, path->senderAddress);
        return;
    }
}

// Merges the sender's reservations into `into` (the first one copied when
// `started` is false): by least upper bound, or by greatest lower bound
// for a sender all of whose reservations are blockaded. 1 when any merged.
bool merge_f(const refreshT &r, const rsvpPathStateT *path, bool allBlockaded, rsvpFlowspecT *into, bool started)
{
    utlListIterT it;
    utlListIterInit(&it, r.session->tcList);
    while (utlListIterValid(&it)) {
        const rsvpTcStateT *tc = next_f<const rsvpTcStateT>(&it);
        if (tc->flowspec == nullptr || tc->flowspec->length == 0)
            continue;
        if (!(allBlockaded ? applies_f(r, tc, path) : kept_f(r, tc, path)))
            continue;
        if (!started)
            *into = *tc->flowspec;
        else if (allBlockaded)
            rsvpFlowspecMergeMin(into, tc->flowspec);
        else
            rsvpFlowspecMergeMax(into, tc->flowspec);
        started = true;
    }
    return started;
}

bool described_f(const refreshT &r, const rsvpPathStateT *path)
{
    for (uint32_t i = 0; i < r.count; ++i)
        if (rsvpFilterListHas(r.descs[i].filterList, path->senderAddress, path->senderPort) != 0)
            return true;
    return false;
}

// FF: the sender's own descriptor, unless an earlier state of it has one.
void fixedSender_f(refreshT *r, const rsvpPathStateT *path, bool allBlockaded)
{
    if (r->count == RSVP_FLOWDESC_MAX || described_f(*r, path))
        return;
    rsvpFlowspecT *flowspec = &r->flowspecs[r->count];
    if (!merge_f(*r, path, allBlockaded, flowspec, false))
        return;
    utlListT filters = rsvpFilterListCreate();
    if (filters == nullptr)
        return;
    if (rsvpFilterListAdd(filters, path->senderAddress, path->senderPort) == nullptr) {
        rsvpFilterListDestroy(filters);
        return;
    }
    rsvpFlowDescT *desc = &r->descs[r->count++];
    *desc = rsvpFlowDescT{};
    desc->flowspec = {flowspec->body, flowspec->length};
    desc->filterList = filters;
}

// One sender behind the previous hop; false when the refresh must end
// without a Resv (after a blockade, a sender whose every reservation is
// blockaded).
bool sender_f(refreshT *r, rsvpPathStateT *path)
{
    if (r->first == nullptr)
        r->first = path;
    if (senderHere_f(path)) {
        localSender_f(*r, path);
        return true;
    }
    uint32_t applying = 0;
    uint32_t kept = 0;
    counts_f(*r, path, &applying, &kept);
    if (r->style == RSVP_STYLE_WF) {
        r->scopeOn = r->scopeOn || kept > 1;
        if (r->scopeOn)
            scopeSender_f(r, path);
    }
    if (applying == 0)
        return true;
    const bool allBlockaded = kept == 0;
    if (allBlockaded && r->afterBlockade)
        return false;
    if (r->style == RSVP_STYLE_FF) {
        fixedSender_f(r, path, allBlockaded);
        return true;
    }
    if (merge_f(*r, path, allBlockaded, &r->flowspecs[0], r->sharedMerged)) {
        r->sharedMerged = true;
        if (r->style == RSVP_STYLE_SE)
            rsvpFilterListAdd(r->sharedFilters, path->senderAddress, path->senderPort);
    }
    return true;
}

// A reservation that some sender of the refresh feeds outside a blockade.
bool takesPart_f(const refreshT &r, const rsvpTcStateT *tc)
{
    utlListIterT it;
    utlListIterInit(&it, r.session->pathList);
    while (utlListIterValid(&it)) {
        const rsvpPathStateT *path = next_f<const rsvpPathStateT>(&it);
        if (forwarding_f(r, path) && !senderHere_f(path) && kept_f(r, tc, path))
            return true;
    }
    return false;
}

// The largest reservation of the refresh hands its pending confirmation
// upstream (returned); every other one answers its own at once.
uint32_t confirmationsSettle_f(const refreshT &r)
{
    rsvpTcStateT *largest = nullptr;
    utlListIterT it;
    utlListIterInit(&it, r.session->tcList);
    while (utlListIterValid(&it)) {
        rsvpTcStateT *tc = next_f<rsvpTcStateT>(&it);
        if (!takesPart_f(r, tc))
            continue;
        if (largest == nullptr) {
            largest = tc;
        } else if (rsvpFlowspecCompare(tc->flowspec, largest->flowspec) == RSVP_FLOW_A_COVERS) {
            confirmAnswer_f(largest);
            largest = tc;
        } else {
            confirmAnswer_f(tc);
        }
    }
    if (largest == nullptr)
        return 0;
    const uint32_t receiver = largest->confirmAddress;
    largest->confirmAddress = 0;
    return receiver;
}

void sharedDescriptor_f(refreshT *r)
{
    if (!r->sharedMerged)
        return;
    if (r->style == RSVP_STYLE_SE && utlListCountGet(r->sharedFilters) == 0)
        return;
    rsvpFlowDescT *desc = &r->descs[r->count++];
    *desc = rsvpFlowDescT{};
    desc->flowspec = {r->flowspecs[0].body, r->flowspecs[0].length};
    desc->filterList = r->sharedFilters;
}

void refreshFree_f(refreshT *r)
{
    if (r->style == RSVP_STYLE_FF)
        for (uint32_t i = 0; i < r->count; ++i)
            rsvpFilterListDestroy(r->descs[i].filterList);
    if (r->sharedFilters != nullptr)
        rsvpFilterListDestroy(r->sharedFilters);
    if (r->scope != nullptr)
        rsvpAddressListDestroy(r->scope);
}

bool build_f(refreshT *r)
{
    utlListIterT it;
    utlListIterInit(&it, r->session->pathList);
    while (utlListIterValid(&it)) {
        rsvpPathStateT *path = next_f<rsvpPathStateT>(&it);
        if (forwarding_f(*r, path) && !sender_f(r, path))
            return false;
    }
    return true;
}

}  // namespace

uint32_t rsvpResvRefresh(rsvpSessionT *session, uint32_t previousHop, uint32_t afterBlockade)
{
    utlListIterT it;
    utlListIterInit(&it, session->resvList);
    if (!utlListIterValid(&it))
        return 0;
    refreshT &r = refresh_f;
    r.session = session;
    r.previousHop = previousHop;
    r.style = next_f<const rsvpResvStateT>(&it)->style;
    r.afterBlockade = afterBlockade != 0;
    r.first = nullptr;
    r.count = 0;
    r.sharedMerged = false;
    r.scope = nullptr;
    r.scopeOn = false;
    r.sharedFilters = r.style != RSVP_STYLE_FF ? rsvpFilterListCreate() : nullptr;
    uint32_t sent = 0;
    if ((r.style == RSVP_STYLE_FF || r.sharedFilters != nullptr) && build_f(&r)) {
        const uint32_t confirm = confirmationsSettle_f(r);
        sharedDescriptor_f(&r);
        if (r.count != 0) {
            rsvpResvSend(session, r.style, r.first, r.descs, r.count, confirm, r.scope);
            sent = 1;
        }
    }
    refreshFree_f(&r);
    return sent;
}

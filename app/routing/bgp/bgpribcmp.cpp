// The comparison chain of best-route selection: thirteen steps in a fixed
// order, cheap ones first; the first step that prefers one route decides.
// With the SELECTION debug option each step writes its verdict.
#include "bgpdb.h"
#include "bgprib.h"
#include "utllist.h"

namespace {

constexpr uint32_t A_f = BGP_RIB_A_BETTER;
constexpr uint32_t B_f = BGP_RIB_B_BETTER;
constexpr uint32_t EQUAL_f = BGP_RIB_EQUIVALENT;
constexpr const char *EQUIVALENT_f = "routes equivalent";

// A step's verdict and the reason it gives.
struct verdictT {
    uint32_t result;
    const char *reason;
};

using stepFnT = verdictT (*)(const bgpRibRouteT *a, const bgpRibRouteT *b);

// The lower value wins.
verdictT lower_f(uint32_t a, uint32_t b, const char *aReason, const char *bReason)
{
    if (a < b)
        return {A_f, aReason};
    if (b < a)
        return {B_f, bReason};
    return {EQUAL_f, EQUIVALENT_f};
}

bool unusable_f(const bgpRibRouteT *route) { return (route->flags & BGP_RIB_ROUTE_UNUSABLE) != 0; }
bool withdrawn_f(const bgpRibRouteT *route) { return (route->flags & BGP_RIB_ROUTE_WITHDRAWN) != 0; }
bool aggregate_f(const bgpRibRouteT *route) { return (route->flags & BGP_RIB_ROUTE_AGGREGATE) != 0; }
bool local_f(const bgpRibRouteT *route) { return route->peerIndex == BGP_RIB_PEER_LOCAL; }

// Calls fn(segment) for each segment of the route's AS path until it returns true.
template <typename fnT>
void segmentsEach_f(const bgpRibRouteT *route, fnT fn)
{
    const bgpAsPathSegListT *path = route->attributes->asPathList;
    if (path == nullptr || path->segments == nullptr)
        return;
    utlListIterT walk{};
    if (utlListIterInit(&walk, path->segments) != 0)
        return;
    while (utlListIterValid(&walk)) {
        const auto *segment = reinterpret_cast<const bgpAsPathSegT *>(utlListIterGet(&walk));
        if (fn(segment))
            return;
    }
}

bool confedSegment_f(const bgpAsPathSegT *segment)
{
    return segment->segType == BGP_AS_CONFED_SEQUENCE || segment->segType == BGP_AS_CONFED_SET;
}

uint32_t asPathLength_f(const bgpRibRouteT *route)
{
    uint32_t length = 0;
    segmentsEach_f(route, [&](const bgpAsPathSegT *segment) {
        if (segment->segType == BGP_AS_SEQUENCE || segment->segType == BGP_AS_CONFED_SEQUENCE)
            length += segment->numAs;
        else if ((segment->segType == BGP_AS_SET || segment->segType == BGP_AS_CONFED_SET) && segment->numAs != 0)
            length += 1;
        return false;
    });
    return length;
}

// The AS a route came from for the MED step; false when it has none.
bool neighbourAs_f(const bgpRibRouteT *route, uint32_t *as)
{
    if (local_f(route)) {
        *as = 0;
        return true;
    }
    const bgpPeerT *peer = bgpRibRoutePeer(route);
    if (peer != nullptr && peer->peerType == BGP_PEER_TYPE_EXTERNAL) {
        *as = peer->config.remoteAs;
        return true;
    }
    bool found = false;
    segmentsEach_f(route, [&](const bgpAsPathSegT *segment) {
        if (segment->segType != BGP_AS_SEQUENCE && segment->segType != BGP_AS_SET)
            return false;
        if (segment->numAs != 0) {
            *as = segment->asNumbers[0];
            found = true;
        }
        return true;
    });
    return found;
}

uint32_t routerId_f(const bgpRibRouteT *route)
{
    if (route->attributes->originatorPresent != 0)
        return route->attributes->originatorId;
    const bgpPeerT *peer = bgpRibRoutePeer(route);
    return peer != nullptr ? peer->remoteBgpId : bgpMainRouterIdGet();
}

uint32_t neighbourAddress_f(const bgpRibRouteT *route)
{
    const bgpPeerT *peer = bgpRibRoutePeer(route);
    return peer != nullptr ? peer->config.address : 0;
}

verdictT reachability_f(const bgpRibRouteT *a, const bgpRibRouteT *b)
{
    if (unusable_f(a))
        return unusable_f(b) ? verdictT{A_f, "both A&B unreachable"} : verdictT{B_f, "A unreachable"};
    if (withdrawn_f(a))
        return unusable_f(b) ? verdictT{A_f, "A withdrawn B unreachable"} : verdictT{B_f, "A withdrawn"};
    if (withdrawn_f(b) || unusable_f(b))
        return {A_f, "B withdrawn or unreachable"};
    return {EQUAL_f, EQUIVALENT_f};
}

verdictT weight_f(const bgpRibRouteT *, const bgpRibRouteT *) { return {EQUAL_f, EQUIVALENT_f}; }

// An aggregate route is never preferred for its local preference: it loses
// to every other route at the route type step, or a learned route of the
// aggregate's own prefix would leave the IP route table.
verdictT localPref_f(const bgpRibRouteT *a, const bgpRibRouteT *b)
{
    if (aggregate_f(a) != aggregate_f(b))
        return {EQUAL_f, EQUIVALENT_f};
    return lower_f(b->attributes->localPref, a->attributes->localPref, "A higher Pref", "B higher Pref");
}

verdictT routeType_f(const bgpRibRouteT *a, const bgpRibRouteT *b)
{
    if (aggregate_f(a) != aggregate_f(b))
        return aggregate_f(a) ? verdictT{B_f, "A is an aggregate"} : verdictT{A_f, "B is an aggregate"};
    if (local_f(a) != local_f(b))
        return local_f(a) ? verdictT{A_f, "A is local"} : verdictT{B_f, "B is local"};
    return {EQUAL_f, EQUIVALENT_f};
}

verdictT asPathLengthStep_f(const bgpRibRouteT *a, const bgpRibRouteT *b)
{
    return lower_f(asPathLength_f(a), asPathLength_f(b), "A shorter AS-path", "B shorter AS-path");
}

verdictT origin_f(const bgpRibRouteT *a, const bgpRibRouteT *b)
{
    constexpr uint8_t INCOMPLETE = 2;
    const uint8_t originA = a->attributes->origin;
    const uint8_t originB = b->attributes->origin;
    if (originA > INCOMPLETE || originB > INCOMPLETE)
        return {EQUAL_f, EQUIVALENT_f};
    return lower_f(originA, originB, "A has better Origin", "B has better Origin");
}

verdictT med_f(const bgpRibRouteT *a, const bgpRibRouteT *b)
{
    uint32_t asA = 0;
    uint32_t asB = 0;
    if (!neighbourAs_f(a, &asA) || !neighbourAs_f(b, &asB) || asA != asB)
        return {EQUAL_f, EQUIVALENT_f};
    return lower_f(a->attributes->med, b->attributes->med, "A lower MED", "B lower MED");
}

verdictT pathType_f(const bgpRibRouteT *a, const bgpRibRouteT *b)
{
    auto confed = [](const bgpRibRouteT *route) {
        bool found = false;
        segmentsEach_f(route, [&](const bgpAsPathSegT *segment) { return found = confedSegment_f(segment); });
        return found;
    };
    const bool confedA = confed(a);
    const bool confedB = confed(b);
    if (confedA == confedB)
        return {EQUAL_f, EQUIVALENT_f};
    return confedB ? verdictT{A_f, "A is external"} : verdictT{B_f, "B is external"};
}

verdictT nextHopCost_f(const bgpRibRouteT *a, const bgpRibRouteT *b)
{
    if (a->attributes->nextHop == b->attributes->nextHop)
        return {EQUAL_f, EQUIVALENT_f};
    return lower_f(bgpRibNextHopCostGet(a), bgpRibNextHopCostGet(b), "A lower cost to NEXTHOP",
                   "B lower cost to NEXTHOP");
}

verdictT age_f(const bgpRibRouteT *, const bgpRibRouteT *) { return {EQUAL_f, EQUIVALENT_f}; }

verdictT routerIdStep_f(const bgpRibRouteT *a, const bgpRibRouteT *b)
{
    return lower_f(routerId_f(a), routerId_f(b), "A lower BGP ID", "B lower BGP ID");
}

verdictT clusterListLength_f(const bgpRibRouteT *a, const bgpRibRouteT *b)
{
    auto count = [](const bgpRibRouteT *route) {
        const utlListT list = route->attributes->clusterList;
        return list != nullptr ? utlListCountGet(list) : 0u;
    };
    return lower_f(count(a), count(b), "A has shorter cluster list", "B has shorter cluster list");
}

verdictT neighbourIp_f(const bgpRibRouteT *a, const bgpRibRouteT *b)
{
    return lower_f(neighbourAddress_f(a), neighbourAddress_f(b), "A lower Peer IP Address",
                   "B lower Peer IP Address");
}

struct stepT {
    const char *name;
    stepFnT function;
};

constexpr stepT STEPS_f[] = {
    {"bgpRibRouteCompareReachability", reachability_f},
    {"bgpRibRouteCompareWeight", weight_f},
    {"bgpRibRouteCompareLocalPref", localPref_f},
    {"bgpRibRouteCompareRouteType", routeType_f},
    {"bgpRibRouteCompareAsPathLength", asPathLengthStep_f},
    {"bgpRibRouteCompareOrigin", origin_f},
    {"bgpRibRouteCompareMed", med_f},
    {"bgpRibRouteComparePathType", pathType_f},
    {"bgpRibRouteCompareNextHopCost", nextHopCost_f},
    {"bgpRibRouteCompareAge", age_f},
    {"bgpRibRouteCompareRouterId", routerIdStep_f},
    {"bgpRibRouteCompareClusterListLength", clusterListLength_f},
    {"bgpRibRouteCompareNeighbourIp", neighbourIp_f},
};

}  // namespace

uint32_t bgpRibRouteCompareStep(const bgpRibRouteT *a, const bgpRibRouteT *b, const char **step)
{
    for (const stepT &row : STEPS_f) {
        const verdictT verdict = row.function(a, b);
        bgpRibDebug(BGP_DEBUG_SELECTION, "%s: %s\r\n", row.name, verdict.reason);
        if (verdict.result != EQUAL_f) {
            if (step != nullptr)
                *step = row.name;
            return verdict.result;
        }
    }
    if (step != nullptr)
        *step = nullptr;
    return EQUAL_f;
}

uint32_t bgpRibRouteCompare(const bgpRibRouteT *a, const bgpRibRouteT *b)
{
    return bgpRibRouteCompareStep(a, b, nullptr);
}

// Damping's displays: the parameter sets, the table of routes with a history
// on the ring, and the estimate of the time to a route's next state change.
#include "bgpdamp.h"
#include "bgpdampeng.h"
#include "bgpdb.h"
#include "bgprib.h"
#include "utldate.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

// Times past a day are reported as excessive (still shown, hours modulo 24).
constexpr uint32_t daySeconds_f = 86400;
// 2^(-1/4): a quarter of a half-life.
constexpr float quarterDecay_f = 0.8408964f;

void rule_f(uint32_t handle) { utlPrint(handle, "\r\n%r", '-', 80); }

utlDateTimeT duration_f(uint32_t seconds)
{
    utlDateTimeT time{};
    time.hour = static_cast<uint8_t>(seconds / 3600 % 24);
    time.minute = static_cast<uint8_t>(seconds / 60 % 60);
    time.second = static_cast<uint8_t>(seconds % 60);
    time.kind = UTL_DATE_TIME_KIND_DATE_TIME;
    return time;
}

char statusChar_f(const bgpRibRouteT *route)
{
    if ((route->flags & BGP_RIB_ROUTE_UNREACHABLE) != 0)
        return '*';
    if ((route->flags & BGP_RIB_ROUTE_AGGREGATE) != 0)
        return 'a';
    const bgpRibNodeT *node = route->node;
    if (node->routes != route || node->sendingCopy == nullptr)
        return ' ';
    if ((node->flags & BGP_RIB_NODE_SUMMARISED) != 0)
        return 's';
    if (node->sendingCopy->peerIndex == route->peerIndex &&
        (route->flags & (BGP_RIB_ROUTE_UNSORTED | BGP_RIB_ROUTE_WITHDRAWN)) == 0)
        return '>';
    return ' ';
}

char originChar_f(const bgpRibRouteT *route)
{
    if (route->attributes == nullptr)
        return 'W';
    switch (route->attributes->origin) {
    case 0: return 'i';
    case 1: return 'e';
    case 2: return '?';
    default: return ' ';
    }
}

}  // namespace

void bgpDampShowOneParamSet(uint32_t handle, uint32_t index)
{
    const bgpDampParamSetT *set = bgpDampParamSetGet(index);
    if (set == nullptr) {
        utlPrint(handle, "\r\nSpecified parameterset not found\r\n\r\n");
        return;
    }
    utlPrint(handle, "\r\nParameterset %u\r\n", index);
    if (set->description[0] == '\0')
        utlPrint(handle, "  <Parameterset%u>\r\n", index);
    else
        utlPrint(handle, "  %w\r\n", set->description, 63);
    utlPrint(handle, "  Current status ..... %s\r\n", set->enabled != 0 ? "ENABLED" : "DISABLED");
    utlPrint(handle, "  Suppression ........ %U      Reuse .......... %u\r\n", set->suppression, -5, set->reuse);
    utlPrint(handle, "  Half life .......... %u min %r  Maximum Hold ... 1:%u\r\n", set->halfLife, ' ',
             set->halfLife <= 9 ? 3 : 2, set->maxHold);
}

void bgpDampShowParamSets(uint32_t handle)
{
    for (uint32_t i = 0; i <= BGP_DAMP_SET_MAX; ++i)
        if (bgpDampParamSetGet(i) != nullptr)
            bgpDampShowOneParamSet(handle, i);
}

uint32_t bgpDampSecsSinceStateChange(const bgpDampDataT *history)
{
    return (bgpDampEngine_g.ring.tickCount - history->lastStateChangeTick) * BGP_DAMP_TICK_SECONDS;
}

uint32_t bgpDampGetSecsToNextStateChange(bgpDampDataT *history, uint32_t state)
{
    const bgpDampParamSetT *set = history->paramSet;
    const uint32_t target = state == BGP_DAMP_STATE_SUPPRESSED ? set->reuse : set->forget;
    const uint32_t saved = history->fom;
    uint32_t seconds = 0;
    // Whole half-lives first, then quarters, then the ticks of the table.
    while ((history->fom >> 1) > target) {
        history->fom >>= 1;
        seconds += 60 * set->halfLife;
    }
    bgpDampTrace(__func__, "Time a = %u, FoM = %u", seconds, history->fom);
    for (;;) {
        const auto next = static_cast<uint32_t>(static_cast<float>(history->fom) * quarterDecay_f);
        if (next <= target)
            break;
        history->fom = next;
        seconds += 15 * set->halfLife;
    }
    bgpDampTrace(__func__, "Time b = %u, FoM = %u", seconds, history->fom);
    const uint32_t ticks = bgpDampIndexLookup(history, state);
    seconds += BGP_DAMP_TICK_SECONDS * ticks;
    bgpDampTrace(__func__, "Time c = %u,  Ticks = %u", seconds, ticks);
    history->fom = saved;
    return seconds;
}

void bgpDampShowRoute(uint32_t handle, bgpRibRouteT *route)
{
    auto *history = static_cast<bgpDampDataT *>(route->dampingDataPt);
    if (history == nullptr) {
        bgpDampError(__func__, "No damping history available");
        return;
    }
    const bgpDampParamSetT *set = history->paramSet;
    if (set == nullptr) {
        bgpDampError(__func__, "Parameterset is not available ");
        return;
    }
    const uint32_t state = bgpDampRouteState(route);
    const uint32_t passed = bgpDampSecsSinceStateChange(history);
    const uint32_t toPass = bgpDampGetSecsToNextStateChange(history, state);
    if (passed > daySeconds_f || toPass > daySeconds_f)
        bgpDampError(__func__, "secondsPassed %u or secondsToPass %u excessive", passed, toPass);
    char prefix[24];
    utlSnprint(prefix, sizeof prefix, "%I/%u", route->node->address, 0u, static_cast<uint32_t>(route->node->length));
    utlPrint(handle, "\r\n%U  %w  ", set->index, 3, prefix, 18);
    const bool withdrawn = (route->flags & BGP_RIB_ROUTE_WITHDRAWN) != 0 || route->attributes == nullptr;
    utlPrint(handle, "%I  ", withdrawn ? route->withdrawnNextHop : route->attributes->nextHop, 0u);
    const utlDateTimeT since = duration_f(passed);
    const utlDateTimeT until = duration_f(toPass);
    utlPrint(handle, "%c%c%c  %U  %U  %T  %T", statusChar_f(route), originChar_f(route),
             state == BGP_DAMP_STATE_SUPPRESSED ? 'S' : 'M', history->fom, 5, history->flaps, 5, &since, &until);
}

void bgpDampShowRoutes(uint32_t handle)
{
    rule_f(handle);
    utlPrint(handle, "\r\nPar  Prefix/Mask         Next Hop     Current    Pen    Num   Last St   Next St"
                     "\r\nSet                                     State  (FoM)  Flaps    Change    Change");
    rule_f(handle);
    uint32_t lines = 0;
    const bgpDampArrayT &ring = bgpDampEngine_g.ring;
    for (uint32_t q = 0; ring.tag == BGP_DAMP_TAG && q < ring.length; ++q) {
        const utlQueueT *queue = &ring.queues[q];
        for (utlQueueT *element = queue->next; element != nullptr && element != queue; element = element->next) {
            auto *history = reinterpret_cast<bgpDampDataT *>(element);
            if (history->tag != BGP_DAMP_TAG || history->routePt == nullptr) {
                bgpDampError(__func__, "entryPt %x or routePt %x invalid", bgpTracePointer(history),
                             bgpTracePointer(history->routePt));
                continue;
            }
            bgpDampDecayFoM(history);
            bgpDampShowRoute(handle, history->routePt);
            ++lines;
        }
    }
    if (lines == 0)
        utlPrint(handle, "\r\nNo routes with a history of instability");
    rule_f(handle);
    utlPrint(handle, "\r\nStatus Flags : >=Best route for the given prefix, *=Unreachable next hop\r\n"
                     "               A=Aggregate route, S=Aggregate Suppressed");
    utlPrint(handle, "\r\nOrigin Flags : i=Internal, e=External, ?=Incomplete, W=Withdrawn\r\n"
                     "Damping Flags: S=Damping Suppressed, M=Damping Monitored\r\n\n");
}

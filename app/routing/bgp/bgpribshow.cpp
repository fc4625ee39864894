// The route table display: the heading, every selected route of the nodes
// in tree order, and the legend. It runs on the command thread and gives
// the main loop a turn every few nodes, going on from its walk slot, which
// node deletion moves back to the node before; and the figures of the
// summary.
#include "bgpcmdshow.h"
#include "bgprib.h"
#include "cmd.h"
#include "mono.h"
#include "shim_thread.h"
#include "tty.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

constexpr uint32_t HEADING_RULE_f = 75;
constexpr uint32_t LEGEND_RULE_f = 74;
constexpr uint32_t NODES_PER_TURN_f = 4;

// The columns of the route lines (see bgpribshowroute.cpp).
constexpr uint32_t PREFIX_PAD_f = 14;
constexpr uint32_t NEXT_HOP_PAD_f = 9;
constexpr uint32_t ORIGIN_PAD_f = 6;
constexpr uint32_t MED_PAD_f = 9;
constexpr uint32_t ORIGINATOR_PAD_f = 8;

// Set for the whole display: the slot alone goes back to null when the
// first node is deleted during a turn, which must not let a second display
// share the slot.
bool running_f = false;

uint32_t commandThreadTurn_f(uint32_t handle)
{
    if (cmdThreadRecord_g == nullptr || threadIsCurrent(cmdThreadRecord_g) == FALSE)
        return 1;
    // Wait while the session holds more output than it takes, then one turn.
    if (cmdOutputPace(handle) == 0)
        return 0;
    threadYield(cmdThreadRecord_g);
    return 1;
}

bgpRibShowTurnFnT turn_f = commandThreadTurn_f;

bool buffersShort_f() { return monoAppBufferFreeCountGet() <= monoAppBufferLevel2Get(); }

void heading_f(uint32_t handle)
{
    utlPrint(handle, "\r\nBGP route table\r\n");
    utlPrint(handle, "%r\r\n", '-', HEADING_RULE_f);
    utlPrint(handle, "    Prefix%rNext hop%rOrigin%rMED%rLocal pref\r\n", ' ', PREFIX_PAD_f, ' ', NEXT_HOP_PAD_f,
             ' ', ORIGIN_PAD_f, ' ', MED_PAD_f);
    utlPrint(handle, "  Originator%rPath\r\n", ' ', ORIGINATOR_PAD_f);
    utlPrint(handle, "  Cluster List\r\n");
    utlPrint(handle, "%r\r\n", '-', HEADING_RULE_f);
}

bool selected_f(const bgpRibNodeT *node, uint32_t address, uint32_t mask)
{
    return address == 0 || (node->address & mask) == (address & mask);
}

}  // namespace

void bgpRibShowTurnSet(bgpRibShowTurnFnT turn) { turn_f = turn != nullptr ? turn : commandThreadTurn_f; }

void bgpRibShowRoutes(uint32_t handle, uint32_t address, uint32_t mask, uint32_t wellKnownCommunity,
                      uint32_t community, const uint32_t *regExp, uint32_t peerIndex)
{
    bgpRibNodeT *&slot = bgpRibWalkSlots_g[BGP_RIB_WALK_DISPLAY];
    if (running_f || slot != nullptr)
        return;
    running_f = true;
    heading_f(handle);
    ttyOutputAbortedClear(handle);
    uint32_t written = 0;
    uint32_t walked = 0;
    for (bgpRibNodeT *node = bgpRibNodeGetNext(nullptr); node != nullptr && ttyOutputAbortedGet(handle) == 0;
         node = bgpRibNodeGetNext(slot)) {
        if (buffersShort_f()) {
            utlMsgPrint(handle, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, BGP_MODULE_ID, BGP_SHOW_MSG_ROUTE_BUFFERS));
            break;
        }
        slot = node;
        if (selected_f(node, address, mask)) {
            for (const bgpRibRouteT *route = node->routes; route != nullptr; route = route->next) {
                if (bgpRibShowRouteFilter(peerIndex, wellKnownCommunity, community, regExp, route) != 0)
                    written += bgpRibShowRoute(handle, node, route);
            }
        }
        // The turn may free the node: the walk goes on from the slot.
        if (++walked % NODES_PER_TURN_f == 0 && turn_f(handle) == 0)
            break;
    }
    if (written == 0)
        utlPrint(handle, "No RIB-Out routes available.\r\n\r\n");
    utlPrint(handle, "%r", '-', LEGEND_RULE_f);
    utlPrint(handle, "\r\nFlags: >=Best route for the given prefix, *=Unreachable next hop\r\n"
                     "       A=Aggregate route, S=Aggregate Suppressed, D=Damped, W=Withdrawn\r\n\n");
    slot = nullptr;
    running_f = false;
}

void bgpRibStats(uint32_t *iteration, uint32_t *routes, uint32_t *memory)
{
    bgpRibMemoryGet(iteration, routes, memory);
}

// What route selection tells the aggregates: a node's best route became
// usable (an aggregate over it may start, be marked over it, or change its
// ORIGIN) or was withdrawn or became unusable (an aggregate over it may have
// lost its last contributor). These run on the main loop and walk with the
// RIB's own slot, without turns.
#include "bgpaggr.h"

namespace {

using aggregateFnT = void (*)(bgpAggregateT *aggregate, bgpRibNodeT *node);

// Calls the function for every aggregate that covers the node.
void eachCovering_f(bgpRibNodeT *node, aggregateFnT function)
{
    if (utlListStateGet(bgpAggregateList_g) != UTL_LIST_STATE_ITEMS)
        return;
    utlListIterT iterator{};
    if (utlListIterInit(&iterator, bgpAggregateList_g) != 0)
        return;
    while (utlListIterValid(&iterator)) {
        auto *aggregate = reinterpret_cast<bgpAggregateT *>(utlListIterGet(&iterator));
        if (bgpAggregateCovers(aggregate, node) != 0)
            function(aggregate, node);
    }
}

void added_f(bgpAggregateT *aggregate, bgpRibNodeT *node)
{
    if ((aggregate->flags & BGP_AGGREGATE_ACTIVE) == 0) {
        bgpRibAggregateCmdAdd(aggregate, BGP_RIB_WALK_AGGREGATE);
        return;
    }
    if ((aggregate->flags & BGP_AGGREGATE_SUMMARY) != 0 && bgpRibAggregateNodeMark(node) == 0)
        return;
    bgpRibAggregateRecalcOrigin(node, aggregate);
}

void withdrawn_f(bgpAggregateT *aggregate, bgpRibNodeT *node)
{
    if ((aggregate->flags & BGP_AGGREGATE_ACTIVE) == 0)
        return;
    if (bgpRibAggregateContributorFind(aggregate, BGP_RIB_WALK_AGGREGATE) != 0) {
        bgpRibAggregateRecalcOrigin(node, aggregate);
        return;
    }
    bgpRibAggregateCmdDelete(aggregate, BGP_RIB_WALK_AGGREGATE);
}

}  // namespace

void bgpRibAggregateAddCheck(bgpRibNodeT *node)
{
    bgpTracePrint("bgpRibAggregateAddCheck %I/%u\r\n", node->address, 0u, static_cast<uint32_t>(node->length));
    const bgpTraceDepthT depth;
    eachCovering_f(node, added_f);
}

void bgpRibAggregateWithdrawnCheck(bgpRibNodeT *node)
{
    bgpTracePrint("bgpRibAggregateWithdrawnCheck %I/%u\r\n", node->address, 0u, static_cast<uint32_t>(node->length));
    const bgpTraceDepthT depth;
    eachCovering_f(node, withdrawn_f);
}

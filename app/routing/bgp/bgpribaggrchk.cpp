// What route selection tells the aggregates: a node's best route became
// usable (an aggregate over it may start, be marked over it, or change its
// ORIGIN) or was withdrawn or became unusable (an aggregate over it may have
// lost its last contributor). These run on the main loop and walk with the
// RIB's own slot, without turns.
#include "bgpaggr.h"

namespace {

// The node a check is about, for the aggregates that cover it.
using checkFnT = void (*)(bgpAggregateT *aggregate, bgpRibNodeT *node);
struct checkT {
    bgpRibNodeT *node;
    checkFnT function;
};

uint32_t covering_f(bgpAggregateT *aggregate, uintptr_t argument)
{
    const auto *check = reinterpret_cast<const checkT *>(argument);
    if (bgpAggregateCovers(aggregate, check->node) != 0)
        check->function(aggregate, check->node);
    return 0;
}

void eachCovering_f(bgpRibNodeT *node, checkFnT function)
{
    const checkT check{node, function};
    bgpAggregateEach(covering_f, reinterpret_cast<uintptr_t>(&check));
}

void added_f(bgpAggregateT *aggregate, bgpRibNodeT *node)
{
    if ((aggregate->flags & BGP_AGGREGATE_ACTIVE) == 0) {
        bgpRibAggregateCmdAdd(aggregate, BGP_RIB_WALK_AGGREGATE);
        return;
    }
    // A node already marked may bring a new ORIGIN all the same.
    if ((aggregate->flags & BGP_AGGREGATE_SUMMARY) != 0)
        bgpRibAggregateNodeMark(node);
    bgpRibAggregateRecalcOrigin(node, aggregate);
}

void withdrawn_f(bgpAggregateT *aggregate, bgpRibNodeT *node)
{
    if ((aggregate->flags & BGP_AGGREGATE_ACTIVE) == 0)
        return;
    if (bgpRibAggregateContributorNear(aggregate, node) != 0) {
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

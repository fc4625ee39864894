// The RIB's work flags: per kind of work a self bit on the node that needs
// it and a left and right summary bit on every ancestor whose subtree holds
// such a node, so that the next node with work is found by one descent.
#include "bgprib.h"

namespace {

uint32_t kindBits_f(uint32_t self) { return self | bgpRibWorkLeft(self) | bgpRibWorkRight(self); }

uint32_t sideBit_f(const bgpRibNodeT *parent, const bgpRibNodeT *child, uint32_t self)
{
    return parent->left == child ? bgpRibWorkLeft(self) : bgpRibWorkRight(self);
}

// What the first flag of a kind asks of the scheduler.
void schedule_f(uint32_t self)
{
    switch (self) {
    case BGP_RIB_WORK_ROUTE_SELECTION:
        bgpRibRouteSelectionRequest();
        break;
    case BGP_RIB_WORK_SEND_WITHDRAWN:
        bgpProcessSchedule(BGP_PROC_SEND_WITHDRAWN);
        break;
    case BGP_RIB_WORK_FLAG_REACHABLES:
        bgpProcessSchedule(BGP_PROC_FLAG_REACHABLES);
        break;
    default:
        break;
    }
}

// Sets the summary bit of the kind on every ancestor on the side towards
// the node, up to the first that already has it.
void propagate_f(bgpRibNodeT *node, uint32_t self)
{
    schedule_f(self);
    for (bgpRibNodeT *child = node, *parent = node->parent; parent != nullptr;
         child = parent, parent = parent->parent) {
        const uint32_t side = sideBit_f(parent, child, self);
        if ((parent->flags & side) != 0)
            return;
        parent->flags |= side;
    }
}

}  // namespace

void bgpRibNodeFlagSet(bgpRibNodeT *node, uint32_t self)
{
    if ((node->flags & self) != 0)
        return;
    node->flags |= self;
    propagate_f(node, self);
}

void bgpRibNodeFlagClear(bgpRibNodeT *node, uint32_t self)
{
    if ((node->flags & self) == 0)
        return;
    node->flags &= ~self;
    for (bgpRibNodeT *current = node; (current->flags & kindBits_f(self)) == 0;) {
        bgpRibNodeT *parent = current->parent;
        if (parent == nullptr)
            return;
        const uint32_t side = sideBit_f(parent, current, self);
        if ((parent->flags & side) == 0)
            return;
        parent->flags &= ~side;
        if ((parent->flags & self) != 0)
            return;
        current = parent;
    }
}

bgpRibNodeT *bgpRibNodeFlagGetNext(uint32_t self)
{
    bgpRibNodeT *node = bgpRib_g.root;
    if (node == nullptr || (node->flags & kindBits_f(self)) == 0)
        return nullptr;
    while ((node->flags & self) == 0) {
        bgpRibNodeT *next = nullptr;
        if ((node->flags & bgpRibWorkLeft(self)) != 0) {
            next = node->left;
        } else if ((node->flags & bgpRibWorkRight(self)) != 0) {
            next = node->right;
        } else {
            ++bgpRibErrors_g.flagNoBit;
            return nullptr;
        }
        if (next == nullptr) {
            ++bgpRibErrors_g.flagSummaryNoChild;
            return nullptr;
        }
        node = next;
    }
    bgpRibNodeFlagClear(node, self);
    return node;
}

void bgpRibNodeSummaryRecompute(bgpRibNodeT *node)
{
    for (uint32_t self : BGP_RIB_WORK_KINDS) {
        node->flags &= ~(bgpRibWorkLeft(self) | bgpRibWorkRight(self));
        if (node->left != nullptr && (node->left->flags & kindBits_f(self)) != 0)
            node->flags |= bgpRibWorkLeft(self);
        if (node->right != nullptr && (node->right->flags & kindBits_f(self)) != 0)
            node->flags |= bgpRibWorkRight(self);
        if ((node->flags & kindBits_f(self)) != 0)
            propagate_f(node, self);
    }
}

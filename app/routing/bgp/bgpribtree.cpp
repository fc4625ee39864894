// The RIB's prefix tree: a path-compressed trie on the IPv4 address whose
// nodes are prefixes (or split nodes that only branch), walked in pre-order
// (ascending address, a shorter prefix first), with nodes removed once they
// hold no route and keep fewer than two children.
#include <algorithm>
#include <bit>

#include "bgprib.h"
#include "mono.h"
#include "shim_thread.h"
#include "utlfree.h"

namespace {

constexpr uint32_t ADDRESS_BITS_f = 32;
// Nodes a walk from the command thread visits between turns of the main loop.
constexpr uint32_t WALK_TURN_f = 50;

// The address bit counted from the most significant; 0 past the last.
uint32_t bitOf_f(uint32_t address, uint32_t bit)
{
    return bit < ADDRESS_BITS_f ? (address >> (ADDRESS_BITS_f - 1 - bit)) & 1u : 0;
}

uint32_t mask_f(uint32_t length) { return length == 0 ? 0 : 0xFFFFFFFFu << (ADDRESS_BITS_f - length); }

void bitSet_f(bgpRibNodeT *node, uint8_t bit)
{
    node->bit = bit;
    node->testByte = static_cast<uint8_t>(bit / 8);
    node->testMask = static_cast<uint8_t>(0x80u >> (bit % 8));
}

// A zeroed node from the free list, counted as a split node until the
// insert function gives it its first route.
bgpRibNodeT *nodeTake_f()
{
    auto *node = static_cast<bgpRibNodeT *>(utlFreeListGetZeroed(&bgpRibNodeFree_g));
    ++bgpRib_g.splitNodes;
    ++bgpRib_g.totalNodes;
    return node;
}

void nodeFree_f(bgpRibNodeT *node)
{
    --bgpRib_g.totalNodes;
    utlFreeListPut(&bgpRibNodeFree_g, node);
}

// Leading bits in which two addresses agree.
uint32_t commonBits_f(uint32_t a, uint32_t b)
{
    return static_cast<uint32_t>(std::countl_zero(a ^ b));
}

// Puts the child in the parent's slot on the child's side (or at the root).
void linkUnder_f(bgpRibNodeT *parent, bgpRibNodeT *old, bgpRibNodeT *child)
{
    child->parent = parent;
    if (parent == nullptr)
        bgpRib_g.root = child;
    else if (parent->left == old)
        parent->left = child;
    else
        parent->right = child;
}

void childSet_f(bgpRibNodeT *parent, uint32_t side, bgpRibNodeT *child)
{
    (side != 0 ? parent->right : parent->left) = child;
    child->parent = parent;
}

// The first node with routes at or under n in tree order.
bgpRibNodeT *firstWithRoutes_f(bgpRibNodeT *n)
{
    if (n == nullptr) {
        ++bgpRibErrors_g.walkNullStart;
        return nullptr;
    }
    while (n->routes == nullptr) {
        if (n->left != nullptr) {
            n = n->left;
        } else if (n->right != nullptr) {
            n = n->right;
        } else {
            ++bgpRibErrors_g.walkNoRoutesNoChildren;
            return nullptr;
        }
    }
    return n;
}

// The node before n in tree order, or null.
bgpRibNodeT *predecessor_f(const bgpRibNodeT *n)
{
    bgpRibNodeT *parent = n->parent;
    if (parent == nullptr)
        return nullptr;
    if (parent->left == n || parent->left == nullptr)
        return parent;
    bgpRibNodeT *last = parent->left;
    while (last->right != nullptr || last->left != nullptr)
        last = last->right != nullptr ? last->right : last->left;
    return last;
}

bgpRibNodeT *predecessorWithRoutes_f(const bgpRibNodeT *n)
{
    bgpRibNodeT *before = predecessor_f(n);
    while (before != nullptr && before->routes == nullptr)
        before = predecessor_f(before);
    return before;
}

void slotsMoveBack_f(const bgpRibNodeT *node)
{
    bgpRibNodeT *before = nullptr;
    bool found = false;
    auto move = [&](bgpRibNodeT *&slot) {
        if (slot != node)
            return;
        if (!found) {
            before = predecessorWithRoutes_f(node);
            found = true;
        }
        slot = before;
    };
    for (bgpRibNodeT *&slot : bgpRibWalkSlots_g)
        move(slot);
    for (bgpRibNodeT *&slot : bgpRibSendWalkSlots_g)
        move(slot);
}

}  // namespace

bgpRibNodeT *bgpRibNodeAddFunc(uint32_t address, uint8_t length, bgpPathAttribT *attributes, uint8_t peerIndex,
                               ipRouteT *ipRoute, bgpRibInsertFnT insert)
{
    bgpTracePrint("bgpRibNodeAddFunc: addr: %I/%u path: %x peerIndex: %u insertFunc: %x\r\n", address, 0u,
                  static_cast<uint32_t>(length), bgpTracePointer(attributes), 8u, static_cast<uint32_t>(peerIndex),
                  bgpTracePointer(reinterpret_cast<const void *>(insert)), 8u);
    const bgpTraceDepthT depth;
    address &= mask_f(length);
    if (bgpRib_g.root == nullptr) {
        bgpRibNodeT *node = nodeTake_f();
        bitSet_f(node, length);
        node->address = address;
        node->length = length;
        bgpRib_g.root = node;
        insert(node, attributes, peerIndex, ipRoute);
        return node;
    }
    // Down the path of the address to the node it ends at.
    bgpRibNodeT *stop = bgpRib_g.root;
    while (stop->bit < length || stop->routes == nullptr) {
        bgpRibNodeT *child = bitOf_f(address, stop->bit) != 0 ? stop->right : stop->left;
        if (child == nullptr)
            break;
        stop = child;
    }
    uint32_t common = commonBits_f(address, stop->address);
    common = std::min({common, static_cast<uint32_t>(stop->bit), static_cast<uint32_t>(length)});
    bgpRibNodeT *x = stop;
    while (x->parent != nullptr && x->parent->bit >= common)
        x = x->parent;
    if (common == length && x->bit == length) {
        x->address = address;
        x->length = length;
        insert(x, attributes, peerIndex, ipRoute);
        return x;
    }
    bgpRibNodeT *node = nodeTake_f();
    bitSet_f(node, length);
    node->address = address;
    node->length = length;
    insert(node, attributes, peerIndex, ipRoute);
    bgpRibNodeT *parent = x->parent;
    if (x->bit == common) {
        childSet_f(x, bitOf_f(address, x->bit), node);
        bgpRibNodeSummaryRecompute(node);
    } else if (common == length) {
        // Every address under x agrees with the stopping node's up to x's bit.
        linkUnder_f(parent, x, node);
        childSet_f(node, bitOf_f(stop->address, node->bit), x);
        bgpRibNodeSummaryRecompute(node);
    } else {
        bgpRibNodeT *split = nodeTake_f();
        bitSet_f(split, static_cast<uint8_t>(common));
        linkUnder_f(parent, x, split);
        const uint32_t side = bitOf_f(address, common);
        childSet_f(split, side, node);
        childSet_f(split, side ^ 1u, x);
        bgpRibNodeSummaryRecompute(node);
        bgpRibNodeSummaryRecompute(split);
    }
    return node;
}

bgpRibNodeT *bgpRibNodeFind(uint32_t address, uint8_t length)
{
    bgpRibNodeT *node = bgpRib_g.root;
    while (node != nullptr && node->bit < length)
        node = bitOf_f(address, node->bit) != 0 ? node->right : node->left;
    if (node == nullptr || node->bit != length || node->routes == nullptr)
        return nullptr;
    if (node->length != length || node->address != (address & mask_f(length)))
        return nullptr;
    return node;
}

bgpRibNodeT *bgpRibNodeGetNext(const bgpRibNodeT *node)
{
    if (node == nullptr)
        return bgpRib_g.root != nullptr ? firstWithRoutes_f(bgpRib_g.root) : nullptr;
    if (node->left != nullptr)
        return firstWithRoutes_f(node->left);
    if (node->right != nullptr)
        return firstWithRoutes_f(node->right);
    const bgpRibNodeT *child = node;
    for (bgpRibNodeT *parent = node->parent; parent != nullptr; parent = parent->parent) {
        if (parent->left == child && parent->right != nullptr)
            return firstWithRoutes_f(parent->right);
        child = parent;
    }
    return nullptr;
}

void bgpRibNodeDelete(bgpRibNodeT *node)
{
    if (node == nullptr) {
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, "bgprib", __LINE__);
        return;
    }
    if (node->routes != nullptr || (node->left != nullptr && node->right != nullptr))
        return;
    bgpTracePrint("bgpRibNodeDelete: node: %I/%u\r\n", node->address, 0u, static_cast<uint32_t>(node->length));
    const bgpTraceDepthT depth;
    slotsMoveBack_f(node);
    --bgpRib_g.splitNodes;
    for (uint32_t self : BGP_RIB_WORK_KINDS) {
        if ((node->flags & (self | bgpRibWorkLeft(self) | bgpRibWorkRight(self))) == self)
            bgpRibNodeFlagClear(node, self);
    }
    bgpRibNodeT *parent = node->parent;
    bgpRibNodeT *child = node->left != nullptr ? node->left : node->right;
    if (child == nullptr) {
        if (parent == nullptr) {
            bgpRib_g.root = nullptr;
        } else if (parent->left == node) {
            parent->left = nullptr;
        } else {
            parent->right = nullptr;
        }
        nodeFree_f(node);
        if (parent != nullptr) {
            bgpRibNodeSummaryRecompute(parent);
            if (parent->routes == nullptr)
                bgpRibNodeDelete(parent);
        }
        return;
    }
    linkUnder_f(parent, node, child);
    if (parent != nullptr)
        bgpRibNodeSummaryRecompute(parent);
    nodeFree_f(node);
}

uint32_t bgpRibNodeWalkChildren(bgpRibNodeT *node, uint32_t slot, bgpRibWalkFnT function, uintptr_t p1,
                                uintptr_t p2)
{
    if (node == nullptr)
        return 0;
    bgpTracePrint("bgpRibNodeWalkChildren: nodePt %I/%u walkPtId: %u function: %x, param1: %u param2: %u\r\n",
                  node->address, 0u, static_cast<uint32_t>(node->length), slot,
                  bgpTracePointer(reinterpret_cast<const void *>(function)), 8u, static_cast<uint32_t>(p1),
                  static_cast<uint32_t>(p2));
    const bgpTraceDepthT depth;
    // The position is kept in the slot across each call, so that a node the
    // function removes moves the walk back instead of leaving it dangling.
    bgpRibNodeT *local = nullptr;
    bgpRibNodeT *&position = slot < BGP_RIB_WALK_SLOTS ? bgpRibWalkSlots_g[slot] : local;
    const uint32_t startAddress = node->address;
    const uint32_t startMask = mask_f(node->length);
    uint32_t sum = 0;
    uint32_t calls = 0;
    bgpRibNodeT *current = node;
    while (current != nullptr && (current->address & startMask) == startAddress) {
        position = current;
        uint32_t stop = 0;
        sum += function(current, p1, p2, &stop);
        if (stop != 0)
            break;
        // The command thread's walk gives the main loop a turn every 50
        // nodes; the main loop may remove nodes meanwhile, moving the slot.
        if (++calls % WALK_TURN_f == 0 && slot == BGP_RIB_WALK_DISPLAY)
            threadYieldCurrent();
        current = bgpRibNodeGetNext(position);
    }
    position = nullptr;
    return sum;
}

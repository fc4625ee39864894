// The MIB tree: nodes from a fixed free list, the registration of
// descriptor tables, the lookup and the next-object links that getnext
// follows.
#include <array>

#include "snmp_mib.h"

namespace {

// Every registered OID of every module's tables takes one node.
constexpr uint32_t NODE_COUNT = 4096;

std::array<snmpMibNodeT, NODE_COUNT> nodes_f{};
snmpMibNodeT *freeNodes_f = nullptr;  // chained through next
uint32_t freeCount_f = 0;

// The root's own descriptor: no OID, no value, no handler.
const snmpMibObjectT rootDescriptor_f{};
snmpMibNodeT root_f{};

// What a lookup found, with the parent of the level where it stopped
// (registration needs it to place a first child).
struct lookupT {
    uint32_t code;
    snmpMibNodeT *node;
    snmpMibNodeT *previous;
    snmpMibNodeT *parent;
};

snmpMibNodeT *nodeTake_f()
{
    snmpMibNodeT *node = freeNodes_f;
    if (node == nullptr)
        return nullptr;
    freeNodes_f = node->next;
    --freeCount_f;
    return node;
}

uint32_t depthOf_f(const snmpMibNodeT *node)
{
    return node->descriptor->oidLength;
}

lookupT lookup_f(const uint32_t *subIds, int32_t count)
{
    lookupT found{SNMP_LOOKUP_BAD_ARGUMENTS, nullptr, nullptr, nullptr};
    if (subIds == nullptr || count <= 0)
        return found;
    snmpMibNodeT *node = &root_f;
    // The next sibling of the nearest ancestor that has one: where the tree
    // continues after an OID beyond the last sibling of its level.
    snmpMibNodeT *ancestorNext = &root_f;
    for (int32_t i = 0; i < count; ++i) {
        if (node->child == nullptr) {
            found = {SNMP_LOOKUP_PAST_LEAF, node->next, node, node};
            return found;
        }
        snmpMibNodeT *smaller = nullptr;
        snmpMibNodeT *child = node->child;
        while (child != nullptr && child->subId < subIds[i]) {
            smaller = child;
            child = child->sibling;
        }
        if (child == nullptr) {
            found = {SNMP_LOOKUP_AFTER_LAST, ancestorNext, smaller, node};
            return found;
        }
        if (child->subId != subIds[i]) {
            found = {SNMP_LOOKUP_BETWEEN, child, smaller, node};
            return found;
        }
        if (child->sibling != nullptr)
            ancestorNext = child->sibling;
        node = child;
    }
    found = {SNMP_LOOKUP_EXACT, node, node->previous, nullptr};
    return found;
}

// Puts the new node into the list directly before `before`.
void listInsert_f(snmpMibNodeT *node, snmpMibNodeT *before)
{
    node->next = before;
    node->previous = before->previous;
    before->previous->next = node;
    before->previous = node;
}

// Places one descriptor: true when its node is in the tree.
bool descriptorPlace_f(const snmpMibObjectT *descriptor)
{
    const uint32_t n = descriptor->oidLength;
    if (n > SNMP_MIB_OID_MAX)
        return false;
    const lookupT found = lookup_f(descriptor->oid, static_cast<int32_t>(n));
    if (found.code == SNMP_LOOKUP_EXACT) {
        if (depthOf_f(found.node) != n)
            return false;
        found.node->descriptor = descriptor;
        return true;
    }
    snmpMibNodeT *parent = nullptr;
    snmpMibNodeT *after = nullptr;  // the sibling the new node follows, null for a first child
    switch (found.code) {
    case SNMP_LOOKUP_PAST_LEAF:
        if (found.previous->child != nullptr || depthOf_f(found.previous) + 1 != n)
            return false;
        parent = found.previous;
        break;
    case SNMP_LOOKUP_BETWEEN:
        if (depthOf_f(found.node) != n)
            return false;
        if (found.previous != nullptr && found.previous->sibling != found.node)
            return false;
        parent = found.parent;
        after = found.previous;
        break;
    case SNMP_LOOKUP_AFTER_LAST:
        if (found.previous == nullptr || found.previous->sibling != nullptr ||
            depthOf_f(found.previous) != n)
            return false;
        parent = found.parent;
        after = found.previous;
        break;
    default:
        return false;
    }
    snmpMibNodeT *node = nodeTake_f();
    if (node == nullptr)
        return false;
    *node = snmpMibNodeT{};
    node->subId = descriptor->oid[n - 1];
    node->descriptor = descriptor;
    if (after != nullptr) {
        node->sibling = after->sibling;
        after->sibling = node;
    } else {
        node->sibling = parent->child;
        parent->child = node;
    }
    listInsert_f(node, found.node);
    return true;
}

}  // namespace

void snmpMibTreeCreate()
{
    freeNodes_f = nullptr;
    for (uint32_t i = NODE_COUNT; i > 0; --i) {
        nodes_f[i - 1] = snmpMibNodeT{};
        nodes_f[i - 1].next = freeNodes_f;
        freeNodes_f = &nodes_f[i - 1];
    }
    freeCount_f = NODE_COUNT;
    root_f = snmpMibNodeT{};
    root_f.next = &root_f;
    root_f.previous = &root_f;
    root_f.descriptor = &rootDescriptor_f;
}

namespace {

// Rebuilds every node's nextObject link.
void nextChainBuild_f()
{
    if (root_f.descriptor == nullptr)
        return;
    snmpMibNodeT *remembered = nullptr;
    snmpMibNodeT *node = root_f.previous;
    while (true) {
        node->nextObject = remembered;
        if (node == &root_f)
            break;
        if (snmpMibNodeIsObject(node))
            remembered = node;
        node = node->previous;
    }
}

}  // namespace

uint32_t snmpMibObjectsRegister(const snmpMibObjectT *table)
{
    if (root_f.descriptor == nullptr)
        snmpMibTreeCreate();
    if (table == nullptr || table[0].oid[0] == 0)
        return SNMP_REGISTER_OK;
    uint32_t result = SNMP_REGISTER_OK;
    for (const snmpMibObjectT *descriptor = table; descriptor->oidLength != 0; ++descriptor) {
        if (!descriptorPlace_f(descriptor)) {
            result = SNMP_REGISTER_FAILED;
            break;
        }
    }
    nextChainBuild_f();
    return result;
}

uint32_t snmpMibLookup(const uint32_t *subIds, int32_t count, snmpMibNodeT **node,
                       snmpMibNodeT **previous)
{
    if (node == nullptr || previous == nullptr || root_f.descriptor == nullptr)
        return SNMP_LOOKUP_BAD_ARGUMENTS;
    const lookupT found = lookup_f(subIds, count);
    if (found.code == SNMP_LOOKUP_BAD_ARGUMENTS)
        return found.code;
    *node = found.node;
    *previous = found.previous;
    return found.code;
}

bool snmpMibNodeIsObject(const snmpMibNodeT *node)
{
    return node->descriptor->handler != nullptr &&
           (node->descriptor->access & SNMP_ACCESS_READ) != 0;
}

snmpMibNodeT *snmpMibRootGet()
{
    if (root_f.descriptor == nullptr)
        snmpMibTreeCreate();
    return &root_f;
}

uint32_t snmpMibNodeFreeCountGet()
{
    return freeCount_f;
}

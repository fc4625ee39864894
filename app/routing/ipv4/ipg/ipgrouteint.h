// The route table's own state and the steps its files share.
#pragma once

#include <cstdint>

#include "ipgroute.h"

// A walk position over the table: the node being visited and the next route
// of it to hand out. Deleting routes and nodes moves every registered
// position, so that a walk's callback may delete what it was given.
struct ipRouteCursorT {
    ipRouteNodeT *node;
    ipRouteT *route;
    bool active;
};

struct ipRouteTableT {
    ipRouteNodeT *root;
    uint32_t nodeCount;
    uint32_t routeCount;
    uint64_t sequence;          // creation order of routes
    ipRouteCursorT traverse;    // the shared traversal position
    ipRouteCursorT deferred;    // the deferred operations' walk position
    ipRouteCursorT shown;       // the position of a display waiting for its reader
};
extern ipRouteTableT ipRouteTable_g;

// Tree.
ipRouteNodeT *ipRouteTreeInsert(uint32_t dest, uint32_t prefixLength);
// Removes a node left without routes (collapsing a branching parent).
void ipRouteTreeNodeRelease(ipRouteNodeT *node);
ipRouteNodeT *ipRouteTreeNext(const ipRouteNodeT *node);
ipRouteNodeT *ipRouteTreeSkip(const ipRouteNodeT *node);
uint32_t ipRouteBitAt(uint32_t key, uint32_t bit);
uint32_t ipRoutePrefixMask(uint32_t prefixLength);
// Node route list and groups.
void ipRouteListInsert(ipRouteNodeT *node, ipRouteT *route);
void ipRouteListUnlink(ipRouteT *route);
void ipRouteGroupJoin(ipRouteT *route);
void ipRouteGroupLeave(ipRouteT *route);
// Cursor upkeep before a route leaves its node list.
void ipRouteCursorsRouteLeaving(ipRouteT *route);

uint32_t ipRouteIsBlackhole(const ipRouteT *route);
uint32_t ipRouteKeyMetric(const ipRouteT *route);
uint32_t ipRouteInterfaceUp(const ipRouteT *route);
// The cache entries' upkeep when a route goes.
void ipRouteCacheRouteGone(ipRouteT *route);
void ipRouteCacheInit();
// Debug trace of the table.
void ipRouteTrace(const char *format, ...);

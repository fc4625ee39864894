// Deferred route operations: a function applied to every route of the
// table, a bounded number of tree nodes per main-loop pass, so that a walk
// over a large table never stalls the main loop.
#include <deque>

#include "ip.h"
#include "ipgrouteint.h"

namespace {

constexpr uint32_t IP_WORK_DEFERRED_f = 0x8;
constexpr size_t QUEUE_LIMIT_f = 4096;

struct operationT {
    ipRouteFnT fn;
    uintptr_t firstArg;
    uintptr_t secondArg;
    uint32_t callsPerPass;
    uint64_t queuedSeq;     // routes created later are not visited
};

std::deque<operationT> queue_f;

void complete_f()
{
    queue_f.pop_front();
    ipRouteTable_g.deferred = ipRouteCursorT{};
}

}  // namespace

void ipRouteDeferredInit()
{
    queue_f.clear();
    ipRouteTable_g.deferred = ipRouteCursorT{};
}

uint32_t ipRouteDeferredAdd(ipRouteFnT fn, uintptr_t firstArg, uintptr_t secondArg, uint32_t callsPerPass)
{
    if (fn == nullptr || queue_f.size() >= QUEUE_LIMIT_f)
        return 0;
    queue_f.push_back(operationT{fn, firstArg, secondArg, callsPerPass != 0 ? callsPerPass : 1,
                                 ipRouteTable_g.sequence});
    ipWork_g = ipWork_g | IP_WORK_DEFERRED_f;
    return 1;
}

uint32_t ipRouteDeferredPending() { return static_cast<uint32_t>(queue_f.size()); }

uint32_t ipRouteDeferredService()
{
    if (queue_f.empty()) {
        ipWork_g = ipWork_g & ~IP_WORK_DEFERRED_f;
        return 1;
    }
    const operationT operation = queue_f.front();
    ipRouteCursorT &cursor = ipRouteTable_g.deferred;
    if (!cursor.active) {
        cursor = ipRouteCursorT{ipRouteTable_g.root, nullptr, true};
        if (cursor.node != nullptr)
            cursor.route = cursor.node->routes;
    }
    uint32_t visited = 0;
    bool ended = false;
    while (cursor.node != nullptr && visited < operation.callsPerPass && !ended) {
        ipRouteNodeT *node = cursor.node;
        if (node->routes != nullptr)
            ++visited;
        while (cursor.node == node && cursor.route != nullptr) {
            ipRouteT *route = cursor.route;
            cursor.route = route->next;
            if (route->recordTag != IP_ROUTE_TAG) {
                ended = true;
                break;
            }
            if (route->createdSeq > operation.queuedSeq)
                continue;
            operation.fn(route, operation.firstArg, operation.secondArg);
        }
        if (!ended && cursor.node == node) {
            cursor.node = ipRouteTreeNext(node);
            cursor.route = cursor.node != nullptr ? cursor.node->routes : nullptr;
        }
    }
    if (ended || cursor.node == nullptr)
        complete_f();
    if (queue_f.empty())
        ipWork_g = ipWork_g & ~IP_WORK_DEFERRED_f;
    return 1;
}

void ipRouteDeferredFlush()
{
    queue_f.clear();
    ipRouteTable_g.deferred = ipRouteCursorT{};
    ipWork_g = ipWork_g & ~IP_WORK_DEFERRED_f;
}

// The floor of the route calculation benchmark: Dijkstra with a binary heap
// over flat arrays (compressed adjacency), no LSAs, no lists, no routes.
#include <functional>
#include <limits>
#include <queue>
#include <utility>

#include "ospf_spf_bench.h"
#include "ospflsdb.h"

std::vector<spfBenchCostT> SpfBenchFloor(const spfBenchGraphT &graph)
{
    const uint32_t routers = static_cast<uint32_t>(graph.routers.size());
    const uint32_t vertices = routers + static_cast<uint32_t>(graph.networks.size());
    // Edges of vertex v are first[v] .. first[v + 1] - 1.
    std::vector<uint32_t> first(vertices + 1, 0);
    std::vector<uint32_t> to;
    std::vector<uint32_t> cost;
    for (uint32_t r = 0; r < routers; ++r) {
        first[r] = static_cast<uint32_t>(to.size());
        for (const spfBenchLinkT &link : graph.routers[r].links)
            if (link.type != OSPF_LINK_STUB) {
                to.push_back(link.peer);
                cost.push_back(link.metric);
            }
    }
    for (uint32_t n = 0; n < graph.networks.size(); ++n) {
        first[routers + n] = static_cast<uint32_t>(to.size());
        for (uint32_t r : graph.networks[n].routers) {
            to.push_back(r);
            cost.push_back(0);
        }
    }
    first[vertices] = static_cast<uint32_t>(to.size());

    constexpr uint32_t UNREACHED = std::numeric_limits<uint32_t>::max();
    std::vector<uint32_t> distance(vertices, UNREACHED);
    using entryT = std::pair<uint32_t, uint32_t>;  // cost, vertex
    std::priority_queue<entryT, std::vector<entryT>, std::greater<>> heap;
    distance[0] = 0;
    heap.push({0, 0});
    while (!heap.empty()) {
        const auto [d, v] = heap.top();
        heap.pop();
        if (d != distance[v])
            continue;
        for (uint32_t e = first[v]; e < first[v + 1]; ++e)
            if (d + cost[e] < distance[to[e]]) {
                distance[to[e]] = d + cost[e];
                heap.push({distance[to[e]], to[e]});
            }
    }

    std::vector<spfBenchCostT> prefixes;
    for (uint32_t r = 0; r < routers; ++r)
        if (distance[r] != UNREACHED)
            for (const spfBenchLinkT &link : graph.routers[r].links)
                if (link.type == OSPF_LINK_STUB)
                    prefixes.push_back({link.linkId & link.linkData, link.linkData, distance[r] + link.metric});
    for (uint32_t n = 0; n < graph.networks.size(); ++n)
        if (distance[routers + n] != UNREACHED) {
            const spfBenchNetT &net = graph.networks[n];
            prefixes.push_back({net.drAddress & net.mask, net.mask, distance[routers + n]});
        }
    return prefixes;
}

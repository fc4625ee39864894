// The route calculation benchmark's synthetic area: a random connected graph
// of routers joined by point-to-point links and transit networks, two stub
// networks per router, around the unit under test (router ID 198.18.0.1 on
// vlan1 198.18.1.1/24 and vlan2 198.18.2.1/24, both transit networks). The
// graph is written out as the router- and network-LSAs its routers would
// originate, and walked by a plain Dijkstra that knows nothing of OSPF.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr uint32_t SPF_BENCH_UNIT_ID = 0xC6120001;      // 198.18.0.1
inline constexpr uint32_t SPF_BENCH_VLAN1 = 0xC6120101;        // 198.18.1.1/24
inline constexpr uint32_t SPF_BENCH_VLAN2 = 0xC6120201;        // 198.18.2.1/24
inline constexpr uint32_t SPF_BENCH_UNIT_MASK = 0xFFFFFF00;

// One link of a router as its router-LSA carries it.
struct spfBenchLinkT {
    uint8_t type;       // 1 point-to-point, 2 transit, 3 stub
    uint32_t linkId;    // neighbour's router ID, the network's DR address, the stub's network
    uint32_t linkData;  // own interface address, or the stub's mask
    uint16_t metric;
    uint32_t peer;      // graph index: the neighbour router or the network (none for a stub)
};

struct spfBenchRouterT {
    uint32_t routerId;
    std::vector<spfBenchLinkT> links;
};

// A transit network: its DR's interface address names it; routers attached,
// the DR first.
struct spfBenchNetT {
    uint32_t drAddress;
    uint32_t drRouter;  // router index of the DR
    uint32_t mask;
    std::vector<uint32_t> routers;
};

// Routers first (index 0 is the unit), then the networks, as vertices.
struct spfBenchGraphT {
    std::vector<spfBenchRouterT> routers;
    std::vector<spfBenchNetT> networks;
};

// A connected graph of `routers` routers (the unit included) from `seed`:
// a random spanning tree of links and networks, then as many extra links
// again as routers / 2 (loops and equal costs), two stubs a router.
spfBenchGraphT SpfBenchGraphMake(uint32_t routers, uint32_t seed);

// The LSAs of the graph as on the wire, checksummed, sequence number `seq`:
// one router-LSA per router (the unit's too), one network-LSA per network.
std::vector<std::vector<uint8_t>> SpfBenchLsas(const spfBenchGraphT &graph, int32_t seq);

// A destination and the cost the floor finds for it.
struct spfBenchCostT {
    uint32_t dest;
    uint32_t mask;
    uint32_t cost;
};

// The floor: Dijkstra with a binary heap over plain arrays of the graph
// (router and network vertices, network-to-router edges of cost 0), from
// the unit, then every stub and network prefix priced from its vertex.
// The prefixes reached and their costs, in graph order.
std::vector<spfBenchCostT> SpfBenchFloor(const spfBenchGraphT &graph);

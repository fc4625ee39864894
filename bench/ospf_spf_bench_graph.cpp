// The synthetic area: graph generation from a seed and its LSAs as the
// routers would originate them. Addresses: router IDs 198.18.192.0/22,
// point-to-point /30s in 198.18.64.0/18, transit /28s in 198.18.128.0/18,
// stub /28s in 198.19.0.0/16; the unit's two networks are its vlan1 and
// vlan2 subnets, with synthetic routers 1 and 3 as their DRs.
#include <random>
#include <set>
#include <utility>

#include "ipgbytes.h"
#include "ospf_spf_bench.h"
#include "ospflsdb.h"

namespace {

constexpr uint32_t ROUTER_ID_BASE_f = 0xC612C000;  // 198.18.192.0
constexpr uint32_t PTP_BASE_f = 0xC6124000;        // 198.18.64.0
constexpr uint32_t TRANSIT_BASE_f = 0xC6128000;    // 198.18.128.0
constexpr uint32_t STUB_BASE_f = 0xC6130000;       // 198.19.0.0
constexpr uint32_t MASK28_f = 0xFFFFFFF0;
constexpr uint32_t MEMBERS_MAX_f = 6;              // routers on one transit network
constexpr uint32_t METRIC_MAX_f = 8;               // small metrics give equal costs
constexpr uint32_t UNIT_ROUTERS_f = 5;             // the unit and routers 1-4 on its networks

struct builderT {
    spfBenchGraphT graph;
    std::mt19937 random;
    uint32_t ptpLinks = 0;
    std::set<std::pair<uint32_t, uint32_t>> linked;

    uint16_t Metric() { return static_cast<uint16_t>(1 + random() % METRIC_MAX_f); }

    // A numbered point-to-point link both ways; false when the pair has one.
    bool PointToPoint(uint32_t a, uint32_t b)
    {
        if (a == b || !linked.insert({std::min(a, b), std::max(a, b)}).second)
            return false;
        const uint32_t subnet = PTP_BASE_f + 4 * ptpLinks++;
        graph.routers[a].links.push_back(
            {OSPF_LINK_PTP, graph.routers[b].routerId, subnet + 1, Metric(), b});
        graph.routers[b].links.push_back(
            {OSPF_LINK_PTP, graph.routers[a].routerId, subnet + 2, Metric(), a});
        return true;
    }

    // Router r on network n, at the network's next address.
    void Attach(uint32_t r, uint32_t n, uint32_t address)
    {
        spfBenchNetT &net = graph.networks[n];
        net.routers.push_back(r);
        graph.routers[r].links.push_back({OSPF_LINK_TRANSIT, net.drAddress, address,
                                          r == 0 ? uint16_t{1} : Metric(),
                                          static_cast<uint32_t>(graph.routers.size()) + n});
    }

    // A new network with router r as DR at `drAddress`; its index.
    uint32_t Network(uint32_t r, uint32_t drAddress, uint32_t mask)
    {
        graph.networks.push_back({drAddress, r, mask, {}});
        return static_cast<uint32_t>(graph.networks.size() - 1);
    }

    // Joins router i to the tree through parent p: a link, or the parent's
    // network when it has room, or a new network with the parent as DR.
    void Join(uint32_t i, uint32_t p, uint32_t routers)
    {
        if (random() % 10 < 7) {
            PointToPoint(i, p);
            return;
        }
        for (spfBenchLinkT &link : graph.routers[p].links) {
            if (link.type != OSPF_LINK_TRANSIT)
                continue;
            const uint32_t n = link.peer - routers;
            spfBenchNetT &net = graph.networks[n];
            if (net.mask == MASK28_f && net.routers.size() < MEMBERS_MAX_f) {
                Attach(i, n, (net.drAddress & net.mask) + 1 + static_cast<uint32_t>(net.routers.size()));
                return;
            }
        }
        const uint32_t subnet = TRANSIT_BASE_f + 16 * static_cast<uint32_t>(graph.networks.size());
        const uint32_t n = Network(p, subnet + 1, MASK28_f);
        Attach(p, n, subnet + 1);
        Attach(i, n, subnet + 2);
    }
};

void header_f(std::vector<uint8_t> &lsa, uint8_t type, uint32_t lsId, uint32_t advRtr, int32_t seq)
{
    lsa[OSPF_LSA_OFF_OPTIONS] = OSPF_OPT_E;
    lsa[OSPF_LSA_OFF_TYPE] = type;
    ipPut32(&lsa[OSPF_LSA_OFF_LSID], lsId);
    ipPut32(&lsa[OSPF_LSA_OFF_ADV_RTR], advRtr);
    ipPut32(&lsa[OSPF_LSA_OFF_SEQ], static_cast<uint32_t>(seq));
    ipPut16(&lsa[OSPF_LSA_OFF_LENGTH], static_cast<uint32_t>(lsa.size()));
}

void checksum_f(std::vector<uint8_t> &lsa)
{
    ospfLsaChecksum(lsa.data() + OSPF_LSA_CHECKSUM_START, static_cast<uint32_t>(lsa.size()) - OSPF_LSA_CHECKSUM_START,
                    OSPF_LSA_CHECKSUM_POSITION);
}

}  // namespace

spfBenchGraphT SpfBenchGraphMake(uint32_t routers, uint32_t seed)
{
    builderT b;
    b.random.seed(seed);
    b.graph.routers.resize(std::max(routers, UNIT_ROUTERS_f));
    routers = static_cast<uint32_t>(b.graph.routers.size());
    b.graph.routers[0].routerId = SPF_BENCH_UNIT_ID;
    for (uint32_t i = 1; i < routers; ++i)
        b.graph.routers[i].routerId = ROUTER_ID_BASE_f + i;
    // The unit's networks: vlan1 with routers 1 (DR) and 2, vlan2 with 3 (DR) and 4.
    for (uint32_t side = 0; side < 2; ++side) {
        const uint32_t own = side == 0 ? SPF_BENCH_VLAN1 : SPF_BENCH_VLAN2;
        const uint32_t dr = 1 + 2 * side;
        const uint32_t n = b.Network(dr, own + 1, SPF_BENCH_UNIT_MASK);
        b.Attach(dr, n, own + 1);
        b.Attach(0, n, own);
        b.Attach(dr + 1, n, own + 2);
    }
    for (uint32_t i = UNIT_ROUTERS_f; i < routers; ++i)
        b.Join(i, 1 + static_cast<uint32_t>(b.random() % (i - 1)), routers);
    for (uint32_t extra = 0; extra < routers / 2;) {
        const uint32_t a = 1 + static_cast<uint32_t>(b.random() % (routers - 1));
        const uint32_t c = 1 + static_cast<uint32_t>(b.random() % (routers - 1));
        if (b.PointToPoint(a, c))
            ++extra;
    }
    for (uint32_t i = 1; i < routers; ++i)
        for (uint32_t s = 0; s < 2; ++s) {
            const uint32_t stub = STUB_BASE_f + 16 * (2 * i + s);
            b.graph.routers[i].links.push_back({OSPF_LINK_STUB, stub, MASK28_f, b.Metric(), UINT32_MAX});
        }
    return b.graph;
}

std::vector<std::vector<uint8_t>> SpfBenchLsas(const spfBenchGraphT &graph, int32_t seq)
{
    std::vector<std::vector<uint8_t>> lsas;
    for (const spfBenchRouterT &router : graph.routers) {
        std::vector<uint8_t> lsa(OSPF_RTR_OFF_LINKS + OSPF_RTR_LINK_LEN * router.links.size(), 0);
        header_f(lsa, OSPF_LSA_ROUTER, router.routerId, router.routerId, seq);
        ipPut16(&lsa[OSPF_RTR_OFF_LINK_COUNT], static_cast<uint32_t>(router.links.size()));
        uint8_t *at = &lsa[OSPF_RTR_OFF_LINKS];
        for (const spfBenchLinkT &link : router.links) {
            ipPut32(at, link.linkId);
            ipPut32(at + 4, link.linkData);
            at[8] = link.type;
            ipPut16(at + 10, link.metric);
            at += OSPF_RTR_LINK_LEN;
        }
        checksum_f(lsa);
        lsas.push_back(std::move(lsa));
    }
    for (const spfBenchNetT &net : graph.networks) {
        std::vector<uint8_t> lsa(OSPF_NET_OFF_ROUTERS + 4 * net.routers.size(), 0);
        header_f(lsa, OSPF_LSA_NETWORK, net.drAddress, graph.routers[net.drRouter].routerId, seq);
        ipPut32(&lsa[OSPF_NET_OFF_MASK], net.mask);
        uint8_t *at = &lsa[OSPF_NET_OFF_ROUTERS];
        for (uint32_t r : net.routers) {
            ipPut32(at, graph.routers[r].routerId);
            at += 4;
        }
        checksum_f(lsa);
        lsas.push_back(std::move(lsa));
    }
    return lsas;
}

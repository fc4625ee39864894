// PIM dense mode's flood-and-prune churn, in process on the component
// tests' dense fixture (tests/app/routing/ipv4/pim/pim_dm_fixture.h):
// vlan10 upstream with the RPF neighbour toward the sources
// (198.18.64.0/18), eight downstream VLANs vlan20..vlan27 with one router
// each, and 1,000 (S,G)s whose data built their routes. Half of the
// downstream routers take part in an (S,G) at a time, so that the 4,000
// downstream entries fit the table's 4,096.
//
// PruneGraftChurn: the four routers of every (S,G) that take part leave it
// (a Prune, pending one second, then Pruned: the downstream entry goes and,
// with the last, the (S,G) prunes upstream), then the other four join it
// (a Graft, answered with a Graft-Ack; the entry is there at once and the
// (S,G) grafts upstream), and the next round swaps them back: prunes and
// grafts handled per second (items). `programming`
// is the route-table reprogramming the 100 ms deferred runs make per
// membership change (a Prune or Graft of one interface of one (S,G)), and
// `per_route_run` the share of the routes each run programs: the batching
// programs a changed route once per run however many of its entries
// changed, so it stays at or below 1.
//
//   mcast_prune_bench [--benchmark_min_time=0.5]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ipgmrout.h"
#include "pim4dm.h"
#include "pim_dm_fixture.h"

namespace {

constexpr uint32_t SGS = 1000;
constexpr uint32_t DOWNSTREAM = 8;
constexpr uint32_t HALF = DOWNSTREAM / 2;
constexpr uint32_t CHANGES = 2 * SGS * HALF;  // per round: the Prunes of one half and the Grafts of the other
constexpr uint32_t SOURCE_NET = ipgAddr(198, 18, 64, 0);
constexpr uint32_t SOURCE_MASK = 0xFFFFC000;

uint32_t Group(uint32_t n)
{
    return ipgAddr(239, 20, n / 250, 1 + n % 250);
}
uint32_t Source(uint32_t n)
{
    return SOURCE_NET | (n / 250) << 8 | (1 + n % 250);
}

// The routes one deferred run programs: those queued for it.
uint32_t queued_f(ipMRouteT *route, uintptr_t, uintptr_t, uintptr_t)
{
    return route->updatePending;
}

class pruneUnitT : public pimDmTest {
public:
    void TestBody() override {}
    bool Start()
    {
        SetUpTestSuite();
        SetUp();
        pim4Global_g.debugFlags = 0;
        up_ = Dense(10);
        upNbr_ = Nbr(up_, Peer(up_, 2));
        for (uint32_t k = 0; k < DOWNSTREAM; ++k) {
            downs_.push_back(Dense(20 + k));
            downNbrs_.push_back(Nbr(downs_.back(), Peer(downs_.back(), 7)));
        }
        if (upNbr_ == nullptr || std::count(downNbrs_.begin(), downNbrs_.end(), nullptr) != 0)
            return false;
        Route(SOURCE_NET, SOURCE_MASK, upNbr_->address, ipLogIntGet(up_->ifIndex, 0), IP_PROTO_STATIC);
        for (uint32_t n = 0; n < SGS; ++n) {
            pim4dmSGT *sg = pim4dmSGFindOrCreate(Source(n), Group(n));
            if (sg == nullptr)
                return false;
            sgs_.push_back(sg);
        }
        // The LANs' assert timers stopped: the churn is prunes and grafts alone.
        for (pim4dmSGT *sg : sgs_) {
            utlListIterT records{};
            utlListIterInit(&records, sg->interfaces);
            while (pim4dmSGIntT *record = pim4ListNext<pim4dmSGIntT>(&records))
                record->assertTimer = 0;
        }
        Leave(1);
        uint8_t packet[28]{};
        for (pim4dmSGT *sg : sgs_)
            pim4dmRxData(sg, up_, 1, 1, packet, sizeof packet);
        Programmed();
        Sent();
        return !::testing::Test::HasFailure() && ipMRouteCountGet() == SGS && All(PIM4DM_ST_FORWARDING, HALF);
    }
    void Stop() { TearDown(); }

    // The routers of one half (0: vlan20..23, 1: vlan24..27) prune every
    // (S,G); the pending second passes.
    void Leave(uint32_t half)
    {
        for (pim4dmSGT *sg : sgs_) {
            for (uint32_t k = half * HALF; k < (half + 1) * HALF; ++k)
                pim4dmRxSGPrune(sg, downs_[k], 210);
        }
        pim4dmOneSecondStep();
    }
    // The routers of one half graft every (S,G) back.
    void Join(uint32_t half)
    {
        for (pim4dmSGT *sg : sgs_) {
            for (uint32_t k = half * HALF; k < (half + 1) * HALF; ++k) {
                const pim4dmGraftInfoT graft{downNbrs_[k], downs_[k]->address};
                pim4dmRxSGGraft(sg, downs_[k], &graft);
            }
        }
    }
    // The Graft-Acks from upstream: every (S,G) forwards again.
    void AckAll()
    {
        for (pim4dmSGT *sg : sgs_)
            pim4dmRxSGGraftAck(sg);
    }
    // True when every (S,G) is in the state and its route has `entries`
    // live downstream entries.
    bool All(uint32_t upstreamState, uint32_t entries) const
    {
        for (const pim4dmSGT *sg : sgs_) {
            const ipMRouteT *route = pim4dmSGRouteFind(sg);
            uint32_t live = 0;
            for (const ipMRouteDsT *ds = route != nullptr ? route->dsFirst : nullptr; ds != nullptr; ds = ds->next)
                live += ds->deletePending == 0 ? 1 : 0;
            if (route == nullptr || sg->upstreamState != upstreamState || live != entries)
                return false;
        }
        return true;
    }
    // The deferred run: the routes it programmed.
    static uint32_t Programmed()
    {
        const uint32_t queued = ipMRouteTraverse(queued_f, 0, 0, 0);
        ipMRouteDeferredWork(0);
        return queued;
    }
    using pimTest::Sent;

private:
    pim4InterfaceT *up_ = nullptr;
    pim4NbrT *upNbr_ = nullptr;
    std::vector<pim4InterfaceT *> downs_;
    std::vector<pim4NbrT *> downNbrs_;
    std::vector<pim4dmSGT *> sgs_;
};

void PruneGraftChurn(benchmark::State &state)
{
    pruneUnitT unit;
    if (!unit.Start()) {
        state.SkipWithError("the dense fixture did not start");
        return;
    }
    uint64_t programmed = 0;
    uint32_t half = 0;  // the half taking part
    for (auto _ : state) {
        unit.Leave(half);
        state.PauseTiming();
        programmed += unit.Programmed();
        if (!unit.All(PIM4_ST_PRUNED, 0)) {
            state.SkipWithError("the Prunes did not leave every (S,G) pruned without downstream entries");
            break;
        }
        unit.Sent();
        state.ResumeTiming();
        half = 1 - half;
        unit.Join(half);
        state.PauseTiming();
        programmed += unit.Programmed();
        if (!unit.All(PIM4DM_ST_ACK_PENDING, HALF)) {
            state.SkipWithError("the Grafts did not bring every downstream entry back");
            break;
        }
        unit.AckAll();
        unit.Sent();
        state.ResumeTiming();
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * CHANGES);
    state.counters["programming"] = benchmark::Counter(static_cast<double>(programmed) / (iterations * CHANGES));
    state.counters["per_route_run"] = benchmark::Counter(static_cast<double>(programmed) / (iterations * 2 * SGS));
    unit.Stop();
}

BENCHMARK(PruneGraftChurn)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

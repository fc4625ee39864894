// PIM sparse mode's join state for 2,000 groups, in process on the PIM
// component tests' tree fixture (tests/app/routing/ipv4/pim/pim_tree_fixture.h):
// vlan10 upstream with the neighbour toward the static RP and the sources,
// vlan20 downstream with one neighbour that joins, for each group, the
// (*,G) and one (S,G) (a source of its own, 198.18.64.0/18), both in the
// group's record, 44 groups to a message (a 1242-byte body).
//
// JoinsReceived: the 46 messages received from no state to 2,000 (*,G)
// and 2,000 (S,G) joined on vlan20, and the triggered Joins they send
// upstream: messages parsed per second (items) and entries made per
// second. PeriodicRefresh: the join/prune interval's tick over that state,
// which marks every entry and packs the Joins toward the upstream
// neighbour: entries refreshed per second (items), the messages, the PIM
// bytes (header and body) per entry, and `packing`, the mean body against
// the 1248 bytes no periodic body passes.
//
//   pim_join_bench [--benchmark_min_time=0.5]
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "pim_tree_fixture.h"

namespace {

constexpr uint32_t GROUPS = 2000;
constexpr uint32_t GROUPS_PER_MESSAGE = 44;
constexpr uint32_t ENTRIES = 2 * GROUPS;
constexpr uint32_t SOURCE_NET = ipgAddr(198, 18, 64, 0);
constexpr uint32_t SOURCE_MASK = 0xFFFFC000;
// The most a periodic body holds: past PIM4_JP_FULL it takes no further
// entry, so the last one added is one group with one source.
constexpr uint32_t FULL_BODY = PIM4_JP_FULL + PIM4_ENC_GROUP_LEN + 4 + PIM4_ENC_SOURCE_LEN;

uint32_t Group(uint32_t n)
{
    return ipgAddr(239, 10, n / 250, 1 + n % 250);
}
uint32_t GroupSource(uint32_t n)
{
    return SOURCE_NET | (n / 250) << 8 | (1 + n % 250);
}

// What one periodic refresh sent upstream.
struct refreshT {
    uint32_t messages = 0;
    uint64_t pimBytes = 0;
    uint64_t bodyBytes = 0;
    uint32_t entries = 0;
    bool allToUpstream = true;
};

// The component tests' tree, driven by the benchmark.
class joinUnitT : public pimTreeTest {
public:
    void TestBody() override {}
    bool Start()
    {
        SetUpTestSuite();
        SetUp();
        downNbr_ = Neighbour(down_, Peer(down_, 2), Forever());
        if (downNbr_ == nullptr)
            return false;
        Route(SOURCE_NET, SOURCE_MASK, upNbr_->address, LogInt(up_), IP_PROTO_STATIC);
        Tenths(2);
        for (uint32_t first = 0; first < GROUPS; first += GROUPS_PER_MESSAGE) {
            std::vector<jpGroupT> groups;
            for (uint32_t n = first; n < first + GROUPS_PER_MESSAGE && n < GROUPS; ++n)
                groups.push_back({Group(n), 32, {{TREE_RP, WR}, {GroupSource(n), 0}}, {}});
            messages_.push_back(Message(PIM4_TYPE_JOIN_PRUNE, JoinPruneBody(down_->address, groups)));
        }
        Sent();
        return !::testing::Test::HasFailure();
    }
    void Stop() { TearDown(); }

    void ReceiveAll() const
    {
        for (const std::vector<uint8_t> &message : messages_)
            Receive(down_, downNbr_->address, PIM4_ALL_PIM_ROUTERS, message);
    }
    uint32_t MessageCount() const { return static_cast<uint32_t>(messages_.size()); }
    uint64_t ReceivedBytes() const
    {
        uint64_t bytes = 0;
        for (const std::vector<uint8_t> &message : messages_)
            bytes += message.size();
        return bytes;
    }
    // True when every group's (*,G) and (S,G) is joined on vlan20 and
    // joined upstream through vlan10's neighbour.
    bool AllJoined() const
    {
        if (pim4Sm_g.starGCount != GROUPS)
            return false;
        uint32_t sgs = 0;
        utlListIterT it{};
        utlListIterInit(&it, pim4Sm_g.starGList);
        while (const pim4StarGT *starG = pim4ListNext<pim4StarGT>(&it)) {
            const pim4StarGIntT *down = pim4StarGIntFind(starG, down_);
            if (down == nullptr || down->dsState != PIM4_ST_JOINED || starG->upState != PIM4_ST_JOINED)
                return false;
            utlListIterT sgIt{};
            utlListIterInit(&sgIt, starG->sgList);
            while (const pim4SGT *sg = pim4ListNext<pim4SGT>(&sgIt)) {
                const pim4SGIntT *sgDown = pim4SGIntFind(sg, down_);
                if (sgDown == nullptr || sgDown->dsState != PIM4_ST_JOINED || sg->upState != PIM4_ST_JOINED ||
                    sg->RPFNbrToSrc != upNbr_)
                    return false;
                ++sgs;
            }
        }
        return sgs == GROUPS;
    }
    // The Join/Prunes sent out of vlan10 since the last take.
    uint32_t JoinPrunesUp() { return static_cast<uint32_t>(JoinPrunesOut(up_).size()); }
    refreshT Refreshed()
    {
        refreshT r;
        for (const pimSentT &sent : JoinPrunesOut(up_)) {
            ++r.messages;
            r.pimBytes += sent.pim.size();
            r.bodyBytes += sent.BodyLength();
            const jpReadT read = Read(sent);
            r.allToUpstream = r.allToUpstream && read.upstream == upNbr_->address && sent.BodyLength() <= FULL_BODY;
            for (const jpEntryT &e : read.entries)
                r.entries += e.joined ? 1 : 0;
        }
        Sent();
        return r;
    }
    using pimTest::Sent;

private:
    pim4NbrT *downNbr_ = nullptr;
    std::vector<std::vector<uint8_t>> messages_;
};

void JoinsReceived(benchmark::State &state)
{
    joinUnitT unit;
    if (!unit.Start()) {
        state.SkipWithError("the tree fixture did not start");
        return;
    }
    uint64_t joinsUp = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pim4SmDeleteAll();
        unit.Sent();
        state.ResumeTiming();
        unit.ReceiveAll();
        state.PauseTiming();
        if (!unit.AllJoined()) {
            state.SkipWithError("the messages did not leave every (*,G) and (S,G) joined");
            break;
        }
        joinsUp += unit.JoinPrunesUp();
        state.ResumeTiming();
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * unit.MessageCount());
    state.counters["entries_per_s"] = benchmark::Counter(iterations * ENTRIES, benchmark::Counter::kIsRate);
    state.counters["bytes_per_entry"] = benchmark::Counter(static_cast<double>(unit.ReceivedBytes()) / ENTRIES);
    state.counters["joins_sent_up"] = benchmark::Counter(static_cast<double>(joinsUp) / iterations);
    unit.Stop();
}

void PeriodicRefresh(benchmark::State &state)
{
    joinUnitT unit;
    if (!unit.Start()) {
        state.SkipWithError("the tree fixture did not start");
        return;
    }
    unit.ReceiveAll();
    if (!unit.AllJoined()) {
        state.SkipWithError("the messages did not leave every (*,G) and (S,G) joined");
        return;
    }
    unit.Sent();
    refreshT total;
    for (auto _ : state) {
        pim4PeriodicJoinPruneTick(0);
        state.PauseTiming();
        const refreshT r = unit.Refreshed();
        if (r.entries != ENTRIES || !r.allToUpstream) {
            state.SkipWithError("a refresh did not carry every entry to the upstream neighbour");
            break;
        }
        total.messages += r.messages;
        total.pimBytes += r.pimBytes;
        total.bodyBytes += r.bodyBytes;
        total.entries += r.entries;
        state.ResumeTiming();
    }
    if (total.messages == 0)
        return;
    const auto iterations = static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * ENTRIES);
    state.counters["messages"] = benchmark::Counter(total.messages / iterations);
    state.counters["bytes_per_entry"] = benchmark::Counter(static_cast<double>(total.pimBytes) / total.entries);
    state.counters["packing"] =
        benchmark::Counter(static_cast<double>(total.bodyBytes) / (static_cast<double>(total.messages) * FULL_BODY));
    unit.Stop();
}

BENCHMARK(JoinsReceived)->Unit(benchmark::kMillisecond);
BENCHMARK(PeriodicRefresh)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

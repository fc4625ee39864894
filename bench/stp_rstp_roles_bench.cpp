// Rapid spanning tree role selection and the state transitions it causes,
// on the 24 point-to-point ports of the default instance of the in-process
// switch of the component tests (board 255, the recording chip driver).
// Two designated bridges upstream offer the same root with a proposal, on
// ports 1 and 2; every round port 1's bridge offers a root path cost that
// alternately beats port 2's and does not, so the root port moves between
// ports 1 and 2 and the bridge's root path cost changes on all 22 other
// (designated) ports, which then take the agreement of the bridge below
// each (naming its own vector, as an 802.1D-2004 bridge does): 24 BPDUs
// received a round. Each time port 1's proposal makes it the root port
// again, the designated ports go back to discarding, propose and forward
// again on the agreement (forwarding_again: forward transitions a round).
// Against it, the same 24 BPDUs repeating what the ports already hold
// (no proposal, port 1's cost unchanged), which select nothing.
//
//   stp_rstp_roles_bench [--benchmark_min_time=0.2]
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <vector>

#include "cmd_driver.h"
#include "stp.h"
#include "stpint.h"
#include "stprint.h"
#include "switch_fixture.h"

namespace {

constexpr uint32_t FRONT_PORTS = 24;
constexpr uint8_t ROOT_ID[8] = {0x10, 0x00, 0x02, 0x00, 0x5E, 0x00, 0x00, 0x01};
constexpr uint8_t UPSTREAM_ID[8] = {0x20, 0x00, 0x02, 0x00, 0x5E, 0x00, 0x00, 0x02};
constexpr uint8_t DOWNSTREAM_ID[8] = {0x90, 0x00, 0x02, 0x00, 0x5E, 0x00, 0x00, 0x03};
constexpr uint32_t FULL_DUPLEX = 0x1000;

// The component tests' unit, driven by the benchmark.
class rolesUnitT : public switchFixture {
public:
    void TestBody() override {}
    bool Start()
    {
        SetUpTestSuite();
        SetUp();
        for (uint32_t display = 1; display <= FRONT_PORTS; ++display)
            switchPortGet(Port(display))->siModeAct |= FULL_DUPLEX;
        for (const char *line : {"set stp=default mode=rapid", "enable stp=default"})
            if (cmdDriverRun(line).text(SWITCH_CONSOLE).find("successful") == std::string::npos)
                return false;
        return !::testing::Test::HasFailure();
    }
    void Stop() { TearDown(); }
    static absPortNumT FrontPort(uint32_t display) { return Port(display); }
    static stpPortT *Record(uint32_t display) { return stpInstancePortGet(stpDefaultInstance_g, Port(display)); }
    // The BPDUs sent go, and every port may send again, as after the
    // one-second tick.
    static void Drain()
    {
        Sent();
        for (uint32_t display = 1; display <= FRONT_PORTS; ++display)
            Record(display)->rapidVars.txCount = 0;
    }
};

// An RST BPDU body (36 bytes).
std::vector<uint8_t> Body(uint8_t flags, const uint8_t *bridge, uint32_t cost, uint16_t port)
{
    std::vector<uint8_t> b(STP_RST_BPDU_SIZE, 0);
    b[STPR_BPDU_VERSION] = STPR_VERSION_RSTP;
    b[STPR_BPDU_TYPE] = STPR_TYPE_RST;
    b[STPR_BPDU_FLAGS] = flags;
    std::memcpy(&b[STPR_BPDU_ROOT_ID], ROOT_ID, 8);
    stpPut32(&b[STPR_BPDU_ROOT_PATH_COST], cost);
    std::memcpy(&b[STPR_BPDU_BRIDGE_ID], bridge, 8);
    stpPut16(&b[STPR_BPDU_PORT_ID], port);
    b[STPR_BPDU_MAX_AGE] = 6;
    b[STPR_BPDU_HELLO_TIME] = 1;
    b[STPR_BPDU_FORWARD_DELAY] = 4;
    return b;
}

// What the receive path does with a classified BPDU: the port's machines run on it.
void Receive(uint32_t display, const std::vector<uint8_t> &body)
{
    stpPortT *record = rolesUnitT::Record(display);
    stpRapidPortT &v = record->rapidVars;
    v.rcvdBpdu = body.data();
    v.rcvdBpduLength = static_cast<uint32_t>(body.size());
    v.rcvdBPDU = 1;
    v.bpduSeen = 1;
    stprBdtRun(stpDefaultInstance_g, record);
    stprMachinesRun(stpDefaultInstance_g, rolesUnitT::FrontPort(display), STPR_BIT_PIM);
    v.rcvdBpdu = nullptr;
    v.rcvdBpduLength = 0;
}

constexpr uint8_t DESIGNATED_FORWARDING = STPR_FLAG_ROLE_DESIGNATED | STPR_FLAG_LEARNING | STPR_FLAG_FORWARDING;
constexpr uint8_t ROOT_AGREEING = STPR_FLAG_ROLE_ROOT | STPR_FLAG_AGREEMENT | STPR_FLAG_LEARNING | STPR_FLAG_FORWARDING;

// The upstream bridges' BPDUs, with the flags given: port 1 at the cost
// given, port 2 at 20; the agreements of the bridges below.
struct roundT {
    std::vector<uint8_t> port1;
    std::vector<uint8_t> port2;
    std::array<std::vector<uint8_t>, FRONT_PORTS + 1> agreements;
    roundT(uint32_t cost, uint8_t flags)
        : port1(Body(flags, UPSTREAM_ID, cost, 0x8001)), port2(Body(flags, UPSTREAM_ID, 20, 0x8002))
    {
        for (uint32_t display = 3; display <= FRONT_PORTS; ++display)
            agreements[display] = Body(ROOT_AGREEING, DOWNSTREAM_ID, 200000000, static_cast<uint16_t>(0x8000 + display));
    }
    void Deliver() const
    {
        Receive(1, port1);
        Receive(2, port2);
        for (uint32_t display = 3; display <= FRONT_PORTS; ++display)
            Receive(display, agreements[display]);
    }
};

bool AllDesignatedForward()
{
    for (uint32_t display = 3; display <= FRONT_PORTS; ++display)
        if (rolesUnitT::Record(display)->state != STP_PORT_STATE_FORWARDING)
            return false;
    return true;
}

uint64_t ForwardTransitions()
{
    uint64_t count = 0;
    for (uint32_t display = 1; display <= FRONT_PORTS; ++display)
        count += rolesUnitT::Record(display)->forwardTransitions;
    return count;
}

void BM_RootPortMoves(benchmark::State &state)
{
    rolesUnitT unit;
    if (!unit.Start()) {
        state.SkipWithError("the unit's rapid instance did not start");
        return;
    }
    const roundT rounds[2] = {{10, DESIGNATED_FORWARDING | STPR_FLAG_PROPOSAL},
                              {30, DESIGNATED_FORWARDING | STPR_FLAG_PROPOSAL}};
    rounds[0].Deliver();
    const uint64_t before = ForwardTransitions();
    uint64_t n = 0;
    for (auto _ : state) {
        rounds[++n % 2].Deliver();
        state.PauseTiming();
        if (!AllDesignatedForward() || stpDefaultInstance_g->rootPort != rolesUnitT::FrontPort(n % 2 == 0 ? 1 : 2)) {
            state.SkipWithError("the round did not bring every designated port back to forwarding");
            break;
        }
        unit.Drain();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * FRONT_PORTS);
    state.counters["forwarding_again"] =
        benchmark::Counter(static_cast<double>(ForwardTransitions() - before) / static_cast<double>(n));
    unit.Stop();
}

void BM_RepeatedInformation(benchmark::State &state)
{
    rolesUnitT unit;
    if (!unit.Start()) {
        state.SkipWithError("the unit's rapid instance did not start");
        return;
    }
    const roundT round(10, DESIGNATED_FORWARDING);
    round.Deliver();
    round.Deliver();
    for (auto _ : state) {
        round.Deliver();
        state.PauseTiming();
        unit.Drain();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * FRONT_PORTS);
    unit.Stop();
}

BENCHMARK(BM_RootPortMoves);
BENCHMARK(BM_RepeatedInformation);

}  // namespace

BENCHMARK_MAIN();

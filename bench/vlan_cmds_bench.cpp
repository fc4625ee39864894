// The VLAN module's commands and configuration write over the in-process
// switch of the VLAN component tests (board 255, the recording chip
// driver), the lines fed to the command processor as a console session
// would. vlan_cmds: CREATE VLAN and ADD VLAN PORT (port 1 tagged) for 1,000
// VLANs against the same number of empty lines, a line that does nothing.
// vlan_config: the module's configuration write (both passes) of those
// 1,000 VLANs against printing the same number of fixed lines of the same
// length, both to the discard handle.
//
//   vlan_cmds_bench [--benchmark_min_time=0.2]
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "cmd_driver.h"
#include "switch_fixture.h"
#include "utlprint.h"
#include "vlancmd.h"

namespace {

constexpr uint32_t VLANS = 1000;
constexpr uint32_t FIRST_VID = 2;

// The component tests' unit, driven by the benchmark instead of a test.
class vlanBenchUnitT : public switchFixture {
public:
    void TestBody() override {}
    bool Start()
    {
        SetUpTestSuite();
        SetUp();
        return !::testing::Test::HasFailure();
    }
    void Stop() { TearDown(); }
};

// One line for each VLAN: the text before the VID, the VID, the text after.
std::vector<std::string> lines_f(const std::string &before, const std::string &after, bool named = false)
{
    std::vector<std::string> lines;
    for (uint32_t vid = FIRST_VID; vid < FIRST_VID + VLANS; ++vid) {
        const std::string number = std::to_string(vid);
        lines.push_back(before + (named ? "v" + number + " vid=" : "") + number + after);
    }
    return lines;
}

const std::vector<std::string> creates_f = lines_f("create vlan=", "", true);
const std::vector<std::string> adds_f = lines_f("add vlan=", " port=1 frame=tagged");
const std::vector<std::string> deletes_f = lines_f("delete vlan=", " port=1");
const std::vector<std::string> destroys_f = lines_f("destroy vlan=", "");

bool made_f(const cmdDriverResultT &result) { return result.text(VLAN_CONSOLE).find("successful") != std::string::npos; }

bool vlansMake_f()
{
    for (uint32_t i = 0; i < VLANS; ++i)
        if (!made_f(cmdDriverRun(creates_f[i])) || !made_f(cmdDriverRun(adds_f[i])))
            return false;
    return true;
}

void vlansRemove_f()
{
    for (uint32_t i = 0; i < VLANS; ++i) {
        cmdDriverRun(deletes_f[i]);
        cmdDriverRun(destroys_f[i]);
    }
}

void BM_VlanCmds(benchmark::State &state)
{
    vlanBenchUnitT unit;
    if (!unit.Start()) {
        state.SkipWithError("the switch unit did not start");
        return;
    }
    for (auto _ : state) {
        if (!vlansMake_f()) {
            state.SkipWithError("a VLAN command was refused");
            break;
        }
        state.PauseTiming();
        vlansRemove_f();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * VLANS * 2);
    unit.Stop();
}

void BM_VlanCmdsEmptyLines(benchmark::State &state)
{
    vlanBenchUnitT unit;
    if (!unit.Start()) {
        state.SkipWithError("the switch unit did not start");
        return;
    }
    for (auto _ : state)
        for (uint32_t i = 0; i < VLANS * 2; ++i)
            benchmark::DoNotOptimize(cmdDriverRun(""));
    state.SetItemsProcessed(state.iterations() * VLANS * 2);
    unit.Stop();
}

// The configuration's lines for the 1,000 VLANs, as the console would get
// them, for the reference's line count and length.
std::string configText_f()
{
    cmdDriverDiscard();
    vlanConfigWrite(VLAN_CONSOLE, 1);
    vlanConfigWrite(VLAN_CONSOLE, 2);
    return cmdDriverCollect().text(VLAN_CONSOLE);
}

void BM_VlanConfig(benchmark::State &state)
{
    vlanBenchUnitT unit;
    if (!unit.Start() || !vlansMake_f()) {
        state.SkipWithError("the VLANs were not made");
        return;
    }
    const std::string text = configText_f();
    for (auto _ : state) {
        vlanConfigWrite(UTL_PRINT_HANDLE_DISCARD, 1);
        vlanConfigWrite(UTL_PRINT_HANDLE_DISCARD, 2);
        utlPrintFlush();
    }
    size_t lines = 0;
    for (const char c : text)
        lines += c == '\n';
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["bytes"] = static_cast<double>(text.size());
    vlansRemove_f();
    unit.Stop();
}

void BM_VlanConfigFixedLines(benchmark::State &state)
{
    vlanBenchUnitT unit;
    if (!unit.Start() || !vlansMake_f()) {
        state.SkipWithError("the VLANs were not made");
        return;
    }
    const std::string text = configText_f();
    size_t lines = 0;
    for (const char c : text)
        lines += c == '\n';
    const size_t length = lines == 0 ? 0 : text.size() / lines;
    const std::string line = std::string(length > 2 ? length - 2 : 0, 'x') + "\r\n";
    for (auto _ : state) {
        for (size_t n = 0; n < lines; ++n)
            utlPrint(UTL_PRINT_HANDLE_DISCARD, "%s", line.c_str());
        utlPrintFlush();
    }
    state.counters["lines"] = static_cast<double>(lines);
    vlansRemove_f();
    unit.Stop();
}

}  // namespace

BENCHMARK(BM_VlanCmds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VlanCmdsEmptyLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VlanConfig)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VlanConfigFixedLines)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

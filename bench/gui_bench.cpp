// The web GUI's port page against a flash file of the same size served by
// the same unit, as root: a fresh unit in package mode (its flash gets the
// release package, the GUI resource file and the factory boot.cfg, which
// gives eth0 198.18.254.15) whose eth0 is the veth end t1 of a client
// namespace's e0 (198.18.254.2/24). A first boot measures the port page
// (every switch port of board 255); the unit powers off, bench.htm of the
// page's size goes into its flash, and it boots again. Each run gives, in
// turn, one `ab -k -n N -c C -A manager:friend` (Debian's apache2-utils)
// of the page and of the file: requests/s and the median latency; while
// each ab runs, a ping every 10 ms from the client measures the unit's
// longest answer, which bounds the longest main-loop pass (a page is built
// on the GUI agent in slices of the main loop's time); a reply lost past
// ping's 2 s wait counts as a pass of at least that wait, and each run
// prints the echoes sent and answered beside it. Each figure is the
// median of --runs runs. Every wait is bounded; ab, ping and the unit end
// by their pids; the namespaces go with the bench, also on failure and on
// Ctrl-C. Reported, never checked.
//
//   gui_bench [--runs N] [--requests N] [--concurrency C]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_ab.h"
#include "bench_host.h"
#include "bench_median.h"
#include "bench_unit_boot.h"
#include "system_console.h"
#include "system_session.h"
#include "system_unit.h"
#include "test_netns.h"

namespace {

using namespace std::chrono_literals;

constexpr char UNIT[] = "198.18.254.15";  // the factory boot.cfg's address of eth0
constexpr char CLIENT[] = "198.18.254.2";
constexpr char AUTH[] = "manager:friend";
constexpr char PAGE[] = "/ports";
constexpr char FILE_PATH[] = "/bench.htm";
constexpr char FLASH_NAME[] = "flash:/bench.htm";
constexpr char IP_PATH[] = "/usr/sbin/ip";
constexpr char CURL_PATH[] = "/usr/bin/curl";
constexpr char PING_PATH[] = "/usr/bin/ping";
constexpr auto BOOT_LIMIT = 40s;
constexpr auto COMMAND_LIMIT = 20s;
constexpr auto READY_LIMIT = 30s;
constexpr auto AB_LIMIT = 300s;

// The namespaces and the unit; the destructor ends the unit before the
// namespaces go.
struct rigT {
    std::string unitId = SystemUnitIdMake();
    std::string board;
    std::string work;  // the file and ab's tables
    std::unique_ptr<TestNetns> unitNs;
    std::unique_ptr<TestNetns> client;
    std::unique_ptr<TestVeth> wire;
    std::unique_ptr<systemProcessT> launcher;  // one a boot

    rigT() = default;
    rigT(const rigT &) = delete;
    rigT &operator=(const rigT &) = delete;
    ~rigT()
    {
        SystemUnitKill(unitId);
        if (launcher != nullptr)
            SystemProcessEnd(launcher.get());
        wire.reset();
        client.reset();
        unitNs.reset();
        for (const std::string &dir : {board, work})
            if (!dir.empty())
                std::filesystem::remove_all(dir);
    }
};

bool networkMake(rigT *rig, std::string *why)
{
    rig->board = BenchTempDir("gui-bench-board-");
    rig->work = BenchTempDir("gui-bench-work-");
    if (rig->board.empty() || rig->work.empty()) {
        *why = "no temporary directory";
        return false;
    }
    rig->unitNs = std::make_unique<TestNetns>("gbu");
    rig->client = std::make_unique<TestNetns>("gbc");
    if (BenchFailed(rig->unitNs->Made(), why) || BenchFailed(rig->client->Made(), why))
        return false;
    rig->wire = std::make_unique<TestVeth>(*rig->unitNs, "t1", *rig->client, "e0");
    const TestNetns &c = *rig->client;
    return !BenchFailed(rig->wire->Made(), why) &&
           !BenchFailed(c.Run({"sysctl", "-qw", "net.ipv6.conf.all.disable_ipv6=1"}), why) &&
           !BenchFailed(rig->unitNs->Run({"sysctl", "-qw", "net.ipv6.conf.all.disable_ipv6=1"}), why) &&
           !BenchFailed(c.AddressAdd("e0", std::string(CLIENT) + "/24"), why) &&
           !BenchFailed(c.Run({"ip", "link", "set", "e0", "gso_max_size", "1500"}), why);
}

// A host program run to its end within `limit`: whether it ended by
// itself with status 0; its output in *output.
bool run(const std::vector<std::string> &argv, const TestNetns *ns, std::chrono::milliseconds limit,
         std::string *output = nullptr)
{
    int status = -1;
    std::string said;
    TestProcess process(argv, ns);
    const bool ended = process.Wait(limit, &status, &said);
    if (output != nullptr)
        *output = said;
    return ended && status == 0;
}

// Boots the unit in package mode on its board (the flash as it stands)
// with a launcher of its own and logs in at the console.
bool unitBoot(rigT *rig, std::string *why)
{
    rig->launcher = std::make_unique<systemProcessT>();
    std::ofstream(rig->board + "/board.json")
        << "{ \"main_board_type\": 255, \"ethernet\": { \"tsec1\": { \"attach\": \"if:t1\" } } }\n";
    if (!SystemProcessStart(rig->launcher.get(),
                            {IP_PATH, "netns", "exec", rig->unitNs->Name(), VORNAK_PATH, "--unit", rig->unitId},
                            rig->unitId, {"QUILLON_BOARD_DIR=" + rig->board})) {
        *why = "the launcher did not start";
        return false;
    }
    if (BenchFailed(ConsoleLogin(rig->launcher.get(), BOOT_LIMIT), why))
        return false;
    const std::string said = SystemCommand(rig->launcher.get(), "set asyn=0 page=off", COMMAND_LIMIT);
    if (said.empty()) {
        *why = "no console";
        return false;
    }
    return true;
}

// GET of the path from the client as the manager (each try bounded) until
// it answers 200; its body.
bool fetch(const rigT &rig, const std::string &path, std::string *body, std::string *why)
{
    const auto deadline = std::chrono::steady_clock::now() + READY_LIMIT;
    while (std::chrono::steady_clock::now() < deadline && !benchUnitStop_g) {
        if (run({CURL_PATH, "-sS", "-f", "--max-time", "10", "-u", AUTH, std::string("http://") + UNIT + path},
                rig.client.get(), 15s, body))
            return true;
        std::this_thread::sleep_for(200ms);
    }
    *why = path + " was not served: " + body->substr(0, 400);
    return false;
}

// The port page's size from a first boot (the client logs in with MAIN
// first); then the unit is powered off, the flash gets bench.htm of that
// size, and the unit boots again.
bool unitPrepare(rigT *rig, uint32_t *pageBytes, std::string *why)
{
    std::string page;
    if (!unitBoot(rig, why) || !fetch(*rig, "/MAIN", &page, why) || !fetch(*rig, PAGE, &page, why))
        return false;
    *pageBytes = static_cast<uint32_t>(page.size());
    BenchUnitPowerOff(rig->launcher.get(), rig->unitId, rig->board);
    std::string text = "<html><body><pre>\n";
    for (uint32_t line = 0; text.size() < page.size(); line++)
        text += std::to_string(line) + " the quick brown fox jumps over the lazy dog\n";
    text.resize(page.size() - 15);
    text += "</pre></body>\n";  // the size of the page, ending as HTML does
    text.resize(page.size());
    const std::string local = rig->work + "/bench.htm";
    std::ofstream(local, std::ios::binary) << text;
    std::string output;
    if (!run({QUILLON_FILES_PATH, "--board", rig->board, "put", FLASH_NAME, local}, nullptr, 60s, &output)) {
        *why = "the file did not go into flash: " + output;
        return false;
    }
    std::string served;
    return unitBoot(rig, why) && fetch(*rig, "/MAIN", &served, why) && fetch(*rig, FILE_PATH, &served, why) &&
           fetch(*rig, PAGE, &page, why);
}

// What a ping every 10 ms from the client saw while `work` ran: echoes
// sent and answered, and the longest round trip in ms, -1 when ping
// reported none.
struct pingSeenT {
    int transmitted = 0;
    int received = 0;
    double longestMs = -1;
};

// A reply that does not come within ping's wait, PING_WAIT_S, is a stall of
// at least that wait, which the round trips of the replies that came never
// show. One echo may be in flight when ping is stopped; each reply lost
// beyond it makes the longest pass at least the wait.
constexpr int PING_WAIT_S = 2;
double pingLongest(const pingSeenT &seen)
{
    if (seen.transmitted - seen.received > 1)
        return std::max(seen.longestMs, PING_WAIT_S * 1000.0);
    return seen.longestMs;
}

template <typename workT>
pingSeenT pingWhile(const rigT &rig, workT work)
{
    TestProcess ping({PING_PATH, "-n", "-q", "-i", "0.01", "-W", std::to_string(PING_WAIT_S), "-w", "300", UNIT},
                     rig.client.get());
    work();
    ping.Signal(SIGINT);
    int status = -1;
    std::string report;
    ping.Wait(10s, &status, &report);
    pingSeenT seen;
    // "200 packets transmitted, 199 received, 0.5% packet loss, time 2010ms"
    const size_t sent = report.find(" packets transmitted, ");
    if (sent != std::string::npos) {
        const size_t line = report.rfind('\n', sent);
        std::sscanf(report.c_str() + (line == std::string::npos ? 0 : line + 1), "%d packets transmitted, %d received",
                    &seen.transmitted, &seen.received);
    }
    // "rtt min/avg/max/mdev = 0.041/0.070/1.234/0.050 ms"
    const size_t at = report.find(" = ");
    if (at != std::string::npos) {
        double low = 0, average = 0;
        std::sscanf(report.c_str() + at + 3, "%lf/%lf/%lf", &low, &average, &seen.longestMs);
    }
    return seen;
}

// The number a "  Name......N" row of a SHOW GUI display ends with.
std::string statistic(const std::string &shown, const std::string &name)
{
    const size_t at = shown.find("  " + name + ".");
    if (at == std::string::npos)
        return "?";
    const size_t value = shown.find_first_of("0123456789", shown.find_first_not_of('.', at + 2 + name.size()));
    return value == std::string::npos ? "?" : shown.substr(value, shown.find_first_not_of("0123456789", value) - value);
}

}  // namespace

int main(int argc, char **argv)
{
    benchAbOptionsT options{3, 500, 4};
    if (!BenchAbOptionsParse(argc, argv, 100000, &options)) {
        std::fprintf(stderr, "usage: gui_bench [--runs N] [--requests N] [--concurrency C]\n");
        return 2;
    }
    const std::string missing = TestNetnsMissing();
    if (!missing.empty()) {
        std::fprintf(stderr, "gui_bench: %s\n", missing.c_str());
        return 1;
    }
    for (const char *tool : {BENCH_AB_PATH, CURL_PATH, PING_PATH})
        if (access(tool, X_OK) != 0) {
            std::fprintf(stderr, "gui_bench: no %s (apache2-utils, curl, iputils-ping)\n", tool);
            return 1;
        }
    BenchUnitStopOnSignals();
    std::string why;
    rigT rig;
    uint32_t pageBytes = 0;
    if (!networkMake(&rig, &why) || !unitPrepare(&rig, &pageBytes, &why)) {
        std::fprintf(stderr, "gui_bench: %s\n", why.c_str());
        return 1;
    }
    std::printf("gui_bench: the unit at %s, the port page %s against the flash file %s, %u bytes each, "
                "ab -k -n %u -c %u, %u CPUs, load %s\n",
                UNIT, PAGE, FILE_PATH, pageBytes, options.requests, options.concurrency,
                std::thread::hardware_concurrency(), BenchLoadAverage().c_str());
    std::fflush(stdout);
    const std::string base = std::string("http://") + UNIT;
    std::vector<double> pageRate, fileRate, pageMedian, fileMedian, pagePing, filePing;
    for (int r = 1; r <= options.runs && !benchUnitStop_g; ++r) {
        benchAbResultT page, file;
        bool pageWhole = false, fileWhole = false;
        const pingSeenT pageSeen = pingWhile(rig, [&] {
            pageWhole = BenchAbRun(rig.client.get(), base + PAGE, options.requests, options.concurrency, AUTH,
                                   pageBytes, rig.work + "/ab.csv", AB_LIMIT, &page, &why);
        });
        const pingSeenT fileSeen = pingWhile(rig, [&] {
            fileWhole = pageWhole && BenchAbRun(rig.client.get(), base + FILE_PATH, options.requests,
                                                options.concurrency, AUTH, pageBytes, rig.work + "/ab.csv",
                                                AB_LIMIT, &file, &why);
        });
        if (!pageWhole || !fileWhole) {
            std::fprintf(stderr, "gui_bench: run %d failed: %s\n", r, why.c_str());
            return 1;
        }
        pageRate.push_back(page.perSecond);
        fileRate.push_back(file.perSecond);
        pageMedian.push_back(page.medianMs);
        fileMedian.push_back(file.medianMs);
        pagePing.push_back(pingLongest(pageSeen));
        filePing.push_back(pingLongest(fileSeen));
        std::printf("  run %d: page %.1f /s, median %.3f ms, longest ping %.3f ms (%d sent, %d answered); "
                    "file %.1f /s, median %.3f ms, longest ping %.3f ms (%d sent, %d answered)\n",
                    r, page.perSecond, page.medianMs, pagePing.back(), pageSeen.transmitted, pageSeen.received,
                    file.perSecond, file.medianMs, filePing.back(), fileSeen.transmitted, fileSeen.received);
        std::fflush(stdout);
    }
    if (benchUnitStop_g)
        return 1;
    const auto ratio = [](double ours, double theirs) { return theirs > 0 ? ours / theirs : 0; };
    std::printf("\n  median of %d runs                 port page     flash file      page / file\n", options.runs);
    std::printf("  %-30s %10.1f /s   %10.1f /s   %10.3f\n", "requests per second", BenchMedian(pageRate),
                BenchMedian(fileRate), ratio(BenchMedian(pageRate), BenchMedian(fileRate)));
    std::printf("  %-30s %10.3f ms   %10.3f ms   %10.3f\n", "median latency", BenchMedian(pageMedian),
                BenchMedian(fileMedian), ratio(BenchMedian(pageMedian), BenchMedian(fileMedian)));
    std::printf("  %-30s %10.3f ms   %10.3f ms   %10.3f\n", "longest ping (main-loop pass)", BenchMedian(pagePing),
                BenchMedian(filePing), ratio(BenchMedian(pagePing), BenchMedian(filePing)));
    const std::string stats = SystemCommand(rig.launcher.get(), "show gui stats", COMMAND_LIMIT);
    std::printf("  SHOW GUI STATS after the runs: total suspends %s, last page suspends %s, last page ticks %s\n",
                statistic(stats, "Total suspends").c_str(), statistic(stats, "Last page suspends").c_str(),
                statistic(stats, "Last page ticks").c_str());
    std::printf("  load at the end %s\n", BenchLoadAverage().c_str());
    BenchUnitPowerOff(rig.launcher.get(), rig.unitId, rig.board);
    return 0;
}

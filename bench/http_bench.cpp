// The HTTP server of a booted unit against busybox's httpd serving the same
// small file with the same Basic authorisation, on identical wires, as
// root. The client's namespace holds two veths into the unit's namespace:
// e0 (198.18.255.2/24), whose end t1 is the unit's eth0 (198.18.255.1),
// and e1 (198.18.254.2/24), whose end t2 holds 198.18.254.1 where
// `busybox httpd -f` (a configuration of the bench's own: /flash for
// manager only) listens on port 80. Both serve /flash/bench.txt, the unit
// from its flash volume, busybox from a directory of the bench's. Each run
// gives each server, in turn, one `ab -k -n N -c C -A manager:friend` of
// the file (Debian's apache2-utils) from the client namespace: requests/s,
// the median latency (ab's 50th percentile), the requests that kept their
// connection. Each figure is the median of --runs runs. Every wait is
// bounded; httpd, ab and the unit end by their pids; the namespaces go with
// the bench, also on failure and on Ctrl-C. Reported, never checked.
//
//   http_bench [--runs N] [--requests N] [--concurrency C]
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_ab.h"
#include "bench_host.h"
#include "bench_median.h"
#include "system_console.h"
#include "system_session.h"
#include "system_unit.h"
#include "test_netns.h"

namespace {

using namespace std::chrono_literals;

constexpr char UNIT[] = "198.18.255.1";
constexpr char BUSYBOX[] = "198.18.254.1";
constexpr char USER[] = "manager";
constexpr char PASSWORD[] = "friend";
constexpr char FILE_PATH[] = "/flash/bench.txt";   // the URL path on both servers
constexpr char FLASH_NAME[] = "flash:/bench.txt";  // the unit's file behind it
constexpr uint32_t FILE_BYTES = 1024;
constexpr char IP_PATH[] = "/usr/sbin/ip";
constexpr char BUSYBOX_PATH[] = "/usr/bin/busybox";
constexpr char CURL_PATH[] = "/usr/bin/curl";
constexpr auto BOOT_LIMIT = 30s;
constexpr auto COMMAND_LIMIT = 20s;
constexpr auto READY_LIMIT = 30s;
constexpr auto AB_LIMIT = 300s;

std::atomic<bool> stop_f{false};

void stopOnSignal(int) { stop_f = true; }

// The namespaces, the unit and httpd; the destructor ends the processes
// before the namespaces go.
struct rigT {
    std::string unitId = SystemUnitIdMake();
    std::string board;  // the unit's board directory
    std::string work;   // the file, httpd's home and configuration, ab's tables
    std::unique_ptr<TestNetns> unitNs;
    std::unique_ptr<TestNetns> client;
    std::unique_ptr<TestVeth> unitWire;
    std::unique_ptr<TestVeth> busyboxWire;
    std::unique_ptr<TestProcess> httpd;
    systemProcessT launcher;

    rigT() = default;
    rigT(const rigT &) = delete;
    rigT &operator=(const rigT &) = delete;
    ~rigT()
    {
        httpd.reset();
        SystemUnitKill(unitId);
        SystemProcessEnd(&launcher);
        unitWire.reset();
        busyboxWire.reset();
        client.reset();
        unitNs.reset();
        for (const std::string &dir : {board, work})
            if (!dir.empty())
                std::filesystem::remove_all(dir);
    }
};

bool networkMake(rigT *rig, std::string *why)
{
    rig->board = BenchTempDir("http-bench-board-");
    rig->work = BenchTempDir("http-bench-work-");
    if (rig->board.empty() || rig->work.empty()) {
        *why = "no temporary directory";
        return false;
    }
    rig->unitNs = std::make_unique<TestNetns>("hbu");
    rig->client = std::make_unique<TestNetns>("hbc");
    if (BenchFailed(rig->unitNs->Made(), why) || BenchFailed(rig->client->Made(), why))
        return false;
    rig->unitWire = std::make_unique<TestVeth>(*rig->unitNs, "t1", *rig->client, "e0");
    rig->busyboxWire = std::make_unique<TestVeth>(*rig->unitNs, "t2", *rig->client, "e1");
    if (BenchFailed(rig->unitWire->Made(), why) || BenchFailed(rig->busyboxWire->Made(), why))
        return false;
    const TestNetns &c = *rig->client;
    const TestNetns &u = *rig->unitNs;
    return !BenchFailed(c.Run({"sysctl", "-qw", "net.ipv6.conf.all.disable_ipv6=1"}), why) &&
           !BenchFailed(u.Run({"sysctl", "-qw", "net.ipv6.conf.all.disable_ipv6=1"}), why) &&
           !BenchFailed(c.AddressAdd("e0", "198.18.255.2/24"), why) &&
           !BenchFailed(c.AddressAdd("e1", "198.18.254.2/24"), why) &&
           !BenchFailed(u.AddressAdd("t2", std::string(BUSYBOX) + "/24"), why) &&
           !BenchFailed(c.Run({"ip", "link", "set", "e0", "gso_max_size", "1500"}), why) &&
           !BenchFailed(c.Run({"ip", "link", "set", "e1", "gso_max_size", "1500"}), why) &&
           !BenchFailed(u.Run({"ip", "link", "set", "t2", "gso_max_size", "1500"}), why);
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

// The served file: numbered lines of text, FILE_BYTES in all, under
// httpd's home as flash/bench.txt (the path the unit serves it at).
bool fileMake(const rigT &rig)
{
    std::string text;
    for (uint32_t line = 0; text.size() < FILE_BYTES; line++) {
        char row[64];
        std::snprintf(row, sizeof row, "%04u the quick brown fox jumps over the lazy dog\n", line);
        text += row;
    }
    text.resize(FILE_BYTES - 1);
    text += '\n';
    std::error_code error;
    std::filesystem::create_directories(rig.work + "/www/flash", error);
    std::ofstream file(rig.work + "/www" + FILE_PATH, std::ios::binary);
    file << text;
    file.close();
    return !error && file.good();
}

// The unit's flash made and the file put on it before the boot; the board
// boots with TSEC1 on t1, and the console lines give eth0 its address.
// The HTTP server is on by default on port 80.
bool unitBoot(rigT *rig, std::string *why)
{
    std::string output;
    if (!run({QUILLON_BOARD_PATH, "--type", "255", "--unit", rig->unitId, rig->board}, nullptr, 60s, &output) ||
        !run({QUILLON_FILES_PATH, "--board", rig->board, "format", "flash"}, nullptr, 60s, &output) ||
        !run({QUILLON_FILES_PATH, "--board", rig->board, "put", FLASH_NAME, rig->work + "/www" + FILE_PATH}, nullptr,
             60s, &output)) {
        *why = "no flash: " + output;
        return false;
    }
    std::ofstream(rig->board + "/board.json") << "{ \"main_board_type\": 255, \"ethernet\": { \"tsec1\": { \"attach\": "
                                                 "\"if:t1\" } } }\n";
    if (!SystemProcessStart(
            &rig->launcher,
            {IP_PATH, "netns", "exec", rig->unitNs->Name(), VORNAK_PATH, "--unit", rig->unitId, "--app", QUILLON_PATH},
            rig->unitId, {"QUILLON_BOARD_DIR=" + rig->board})) {
        *why = "the launcher did not start";
        return false;
    }
    if (BenchFailed(ConsoleLogin(&rig->launcher, BOOT_LIMIT), why))
        return false;
    for (const std::string &line : {std::string("set asyn=0 page=off"), std::string("enable ip"),
                                    std::string("add ip interface=eth0 ipaddress=") + UNIT + " mask=255.255.255.0"}) {
        const std::string said = SystemCommand(&rig->launcher, line, COMMAND_LIMIT);
        if (said.empty() || said.find("Error") != std::string::npos) {
            *why = line + ": " + said;
            return false;
        }
    }
    return true;
}

// busybox's httpd in the foreground on BUSYBOX:80, its home the work
// directory's www, /flash for the bench's user and password only.
void busyboxStart(rigT *rig)
{
    const std::string conf = rig->work + "/httpd.conf";
    std::ofstream(conf) << "/flash:" << USER << ":" << PASSWORD << "\n";
    rig->httpd = std::make_unique<TestProcess>(
        std::vector<std::string>{BUSYBOX_PATH, "httpd", "-f", "-p", std::string(BUSYBOX) + ":80", "-h",
                                 rig->work + "/www", "-c", conf, "-r", "http_bench"},
        rig->unitNs.get());
}

// Waits until `server` answers the file to the bench's user with its exact
// bytes (curl from the client namespace, each try bounded); what the last
// try said otherwise.
bool serverReady(const rigT &rig, const char *server, std::string *why)
{
    std::ifstream expected(rig.work + "/www" + FILE_PATH, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(expected)), std::istreambuf_iterator<char>());
    const std::string url = std::string("http://") + server + FILE_PATH;
    const auto deadline = std::chrono::steady_clock::now() + READY_LIMIT;
    std::string said;
    while (std::chrono::steady_clock::now() < deadline && !stop_f) {
        if (run({CURL_PATH, "-sS", "-f", "--max-time", "5", "-u", std::string(USER) + ":" + PASSWORD, url},
                rig.client.get(), 10s, &said) &&
            said == bytes)
            return true;
        std::this_thread::sleep_for(200ms);
    }
    *why = url + " did not serve the file: " + said.substr(0, 400);
    return false;
}

// `ab -k` of the file on `server`; whether every request got its 200 and
// the file's length, the report otherwise.
bool abRun(const rigT &rig, const benchAbOptionsT &options, const char *server, benchAbResultT *result, std::string *why)
{
    return BenchAbRun(rig.client.get(), std::string("http://") + server + FILE_PATH, options.requests,
                      options.concurrency, std::string(USER) + ":" + PASSWORD, FILE_BYTES, rig.work + "/ab.csv",
                      AB_LIMIT, result, why);
}

}  // namespace

int main(int argc, char **argv)
{
    benchAbOptionsT options{3, 2000, 4};
    if (!BenchAbOptionsParse(argc, argv, 1000000, &options)) {
        std::fprintf(stderr, "usage: http_bench [--runs N] [--requests N] [--concurrency C]\n");
        return 2;
    }
    const std::string missing = TestNetnsMissing();
    if (!missing.empty()) {
        std::fprintf(stderr, "http_bench: %s\n", missing.c_str());
        return 1;
    }
    for (const char *tool : {BENCH_AB_PATH, BUSYBOX_PATH, CURL_PATH})
        if (access(tool, X_OK) != 0) {
            std::fprintf(stderr, "http_bench: no %s (apache2-utils, busybox, curl)\n", tool);
            return 1;
        }
    std::signal(SIGINT, stopOnSignal);
    std::signal(SIGTERM, stopOnSignal);
    std::signal(SIGHUP, stopOnSignal);
    std::string why;
    rigT rig;
    if (!networkMake(&rig, &why) || !fileMake(rig)) {
        std::fprintf(stderr, "http_bench: %s\n", why.empty() ? "no file" : why.c_str());
        return 1;
    }
    busyboxStart(&rig);
    if (!serverReady(rig, BUSYBOX, &why) || !unitBoot(&rig, &why) || !serverReady(rig, UNIT, &why)) {
        std::fprintf(stderr, "http_bench: %s\n", why.c_str());
        return 1;
    }
    std::printf("http_bench: the unit at %s against busybox httpd at %s, %s of "
                "%u bytes, ab -k -n %u -c %u, "
                "%u CPUs, load %s\n",
                UNIT, BUSYBOX, FILE_PATH, FILE_BYTES, options.requests, options.concurrency,
                std::thread::hardware_concurrency(), BenchLoadAverage().c_str());
    std::fflush(stdout);
    std::vector<double> unitRate, busyboxRate, unitMedian, busyboxMedian;
    benchAbResultT unit, busybox;
    for (int r = 1; r <= options.runs && !stop_f; ++r) {
        if (!abRun(rig, options, UNIT, &unit, &why) || !abRun(rig, options, BUSYBOX, &busybox, &why)) {
            std::fprintf(stderr, "http_bench: run %d failed: %s\n", r, why.c_str());
            return 1;
        }
        unitRate.push_back(unit.perSecond);
        busyboxRate.push_back(busybox.perSecond);
        unitMedian.push_back(unit.medianMs);
        busyboxMedian.push_back(busybox.medianMs);
        std::printf("  run %d: unit %.1f requests/s, median %.3f ms, %u kept "
                    "alive; busybox %.1f requests/s, "
                    "median %.3f ms, %u kept alive\n",
                    r, unit.perSecond, unit.medianMs, unit.keptAlive, busybox.perSecond, busybox.medianMs,
                    busybox.keptAlive);
        std::fflush(stdout);
    }
    if (stop_f)
        return 1;
    const auto ratio = [](double ours, double theirs) { return theirs > 0 ? ours / theirs : 0; };
    std::printf("\n  median of %d runs                 unit          busybox "
                "httpd   unit / busybox\n",
                options.runs);
    std::printf("  %-30s %10.1f /s   %10.1f /s   %10.3f\n", "requests per second", BenchMedian(unitRate),
                BenchMedian(busyboxRate), ratio(BenchMedian(unitRate), BenchMedian(busyboxRate)));
    std::printf("  %-30s %10.3f ms   %10.3f ms   %10.3f\n", "median latency", BenchMedian(unitMedian),
                BenchMedian(busyboxMedian), ratio(BenchMedian(unitMedian), BenchMedian(busyboxMedian)));
    std::printf("  the unit's SHOW HTTP SERVER after the runs:%s\n",
                SystemCommand(&rig.launcher, "show http server", COMMAND_LIMIT).c_str());
    std::printf("  load at the end %s\n", BenchLoadAverage().c_str());
    return 0;
}

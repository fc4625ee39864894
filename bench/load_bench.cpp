// The loader of a booted unit fetching the build's release package into its
// flash, against host clients fetching the same file from the same servers,
// as root. The unit's eth0 (198.18.255.1) is on a veth from the host
// namespace (198.18.255.2), as the loader's peer tests set it up
// (tests/peers/loader_peers.h): tftpd-hpa (`in.tftpd -L`) and python3's
// http.server there serve build/quillon.pkg. Each run times, in turn:
//   - the unit's `load method=tftp` from the command to "File transfer
//     successfully completed", then tftp-hpa's `tftp -m binary ... get` of
//     the same file in the host namespace;
//   - the unit's `load method=http`, then `curl` of the same URL there.
// Each loaded copy is checked against the served file once and deleted
// after its run. The figures are MB/s, each the median of --runs runs, and
// the unit's ratio to the host client. Every wait is bounded; the servers,
// the clients and the unit end by their pids; the namespaces go with the
// bench, also on failure. Reported, never checked.
//
//   load_bench [--runs N]
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_host.h"
#include "bench_median.h"
#include "loader_peers.h"

namespace {

using namespace std::chrono_literals;
using benchClockT = std::chrono::steady_clock;

constexpr char SERVED_NAME[] = "bench.pkg";
constexpr char DONE[] = "File transfer successfully completed";
constexpr auto TRANSFER_LIMIT = 300s;

// Seconds of one unit load of the served file into flash:NAME, from the
// command typed to the completion on the console (looked for every 2 ms);
// 0 when it failed (the console's words in *why).
double unitLoad(loaderUnitT &u, const std::string &method, const std::string &name, std::string *why)
{
    const size_t done = SystemOutputCount(&u.launcher, DONE);
    const size_t mark = LoaderMark(u);
    const std::string line = "load method=" + method + " server=" + LOADER_SERVER_ADDRESS + " file=" + SERVED_NAME +
                             " destfile=" + name + " destination=flash";
    const auto start = benchClockT::now();
    if (!SystemInputWrite(&u.launcher, line + "\r")) {
        *why = "the command was not written";
        return 0;
    }
    const auto deadline = start + TRANSFER_LIMIT;
    while (SystemOutputCount(&u.launcher, DONE) <= done) {
        const std::string shown = LoaderSince(u, mark);
        for (const std::string &text : LoaderEndTexts())
            if (text != DONE && LoaderHas(shown, text)) {
                *why = shown;
                return 0;
            }
        if (benchClockT::now() > deadline) {
            *why = shown;
            return 0;
        }
        std::this_thread::sleep_for(2ms);
    }
    const double seconds = std::chrono::duration<double>(benchClockT::now() - start).count();
    if (!LoaderHas(LoaderSince(u, mark), "Load initiated")) {
        *why = LoaderSince(u, mark);
        return 0;
    }
    return seconds;
}

// Seconds of a host client's fetch of the served file into `out`; 0 when
// it failed.
double hostFetch(loaderUnitT &u, const std::vector<std::string> &argv, const std::string &out, std::string *why)
{
    std::filesystem::remove(out);
    const auto start = benchClockT::now();
    TestProcess client(argv, u.host.get());
    int status = -1;
    std::string said;
    const bool ended = client.Wait(TRANSFER_LIMIT, &status, &said);
    const double seconds = std::chrono::duration<double>(benchClockT::now() - start).count();
    if (!ended || status != 0) {
        *why = argv[0] + " failed: " + said;
        return 0;
    }
    return seconds;
}

}  // namespace

int main(int argc, char **argv)
{
    int runs = 3;
    for (int k = 1; k < argc; ++k) {
        if (std::strcmp(argv[k], "--runs") == 0 && k + 1 < argc && std::atoi(argv[k + 1]) > 0) {
            runs = std::atoi(argv[++k]);
        } else {
            std::fprintf(stderr, "usage: load_bench [--runs N]\n");
            return 2;
        }
    }
    for (const char *tool : {"/usr/bin/tftp", "/usr/bin/curl"})
        if (access(tool, X_OK) != 0) {
            std::fprintf(stderr, "load_bench: no %s (tftp-hpa, curl)\n", tool);
            return 1;
        }
    loaderUnitT u;
    LoaderUnitStart(u, "lbn");
    if (!u.missing.empty() || !u.why.empty()) {
        std::fprintf(stderr, "load_bench: %s\n", (u.missing.empty() ? u.why : u.missing).c_str());
        LoaderUnitEnd(u);
        return 1;
    }
    const std::string served = LoaderServe(u, QUILLON_PKG_PATH, SERVED_NAME);
    const double megabytes = static_cast<double>(LoaderFileBytes(served).size()) / 1e6;
    auto tftpd = LoaderTftpdStart(*u.host, u.served);
    auto http = LoaderPythonHttpStart(*u.host, u.served);
    const std::string out = u.board + "/fetched.pkg";
    std::printf("load_bench: %s (%.2f MB) from tftpd-hpa and python3 http.server at %s, "
                "the unit at %s against tftp-hpa's tftp and curl in the servers' namespace, %u CPUs, load %s\n",
                SERVED_NAME, megabytes, LOADER_SERVER_ADDRESS, LOADER_UNIT_ADDRESS,
                std::thread::hardware_concurrency(), BenchLoadAverage().c_str());
    std::fflush(stdout);
    std::vector<double> unitTftp, hostTftp, unitHttp, hostHttp;
    std::string why;
    int status = 0;
    for (int r = 1; r <= runs && status == 0; ++r) {
        const std::string name = "bench" + std::to_string(r) + ".pkg";
        const double ut = unitLoad(u, "tftp", name, &why);
        const bool same = ut > 0 && (r > 1 || LoaderFlashEquals(u, name, served));
        LoaderCommand(u, "delete file=flash:" + name);
        const double ht = hostFetch(u, {"/usr/bin/tftp", "-m", "binary", LOADER_SERVER_ADDRESS, "-c", "get",
                                        SERVED_NAME, out},
                                    out, &why);
        const bool hostSame = ht > 0 && LoaderFileBytes(out) == LoaderFileBytes(served);
        const double uh = unitLoad(u, "http", name, &why);
        const bool httpSame = uh > 0 && (r > 1 || LoaderFlashEquals(u, name, served));
        LoaderCommand(u, "delete file=flash:" + name);
        const double hh = hostFetch(u, {"/usr/bin/curl", "-sS", "-f", "--max-time", "300", "-o", out,
                                        std::string("http://") + LOADER_SERVER_ADDRESS + "/" + SERVED_NAME},
                                    out, &why);
        const bool curlSame = hh > 0 && LoaderFileBytes(out) == LoaderFileBytes(served);
        if (!same || !hostSame || !httpSame || !curlSame) {
            std::fprintf(stderr, "load_bench: run %d failed: %s\n", r,
                         why.empty() ? "a copy differs from the served file" : why.c_str());
            status = 1;
            break;
        }
        unitTftp.push_back(megabytes / ut);
        hostTftp.push_back(megabytes / ht);
        unitHttp.push_back(megabytes / uh);
        hostHttp.push_back(megabytes / hh);
        std::printf("  run %d: TFTP unit %.2f MB/s, tftp %.2f MB/s; HTTP unit %.2f MB/s, curl %.2f MB/s\n", r,
                    unitTftp.back(), hostTftp.back(), unitHttp.back(), hostHttp.back());
        std::fflush(stdout);
    }
    if (status == 0) {
        const auto ratio = [](double ours, double theirs) { return theirs > 0 ? ours / theirs : 0; };
        std::printf("\n  median of %d runs          unit          host client   unit / client\n", runs);
        std::printf("  %-24s %8.2f MB/s   %8.2f MB/s   %8.3f\n", "TFTP (tftp-hpa)", BenchMedian(unitTftp),
                    BenchMedian(hostTftp), ratio(BenchMedian(unitTftp), BenchMedian(hostTftp)));
        std::printf("  %-24s %8.2f MB/s   %8.2f MB/s   %8.3f\n", "HTTP (curl)", BenchMedian(unitHttp),
                    BenchMedian(hostHttp), ratio(BenchMedian(unitHttp), BenchMedian(hostHttp)));
        std::printf("  load at the end %s\n", BenchLoadAverage().c_str());
    }
    tftpd.reset();
    http.reset();
    LoaderUnitEnd(u);
    return status;
}

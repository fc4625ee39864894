// Stacking figures, reported, never checked:
//   --exchange  database exchange of 1k and 10k records between two
//               stacking instances over a loopback transport: records/s
//               (stack_bench_exchange.cpp);
//   --checksum  the record checksum (Fletcher, modulo 255 in blocks) per KB
//               against zlib's adler32 over the same buffers, in one run;
//   --units     as root, 2, 3 and 4 booted units in the star of the peers
//               tests' harness (tests/peers/stack_units.h): the time from
//               the launch until every unit has announced every other and
//               all hold the same records, and the time from powering the
//               DM off until the BDM shows itself DM, each also as a
//               multiple of the Hello (2 s) and inactivity (12 s) intervals;
//   --snmp      as root, SNMP GET latency through a member of a two-unit
//               stack against the SNMP host itself (stack_bench_snmp.cpp);
//   --files     as root, COPY of 500000 bytes between two booted units
//               against socat over the same hub bridge: bytes/s and ratio
//               (stack_bench_files.cpp);
//   --merge     the configuration sync's merge of 2 and 4 hosts' scripts
//               of 1k and 10k lines, in-process (stack_bench_merge.cpp);
//   --commands  as root, 2 and 4 booted units: the round trip of SHOW
//               SYSTEM typed on a telnet session to unit 1 until the last
//               unit's answer has printed, also as a multiple of the
//               stacked engine's response timer (2 s)
//               (stack_bench_commands.cpp).
// Every wait is bounded; the units and namespaces go with the bench.
//
//   stack_bench [--exchange] [--checksum] [--units] [--snmp] [--files] [--merge] [--commands] [--runs N]   (no option: all)
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "stack_bench_commands.h"
#include "stack_bench_exchange.h"
#include "stack_bench_files.h"
#include "stack_bench_merge.h"
#include "stack_bench_snmp.h"
#include "stack_shown.h"
#include "stack_units.h"
#include "stkint.h"

namespace {

using namespace std::chrono_literals;
using benchClockT = std::chrono::steady_clock;

constexpr double HELLO_SECONDS = 2.0;
constexpr double INACTIVITY_SECONDS = 12.0;
constexpr double RESPONSE_TIMER_SECONDS = 2.0;
constexpr int COMMAND_ROUNDS = 5;
constexpr auto JOIN_LIMIT = 120s;
constexpr auto REELECT_LIMIT = 60s;

struct optionsT {
    bool exchange = false;
    bool checksum = false;
    bool units = false;
    bool snmp = false;
    bool files = false;
    bool merge = false;
    bool commands = false;
    int runs = 1;
};

bool optionsParse(int argc, char **argv, optionsT *options)
{
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--exchange") == 0) {
            options->exchange = true;
        } else if (std::strcmp(argv[i], "--checksum") == 0) {
            options->checksum = true;
        } else if (std::strcmp(argv[i], "--units") == 0) {
            options->units = true;
        } else if (std::strcmp(argv[i], "--snmp") == 0) {
            options->snmp = true;
        } else if (std::strcmp(argv[i], "--files") == 0) {
            options->files = true;
        } else if (std::strcmp(argv[i], "--merge") == 0) {
            options->merge = true;
        } else if (std::strcmp(argv[i], "--commands") == 0) {
            options->commands = true;
        } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc && std::atoi(argv[i + 1]) >= 1 &&
                   std::atoi(argv[i + 1]) <= 9) {
            options->runs = std::atoi(argv[++i]);
        } else {
            return false;
        }
    }
    if (!options->exchange && !options->checksum && !options->units && !options->snmp && !options->files &&
        !options->merge && !options->commands)
        options->exchange = options->checksum = options->units = options->snmp = options->files = options->merge =
            options->commands = true;
    return true;
}

double secondsSince(benchClockT::time_point start)
{
    return std::chrono::duration<double>(benchClockT::now() - start).count();
}

void exchangeBench()
{
    std::printf("exchange: records of 64 bytes (header and data) learnt by an empty instance\n");
    std::printf("  %8s %10s %12s %10s\n", "records", "seconds", "records/s", "ticks");
    for (const uint32_t records : {1000u, 10000u}) {
        double seconds = 0;
        uint32_t ticks = 0;
        if (!stackExchangeRun(records, &seconds, &ticks)) {
            std::printf("  %8u   did not complete\n", records);
            continue;
        }
        std::printf("  %8u %10.3f %12.0f %10u\n", records, seconds, records / seconds, ticks);
    }
}

// ns per KB of each checksum over record-sized and larger buffers.
void checksumBench()
{
    std::printf("checksum: ns per KB (median of 5 runs)\n");
    std::printf("  %8s %12s %12s %8s\n", "bytes", "fletcher", "adler32", "ratio");
    for (const uint32_t size : {340u, 1024u, 1400u, 65536u}) {
        std::vector<uint8_t> data(size);
        for (uint32_t i = 0; i < size; i++)
            data[i] = static_cast<uint8_t>(i * 131 + 7);
        const uint32_t rounds = std::max(1u, (64u << 20) / size);
        auto run = [&](auto &&sum) {
            std::vector<double> times;
            for (int r = 0; r < 5; r++) {
                uint64_t sink = 0;
                const auto start = benchClockT::now();
                for (uint32_t i = 0; i < rounds; i++) {
                    data[0] = static_cast<uint8_t>(i);
                    sink += sum();
                }
                const double ns = std::chrono::duration<double, std::nano>(benchClockT::now() - start).count();
                times.push_back(ns / rounds / (size / 1024.0));
                if (sink == 1)
                    std::printf(" ");
            }
            std::sort(times.begin(), times.end());
            return times[2];
        };
        const double fletcher = run([&] { return stkUtilFletcherChecksum(data.data(), size, 0); });
        const double adler = run([&] { return adler32(1, data.data(), size); });
        std::printf("  %8u %12.1f %12.1f %8.2f\n", size, fletcher, adler, fletcher / adler);
    }
}

std::vector<std::string> bootLines(size_t, uint32_t host)
{
    return StackBootLines(host, "b3nch");
}

bool sameRecords(stackUnitsT &s)
{
    const auto first = StackDataRows(SystemCommand(StackConsole(s, 0), "show stack data", 10s));
    if (StackDataRowsOfType(first, 1).size() != s.units.size())
        return false;
    for (size_t k = 1; k < s.units.size(); k++)
        if (StackDataRows(SystemCommand(StackConsole(s, k), "show stack data", 10s)) != first)
            return false;
    return true;
}

// One run with n units: the adjacency and re-election times in seconds,
// negative where the bound passed first.
void unitsRun(size_t n, double *adjacency, double *reelection)
{
    *adjacency = *reelection = -1;
    stackUnitsT s;
    stackSetupT setup;
    for (size_t k = 0; k < n; k++)
        setup.hosts.push_back(static_cast<uint32_t>(k + 1));
    setup.bootLines = bootLines;
    const auto start = benchClockT::now();
    StackUnitsStart(s, "sb", setup);
    if (StackUnitsUp(s)) {
        while (secondsSince(start) < std::chrono::duration<double>(JOIN_LIMIT).count() &&
               !(StackUnitsAnnounced(s) && sameRecords(s)))
            std::this_thread::sleep_for(200ms);
        if (StackUnitsAnnounced(s))
            *adjacency = secondsSince(start);
        SystemCommand(StackConsole(s, 1), "enable stack debug=state", 10s);
        const auto off = benchClockT::now();
        if (StackUnitPowerOff(s, 0)) {
            while (secondsSince(off) < std::chrono::duration<double>(REELECT_LIMIT).count()) {
                const auto rows = StackMembers(SystemCommand(StackConsole(s, 1), "show stack", 10s));
                if (!rows.empty() && rows.front().size() == 5 && rows.front()[2] == "2") {
                    *reelection = secondsSince(off);
                    break;
                }
                std::this_thread::sleep_for(200ms);
            }
        }
    }
    StackUnitsEnd(s);
}

void unitsBench(int runs)
{
    std::printf("units: seconds (and Hello or inactivity intervals), median of %d run(s)\n", runs);
    std::printf("  %5s %22s %26s\n", "units", "launch to one stack", "DM off to BDM as DM");
    for (size_t n = 2; n <= 4; n++) {
        std::vector<double> adjacencies, reelections;
        for (int r = 0; r < runs; r++) {
            double adjacency = 0, reelection = 0;
            unitsRun(n, &adjacency, &reelection);
            adjacencies.push_back(adjacency);
            reelections.push_back(reelection);
        }
        std::sort(adjacencies.begin(), adjacencies.end());
        std::sort(reelections.begin(), reelections.end());
        const double a = adjacencies[adjacencies.size() / 2];
        const double e = reelections[reelections.size() / 2];
        std::printf("  %5zu %10.1f s (%5.1f x) %12.1f s (%5.2f x)\n", n, a, a / HELLO_SECONDS, e,
                    e / INACTIVITY_SECONDS);
    }
}

void commandsBench()
{
    std::printf("commands: stacked SHOW SYSTEM round trip, median of %d lines\n", COMMAND_ROUNDS);
    std::printf("  %5s %12s %22s\n", "units", "seconds", "x response timer");
    for (const size_t n : {2u, 4u}) {
        const double seconds = stackCommandsRoundTrip(n, COMMAND_ROUNDS);
        if (seconds < 0)
            std::printf("  %5zu   did not complete\n", n);
        else
            std::printf("  %5zu %12.3f %22.3f\n", n, seconds, seconds / RESPONSE_TIMER_SECONDS);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    optionsT options;
    if (!optionsParse(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: stack_bench [--exchange] [--checksum] [--units] [--snmp] [--files] [--merge] [--commands] [--runs N]\n");
        return 2;
    }
    if (options.exchange)
        exchangeBench();
    if (options.checksum)
        checksumBench();
    if (options.merge)
        mergeBench();
    if (options.units || options.snmp || options.files || options.commands) {
        const std::string missing = TestNetnsMissing();
        if (!missing.empty()) {
            std::fprintf(stderr, "stack_bench: booted units: %s\n", missing.c_str());
            return 1;
        }
    }
    if (options.units)
        unitsBench(options.runs);
    if (options.snmp && !stackSnmpBench()) {
        std::fprintf(stderr, "stack_bench: snmp: the units did not form a stack\n");
        return 1;
    }
    if (options.files)
        stackFilesBench();
    if (options.commands)
        commandsBench();
    return 0;
}

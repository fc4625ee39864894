// File distribution: a file of 500000 bytes copied from unit 1 to unit 2 of
// a two-unit star (COPY 1:flash:... 2:flash:...), timed from the command
// to "Stack file copy operation complete", against the same bytes sent by
// socat over TCP between two namespaces whose veths are on the same hub
// bridge. Reported, never checked; every wait is bounded.
#include "stack_bench_files.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "stack_units.h"

namespace {

using namespace std::chrono_literals;
using benchClockT = std::chrono::steady_clock;

constexpr size_t FILE_SIZE_f = 500000;
constexpr auto COPY_LIMIT_f = 300s;
constexpr char A_ADDRESS_f[] = "198.18.253.1";
constexpr char B_ADDRESS_f[] = "198.18.253.2";

std::vector<std::string> lines_f(size_t, uint32_t host)
{
    return StackBootLines(host, "b3nch");
}

double secondsSince_f(benchClockT::time_point start)
{
    return std::chrono::duration<double>(benchClockT::now() - start).count();
}

std::string bytes_f()
{
    std::string bytes(FILE_SIZE_f, ' ');
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = static_cast<char>('a' + i * 7 % 26);
    return bytes;
}

// Seconds of the stack copy, negative when it did not complete.
double stackCopy_f(stackUnitsT &s, const std::string &host)
{
    stackSetupT setup;
    setup.hosts = {1, 2};
    setup.bootLines = lines_f;
    setup.launched = 0;
    StackUnitsStart(s, "sfb", setup);
    if (!s.missing.empty() || s.units.size() != 2)
        return -1;
    std::ofstream(host, std::ios::binary) << bytes_f();
    if (!StackTool({QUILLON_FILES_PATH, "--board", s.units[0]->board, "put", "flash:/f.cfg", host}))
        return -1;
    for (size_t k : {0, 1})
        if (!StackUnitPowerOn(s, k))
            return -1;
    if (!StackConsoleWait(s, 0, "Stacking host id:2 added to stack", 60s))
        return -1;
    const auto start = benchClockT::now();
    SystemCommand(StackConsole(s, 0), "copy 1:flash:f.cfg 2:flash:f.cfg", 30s);
    if (!SystemOutputWait(StackConsole(s, 0), "Stack file copy operation complete", COPY_LIMIT_f))
        return -1;
    return secondsSince_f(start);
}

// Seconds of the same bytes through socat between two namespaces on the
// hub bridge, negative when it failed.
double tcpCopy_f(stackUnitsT &s, const std::string &host)
{
    TestNetns a("sfbta");
    TestNetns b("sfbtb");
    TestVeth toA(a, "t0", *s.hub, "ta");
    TestVeth toB(b, "t0", *s.hub, "tb");
    if (!toA.Made() || !toB.Made() || !s.hub->Run({"ip", "link", "set", "ta", "master", STACK_HUB_BRIDGE}) ||
        !s.hub->Run({"ip", "link", "set", "tb", "master", STACK_HUB_BRIDGE}) ||
        !a.AddressAdd("t0", std::string(A_ADDRESS_f) + "/24") || !b.AddressAdd("t0", std::string(B_ADDRESS_f) + "/24"))
        return -1;
    const std::string received = host + ".tcp";
    TestProcess listener({"socat", "-u", "TCP-LISTEN:7000,reuseaddr", "CREATE:" + received}, &b);
    std::this_thread::sleep_for(500ms);
    const auto start = benchClockT::now();
    TestProcess sender({"socat", "-u", "OPEN:" + host, std::string("TCP:") + B_ADDRESS_f + ":7000,retry=20"}, &a);
    int status = -1;
    if (!sender.Wait(30s, &status) || status != 0 || !listener.Wait(30s, &status))
        return -1;
    const double seconds = secondsSince_f(start);
    const bool whole = std::filesystem::file_size(received) == FILE_SIZE_f;
    std::filesystem::remove(received);
    return whole ? seconds : -1;
}

}  // namespace

void stackFilesBench()
{
    stackUnitsT s;
    const std::string host = std::filesystem::temp_directory_path().string() + "/stack-bench-file.bin";
    const double stack = stackCopy_f(s, host);
    const double tcp = s.hub ? tcpCopy_f(s, host) : -1;
    StackUnitsEnd(s);
    std::filesystem::remove(host);
    std::printf("files: %zu bytes from unit 1 to unit 2\n", FILE_SIZE_f);
    std::printf("  %-26s %10s %14s\n", "", "seconds", "bytes/s");
    if (stack > 0)
        std::printf("  %-26s %10.2f %14.0f\n", "COPY between units", stack, FILE_SIZE_f / stack);
    else
        std::printf("  %-26s   did not complete\n", "COPY between units");
    if (tcp > 0)
        std::printf("  %-26s %10.2f %14.0f\n", "socat TCP over the hub", tcp, FILE_SIZE_f / tcp);
    else
        std::printf("  %-26s   did not complete\n", "socat TCP over the hub");
    if (stack > 0 && tcp > 0)
        std::printf("  ratio (TCP bytes/s / COPY bytes/s): %.1f\n", stack / tcp);
}

// stack_bench --snmp: two booted units in the star of the peers tests'
// harness, host 1 the SNMP host. A client in the lan sends GETs of
// sysName.0 one at a time, first to host 1, then to host 2, which hands
// each to host 1 as a stack record; the median round trip of each and the
// member's as a multiple of the host's. Every wait is bounded.
#include "stack_bench_snmp.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "stack_shown.h"
#include "stack_units.h"

namespace {

using namespace std::chrono_literals;

constexpr int REQUESTS = 200;
constexpr auto JOIN_LIMIT = 120s;

// Sends argv[2] GETs (community "public", sysName.0) to argv[1], each after
// the answer to the one before or a 2-s timeout; prints the number answered
// and the median round trip in ms. The request ids have their high byte
// set, so that their four octets are the minimal encoding the agent wants.
constexpr char CLIENT[] = R"(
import socket, struct, sys, time
address, count = sys.argv[1], int(sys.argv[2])
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.settimeout(2)
times = []
for i in range(count):
    rid = struct.pack('>I', 0x10000000 + i)
    m = bytes.fromhex('302902010104067075626c6963a01c0204') + rid + \
        bytes.fromhex('020100020100300e300c06082b060102010105000500')
    start = time.perf_counter()
    s.sendto(m, (address, 161))
    try:
        while rid not in s.recvfrom(2048)[0]:
            pass
        times.append(time.perf_counter() - start)
    except socket.timeout:
        pass
times.sort()
print(len(times), times[len(times) // 2] * 1000 if times else -1)
)";

std::vector<std::string> bootLines(size_t, uint32_t host)
{
    std::vector<std::string> lines = {"enable snmp", "create snmp community=public",
                                      "add snmp community=public manager=" + std::string(STACK_LAN_ADDRESS)};
    for (const std::string &line : StackBootLines(host, "b3nch"))
        lines.push_back(line);
    return lines;
}

// The median round trip in ms through unit k, negative when none came back.
double medianThrough(stackUnitsT &s, size_t k, int *answered)
{
    std::string output;
    *answered = 0;
    if (!s.lan->Run({"/usr/bin/python3", "-c", CLIENT, StackLanAddressOf(k), std::to_string(REQUESTS)}, &output,
                    300s))
        return -1;
    double median = -1;
    if (std::sscanf(output.c_str(), "%d %lf", answered, &median) != 2)
        return -1;
    return median;
}

}  // namespace

bool stackSnmpBench()
{
    stackUnitsT s;
    stackSetupT setup;
    setup.hosts = {1, 2};
    setup.bootLines = bootLines;
    StackUnitsStart(s, "sq", setup);
    bool ran = false;
    if (StackUnitsUp(s) && StackConsoleWait(s, 1, "Stacking host id:1 added to stack", JOIN_LIMIT)) {
        const std::string shown = StackShownUntil(
            [&s] { return SystemCommand(StackConsole(s, 1), "show stack", 10s); },
            [](const std::string &t) { return StackLabelValue(t, "Current SNMP host") == "1"; }, 30s);
        int hostAnswered = 0;
        int memberAnswered = 0;
        const double host = medianThrough(s, 0, &hostAnswered);
        const double member = medianThrough(s, 1, &memberAnswered);
        std::printf("snmp: GET sysName.0, median round trip of %d requests, SNMP host %s\n", REQUESTS,
                    StackLabelValue(shown, "Current SNMP host").c_str());
        std::printf("  %-22s %10s %10s\n", "sent to", "answered", "ms");
        std::printf("  %-22s %10d %10.2f\n", "the SNMP host", hostAnswered, host);
        std::printf("  %-22s %10d %10.2f\n", "a member", memberAnswered, member);
        if (host > 0 && member > 0)
            std::printf("  member / host          %10.1f x\n", member / host);
        ran = true;
    }
    StackUnitsEnd(s);
    return ran;
}

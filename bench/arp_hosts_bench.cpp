// 1,000 hosts on one front port each pinging the router's address once, as
// root: host namespace h1 holds the 1,000 addresses 198.18.4.10 onwards of
// 198.18.4.0/22 on its eth0 (one MAC behind them all), and one burst of
// echo requests goes out, one from each address, to 198.18.4.1: first the
// booted unit's VLAN 1 interface, then Linux in the unit's namespace with
// the same address on the same veth end (the unit's port detached
// meanwhile). Each side must resolve every host by ARP before it can
// answer it. A request not answered within a second is sent again (as
// `ping -w` would), 20 s at most. The time from the burst to the last
// answer; five runs each, unit and Linux alternating, each with its ARP
// cache emptied; medians and their ratio. The unit's counters of the CPU
// path are printed after its runs. Reported, never checked.
//
//   arp_hosts_bench [--runs N]
#include <arpa/inet.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "forward_rig.h"
#include "system_boardctl.h"

namespace {

using namespace std::chrono_literals;
using benchClockT = std::chrono::steady_clock;

constexpr uint32_t HOSTS = 1000;
constexpr uint32_t FIRST_HOST = (198u << 24) | (18u << 16) | (4u << 8) | 10u;  // 198.18.4.10
constexpr char ROUTER[] = "198.18.4.1";
constexpr char PREFIX[] = "/22";
constexpr char MASK[] = "255.255.252.0";
constexpr auto RESEND = 1s;
constexpr auto RUN_LIMIT = 20s;
constexpr uint16_t ECHO_ID = 0x4A51;
constexpr char FRONT_DEVICE_PORT[] = "0.4";  // front port 1 of board 255
constexpr char LINK_UP[] = "   Link State .................... Up";

std::string dotted(uint32_t address)
{
    in_addr a{htonl(address)};
    return inet_ntoa(a);
}

uint16_t checksum(const uint8_t *bytes, size_t length)
{
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < length; i += 2)
        sum += uint32_t(bytes[i]) << 8 | bytes[i + 1];
    if (length % 2 != 0)
        sum += uint32_t(bytes[length - 1]) << 8;
    while (sum >> 16 != 0)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

// An IPv4 echo request from host `index` to the router, header included.
std::vector<uint8_t> echoRequest(uint32_t index, uint32_t router)
{
    std::vector<uint8_t> packet(20 + 8 + 32, 0);
    uint8_t *ip = packet.data();
    ip[0] = 0x45;
    ip[2] = static_cast<uint8_t>(packet.size() >> 8);
    ip[3] = static_cast<uint8_t>(packet.size());
    ip[8] = 64;
    ip[9] = IPPROTO_ICMP;
    const uint32_t source = htonl(FIRST_HOST + index);
    const uint32_t destination = htonl(router);
    std::memcpy(ip + 12, &source, 4);
    std::memcpy(ip + 16, &destination, 4);
    const uint16_t ipSum = checksum(ip, 20);
    ip[10] = static_cast<uint8_t>(ipSum >> 8);
    ip[11] = static_cast<uint8_t>(ipSum);
    uint8_t *icmp = ip + 20;
    icmp[0] = ICMP_ECHO;
    icmp[4] = ECHO_ID >> 8;
    icmp[5] = ECHO_ID & 0xFF;
    icmp[6] = static_cast<uint8_t>(index >> 8);
    icmp[7] = static_cast<uint8_t>(index);
    for (size_t i = 8; i < packet.size() - 20; ++i)
        icmp[i] = static_cast<uint8_t>(i);
    const uint16_t icmpSum = checksum(icmp, packet.size() - 20);
    icmp[2] = static_cast<uint8_t>(icmpSum >> 8);
    icmp[3] = static_cast<uint8_t>(icmpSum);
    return packet;
}

struct runT {
    double seconds = -1;  // to the last answer; -1: not all answered
    uint32_t answered = 0;
    uint32_t sent = 0;
};

// One burst from inside h1 and its resends; the calling thread enters h1.
runT pingAll(const TestNetns &host)
{
    runT run;
    TestNetnsEnter inside(host);
    if (!inside.Entered())
        return run;
    const int fd = socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    const int on = 1;
    if (fd < 0 || setsockopt(fd, IPPROTO_IP, IP_HDRINCL, &on, sizeof on) != 0) {
        if (fd >= 0)
            close(fd);
        return run;
    }
    const int size = 4 << 20;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    uint32_t router = 0;
    inet_pton(AF_INET, ROUTER, &router);
    router = ntohl(router);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(router);
    std::vector<bool> answered(HOSTS, false);
    std::vector<benchClockT::time_point> lastSent(HOSTS);
    const auto start = benchClockT::now();
    auto last = start;
    auto sendOne = [&](uint32_t i) {
        const std::vector<uint8_t> packet = echoRequest(i, router);
        if (sendto(fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr *>(&to), sizeof to) > 0)
            ++run.sent;
        lastSent[i] = benchClockT::now();
    };
    for (uint32_t i = 0; i < HOSTS; ++i)
        sendOne(i);
    while (run.answered < HOSTS && !forwardStop_f && benchClockT::now() - start < RUN_LIMIT) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) > 0) {
            uint8_t reply[256];
            const ssize_t got = recv(fd, reply, sizeof reply, 0);
            const size_t header = got > 0 ? size_t(reply[0] & 0xF) * 4 : 0;
            if (got < 0 || size_t(got) < header + 8 || reply[header] != ICMP_ECHOREPLY ||
                (reply[header + 4] << 8 | reply[header + 5]) != ECHO_ID)
                continue;
            const uint32_t index = uint32_t(reply[header + 6]) << 8 | reply[header + 7];
            if (index < HOSTS && !answered[index]) {
                answered[index] = true;
                ++run.answered;
                last = benchClockT::now();
            }
            continue;
        }
        const auto now = benchClockT::now();
        for (uint32_t i = 0; i < HOSTS; ++i)
            if (!answered[i] && now - lastSent[i] >= RESEND)
                sendOne(i);
    }
    close(fd);
    if (run.answered == HOSTS)
        run.seconds = std::chrono::duration<double>(last - start).count();
    return run;
}

bool hostAddressesAdd(const forwardRigT &rig, std::string *why)
{
    const std::string batch = rig.board + "/hosts.batch";
    {
        std::ofstream file(batch);
        for (uint32_t i = 0; i < HOSTS; ++i)
            file << "address add " << dotted(FIRST_HOST + i) << PREFIX << " dev eth0\n";
    }
    const TestNetns &h1 = ForwardHost(rig, 1);
    ::testing::AssertionResult done = h1.Run({"ip", "-batch", batch}, nullptr, 60s);
    // The host knows the router's MAC before each burst, so its own
    // resolution is not timed.
    if (done)
        done = h1.Run({"sysctl", "-qw", "net.ipv4.neigh.eth0.base_reachable_time_ms=600000"});
    if (!done)
        *why = done.message();
    return static_cast<bool>(done);
}

// The host learns the MAC now answering for the router's address.
void routerPrime(const TestNetns &host)
{
    host.Run({"ip", "neigh", "flush", "dev", "eth0"});
    host.Run({"ping", "-q", "-n", "-c", "2", "-i", "0.2", "-W", "1", "-I", dotted(FIRST_HOST), ROUTER}, nullptr, 10s);
}

bool portAttach(forwardRigT *rig, bool attached)
{
    const std::vector<std::string> line =
        attached ? std::vector<std::string>{"--board", rig->board, "switch", "attach", FRONT_DEVICE_PORT, "if:fp1"}
                 : std::vector<std::string>{"--board", rig->board, "switch", "detach", FRONT_DEVICE_PORT};
    if (Boardctl(line).status != 0)
        return false;
    if (!attached)
        return true;
    const auto end = benchClockT::now() + 15s;
    while (ForwardCommand(rig, "show switch port=1").find(LINK_UP) == std::string::npos) {
        if (forwardStop_f || benchClockT::now() > end)
            return false;
        std::this_thread::sleep_for(200ms);
    }
    return true;
}

runT unitRun(forwardRigT *rig)
{
    ForwardCommand(rig, "delete ip arp=alldynamic");
    routerPrime(ForwardHost(*rig, 1));
    ForwardCommand(rig, "delete ip arp=alldynamic");
    std::this_thread::sleep_for(200ms);
    return pingAll(ForwardHost(*rig, 1));
}

runT linuxRun(const forwardRigT &rig)
{
    const TestNetns &unit = *rig.unitNs;
    unit.AddressAdd("fp1", std::string(ROUTER) + PREFIX);
    routerPrime(ForwardHost(rig, 1));
    unit.Run({"ip", "neigh", "flush", "dev", "fp1"});
    std::this_thread::sleep_for(200ms);
    const runT run = pingAll(ForwardHost(rig, 1));
    unit.Run({"ip", "address", "flush", "dev", "fp1"});
    unit.Run({"ip", "neigh", "flush", "dev", "fp1"});
    return run;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void runPrint(const char *who, uint32_t n, const runT &run)
{
    std::printf("  run %u %-5s: %u of %u answered, %u requests sent, %s\n", n, who, run.answered, HOSTS, run.sent,
                run.seconds < 0 ? "not all answered" : (std::to_string(run.seconds * 1000) + " ms").c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    uint32_t runs = 5;
    if (argc == 3 && std::strcmp(argv[1], "--runs") == 0 && std::atoi(argv[2]) > 0) {
        runs = static_cast<uint32_t>(std::atoi(argv[2]));
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: arp_hosts_bench [--runs N]\n");
        return 2;
    }
    ForwardStopHandle();
    forwardRigT rig;
    std::string why;
    if (!ForwardRigMake(&rig, 1, &why) || !hostAddressesAdd(rig, &why)) {
        std::fprintf(stderr, "arp_hosts_bench: %s\n", why.c_str());
        return 1;
    }
    if (!ForwardUnitBoot(&rig, &why)) {
        std::fprintf(stderr, "arp_hosts_bench: the unit: %s\n", why.c_str());
        return 1;
    }
    const std::string lines[] = {"enable ip", std::string("add ip interface=vlan1 ipaddress=") + ROUTER + " mask=" + MASK};
    for (const std::string &line : lines) {
        const std::string said = ForwardCommand(&rig, line);
        if (said.empty() || said.find("Error") != std::string::npos) {
            std::fprintf(stderr, "arp_hosts_bench: %s: %s\n", line.c_str(), said.c_str());
            return 1;
        }
    }
    std::printf("arp_hosts_bench: %u hosts on front port 1 ping %s once each\n", HOSTS, ROUTER);
    std::fflush(stdout);
    std::vector<double> unitTimes;
    std::vector<double> linuxTimes;
    for (uint32_t n = 1; n <= runs && !forwardStop_f; ++n) {
        const runT unit = unitRun(&rig);
        runPrint("unit", n, unit);
        unitTimes.push_back(unit.seconds < 0 ? RUN_LIMIT.count() : unit.seconds);
        if (!portAttach(&rig, false)) {
            std::fprintf(stderr, "arp_hosts_bench: the unit's port stayed attached\n");
            return 1;
        }
        const runT linux = linuxRun(rig);
        runPrint("Linux", n, linux);
        linuxTimes.push_back(linux.seconds < 0 ? RUN_LIMIT.count() : linux.seconds);
        if (!portAttach(&rig, true)) {
            std::fprintf(stderr, "arp_hosts_bench: the unit's port did not come back\n");
            return 1;
        }
    }
    std::printf("\n%s", ForwardCommand(&rig, "show switch counter=all").c_str());
    std::printf("%s", ForwardCommand(&rig, "show ip counter").c_str());
    const double unit = median(unitTimes);
    const double linux = median(linuxTimes);
    std::printf("\n  all %u answered, median of %zu: unit %.1f ms, Linux %.1f ms, unit / Linux %.2f\n", HOSTS,
                unitTimes.size(), unit * 1000, linux * 1000, linux > 0 ? unit / linux : 0);
    return forwardStop_f ? 1 : 0;
}

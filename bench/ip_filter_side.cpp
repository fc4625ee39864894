// The unit's IP traffic filter against Linux's nftables on the same wires
// (as root), on forward_bench's rig: h4 (198.18.10.10) sends iperf3 UDP of
// 64-byte datagrams to h3 (198.18.20.10) through the unit's vlan10 and
// vlan20, or through Linux IPv4 forwarding in the unit's namespace on the
// same veth ends. Both carry the same 20 rules on the sender's side: 19
// that drop sources which never send (198.18.128.0/28, 198.18.128.16/28, ...) and a
// last one that lets everything else through. The unit, while a filter is
// set, keeps its routes out of the switch, so every datagram is forwarded
// and filtered by its CPU; it is also measured before the filter is set,
// through the switch model's hardware routes, for comparison. Figures: the
// datagrams received per second (kpps) and the share lost, one line per
// path, then the ratio of the unit's filtered figure to Linux's.
#include "ip_filter_side.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "forward_rig.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t HOSTS = 4;
constexpr uint32_t SENDER = 4;
constexpr uint32_t RULES = 20;
constexpr uint32_t SECONDS = 3;
constexpr char TABLE[] = "qfilter";

struct udpT {
    double kpps = -1;
    double lostPercent = -1;
};

double after(const std::string &text, const std::string &key, size_t from)
{
    const size_t at = text.find(key, from);
    return at == std::string::npos ? -1 : std::strtod(text.c_str() + at + key.size(), nullptr);
}

// iperf3 UDP of 64-byte datagrams at full speed for SECONDS: what the
// receiver counted.
udpT iperfUdp(const TestNetns &from, const TestNetns &to, const std::string &address)
{
    udpT result;
    TestProcess server({"iperf3", "-s", "-1", "--forceflush", "-B", address}, &to);
    if (!server.WaitForOutput("Server listening", 5s))
        return result;
    std::string report;
    from.Run({"iperf3", "-c", address, "-u", "-l", "64", "-b", "0", "-t", std::to_string(SECONDS), "-J",
              "--connect-timeout", "3000"},
             &report, std::chrono::seconds(SECONDS + 20));
    int status = 0;
    server.Wait(5s, &status);
    // The receiver's totals: the datagrams sent and those it never saw.
    const size_t sum = report.find("\"sum_received\":");
    if (sum == std::string::npos)
        return result;
    const double packets = after(report, "\"packets\":", sum);
    const double lost = after(report, "\"lost_packets\":", sum);
    if (packets <= 0 || lost < 0)
        return result;
    result.kpps = (packets - lost) / SECONDS / 1000.0;
    result.lostPercent = 100.0 * lost / packets;
    return result;
}

// The rule's /28 of 198.18.128.0/17, a block no host sends from.
std::string silentSource(uint32_t rule)
{
    return "198.18." + std::to_string(128 + rule / 16) + "." + std::to_string(rule % 16 * 16);
}

// The unit's half: routed set-up, measured without and with filter 150 on vlan10.
bool unitHalf(forwardRigT *rig, udpT *hardware, udpT *filtered, std::string *why)
{
    if (!ForwardUnitBoot(rig, why))
        return false;
    *why = ForwardUnitVlansMake(rig);
    if (why->empty())
        *why = ForwardUnitRouterMake(rig, SENDER);
    if (!why->empty())
        return false;
    const TestNetns &sender = ForwardHost(*rig, SENDER);
    const TestNetns &target = ForwardHost(*rig, FORWARD_ROUTED_HOST);
    ForwardPingMs(sender, FORWARD_ROUTED_TARGET, 3, "0.2");
    *hardware = iperfUdp(sender, target, FORWARD_ROUTED_TARGET);
    std::vector<std::string> lines;
    for (uint32_t rule = 0; rule + 1 < RULES; ++rule)
        lines.push_back("add ip filter=150 source=" + silentSource(rule) + " smask=255.255.255.240 action=exclude");
    lines.push_back("add ip filter=150 source=0.0.0.0 action=include");
    lines.push_back("set ip interface=vlan10 filter=150");
    for (const std::string &line : lines) {
        const std::string said = ForwardCommand(rig, line);
        if (said.empty() || said.find("Error") != std::string::npos) {
            *why = line + ": " + (said.empty() ? "no prompt" : said);
            return false;
        }
    }
    ForwardPingMs(sender, FORWARD_ROUTED_TARGET, 3, "0.2");
    *filtered = iperfUdp(sender, target, FORWARD_ROUTED_TARGET);
    // The requests show that the datagrams met the filter on the CPU.
    const std::string shown = ForwardCommand(rig, "show ip filter=150");
    const size_t at = shown.find("Requests:");
    if (at != std::string::npos)
        std::printf("unit's filter 150 after the run: %s\n", shown.substr(at, shown.find('\r', at) - at).c_str());
    ForwardUnitPowerOff(rig);
    return true;
}

// Linux's half: IPv4 forwarding with the 20 rules in an nftables forward chain.
bool linuxHalf(const forwardRigT &rig, udpT *filtered, std::string *why)
{
    const std::vector<std::pair<uint32_t, std::string>> ports = {{SENDER, "198.18.10.1/24"},
                                                                 {FORWARD_ROUTED_HOST, "198.18.20.1/24"}};
    const std::string in = "fp" + std::to_string(SENDER);
    bool made = ForwardRouterMake(rig, ports, why);
    std::vector<std::vector<std::string>> commands = {
        {"nft", "add", "table", "ip", TABLE},
        {"nft", "add", "chain", "ip", TABLE, "forward", "{ type filter hook forward priority 0 ; policy accept ; }"}};
    for (uint32_t rule = 0; rule + 1 < RULES; ++rule)
        commands.push_back({"nft", "add", "rule", "ip", TABLE, "forward", "iifname", in, "ip", "saddr",
                            silentSource(rule) + "/28", "drop"});
    commands.push_back({"nft", "add", "rule", "ip", TABLE, "forward", "iifname", in, "accept"});
    for (size_t i = 0; made && i < commands.size(); ++i) {
        std::string said;
        if (!rig.unitNs->Run(commands[i], &said)) {
            *why = "nft: " + said;
            made = false;
        }
    }
    if (made) {
        const TestNetns &sender = ForwardHost(rig, SENDER);
        ForwardPingMs(sender, FORWARD_ROUTED_TARGET, 3, "0.2");
        *filtered = iperfUdp(sender, ForwardHost(rig, FORWARD_ROUTED_HOST), FORWARD_ROUTED_TARGET);
    }
    rig.unitNs->Run({"nft", "delete", "table", "ip", TABLE});
    ForwardRouterRemove(rig, {SENDER, FORWARD_ROUTED_HOST});
    for (uint32_t h = 1; h <= HOSTS; ++h)
        ForwardHost(rig, h).Run({"ip", "neigh", "flush", "dev", "eth0"});
    return made;
}

void line(const char *name, const udpT &figure)
{
    std::printf("  %-44s %10.1f %10.1f\n", name, figure.kpps, figure.lostPercent);
}

}  // namespace

int IpFilterSideBySide()
{
    ForwardStopHandle();
    forwardRigT rig;
    std::string why;
    if (!ForwardRigMake(&rig, HOSTS, &why) || !ForwardHostsAddress(rig, SENDER, &why)) {
        std::fprintf(stderr, "ip_filter_bench: %s\n", why.c_str());
        return 1;
    }
    udpT linuxFiltered;
    udpT unitHardware;
    udpT unitFiltered;
    if (!linuxHalf(rig, &linuxFiltered, &why) || forwardStop_f ||
        !unitHalf(&rig, &unitHardware, &unitFiltered, &why)) {
        std::fprintf(stderr, "ip_filter_bench: %s\n", why.empty() ? "stopped" : why.c_str());
        return 1;
    }
    std::printf("\niperf3 UDP, 64-byte datagrams, h4 -> h3 routed, %u s each\n  %-44s %10s %10s\n", SECONDS, "path",
                "kpps", "% lost");
    line("Linux ip_forward, 20 nftables rules", linuxFiltered);
    line("unit, no filter (switch model's routes)", unitHardware);
    line("unit, 20-entry traffic filter (CPU path)", unitFiltered);
    if (linuxFiltered.kpps > 0)
        std::printf("  unit filtered / Linux filtered: %.3f\n", unitFiltered.kpps / linuxFiltered.kpps);
    std::fflush(stdout);
    return forwardStop_f ? 1 : 0;
}

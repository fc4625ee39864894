// The Ethernet statistics of a front port on a booted unit as frames of
// known kinds and sizes arrive from a host on it: scapy sends bounded
// counts of broadcasts, multicasts and unicasts of four sizes, and the
// port's RMON etherStats row (read by net-snmp from hm) and SHOW SWITCH
// PORT COUNTER move by exactly what was sent: packets, octets (with the
// frame check sequence, short frames padded to 64), broadcasts, multicasts
// and the frame size buckets. As root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "eth_unit_peers_fixture.h"
#include "snmp_walk_rows.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr char UNIT[] = "198.18.255.1";
constexpr char STATS[] = "1.3.6.1.2.1.16.1.1.1";
constexpr char IF_INDEX[] = "1.3.6.1.2.1.2.2.1.1";

// etherStats columns.
enum : uint32_t {
    OCTETS = 4,
    PKTS = 5,
    BROADCAST = 6,
    MULTICAST = 7,
    PKTS_64 = 14,
    PKTS_65_127 = 15,
    PKTS_128_255 = 16,
    PKTS_256_511 = 17,
    PKTS_512_1023 = 18,
    PKTS_1024_1518 = 19,
};
constexpr uint32_t COLUMNS[] = {OCTETS,       PKTS,         BROADCAST,    MULTICAST,     PKTS_64,
                                PKTS_65_127,  PKTS_128_255, PKTS_256_511, PKTS_512_1023, PKTS_1024_1518};

// The frames: destination, length without the FCS, count.
struct burstT {
    const char *destination;
    uint32_t length;
    uint32_t count;
};
constexpr burstT BURSTS[] = {
    {"ff:ff:ff:ff:ff:ff", 100, 10},  // 104 on the wire with the FCS
    {"01:00:5e:00:00:07", 300, 5},
    {"02:00:00:00:00:99", 700, 7},
    {"02:00:00:00:00:99", 42, 4},  // padded to 60, 64 with the FCS
    {"02:00:00:00:00:99", 1200, 3},
};

// Each burst as one bounded layer-2 send: destination, length, count.
constexpr char SEND[] = R"(
import sys
from scapy.all import Ether, IP, UDP, Raw, sendp
args = sys.argv[1:]
for i in range(0, len(args), 3):
    destination, length, count = args[i], int(args[i + 1]), int(args[i + 2])
    head = Ether(dst=destination, src='02:00:00:00:00:11') / IP(src='198.18.1.9', dst='198.18.1.255') / UDP(dport=7)
    frame = head / Raw(b'x' * max(0, length - len(head)))
    assert len(frame) == length, len(frame)
    sendp(frame, iface='eth0', count=count, verbose=False)
)";

using countsT = std::map<std::string, long long>;

class EtherStatsPeersTest : public EthUnitPeersFixture {
protected:
    EtherStatsPeersTest() : EthUnitPeersFixture("etherstats-peers") {}

    std::string Snmp(const std::string &tool, const std::vector<std::string> &arguments)
    {
        std::vector<std::string> argv = {tool, "-On", "-v2c", "-c", "public", "-t", "2", "-r", "1", UNIT};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::string output;
        Host().Run(argv, &output, 20s);
        return output;
    }
    // The row's columns by number; -1 for one the answer lacks.
    std::map<uint32_t, long long> Stats(uint32_t row)
    {
        std::vector<std::string> oids;
        for (uint32_t column : COLUMNS)
            oids.push_back(std::string(STATS) + "." + std::to_string(column) + "." + std::to_string(row));
        const std::string shown = Snmp("snmpget", oids);
        std::map<uint32_t, long long> values;
        for (uint32_t column : COLUMNS) {
            std::smatch match;
            const std::regex value("\\." + std::to_string(column) + "\\." + std::to_string(row) +
                                   " = Counter32: ([0-9]+)");
            values[column] = std::regex_search(shown, match, value) ? std::stoll(match[1].str()) : -1;
        }
        return values;
    }
    // The size buckets and the receive octets, broadcasts and multicasts of
// SHOW SWITCH PORT=n COUNTER.
    countsT PortCounters(uint32_t port)
    {
        const std::string shown = Command("show switch port=" + std::to_string(port) + " counter");
        countsT counts;
        const std::pair<const char *, const char *> labels[] = {
            {"64", "  64 +([0-9]+)"},           {"65-127", "65 - 127 +([0-9]+)"},
            {"256-511", "256 - 511 +([0-9]+)"}, {"512-1023", "512 - 1023 +([0-9]+)"},
            {"1024-max", "1024 - MaxPktSz +([0-9]+)"}, {"octets", "  Octets +([0-9]+)"},
            {"multicast", "  MulticastPkts +([0-9]+)"},
            {"broadcast", "  BroadcastPkts +([0-9]+)"}};
        for (const auto &[name, pattern] : labels) {
            std::smatch match;
            counts[name] = std::regex_search(shown, match, std::regex(pattern)) ? std::stoll(match[1].str()) : -1;
        }
        return counts;
    }
};

TEST_F(EtherStatsPeersTest, FramesSentMoveTheRmonColumnsAndThePortCounters)
{
    ASSERT_NO_FATAL_FAILURE(Boot("uets", "hets", false, {"fets"}));
    Command("set asyn page=off");
    for (const char *line : {"enable ip", "add ip interface=eth0 ipaddress=198.18.255.1 mask=255.255.255.0",
                             "create snmp community=public", "add snmp community=public manager=198.18.255.2",
                             "enable snmp"})
        Command(line);

    // The front port whose link is up, its number and its etherStats row.
    uint32_t ifIndex = 0;
    uint32_t port = 0;
    std::string states;
    TestWaitUntil(
        [&] {
            const auto descriptions = SnmpWalkRows(Snmp("snmpwalk", {"1.3.6.1.2.1.2.2.1.2"}));
            states = Snmp("snmpwalk", {"1.3.6.1.2.1.2.2.1.8"});
            const auto operStatus = SnmpWalkRows(states);
            for (size_t i = 0; i < descriptions.size() && i < operStatus.size(); ++i) {
                std::smatch match;
                if (std::regex_search(descriptions[i].second, match, std::regex("\"port([0-9]+)")) &&
                    operStatus[i].second == "INTEGER: 1") {
                    ifIndex = descriptions[i].first;
                    port = static_cast<uint32_t>(std::stoul(match[1].str()));
                }
            }
            return ifIndex != 0;
        },
        10s, 200ms);
    ASSERT_NE(ifIndex, 0u) << "no front port came up:\n" << states;
    uint32_t row = 0;
    for (const auto &[index, value] : SnmpWalkRows(Snmp("snmpwalk", {std::string(STATS) + ".2"})))
        if (value == "OID: ." + std::string(IF_INDEX) + "." + std::to_string(ifIndex))
            row = index;
    ASSERT_NE(row, 0u);

    std::map<uint32_t, long long> wanted;
    countsT wantedPort;
    std::vector<std::string> argv = {"/usr/bin/python3", "-c", SEND};
    for (const burstT &burst : BURSTS) {
        argv.insert(argv.end(), {burst.destination, std::to_string(burst.length), std::to_string(burst.count)});
        const uint32_t wire = (burst.length < 60 ? 60 : burst.length) + 4;
        const uint32_t bucket = wire <= 64    ? PKTS_64
                                : wire <= 127 ? PKTS_65_127
                                : wire <= 255 ? PKTS_128_255
                                : wire <= 511 ? PKTS_256_511
                                : wire <= 1023 ? PKTS_512_1023
                                               : PKTS_1024_1518;
        wanted[PKTS] += burst.count;
        wanted[OCTETS] += static_cast<long long>(wire) * burst.count;
        wanted[bucket] += burst.count;
        const std::string kind = std::string(burst.destination) == "ff:ff:ff:ff:ff:ff" ? "broadcast"
                                 : burst.destination[1] == '1'                         ? "multicast"
                                                                                       : "";
        if (!kind.empty()) {
            wanted[kind == "broadcast" ? BROADCAST : MULTICAST] += burst.count;
            wantedPort[kind] += burst.count;
        }
    }
    wantedPort["octets"] = wanted[OCTETS];
    wantedPort["64"] = wanted[PKTS_64];
    wantedPort["65-127"] = wanted[PKTS_65_127];
    wantedPort["256-511"] = wanted[PKTS_256_511];
    wantedPort["512-1023"] = wanted[PKTS_512_1023];
    wantedPort["1024-max"] = wanted[PKTS_1024_1518];

    const auto before = Stats(row);
    const countsT portBefore = PortCounters(port);
    for (uint32_t column : COLUMNS)
        ASSERT_GE(before.at(column), 0) << column;
    std::string output;
    ASSERT_TRUE(FrontHost(1).Run(argv, &output, 30s)) << output;
    // The switch layer refreshes its copy of the MAC counters on its idle
    // pass; wait until the packets are all counted.
    auto after = before;
    TestWaitUntil(
        [&] {
            after = Stats(row);
            return after.at(PKTS) >= before.at(PKTS) + wanted[PKTS];
        },
        10s, 250ms);
    for (uint32_t column : COLUMNS)
        EXPECT_EQ(after.at(column) - before.at(column), wanted[column]) << "etherStats column " << column;
    const countsT portAfter = PortCounters(port);
    for (const auto &[name, count] : wantedPort)
        EXPECT_EQ(portAfter.at(name) - portBefore.at(name), count) << "SHOW SWITCH PORT COUNTER " << name;
}

}  // namespace

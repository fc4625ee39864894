// A booted board-255 unit routing IPv4 in its switch chips: VLAN 10 on
// front port 1 and VLAN 20 on front port 3, made at the console, with IP
// interfaces 198.18.10.1/24 and 198.18.20.1/24; host h1 (198.18.10.10) and
// host h3 (198.18.20.10) use the unit as their gateway. On VLAN 1 (front
// port 2, 198.18.1.254/24) host h4 forwards to h5 (198.18.3.10), which
// the unit reaches by a static route through h4. The hosts reach
// each other with TTL 63 and the router's MAC as source, the chips hold the
// interface prefixes and the hosts' routes from ARP, and a hundred pings
// cross while vlan10's interface receives almost nothing of them; Debian
// telnet from h3 logs in at vlan20's address. One unit for the whole file,
// as root; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "swi.h"
#include "system_boardctl.h"
#include "system_console.h"
#include "system_session.h"
#include "system_tmux_pane.h"
#include "system_unit.h"
#include "test_netns.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr auto BOOT_LIMIT = 30s;
constexpr uint32_t BOARD = 255;
constexpr uint32_t PORTS_PER_DEVICE = 12;

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// The board description's "D.P" of a front port of device 0, from the
// switch layer's own board table.
std::string devicePort(uint32_t front)
{
    for (uint32_t p = 0; p < PORTS_PER_DEVICE; ++p) {
        if (switchBayPortPosition(BOARD, p) == static_cast<int32_t>(front - 1))
            return "0." + std::to_string(p);
    }
    return "";
}

struct hostT {
    const char *name;
    uint32_t front;
    uint32_t vid;
    std::string address;
    std::string gateway;
};
// h1 in VLAN 10 and h3 in VLAN 20; h4 in VLAN 1 routes to h5's subnet
// 198.18.3.0/24 behind it.
const hostT HOSTS[] = {{"h1", 1, 10, "198.18.10.10", "198.18.10.1"}, {"h3", 3, 20, "198.18.20.10", "198.18.20.1"}};
const hostT GATEWAY_HOST{"h4", 2, 1, "198.18.1.4", "198.18.1.254"};
const std::string FAR_HOST = "198.18.3.10";

// Everything the file's one unit needs, made once and removed at the end.
struct unitT {
    std::string missing;  // why the tests cannot run here
    std::unique_ptr<TestNetns> unitNs;
    std::vector<std::unique_ptr<TestNetns>> hosts;
    std::vector<std::unique_ptr<TestVeth>> wires;
    std::string unitId = SystemUnitIdMake();
    std::string board;
    systemProcessT launcher;
    bool booted = false;
    std::string console;  // what the set-up commands answered
};

unitT *unit_f = nullptr;

class M2RoutePeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_f = new unitT;
        unitT &u = *unit_f;
        u.missing = TestNetnsMissing();
        if (!u.missing.empty())
            return;
        std::string pattern = std::filesystem::temp_directory_path().string() + "/route-peers-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            u.missing = "no board directory";
            return;
        }
        u.board = pattern;
        u.unitNs = std::make_unique<TestNetns>("ru");
        if (!u.unitNs->Made())
            return;
        std::string ports;
        // A host namespace on a front port's veth, with its address and gateway.
        const auto hostMake = [&u, &ports](const hostT &h) {
            u.hosts.push_back(std::make_unique<TestNetns>("r" + std::string(h.name)));
            const TestNetns &host = *u.hosts.back();
            const std::string veth = "rp" + std::to_string(h.front);
            if (!host.Made())
                return false;
            u.wires.push_back(std::make_unique<TestVeth>(*u.unitNs, veth, host, "eth0"));
            ports += std::string(ports.empty() ? "" : ", ") + "\"" + devicePort(h.front) + "\": \"if:" + veth + "\"";
            return u.wires.back()->Made() && host.Run({"sysctl", "-qw", "net.ipv6.conf.eth0.disable_ipv6=1"}) &&
                   host.AddressAdd("eth0", h.address + "/24") &&
                   host.Run({"ip", "route", "add", "default", "via", h.gateway});
        };
        for (const hostT &h : HOSTS) {
            if (!hostMake(h))
                return;
        }
        if (!hostMake(GATEWAY_HOST))
            return;
        // h5 behind h4, which forwards.
        const TestNetns &h4 = *u.hosts.back();
        u.hosts.push_back(std::make_unique<TestNetns>("rh5"));
        const TestNetns &h5 = *u.hosts.back();
        if (!h5.Made())
            return;
        u.wires.push_back(std::make_unique<TestVeth>(h4, "eth1", h5, "eth0"));
        if (!u.wires.back()->Made() || !h4.AddressAdd("eth1", "198.18.3.1/24") ||
            !h4.Run({"sysctl", "-qw", "net.ipv4.ip_forward=1"}) || !h5.AddressAdd("eth0", FAR_HOST + "/24") ||
            !h5.Run({"ip", "route", "add", "default", "via", "198.18.3.1"}))
            return;
        std::ofstream(u.board + "/board.json")
            << "{\"main_board_type\": 255, \"switch\": {\"ports\": {" << ports << "}}}\n";
        u.booted = SystemProcessStart(&u.launcher,
                                      {"/usr/sbin/ip", "netns", "exec", u.unitNs->Name(), VORNAK_PATH, "--unit",
                                       u.unitId, "--app", QUILLON_PATH},
                                      u.unitId, {"QUILLON_BOARD_DIR=" + u.board}) &&
                   ConsoleLogin(&u.launcher, BOOT_LIMIT);
        if (!u.booted)
            return;
        for (const char *line :
             {"create vlan=v10 vid=10", "add vlan=10 port=1", "create vlan=v20 vid=20", "add vlan=20 port=3",
              "enable ip", "add ip interface=vlan10 ipaddress=198.18.10.1 mask=255.255.255.0",
              "add ip interface=vlan20 ipaddress=198.18.20.1 mask=255.255.255.0",
              "add ip interface=vlan1 ipaddress=198.18.1.254 mask=255.255.255.0"})
            u.console += SystemPagedCommand(&u.launcher, line);
    }

    static void TearDownTestSuite()
    {
        unitT &u = *unit_f;
        if (u.booted)
            Boardctl({"--board", u.board, "power-off"});
        SystemUnitKill(u.unitId);
        SystemProcessEnd(&u.launcher);
        u.wires.clear();
        u.hosts.clear();
        u.unitNs.reset();
        if (!u.board.empty())
            std::filesystem::remove_all(u.board);
        delete unit_f;
        unit_f = nullptr;
    }

    void SetUp() override
    {
        if (!unit_f->missing.empty())
            GTEST_SKIP() << unit_f->missing;
        ASSERT_TRUE(unit_f->booted) << SystemOutputGet(&unit_f->launcher);
    }

    static const TestNetns &Host(uint32_t i) { return *unit_f->hosts[i]; }
    static boardctlRunT Switch(const std::vector<std::string> &words)
    {
        std::vector<std::string> all = {"--board", unit_f->board, "switch"};
        all.insert(all.end(), words.begin(), words.end());
        return Boardctl(all);
    }
    // A dotted address as the kit's call log prints it.
    static std::string Number(const std::string &dotted)
    {
        uint32_t value = 0;
        size_t at = 0;
        for (int i = 0; i < 4; ++i) {
            value = value << 8 | static_cast<uint32_t>(std::stoul(dotted.substr(at)));
            at = dotted.find('.', at) + 1;
        }
        return std::to_string(value);
    }
    // The records of a call log reply, as bytes.
    static std::vector<std::vector<uint8_t>> Records(const std::string &reply)
    {
        std::vector<std::vector<uint8_t>> records;
        const std::string key = "\"record\":\"";
        for (size_t at = reply.find(key); at != std::string::npos; at = reply.find(key, at + 1)) {
            const size_t from = at + key.size();
            const std::string hex = reply.substr(from, reply.find('"', from) - from);
            std::vector<uint8_t> bytes;
            for (size_t i = 0; i + 1 < hex.size(); i += 2)
                bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
            records.push_back(bytes);
        }
        return records;
    }
    // Word i of a record, as the kit lays it out (little-endian).
    static uint32_t Word(const std::vector<uint8_t> &bytes, size_t i)
    {
        return uint32_t(bytes[4 * i]) | uint32_t(bytes[4 * i + 1]) << 8 | uint32_t(bytes[4 * i + 2]) << 16 |
               uint32_t(bytes[4 * i + 3]) << 24;
    }
    static std::string Command(const std::string &line) { return SystemPagedCommand(&unit_f->launcher, line); }

    // The unicast packets the CPU received on a VLAN's interface.
    static uint64_t CpuReceived(const std::string &vlan)
    {
        const std::string text = Command("show interface=" + vlan + " counters");
        const size_t at = text.find("ifInUcastPkts");
        if (at == std::string::npos)
            return 0;
        const size_t digits = text.find_first_of("0123456789", at + 13);
        return digits == std::string::npos ? 0 : std::strtoull(text.c_str() + digits, nullptr, 10);
    }
};

TEST_F(M2RoutePeersTest, HostsReachEachOtherRoutedWithTtl63AndTheRouterMac)
{
    EXPECT_FALSE(has(unit_f->console, "Error")) << unit_f->console;
    std::string out;
    // The first exchange resolves both hosts (and may cross the CPU).
    Host(0).Run({"ping", "-c", "2", "-i", "0.3", "-W", "2", HOSTS[1].address}, &out, 10s);
    TestProcess listen({"tcpdump", "-e", "-n", "-t", "-v", "-l", "-i", "eth0", "icmp"}, &Host(1));
    ASSERT_TRUE(listen.WaitForOutput("listening on eth0", 5s));
    out.clear();
    EXPECT_TRUE(Host(0).Run({"ping", "-c", "3", "-i", "0.3", "-W", "2", HOSTS[1].address}, &out, 10s)) << out;
    EXPECT_TRUE(has(out, "ttl=63")) << out;
    out.clear();
    EXPECT_TRUE(Host(1).Run({"ping", "-c", "3", "-i", "0.3", "-W", "2", HOSTS[0].address}, &out, 10s)) << out;
    EXPECT_TRUE(has(out, "ttl=63")) << out;
    // tcpdump prints h1's requests a moment after they arrive (checked below).
    listen.WaitForOutput(HOSTS[0].address + " > " + HOSTS[1].address + ": ICMP echo request", 5s);
    int status = 0;
    std::string heard;
    listen.Wait(0ms, &status, &heard);

    // h3 sees h1's echo requests from the router's MAC (its gateway's
    // address in h3's neighbour table), one hop down.
    std::string neighbour;
    ASSERT_TRUE(Host(1).Run({"ip", "neigh", "show", HOSTS[1].gateway}, &neighbour));
    const size_t at = neighbour.find("lladdr ");
    ASSERT_NE(at, std::string::npos) << neighbour;
    const std::string routerMac = neighbour.substr(at + 7, 17);
    bool seen = false;
    for (size_t line = 0; line < heard.size();) {
        const size_t end = heard.find('\n', line);
        const std::string row = heard.substr(line, end == std::string::npos ? std::string::npos : end - line);
        line = end == std::string::npos ? heard.size() : end + 1;
        if (row.rfind(routerMac + " > ", 0) == 0 && has(row, "ttl 63"))
            seen = true;
    }
    EXPECT_TRUE(seen) << routerMac << "\n" << heard;
    EXPECT_TRUE(has(heard, HOSTS[0].address + " > " + HOSTS[1].address + ": ICMP echo request")) << heard;
    EXPECT_FALSE(has(heard, "bad cksum")) << heard;
}

// The unit as a host on a routed VLAN: Debian telnet from h3 to vlan20's
// address reaches the login prompt, logs in, and LOGOFF ends it.
TEST_F(M2RoutePeersTest, DebianTelnetFromH3LogsInAtVlan20sAddress)
{
    systemTmuxPaneT telnet(unit_f->unitId);
    telnet.Start("ip netns exec " + Host(1).Name() + " telnet " + HOSTS[1].gateway);
    ASSERT_TRUE(telnet.Shows("TELNET session now in ESTABLISHED state"));
    ASSERT_TRUE(telnet.ManagerLogin());
    const size_t from = telnet.Mark();
    telnet.Line("logoff");
    EXPECT_TRUE(telnet.Shows("Connection closed by foreign host.", from));
}

TEST_F(M2RoutePeersTest, TheChipsHoldTheInterfacePrefixesAndTheHostRoutes)
{
    std::string out;
    Host(0).Run({"ping", "-c", "2", "-i", "0.3", "-W", "2", HOSTS[1].address}, &out, 10s);
    // The interfaces with their /24, whose subnet goes to the CPU (next
    // hop 1), and each host's /32 bound to a next hop and not deleted since.
    // Another test of the suite may have had a /32 deleted with its
    // interface and bound again: bound is bound once more than deleted.
    // The route queue hands its changes to the chips 4 ms after the last,
    // so the /32s are awaited bound.
    std::string binds;
    std::string deletes;
    const auto count = [](const std::string &calls, const std::string &call) {
        size_t n = 0;
        for (size_t at = calls.find(call); at != std::string::npos; at = calls.find(call, at + 1))
            n++;
        return n;
    };
    const auto bound = [&](const hostT &h) {
        const std::string host = "[0," + Number(h.address) + ",32";
        return count(binds, host + ",") > count(deletes, host + "]");
    };
    TestWaitUntil(
        [&] {
            binds = Switch({"calls", "ipv4PrefixBind"}).reply;
            deletes = Switch({"calls", "ipv4DelUcPrefix"}).reply;
            return std::all_of(std::begin(HOSTS), std::end(HOSTS), bound);
        },
        5s, 20ms);
    const std::string interfaces = Switch({"calls", "ipv4IfCreate"}).reply;
    for (const hostT &h : HOSTS) {
        EXPECT_TRUE(has(interfaces, "[0," + Number(h.gateway) + ",24]")) << h.gateway << " " << interfaces;
        const std::string subnet = "[0," + std::to_string(std::stoul(Number(h.gateway)) & 0xFFFFFF00) + ",24,1,";
        EXPECT_TRUE(has(binds, subnet)) << subnet << " " << binds;
        EXPECT_TRUE(bound(h)) << h.address << " " << binds << " " << deletes;
    }
    // Each host's next hop: its MAC, its VLAN and its front port's device port.
    const std::string hops = Switch({"calls", "ipv4NextHopCreate"}).reply;
    for (uint32_t i = 0; i < 2; ++i) {
        const hostT &h = HOSTS[i];
        std::string mac;
        Host(i).Run({"cat", "/sys/class/net/eth0/address"}, &mac);
        bool found = false;
        for (const std::vector<uint8_t> &entry : Records(hops)) {
            if (entry.size() < 32 || Word(entry, 7) != std::stoul(Number(h.address)))
                continue;
            found = true;
            char text[18];
            std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", entry[12], entry[13], entry[14],
                          entry[15], entry[16], entry[17]);
            EXPECT_EQ(text, mac.substr(0, 17)) << h.name;
            const uint32_t outLif = Word(entry, 1);
            EXPECT_EQ((outLif >> 16) & 0xFFF, h.vid) << h.name;
            EXPECT_EQ("0." + std::to_string(outLif & 0xFF), devicePort(h.front)) << h.name;
        }
        EXPECT_TRUE(found) << h.name << " " << hops;
    }
}

// The router's MAC entry of a VLAN as the model's table lists it; empty
// when there is none.
std::string routerEntry(const std::string &fdb, const std::string &mac, uint32_t vid)
{
    std::string dashed = mac;
    std::replace(dashed.begin(), dashed.end(), ':', '-');
    const size_t at = fdb.find("{\"mac\":\"" + dashed + "\",\"vid\":" + std::to_string(vid) + ",");
    return at == std::string::npos ? std::string() : fdb.substr(at, fdb.find('}', at) - at + 1);
}

TEST_F(M2RoutePeersTest, AnInterfaceRoutesItsVlanUntilItIsDeleted)
{
    std::string out;
    Host(0).Run({"ping", "-c", "1", "-W", "2", HOSTS[0].gateway}, &out, 5s);
    std::string neighbour;
    ASSERT_TRUE(Host(0).Run({"ip", "neigh", "show", HOSTS[0].gateway}, &neighbour));
    const size_t at = neighbour.find("lladdr ");
    ASSERT_NE(at, std::string::npos) << neighbour;
    const std::string routerMac = neighbour.substr(at + 7, 17);
    std::string fdb = Switch({"fdb"}).reply;
    for (uint32_t vid : {10U, 20U}) {
        const std::string entry = routerEntry(fdb, routerMac, vid);
        EXPECT_TRUE(has(entry, "\"daRoute\":true")) << vid << " " << fdb;
        EXPECT_TRUE(has(entry, ".63\"")) << "to the CPU: " << entry;
    }
    // Deleted, the interface's VLAN is bridged again; the MAC entry stays.
    EXPECT_TRUE(has(Command("delete ip interface=vlan20"), "successfully deleted"));
    fdb = Switch({"fdb"}).reply;
    const std::string entry = routerEntry(fdb, routerMac, 20);
    EXPECT_FALSE(entry.empty()) << fdb;
    EXPECT_FALSE(has(entry, "daRoute")) << entry;
    EXPECT_TRUE(has(routerEntry(fdb, routerMac, 10), "\"daRoute\":true")) << fdb;
    EXPECT_TRUE(has(Switch({"calls", "ipv4IfDelete"}).reply, "[0," + Number(HOSTS[1].gateway) + "]"));
    // And it comes back.
    EXPECT_TRUE(has(Command("add ip interface=vlan20 ipaddress=198.18.20.1 mask=255.255.255.0"),
                    "interface successfully added"));
    EXPECT_TRUE(has(routerEntry(Switch({"fdb"}).reply, routerMac, 20), "\"daRoute\":true"));
}

TEST_F(M2RoutePeersTest, TheSwitchTableDisplaysListThem)
{
    const std::vector<std::string> prefixes = {"198.18.10.0", "198.18.20.0", "198.18.10.10", "198.18.20.10"};
    const auto listsAll = [&prefixes](const std::string &table) {
        return std::all_of(prefixes.begin(), prefixes.end(), [&table](const std::string &p) { return has(table, p); });
    };
    // The interface prefixes come once their VLANs' links are up, the hosts'
    // routes with their ARP entries, and the chips take routes from the
    // route queue once it has been quiet for 4 ms: the exchange is repeated
    // until the display lists them all, for a bounded time.
    std::string out;
    std::string ip;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    do {
        out.clear();
        Host(0).Run({"ping", "-c", "1", "-W", "1", HOSTS[1].address}, &out, 5s);
        std::this_thread::sleep_for(50ms);  // the poll's step
        ip = Command("show switch table=ip instance=0");
        if (has(ip, "\"table\" was not recognised"))
            GTEST_SKIP() << "SHOW SWITCH TABLE is not in this build";
    } while (!listsAll(ip) && std::chrono::steady_clock::now() < deadline);
    for (const std::string &prefix : prefixes)
        EXPECT_TRUE(has(ip, prefix)) << prefix << "\n" << ip << "\n" << out;
    const std::string nh = Command("show switch table=nh instance=0");
    EXPECT_TRUE(has(nh, "IPv4 Next Hop Table")) << nh;
}

TEST_F(M2RoutePeersTest, ARouteThroughANextHopIsRoutedByTheChips)
{
    const std::string added = Command("add ip route=198.18.3.0 mask=255.255.255.0 interface=vlan1 nexthop=198.18.1.4");
    if (has(added, "\"route\" was not recognised"))
        GTEST_SKIP() << "ADD IP ROUTE is not in this build";
    EXPECT_FALSE(has(added, "Error")) << added;
    std::string out;
    // The first exchange resolves the next hop.
    Host(0).Run({"ping", "-c", "2", "-i", "0.3", "-W", "2", FAR_HOST}, &out, 10s);
    TestProcess listen({"tcpdump", "-e", "-n", "-t", "-v", "-l", "-i", "eth0", "icmp"}, &Host(2));
    ASSERT_TRUE(listen.WaitForOutput("listening on eth0", 5s));
    const uint64_t before = CpuReceived("vlan10");
    out.clear();
    EXPECT_TRUE(Host(0).Run({"ping", "-c", "20", "-i", "0.02", "-W", "2", FAR_HOST}, &out, 10s)) << out;
    EXPECT_TRUE(has(out, "ttl=62")) << "two routers on the way: " << out;
    EXPECT_LT(CpuReceived("vlan10") - before, 10U);
    // tcpdump prints the requests a moment after they arrive (checked below).
    listen.WaitForOutput(HOSTS[0].address + " > " + FAR_HOST + ": ICMP echo request", 5s);
    int status = 0;
    std::string heard;
    listen.Wait(0ms, &status, &heard);
    std::string neighbour;
    ASSERT_TRUE(Host(2).Run({"ip", "neigh", "show", GATEWAY_HOST.gateway}, &neighbour));
    const size_t at = neighbour.find("lladdr ");
    ASSERT_NE(at, std::string::npos) << neighbour;
    const std::string routerMac = neighbour.substr(at + 7, 17);
    // h4 receives the requests from the router's MAC, one hop down.
    EXPECT_TRUE(has(heard, routerMac + " > ")) << routerMac << "\n" << heard;
    EXPECT_TRUE(has(heard, "ttl 63")) << heard;
    EXPECT_TRUE(has(heard, HOSTS[0].address + " > " + FAR_HOST + ": ICMP echo request")) << heard;
    // The network route is bound in the model to a next hop.
    EXPECT_TRUE(has(Switch({"calls", "ipv4PrefixBind"}).reply, "[0," + Number("198.18.3.0") + ",24,"));
}

TEST_F(M2RoutePeersTest, AHundredPingsCrossWithoutTheCpu)
{
    std::string out;
    // Both hosts resolved first.
    Host(0).Run({"ping", "-c", "2", "-i", "0.3", "-W", "2", HOSTS[1].address}, &out, 10s);
    // What the CPU receives is counted: pings of the unit's own address.
    uint64_t before = CpuReceived("vlan10");
    EXPECT_TRUE(Host(0).Run({"ping", "-c", "5", "-i", "0.05", "-W", "2", HOSTS[0].gateway}, &out, 10s)) << out;
    EXPECT_GE(CpuReceived("vlan10") - before, 5U) << Command("show interface=vlan10 counters");
    before = CpuReceived("vlan10");
    out.clear();
    EXPECT_TRUE(Host(0).Run({"ping", "-c", "100", "-i", "0.01", "-W", "2", HOSTS[1].address}, &out, 20s)) << out;
    EXPECT_TRUE(has(out, "100 received")) << out;
    const uint64_t received = CpuReceived("vlan10") - before;
    EXPECT_LT(received, 10U) << "vlan10 received " << received << " packets";
}

}  // namespace

// IP filters, local interfaces and the IP module's displays of a booted
// board-255 unit against real hosts: vlan10 198.18.1.1/24 with h1
// 198.18.1.10 and h2 198.18.1.20 (front ports 1 and 2), vlan20
// 198.18.2.1/24 with h3 198.18.2.10 (front port 3), the hosts routed
// through the unit. In phases on one boot and one reboot: a traffic filter
// on vlan10 drops and logs h1's pings (to the unit and through it) while
// h2's pings and h1's telnet pass; forwarding stays on the CPU while the
// filter is set and goes back to the chips after; session, size and
// options entries; a table of scapy datagrams from h1 to h3 (ports, port
// names, ICMP types and codes, protocol numbers, a source mask, non-first
// fragments and too-short datagrams); a local interface and its filter;
// the saved configuration after a reboot; and the IP displays and
// counters. One unit, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "front_hosts_unit.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

constexpr uint32_t H1 = 0;
constexpr uint32_t H2 = 1;
constexpr uint32_t H3 = 2;
const char *const HOST_ADDRESS[] = {"198.18.1.10", "198.18.1.20", "198.18.2.10"};
std::string address_f(uint32_t h) { return HOST_ADDRESS[h]; }

const char UNIT[] = "198.18.1.1";
const char LOCAL1[] = "198.18.100.1";
const char OK[] = "Operation successful";

// The first number after `label` in the text; -1 when there is none.
long long numberAfter_f(const std::string &text, const std::string &label)
{
    const size_t at = text.find(label);
    const size_t digits = at == std::string::npos ? at : text.find_first_of("0123456789", at + label.size());
    return digits == std::string::npos ? -1 : std::strtoll(text.c_str() + digits, nullptr, 10);
}

// The first group of the pattern's first match, as a number; -1 when none.
long long matched_f(const std::string &text, const std::string &pattern)
{
    std::smatch m;
    return std::regex_search(text, m, std::regex(pattern)) ? std::stoll(m[1]) : -1;
}

// SHOW IP FILTER without what changes with traffic: the requests line and
// each line's closing number (an entry's matches; a size too, which is
// the same either side).
std::string filtersRead_f(const std::string &shown)
{
    std::string text;
    std::istringstream lines(shown);
    for (std::string line; std::getline(lines, line);)
        if (!has(line, "Requests:"))
            text += std::regex_replace(line, std::regex(R"(\s+[0-9]+\s*$)"), "") + "\n";
    return text;
}

// One datagram of the scapy table sent from h1 to h3 through the unit: its
// IP id (how the capture in h3 names it), the scapy layers after
// Ether()/IP(id=..., dst=h3 ...), what it shows, and whether filter 154
// drops it.
struct datagramT {
    uint32_t id;
    const char *ip;  // further IP() fields
    const char *layers;
    const char *what;
    bool dropped;
};

const datagramT TABLE[] = {
    {1001, "", "/TCP(sport=4000, dport=23, flags='S')", "TCP to TELNET (DPORT=TELNET)", true},
    {1002, "", "/TCP(sport=4000, dport=24, flags='S')", "TCP to port 24", false},
    {1003, "", "/TCP(sport=1500, dport=80, flags='S')", "TCP from 1500 (the range is UDP's)", false},
    {1004, "", "/UDP(sport=1024, dport=9)", "UDP from 1024 (SPORT=1024:2000)", true},
    {1005, "", "/UDP(sport=2000, dport=9)", "UDP from 2000", true},
    {1006, "", "/UDP(sport=2001, dport=9)", "UDP from 2001", false},
    {1007, "", "/UDP(sport=1023, dport=9)", "UDP from 1023", false},
    {1008, "", "/ICMP(type=8, code=0)", "ICMP echo (ICMPTYPE=ECHO)", true},
    {1009, "", "/ICMP(type=13, code=0)", "ICMP timestamp", false},
    {1010, "", "/ICMP(type=3, code=3)", "ICMP port unreachable (UNREACHABLE, ICMPCODE=3)", true},
    {1011, "", "/ICMP(type=3, code=1)", "ICMP host unreachable", false},
    {1012, ", proto=89", "/Raw(b'x' * 20)", "protocol 89 (PROTOCOL=89)", true},
    {1013, ", proto=90", "/Raw(b'x' * 20)", "protocol 90", false},
    {1014, ", proto=200", "/Raw(b'x' * 20)", "protocol 200 (PROTOCOL=200)", true},
    {1015, ", src='198.18.1.70'", "/UDP(sport=9, dport=9)", "from 198.18.1.70 (198.18.1.64/26)", true},
    {1016, ", src='198.18.1.130'", "/UDP(sport=9, dport=9)", "from 198.18.1.130", false},
    // Bytes that read as ports 1024 > 23 and 1500 > 9 where a header would be.
    {1017, ", proto=6, frag=100", "/Raw(b'\\x04\\x00\\x00\\x17' + b'x' * 20)", "a later TCP fragment", false},
    {1018, ", proto=17, frag=100", "/Raw(b'\\x05\\xdc\\x00\\x09' + b'x' * 20)", "a later UDP fragment", false},
    {1019, ", proto=6", "/Raw(b'\\x04\\x00\\x00\\x17')", "TCP of 4 bytes", false},
    {1020, ", proto=17", "/Raw(b'\\x05\\xdc\\x00\\x09')", "UDP of 4 bytes", false},
};
constexpr uint32_t LAST_ID = 1099;  // a passed datagram after the table

class IpFilterPeersTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        FrontHostsUnitEnd(unit_);
        if (!dir_.empty())
            std::filesystem::remove_all(dir_);
    }

    // Boots the unit with h1 to h3 routed through it, gives it its VLANs
    // and interfaces, and learns the MACs the scapy datagrams carry: empty
    // when done, else why not.
    std::string Start()
    {
        if (const std::string why = FrontHostsUnitBoot(unit_, "fp", 3, address_f); !why.empty())
            return why;
        for (uint32_t h : {H1, H2, H3})
            if (!Host(h).Run({"ip", "route", "add", "default", "via", h == H3 ? "198.18.2.1" : UNIT}))
                return "no route on h" + std::to_string(h + 1);
        dir_ = FrontHostsTempDir("fp-filt-");
        if (dir_.empty())
            return "no directory";
        const std::string configured = FrontHostsUnitConfigure(
            unit_,
            {"create vlan=v10 vid=10", "add vlan=10 port=1-2", "create vlan=v20 vid=20", "add vlan=20 port=3",
             "enable ip", "add ip interface=vlan10 ipaddress=198.18.1.1 mask=255.255.255.0",
             "add ip interface=vlan20 ipaddress=198.18.2.1 mask=255.255.255.0"});
        if (!configured.empty())
            return configured;
        for (uint32_t h : {H1, H2})
            if (!Wait([&] { return Ping(h, "198.18.2.10"); }, 15s))
                return "h" + std::to_string(h + 1) + " does not reach h3";
        std::string neighbour;
        Host(H1).Run({"ip", "neigh", "show", UNIT}, &neighbour);
        const size_t at = neighbour.find("lladdr ");
        if (at == std::string::npos)
            return "no MAC of the unit: " + neighbour;
        unitMac_ = neighbour.substr(at + 7, 17);
        return "";
    }

    const TestNetns &Host(uint32_t h) const { return *unit_.hosts[h]; }
    std::string Command(const std::string &line) { return SystemPagedCommand(&unit_.launcher, line); }
    // Whether the console answered the command with `text`.
    ::testing::AssertionResult Says(const std::string &line, const std::string &text)
    {
        const std::string shown = Command(line);
        if (has(shown, text))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "not \"" << text << "\":\n" << shown;
    }
    template <typename F> static bool Wait(F done, std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(200ms);  // the poll's step
        }
        return true;
    }
    // Whether `count` pings from the host (ping's further options given)
    // got at least one answer; ping's words in *out.
    bool Ping(uint32_t h, const std::string &to, const std::vector<std::string> &options = {}, int count = 1,
              std::string *out = nullptr)
    {
        std::vector<std::string> argv = {"ping", "-n", "-c", std::to_string(count), "-i", "0.2", "-W", "1"};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back(to);
        std::string text;
        const bool answered = Host(h).Run(argv, &text, 20s);
        if (out != nullptr)
            *out = text;
        return answered;
    }
    // Sets vlan10's traffic filter (a number or "none"); SET IP INTERFACE
    // answers with the interface's row, whose Filt column shows it.
    ::testing::AssertionResult FilterSet(const std::string &filter)
    {
        const std::string shown = Command("set ip interface=vlan10 filter=" + filter);
        const std::string column = filter == "none" ? "---" : filter;
        if (!has(shown, "Error") &&
            std::regex_search(shown, std::regex("\r\nvlan10 +[A-Za-z]+ +198\\.18\\.1\\.1 +[0-9]+ +[a-z] +[A-Za-z]+ +" +
                                                column + " ")))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "filter " << filter << " not set:\n" << shown;
    }
    // The switch-chip model's call log of that operation.
    boardctlRunT Switch(const std::string &operation)
    {
        return Boardctl({"--board", unit_.board, "switch", "calls", operation});
    }
    // Whether a TCP connection from the host to the unit's telnet port opens.
    bool TelnetOpens(uint32_t h) { return Host(h).Run({"nc", "-z", "-w", "3", UNIT, "23"}, nullptr, 10s); }
    // The unicast packets the CPU received on vlan10's interface.
    uint64_t CpuReceived()
    {
        return static_cast<uint64_t>(numberAfter_f(Command("show interface=vlan10 counters"), "ifInUcastPkts"));
    }
    // Whether the python script ran in the host (what it printed shown when not).
    bool Python(uint32_t h, const std::string &script)
    {
        std::string text;
        const bool done = Host(h).Run({"/usr/bin/python3", "-c", script}, &text, 30s);
        EXPECT_TRUE(done) << text;
        return done;
    }
    // The scapy frame of h1's or h2's datagram to the unit's vlan10 MAC
    // (from the host's address unless `ip` gives another source).
    std::string Frame(uint32_t h, const std::string &ip, const std::string &layers)
    {
        std::string mac;
        Host(h).Run({"cat", "/sys/class/net/eth0/address"}, &mac);
        const std::string source = has(ip, "src=") ? "" : "src='" + std::string(HOST_ADDRESS[h]) + "', ";
        return "Ether(src='" + mac.substr(0, 17) + "', dst='" + unitMac_ + "')/IP(" + source + ip + ")" + layers;
    }

    void TrafficFilter();
    void SoftwareWhileSet();
    void SessionSizeOptions();
    void ScapyTable();
    void LocalInterfaces();
    void SavedAfterReboot();
    void Displays();

    frontHostsUnitT unit_;
    std::string dir_;
    std::string unitMac_;
};

// Filter 150 on vlan10: h1's ICMP dropped and logged, everything else passed.
void IpFilterPeersTest::TrafficFilter()
{
    EXPECT_TRUE(Ping(H1, UNIT));
    EXPECT_TRUE(Says("add ip filter=150 source=198.18.1.10 smask=255.255.255.255 action=exclude protocol=icmp "
                     "log=header",
                     OK));
    EXPECT_TRUE(Says("add ip filter=150 source=0.0.0.0 action=include", OK));
    EXPECT_TRUE(FilterSet("150"));
    std::string out;
    EXPECT_FALSE(Ping(H1, UNIT, {}, 2, &out)) << out;
    EXPECT_FALSE(Ping(H1, "198.18.2.10", {}, 2, &out)) << out;
    EXPECT_TRUE(Ping(H2, UNIT, {}, 3, &out)) << out;
    EXPECT_TRUE(Ping(H2, "198.18.2.10", {}, 3, &out)) << out;
    EXPECT_TRUE(TelnetOpens(H1));

    // The log's records of the drops (a message wrapped at its spaces).
    const std::string log = std::regex_replace(Command("show log"), std::regex("\r\n +"), " ");
    EXPECT_TRUE(has(log, "150/1 Fail 198.18.1.10>198.18.1.1 ICMP 8/0 84:60")) << log;
    EXPECT_TRUE(has(log, "150/1 Fail 198.18.1.10>198.18.2.10 ICMP 8/0 84:60")) << log;

    const std::string shown = Command("show ip filter=150");
    EXPECT_TRUE(std::regex_search(shown, std::regex("150 +Traffic"))) << shown;
    const long long excluded = matched_f(shown, R"(General\*? +Exclude +Head +([0-9]+))");
    const long long included = matched_f(shown, R"(Any\*? +Include +Off +([0-9]+))");
    EXPECT_GE(excluded, 4) << shown;
    EXPECT_GE(included, 6) << shown;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(shown, m, std::regex(R"(Requests: +([0-9]+) +Passes: +([0-9]+) +Fails: +([0-9]+))")))
        << shown;
    EXPECT_EQ(std::stoll(m[1]), std::stoll(m[2]) + std::stoll(m[3])) << shown;
    EXPECT_GE(std::stoll(m[3]), excluded) << shown;
    EXPECT_GE(std::stoll(m[2]), included) << shown;
}

// While vlan10 has a filter the CPU forwards (and filters) what crosses
// from it; with FILTER=NONE the chips take the routes back.
void IpFilterPeersTest::SoftwareWhileSet()
{
    std::string out;
    uint64_t before = CpuReceived();
    EXPECT_FALSE(Ping(H1, "198.18.2.10", {"-i", "0.05"}, 10, &out)) << out;
    EXPECT_TRUE(Ping(H2, "198.18.2.10", {"-i", "0.05"}, 10, &out)) << out;
    EXPECT_TRUE(has(out, "10 received")) << out;
    EXPECT_GE(CpuReceived() - before, 18U) << Command("show interface=vlan10 counters") << "chips' deletions: "
                                            << Switch("ipv4DelUcPrefix").reply;

    EXPECT_TRUE(FilterSet("none"));
    EXPECT_TRUE(Wait([&] { return Ping(H1, "198.18.2.10"); }, 10s));
    // The chips take the routes once the route queue is quiet: twenty pings
    // again until the CPU sees hardly any of them.
    uint64_t seen = 0;
    EXPECT_TRUE(Wait(
        [&] {
            before = CpuReceived();
            Ping(H1, "198.18.2.10", {"-i", "0.02"}, 20);
            seen = CpuReceived() - before;
            return seen < 10;
        },
        15s))
        << "the CPU received " << seen << " of 20";
}

// TCP session starts, datagram size and IP options, each a filter of its
// own on vlan10 ahead of an entry that passes the rest.
void IpFilterPeersTest::SessionSizeOptions()
{
    // A session opened before the filter goes on; h1's new ones do not.
    const std::string go = dir_ + "/go";
    const std::string session = R"(
import os, socket, sys, time
s = socket.create_connection(('198.18.1.1', 23), timeout=10)
s.recv(512)
print('open', flush=True)
end = time.time() + 60
while not os.path.exists(sys.argv[1]) and time.time() < end:
    time.sleep(0.1)  # the poll's step
s.settimeout(10)
s.sendall(b'manager\r\n')
data = b''
try:
    while len(data) < 8:
        chunk = s.recv(512)
        if not chunk:
            break
        data += chunk
except socket.timeout:
    pass
print('alive' if data else 'dead', flush=True)
)";
    TestProcess held({"/usr/bin/python3", "-c", session, go}, &Host(H1));
    ASSERT_TRUE(held.WaitForOutput("open", 15s));
    EXPECT_TRUE(Says("add ip filter=151 source=198.18.1.10 smask=255.255.255.255 protocol=tcp dport=23 "
                     "session=start action=exclude",
                     OK));
    EXPECT_TRUE(Says("add ip filter=151 source=0.0.0.0 action=include", OK));
    EXPECT_TRUE(FilterSet("151"));
    EXPECT_FALSE(TelnetOpens(H1));
    EXPECT_TRUE(TelnetOpens(H2));
    std::ofstream(go) << "go\n";
    int status = -1;
    std::string words;
    held.Wait(20s, &status, &words);
    EXPECT_TRUE(has(words, "alive")) << words;

    // Up to 1000 bytes passes: h1's 500-byte pings answered, its 1500-byte ones not.
    std::string out;
    EXPECT_TRUE(Says("add ip filter=152 source=198.18.1.10 smask=255.255.255.255 protocol=icmp size=1000 "
                     "action=include",
                     OK));
    EXPECT_TRUE(Says("add ip filter=152 source=198.18.1.10 smask=255.255.255.255 protocol=icmp action=exclude", OK));
    EXPECT_TRUE(Says("add ip filter=152 source=0.0.0.0 action=include", OK));
    EXPECT_TRUE(FilterSet("152"));
    EXPECT_FALSE(Ping(H1, UNIT, {"-s", "1472"}, 2, &out)) << out;
    EXPECT_TRUE(Ping(H1, UNIT, {"-s", "472"}, 2, &out)) << out;
    EXPECT_FALSE(Ping(H1, UNIT, {"-s", "1472"}, 2, &out)) << out;

    // Record route marks the datagram as carrying options.
    EXPECT_TRUE(FilterSet("none"));
    EXPECT_TRUE(Ping(H1, UNIT, {"-R"}, 2, &out)) << "no answer with options even unfiltered: " << out;
    EXPECT_TRUE(Says("add ip filter=153 source=198.18.1.10 smask=255.255.255.255 options=yes action=exclude", OK));
    EXPECT_TRUE(Says("add ip filter=153 source=0.0.0.0 action=include", OK));
    EXPECT_TRUE(FilterSet("153"));
    EXPECT_FALSE(Ping(H1, UNIT, {"-R"}, 2, &out)) << out;
    EXPECT_TRUE(Ping(H1, UNIT, {}, 2, &out)) << out;
}

// The table's datagrams from h1 through the unit; h3 receives the passed ones.
void IpFilterPeersTest::ScapyTable()
{
    for (const char *line : {
             "add ip filter=154 source=198.18.1.10 smask=255.255.255.255 protocol=tcp dport=telnet action=exclude",
             "add ip filter=154 source=198.18.1.10 smask=255.255.255.255 protocol=udp sport=1024:2000 "
             "action=exclude",
             "add ip filter=154 source=198.18.1.10 smask=255.255.255.255 protocol=icmp icmptype=echo action=exclude",
             "add ip filter=154 source=198.18.1.10 smask=255.255.255.255 protocol=icmp icmptype=unreachable "
             "icmpcode=3 action=exclude",
             "add ip filter=154 source=198.18.1.10 smask=255.255.255.255 protocol=89 action=exclude",
             "add ip filter=154 source=198.18.1.10 smask=255.255.255.255 protocol=200 action=exclude",
             "add ip filter=154 source=198.18.1.64 smask=255.255.255.192 action=exclude",
             "add ip filter=154 source=0.0.0.0 action=include"})
        EXPECT_TRUE(Says(line, OK));
    EXPECT_TRUE(FilterSet("154"));
    std::string frames;
    for (const datagramT &d : TABLE)
        frames += "  " + Frame(H1, "dst='198.18.2.10', id=" + std::to_string(d.id) + d.ip, d.layers) + ",\n";
    frames += "  " + Frame(H1, "dst='198.18.2.10', id=" + std::to_string(LAST_ID), "/UDP(sport=9, dport=9)") + ",\n";
    const std::string script = "import time\nfrom scapy.all import *\nconf.verb = 0\nfor f in [\n" + frames +
                               "]:\n    sendp(f, iface='eth0')\n    time.sleep(0.05)  # a moment apart, not a burst\n";
    TestProcess capture({"tcpdump", "-i", "eth0", "-nn", "-v", "-l", "-p", "src net 198.18.1.0/24"}, &Host(H3));
    ASSERT_TRUE(capture.WaitForOutput("listening on", 10s));
    ASSERT_TRUE(Python(H1, script));
    EXPECT_TRUE(capture.WaitForOutput("id " + std::to_string(LAST_ID) + ",", 10s));
    int status = -1;
    std::string heard;
    capture.Wait(500ms, &status, &heard);
    std::string wrong;
    for (const datagramT &d : TABLE)
        if (has(heard, "id " + std::to_string(d.id) + ",") == d.dropped)
            wrong += std::string(d.what) + (d.dropped ? " passed\n" : " dropped\n");
    EXPECT_TRUE(wrong.empty()) << wrong << heard;
}

// local1 answers h1's pings, takes filter 150, and the refusals.
void IpFilterPeersTest::LocalInterfaces()
{
    EXPECT_TRUE(FilterSet("none"));
    EXPECT_TRUE(Says("add ip local=1 ipaddress=198.18.100.1", OK));
    std::string out;
    EXPECT_TRUE(Wait([&] { return Ping(H1, LOCAL1, {}, 1, &out); }, 10s)) << out;
    EXPECT_TRUE(has(out, "bytes from 198.18.100.1:")) << out;
    // With vlan10 unfiltered, local1's own filter drops h1's pings to it.
    EXPECT_TRUE(Says("set ip local=1 filter=150", OK));
    EXPECT_FALSE(Ping(H1, LOCAL1, {}, 2, &out)) << out;
    EXPECT_TRUE(Ping(H2, LOCAL1, {}, 2, &out)) << out;
    EXPECT_TRUE(Says("add ip filter=5 source=198.18.1.0 smask=255.255.255.0 action=include", OK));
    EXPECT_TRUE(std::regex_search(Command("show ip filter=5"), std::regex("\n5 +Routing")));
    for (const auto &[line, text] : std::vector<std::pair<std::string, std::string>>{
             {"delete ip local=5", "The local interface 5 does not exist"},
             {"add ip local=2 ipaddress=198.18.1.1", "IP address 198.18.1.1 already assigned to another interface"},
             {"set ip local ipaddress=198.18.100.1", "IP address 198.18.100.1 not valid as the default local address"},
             {"set ip local=1 filter=5", "Filter 5 is not a traffic type filter"},
             {"set ip interface=vlan10 filter=7", "Filter 7 has not been defined"}})
        EXPECT_TRUE(Says(line, text));
}

// CREATE CONFIG, SET CONFIG and a reboot bring the filters, their place on
// vlan10 and local1 back.
void IpFilterPeersTest::SavedAfterReboot()
{
    EXPECT_TRUE(FilterSet("150"));
    const std::string before = filtersRead_f(Command("show ip filter"));
    EXPECT_TRUE(Says("create config=filt.cfg", OK));
    std::string saved;
    EXPECT_TRUE(Wait([&] { return has(saved = Command("set config=filt.cfg"), OK); }, 10s)) << saved;
    const std::string file = Command("show file=flash:filt.cfg");
    std::smatch filter;
    std::smatch vlan10;
    EXPECT_TRUE(std::regex_search(file, filter, std::regex(R"(add ip fil[a-z]*=150 )"))) << file;
    EXPECT_TRUE(std::regex_search(file, vlan10, std::regex(R"(ip int[a-z]*=vlan10 [^\r\n]*fil[a-z]*=150)"))) << file;
    EXPECT_TRUE(!filter.empty() && !vlan10.empty() && filter.position(0) < vlan10.position(0)) << file;
    EXPECT_TRUE(std::regex_search(file, std::regex(R"(add ip local=1 ip[a-z]*=198\.18\.100\.1 fil[a-z]*=150)")))
        << file;

    size_t from = 0;
    ASSERT_TRUE(ConsoleRebootLogin(&unit_.launcher, frontHostsUnitT::BOOT_LIMIT, &from));
    SystemCommand(&unit_.launcher, "set asyn=0 page=off", frontHostsUnitT::COMMAND_LIMIT);
    EXPECT_EQ(filtersRead_f(Command("show ip filter")), before);
    std::string out;
    EXPECT_TRUE(Wait([&] { return Ping(H2, UNIT, {}, 1, &out); }, 20s)) << out;
    EXPECT_FALSE(Ping(H1, UNIT, {}, 2, &out)) << out;
    EXPECT_TRUE(Wait([&] { return Ping(H2, LOCAL1, {}, 1, &out); }, 10s)) << out;
}

// The IP module's displays and counters.
void IpFilterPeersTest::Displays()
{
    std::string shown = Command("show ip");
    EXPECT_TRUE(has(shown, "\r\nIP Module Configuration\r\n" + std::string(78, '-') + "\r\n")) << shown;
    for (const char *line : {"Module Status .................. ENABLED\r\n", "Primary Name Server .......... Not Set\r\n",
                             "RIP Neighbours ................. 0\r\n", "EGP Status ..................... ",
                             "\r\nIP Filter Configuration\r\n\r\n", "Total filters .................. 6\r\n"})
        EXPECT_TRUE(has(shown, line)) << line << shown;
    EXPECT_TRUE(std::regex_search(shown, std::regex(R"(Filter 150 \.+ 2 patterns\r\n)"))) << shown;
    // The active routes by protocol, as SHOW IP ROUTE lists them.
    const std::string routes = Command("show ip route");
    const auto listed = [&routes](const std::string &protocol) {
        const std::regex row("\n +[a-z-]+ +[0-9]+ +" + protocol + " ");
        return static_cast<long long>(std::distance(std::sregex_iterator(routes.begin(), routes.end(), row),
                                                    std::sregex_iterator()));
    };
    EXPECT_EQ(numberAfter_f(shown, "\r\nInterface ......"), listed("interface")) << shown << routes;
    EXPECT_EQ(numberAfter_f(shown, "\r\nStatic ......"), listed("static")) << shown << routes;
    EXPECT_GE(listed("interface"), 3) << routes;

    // inReceives counts h2's ten pings; RESET IP COUNTER=IP clears it.
    const long long received = numberAfter_f(Command("show ip counter=ip"), "inReceives");
    std::string out;
    EXPECT_TRUE(Ping(H2, UNIT, {}, 10, &out)) << out;
    shown = Command("show ip counter=ip");
    EXPECT_GE(numberAfter_f(shown, "inReceives") - received, 10) << shown;
    EXPECT_LE(numberAfter_f(shown, "inReceives") - received, 12) << shown;
    EXPECT_TRUE(Says("reset ip counter=ip", OK));
    shown = Command("show ip counter=ip");
    EXPECT_LE(numberAfter_f(shown, "inReceives"), 2) << shown;
    EXPECT_GE(numberAfter_f(shown, "inReceives"), 0) << shown;
    EXPECT_TRUE(has(Command("show ip counter=rip"), "RIP Counter"));
    shown = Command("show ip counter=all");
    EXPECT_TRUE(has(shown, "Management Information Block Counters")) << shown;
    EXPECT_TRUE(has(shown, "\r\nIP counters\r\n")) << shown;
    EXPECT_FALSE(has(shown, "RIP Counter")) << shown;

    // The flow table: h2's pings, then a smaller table under fifty flows.
    shown = Command("show ip flow");
    EXPECT_TRUE(has(shown, "\r\nIP Flow Table (Max. Flows = 4000)\r\n")) << shown;
    EXPECT_TRUE(std::regex_search(shown, std::regex(R"(198\.18\.1\.20 +- +198\.18\.1\.1 )"))) << shown;
    EXPECT_TRUE(Says("set ip flow", "Must specify NUMBER"));
    shown = Command("add ip route=198.18.3.0 mask=255.255.255.0 interface=vlan20 nexthop=198.18.2.10");
    EXPECT_FALSE(has(shown, "Error")) << shown;
    const std::string flows = "from scapy.all import *\nconf.verb = 0\nsendp([" +
                              Frame(H2, "dst='198.18.3.7'", "/UDP(sport=p, dport=9)") +
                              " for p in range(3000, 3050)], iface='eth0', inter=0.01)\n";
    ASSERT_TRUE(Python(H2, flows));
    EXPECT_TRUE(Says("set ip flow number=10", "Flow number successfully updated"));
    Command("delete ip route=198.18.3.0 mask=255.255.255.0 interface=vlan20 nexthop=198.18.2.10");
    ASSERT_TRUE(Python(H2, flows));
    EXPECT_TRUE(has(Command("show ip flow"), "(Max. Flows = 10)"));
    EXPECT_TRUE(Ping(H2, UNIT, {}, 2, &out)) << out;

    // UDP registrations: the relay's port 53.
    shown = Command("show ip udp");
    EXPECT_TRUE(has(shown, "\r\n   Local port     Local address     Remote port     Process\r\n" +
                               std::string(62, '-') + "\r\n"))
        << shown;
    Command("enable ip dnsrelay");
    shown = Command("show ip udp");
    EXPECT_TRUE(std::regex_search(shown, std::regex(R"(\r\n +53 +[0-9.]+ +[0-9]+ +DNS RELAY\r\n)"))) << shown;
    Command("disable ip dnsrelay");

    // The debug queue takes a datagram with a bad header checksum.
    EXPECT_TRUE(Says("show ip debug", "There are no packets in the IP debug queue"));
    Command("enable ip debug");
    ASSERT_TRUE(Python(H2, "from scapy.all import *\nconf.verb = 0\nsendp(" +
                               Frame(H2, "dst='198.18.1.1', chksum=0x1234", "/UDP(sport=9, dport=9)") +
                               ", iface='eth0')\n"));
    EXPECT_TRUE(Wait([&] { return has(shown = Command("show ip debug"), "\r\n1 packets are in the IP debug queue.\r\n"); },
                     10s))
        << shown;
    EXPECT_TRUE(Says("show ip debug=1", "\r\nError     = Bad IP header checksum\r\n"));
    EXPECT_TRUE(Says("show ip debug=5", "Debug entry not found"));
    shown = Command("show debug active");
    EXPECT_TRUE(has(shown, "    IP Debug Options Enabled:\r\n      IP Debug Queue\r\n")) << shown;
    // The system-wide disable clears the IP module's flags.
    Command("disable debug active=ipg");
    shown = Command("show debug active");
    EXPECT_FALSE(has(shown, "IP Debug Options Enabled:")) << shown;

    shown = Command("show ip cassi");
    EXPECT_TRUE(has(shown, "enable ip")) << shown;
    EXPECT_TRUE(std::regex_search(shown, std::regex(R"(add ip fil[a-z]*=150 )"))) << shown;

    // Last, with IP off: the counters end with the warning.
    Command("disable ip");
    shown = Command("show ip counter");
    const size_t warning = shown.rfind("The IP module is not enabled");
    EXPECT_NE(warning, std::string::npos) << shown;
    EXPECT_EQ(shown.find("\r\nIP counters\r\n", warning == std::string::npos ? 0 : warning), std::string::npos)
        << shown;
}

TEST_F(IpFilterPeersTest, FiltersLocalInterfacesAndDisplaysAgainstHosts)
{
    const std::string missing = TestNetnsMissing();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    const std::string why = Start();
    ASSERT_TRUE(why.empty()) << why;
    TrafficFilter();
    SoftwareWhileSet();
    SessionSizeOptions();
    ScapyTable();
    LocalInterfaces();
    SavedAfterReboot();
    Displays();
}

}  // namespace

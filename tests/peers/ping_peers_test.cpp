// PING and TRACE of a booted board-255 unit against Linux hosts and routers
// in namespaces: vlan10 198.18.1.1/24 with h1 198.18.1.2 (front port 1),
// where dnsmasq answers names and PTR records; vlan20 198.18.2.1/24 with
// h2 198.18.2.2 (front port 2), a router to r2 198.18.3.2, itself a router
// to t 198.18.4.2 and a black hole for 198.18.5.0/24. tcpdump on the hosts
// sees what the unit sends. One unit, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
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

size_t count_f(const std::string &text, const std::string &part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        n++;
    return n;
}

constexpr uint32_t H1 = 0;
constexpr uint32_t H2 = 1;
const char *const HOST_ADDRESS[] = {"198.18.1.2", "198.18.2.2"};
std::string address_f(uint32_t h) { return HOST_ADDRESS[h]; }

const char DNSMASQ[] = "/usr/sbin/dnsmasq";
const std::string R2 = "198.18.3.2";
const std::string TARGET = "198.18.4.2";
const std::string HOLE = "198.18.5.1";

// The ICMP payloads (after the 8-byte ICMP header) of the echo requests in a
// `tcpdump -x` output of IPv4 packets with 20-byte headers.
std::vector<std::vector<uint8_t>> echoPayloads_f(const std::string &text)
{
    std::vector<std::vector<uint8_t>> payloads;
    std::vector<uint8_t> packet;
    bool request = false;
    auto flush = [&] {
        // The IPv4 total length leaves out the Ethernet padding.
        if (request && packet.size() >= 28) {
            const size_t total = std::min<size_t>(packet.size(), packet[2] << 8 | packet[3]);
            payloads.emplace_back(packet.begin() + 28, packet.begin() + std::max<size_t>(total, 28));
        }
        packet.clear();
    };
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (line.empty())
            continue;
        if (line[0] != '\t' && line[0] != ' ') {
            flush();
            request = has(line, "ICMP echo request");
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::istringstream hex(line.substr(colon + 1));
        for (std::string group; hex >> group;)
            for (size_t i = 0; i + 1 < group.size(); i += 2)
                packet.push_back(static_cast<uint8_t>(std::stoul(group.substr(i, 2), nullptr, 16)));
    }
    flush();
    return payloads;
}

// One trace probe as `tcpdump -v -nn` prints it: its TTL and UDP ports.
struct probeT {
    uint32_t ttl;
    uint32_t sourcePort;
    uint32_t destinationPort;
};

std::vector<probeT> probes_f(const std::string &text, const std::string &destination)
{
    std::vector<probeT> found;
    const std::regex packet(R"(ttl ([0-9]+),[^\n]*proto UDP[^\n]*\n\s*198\.18\.2\.1\.([0-9]+) > )" +
                            std::regex_replace(destination, std::regex(R"(\.)"), R"(\.)") +
                            R"(\.([0-9]+): UDP)");
    for (std::sregex_iterator it(text.begin(), text.end(), packet), end; it != end; ++it)
        found.push_back({static_cast<uint32_t>(std::stoul((*it)[1])), static_cast<uint32_t>(std::stoul((*it)[2])),
                         static_cast<uint32_t>(std::stoul((*it)[3]))});
    return found;
}

class PingPeersTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        DnsmasqStop();
        target_.reset();
        targetWire_.reset();
        r2_.wire.reset();
        r2_.host.reset();
        FrontHostsUnitEnd(unit_);
        if (!dir_.empty())
            std::filesystem::remove_all(dir_);
    }

    // Boots the unit with h1 and h2, makes r2 behind h2 and t behind r2,
    // starts dnsmasq in h1 and gives the unit its VLANs, interfaces, routes
    // and name server: empty when done, else why not.
    std::string Start()
    {
        if (const std::string why = FrontHostsUnitBoot(unit_, "pg", 2, address_f); !why.empty())
            return why;
        if (!FrontHostsFarMake(Host(H2), "pgr2", R2, r2_))
            return "no r2";
        const TestNetns &r2 = *r2_.host;
        target_ = std::make_unique<TestNetns>("pgt");
        if (!target_->Made() || !FrontHostsQuiet(*target_))
            return "no t";
        targetWire_ = std::make_unique<TestVeth>(r2, "eth1", *target_, "eth0");
        // Linux limits its ICMP errors per destination: the probes come
        // faster than that, so the routers answer every one.
        for (const TestNetns *ns : {&Host(H2), &r2, static_cast<const TestNetns *>(target_.get())})
            if (!ns->Run({"sysctl", "-qw", "net.ipv4.icmp_ratelimit=0"}))
                return "no ICMP rate setting";
        if (!targetWire_->Made() || !r2.AddressAdd("eth1", "198.18.4.1/24") ||
            !r2.Run({"sysctl", "-qw", "net.ipv4.ip_forward=1"}) ||
            !r2.Run({"ip", "route", "add", "blackhole", "198.18.5.0/24"}) ||
            !target_->AddressAdd("eth0", TARGET + "/24") ||
            !target_->Run({"ip", "route", "add", "default", "via", "198.18.4.1"}))
            return "no far network";
        if (!Host(H2).Run({"ip", "route", "add", "default", "via", "198.18.2.1"}) ||
            !Host(H2).Run({"ip", "route", "add", "198.18.4.0/24", "via", R2}) ||
            !Host(H2).Run({"ip", "route", "add", "198.18.5.0/24", "via", R2}) ||
            !Host(H1).Run({"ip", "route", "add", "default", "via", "198.18.1.1"}))
            return "no routes on the hosts";
        dir_ = FrontHostsTempDir("pg-ping-");
        if (dir_.empty())
            return "no dnsmasq directory";
        if (!DnsmasqStart())
            return "no dnsmasq: " + DnsmasqLog();
        return FrontHostsUnitConfigure(
            unit_, {"create vlan=v10 vid=10", "add vlan=10 port=1", "create vlan=v20 vid=20", "add vlan=20 port=2",
                    "enable ip", "add ip interface=vlan10 ipaddress=198.18.1.1 mask=255.255.255.0",
                    "add ip interface=vlan20 ipaddress=198.18.2.1 mask=255.255.255.0",
                    "add ip route=198.18.3.0 mask=255.255.255.0 interface=vlan20 nexthop=198.18.2.2",
                    "add ip route=198.18.4.0 mask=255.255.255.0 interface=vlan20 nexthop=198.18.2.2",
                    "add ip route=198.18.5.0 mask=255.255.255.0 interface=vlan20 nexthop=198.18.2.2"});
    }

    // dnsmasq in h1 with the routers' and t's names (A and PTR records),
    // its pid file and log in the test's directory.
    bool DnsmasqStart()
    {
        pidFile_ = dir_ + "/dnsmasq.pid";
        logFile_ = dir_ + "/dnsmasq.log";
        const std::string line = std::string("exec ") + DNSMASQ +
                                 " -k --no-resolv --no-hosts --listen-address=198.18.1.2 --bind-interfaces"
                                 " --host-record=h1.test,198.18.1.2 --host-record=r1.test,198.18.2.2"
                                 " --host-record=r2.test,198.18.3.2 --host-record=t.test,198.18.4.2"
                                 " --log-queries --log-facility=- --pid-file=" +
                                 pidFile_ + " >" + logFile_ + " 2>&1";
        dnsmasq_ = std::make_unique<TestProcess>(std::vector<std::string>{"sh", "-c", line}, &Host(H1));
        return Wait([&] { return has(DnsmasqLog(), "started, version"); }, 10s);
    }
    std::string DnsmasqLog() const
    {
        std::ifstream in(logFile_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void DnsmasqStop()
    {
        if (dnsmasq_ == nullptr)
            return;
        std::ifstream in(pidFile_);
        long pid = 0;
        if (in >> pid && pid > 1)
            kill(static_cast<pid_t>(pid), SIGTERM);
        int status = -1;
        dnsmasq_->Wait(5s, &status);
        dnsmasq_.reset();
    }

    static std::unique_ptr<TestProcess> Capture(const TestNetns &host, const std::vector<std::string> &options,
                                                const std::string &filter)
    {
        std::vector<std::string> argv = {"tcpdump", "-i", "eth0", "-nn", "-l", "-p"};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back(filter);
        auto capture = std::make_unique<TestProcess>(argv, &host);
        EXPECT_TRUE(capture->WaitForOutput("listening on", 10s));
        return capture;
    }

    const TestNetns &Host(uint32_t h) const { return *unit_.hosts[h]; }
    std::string Command(const std::string &line) { return SystemPagedCommand(&unit_.launcher, line); }
    // A PING or TRACE whose output ends when the prompt comes back.
    std::string Run(const std::string &line, std::chrono::seconds limit = 40s)
    {
        return SystemCommand(&unit_.launcher, line, limit);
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

    void EchoToAHost();
    void NoAnswerAndLocalAnswers();
    void ContinuousAndRefusals();
    void Names();
    void Ipv6();
    void TraceThroughTwoRouters();
    void TraceIntoSilence();
    void TraceWithNames();

    frontHostsUnitT unit_;
    frontHostsFarT r2_;
    std::unique_ptr<TestNetns> target_;
    std::unique_ptr<TestVeth> targetWire_;
    std::unique_ptr<TestProcess> dnsmasq_;
    std::string dir_;
    std::string pidFile_;
    std::string logFile_;
};

// Five echo requests of 24 data bytes (the send time, then zeros: no
// pattern), their replies, the statistics, and a pattern on the wire.
void PingPeersTest::EchoToAHost()
{
    auto capture = Capture(Host(H1), {"-x"}, "icmp");
    const std::string shown = Run("ping 198.18.1.2");
    EXPECT_EQ(count_f(shown, "\r\nEcho reply "), 5u) << shown;
    EXPECT_EQ(count_f(shown, " from 198.18.1.2 time delay "), 5u) << shown;
    for (const char *sequence : {"Echo reply 1 ", "Echo reply 5 "})
        EXPECT_TRUE(has(shown, sequence)) << shown;
    EXPECT_TRUE(has(shown, "\r\nFinished successfully")) << shown;
    const std::string show = Command("show ping");
    EXPECT_TRUE(std::regex_search(show, std::regex(R"(  Packets sent \.+ 5\r\n)"))) << show;
    EXPECT_TRUE(std::regex_search(show, std::regex(R"(  Packets received \.+ 5\r\n)"))) << show;
    for (const char *line : {"  Round trip time minimum (ms) ..", "  Round trip time average (ms) ..",
                             "  Round trip time maximum (ms) ..", "  Ping in progress .............. No"})
        EXPECT_TRUE(has(show, line)) << show;

    const std::string patterned = Run("ping 198.18.1.2 number=1 length=10 pattern=11223344");
    EXPECT_TRUE(has(patterned, "Finished successfully")) << patterned;
    const std::vector<std::vector<uint8_t>> payloads = echoPayloads_f(FrontHostsCaptureEnd(capture));
    ASSERT_EQ(payloads.size(), 6u);
    for (size_t i = 0; i < 5; i++) {
        ASSERT_EQ(payloads[i].size(), 24u);
        EXPECT_EQ(std::vector<uint8_t>(payloads[i].begin() + 4, payloads[i].end()), std::vector<uint8_t>(20, 0));
    }
    EXPECT_NE(payloads[0], payloads[1]) << "the send time leads the data";
    EXPECT_EQ(std::vector<uint8_t>(payloads[5].begin() + 4, payloads[5].end()),
              (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0x11, 0x22}));
}

// A silent address times out per request; the unit's own address and the
// loopback address answer at once without a packet on the wire.
void PingPeersTest::NoAnswerAndLocalAnswers()
{
    const std::string silent = Run("ping 198.18.1.99 number=2");
    EXPECT_EQ(count_f(silent, "\r\nRequest "), 2u) << silent;
    EXPECT_EQ(count_f(silent, " timed-out: No reply from 198.18.1.99"), 2u) << silent;

    auto capture = Capture(Host(H1), {}, "icmp");
    for (const char *local : {"198.18.1.1", "198.18.2.1", "127.0.0.1"}) {
        const std::string shown = Run(std::string("ping ") + local + " number=3");
        EXPECT_EQ(count_f(shown, std::string(" from ") + local + " time delay 0 ms"), 3u) << shown;
        EXPECT_TRUE(has(shown, "Finished successfully")) << shown;
    }
    const std::string wire = FrontHostsCaptureEnd(capture);
    EXPECT_FALSE(has(wire, "ICMP")) << wire;
}

void PingPeersTest::ContinuousAndRefusals()
{
    const std::string timeout = Command("ping 198.18.1.2 number=continuous timeout=61");
    EXPECT_TRUE(has(timeout, "058274)")) << timeout;
    const std::string longName = Command("ping " + std::string(61, 'a'));
    EXPECT_TRUE(has(longName, "058282)")) << longName;
    const std::string twice = Command("ping ipaddress=198.18.1.2 198.18.1.3");
    EXPECT_TRUE(has(twice, "058012)") || has(twice, "was not recognised as a parameter")) << twice;
    systemProcessT *console = &unit_.launcher;
    const size_t from = SystemOutputGet(console).size();
    ASSERT_TRUE(SystemInputWrite(console, "ping 198.18.1.2 number=continuous\r"));
    EXPECT_TRUE(Wait([&] { return count_f(SystemOutputGet(console).substr(from), "\r\nEcho reply ") >= 3; }, 10s))
        << SystemOutputGet(console).substr(from);
    Run("stop ping");
    const std::string show = Command("show ping");
    EXPECT_TRUE(has(show, "  Number of packets ............. Continuous")) << show;
    EXPECT_TRUE(has(show, "  Ping in progress .............. No")) << show;
    EXPECT_TRUE(has(show, "  Last message .................. Operation aborted")) << show;
    const std::string none = Command("stop ping");
    EXPECT_TRUE(has(none, "058281)") && has(none, "There is no currently active ping")) << none;
}

// A name of the host table, and one the name server answers.
void PingPeersTest::Names()
{
    EXPECT_TRUE(has(Command("add ip host=hostone ipaddress=198.18.1.2"), "Host entry successfully added"));
    const std::string table = Run("ping hostone number=1");
    EXPECT_TRUE(has(table, " time delay ") && has(table, "Finished successfully")) << table;
    Command("add ip dns primary=198.18.1.2");
    const std::string resolved = Run("ping h1.test number=1");
    EXPECT_TRUE(has(resolved, "Host name resolved to 198.18.1.2")) << resolved;
    EXPECT_TRUE(has(resolved, "Echo reply ") && has(resolved, "Finished successfully")) << resolved;
}

void PingPeersTest::Ipv6()
{
    const std::string enabled = Command("enable ipv6");
    if (has(enabled, "Error") || has(enabled, "not recognised"))
        std::cout << "[ NOTE ] IPv6 ping not checked: the unit's IPv6 core has no interfaces or send path\n";
}

// Three hops to t: h2 and r2 answer with time exceeded, t with port
// unreachable; every probe of a hop has a new source port and the hop's
// destination port.
void PingPeersTest::TraceThroughTwoRouters()
{
    auto capture = Capture(Host(H2), {"-v"}, "udp and dst host " + TARGET);
    const std::string shown = Run("trace " + TARGET);
    const std::vector<std::string> hops = FrontHostsLinesWith(shown, " (ms) ");
    ASSERT_EQ(hops.size(), 3u) << shown;
    EXPECT_TRUE(has(hops[0], " 0. ") && has(hops[0], "198.18.2.2")) << shown;
    EXPECT_TRUE(has(hops[1], " 1. ") && has(hops[1], R2)) << shown;
    EXPECT_TRUE(has(hops[2], " 2. ") && has(hops[2], TARGET)) << shown;
    EXPECT_TRUE(has(shown, "*** \r\nTarget reached") || has(shown, "*** Target reached")) << shown;
    const std::vector<probeT> probes = probes_f(FrontHostsCaptureEnd(capture), TARGET);
    // The destination's first answer ends the trace: three probes each to
    // the two routers, one to the destination.
    ASSERT_EQ(probes.size(), 7u);
    for (size_t i = 0; i < probes.size(); i++) {
        EXPECT_EQ(probes[i].ttl, i / 3 + 1);
        EXPECT_EQ(probes[i].destinationPort, 33434 + i / 3);
        EXPECT_EQ(probes[i].sourcePort, probes[i / 3 * 3].sourcePort + i % 3) << "probe " << i;
    }
    const std::string show = Command("show trace");
    EXPECT_TRUE(has(show, "Target reached")) << show;
}

// No answer beyond r2: TTLs 1 to 4 go out and the trace ends unreachable.
void PingPeersTest::TraceIntoSilence()
{
    auto capture = Capture(Host(H2), {"-v"}, "udp and dst host " + HOLE);
    const std::string shown = Run("trace " + HOLE + " minttl=1 maxttl=3 timeout=1 number=1", 60s);
    EXPECT_TRUE(has(shown, "Target host unreachable")) << shown;
    const std::vector<std::string> hops = FrontHostsLinesWith(shown, " (ms) ");
    ASSERT_EQ(hops.size(), 4u) << shown;
    EXPECT_TRUE(has(hops[3], " 3. ") && has(hops[3], "***")) << shown;
    std::vector<uint32_t> ttls;
    for (const probeT &probe : probes_f(FrontHostsCaptureEnd(capture), HOLE))
        ttls.push_back(probe.ttl);
    EXPECT_EQ(ttls, (std::vector<uint32_t>{1, 2, 3, 4}));
}

// With ADDRONLY=NO each responder prints as its PTR name and its address.
void PingPeersTest::TraceWithNames()
{
    const std::string shown = Run("trace " + TARGET + " addronly=no number=1");
    EXPECT_TRUE(has(shown, "r1.test (198.18.2.2)")) << shown;
    EXPECT_TRUE(has(shown, "r2.test (198.18.3.2)")) << shown;
    EXPECT_TRUE(has(shown, "t.test (198.18.4.2)")) << shown;
    EXPECT_TRUE(has(shown, "Target reached")) << shown;
}

TEST_F(PingPeersTest, PingAndTraceRouteAgainstLinuxHostsAndRouters)
{
    const std::string missing = TestNetnsMissing();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    if (!std::filesystem::exists(DNSMASQ))
        GTEST_SKIP() << "dnsmasq is not installed (tools/install-deps)";
    const std::string why = Start();
    ASSERT_TRUE(why.empty()) << why;

    EchoToAHost();
    NoAnswerAndLocalAnswers();
    ContinuousAndRefusals();
    Names();
    Ipv6();
    TraceThroughTwoRouters();
    TraceIntoSilence();
    TraceWithNames();
}

}  // namespace

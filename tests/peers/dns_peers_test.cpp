// The name service of a booted board-255 unit against dnsmasq, dig, socat,
// tcpdump and scapy in host namespaces: vlan10 198.18.1.1/24 with h1
// 198.18.1.10 and h2 198.18.1.20 (front ports 1 and 2), vlan20 198.18.2.1/24
// with h3 198.18.2.10 and h4 198.18.2.20 (front ports 3 and 4), h5
// 198.18.3.10 behind h4 (198.18.3.1). dnsmasq answers in h3 (h5.test and
// its subdomains, the MX of "test") and a second one in h4 (b.test and
// h5.test), each started by the test with its own pid file and log and
// stopped by pid. In phases on one boot: the name-server commands and their
// refusals, TELNET by name through the resolver, domain-specific servers
// matched at label boundaries, the secondary server asked with the same ID
// and port when the primary is silent, forged answers not taken, twenty
// look-ups with unrelated IDs and ports, the cache, the relay on port 53,
// the UDP helper forwarding h1's broadcasts to h3, the host table, and the
// saved configuration after a reboot. One unit, as root; skipped otherwise
// or without dnsmasq.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "front_hosts_unit.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

constexpr uint32_t H1 = 0;
constexpr uint32_t H2 = 1;
constexpr uint32_t H3 = 2;
constexpr uint32_t H4 = 3;
const char *const HOST_ADDRESS[] = {"198.18.1.10", "198.18.1.20", "198.18.2.10", "198.18.2.20"};
std::string address_f(uint32_t h) { return HOST_ADDRESS[h]; }

const char DNSMASQ[] = "/usr/sbin/dnsmasq";
const std::string FAR = "198.18.3.10";
const char RESOLVED[] = "Host name resolved to ";
const char UNRESOLVED[] = "Unable to resolve host name to IP address";

// How many times `part` occurs in the text.
size_t count_f(const std::string &text, const std::string &part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        n++;
    return n;
}

// One DNS query as tcpdump -nn -tt prints it.
struct capturedQueryT {
    double time;
    std::string source;
    uint32_t port;
    std::string server;
    uint32_t id;
    std::string name;
};

// The A (or any type's) queries in a tcpdump -nn -tt output.
std::vector<capturedQueryT> queries_f(const std::string &text)
{
    std::vector<capturedQueryT> found;
    const std::regex line(R"(([0-9]+\.[0-9]+) IP ([0-9.]+)\.([0-9]+) > ([0-9.]+)\.53: ([0-9]+)\+?(?: \[[^\]]*\])? [A-Z]+\? ([^ ]+)\. )");
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it)
        found.push_back({std::stod((*it)[1]), (*it)[2], static_cast<uint32_t>(std::stoul((*it)[3])), (*it)[4],
                         static_cast<uint32_t>(std::stoul((*it)[5])), (*it)[6]});
    return found;
}

// A dnsmasq in a host namespace, logging to a file of the test's directory.
struct dnsmasqT {
    std::unique_ptr<TestProcess> process;
    std::string pidFile;
    std::string logFile;
};

// A name server that answers the queries it sniffs on h3's eth0 for
// 198.18.2.30 with forged answers before the genuine one (h5's address):
// for "first.spoof.test" another ID and another sender (198.18.2.20), for
// "second.spoof.test" an A record whose owner is not the name asked.
const char SPOOFER[] = R"(
from scapy.all import IP, UDP, DNS, DNSQR, DNSRR, send, sniff, conf
conf.verb = 0
def answer(p):
    ip, udp, dns = p[IP], p[UDP], p[DNS]
    qd = dns.qd[0] if isinstance(dns.qd, list) else dns.qd
    def reply(src, qid, owner, rdata):
        return IP(src=src, dst=ip.src)/UDP(sport=53, dport=udp.sport)/DNS(
            id=qid, qr=1, aa=1, rd=1, ra=1, qd=qd, an=DNSRR(rrname=owner, type='A', ttl=300, rdata=rdata))
    if qd.qname.startswith(b'first.'):
        send(reply('198.18.2.30', (dns.id + 1) & 0xffff, qd.qname, '198.18.3.66'))
        send(reply('198.18.2.20', dns.id, qd.qname, '198.18.3.67'))
    else:
        send(reply('198.18.2.30', dns.id, b'other.test.', '198.18.3.68'))
    send(reply('198.18.2.30', dns.id, qd.qname, '198.18.3.10'))
    print('answered', qd.qname, flush=True)
sniff(iface='eth0', filter='udp dst port 53 and dst host 198.18.2.30', count=2, prn=answer, timeout=60,
      started_callback=lambda: print('ready', flush=True))
)";

// Queries to the relay at 198.18.1.1 from one socket: the malformed ones
// (QR set, an answer count, no question, opcode 1, an IP total length of
// 1001) with IDs 1 to 5, then a sound one with ID 6; prints the IDs of the
// answers that came within 3 s.
const char MALFORMED[] = R"(
import socket, struct, time
def name(text):
    return b''.join(bytes([len(l)]) + l.encode() for l in text.split('.')) + b'\0'
question = name('h5.test') + struct.pack('>HH', 1, 1)
def query(qid, flags, qd, an, body):
    return struct.pack('>HHHHHH', qid, flags, qd, an, 0, 0) + body
sent = [query(1, 0x8100, 1, 0, question),
        query(2, 0x0100, 1, 1, question + b'\xc0\x0c\x00\x01\x00\x01\x00\x00\x00\x3c\x00\x04\xc6\x12\x03\x0a'),
        query(3, 0x0100, 0, 0, b''),
        query(4, 0x0900, 1, 0, question),
        query(5, 0x0100, 1, 0, question + b'\0' * (1001 - 28 - 12 - len(question))),
        query(6, 0x0100, 1, 0, question)]
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
for q in sent:
    s.sendto(q, ('198.18.1.1', 53))
s.settimeout(0.5)
end = time.time() + 3
while time.time() < end:
    try:
        data, peer = s.recvfrom(4096)
        print('answer', struct.unpack('>H', data[:2])[0], flush=True)
    except socket.timeout:
        pass
)";

// One query with ID 0x4242 to the relay for the name given, and what came
// back: its ID and the question's name.
const char SAME_ID[] = R"(
import socket, struct, sys
def name(text):
    return b''.join(bytes([len(l)]) + l.encode() for l in text.split('.')) + b'\0'
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.settimeout(8)
s.sendto(struct.pack('>HHHHHH', 0x4242, 0x0100, 1, 0, 0, 0) + name(sys.argv[1]) + struct.pack('>HH', 1, 1),
         ('198.18.1.1', 53))
data, peer = s.recvfrom(4096)
print('id', struct.unpack('>H', data[:2])[0], 'asked', name(sys.argv[1]) in data, 'answers',
      struct.unpack('>H', data[6:8])[0], flush=True)
)";

// Broadcasts to UDP port 69 from h1 with the TTLs given, each with its own
// payload ("ttl1", "ttl2").
const char TTL_SENDER[] = R"(
import sys
from scapy.all import Ether, IP, UDP, sendp, conf
conf.verb = 0
for ttl in sys.argv[2:]:
    sendp(Ether(src=sys.argv[1], dst='ff:ff:ff:ff:ff:ff')/IP(src='198.18.1.10', dst='255.255.255.255', ttl=int(ttl))/
          UDP(sport=2069, dport=69)/('ttl' + ttl).encode(), iface='eth0')
)";

class DnsPeersTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        DnsmasqStop(h3Dns_);
        DnsmasqStop(h4Dns_);
        h5_.wire.reset();
        h5_.host.reset();
        FrontHostsUnitEnd(unit_);
        if (!dir_.empty())
            std::filesystem::remove_all(dir_);
    }

    // Boots the unit with h1 to h4, makes h5 behind h4, routes the hosts
    // through the unit and gives it its VLANs, interfaces and the route to
    // h5: empty when done, else why not.
    std::string Start()
    {
        if (const std::string why = FrontHostsUnitBoot(unit_, "dn", 4, address_f); !why.empty())
            return why;
        if (!FrontHostsFarMake(Host(H4), "dnh5", FAR, h5_))
            return "no h5";
        if (!Host(H4).Run({"ip", "route", "add", "default", "via", "198.18.2.1"}) ||
            !Host(H3).Run({"ip", "route", "add", "default", "via", "198.18.2.1"}))
            return "no far network";
        for (uint32_t h : {H1, H2})
            if (!Host(h).Run({"ip", "route", "add", "default", "via", "198.18.1.1"}))
                return "no route on h" + std::to_string(h + 1);
        dir_ = FrontHostsTempDir("dn-dns-");
        if (dir_.empty())
            return "no dnsmasq directory";
        const std::string configured = FrontHostsUnitConfigure(
            unit_,
            {"create vlan=v10 vid=10", "add vlan=10 port=1-2", "create vlan=v20 vid=20", "add vlan=20 port=3-4",
             "enable ip", "add ip interface=vlan10 ipaddress=198.18.1.1 mask=255.255.255.0",
             "add ip interface=vlan20 ipaddress=198.18.2.1 mask=255.255.255.0",
             "add ip route=198.18.3.0 mask=255.255.255.0 interface=vlan20 nexthop=198.18.2.20"});
        if (!configured.empty())
            return configured;
        h3Dns_ = Dnsmasq(H3, {"-k", "--no-resolv", "--no-hosts", "--local-ttl=300", "--listen-address=198.18.2.10",
                              "--bind-interfaces", "--address=/h5.test/198.18.3.10", "--mx-host=test,mx.test,10",
                              "--log-queries", "--log-facility=-"});
        h4Dns_ = Dnsmasq(H4, {"-k", "--no-resolv", "--no-hosts", "--local-ttl=300", "--listen-address=198.18.2.20",
                              "--bind-interfaces", "--address=/b.test/198.18.3.10",
                              "--address=/h5.test/198.18.3.10", "--log-queries", "--log-facility=-"});
        // Both answer the hosts next to them, routed through the unit.
        std::string out;
        if (!Wait([&] { return has(Dig(H1, "198.18.2.10", "h5.test", "A", &out), "198.18.3.10"); }, 10s))
            return "no answer of h3's dnsmasq: " + out + DnsmasqLog(h3Dns_);
        if (!Wait([&] { return has(Dig(H1, "198.18.2.20", "a.b.test", "A", &out), "198.18.3.10"); }, 10s))
            return "no answer of h4's dnsmasq: " + out + DnsmasqLog(h4Dns_);
        return "";
    }

    // Starts dnsmasq in the host with those options, its own pid file and
    // its log (standard error) in the test's directory.
    dnsmasqT Dnsmasq(uint32_t h, const std::vector<std::string> &options)
    {
        dnsmasqT d;
        const std::string stem = dir_ + "/h" + std::to_string(h + 1);
        d.pidFile = stem + ".pid";
        d.logFile = stem + ".log";
        std::string line = std::string("exec ") + DNSMASQ;
        for (const std::string &option : options)
            line += " '" + option + "'";
        line += " --pid-file=" + d.pidFile + " >" + d.logFile + " 2>&1";
        d.process = std::make_unique<TestProcess>(std::vector<std::string>{"sh", "-c", line}, &Host(h));
        Wait([&] { return has(DnsmasqLog(d), "started, version"); }, 10s);
        return d;
    }
    static std::string DnsmasqLog(const dnsmasqT &d)
    {
        std::ifstream in(d.logFile);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Ends dnsmasq by the pid it wrote, then its process record.
    static void DnsmasqStop(dnsmasqT &d)
    {
        if (d.process == nullptr)
            return;
        std::ifstream in(d.pidFile);
        long pid = 0;
        if (in >> pid && pid > 1)
            kill(static_cast<pid_t>(pid), SIGTERM);
        int status = -1;
        d.process->Wait(5s, &status);
        d.process.reset();
    }
    // The queries of that type for the name that a dnsmasq logged from the unit.
    static size_t Asked(const dnsmasqT &d, const std::string &type, const std::string &name)
    {
        return count_f(DnsmasqLog(d), "query[" + type + "] " + name + " from 198.18.2.1\n");
    }

    // dig in the host at the server: its whole output.
    std::string Dig(uint32_t h, const std::string &server, const std::string &name, const std::string &type,
                    std::string *out)
    {
        out->clear();
        Host(h).Run({"dig", "+tries=1", "+time=4", "@" + server, name, type}, out, 10s);
        return *out;
    }

    // A capture on the host's eth0 (-nn -tt, more detail when asked), once it listens.
    static std::unique_ptr<TestProcess> Capture(const TestNetns &host, const std::string &filter,
                                                const std::string &detail = "")
    {
        std::vector<std::string> argv = {"tcpdump", "-i", "eth0", "-nn", "-l", "-p", "-tt"};
        if (!detail.empty())
            argv.push_back(detail);
        argv.push_back(filter);
        auto capture = std::make_unique<TestProcess>(argv, &host);
        EXPECT_TRUE(capture->WaitForOutput("listening on", 10s));
        return capture;
    }

    const TestNetns &Host(uint32_t h) const { return *unit_.hosts[h]; }
    std::string Command(const std::string &line) { return SystemPagedCommand(&unit_.launcher, line); }
    // Whether `done` holds within `limit`, polled.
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
    // TELNET to the host at the console: what it printed until the prompt
    // came back after the look-up's outcome (the name unresolved, or the
    // connection refused by the far end or closed).
    std::string Telnet(const std::string &host, std::chrono::seconds limit = 30s)
    {
        systemProcessT *console = &unit_.launcher;
        const size_t from = SystemOutputGet(console).size();
        EXPECT_TRUE(SystemInputWrite(console, "telnet " + host + "\r"));
        size_t outcome = std::string::npos;
        Wait(
            [&] {
                const std::string shown = SystemOutputGet(console).substr(from);
                for (const char *end : {UNRESOLVED, "(3005323)", "unable to connect to remote host",
                                        "TELNET session now CLOSED", "Connection cannot be made", "Error ("})
                    if (const size_t at = shown.find(end); at != std::string::npos)
                        outcome = std::min(outcome, at);
                return outcome != std::string::npos;
            },
            limit);
        EXPECT_NE(outcome, std::string::npos) << "no outcome of telnet " << host << ":\n"
                                              << SystemOutputGet(console).substr(from);
        if (outcome != std::string::npos)
            Wait([&] { return has(SystemOutputGet(console).substr(from + outcome), SYSTEM_MANAGER_PROMPT); }, 10s);
        return SystemOutputGet(console).substr(from);
    }
    // The unit's log as SHOW LOG prints it.
    std::string Log() { return Command("show log"); }

    void NameServers();
    void Domains();
    void Secondary();
    void Spoofing();
    void TwentyLookups();
    void Cache();
    void Relay();
    void Helper();
    void HostTable();
    void SavedAfterReboot();

    frontHostsUnitT unit_;
    frontHostsFarT h5_;  // behind h4
    std::string dir_;
    dnsmasqT h3Dns_;
    dnsmasqT h4Dns_;
};

// The name-server commands' refusals, the default configuration and a
// TELNET by name: resolved through h3's dnsmasq and connected to h5.
void DnsPeersTest::NameServers()
{
    for (const auto &[line, text] : std::vector<std::pair<std::string, std::string>>{
             {"add ip dns domain=b.test primary=198.18.2.20", "Must add default name server before domain specific"},
             {"add ip dns secondary=198.18.2.20", "Parameter PRIMARY was required in the command line but not given"},
             {"add ip dns", "Parameter INTERFACE or PRIMARY was required in the command line but not given"},
             {"add ip dns interface=vlan10 primary=198.18.2.10",
              "Parameters INTERFACE and PRIMARY/SECONDARY mutually exclusive"},
             {"set ip dns size=10",
              "Parameter SIZE was present in the command, but requires the presence of CACHE parameter(s)"}}) {
        const std::string shown = Command(line);
        EXPECT_TRUE(has(shown, text)) << line << shown;
    }
    std::string shown = Command("add ip dns primary=198.18.2.10");
    EXPECT_TRUE(has(shown, "Operation successful")) << shown;
    shown = Command("show ip dns");
    const std::string rule(80, '-');
    EXPECT_TRUE(has(shown, "\r\nDNS Server Configuration\r\n" + rule + "\r\nDomain" + std::string(21, ' ') +
                               "Int/Status" + std::string(3, ' ') + "Primary" + std::string(9, ' ') + "Secondary" +
                               std::string(7, ' ') + "Requests\r\n" + rule + "\r\n"))
        << shown;
    EXPECT_TRUE(std::regex_search(shown, std::regex("\r\nANY +No +198\\.18\\.2\\.10 +0\\.0\\.0\\.0 +0\r\n"))) << shown;

    auto syn = Capture(*h5_.host, "tcp port 23 and tcp[tcpflags] & tcp-syn != 0");
    shown = Telnet("h5.test");
    EXPECT_TRUE(has(shown, std::string(RESOLVED) + FAR)) << shown;
    const std::string syns = FrontHostsCaptureEnd(syn);
    EXPECT_TRUE(has(syns, "> 198.18.3.10.23: Flags [S]")) << syns;
    EXPECT_EQ(Asked(h3Dns_, "A", "h5.test"), 1U) << DnsmasqLog(h3Dns_);
    shown = Telnet("nosuch.test");
    EXPECT_TRUE(has(shown, UNRESOLVED)) << shown;
    EXPECT_EQ(Asked(h3Dns_, "A", "nosuch.test"), 1U) << DnsmasqLog(h3Dns_);
    // Both look-ups chose the default configuration.
    shown = Command("show ip dns");
    EXPECT_TRUE(std::regex_search(shown, std::regex("\r\nANY +No +198\\.18\\.2\\.10 +0\\.0\\.0\\.0 +2\r\n"))) << shown;
}

// Domain-specific configurations: a.b.test goes to h4's server while
// xb.test (which only ends in "b.test") and the other names go to h3's;
// the eleventh domain and deleting the default while domains exist are
// refused.
void DnsPeersTest::Domains()
{
    std::string shown = Command("add ip dns domain=b.test primary=198.18.2.20");
    EXPECT_TRUE(has(shown, "Operation successful")) << shown;
    shown = Telnet("a.b.test");
    EXPECT_TRUE(has(shown, std::string(RESOLVED) + FAR)) << shown;
    EXPECT_EQ(Asked(h4Dns_, "A", "a.b.test"), 1U) << DnsmasqLog(h4Dns_);
    EXPECT_EQ(Asked(h3Dns_, "A", "a.b.test"), 0U) << DnsmasqLog(h3Dns_);
    shown = Telnet("xb.test");
    EXPECT_TRUE(has(shown, UNRESOLVED)) << shown;
    EXPECT_EQ(Asked(h3Dns_, "A", "xb.test"), 1U) << DnsmasqLog(h3Dns_);
    EXPECT_EQ(Asked(h4Dns_, "A", "xb.test"), 0U) << DnsmasqLog(h4Dns_);

    for (int d = 1; d <= 9; ++d) {
        shown = Command("add ip dns domain=d" + std::to_string(d) + ".test primary=198.18.2.20");
        EXPECT_TRUE(has(shown, "Operation successful")) << shown;
    }
    shown = Command("add ip dns domain=d10.test primary=198.18.2.20");
    EXPECT_TRUE(has(shown, "Maximum domain specific name servers already exist")) << shown;
    shown = Command("delete ip dns");
    EXPECT_TRUE(has(shown, "Cannot delete default name server while domain specific exists")) << shown;
    shown = Command("show ip dns");
    EXPECT_TRUE(std::regex_search(shown, std::regex("\r\nb\\.test +No +198\\.18\\.2\\.20 +0\\.0\\.0\\.0 +1\r\n")))
        << shown;
    for (int d = 1; d <= 9; ++d)
        Command("delete ip dns domain=d" + std::to_string(d) + ".test");
    shown = Command("delete ip dns domain=b.test");
    EXPECT_TRUE(has(shown, "Operation successful")) << shown;
}

// The secondary server gets the same query (ID and source port) about 5 s
// after the silent primary did, and its answer resolves the name; with both
// silent the look-up fails after about 10 s.
void DnsPeersTest::Secondary()
{
    // 198.18.2.30 and .31 answer ARP in h3 but serve no names.
    ASSERT_TRUE(Host(H3).Run({"ip", "addr", "add", "198.18.2.30/24", "dev", "eth0"}));
    ASSERT_TRUE(Host(H3).Run({"ip", "addr", "add", "198.18.2.31/24", "dev", "eth0"}));
    std::string shown = Command("set ip dns primary=198.18.2.30 secondary=198.18.2.20");
    EXPECT_TRUE(has(shown, "Operation successful")) << shown;
    auto first = Capture(Host(H3), "udp dst port 53 and dst host 198.18.2.30");
    auto second = Capture(Host(H4), "udp dst port 53 and dst host 198.18.2.20");
    shown = Telnet("h5.test");
    EXPECT_TRUE(has(shown, std::string(RESOLVED) + FAR)) << shown;
    const std::vector<capturedQueryT> toPrimary = queries_f(FrontHostsCaptureEnd(first));
    const std::vector<capturedQueryT> toSecondary = queries_f(FrontHostsCaptureEnd(second));
    ASSERT_EQ(toPrimary.size(), 1U);
    ASSERT_EQ(toSecondary.size(), 1U);
    EXPECT_EQ(toPrimary[0].id, toSecondary[0].id);
    EXPECT_EQ(toPrimary[0].port, toSecondary[0].port);
    EXPECT_EQ(toPrimary[0].source, "198.18.2.1");
    const double gap = toSecondary[0].time - toPrimary[0].time;
    EXPECT_TRUE(gap > 3 && gap < 9) << gap;

    shown = Command("set ip dns primary=198.18.2.30 secondary=198.18.2.31");
    EXPECT_TRUE(has(shown, "Operation successful")) << shown;
    const auto started = std::chrono::steady_clock::now();
    shown = Telnet("h5.test", 40s);
    const auto took = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
    EXPECT_TRUE(has(shown, UNRESOLVED)) << shown;
    EXPECT_TRUE(took >= 7s && took <= 25s) << took.count();

    shown = Command("delete ip dns");
    EXPECT_TRUE(has(shown, "Operation successful")) << shown;
    shown = Command("add ip dns primary=198.18.2.10");
    EXPECT_TRUE(has(shown, "Operation successful")) << shown;
}

// Forged answers from scapy in h3, each before the genuine one: another ID,
// another sender and an A record of another owner are all passed over, and
// the genuine answer resolves the name.
void DnsPeersTest::Spoofing()
{
    std::string shown = Command("set ip dns primary=198.18.2.30");
    EXPECT_TRUE(has(shown, "Operation successful")) << shown;
    TestProcess spoofer({"/usr/bin/python3", "-u", "-c", SPOOFER}, &Host(H3));
    ASSERT_TRUE(spoofer.WaitForOutput("ready", 20s));
    shown = Telnet("first.spoof.test");
    EXPECT_TRUE(has(shown, std::string(RESOLVED) + FAR)) << shown;
    const std::string second = Telnet("second.spoof.test");
    EXPECT_TRUE(has(second, std::string(RESOLVED) + FAR)) << second;
    shown += second;
    int status = -1;
    std::string answered;
    spoofer.Wait(10s, &status, &answered);
    EXPECT_EQ(count_f(answered, "answered"), 2U) << answered;
    for (const char *forged : {"198.18.3.66", "198.18.3.67", "198.18.3.68"})
        EXPECT_FALSE(has(shown, forged)) << shown;
    shown = Command("set ip dns primary=198.18.2.10");
    EXPECT_TRUE(has(shown, "Operation successful")) << shown;
}

// Twenty look-ups: twenty IDs and twenty source ports, neither counting up.
void DnsPeersTest::TwentyLookups()
{
    auto capture = Capture(Host(H3), "udp dst port 53 and src host 198.18.2.1");
    for (int n = 1; n <= 20; ++n) {
        const std::string shown = Telnet("n" + std::to_string(n) + ".test");
        EXPECT_TRUE(has(shown, UNRESOLVED)) << shown;
    }
    const std::vector<capturedQueryT> sent = queries_f(FrontHostsCaptureEnd(capture));
    ASSERT_EQ(sent.size(), 20U);
    std::set<uint32_t> ids;
    std::set<uint32_t> ports;
    uint32_t idSteps = 0;
    uint32_t portSteps = 0;
    for (size_t i = 0; i < sent.size(); ++i) {
        ids.insert(sent[i].id);
        ports.insert(sent[i].port);
        if (i > 0) {
            idSteps += sent[i].id == sent[i - 1].id + 1 ? 1 : 0;
            portSteps += sent[i].port == sent[i - 1].port + 1 ? 1 : 0;
        }
    }
    // Random ids and ports (each look-up's port is closed before the next):
    // two of twenty share one about once in three hundred runs; a counter or
    // a fixed value gives far fewer distinct values.
    EXPECT_GE(ids.size(), 18U);
    EXPECT_GE(ports.size(), 18U);
    EXPECT_LT(idSteps, 3U);
    EXPECT_LT(portSteps, 3U);
}

// The cache: a second TELNET of the same name asks no server, SHOW IP DNS
// CACHE shows the entry (TTL 300 s as 5 minutes, one match), the tenth
// entry fills it with a log line, and size 0 empties it.
void DnsPeersTest::Cache()
{
    std::string shown = Command("set ip dns cache size=10");
    EXPECT_TRUE(has(shown, "Operation successful")) << shown;
    const size_t before = Asked(h3Dns_, "A", "h5.test");
    for (int twice = 0; twice < 2; ++twice) {
        shown = Telnet("h5.test");
        EXPECT_TRUE(has(shown, std::string(RESOLVED) + FAR)) << shown;
    }
    EXPECT_EQ(Asked(h3Dns_, "A", "h5.test"), before + 1) << DnsmasqLog(h3Dns_);
    shown = Command("show ip dns cache");
    EXPECT_TRUE(has(shown, "\r\nDNS Cache" + std::string(16, ' ') + "Entries ... 1 (296 bytes)\r\n")) << shown;
    EXPECT_TRUE(std::regex_search(shown, std::regex("\r\nh5\\.test +198\\.18\\.3\\.10 +[45] +1\r\n"))) << shown;

    for (int n = 1; n <= 9; ++n) {
        shown = Telnet("c" + std::to_string(n) + ".h5.test");
        EXPECT_TRUE(has(shown, std::string(RESOLVED) + FAR)) << shown;
    }
    std::string log;
    EXPECT_TRUE(Wait([&] { return has(log = Log(), "The DNS cache is full - 10 entries"); }, 10s)) << log;
    shown = Command("show ip dns cache");
    EXPECT_TRUE(has(shown, "Entries ... 10 (2960 bytes)")) << shown;

    shown = Command("set ip dns cache size=0");
    EXPECT_TRUE(has(shown, "Operation successful")) << shown;
    shown = Command("show ip dns cache");
    EXPECT_TRUE(has(shown, "No info to display")) << shown;
}

// The relay on vlan10's address: dig in h1 gets dnsmasq's answers (A with
// its own ID, the refusal unchanged, MX), the second A from the unit's
// cache, AAAA still from dnsmasq; malformed queries get nothing, two
// clients with one ID each get their own answer; without any name server
// a server failure with no answer record.
void DnsPeersTest::Relay()
{
    std::string shown = Command("enable ip dnsrelay");
    EXPECT_TRUE(has(shown, "Operation successful")) << shown;
    std::string out;
    const size_t before = Asked(h3Dns_, "A", "h5.test");
    Dig(H1, "198.18.1.1", "h5.test", "A", &out);
    EXPECT_TRUE(has(out, "status: NOERROR") && has(out, "h5.test.\t\t300\tIN\tA\t198.18.3.10")) << out;
    EXPECT_FALSE(has(out, "ID mismatch")) << out;
    EXPECT_EQ(Asked(h3Dns_, "A", "h5.test"), before + 1) << DnsmasqLog(h3Dns_);
    // What dnsmasq answers h1 directly for a name it does not serve, the
    // relay passes on unchanged.
    std::string direct;
    Dig(H1, "198.18.2.10", "nosuch.test", "A", &direct);
    std::smatch status;
    ASSERT_TRUE(std::regex_search(direct, status, std::regex("status: [A-Z]+"))) << direct;
    Dig(H1, "198.18.1.1", "nosuch.test", "A", &out);
    EXPECT_TRUE(has(out, status.str())) << out;
    Dig(H1, "198.18.1.1", "test", "MX", &out);
    EXPECT_TRUE(has(out, "IN\tMX\t10 mx.test.")) << out;

    shown = Command("set ip dns cache size=10");
    EXPECT_TRUE(has(shown, "Operation successful")) << shown;
    Dig(H1, "198.18.1.1", "h5.test", "A", &out);
    EXPECT_TRUE(has(out, "198.18.3.10")) << out;
    const size_t asked = Asked(h3Dns_, "A", "h5.test");
    Dig(H1, "198.18.1.1", "h5.test", "A", &out);
    EXPECT_TRUE(has(out, "198.18.3.10")) << out;
    EXPECT_TRUE(has(out, ";; flags: qr; QUERY: 1, ANSWER: 1,")) << out;
    EXPECT_EQ(Asked(h3Dns_, "A", "h5.test"), asked) << DnsmasqLog(h3Dns_);
    Dig(H1, "198.18.1.1", "h5.test", "AAAA", &out);
    EXPECT_TRUE(Wait([&] { return Asked(h3Dns_, "AAAA", "h5.test") == 1; }, 5s)) << DnsmasqLog(h3Dns_);

    // Malformed queries: only the sound one, ID 6, is answered.
    std::string answers;
    EXPECT_TRUE(Host(H1).Run({"/usr/bin/python3", "-c", MALFORMED}, &answers, 15s)) << answers;
    EXPECT_EQ(answers, "answer 6\n");
    // h1 and h2 with the same ID at once, for names not in the cache.
    TestProcess fromH1({"/usr/bin/python3", "-c", SAME_ID, "one.h5.test"}, &Host(H1));
    TestProcess fromH2({"/usr/bin/python3", "-c", SAME_ID, "two.h5.test"}, &Host(H2));
    int code = -1;
    std::string one;
    std::string two;
    EXPECT_TRUE(fromH1.Wait(15s, &code, &one));
    EXPECT_TRUE(fromH2.Wait(15s, &code, &two));
    EXPECT_EQ(one, "id 16962 asked True answers 1\n");
    EXPECT_EQ(two, "id 16962 asked True answers 1\n");

    // Only a secondary (198.18.2.31, silent): it gets the query at once and
    // again 5 s later. (TELNET wants a primary, so the relay asks here.)
    shown = Command("set ip dns primary=0.0.0.0 secondary=198.18.2.31");
    EXPECT_TRUE(has(shown, "Operation successful")) << shown;
    auto only = Capture(Host(H3), "udp dst port 53 and dst host 198.18.2.31");
    Host(H1).Run({"dig", "+tries=1", "+time=15", "@198.18.1.1", "lone.h5.test", "A"}, &out, 20s);
    const std::vector<capturedQueryT> twice = queries_f(FrontHostsCaptureEnd(only));
    ASSERT_EQ(twice.size(), 2U);
    EXPECT_EQ(twice[0].id, twice[1].id);
    EXPECT_EQ(twice[0].port, twice[1].port);
    const double again = twice[1].time - twice[0].time;
    EXPECT_TRUE(again > 3 && again < 9) << again;

    // No name server at all: an immediate server failure, no answer record.
    shown = Command("set ip dns cache size=0");
    shown += Command("delete ip dns");
    EXPECT_FALSE(has(shown, "Error")) << shown;
    Dig(H1, "198.18.1.1", "h5.test", "A", &out);
    EXPECT_TRUE(has(out, "status: SERVFAIL") && has(out, ";; flags: qr; QUERY: 1, ANSWER: 0,")) << out;
    EXPECT_FALSE(has(out, "0.0.0.0")) << out;
    shown = Command("add ip dns primary=198.18.2.10");
    EXPECT_TRUE(has(shown, "Operation successful")) << shown;
    shown = Command("disable ip dnsrelay");
    EXPECT_TRUE(has(shown, "Operation successful")) << shown;
}

// The UDP helper: h1's TFTP broadcast reaches socat in h3 addressed to
// 198.18.2.10, its source kept, its TTL one lower and its checksums sound;
// h3's reply comes back to h1; the counters; the refusals; NETBIOS's two
// ports; two destinations and none; a TTL that runs out is dropped.
void DnsPeersTest::Helper()
{
    std::string shown = Command("add ip helper interface=vlan10 port=tftp destination=198.18.2.10");
    EXPECT_TRUE(has(shown, "IP HELPER entry successfully added")) << shown;
    shown = Command("enable ip helper");
    EXPECT_TRUE(has(shown, "IP HELPER has been enabled")) << shown;
    shown = Command("enable ip helper");
    EXPECT_TRUE(has(shown, "IP HELPER is already enabled")) << shown;

    auto sent = Capture(Host(H1), "udp port 69", "-v");
    auto received = Capture(Host(H3), "udp port 69", "-vv");
    TestProcess server({"socat", "-T", "10", "UDP-RECVFROM:69", "SYSTEM:head -c 8 >&2; echo reply-from-h3"},
                       &Host(H3));
    // socat binds before the broadcast.
    std::string bound;
    EXPECT_TRUE(TestWaitUntil(
        [&] { return Host(H3).Run({"ss", "-Hlun", "sport = :69"}, &bound) && has(bound, ":69 "); }, 5s, 50ms))
        << bound;
    std::string reply;
    EXPECT_TRUE(Host(H1).Run({"sh", "-c", "echo request | socat -t 5 - UDP-DATAGRAM:255.255.255.255:69,broadcast"},
                             &reply, 15s));
    EXPECT_TRUE(has(reply, "reply-from-h3")) << reply;
    int status = -1;
    std::string request;
    server.Wait(5s, &status, &request);
    EXPECT_TRUE(has(request, "request")) << request;
    const std::string out = FrontHostsCaptureEnd(sent);
    const std::string in = FrontHostsCaptureEnd(received);
    std::smatch ttl;
    ASSERT_TRUE(std::regex_search(out, ttl, std::regex("ttl ([0-9]+),.*\n *198\\.18\\.1\\.10\\.[0-9]+ > "
                                                       "255\\.255\\.255\\.255\\.69:")))
        << out;
    const std::string lower = "ttl " + std::to_string(std::stoi(ttl[1]) - 1) + ",";
    EXPECT_TRUE(std::regex_search(in, std::regex(lower + ".*\n *198\\.18\\.1\\.10\\.[0-9]+ > 198\\.18\\.2\\.10\\.69: "
                                                         "\\[udp sum ok\\]")))
        << in;
    EXPECT_FALSE(has(in, "bad cksum")) << in;
    shown = Command("show ip helper counter");
    EXPECT_TRUE(std::regex_search(shown, std::regex("  InPackets \\.+ 1\r\n"))) << shown;
    EXPECT_TRUE(std::regex_search(shown, std::regex("  Port : 69\r\n    OutPackets \\.+ 1\r\n"))) << shown;

    for (const auto &[line, text] : std::vector<std::pair<std::string, std::string>>{
             {"add ip helper interface=vlan10 port=tftp destination=198.18.1.50", "Invalid IP address 198.18.1.50"},
             {"add ip helper interface=vlan10 port=tftp destination=0.0.0.0", "Invalid IP address 0.0.0.0"},
             {"add ip helper interface=vlan10 port=netbios destination=198.18.2.20", "IP HELPER entry successfully added"},
             {"add ip helper interface=vlan10 port=137 destination=198.18.2.20", "Specified destination already exists"},
             {"add ip helper interface=vlan10 port=137 destination=198.18.2.10", "IP HELPER entry successfully added"},
             {"add ip helper interface=vlan10 port=37 destination=198.18.9.9", "IP HELPER entry successfully added"}}) {
        shown = Command(line);
        EXPECT_TRUE(has(shown, text)) << line << shown;
    }
    shown = Command("show ip helper");
    EXPECT_TRUE(has(shown, "\r\nIP HELPER Configuration\r\n\r\nStatus : Enabled\r\n")) << shown;
    EXPECT_TRUE(std::regex_search(shown, std::regex("  UDP port : 138\r\n     Destination\\(s\\) \\.+ 198\\.18\\.2\\.20 "
                                                    "\r\n")))
        << shown;
    EXPECT_TRUE(std::regex_search(shown, std::regex("  UDP port : 137\r\n     Destination\\(s\\) \\.+ 198\\.18\\.2\\.10 "
                                                    "198\\.18\\.2\\.20 \r\n")))
        << shown;

    // Port 137 to both destinations; port 37 to none (no route).
    auto atH3 = Capture(Host(H3), "udp dst port 137");
    auto atH4 = Capture(Host(H4), "udp dst port 137");
    std::string sentOut;
    EXPECT_TRUE(Host(H1).Run(
        {"sh", "-c",
         "echo name | socat -u - UDP-DATAGRAM:255.255.255.255:137,broadcast && "
         "echo time | socat -u - UDP-DATAGRAM:255.255.255.255:37,broadcast"},
        &sentOut, 10s))
        << sentOut;
    const std::string h3Saw = FrontHostsCaptureEnd(atH3, 2s);
    const std::string h4Saw = FrontHostsCaptureEnd(atH4);
    EXPECT_EQ(count_f(h3Saw, " > 198.18.2.10.137: UDP"), 1U) << h3Saw;
    EXPECT_EQ(count_f(h4Saw, " > 198.18.2.20.137: UDP"), 1U) << h4Saw;
    shown = Command("show ip helper counter");
    EXPECT_TRUE(std::regex_search(shown, std::regex("  InPackets \\.+ 3\r\n  InNoDestination \\.+ 1\r\n"))) << shown;

    // A broadcast that arrives with TTL 1 goes no further; TTL 2 leaves as 1.
    auto looped = Capture(Host(H3), "udp dst port 69", "-v");
    std::string scapy;
    EXPECT_TRUE(Host(H1).Run({"/usr/bin/python3", "-c", TTL_SENDER, unit_.macs[H1], "1", "2"}, &scapy, 20s))
        << scapy;
    const std::string loopSaw = FrontHostsCaptureEnd(looped, 2s);
    EXPECT_TRUE(std::regex_search(loopSaw, std::regex("ttl 1,.*\n *198\\.18\\.1\\.10\\.2069 > 198\\.18\\.2\\.10\\.69:")))
        << loopSaw;
    EXPECT_EQ(count_f(loopSaw, "198.18.1.10.2069 > 198.18.2.10.69"), 1U) << loopSaw;

    shown = Command("show config dynamic=ip");
    EXPECT_TRUE(has(shown, "enable ip helper\r\n")) << shown;
    EXPECT_TRUE(has(shown, "add ip helper port=69 int=vlan10 destination=198.18.2.10\r\n")) << shown;
}

// The host table: its messages, TELNET alpha connecting to h5 without a
// DNS query, SHOW IP HOST; a second entry stays for the reboot.
void DnsPeersTest::HostTable()
{
    for (const auto &[line, text] : std::vector<std::pair<std::string, std::string>>{
             {"add ip host=Alpha ipaddress=198.18.3.10", "Host entry successfully added"},
             {"add ip host=ALPHA ipaddress=198.18.3.10", "Host entry already exists"},
             {"set ip host=ALPHA ipaddress=198.18.3.11", "No matching Host entry found"},
             {"add ip host=Beta ipaddress=198.18.3.12", "Host entry successfully added"}}) {
        const std::string shown = Command(line);
        EXPECT_TRUE(has(shown, text)) << line << shown;
    }
    std::string shown = Command("add ip host=" + std::string(61, 'h') + " ipaddress=198.18.3.13");
    EXPECT_FALSE(has(shown, "successfully added")) << shown;
    EXPECT_TRUE(has(shown, "Error")) << shown;

    auto dns = Capture(Host(H3), "udp port 53");
    auto syn = Capture(*h5_.host, "tcp port 23 and tcp[tcpflags] & tcp-syn != 0");
    shown = Telnet("alpha");
    EXPECT_FALSE(has(shown, "Resolving host name")) << shown;
    EXPECT_TRUE(has(FrontHostsCaptureEnd(syn), "> 198.18.3.10.23: Flags [S]"));
    const std::string asked = FrontHostsCaptureEnd(dns);
    EXPECT_FALSE(has(asked, " > 198.18.2.10.53:")) << asked;

    shown = Command("show ip host");
    EXPECT_TRUE(has(shown, "\r\n  IP Address         Host Name\r\n" + std::string(78, '-') + "\r\n")) << shown;
    EXPECT_TRUE(std::regex_search(shown, std::regex("\r\n  198\\.18\\.3\\.10 +Alpha\r\n  198\\.18\\.3\\.12 +Beta\r\n")))
        << shown;
    shown = Command("delete ip host=alpha");
    EXPECT_TRUE(has(shown, "Host entry successfully deleted")) << shown;
    shown = Command("show config dynamic=ip");
    EXPECT_TRUE(std::regex_search(shown, std::regex("add ip host=Beta [a-z]+=198\\.18\\.3\\.12\r\n"))) << shown;
}

// Saved, purged, rebooted: the saved configuration brings back the name
// server, the helper and the host entry.
void DnsPeersTest::SavedAfterReboot()
{
    const std::string helper = Command("show ip helper");
    const std::string hosts = Command("show ip host");
    EXPECT_TRUE(has(Command("create config=dns.cfg"), "Operation successful"));
    std::string saved;
    EXPECT_TRUE(Wait([&] { return has(saved = Command("set config=dns.cfg"), "Operation successful"); }, 10s))
        << saved;
    const std::string file = Command("show file=flash:dns.cfg");
    EXPECT_TRUE(has(file, "add ip helper port=69 int=vlan10 destination=198.18.2.10")) << file;
    EXPECT_TRUE(has(file, "enable ip helper")) << file;

    EXPECT_TRUE(has(Command("purge ip"), "IP module configuration has been reset"));
    std::string shown = Command("show ip host");
    EXPECT_FALSE(has(shown, "Beta")) << shown;

    size_t from = 0;
    ASSERT_TRUE(ConsoleRebootLogin(&unit_.launcher, frontHostsUnitT::BOOT_LIMIT, &from));
    SystemCommand(&unit_.launcher, "set asyn=0 page=off", frontHostsUnitT::COMMAND_LIMIT);
    EXPECT_EQ(Command("show ip helper"), helper);
    EXPECT_EQ(Command("show ip host"), hosts);
    shown = Command("show ip dns");
    EXPECT_TRUE(std::regex_search(shown, std::regex("\r\nANY +No +198\\.18\\.2\\.10 +0\\.0\\.0\\.0 +0\r\n"))) << shown;
    // And the name server serves again.
    shown = Telnet("h5.test");
    EXPECT_TRUE(has(shown, std::string(RESOLVED) + FAR)) << shown;
}

TEST_F(DnsPeersTest, ResolverCacheRelayHelperAndHostTableAgainstDnsmasq)
{
    const std::string missing = TestNetnsMissing();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    if (!std::filesystem::exists(DNSMASQ))
        GTEST_SKIP() << "dnsmasq is not installed (tools/install-deps)";
    const std::string why = Start();
    ASSERT_TRUE(why.empty()) << why;

    NameServers();
    Domains();
    Secondary();
    Spoofing();
    TwentyLookups();
    Cache();
    Relay();
    Helper();
    HostTable();
    SavedAfterReboot();
}

}  // namespace

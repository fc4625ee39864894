// DHCP across a service point of two booted units, booted together.
// Unit A serves: h1 untagged in VLAN 10 on front port 1 (vlan10
// 198.18.50.1/24) and h2 in VLAN 20 on port 2 (vlan20 198.18.51.1/24), one
// policy and range of four addresses each; dhclient on h1 and udhcpc on
// h2 each get an address of their own VLAN's range with that VLAN's
// router, mask and name server. Unit B relays and is a client: h1 in
// VLAN 61 on port 1 (vlan61 198.18.61.1/24) asks with dhclient, the relay
// passes the request to dnsmasq on h2 in VLAN 62 on port 2 (198.18.62.2)
// with the switch's option 82 (VLAN 61, port 1, the switch's MAC address),
// and the reply reaches h1 without it; B's vlan70 on port 3 takes its
// address, router and name server from a second dnsmasq on h3
// (198.18.70.1). Then A's configuration, made the boot configuration, and
// a reset of A: both leases come back from A's range files, SHOW DHCP
// POLICY reads the same, CREATE CONFIG writes the same file again, and
// dhclient on h1, started again with its lease file, is ACKed for its
// address. As root with dhclient, udhcpc, dnsmasq, tcpdump and scapy;
// skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "bootp_relay_peers.h"
#include "dhcp_client_peers.h"
#include "front_hosts_unit.h"
#include "system_shown_file.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

constexpr uint32_t SERVER = 0;  // unit A
constexpr uint32_t RELAY = 1;   // unit B
constexpr uint32_t H1 = 0, H2 = 1, H3 = 2;
constexpr char CONFIG[] = "m5dhcp.cfg";

// One VLAN that A serves: its router, its range's first address and file.
struct servedT {
    const char *vlan;
    const char *router;
    const char *pattern;    // the range's four addresses, few: a reclaim probes each for 3 s
    const char *rangeFile;  // the range's first address as eight hexadecimal digits
};
constexpr servedT SERVED[] = {
    {"10", "198.18.50.1", "198\\.18\\.50\\.10[0-3]", "c6123264.dhc"},
    {"20", "198.18.51.1", "198\\.18\\.51\\.10[0-3]", "c6123364.dhc"},
};

std::vector<std::string> serverLines_f()
{
    std::vector<std::string> lines = {DHCP_CLOCK_LINE, "enable ip"};
    for (uint32_t k = 0; k < 2; k++) {
        const std::string vid = SERVED[k].vlan;
        const std::string net = std::string(SERVED[k].router).substr(0, 10);  // "198.18.5N."
        lines.insert(lines.end(),
                     {"create vlan=v" + vid + " vid=" + vid, "add vlan=" + vid + " port=" + std::to_string(k + 1),
                      "add ip interface=vlan" + vid + " ipaddress=" + SERVED[k].router + " mask=255.255.255.0",
                      "create dhcp policy=p" + vid + " leasetime=3600",
                      "add dhcp policy=p" + vid + " router=" + SERVED[k].router +
                          " subnetmask=255.255.255.0 dnsserver=" + net + "53",
                      "create dhcp range=r" + vid + " policy=p" + vid + " ip=" + net + "100 number=4 probe=arp"});
    }
    lines.push_back("enable dhcp");
    return lines;
}

std::vector<std::string> relayLines_f()
{
    return {DHCP_CLOCK_LINE,
            "create vlan=v61 vid=61",
            "add vlan=61 port=1",
            "create vlan=v62 vid=62",
            "add vlan=62 port=2",
            "create vlan=v70 vid=70",
            "add vlan=70 port=3",
            "enable ip",
            "add ip interface=vlan61 ipaddress=" + std::string(BOOTP_CLIENT_GATEWAY) + " mask=255.255.255.0",
            "add ip interface=vlan62 ipaddress=" + std::string(BOOTP_SERVER_GATEWAY) + " mask=255.255.255.0",
            "add bootp relay=" + std::string(BOOTP_SERVER),
            "enable bootp relay",
            "enable bootp relay option82"};
}

class M5ServiceDhcpPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        set_ = new frontHostsUnitsT;
        clients_ = new DhcpClients("m5d-dhcp-");
        missing_ = TestNetnsMissing();
        for (const char *tool : {DHCP_DHCLIENT, DHCP_UDHCPC, DHCP_DNSMASQ, DHCP_PYTHON})
            if (missing_.empty() && !std::filesystem::exists(tool))
                missing_ = std::string(tool) + " is not installed (tools/install-deps)";
        if (!missing_.empty())
            return;
        frontHostsSetupT server;
        server.hosts = 2;
        frontHostsSetupT relay;
        relay.hosts = 3;
        FrontHostsUnitsStart(*set_, "m5d", {server, relay}, {});
        if (!set_->missing.empty()) {
            missing_ = set_->missing;
            return;
        }
        if (!set_->booted) {
            failure_ = "no boot";
            for (const auto &u : set_->units)
                failure_ += "\n" + SystemOutputGet(&u->launcher);
            return;
        }
        std::string said;
        if (!Host(RELAY, H1).Run({DHCP_PYTHON, "-c", "import scapy.all"}, &said)) {
            missing_ = "scapy is not installed";
            return;
        }
        failure_ = Configure(SERVER, serverLines_f());
        if (failure_.empty())
            failure_ = Configure(RELAY, relayLines_f());
        if (failure_.empty())
            failure_ = StartServers();
    }

    static void TearDownTestSuite()
    {
        delete relayed_;
        relayed_ = nullptr;
        delete upstream_;
        upstream_ = nullptr;
        delete clients_;
        clients_ = nullptr;
        FrontHostsUnitsEnd(*set_);
        delete set_;
        set_ = nullptr;
    }

    void SetUp() override
    {
        if (!missing_.empty())
            GTEST_SKIP() << missing_;
        ASSERT_TRUE(failure_.empty()) << failure_;
    }

    // dnsmasq on B's h2 for the relayed requests, and on B's h3 for B's
    // own client, each in a directory of its own.
    static std::string StartServers()
    {
        const TestNetns &server = Host(RELAY, H2);
        const TestNetns &upstream = Host(RELAY, H3);
        const std::string relayedDir = clients_->Dir() + "/relayed";
        const std::string upstreamDir = clients_->Dir() + "/upstream";
        if (!clients_->Made() || !std::filesystem::create_directory(relayedDir) ||
            !std::filesystem::create_directory(upstreamDir))
            return "no directory for the servers";
        if (!server.AddressAdd("eth0", std::string(BOOTP_SERVER) + "/24") ||
            !server.Run({"ip", "route", "add", "198.18.61.0/24", "via", BOOTP_SERVER_GATEWAY}) ||
            !upstream.AddressAdd("eth0", std::string(DHCP_CLIENT_SERVER) + "/24"))
            return "no addresses on the servers' hosts";
        relayed_ = new DhcpDnsmasq(server, relayedDir, "eth0",
                                   {"--dhcp-range=198.18.61.100,198.18.61.150,255.255.255.0", "--no-ping",
                                    "--dhcp-option=3," + std::string(BOOTP_CLIENT_GATEWAY)});
        upstream_ = new DhcpDnsmasq(upstream, upstreamDir, "eth0",
                                    {"--dhcp-range=198.18.70.100,198.18.70.150,255.255.255.0,2m",
                                     "--dhcp-option=3,198.18.70.1", "--dhcp-option=6,198.18.70.1"});
        if (!relayed_->Started(10s))
            return "dnsmasq for the relay did not start: " + relayed_->Log();
        if (!upstream_->Started(10s))
            return "dnsmasq for the client did not start: " + upstream_->Log();
        return "";
    }

    // Gives unit u the lines in turn, stopping at the first refused: empty
    // when all were taken, else the line and its answer.
    static std::string Configure(uint32_t u, const std::vector<std::string> &lines)
    {
        for (const std::string &line : lines) {
            const std::string answer = SystemCommand(&Unit(u).launcher, line, frontHostsUnitT::COMMAND_LIMIT);
            if (answer.empty())
                return "no prompt after " + line;
            if (DhcpRefused(answer))
                return "refused: " + answer + "\n";
        }
        return "";
    }

    static frontHostsUnitT &Unit(uint32_t u) { return *set_->units[u]; }
    static const TestNetns &Host(uint32_t u, uint32_t h) { return *Unit(u).hosts[h]; }
    static std::string Command(uint32_t u, const std::string &line)
    {
        return SystemPagedCommand(&Unit(u).launcher, line);
    }

    // Polls unit u's display until `done` holds for it (what it last
    // showed in *shown).
    template <typename F>
    static ::testing::AssertionResult Until(uint32_t u, const std::string &command, F done,
                                            std::chrono::milliseconds limit, std::string *shown)
    {
        if (DhcpWait([&] { return done(*shown = Command(u, command)); }, limit))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << command << " never showed it:\n" << *shown;
    }

    // Both of A's ranges past their reclaim pass: nothing reclaiming and
    // the pass stopped, so that the addresses can be offered.
    static ::testing::AssertionResult ReclaimFinished()
    {
        for (const servedT &served : SERVED) {
            std::string shown;
            const ::testing::AssertionResult done = Until(
                SERVER, std::string("show dhcp range=r") + served.vlan,
                [](const std::string &s) {
                    return DhcpRangeList(s, "Reclaiming").empty() &&
                           std::regex_search(s, std::regex("Reclaim status \\.+ Stopped"));
                },
                60s, &shown);
            if (!done)
                return done;
        }
        return ::testing::AssertionSuccess();
    }

    // dhclient on A's h1 (client a1) and udhcpc on its h2 (a2) take their
    // leases once the ranges are ready; dhclient goes on renewing.
    static void LeaseBoth()
    {
        ASSERT_TRUE(ReclaimFinished());
        std::string said;
        ASSERT_TRUE(clients_->Dhclient(Host(SERVER, H1), "a1", &said)) << said << Command(SERVER, "show dhcp client");
        ASSERT_TRUE(clients_->Udhcpc(Host(SERVER, H2), "a2", &said)) << said << Command(SERVER, "show dhcp client");
    }

    // The lines of the serving unit's file as SHOW FILE displays them.
    static std::vector<std::string> Written(const std::string &name)
    {
        return SystemShownFileLines(Command(SERVER, "show file=flash:" + name), "flash:" + name);
    }

    static inline frontHostsUnitsT *set_ = nullptr;
    static inline DhcpClients *clients_ = nullptr;
    static inline DhcpDnsmasq *relayed_ = nullptr;
    static inline DhcpDnsmasq *upstream_ = nullptr;
    static inline std::string missing_;
    static inline std::string failure_;
};

TEST_F(M5ServiceDhcpPeersTest, HostsInTwoVlansGetLeasesOfTheirOwnVlanFromTheServingUnit)
{
    ASSERT_NO_FATAL_FAILURE(LeaseBoth());
    std::string said;

    const std::string entries = Command(SERVER, "show dhcp client");
    const auto listed = DhcpClientEntries(entries);
    for (uint32_t k = 0; k < 2; k++) {
        const std::string name = "a" + std::to_string(k + 1);
        SCOPED_TRACE(name);
        const dhcpLeaseT lease = clients_->Lease(name);
        const std::string net = std::string(SERVED[k].router).substr(0, 10);
        EXPECT_TRUE(std::regex_match(lease.address, std::regex(SERVED[k].pattern))) << clients_->Log(name);
        EXPECT_EQ(lease.mask, "255.255.255.0");
        EXPECT_EQ(lease.routers, SERVED[k].router);
        EXPECT_EQ(lease.nameServers, net + "53");
        EXPECT_EQ(lease.lease, "3600");
        EXPECT_TRUE(has(DhcpHostAddresses(Host(SERVER, k)), "inet " + lease.address + "/24"));
        ASSERT_TRUE(listed.count(lease.address)) << entries;
        EXPECT_EQ(listed.at(lease.address).state, "inuse") << entries;
        EXPECT_TRUE(has(listed.at(lease.address).clientId, DhcpHyphenated(Unit(SERVER).macs[k]))) << entries;
        // The host reaches its router: the lease works on the wire (the
        // first echo may wait for ARP on a loaded machine).
        EXPECT_TRUE(DhcpWait([&] { return Host(SERVER, k).Run({"ping", "-c", "1", "-W", "1", SERVED[k].router}, &said); },
                             10s))
            << said;
    }
}

TEST_F(M5ServiceDhcpPeersTest, TheRelayPassesARequestToDnsmasqWithOption82AndTheReplyComesBackWithout)
{
    constexpr std::chrono::seconds LIMIT{30};
    BootpListener atServer(Host(RELAY, H2), LIMIT, 2, 0, 1);
    BootpListener atClient(Host(RELAY, H1), LIMIT, 2, 0, 2);
    ASSERT_TRUE(atServer.Listening() && atClient.Listening());
    std::string said;
    ASSERT_TRUE(clients_->Dhclient(Host(RELAY, H1), "b1", &said))
        << said << Command(RELAY, "show bootp relay") << relayed_->Log();
    const dhcpLeaseT lease = clients_->Lease("b1");
    EXPECT_TRUE(BootpInPool(lease.address)) << clients_->Log("b1");
    EXPECT_EQ(lease.routers, BOOTP_CLIENT_GATEWAY);
    const std::vector<bootpSeenT> requests = atServer.Seen();
    const std::vector<bootpSeenT> replies = atClient.Seen();

    // The switch's MAC address as the server's host learnt it from the
    // relayed requests' sender.
    std::string neighbour;
    Host(RELAY, H2).Run({"ip", "neigh", "show", BOOTP_SERVER_GATEWAY}, &neighbour);
    std::smatch match;
    ASSERT_TRUE(std::regex_search(neighbour, match, std::regex("lladdr ([0-9a-f:]{17})"))) << neighbour;
    const std::string option = BootpOption82(BOOTP_CLIENT_VID, 1, match[1].str());

    ASSERT_EQ(requests.size(), 2u) << atServer.Said();  // DISCOVER and REQUEST
    for (const bootpSeenT &m : requests) {
        EXPECT_EQ(m.giaddr, BOOTP_CLIENT_GATEWAY);
        EXPECT_EQ(m.hops, 1u);
        EXPECT_EQ(m.option82, option) << atServer.Said();
    }
    ASSERT_EQ(replies.size(), 2u) << atClient.Said();  // OFFER and ACK
    for (const bootpSeenT &m : replies) {
        EXPECT_EQ(m.option82, "-") << atClient.Said();
        EXPECT_EQ(m.yiaddr, lease.address);
        EXPECT_EQ(m.source, std::string(BOOTP_CLIENT_GATEWAY) + ":67");
    }
    DhcpClients::EndByPidFile(clients_->File("b1", ".pid"));
}

TEST_F(M5ServiceDhcpPeersTest, TheUnitsClientTakesItsAddressRouterAndNameServerFromDnsmasq)
{
    std::string shown = Command(RELAY, DHCP_CLIENT_ADD);
    ASSERT_FALSE(DhcpRefused(shown)) << shown;
    ASSERT_TRUE(Until(
        RELAY, "show dhcp", [](const std::string &s) { return DhcpClientShown(s).state == "bound"; }, 40s, &shown))
        << upstream_->Log();
    const dhcpShownClientT client = DhcpClientShown(shown);
    EXPECT_TRUE(std::regex_match(client.address, std::regex("198\\.18\\.70\\.1([0-4][0-9]|50)"))) << shown;
    EXPECT_EQ(client.mask, "255.255.255.0");
    EXPECT_EQ(client.server, DHCP_CLIENT_SERVER);
    EXPECT_EQ(client.gateway, DHCP_CLIENT_SERVER);
    EXPECT_EQ(client.dns, DHCP_CLIENT_SERVER);

    shown = Command(RELAY, "show ip interface");
    EXPECT_EQ(DhcpClientInterfaceShown(shown, DHCP_CLIENT_INTERFACE).address, client.address) << shown;
    shown = Command(RELAY, "show ip route");
    EXPECT_TRUE(DhcpClientDefaultRoute(shown, DHCP_CLIENT_SERVER)) << shown;
    shown = Command(RELAY, "show ip dns");
    EXPECT_TRUE(std::regex_search(shown, std::regex("\r\nANY\\*? +vlan70[^ ]*/Up +198\\.18\\.70\\.1 "))) << shown;
    // The relay goes on beside the client: its interfaces are untouched.
    EXPECT_EQ(DhcpClientInterfaceShown(Command(RELAY, "show ip interface"), "vlan61").address, BOOTP_CLIENT_GATEWAY);
}

TEST_F(M5ServiceDhcpPeersTest, LeasesSurviveAResetOfTheServingUnit)
{
    // The leases of the first test, or the same leases taken now when it
    // did not run.
    if (clients_->Lease("a1").address.empty() || clients_->Lease("a2").address.empty()) {
        ASSERT_NO_FATAL_FAILURE(LeaseBoth());
    }
    const std::string a1 = clients_->Lease("a1").address;
    const std::string a2 = clients_->Lease("a2").address;
    ASSERT_TRUE(std::regex_match(a1, std::regex(SERVED[0].pattern))) << clients_->Log("a1");
    ASSERT_TRUE(std::regex_match(a2, std::regex(SERVED[1].pattern))) << clients_->Log("a2");
    // h1's dhclient stops renewing, with no word to the unit.
    DhcpClients::EndByPidFile(clients_->File("a1", ".pid"));

    std::string shown = Command(SERVER, std::string("create config=") + CONFIG);
    ASSERT_TRUE(has(shown, "Operation successful")) << shown;
    const std::vector<std::string> written = Written(CONFIG);
    ASSERT_FALSE(written.empty());
    const std::string policies = Command(SERVER, "show dhcp policy");
    ASSERT_TRUE(has(policies, "p10") && has(policies, "p20")) << policies;
    ASSERT_TRUE(DhcpWait(
        [&] { return has(shown = Command(SERVER, std::string("set config=") + CONFIG), "Operation successful"); }, 10s))
        << shown;
    const std::string files = Command(SERVER, "show file");
    for (const servedT &served : SERVED)
        EXPECT_TRUE(std::regex_search(files, std::regex(served.rangeFile, std::regex::icase))) << files;

    ASSERT_TRUE(FrontHostsUnitReset(Unit(SERVER)));
    // The configuration round trip: the policies read the same and the
    // file is written the same again.
    EXPECT_EQ(Command(SERVER, "show dhcp policy"), policies);
    shown = Command(SERVER, std::string("create config=again-") + CONFIG);
    EXPECT_TRUE(has(shown, "Operation successful")) << shown;
    EXPECT_EQ(Written(std::string("again-") + CONFIG), written);
    const std::string entries = Command(SERVER, "show dhcp client");
    const auto listed = DhcpClientEntries(entries);
    for (const auto &[address, h] : {std::pair{a1, H1}, {a2, H2}}) {
        SCOPED_TRACE(address);
        ASSERT_TRUE(listed.count(address)) << entries;
        EXPECT_EQ(listed.at(address).state, "inuse") << entries;
        EXPECT_TRUE(has(listed.at(address).clientId, DhcpHyphenated(Unit(SERVER).macs[h]))) << entries;
    }

    // dhclient with its lease file asks for the same address again and is
    // ACKed for it, with no DISCOVER first.
    ASSERT_TRUE(ReclaimFinished());
    auto capture = DhcpCapture(Host(SERVER, H1));
    std::string said;
    ASSERT_TRUE(clients_->Dhclient(Host(SERVER, H1), "a1", &said)) << said;
    EXPECT_EQ(clients_->Lease("a1").address, a1) << clients_->Log("a1");
    const std::vector<dhcpSeenT> seen = DhcpCaptured(FrontHostsCaptureEnd(capture));
    const auto ack = std::find_if(seen.begin(), seen.end(), [](const dhcpSeenT &m) { return m.type == "ACK"; });
    ASSERT_NE(ack, seen.end()) << said;
    EXPECT_EQ(ack->yourIp, a1);
    EXPECT_EQ(std::count_if(seen.begin(), ack, [](const dhcpSeenT &m) { return m.type == "Discover"; }), 0);
}

}  // namespace

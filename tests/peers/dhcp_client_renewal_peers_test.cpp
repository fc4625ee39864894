// The unit's DHCP client over a whole lease of dnsmasq's shortest (2
// minutes: T1 60 s, T2 105 s): bound on vlan70, it renews at T1 by a
// unicast REQUEST to dnsmasq from its address with ciaddr set and xid one
// higher, which dnsmasq logs and ACKs. Then dnsmasq is stopped: the next T1
// goes unanswered, at T2 the REQUEST is broadcast, and at the lease's end
// the address, the default route and the learnt name server are gone and
// the client DISCOVERs again with the xid one higher than the rebinding's.
// tcpdump on h1 times each message from the ACK it follows. One boot, as
// root with dnsmasq, tcpdump and scapy; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "dhcp_client_peers.h"

namespace {

using namespace std::chrono_literals;

// The unit's timers run on its one-second tick.
constexpr double SLACK_S = 2.5;

class DhcpClientRenewalPeersTest : public DhcpUnitTest<DhcpClientRenewalPeersTest> {
public:
    static dhcpPlanT Plan() { return DhcpClientPlan("dcr"); }
};

// The first message of the unit (source port 68) after `from` with that
// type and xid; null when none.
const dhcpSeenT *sent_f(const std::vector<dhcpSeenT> &seen, double from, const std::string &type, uint32_t xid)
{
    for (const dhcpSeenT &m : seen)
        if (m.time > from && m.type == type && m.xid == xid && m.source.size() > 3 &&
            m.source.compare(m.source.size() - 3, 3, ".68") == 0)
            return &m;
    return nullptr;
}

// The seconds an option of a reply gives; -1 when it has none.
double seconds_f(const std::string &value) { return value.empty() ? -1 : std::stod(value); }

::testing::AssertionResult near_f(double at, double expected)
{
    if (std::fabs(at - expected) <= SLACK_S)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << at << " s, not " << expected << " s";
}

TEST_F(DhcpClientRenewalPeersTest, RenewsAtT1RebindsAtT2AndStartsAgainAtTheLeaseEnd)
{
    const TestNetns &h1 = Host(DHCP_CLIENT_HOST);
    ASSERT_TRUE(h1.AddressAdd("eth0", std::string(DHCP_CLIENT_SERVER) + "/24"));
    auto dnsmasq = std::make_unique<DhcpDnsmasq>(
        h1, Clients().Dir(), "eth0",
        std::vector<std::string>{"--dhcp-range=198.18.70.100,198.18.70.150,255.255.255.0,2m",
                                 "--dhcp-option=3,198.18.70.1", "--dhcp-option=6,198.18.70.1"});
    ASSERT_TRUE(dnsmasq->Started(10s)) << dnsmasq->Log();
    auto capture = DhcpCapture(h1);
    std::string shown = Command(DHCP_CLIENT_ADD);
    ASSERT_FALSE(DhcpRefused(shown)) << shown;
    ASSERT_TRUE(Until(
        "show dhcp", [](const std::string &s) { return DhcpClientShown(s).state == "bound"; }, 40s, &shown));
    const std::string address = DhcpClientShown(shown).address;

    // The renewal: a second ACK in dnsmasq's log for the address.
    const auto acks = [&] {
        const std::string log = dnsmasq->Log();
        const std::regex ack("DHCPACK\\(eth0\\) " + std::regex_replace(address, std::regex("\\."), "\\.") + " ");
        return std::distance(std::sregex_iterator(log.begin(), log.end(), ack), std::sregex_iterator());
    };
    ASSERT_TRUE(DhcpWait([&] { return acks() >= 2; }, 75s)) << dnsmasq->Log();
    dnsmasq.reset();

    // The lease's end: the address off vlan70 and a new DISCOVER sent.
    ASSERT_TRUE(Until(
        "show dhcp", [](const std::string &s) { return DhcpClientShown(s).state == "selecting"; }, 140s, &shown));
    shown = Command("show ip interface");
    EXPECT_EQ(DhcpClientInterfaceShown(shown, DHCP_CLIENT_INTERFACE).address, "0.0.0.0") << shown;
    shown = Command("show ip route");
    EXPECT_FALSE(DhcpClientDefaultRoute(shown, DHCP_CLIENT_SERVER)) << shown;
    shown = Command("show ip dns");
    EXPECT_FALSE(std::regex_search(shown, std::regex("vlan70[^ ]*/Up +198\\.18\\.70\\.1 "))) << shown;
    const std::vector<dhcpSeenT> seen = DhcpCaptured(FrontHostsCaptureEnd(capture, 2s));

    const std::vector<dhcpSeenT> discovers = DhcpOfType(seen, "Discover");
    ASSERT_FALSE(discovers.empty());
    const uint32_t xid = discovers.front().xid;
    const auto ackOf = [&](uint32_t x) {
        return std::find_if(seen.begin(), seen.end(),
                            [&](const dhcpSeenT &m) { return m.type == "ACK" && m.xid == x; });
    };
    const auto bound = ackOf(xid);
    ASSERT_NE(bound, seen.end()) << "no ACK of xid " << xid;

    // dnsmasq's 2-minute lease: T1 60 s, T2 105 s. (Its renewals' ACKs
    // take a few seconds off both, so each wait is timed from the ACK's
    // own values.)
    EXPECT_EQ(bound->lease, "120");
    EXPECT_EQ(bound->renewal, "60");
    EXPECT_EQ(bound->rebinding, "105");

    // T1: unicast to the server from the address, ciaddr set, xid + 1.
    const dhcpSeenT *renewal = sent_f(seen, bound->time, "Request", xid + 1);
    ASSERT_NE(renewal, nullptr) << "no renewing REQUEST";
    EXPECT_TRUE(near_f(renewal->time - bound->time, seconds_f(bound->renewal)));
    EXPECT_EQ(renewal->source, address + ".68");
    EXPECT_EQ(renewal->destination, std::string(DHCP_CLIENT_SERVER) + ".67");
    EXPECT_NE(renewal->etherDestination, "ff:ff:ff:ff:ff:ff");
    EXPECT_EQ(renewal->clientIp, address);
    EXPECT_TRUE(renewal->requested.empty() && renewal->serverId.empty());
    const auto renewed = ackOf(xid + 1);
    ASSERT_NE(renewed, seen.end()) << "the renewal was not ACKed";
    // dnsmasq logs each message under its xid in decimal.
    const std::string log = DhcpClients::Read(Clients().Dir() + "/dnsmasq.log");
    EXPECT_TRUE(FrontHostsHas(log, std::to_string(xid + 1) + " DHCPACK(eth0) " + address + " ")) << log;

    // With dnsmasq gone: T1 again unanswered (xid + 2), then T2 broadcast
    // (xid + 3) from the address, then the lease's end: DISCOVER, xid + 4.
    const dhcpSeenT *unanswered = sent_f(seen, renewed->time, "Request", xid + 2);
    ASSERT_NE(unanswered, nullptr);
    EXPECT_TRUE(near_f(unanswered->time - renewed->time, seconds_f(renewed->renewal)));
    EXPECT_EQ(unanswered->destination, std::string(DHCP_CLIENT_SERVER) + ".67");
    const dhcpSeenT *rebinding = sent_f(seen, renewed->time, "Request", xid + 3);
    ASSERT_NE(rebinding, nullptr) << "no rebinding REQUEST";
    EXPECT_TRUE(near_f(rebinding->time - renewed->time, seconds_f(renewed->rebinding)));
    EXPECT_EQ(rebinding->destination, "255.255.255.255.67");
    EXPECT_EQ(rebinding->etherDestination, "ff:ff:ff:ff:ff:ff");
    EXPECT_EQ(rebinding->source, address + ".68");
    EXPECT_EQ(rebinding->clientIp, address);
    const dhcpSeenT *again = sent_f(seen, renewed->time, "Discover", xid + 4);
    ASSERT_NE(again, nullptr) << "no DISCOVER with the xid one higher than the rebinding's";
    EXPECT_TRUE(near_f(again->time - renewed->time, seconds_f(renewed->lease)));
    EXPECT_EQ(again->source, "0.0.0.0.68");
    EXPECT_TRUE(again->clientIp.empty());
    // Between the renewal's ACK and the new DISCOVER only those xids.
    for (const dhcpSeenT &m : seen) {
        if (m.time > renewed->time && m.time < again->time) {
            EXPECT_TRUE(m.xid == xid + 2 || m.xid == xid + 3) << m.type << " xid " << m.xid;
        }
    }
}

}  // namespace

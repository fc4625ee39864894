// The BOOTP relay of a booted unit with option 82 on, between vlan61
// (clients h1 on port 1, subscriber identifier "room12", and h2 on port 2)
// and vlan62 (dnsmasq on h3): requests from the client ports get the
// switch's option (circuit identifier VLAN 61 and the port, remote
// identifier the switch's MAC address) last in a message of at least 300
// bytes; a request that already carries an option is dropped on an
// untrusted port and on a trusted one dropped, kept or replaced by policy;
// dhclient's lease comes back with dnsmasq's echo of the option removed;
// replies are checked against the port of their circuit identifier and
// lose the option. As root with dnsmasq, dhclient and scapy; skipped
// otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "bootp_relay_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr char SUBSCRIBER[] = "room12";
// An option 82 of a relay before the switch: a circuit and a remote
// identifier of its own.
constexpr char CLIENTS_OPTION[] = "0104636c6e7402027879";

class BootpRelayOption82PeersTest : public BootpRelayUnitTest<BootpRelayOption82PeersTest> {
public:
    static dhcpPlanT Plan()
    {
        return BootpPlan("bro", {"enable bootp relay option82",
                                 "set bootp relay option82 port=1 subscriberid=" + std::string(SUBSCRIBER)});
    }
};

TEST_F(BootpRelayOption82PeersTest, RequestsFromTheClientPortsGetTheSwitchsOption)
{
    enum outcomeT { DROPPED, SWITCHS, UNCHANGED };
    const struct {
        const char *what;
        uint32_t host;
        const char *giaddr;
        const char *option82;
        bool trusted;
        const char *policy;
        outcomeT outcome;
    } cases[] = {
        {"a request on port 1", BOOTP_H1, "0.0.0.0", "-", false, "replace", SWITCHS},
        {"a request on port 2", BOOTP_H2, "0.0.0.0", "-", false, "replace", SWITCHS},
        {"giaddr one of the switch's addresses", BOOTP_H1, BOOTP_SERVER_GATEWAY, "-", false, "replace", DROPPED},
        {"giaddr of another relay", BOOTP_H1, "198.18.99.1", "-", false, "replace", UNCHANGED},
        {"an option on an untrusted port", BOOTP_H1, "0.0.0.0", CLIENTS_OPTION, false, "replace", DROPPED},
        {"an option on a trusted port, policy drop", BOOTP_H1, "0.0.0.0", CLIENTS_OPTION, true, "drop", DROPPED},
        {"an option on a trusted port, policy keep", BOOTP_H1, "0.0.0.0", CLIENTS_OPTION, true, "keep", UNCHANGED},
        {"an option on a trusted port, policy replace", BOOTP_H1, "0.0.0.0", CLIENTS_OPTION, true, "replace", SWITCHS},
    };
    const std::string unitMac = UnitMac(BOOTP_H3);
    ASSERT_FALSE(unitMac.empty());
    constexpr uint32_t SENT = 260;
    uint32_t xid = 0x82000100;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Takes(std::string("set bootp relay option82 port=1 trusted=") + (c.trusted ? "on" : "off")));
        ASSERT_TRUE(Takes(std::string("set bootp relay option82 policy=") + c.policy));
        xid++;
        const bootpCountsT before = Counts();
        auto atServer = Listen(BOOTP_H3, c.outcome == DROPPED ? BOOTP_SILENT : BOOTP_ARRIVES, 1, xid, 1);
        std::string said;
        ASSERT_TRUE(Crafted(
            c.host,
            {"request", "eth0", BOOTP_QUIET_CLIENT, std::to_string(xid), std::to_string(SENT), c.giaddr, c.option82},
            &said));
        ASSERT_TRUE(BootpHas(said, "sent " + std::to_string(SENT))) << said;
        const std::vector<bootpSeenT> seen = atServer->Seen();
        const std::string shown = Command("show bootp relay");
        const bootpCountsT after = BootpCounts(shown);
        EXPECT_EQ(after.inPackets, before.inPackets + 1) << shown;
        EXPECT_EQ(after.inRequests, before.inRequests + 1) << shown;
        if (c.outcome == DROPPED) {
            EXPECT_TRUE(seen.empty()) << atServer->Said();
            EXPECT_EQ(after.inRejects, before.inRejects + 1) << shown;
            EXPECT_EQ(after.outPackets, before.outPackets) << shown;
            continue;
        }
        ASSERT_EQ(seen.size(), 1u) << atServer->Said() << shown;
        const bootpSeenT &m = seen[0];
        EXPECT_EQ(after.inRejects, before.inRejects) << shown;
        EXPECT_EQ(after.outPackets, before.outPackets + 1) << shown;
        EXPECT_EQ(m.source, std::string(BOOTP_SERVER_GATEWAY) + ":68");
        EXPECT_EQ(m.ethSource, unitMac);
        EXPECT_EQ(m.hops, 1u);
        if (c.outcome == UNCHANGED) {
            EXPECT_EQ(m.length, SENT);
            EXPECT_EQ(m.option82, c.option82);
            EXPECT_EQ(m.giaddr, std::string(c.giaddr) == "0.0.0.0" ? BOOTP_CLIENT_GATEWAY : c.giaddr);
        } else {
            const uint32_t port = c.host == BOOTP_H1 ? 1 : 2;
            EXPECT_EQ(m.option82, BootpOption82(BOOTP_CLIENT_VID, port, unitMac, port == 1 ? SUBSCRIBER : ""));
            // The option and the end option close a message of 300 bytes.
            EXPECT_EQ(m.length, 300u);
            EXPECT_TRUE(m.closes) << atServer->Said();
            EXPECT_EQ(m.giaddr, BOOTP_CLIENT_GATEWAY);
        }
    }
    EXPECT_TRUE(Takes("set bootp relay option82 port=1 trusted=off"));
    EXPECT_TRUE(Takes("set bootp relay option82 policy=replace"));
}

TEST_F(BootpRelayOption82PeersTest, DhclientsLeaseComesBackWithoutTheServersEchoOfTheOption)
{
    const std::string unitMac = UnitMac(BOOTP_H3);
    ASSERT_FALSE(unitMac.empty());
    const std::string option = BootpOption82(BOOTP_CLIENT_VID, 1, unitMac, SUBSCRIBER);
    const bootpCountsT before = Counts();
    // DISCOVER, OFFER, REQUEST and ACK on the server's side, OFFER and ACK at h1.
    const dhclientRunT run = Dhclient(4, 0, 2);
    ASSERT_EQ(run.atServer.size(), 4u) << run.said;
    for (const bootpSeenT &m : run.atServer)
        EXPECT_EQ(m.option82, option) << (m.op == 1 ? "the relayed request" : "dnsmasq's reply");
    ASSERT_EQ(run.atClient.size(), 2u) << run.said;
    for (const bootpSeenT &m : run.atClient) {
        EXPECT_EQ(m.option82, "-");
        EXPECT_EQ(m.destination, run.lease.address + ":68");
        EXPECT_EQ(m.ethDestination, Mac(BOOTP_H1));
    }
    // The relay entered the client in the ARP cache on its circuit's port.
    const std::string arp = Command("show ip arp");
    const std::vector<std::string> entry = FrontHostsLinesWith(arp, run.lease.address + " ");
    ASSERT_EQ(entry.size(), 1u) << arp;
    EXPECT_TRUE(BootpHas(entry[0], "vlan61(1) ")) << entry[0];
    EXPECT_EQ(Counts().inRejects, before.inRejects);
}

TEST_F(BootpRelayOption82PeersTest, RepliesAreCheckedAgainstThePortOfTheirCircuit)
{
    const std::string unitMac = UnitMac(BOOTP_H3);
    ASSERT_FALSE(unitMac.empty());
    const std::string port1 = BootpOption82(BOOTP_CLIENT_VID, 1, unitMac, SUBSCRIBER);
    // Port 2's circuit whose remote identifier claims 8 bytes where the
    // option holds 6: its last two would be read from behind the option.
    const std::string pastTheOption = BootpOption82(BOOTP_CLIENT_VID, 2, unitMac).substr(0, 2 * 16);
    const struct {
        const char *what;
        std::string option82;
        bool check;
        bool delivered;
    } cases[] = {
        {"the port's own subscriber identifier", port1, true, true},
        {"another subscriber identifier", BootpOption82(BOOTP_CLIENT_VID, 1, unitMac, "room13"), true, false},
        {"no subscriber identifier while the port has one", BootpOption82(BOOTP_CLIENT_VID, 1, unitMac), true, false},
        {"no option 82", "-", true, true},
        {"a port outside the circuit's VLAN", BootpOption82(BOOTP_CLIENT_VID, 3, unitMac), true, false},
        {"another device's remote identifier", BootpOption82(BOOTP_CLIENT_VID, 1, "00:00:5e:00:53:01", SUBSCRIBER),
         true, true},
        {"a remote identifier running past the option", pastTheOption, true, false},
        {"another subscriber identifier, the check off", BootpOption82(BOOTP_CLIENT_VID, 1, unitMac, "room13"), false,
         true},
    };
    uint32_t xid = 0x82000200;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Takes(std::string("set bootp relay option82 check=") + (c.check ? "on" : "off")));
        xid++;
        const bootpCountsT before = Counts();
        auto atClient = Listen(BOOTP_H1, c.delivered ? BOOTP_ARRIVES : BOOTP_SILENT, 1, xid, 2);
        std::string said;
        ASSERT_TRUE(Crafted(BOOTP_H3,
                            {"reply", "eth0", unitMac, BOOTP_SERVER, BOOTP_CLIENT_GATEWAY, Mac(BOOTP_H1),
                             "198.18.61.141", std::to_string(xid), c.option82},
                            &said));
        const std::vector<bootpSeenT> seen = atClient->Seen();
        const std::string shown = Command("show bootp relay");
        const bootpCountsT after = BootpCounts(shown);
        EXPECT_EQ(after.inPackets, before.inPackets + 1) << shown;
        if (!c.delivered) {
            EXPECT_TRUE(seen.empty()) << atClient->Said();
            EXPECT_EQ(after.inRejects, before.inRejects + 1) << shown;
            EXPECT_EQ(after.outPackets, before.outPackets) << shown;
            continue;
        }
        ASSERT_EQ(seen.size(), 1u) << atClient->Said() << shown;
        EXPECT_EQ(seen[0].option82, "-");
        EXPECT_EQ(seen[0].length, 300u);
        EXPECT_EQ(seen[0].source, std::string(BOOTP_CLIENT_GATEWAY) + ":67");
        EXPECT_EQ(seen[0].destination, "255.255.255.255:68");
        EXPECT_EQ(after.inRejects, before.inRejects) << shown;
        EXPECT_EQ(after.outPackets, before.outPackets + 1) << shown;
    }
    EXPECT_TRUE(Takes("set bootp relay option82 check=on"));
}

}  // namespace

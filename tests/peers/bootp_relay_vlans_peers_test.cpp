// The BOOTP relay of a booted unit between two VLANs, without option 82:
// dhclient on h1 (vlan61) gets its lease from dnsmasq on h3 (vlan62)
// through the relay, which sends each request on with its own address as
// giaddr and hops raised, from port 68, and each reply back from port 67;
// only a configured destination's replies reach the clients; the relay and
// the DHCP server each refuse to start while the other runs, and the relay
// relays again once the server has stopped. As root with dnsmasq, dhclient
// and scapy; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "bootp_relay_peers.h"

namespace {

using namespace std::chrono_literals;

class BootpRelayVlansPeersTest : public BootpRelayUnitTest<BootpRelayVlansPeersTest> {
public:
    static dhcpPlanT Plan() { return BootpPlan("brv", {}); }
};

TEST_F(BootpRelayVlansPeersTest, DhclientOnTheClientVlanGetsAnAddressFromTheServerVlan)
{
    const bootpCountsT before = Counts();
    // The DISCOVER and REQUEST as the server gets them, the OFFER and ACK
    // as they reach h1.
    const dhclientRunT run = Dhclient(2, 1, 2);
    EXPECT_EQ(run.lease.mask, "255.255.255.0");
    EXPECT_EQ(run.lease.routers, BOOTP_CLIENT_GATEWAY);
    ASSERT_EQ(run.atServer.size(), 2u) << run.said;
    for (const bootpSeenT &m : run.atServer) {
        EXPECT_EQ(m.source, std::string(BOOTP_SERVER_GATEWAY) + ":68");
        EXPECT_EQ(m.destination, std::string(BOOTP_SERVER) + ":67");
        EXPECT_EQ(m.giaddr, BOOTP_CLIENT_GATEWAY);
        EXPECT_EQ(m.hops, 1u);
        EXPECT_EQ(m.option82, "-");
    }
    // dhclient leaves the broadcast flag clear: the replies come by unicast
    // to the offered address and the client's own hardware address.
    ASSERT_EQ(run.atClient.size(), 2u) << run.said;
    for (const bootpSeenT &m : run.atClient) {
        EXPECT_EQ(m.source, std::string(BOOTP_CLIENT_GATEWAY) + ":67");
        EXPECT_EQ(m.destination, run.lease.address + ":68");
        EXPECT_EQ(m.ethDestination, Mac(BOOTP_H1));
        EXPECT_EQ(m.xid, run.atServer[0].xid);
    }

    const std::string shown = Command("show bootp relay");
    const bootpCountsT after = BootpCounts(shown);
    EXPECT_GE(after.inRequests - before.inRequests, 2) << shown;
    EXPECT_GE(after.inReplies - before.inReplies, 2) << shown;
    EXPECT_GE(after.outPackets - before.outPackets, 4) << shown;
    EXPECT_GE(after.inPackets - before.inPackets, 4) << shown;
    EXPECT_EQ(after.inRejects, before.inRejects) << shown;
    EXPECT_TRUE(std::regex_search(shown, std::regex("Status \\.+ Enabled"))) << shown;
    EXPECT_TRUE(BootpHas(shown, std::string(BOOTP_SERVER) + "\r\n")) << shown;
}

// A reply is relayed only when its source is a configured destination: a
// host on either network that answers for the server is refused.
TEST_F(BootpRelayVlansPeersTest, OnlyAConfiguredDestinationsRepliesReachTheClients)
{
    const struct {
        const char *what;
        uint32_t host;
        const char *source;
        bool delivered;
    } cases[] = {
        {"the destination", BOOTP_H3, BOOTP_SERVER, true},
        {"another host on the server's network", BOOTP_H3, "198.18.62.3", false},
        {"a host on the client network", BOOTP_H2, "198.18.61.9", false},
    };
    uint32_t xid = 0x61000100;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string unitMac = UnitMac(c.host);
        ASSERT_FALSE(unitMac.empty());
        xid++;
        const bootpCountsT before = Counts();
        auto atClient = Listen(BOOTP_H1, c.delivered ? BOOTP_ARRIVES : BOOTP_SILENT, 1, xid, 2);
        std::string said;
        ASSERT_TRUE(Crafted(c.host,
                            {"reply", "eth0", unitMac, c.source, BOOTP_CLIENT_GATEWAY, Mac(BOOTP_H1), "198.18.61.140",
                             std::to_string(xid), "-"},
                            &said));
        const std::vector<bootpSeenT> seen = atClient->Seen();
        const std::string shown = Command("show bootp relay");
        const bootpCountsT after = BootpCounts(shown);
        EXPECT_EQ(after.inPackets, before.inPackets + 1) << shown;
        if (c.delivered) {
            ASSERT_EQ(seen.size(), 1u) << atClient->Said() << shown;
            EXPECT_EQ(seen[0].source, std::string(BOOTP_CLIENT_GATEWAY) + ":67");
            EXPECT_EQ(seen[0].destination, "255.255.255.255:68");
            EXPECT_EQ(seen[0].yiaddr, "198.18.61.140");
            EXPECT_EQ(after.outPackets, before.outPackets + 1) << shown;
            EXPECT_EQ(after.inRejects, before.inRejects) << shown;
        } else {
            EXPECT_TRUE(seen.empty()) << atClient->Said();
            EXPECT_EQ(after.outPackets, before.outPackets) << shown;
            EXPECT_EQ(after.inRejects, before.inRejects + 1) << shown;
        }
    }
}

TEST_F(BootpRelayVlansPeersTest, TheRelayAndTheDhcpServerRefuseToRunTogether)
{
    std::string shown = Command("enable dhcp");
    EXPECT_TRUE(BootpHas(shown, "There is a conflict with BOOTP RELAY. Only one "
                                "of BOOTP RELAY or DHCP can be enabled"))
        << shown;
    EXPECT_FALSE(BootpHas(shown, "Operation successful")) << shown;
    shown = Command("show dhcp");
    EXPECT_TRUE(std::regex_search(shown, std::regex("  State \\.+ disabled\r\n"))) << shown;

    ASSERT_TRUE(Takes("disable bootp relay"));
    ASSERT_TRUE(Takes("enable dhcp"));
    shown = Command("enable bootp relay");
    EXPECT_TRUE(BootpHas(shown, "There is a conflict with DHCP. Only one of "
                                "BOOTP RELAY or DHCP can be enabled"))
        << shown;
    EXPECT_FALSE(BootpHas(shown, "Operation successful")) << shown;
    shown = Command("show bootp relay");
    EXPECT_TRUE(std::regex_search(shown, std::regex("Status \\.+ Disabled"))) << shown;

    // Once the server has given port 67 up, the relay takes it and relays.
    ASSERT_TRUE(Takes("disable dhcp"));
    ASSERT_TRUE(Takes("enable bootp relay"));
    shown = Command("show bootp relay");
    EXPECT_TRUE(std::regex_search(shown, std::regex("Status \\.+ Enabled"))) << shown;
    const uint32_t xid = 0x61000200;
    auto atServer = Listen(BOOTP_H3, BOOTP_ARRIVES, 1, xid, 1);
    std::string said;
    ASSERT_TRUE(
        Crafted(BOOTP_H2, {"request", "eth0", BOOTP_QUIET_CLIENT, std::to_string(xid), "300", "0.0.0.0", "-"}, &said));
    const std::vector<bootpSeenT> seen = atServer->Seen();
    ASSERT_EQ(seen.size(), 1u) << atServer->Said() << Command("show bootp relay");
    EXPECT_EQ(seen[0].giaddr, BOOTP_CLIENT_GATEWAY);
    const bootpCountsT counts = Counts();
    EXPECT_EQ(counts.inRequests, 1) << "the counters start again with the relay";
    EXPECT_EQ(counts.outPackets, 1);
}

}  // namespace

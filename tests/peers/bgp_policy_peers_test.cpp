// BGP policy against real peers: frr r1 (AS 65002) announces three
// networks, 198.18.41.0/24 with community 65002:10, 198.18.43.0/24 bare
// and 198.18.45.0/24 with 65009 prepended (a route r1 passes on from a
// further AS); bird2 r2 (AS 65003) takes what the unit sends. The unit's
// inbound route map on r1 sets local preference and MED on the routes of
// community list 5 only, and, once an entry matching AS-path list 3
// (^65002$) with EXCLUDE is added, drops r1's own routes but keeps the one
// from further away; its outbound route map towards r2 prepends its AS
// twice and sets a community. INPATHFILTER and INFILTER drop what they
// deny. Every change is made while both sessions stay Established and
// reaches the peers through ROUTE-REFRESH or re-advertisement. One unit,
// as root with frr and bird2; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "bgp_peers.h"

namespace {

using namespace std::chrono_literals;

const std::string NET_COMM = "198.18.41.0";  // community 65002:10, path 65002
const std::string NET_BARE = "198.18.43.0";  // path 65002
const std::string NET_FAR = "198.18.45.0";   // path 65002 65009

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

std::string FrrR1Config()
{
    return BgpFrrConfig(65002, "198.18.0.2", BgpFrrNeighbour(BGP_UNIT1, BGP_UNIT_AS, {"advertisement-interval 0"})) +
           " address-family ipv4 unicast\n  neighbor " + BGP_UNIT1 + " send-community\n  network " + NET_COMM +
           "/24 route-map COMM\n  network " + NET_BARE + "/24\n  network " + NET_FAR +
           "/24 route-map FAR\n exit-address-family\n"
           "route-map COMM permit 10\n set community 65002:10\n"
           "route-map FAR permit 10\n set as-path prepend 65009\n";
}

std::string BirdR2Config()
{
    return "router id 198.18.0.3;\n"
           "protocol device {}\n"
           "protocol bgp unit {\n local 198.18.2.2 as 65003;\n neighbor 198.18.2.1 as 65001;\n"
           " hold time 3;\n keepalive time 1;\n connect retry time 1;\n"
           " ipv4 { import all; export none; };\n}\n";
}

class BgpPolicyPeersTest : public BgpPeersTest {
protected:
    std::string Routes() { return Command("show bgp route"); }
    std::vector<std::string> RouteLine(const std::string &net) { return BgpWordsOfLineWith(Routes(), net); }
    // Which of the three networks the unit's RIB holds, as "CBF" with "-"
    // for a missing one.
    std::string HeldNets()
    {
        const std::string routes = Routes();
        std::string held;
        for (const std::string &net : {NET_COMM, NET_BARE, NET_FAR})
            held += has(routes, net) ? (net == NET_COMM ? "C" : net == NET_BARE ? "B" : "F") : "-";
        return held;
    }
    bool HoldsWithin(const std::string &held, std::chrono::milliseconds limit)
    {
        return OspfWait([&] { return HeldNets() == held; }, limit);
    }
    std::string BirdRoute(const std::string &net) { return BgpBirdc(Bird(0), "show route all " + net + "/24"); }
    // frr's count on the first line of its neighbour display that holds
    // the label and numbers: "Route Refresh:" with the column (1 sent, 2
    // received), "Connections established" with 1; -1 when none does.
    int64_t FrrCount(const std::string &label, size_t column)
    {
        const std::string shown = BgpFrrVtysh(Frr(0), "show bgp neighbor " + BGP_UNIT1);
        for (const std::string &line : FrontHostsLinesWith(shown, label)) {
            std::vector<std::string> numbers;
            std::istringstream words(line);
            for (std::string w; words >> w;)
                if (w.find_first_not_of("0123456789;") == std::string::npos)
                    numbers.push_back(w);
            if (column <= numbers.size())
                return std::strtoll(numbers[column - 1].c_str(), nullptr, 10);
        }
        return -1;
    }
    int64_t PathExcludes()
    {
        const std::string shown = OspfLabel(Command("show bgp counters=update"), "Path exclude");
        return shown.empty() ? -1 : std::strtoll(shown.c_str(), nullptr, 10);
    }
    bool BothUp()
    {
        return PeerState(BGP_R1) == "Established" && PeerState(BGP_R2) == "Established" &&
               BgpFrrEstablished(Frr(0), BGP_UNIT1) && BgpBirdEstablished(Bird(0), "unit");
    }
    std::string Why()
    {
        return Routes() + Command("show bgp counters=update") + Command("show ip routemap") + Peer(BGP_R1) +
               Peer(BGP_R2) + "r1:\n" + BgpFrrVtysh(Frr(0), "show bgp neighbor " + BGP_UNIT1) + "r2:\n" +
               BgpBirdc(Bird(0), "show route all");
    }
};

TEST_F(BgpPolicyPeersTest, RouteMapsAndFiltersActAndChangeWhileEstablished)
{
    ASSERT_EQ(StartBgp("bpo", 2, 1), "");
    ASSERT_TRUE(BgpFrrStart(Frr(0), FrrR1Config()));
    ASSERT_EQ(StartBird(1, "bpor2", BirdR2Config()), "");
    const std::string peer = " holdtime=3 keepalive=1 connectretry=1 capabilitymatching=loose minrouteadvert=0";
    ASSERT_EQ(Configure({"set bgp selection_timer=3", "enable bgp autosoftupdate",
                         "add ip communitylist=5 include=65002:10", "add ip aspathlist=3 include=^65002$",
                         "add ip routemap=in1 entry=10 match communitylist=5",
                         "add ip routemap=in1 entry=10 set localpref=300 med=7", "add ip routemap=in1 entry=20",
                         "add ip routemap=out2 entry=10",
                         ("add bgp peer=" + BGP_R1 + " remoteas=65002 inroutemap=in1" + peer).c_str(),
                         ("add bgp peer=" + BGP_R2 + " remoteas=65003 outroutemap=out2 sendcommunity=yes" + peer)
                             .c_str(),
                         ("enable bgp peer=" + BGP_R1).c_str(), ("enable bgp peer=" + BGP_R2).c_str()}),
              "");
    ASSERT_TRUE(OspfWait([&] { return BothUp(); }, 15s)) << Why();

    // Inbound map: local preference 300 and MED 7 on the community's route only.
    ASSERT_TRUE(HoldsWithin("CBF", 10s)) << Why();
    const std::vector<std::string> comm = RouteLine(NET_COMM);
    EXPECT_TRUE(BgpHasWord(comm, "300") && BgpHasWord(comm, "7")) << Routes();
    for (const std::string &net : {NET_BARE, NET_FAR}) {
        const std::vector<std::string> line = RouteLine(net);
        EXPECT_FALSE(BgpHasWord(line, "300") || BgpHasWord(line, "7")) << net << "\n" << Routes();
        EXPECT_TRUE(BgpHasWord(line, "100")) << net << "\n" << Routes();
    }

    // Outbound map, bare at first: bird2 has the path with the unit's AS once.
    EXPECT_TRUE(OspfWait([&] { return has(BirdRoute(NET_COMM), "BGP.as_path: 65001 65002\n"); }, 8s))
        << BirdRoute(NET_COMM);
    // Set clauses merged into its entry: the change alone re-advertises,
    // after the 5-second soft update pause, with the AS prepended twice
    // and the community.
    ASSERT_EQ(Configure({"add ip routemap=out2 entry=10 set aspath=65001,65001 community=65001:20"}), "");
    EXPECT_TRUE(OspfWait([&] { return has(BirdRoute(NET_COMM), "BGP.as_path: 65001 65001 65001 65002"); }, 15s))
        << BirdRoute(NET_COMM);
    EXPECT_TRUE(has(BirdRoute(NET_COMM), "(65001,20)")) << BirdRoute(NET_COMM);

    // Inbound map changed: an EXCLUDE entry on AS-path list 3 first drops
    // r1's own routes, the one from further away stays: the change alone
    // asked frr for its routes again.
    const int64_t refreshes = FrrCount("Route Refresh:", 2);
    ASSERT_GE(refreshes, 0) << BgpFrrVtysh(Frr(0), "show bgp neighbor " + BGP_UNIT1);
    ASSERT_EQ(Configure({"add ip routemap=in1 entry=5 action=exclude match aspath=3"}), "");
    EXPECT_TRUE(HoldsWithin("--F", 15s)) << Why();
    EXPECT_GT(FrrCount("Route Refresh:", 2), refreshes) << Why();
    EXPECT_TRUE(OspfWait([&] { return !has(BirdRoute(NET_COMM), "BGP.as_path"); }, 8s)) << BirdRoute(NET_COMM);
    ASSERT_EQ(Configure({"delete ip routemap=in1 entry=5"}), "");
    EXPECT_TRUE(HoldsWithin("CBF", 15s)) << Why();

    // INPATHFILTER=3 keeps only the paths "65002" and counts the one it drops.
    const int64_t excluded = PathExcludes();
    ASSERT_GE(excluded, 0) << Command("show bgp counters=update");
    ASSERT_EQ(Configure({("set bgp peer=" + BGP_R1 + " inpathfilter=3").c_str()}), "");
    EXPECT_TRUE(HoldsWithin("CB-", 15s)) << Why();
    EXPECT_GT(PathExcludes(), excluded) << Command("show bgp counters=update");

    // INFILTER with a prefix list: the prefixes it answers MATCH for are
    // the ones rejected.
    ASSERT_EQ(Configure({"add ip prefixlist=pl1 entry=1 prefix=198.18.43.0 masklength=24",
                         ("set bgp peer=" + BGP_R1 + " infilter=pl1").c_str()}),
              "");
    EXPECT_TRUE(HoldsWithin("C--", 15s)) << Why();

    // None of it reset a session.
    EXPECT_TRUE(BothUp()) << Why();
    EXPECT_EQ(FrrCount("Connections established", 1), 1) << Why();
}

}  // namespace

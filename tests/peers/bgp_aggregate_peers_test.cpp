// BGP aggregates against real peers: frr r1 (AS 65002) on the unit's
// vlan1 announces 198.18.41.0/24, bird2 r2 (AS 65003) on vlan2 takes what
// the unit sends. The unit (AS 65001, router ID 198.18.0.1) holds the
// aggregate 198.18.40.0/21: while r1's route lies under it, bird2 gets the
// aggregate with the unit's AS as its whole path, ATOMIC_AGGREGATE and
// AGGREGATOR (65001, 198.18.0.1), beside the /24; summary-only withdraws
// the /24 and keeps the aggregate, and switching it off brings the /24
// back; a second contributor's INCOMPLETE origin is the aggregate's while
// it lasts; the last contributor's withdrawal takes the aggregate away and
// its return brings the aggregate (alone, under summary-only) back;
// deleting the aggregate withdraws it and frees the /24. A route map on
// the aggregate gives it a community and, once its entry changes, a
// prepended AS. r1 announcing the aggregate's own prefix gives the unit
// its route there while bird2 keeps the aggregate; r1 taking it back sends
// the unit's aggregate back instead, whose looped path withdraws r1's
// earlier route. With 128 more routes under it, summary-only off and on
// and the aggregate deleted and added again end with what each asks for at
// bird2. r1's lost session takes the aggregate with its contributors. The commands' refusals and SHOW BGP AGGREGATE are read on
// the same unit. One unit, as root with frr and bird2; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bgp_peers.h"
#include "ospf_route_peers.h"

namespace {

using namespace std::chrono_literals;

const std::string NET1 = "198.18.41.0/24";  // r1's route, the contributor
const std::string AGG = "198.18.40.0/21";
const std::string AGG_NET = "198.18.40.0";
const std::string NET2 = "198.18.42.0/24";  // a second contributor, ORIGIN INCOMPLETE
// The /29s r1 announces under the aggregate: enough that the walks over
// the covered routes give the main loop several turns.
constexpr uint32_t MANY = 128;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

std::string FrrR1Config()
{
    return BgpFrrConfig(65002, "198.18.0.2", BgpFrrNeighbour(BGP_UNIT1, BGP_UNIT_AS, {"advertisement-interval 0"})) +
           " address-family ipv4 unicast\n  network " + NET1 + "\n exit-address-family\n"
           "route-map INC permit 10\n set origin incomplete\n";
}

class BgpAggregatePeersTest : public BgpPeersTest {
protected:
    std::string BirdRoute(const std::string &prefix) { return BgpBirdc(Bird(0), "show route all " + prefix); }
    bool AtBird(const std::string &prefix) { return has(BirdRoute(prefix), "BGP.as_path"); }
    // Whether bird2 holds the aggregate and r1's /24 as asked, within `limit`.
    bool BirdHolds(bool aggregate, bool net1, std::chrono::milliseconds limit)
    {
        return OspfWait([&] { return AtBird(AGG) == aggregate && AtBird(NET1) == net1; }, limit);
    }
    bool BothUp()
    {
        return PeerState(BGP_R1) == "Established" && PeerState(BGP_R2) == "Established" &&
               BgpFrrEstablished(Frr(0), BGP_UNIT1) && BgpBirdEstablished(Bird(0), "unit");
    }
    // r1's network statement for the prefix (with its words after the
    // prefix), given or taken back.
    void R1Announces(const std::string &prefix, bool announce, const std::string &after = "")
    {
        ASSERT_TRUE(OspfFrrConfigure(Frr(0).frr, {"router bgp 65002", "address-family ipv4 unicast",
                                                  (announce ? "network " : "no network ") + prefix + after}));
    }
    // The RIB's count of aggregate and withdrawn paths, "1 0".
    std::string AggregateAndWithdrawnPaths()
    {
        const std::string shown = Command("show bgp counters=rib");
        const auto count = [&](const std::string &label) {
            const std::vector<std::string> words = BgpWordsOfLineWith(shown, label + ":");
            return words.size() == 3 ? words[2] : "?";
        };
        return count("Aggregate Paths") + " " + count("Withdrawn Paths");
    }
    // How many routes bird2 holds; -1 when it does not say.
    int64_t BirdCount()
    {
        const std::vector<std::string> words =
            BgpWordsOfLineWith(BgpBirdc(Bird(0), "show route count"), "routes for");
        return words.empty() ? -1 : std::strtoll(words[0].c_str(), nullptr, 10);
    }
    // r1's network statements for the /29s of 198.18.44.0/22, given or taken back.
    void R1ManyAnnounce(bool announce)
    {
        std::vector<std::string> argv = {"vtysh", "--vty_socket", Frr(0).frr.dir, "-c", "configure terminal",
                                         "-c", "router bgp 65002", "-c", "address-family ipv4 unicast"};
        for (uint32_t i = 0; i < MANY; i++) {
            argv.push_back("-c");
            argv.push_back((announce ? "network 198.18." : "no network 198.18.") + std::to_string(44 + i / 32) + "." +
                           std::to_string(i % 32 * 8) + "/29");
        }
        ASSERT_TRUE(Host(0).Run(argv, nullptr, 30s));
    }
    // bird2's line of its session with the unit: its "since" time changes
    // when the session is made again.
    std::string BirdSession()
    {
        const std::vector<std::string> lines = FrontHostsLinesWith(BgpBirdc(Bird(0), "show protocols unit"), "unit");
        return lines.empty() ? "" : lines.back();
    }
    // Whether two of bird2's lines show the same session: the same text and
    // the same time of its last change, which bird2 works out again at each
    // display, so that its milliseconds can differ by a few.
    static bool SameBirdSession(const std::string &a, const std::string &b)
    {
        static const std::regex since(R"((\d\d):(\d\d):(\d\d)\.(\d{3}))");
        std::smatch ma, mb;
        if (!std::regex_search(a, ma, since) || !std::regex_search(b, mb, since))
            return a == b;
        const auto ms = [](const std::smatch &m) {
            return ((std::stol(m[1]) * 60 + std::stol(m[2])) * 60 + std::stol(m[3])) * 1000 + std::stol(m[4]);
        };
        return ma.prefix() == mb.prefix() && ma.suffix() == mb.suffix() && std::labs(ms(ma) - ms(mb)) <= 10;
    }
    std::string Why()
    {
        return Command("show bgp route") + Command("show bgp aggregate") + Peer(BGP_R1) + Peer(BGP_R2) + "r1:\n" +
               BgpFrrVtysh(Frr(0), "show bgp ipv4 unicast") + "r2:\n" +
               BgpBirdc(Bird(0), "show route all") + BgpBirdc(Bird(0), "show protocols all unit");
    }
};

TEST_F(BgpAggregatePeersTest, AggregateFollowsItsContributorsAndSummaryOnly)
{
    ASSERT_EQ(StartBgp("bag", 2, 1), "");
    ASSERT_TRUE(BgpFrrStart(Frr(0), FrrR1Config()));
    ASSERT_EQ(StartBird(1, "bagr2", BgpBirdConfig("198.18.0.3", "unit", BGP_R2, 65003, "198.18.2.1", BGP_UNIT_AS)),
              "");
    const std::string peer = " holdtime=3 keepalive=1 connectretry=1 capabilitymatching=loose minrouteadvert=0";
    ASSERT_EQ(Configure({"set bgp selection_timer=3", ("add bgp peer=" + BGP_R1 + " remoteas=65002" + peer).c_str(),
                         ("add bgp peer=" + BGP_R2 + " remoteas=65003 sendcommunity=yes" + peer).c_str(),
                         ("enable bgp peer=" + BGP_R1).c_str(), ("enable bgp peer=" + BGP_R2).c_str()}),
              "");
    ASSERT_TRUE(OspfWait([&] { return BothUp(); }, 15s)) << Why();
    ASSERT_TRUE(BirdHolds(false, true, 10s)) << Why();
    const std::string session = BirdSession();
    ASSERT_TRUE(has(session, "Established")) << session;

    // No aggregate yet, and the refused commands make none.
    EXPECT_TRUE(Answers("show bgp aggregate", "No aggregate routes available."));
    const struct {
        std::string line;
        std::string answer;
    } refusals[] = {
        {"add bgp aggregate=198.18.41.0/21", "Specified IP address and mask values are inconsistent"},
        {"add bgp aggregate=" + AGG + " routemap=nomap", "Specified ROUTEMAP does not exist in the route map list"},
        {"set bgp aggregate=" + AGG + " summary=yes", "AGGREGATE ENTRY not found"},
        {"delete bgp aggregate=" + AGG, "AGGREGATE ENTRY not found"},
    };
    for (const auto &r : refusals)
        EXPECT_TRUE(Answers(r.line, r.answer));
    EXPECT_TRUE(Answers("show bgp aggregate", "No aggregate routes available."));

    // The aggregate formed from r1's route: bird2 has it with the unit's
    // AS alone, IGP (the contributor's origin), ATOMIC_AGGREGATE and
    // AGGREGATOR, through the unit; the /24 stays.
    ASSERT_TRUE(Answers("add bgp aggregate=" + AGG, "Operation successful"));
    EXPECT_TRUE(Answers("add bgp aggregate=" + AGG, "AGGREGATE ENTRY already exists"));
    ASSERT_TRUE(BirdHolds(true, true, 10s)) << Why();
    const std::string atBird = BirdRoute(AGG);
    for (const std::string &part : {std::string("BGP.as_path: 65001\n"), std::string("BGP.origin: IGP"),
                                    std::string("BGP.atomic_aggr"), std::string("BGP.aggregator: 198.18.0.1 AS65001"),
                                    std::string("via 198.18.2.1")})
        EXPECT_TRUE(has(atBird, part)) << part << " not in\n" << atBird;
    EXPECT_TRUE(has(BirdRoute(NET1), "BGP.as_path: 65001 65002\n")) << BirdRoute(NET1);
    const std::string shown = Command("show bgp aggregate");
    EXPECT_TRUE(has(shown, "BGP aggregate entries")) << shown;
    EXPECT_EQ(BgpWordsOfLineWith(shown, AGG), (std::vector<std::string>{AGG, "No", "-"})) << shown;

    // Summary-only: the /24 is withdrawn from bird2, the aggregate stays;
    // switched off, the /24 comes back.
    ASSERT_TRUE(Answers("set bgp aggregate=" + AGG + " summary=yes", "Operation successful"));
    EXPECT_TRUE(BirdHolds(true, false, 10s)) << Why();
    EXPECT_EQ(BgpWordsOfLineWith(Command("show bgp aggregate"), AGG), (std::vector<std::string>{AGG, "Yes", "-"}));
    // The unit's RIB marks the aggregate route "a" and the summarised /24 "s".
    const std::string rib = Command("show bgp route");
    EXPECT_EQ(BgpWordsOfLineWith(rib, AGG), (std::vector<std::string>{"a", AGG, "0.0.0.0", "IGP", "-", "100"})) << rib;
    EXPECT_TRUE(has(rib, "  s " + NET1)) << rib;
    ASSERT_TRUE(Answers("set bgp aggregate=" + AGG + " summary=no", "Operation successful"));
    EXPECT_TRUE(BirdHolds(true, true, 10s)) << Why();
    ASSERT_TRUE(Answers("set bgp aggregate=" + AGG + " summary=yes", "Operation successful"));
    EXPECT_TRUE(BirdHolds(true, false, 10s)) << Why();

    // A second contributor with ORIGIN INCOMPLETE makes the aggregate's
    // INCOMPLETE and, under summary-only, is not announced itself; when it
    // goes, the aggregate stays with ORIGIN IGP.
    R1Announces(NET2, true, " route-map INC");
    EXPECT_TRUE(OspfWait([&] { return has(BirdRoute(AGG), "BGP.origin: Incomplete"); }, 10s)) << Why();
    EXPECT_TRUE(has(Command("show bgp route"), NET2)) << Why();
    EXPECT_FALSE(AtBird(NET2)) << Why();
    R1Announces(NET2, false, " route-map INC");
    EXPECT_TRUE(OspfWait([&] { return has(BirdRoute(AGG), "BGP.origin: IGP"); }, 10s)) << Why();
    EXPECT_TRUE(BirdHolds(true, false, 0s)) << Why();
    EXPECT_EQ(AggregateAndWithdrawnPaths(), "1 0") << Command("show bgp counters=rib");

    // The last contributor withdrawn by r1: the aggregate goes too; back,
    // it brings the aggregate alone.
    R1Announces(NET1, false);
    EXPECT_TRUE(BirdHolds(false, false, 10s)) << Why();
    EXPECT_FALSE(has(Command("show bgp route"), "198.18.40.0")) << Why();
    R1Announces(NET1, true);
    EXPECT_TRUE(BirdHolds(true, false, 10s)) << Why();
    // Still alone over the next selection rounds: the /24 is not let through.
    EXPECT_FALSE(OspfWait([&] { return AtBird(NET1); }, 7s)) << Why();

    // Deleted, the aggregate is withdrawn and the /24 announced again.
    ASSERT_TRUE(Answers("delete bgp aggregate=" + AGG, "Operation successful"));
    EXPECT_TRUE(BirdHolds(false, true, 10s)) << Why();
    EXPECT_TRUE(Answers("show bgp aggregate", "No aggregate routes available."));
    // The withdrawn aggregate route freed, nothing left counted.
    EXPECT_TRUE(OspfWait([&] { return AggregateAndWithdrawnPaths() == "0 0"; }, 8s))
        << Command("show bgp counters=rib");

    // A route map on the aggregate: its community reaches bird2 (its local
    // preference stays inside the unit); the aggregate's map taken away and
    // given again re-advertises it without and with the community.
    ASSERT_EQ(Configure({"add ip routemap=agg1 entry=10 set community=65001:40 localpref=300"}), "");
    ASSERT_TRUE(Answers("add bgp aggregate=" + AGG + " routemap=agg1", "Operation successful"));
    EXPECT_TRUE(OspfWait([&] { return has(BirdRoute(AGG), "BGP.community: (65001,40)"); }, 10s)) << Why();
    EXPECT_EQ(BgpWordsOfLineWith(Command("show bgp aggregate"), AGG), (std::vector<std::string>{AGG, "No", "agg1"}));
    ASSERT_TRUE(Answers("set bgp aggregate=" + AGG + " routemap=", "Operation successful"));
    EXPECT_TRUE(OspfWait([&] { return AtBird(AGG) && !has(BirdRoute(AGG), "BGP.community"); }, 10s)) << Why();
    EXPECT_EQ(BgpWordsOfLineWith(Command("show bgp aggregate"), AGG), (std::vector<std::string>{AGG, "No", "-"}));
    ASSERT_TRUE(Answers("set bgp aggregate=" + AGG + " routemap=agg1", "Operation successful"));
    EXPECT_TRUE(OspfWait([&] { return has(BirdRoute(AGG), "BGP.community: (65001,40)"); }, 10s)) << Why();
    // SUMMARY alone keeps the map.
    ASSERT_TRUE(Answers("set bgp aggregate=" + AGG + " summary=yes", "Operation successful"));
    EXPECT_TRUE(BirdHolds(true, false, 10s)) << Why();
    EXPECT_TRUE(has(BirdRoute(AGG), "BGP.community: (65001,40)")) << Why();
    EXPECT_EQ(BgpWordsOfLineWith(Command("show bgp aggregate"), AGG), (std::vector<std::string>{AGG, "Yes", "agg1"}));
    // The map's entry changed: the aggregate follows; the map in use cannot go.
    ASSERT_EQ(Configure({"add ip routemap=agg1 entry=10 set aspath=65001"}), "");
    EXPECT_TRUE(OspfWait([&] { return has(BirdRoute(AGG), "BGP.as_path: 65001 65001\n"); }, 10s)) << Why();
    EXPECT_TRUE(has(BirdRoute(AGG), "BGP.community: (65001,40)")) << Why();
    EXPECT_TRUE(Answers("delete ip routemap=agg1", "ROUTEMAP \"agg1\" is used by a BGP AGGREGATE"));

    // r1 announces the aggregate's own prefix too: r1's route is the
    // unit's route to it, though the aggregate's map gave the aggregate a
    // higher local preference, while bird2 is still told about the aggregate.
    R1Announces(AGG, true);
    const auto r1Installed = [&] {
        for (const ospfIpRouteT &route : OspfIpRoutes(Command("show ip route"), AGG_NET))
            if (route.protocol == "bgp" && route.nextHop == BGP_R1 && route.mask == "255.255.248.0")
                return true;
        return false;
    };
    EXPECT_TRUE(OspfWait(r1Installed, 10s)) << Command("show ip route") << Why();
    EXPECT_FALSE(OspfWait([&] { return has(BirdRoute(AGG), "BGP.as_path: 65001 65002"); }, 7s)) << Why();
    EXPECT_TRUE(has(BirdRoute(AGG), "BGP.atomic_aggr")) << Why();
    // r1 takes its network back and sends the unit's aggregate back in its
    // place, a path holding the unit's AS: r1's earlier route leaves the
    // route table, and bird2 keeps the aggregate, held up by the /24.
    R1Announces(AGG, false);
    EXPECT_TRUE(OspfWait([&] { return !r1Installed(); }, 10s)) << Command("show ip route") << Why();
    EXPECT_FALSE(OspfWait([&] { return !has(BirdRoute(AGG), "BGP.atomic_aggr"); }, 7s)) << Why();

    // Many covered routes: summary-only switched off and on, the aggregate
    // deleted and added again, each walk over them taking turns with the
    // main loop; bird2 ends with what each step asks for. (bird2 holds the
    // aggregate, r1's /24 and the /29s, or some of them.)
    R1ManyAnnounce(true);
    EXPECT_TRUE(OspfWait([&] { return has(Command("show bgp route"), "198.18.47.248/29"); }, 15s)) << Why();
    EXPECT_FALSE(OspfWait([&] { return BirdCount() != 1; }, 4s)) << BgpBirdc(Bird(0), "show route");
    ASSERT_TRUE(Answers("set bgp aggregate=" + AGG + " summary=no", "Operation successful"));
    EXPECT_TRUE(OspfWait([&] { return BirdCount() == MANY + 2; }, 15s)) << BirdCount();
    ASSERT_TRUE(Answers("set bgp aggregate=" + AGG + " summary=yes", "Operation successful"));
    EXPECT_TRUE(OspfWait([&] { return BirdCount() == 1; }, 15s)) << BirdCount();
    ASSERT_TRUE(Answers("delete bgp aggregate=" + AGG, "Operation successful"));
    EXPECT_TRUE(OspfWait([&] { return BirdCount() == MANY + 1 && !AtBird(AGG); }, 15s)) << BirdCount();
    ASSERT_TRUE(Answers("add bgp aggregate=" + AGG + " summary=yes", "Operation successful"));
    EXPECT_TRUE(OspfWait([&] { return BirdCount() == 1 && AtBird(AGG); }, 15s)) << BirdCount();
    R1ManyAnnounce(false);
    EXPECT_TRUE(OspfWait([&] { return !has(Command("show bgp route"), "/29"); }, 15s)) << Why();

    // None of it reset a session.
    EXPECT_TRUE(BothUp()) << Why();
    EXPECT_TRUE(SameBirdSession(BirdSession(), session)) << BirdSession() << "\n" << session;

    // r1's session lost under summary-only: its routes leave with it after
    // the hold time, and the aggregate, left without contributors, with them.
    ASSERT_TRUE(BirdHolds(true, false, 0s)) << Why();
    BgpFrrKill(Frr(0));
    EXPECT_TRUE(BirdHolds(false, false, 3s + 8s)) << Why();
    EXPECT_TRUE(OspfWait([&] { return AggregateAndWithdrawnPaths() == "0 0"; }, 8s))
        << Command("show bgp counters=rib");
    EXPECT_TRUE(BgpBirdEstablished(Bird(0), "unit")) << Why();
}

}  // namespace

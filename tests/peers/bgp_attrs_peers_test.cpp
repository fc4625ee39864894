// BGP attributes and communities against real peers. frr r1 (external,
// AS 65002, router ID 198.18.0.2) on vlan1, frr r2 (internal, AS 65001,
// router ID 198.18.0.3) on vlan2 and bird2 r3 (external, AS 65003, the
// same router ID as r1) on vlan3 announce prefixes of 198.18.60.0/22 whose
// attributes the frr routers' outbound route maps set; for each prefix the
// unit must choose the route that the step of selection under test prefers
// and flag it best. A path holding the unit's AS is dropped without a
// NOTIFICATION; communities are honoured and passed on to the internal
// peer only when it is configured to get them. The console log keeps the
// lines naming BGP communities as typed and masks an SNMP community name;
// r1's administrative shutdown is logged with its reason and its text.
// One unit, as root with frr and bird2; skipped otherwise.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bgp_peers.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

std::string Net(uint32_t third) { return "198.18." + std::to_string(third) + ".0/24"; }

// frr's outbound route map and its prefix lists: one entry per prefix
// with its set lines, then an entry passing everything else unchanged.
std::string FrrPolicy(const std::vector<std::pair<uint32_t, std::string>> &sets)
{
    std::string lists;
    std::string map;
    uint32_t seq = 10;
    for (const auto &[third, lines] : sets) {
        const std::string name = "P" + std::to_string(third);
        lists += "ip prefix-list " + name + " seq 5 permit " + Net(third) + "\n";
        map += "route-map OUT permit " + std::to_string(seq) + "\n match ip address prefix-list " + name + "\n" +
               lines + "exit\n";
        seq += 10;
    }
    return lists + map + "route-map OUT permit 1000\nexit\n";
}

// An frr router's configuration: its session to the unit's address with
// the outbound map, its networks and the map.
std::string FrrConfig(uint32_t as, const std::string &routerId, const std::string &unit,
                      const std::vector<uint32_t> &networks, const std::vector<std::pair<uint32_t, std::string>> &sets)
{
    std::string text = BgpFrrConfig(as, routerId, BgpFrrNeighbour(unit, BGP_UNIT_AS, {"advertisement-interval 0"})) +
                       " address-family ipv4 unicast\n  neighbor " + unit + " route-map OUT out\n";
    for (const uint32_t third : networks)
        text += "  network " + Net(third) + "\n";
    return text + " exit-address-family\nexit\n" + FrrPolicy(sets);
}

// r1: 60 and 69 plain; 61 with two more of its own AS; 62 INCOMPLETE; 63
// and 64 MED 50; 66 with the unit's AS in its path; 67 65002:10 no-export;
// 68 no-advertise; 71, announced later, the unit's AS too.
std::string FrrR1Config()
{
    return FrrConfig(65002, "198.18.0.2", BGP_UNIT1, {60, 61, 62, 63, 64, 66, 67, 68, 69},
                     {{61, " set as-path prepend 65002 65002\n"},
                      {62, " set origin incomplete\n"},
                      {63, " set metric 50\n"},
                      {64, " set metric 50\n"},
                      {66, " set as-path prepend 65001\n"},
                      {71, " set as-path prepend 65001\n"},
                      {67, " set community 65002:10 no-export\n"},
                      {68, " set community no-advertise\n"}});
}

// r2 (internal): 60 LOCAL_PREF 200 with a longer path than r1's; 63 with
// r1's AS as the neighbouring one and MED 10; 65 a one-AS path.
std::string FrrR2Config()
{
    return FrrConfig(BGP_UNIT_AS, "198.18.0.3", "198.18.2.1", {60, 63, 65},
                     {{60, " set local-preference 200\n set as-path prepend 65010 65011\n"},
                      {63, " set as-path prepend 65002\n set metric 10\n"},
                      {65, " set as-path prepend 65020\n"}});
}

// bird2 r3: 61, 62, 64 (MED 10) and 65 with its own one-AS path.
std::string BirdR3Config()
{
    std::string statics;
    for (const uint32_t third : {61u, 62u, 64u, 65u})
        statics += " route " + Net(third) + " blackhole;\n";
    return "router id 198.18.0.2;\n"
           "protocol device {}\n"
           "protocol static { ipv4;\n" +
           statics +
           "}\n"
           "protocol bgp unit {\n local 198.18.3.2 as 65003;\n neighbor 198.18.3.1 as 65001;\n"
           " hold time 3;\n keepalive time 1;\n connect retry time 1;\n"
           " ipv4 { import all; export filter { if source != RTS_STATIC then reject;\n"
           "  if net = " +
           Net(64) + " then bgp_med = 10;\n  accept; }; };\n}\n";
}

// One route of SHOW BGP ROUTE: its flag column and values.
struct routeRowT {
    bool best = false;
    std::string nextHop;
    std::string origin;
    std::string med;
    std::string localPref;
};

std::vector<routeRowT> RouteRows(const std::string &shown, const std::string &prefix)
{
    std::vector<routeRowT> rows;
    for (const auto &words : OspfRows(shown)) {
        size_t at = 0;
        while (at < words.size() && words[at] != prefix)
            at++;
        if (at + 4 >= words.size())
            continue;
        routeRowT row;
        for (size_t k = 0; k < at; k++)
            row.best = row.best || words[k] == ">";
        row.nextHop = words[at + 1];
        row.origin = words[at + 2];
        row.med = words[at + 3];
        row.localPref = words[at + 4];
        rows.push_back(row);
    }
    return rows;
}

// The last number on the display's line holding the label; -1 without one.
int64_t CounterOf(const std::string &shown, const std::string &label)
{
    for (const std::string &line : FrontHostsLinesWith(shown, label)) {
        const size_t end = line.find_last_of("0123456789");
        if (end == std::string::npos)
            continue;
        size_t begin = end;
        while (begin > 0 && std::isdigit(static_cast<unsigned char>(line[begin - 1])))
            begin--;
        return std::stoll(line.substr(begin, end - begin + 1));
    }
    return -1;
}

class BgpAttrsPeersTest : public BgpPeersTest {
protected:
    std::string Routes() { return Command("show bgp route"); }
    std::string AtR2(const std::string &prefix) { return BgpFrrVtysh(Frr(1), "show bgp ipv4 unicast " + prefix); }
    bool AtR3(const std::string &prefix)
    {
        return has(BgpBirdc(Bird(0), "show route all " + prefix), "BGP.as_path");
    }
    std::string Why()
    {
        return Routes() + Peer(BGP_R1) + Peer(BGP_R2) + Peer(BGP_R3) + "r2:\n" +
               BgpFrrVtysh(Frr(1), "show bgp ipv4 unicast") + "r3:\n" + BgpBirdc(Bird(0), "show route all");
    }
    bool AllUp()
    {
        return BgpFrrEstablished(Frr(0), BGP_UNIT1) && BgpFrrEstablished(Frr(1), "198.18.2.1") &&
               BgpBirdEstablished(Bird(0), "unit") && PeerState(BGP_R1) == "Established" &&
               PeerState(BGP_R2) == "Established" && PeerState(BGP_R3) == "Established";
    }
};

TEST_F(BgpAttrsPeersTest, SelectionStepsAttributesAndCommunities)
{
    ASSERT_EQ(StartBgp("bat", 3, 2), "");
    ASSERT_TRUE(BgpFrrStart(Frr(0), FrrR1Config()));
    ASSERT_TRUE(BgpFrrStart(Frr(1), FrrR2Config()));
    ASSERT_EQ(StartBird(2, "batr3", BirdR3Config()), "");
    const std::string peer = " holdtime=3 keepalive=1 connectretry=1 capabilitymatching=loose minrouteadvert=0";
    ASSERT_EQ(Configure({"set bgp selection_timer=3", ("add bgp peer=" + BGP_R1 + " remoteas=65002" + peer).c_str(),
                         ("add bgp peer=" + BGP_R2 + " remoteas=65001 sendcommunity=yes" + peer).c_str(),
                         ("add bgp peer=" + BGP_R3 + " remoteas=65003" + peer).c_str(),
                         ("enable bgp peer=" + BGP_R1).c_str(), ("enable bgp peer=" + BGP_R2).c_str(),
                         ("enable bgp peer=" + BGP_R3).c_str()}),
              "");
    ASSERT_TRUE(OspfWait([&] { return AllUp(); }, 20s)) << WhyR1() << Peer(BGP_R2) << Peer(BGP_R3);

    // Each prefix with the routes it gets and the one that must win.
    struct caseT {
        const char *step;
        uint32_t third;
        size_t routes;
        const std::string &winner;
    };
    const caseT cases[] = {
        {"LOCAL_PREF 200 from the internal peer over a shorter path", 60, 2, BGP_R2},
        {"the shorter AS path", 61, 2, BGP_R3},
        {"origin IGP over INCOMPLETE", 62, 2, BGP_R3},
        {"the lower MED from the same neighbouring AS", 63, 2, BGP_R2},
        {"MED ignored between neighbouring ASes; the lower neighbour address", 64, 2, BGP_R1},
        {"the lower router identifier over the lower neighbour address", 65, 2, BGP_R3},
    };
    EXPECT_TRUE(OspfWait(
        [&] {
            const std::string shown = Routes();
            for (const caseT &c : cases)
                if (RouteRows(shown, Net(c.third)).size() != c.routes)
                    return false;
            return true;
        },
        10s))
        << Why();
    // Selection settles after the selection timer; the winners flagged.
    EXPECT_TRUE(OspfWait(
        [&] {
            const std::string shown = Routes();
            for (const caseT &c : cases) {
                size_t best = 0;
                for (const routeRowT &row : RouteRows(shown, Net(c.third)))
                    best += row.best ? 1 : 0;
                if (best != 1)
                    return false;
            }
            return true;
        },
        10s))
        << Routes();
    const std::string shown = Routes();
    for (const caseT &c : cases) {
        for (const routeRowT &row : RouteRows(shown, Net(c.third)))
            EXPECT_EQ(row.best, row.nextHop == c.winner) << c.step << ": " << row.nextHop << "\n" << shown;
    }
    // LOCAL_PREF: the internal peer's stands, an external one gets the default.
    for (const routeRowT &row : RouteRows(shown, Net(60)))
        EXPECT_EQ(row.localPref, row.nextHop == BGP_R2 ? "200" : "100") << shown;
    for (const routeRowT &row : RouteRows(shown, Net(62)))
        EXPECT_EQ(row.origin, row.nextHop == BGP_R1 ? "INCOMPLETE" : "IGP") << shown;

    // A path holding the unit's AS: dropped without a NOTIFICATION, counted.
    EXPECT_TRUE(RouteRows(shown, Net(66)).empty()) << shown;
    const int64_t dropped = CounterOf(Command("show bgp counters=update"), "Silently dropped");
    ASSERT_GE(dropped, 1) << Command("show bgp counters=update");
    const auto notifications = [&] {
        return FrontHostsLinesWith(BgpFrrVtysh(Frr(0), "show bgp neighbor " + BGP_UNIT1), "Notifications:");
    };
    const std::vector<std::string> notified = notifications();
    ASSERT_FALSE(notified.empty()) << BgpFrrVtysh(Frr(0), "show bgp neighbor " + BGP_UNIT1);
    ASSERT_TRUE(
        OspfFrrConfigure(Frr(0).frr, {"router bgp 65002", "address-family ipv4 unicast", "network " + Net(71)}));
    EXPECT_TRUE(OspfWait(
        [&] { return CounterOf(Command("show bgp counters=update"), "Silently dropped") > dropped; }, 5s))
        << Command("show bgp counters=update");
    EXPECT_TRUE(RouteRows(Routes(), Net(71)).empty());
    EXPECT_EQ(notifications(), notified) << "r1 was sent a NOTIFICATION";
    EXPECT_TRUE(AllUp()) << WhyR1();
    EXPECT_FALSE(RouteRows(Routes(), Net(69)).empty()) << "r1's session was reset";

    // Communities: 65002:10 no-export is listed by COMMUNITY=, passed to the
    // internal peer and not to bird2; no-advertise goes to nobody.
    const std::string community = Command("show bgp route community=65002:10");
    EXPECT_EQ(RouteRows(community, Net(67)).size(), 1u) << community;
    EXPECT_TRUE(RouteRows(community, Net(69)).empty()) << community;
    EXPECT_EQ(RouteRows(Routes(), Net(68)).size(), 1u) << Routes();
    EXPECT_TRUE(OspfWait([&] { return AtR3(Net(69)) && has(AtR2(Net(69)), "198.18.1.2"); }, 5s)) << Why();
    EXPECT_TRUE(OspfWait([&] { return has(AtR2(Net(67)), "65002:10 no-export"); }, 5s)) << AtR2(Net(67));
    EXPECT_FALSE(AtR3(Net(67))) << BgpBirdc(Bird(0), "show route all " + Net(67));
    EXPECT_FALSE(AtR3(Net(68))) << BgpBirdc(Bird(0), "show route all " + Net(68));
    EXPECT_FALSE(has(AtR2(Net(68)), "65002")) << AtR2(Net(68));

    // Without SENDCOMMUNITY the internal peer gets the route and no COMMUNITIES.
    const std::string disable = "disable bgp peer=" + BGP_R2;
    const std::string set = "set bgp peer=" + BGP_R2 + " sendcommunity=no";
    const std::string enable = "enable bgp peer=" + BGP_R2;
    ASSERT_EQ(Configure({disable.c_str(), set.c_str(), enable.c_str()}), "");
    EXPECT_TRUE(OspfWait([&] { return AllUp() && has(AtR2(Net(67)), "198.18.1.2"); }, 15s)) << Why();
    const std::string atR2 = AtR2(Net(67));
    EXPECT_FALSE(has(atR2, "Community")) << atR2;

    // SET BGP LOCALPREF changes the default given to external peers' routes.
    ASSERT_EQ(Configure({"set bgp localpref=150"}), "");
    ASSERT_TRUE(OspfFrrConfigure(Frr(0).frr, {"router bgp 65002", "address-family ipv4 unicast", "network " + Net(70)}));
    EXPECT_TRUE(OspfWait(
        [&] {
            const std::vector<routeRowT> rows = RouteRows(Routes(), Net(70));
            return rows.size() == 1 && rows[0].localPref == "150";
        },
        5s))
        << Routes();

    // The console log: BGP communities are route attributes, logged as
    // typed; an SNMP community is an access name, masked.
    ASSERT_EQ(Configure({"create snmp community=batsecret7 access=read"}), "");
    const auto consoleLog = [&] {
        std::ifstream file(unit_.board + "/console.log", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    };
    EXPECT_TRUE(OspfWait([&] { return has(consoleLog(), "create snmp community=******** access=read"); }, 5s))
        << consoleLog();
    const std::string logged = consoleLog();
    EXPECT_FALSE(has(logged, "batsecret7")) << logged;
    for (const std::string &typed : {std::string("show bgp route community=65002:10"), BGP_R2 + " remoteas=65001 sendcommunity=yes",
                                     BGP_R2 + " sendcommunity=no"})
        EXPECT_TRUE(has(logged, typed)) << typed << "\n" << logged;

    // r1 shuts the session down with a message: the Cease's reason and the
    // operator's text reach the unit's log.
    ASSERT_TRUE(OspfFrrConfigure(Frr(0).frr, {"router bgp 65002", "neighbor " + BGP_UNIT1 +
                                                                      " shutdown message planned work on r1 #42"}));
    const std::string shutdown = "Shutdown text: \"planned work on r1 #42\"";
    EXPECT_TRUE(OspfWait([&] { return has(Log(), shutdown); }, 10s)) << Log();
    const std::string log = Log();
    const std::string received = "NOTIFICATION received from BGP Peer " + BGP_R1 + ":";
    const std::string cease = log.substr(std::min(log.rfind(received), log.size()));
    EXPECT_TRUE(has(cease, "Cease error, Administrative Shutdown") && has(cease, shutdown)) << log;
}

}  // namespace

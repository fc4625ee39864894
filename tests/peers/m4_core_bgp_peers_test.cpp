// The routed core's BGP edge: unit U1 (AS 65001) with frr r1 (AS 65002) on
// vlan1 and bird2 r2 (AS 65003) on vlan2, both sessions signed with TCP
// MD5, and hosts h1 (198.18.10.2) in VLAN 10 and h2 (198.18.20.2) in VLAN
// 20 behind it. U1 announces its two VLAN prefixes by network statements;
// r1 announces 198.18.51.0/24 with community 65002:10, r2 198.18.52.0/24.
// On r2's session U1's inbound route map gives r2's routes local
// preference 250 and community 65001:30, and its outbound one gives U1's
// own prefixes community 65001:20 in place of any, and adds 65001:21 to
// the communities of the others. Checked: both sessions Established on
// both sides; the VLAN prefixes at both peers with U1's AS alone, each
// peer's route at the other with 65001 prepended; the inbound map's
// effects in U1's RIB and, for the community, at r1 (on the wire too, in
// UPDATEs that carry no LOCAL_PREF); the outbound communities at r2,
// 65001:20 on U1's prefixes only, 65001:21 beside r1's own on r1's route;
// r1 reaches h1 and h2 through U1. Killing r1's bgpd takes its route out
// of U1's route table and chip model within the hold time. Then CREATE
// CONFIG, SET CONFIG, a board reset and bgpd started again: the same
// checks hold with nothing retyped, and the configuration written anew is
// the same file. One unit, as root with frr and bird2; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "bgp_peers.h"
#include "ospf_route_peers.h"
#include "system_shown_file.h"

namespace {

using namespace std::chrono_literals;

const std::string NET_R1 = "198.18.51.0";  // r1's, community 65002:10
const std::string NET_R2 = "198.18.52.0";  // r2's
const std::string NET_H1 = "198.18.10.0";  // VLAN 10, h1's
const std::string NET_H2 = "198.18.20.0";  // VLAN 20, h2's
const std::string H1 = "198.18.10.2";
const std::string H2 = "198.18.20.2";
const std::string KEY_R1 = "m4bkeyone";
const std::string KEY_R2 = "m4bkeytwo";
constexpr char SCRIPT[] = "m4bgp.cfg";
constexpr char SECOND_SCRIPT[] = "m4bgp2.cfg";
// The hold time the sessions agree on and the margin of a loaded machine.
constexpr auto HOLD_WAIT = 3s + 3s;

// r1 on port 1 (vlan1), r2 on port 2 (vlan2), h1 on port 3 (VLAN 10), h2
// on port 4 (VLAN 20).
std::string hostAddress(uint32_t h)
{
    static const char *const nets[] = {"1", "2", "10", "20"};
    return std::string("198.18.") + nets[h] + ".2";
}

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

std::string frrR1Config()
{
    return BgpFrrConfig(65002, "198.18.0.2",
                        BgpFrrNeighbour(BGP_UNIT1, BGP_UNIT_AS, {"advertisement-interval 0", "password " + KEY_R1})) +
           " address-family ipv4 unicast\n  neighbor " + BGP_UNIT1 + " send-community\n  network " + NET_R1 +
           "/24 route-map COMM\n exit-address-family\n"
           "route-map COMM permit 10\n set community 65002:10\n";
}

// bird2 r2: its static route announced; after an error (the unit's reset
// ends the session by the hold timer) it tries again within 2 s, not 60.
std::string birdR2Config()
{
    return "router id 198.18.0.3;\n"
           "protocol device {}\n"
           "protocol static { ipv4; route " +
           NET_R2 +
           "/24 blackhole; }\n"
           "protocol bgp unit {\n local 198.18.2.2 as 65003;\n neighbor 198.18.2.1 as 65001;\n"
           " hold time 3;\n keepalive time 1;\n connect retry time 1;\n error wait time 1, 2;\n password \"" +
           KEY_R2 +
           "\";\n"
           " ipv4 { import all; export where source = RTS_STATIC; };\n}\n";
}

// The "string" of frr's JSON object `"key":{"string":"...", ...}` (of the
// first path); empty when there is none.
std::string frrJsonString(const std::string &json, const std::string &key)
{
    const size_t object = json.find("\"" + key + "\":{");
    const std::string head = "\"string\":\"";
    const size_t at = object == std::string::npos ? object : json.find(head, object);
    if (at == std::string::npos)
        return "";
    const size_t value = at + head.size();
    return json.substr(value, json.find('"', value) - value);
}

// The value of bird's route attribute line "\tBGP.name: value" in the
// route's display; "none" when there is no such line.
std::string birdAttribute(const std::string &shown, const std::string &name)
{
    const std::vector<std::string> lines = FrontHostsLinesWith(shown, "BGP." + name + ":");
    if (lines.empty())
        return "none";
    std::string value = lines[0].substr(lines[0].find(':') + 1);
    value.erase(0, value.find_first_not_of(' '));
    value.erase(value.find_last_not_of(" \r") + 1);
    return value;
}

class M4CoreBgpPeersTest : public BgpPeersTest {
protected:
    std::string Routes() { return Command("show bgp route"); }
    std::string FrrRoute(const std::string &net)
    {
        return BgpFrrVtysh(Frr(0), "show bgp ipv4 unicast " + net + "/24 json");
    }
    std::string BirdRoute(const std::string &net) { return BgpBirdc(Bird(0), "show route all " + net + "/24"); }

    // What does not hold yet of the sessions, advertisements and route-map
    // effects, one name each; empty when everything does.
    std::string Faults()
    {
        std::string faults;
        const auto check = [&](bool holds, const char *name) {
            if (!holds)
                faults += std::string(name) + "; ";
        };
        check(PeerState(BGP_R1) == "Established" && BgpFrrSummaryUp(Frr(0), BGP_UNIT1), "r1 session");
        check(PeerState(BGP_R2) == "Established" && BgpBirdEstablished(Bird(0), "unit") &&
                  has(BgpBirdc(Bird(0), "show protocols"), "Established"),
              "r2 session");
        for (const std::string &net : {NET_H1, NET_H2}) {
            check(frrJsonString(FrrRoute(net), "aspath") == "65001", "own prefix at r1");
            const std::string atBird = BirdRoute(net);
            check(birdAttribute(atBird, "as_path") == "65001", "own prefix at r2");
            check(has(birdAttribute(atBird, "community"), "(65001,20)"), "outbound community at r2");
        }
        const std::string r2AtR1 = FrrRoute(NET_R2);
        check(frrJsonString(r2AtR1, "aspath") == "65001 65003", "r2's route at r1");
        check(has(frrJsonString(r2AtR1, "community"), "65001:30"), "inbound community at r1");
        const std::string r1AtBird = BirdRoute(NET_R1);
        check(birdAttribute(r1AtBird, "as_path") == "65001 65002", "r1's route at r2");
        check(birdAttribute(r1AtBird, "community") == "(65001,21) (65002,10)", "outbound community added to r1's");
        const std::string routes = Routes();
        const std::vector<std::string> r1Line = BgpWordsOfLineWith(routes, NET_R1 + "/24");
        const std::vector<std::string> r2Line = BgpWordsOfLineWith(routes, NET_R2 + "/24");
        check(BgpHasWord(r2Line, "250"), "inbound local preference");
        check(BgpHasWord(r1Line, "100") && !BgpHasWord(r1Line, "250"), "r1's route untouched");
        check(!BgpWordsOfLineWith(routes, NET_H1 + "/24").empty() &&
                  !BgpWordsOfLineWith(routes, NET_H2 + "/24").empty(),
              "own prefixes in the RIB");
        const std::string tagged = Command("show bgp route community=65001:30");
        check(has(tagged, NET_R2 + "/24") && !has(tagged, NET_R1 + "/24"), "inbound community in the RIB");
        check(InRouteTable(NET_R1) && InRouteTable(NET_R2), "learned routes in the route table");
        return faults;
    }
    // Whether r1 reaches both hosts through the unit.
    bool HostsReached()
    {
        for (const std::string &host : {H1, H2}) {
            std::string shown;
            if (!Host(0).Run({"ping", "-c", "2", "-i", "0.2", "-W", "1", host}, &shown, 10s) ||
                !has(shown, " 2 received"))
                return false;
        }
        return true;
    }
    std::string Why()
    {
        return Routes() + Command("show ip route") + Peer(BGP_R1) + Peer(BGP_R2) + "r1:\n" +
               BgpFrrVtysh(Frr(0), "show bgp ipv4 unicast") + BgpFrrVtysh(Frr(0), "show bgp summary") +
               FrrRoute(NET_R2) + "r2:\n" + BgpBirdc(Bird(0), "show route all") +
               BgpBirdc(Bird(0), "show protocols all unit");
    }
    // CREATE CONFIG=name, then the file's lines as SHOW FILE displays them.
    std::vector<std::string> ConfigWritten(const std::string &name)
    {
        const std::string shown = Command("create config=" + name);
        EXPECT_TRUE(has(shown, "Operation successful")) << shown;
        return SystemShownFileLines(Command("show file=flash:" + name), "flash:" + name);
    }
};

TEST_F(M4CoreBgpPeersTest, SessionsRoutesRouteMapsAndDeathHoldAgainAfterAReset)
{
    ASSERT_EQ(StartBgp("m4b", 4, 1, {}, false, hostAddress), "");
    ASSERT_TRUE(Host(2).Run({"ip", "route", "add", "default", "via", "198.18.10.1"}));
    ASSERT_TRUE(Host(3).Run({"ip", "route", "add", "default", "via", "198.18.20.1"}));
    ASSERT_TRUE(BgpFrrStart(Frr(0), frrR1Config()));
    ASSERT_EQ(StartBird(1, "m4br2", birdR2Config()), "");
    const std::string timers =
        " holdtime=3 keepalive=1 connectretry=1 capabilitymatching=loose minrouteadvert=0 sendcommunity=yes";
    ASSERT_EQ(Configure({"set bgp selection_timer=3",
                         ("add ip prefixlist=own entry=1 prefix=" + NET_H1 + " masklength=24").c_str(),
                         ("add ip prefixlist=own entry=2 prefix=" + NET_H2 + " masklength=24").c_str(),
                         "add ip routemap=in2 entry=10 set localpref=250 community=65001:30",
                         "add ip routemap=out2 entry=10 match prefixlist=own",
                         "add ip routemap=out2 entry=10 set community=65001:20",
                         "add ip routemap=out2 entry=20 set community=65001:21 add=yes",
                         ("add bgp peer=" + BGP_R1 + " remoteas=65002 authentication=md5 password=" + KEY_R1 +
                          timers)
                             .c_str(),
                         ("add bgp peer=" + BGP_R2 + " remoteas=65003 authentication=md5 password=" + KEY_R2 +
                          " inroutemap=in2 outroutemap=out2" + timers)
                             .c_str(),
                         ("enable bgp peer=" + BGP_R1).c_str(), ("enable bgp peer=" + BGP_R2).c_str(),
                         ("add bgp network=" + NET_H1 + "/24").c_str(), ("add bgp network=" + NET_H2 + "/24").c_str()}),
              "");
    std::string faults;
    EXPECT_TRUE(OspfWait([&] { return (faults = Faults()).empty(); }, 25s)) << faults << "\n" << Why();
    EXPECT_TRUE(OspfWait([&] { return HostsReached(); }, 10s)) << Why();
    EXPECT_TRUE(OspfWait([&] { return InChips(NET_R1) && InChips(NET_R2); }, 5s)) << Command("show switch table=ip");

    // On the wire to r1, sent again: r2's route with the inbound map's
    // community, and no UPDATE with LOCAL_PREF (5), which stays inside the
    // unit's AS (frr would drop it unseen).
    const std::string file = CaptureFile("tor1");
    auto capture = BgpCaptureStart(Host(0), file, 4);
    ASSERT_EQ(Configure({("reset bgp peer=" + BGP_R1 + " soft=out").c_str()}), "");
    OspfCaptureEnd(capture, 4);
    const auto updates = BgpMessagesOf(
        BgpDecoded(Host(0), file,
                   {"bgp.nlri_prefix", "bgp.update.path_attribute.type_code", "bgp.update.path_attribute.community_as",
                    "bgp.update.path_attribute.community_value"}),
        2, BGP_UNIT1);
    ASSERT_FALSE(updates.empty());
    bool tagged = false;
    for (const bgpMessageT &update : updates) {
        EXPECT_FALSE(has("," + update.fields[1] + ",", ",5,")) << update.fields[0] << ": " << update.fields[1];
        tagged = tagged || (has(update.fields[0], NET_R2) && update.fields[2] == "65001" && update.fields[3] == "30");
    }
    EXPECT_TRUE(tagged) << "no UPDATE of " << NET_R2 << " with 65001:30";

    // r1's bgpd killed: its route leaves the route table and the chips
    // within the hold time; r2's stays.
    BgpFrrKill(Frr(0));
    EXPECT_TRUE(OspfWait([&] { return !InRouteTable(NET_R1) && !InChips(NET_R1); }, HOLD_WAIT)) << Why();
    EXPECT_TRUE(InRouteTable(NET_R2) && InChips(NET_R2)) << Why();
    EXPECT_TRUE(OspfWait([&] { return birdAttribute(BirdRoute(NET_R1), "as_path") == "none"; }, 5s))
        << BirdRoute(NET_R1);

    // Saved, booted from and frr started again: everything back with
    // nothing retyped.
    const std::vector<std::string> written = ConfigWritten(SCRIPT);
    ASSERT_FALSE(written.empty());
    const std::string answer = Command(std::string("set config=") + SCRIPT);
    ASSERT_TRUE(has(answer, "Operation successful")) << answer;
    const size_t console = ConsoleLength();
    ASSERT_TRUE(FrontHostsUnitReset(unit_));
    ASSERT_TRUE(BgpFrrStart(Frr(0), frrR1Config()));
    EXPECT_TRUE(OspfWait([&] { return (faults = Faults()).empty(); }, 40s))
        << faults << "\n" << Why() << ConsoleSince(console);
    EXPECT_TRUE(OspfWait([&] { return HostsReached(); }, 10s)) << Why();
    EXPECT_TRUE(OspfWait([&] { return InChips(NET_R1) && InChips(NET_R2); }, 5s)) << Command("show switch table=ip");
    EXPECT_EQ(ConfigWritten(SECOND_SCRIPT), written);
}

}  // namespace

// BGP's saved configuration against real peers: frr r1 (AS 65002, MD5 key)
// on the unit's vlan1 announces 198.18.41.0/24 with community 65002:10,
// bird2 r2 (AS 65003) on vlan2 announces 198.18.42.0/24. The unit has r1
// on a policy of its own with an inbound route map (community list 5:
// MED 7) and r2 on template 1, whose outbound route map prepends the
// unit's AS twice to paths of AS-path list 3 and which sends communities.
// The unit originates a network statement's route and the imported static
// routes, aggregates 198.18.40.0/21 over r1's route, and has its back-off
// and memory limit changed; it is a member of confederation 100 (with
// member AS 65010 listed), which is the AS frr and bird2 see.
// CREATE CONFIG and SET CONFIG make that the boot script; after a reset
// of the board both sessions come back Established with the same routes
// and policy, nothing retyped, the key in no log, and the configuration
// written anew is the same file. One unit, as root with frr and bird2;
// skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bgp_peers.h"
#include "system_shown_file.h"

namespace {

using namespace std::chrono_literals;

const std::string NET1 = "198.18.41.0";  // from r1, community 65002:10
const std::string NET2 = "198.18.42.0";  // from r2
const std::string KEY = "bcgsecret12";
// The confederation the unit is a member of: what its external peers see.
constexpr uint32_t CONFEDERATION = 100;
const std::string NET_STATEMENT = "198.18.70.0";  // a network statement's and a static route's
const std::string NET_STATIC = "198.18.71.0";     // imported with the static routes
const std::string AGGREGATE = "198.18.40.0/21";   // over NET1
constexpr char SCRIPT[] = "bgp.cfg";
constexpr char SECOND_SCRIPT[] = "bgpagain.cfg";

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

std::string FrrR1Config()
{
    return BgpFrrConfig(65002, "198.18.0.2",
                        BgpFrrNeighbour(BGP_UNIT1, CONFEDERATION, {"advertisement-interval 0", "password " + KEY})) +
           " address-family ipv4 unicast\n  neighbor " + BGP_UNIT1 + " send-community\n  network " + NET1 +
           "/24 route-map COMM\n exit-address-family\n"
           "route-map COMM permit 10\n set community 65002:10\n";
}

// bird2 waits a minute (its default) before it takes a session up again
// after an error, and a hold timer run out while the unit boots from its
// reset on a loaded host is one: its shortest wait keeps the check after
// the reset about the unit.
std::string BirdR2Config()
{
    return "router id 198.18.0.3;\n"
           "protocol device {}\n"
           "protocol static { ipv4; route " +
           NET2 +
           "/24 blackhole; }\n"
           "protocol bgp unit {\n local 198.18.2.2 as 65003;\n neighbor 198.18.2.1 as " +
           std::to_string(CONFEDERATION) +
           ";\n"
           " hold time 3;\n keepalive time 1;\n connect retry time 1;\n error wait time 1,1;\n"
           " ipv4 { import all; export where source = RTS_STATIC; };\n}\n";
}

// The index of the first line that holds `part`; the line count when none does.
size_t firstWith(const std::vector<std::string> &lines, const std::string &part)
{
    return static_cast<size_t>(
        std::find_if(lines.begin(), lines.end(), [&](const std::string &line) { return has(line, part); }) -
        lines.begin());
}

class BgpConfigPeersTest : public BgpPeersTest {
protected:
    std::string Routes() { return Command("show bgp route"); }
    std::string BirdRoute(const std::string &net) { return BgpBirdc(Bird(0), "show route all " + net + "/24"); }
    std::string FrrRoute(const std::string &net) { return BgpFrrVtysh(Frr(0), "show bgp ipv4 unicast " + net + "/24"); }
    bool BothUp()
    {
        return PeerState(BGP_R1) == "Established" && PeerState(BGP_R2) == "Established" &&
               BgpFrrEstablished(Frr(0), BGP_UNIT1) && BgpBirdEstablished(Bird(0), "unit");
    }
    // The routes and what the policies did to them: r1's route in the
    // unit's RIB with MED 7 and at bird2 with the confederation and the
    // unit's AS twice and r1's community; r2's route in the RIB and at frr
    // through the unit; the unit's own routes and the aggregate at bird2
    // with the confederation alone.
    bool RoutesAndPolicy()
    {
        const std::vector<std::string> line = FrontHostsLinesWith(Routes(), NET1);
        const std::string atBird = BirdRoute(NET1);
        const std::string own = BgpBirdc(Bird(0), "show route all " + NET_STATEMENT + "/24") +
                                BgpBirdc(Bird(0), "show route all " + NET_STATIC + "/24") +
                                BgpBirdc(Bird(0), "show route all " + AGGREGATE);
        return !line.empty() && has(line[0], " 7 ") && has(Routes(), NET2) &&
               has(atBird, "BGP.as_path: 100 65001 65001 65002") && has(atBird, "(65002,10)") &&
               has(FrrRoute(NET2), "100 65003") && OwnRoutesAtBird(own) == 3;
    }
    // The routes bird2 shows with the confederation alone as their path.
    static size_t OwnRoutesAtBird(const std::string &shown)
    {
        size_t own = 0;
        for (std::string line : FrontHostsLinesWith(shown, "BGP.as_path:")) {
            line.erase(line.find_last_not_of(" \r") + 1);
            own += line.size() >= 16 && line.compare(line.size() - 16, 16, "BGP.as_path: 100") == 0 ? 1 : 0;
        }
        return own;
    }
    std::string Why()
    {
        return Routes() + Peer(BGP_R1) + Peer(BGP_R2) + "r1:\n" + FrrRoute(NET2) +
               BgpFrrVtysh(Frr(0), "show bgp summary") + "r2:\n" + BgpBirdc(Bird(0), "show route all") +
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

TEST_F(BgpConfigPeersTest, TheSavedConfigurationBringsBackSessionsRoutesAndPolicyAfterAReset)
{
    ASSERT_EQ(StartBgp("bcg", 2, 1), "");
    ASSERT_TRUE(BgpFrrStart(Frr(0), FrrR1Config()));
    ASSERT_EQ(StartBird(1, "bcgr2", BirdR2Config()), "");
    const std::string timers = " holdtime=3 keepalive=1 connectretry=1 minrouteadvert=0";
    ASSERT_EQ(Configure({"set bgp selection_timer=3 localpref=200 med=5 confederationid=100", "set bgp med=none",
                         "add bgp confederationpeer=65010",
                         "add ip communitylist=5 include=65002:10", "add ip aspathlist=3 include=^65002$",
                         "add ip routemap=in1 entry=10 match communitylist=5", "add ip routemap=in1 entry=10 set med=7",
                         "add ip routemap=in1 entry=20", "add ip routemap=out2 entry=10 match aspath=3",
                         "add ip routemap=out2 entry=10 set aspath=65001,65001", "add ip routemap=out2 entry=20",
                         ("add bgp peertemplate=1 outroutemap=out2 sendcommunity=yes" + timers).c_str(),
                         ("add bgp peer=" + BGP_R2 + " remoteas=65003 policytemplate=1 capabilitymatching=loose")
                             .c_str(),
                         ("add bgp peer=" + BGP_R1 + " remoteas=65002 authentication=md5 password=" + KEY +
                          " inroutemap=in1 capabilitymatching=loose" + timers)
                             .c_str(),
                         ("enable bgp peer=" + BGP_R1).c_str(), ("enable bgp peer=" + BGP_R2).c_str(),
                         ("add ip route=" + NET_STATEMENT + " mask=255.255.255.0 interface=vlan1 nexthop=198.18.1.9")
                             .c_str(),
                         ("add ip route=" + NET_STATIC + " mask=255.255.255.0 interface=vlan1 nexthop=198.18.1.9")
                             .c_str(),
                         ("add bgp network=" + NET_STATEMENT + "/24").c_str(), "add bgp import=static",
                         ("add bgp aggregate=" + AGGREGATE).c_str(), "set bgp backoff=90 low=80 basetime=20",
                         "set bgp memlimit=90"}),
              "");
    ASSERT_TRUE(OspfWait([&] { return BothUp(); }, 15s)) << Why();
    ASSERT_TRUE(OspfWait([&] { return RoutesAndPolicy(); }, 15s)) << Why();

    // The saved lines: the shortest forms, only what differs from the
    // defaults, and the lists and maps the peers name written before them.
    const std::vector<std::string> written = ConfigWritten(SCRIPT);
    ASSERT_FALSE(written.empty());
    std::string file;
    for (const std::string &line : written)
        file += line + "\n";
    for (const std::string &line : std::vector<std::string>{
             "set bgp con=100 loc=200 sele=3 ro=" + BGP_UNIT_ID, "add bgp confed=65010", "add bgp peert=1",
             "add bgp pe=" + BGP_R1 + " rem=65002",
             "set bgp pe=" + BGP_R1 + " au=MD5 pass=\"" + KEY + "\" ", "set bgp pe=" + BGP_R2 + " policyt=1",
             "ena bgp pe=" + BGP_R1, "ena bgp pe=" + BGP_R2, "add bgp agg=" + AGGREGATE, "add bgp imp=static",
             "add bgp net=" + NET_STATEMENT + "/24",
             "set bgp backoff=90 low=80 mult=100 base=20 step=1 cons=5 total=0", "set bgp memlimit=90"})
        EXPECT_NE(std::find(written.begin(), written.end(), line), written.end()) << line << "\n" << file;
    for (const std::string &line : written)
        EXPECT_FALSE(line.rfind("set bgp ", 0) == 0 && has(line, " med=")) << line;
    const size_t firstBgp = firstWith(written, "# BGP configuration");
    EXPECT_LT(firstWith(written, "peert=1"), firstWith(written, "pe=" + BGP_R2)) << file;
    for (const char *name : {"communitylist=5", "aspathlist=3", "routemap=in1", "routemap=out2"})
        EXPECT_LT(firstWith(written, name), firstBgp) << name << "\n" << file;
    const std::string answer = Command(std::string("set config=") + SCRIPT);
    EXPECT_TRUE(has(answer, "Operation successful")) << answer;

    // The reset: the script alone brings it all back.
    const size_t console = ConsoleLength();
    ASSERT_TRUE(FrontHostsUnitReset(unit_));
    EXPECT_TRUE(OspfWait([&] { return BothUp(); }, 30s)) << Why() << ConsoleSince(console);
    EXPECT_TRUE(OspfWait([&] { return RoutesAndPolicy(); }, 15s)) << Why();
    EXPECT_TRUE(has(Command("show bgp memlimit"), "BGP Memory Limit:  90%")) << Command("show bgp memlimit");
    // The key is in the saved script only: not in what the boot printed, nor in the log.
    const std::string booted = ConsoleSince(console);
    EXPECT_FALSE(has(booted, KEY)) << booted;
    const std::string log = Command("show log full");
    EXPECT_FALSE(has(log, KEY)) << log;
    EXPECT_EQ(ConfigWritten(SECOND_SCRIPT), written);
}

}  // namespace

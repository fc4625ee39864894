// BGP route flap damping against real peers: frr r1 (AS 65002, an
// external peer) on the unit's vlan1 announces 198.18.41.0/24, bird2 r2
// (AS 65003) on vlan2 takes what the unit passes on, and frr r3 (an
// internal peer in the unit's AS 65001) on vlan3 announces 198.18.43.0/24.
// Both inbound route maps give the routes damping parameter set 1 (half-
// life one minute, suppression 1500, the ceiling at the suppression
// limit). The damping commands' refusals come first, as a table of
// command lines and the text each answer holds; then r1's two flaps
// suppress its route: it stays in the RIB marked as damped while r1
// announces it, out of the route table, the chips and bird2, until its
// figure of merit has decayed to the reuse limit a minute later. Within
// that minute r3's flaps leave the damping engine as it was. Suppressed
// again, the route is freed at once by RESET BGP DAMPING and by DISABLE
// BGP DAMPING. The damping sets then survive the saved configuration and
// a reset of the board. One unit, as root with frr, bird2 and tshark;
// skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bgp_peers.h"
#include "ospf_route_peers.h"
#include "system_shown_file.h"

namespace {

using namespace std::chrono_literals;

const std::string NET1 = "198.18.41.0";  // r1's, external: damped
const std::string NET3 = "198.18.43.0";  // r3's, internal: never damped
const std::string OK = "Operation successful";
constexpr char SCRIPT[] = "bgpdamp.cfg";
constexpr char SECOND_SCRIPT[] = "bgpdamp2.cfg";

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

std::string FrrConfig(uint32_t as, const std::string &routerId, const std::string &unit, const std::string &net)
{
    return BgpFrrConfig(as, routerId, BgpFrrNeighbour(unit, BGP_UNIT_AS, {"advertisement-interval 0"})) +
           " address-family ipv4 unicast\n  network " + net + "/24\n exit-address-family\n";
}

std::string BirdR2Config()
{
    return "router id 198.18.0.3;\n"
           "protocol device {}\n"
           "protocol bgp unit {\n local 198.18.2.2 as 65003;\n neighbor 198.18.2.1 as 65001;\n"
           " hold time 3;\n keepalive time 1;\n connect retry time 1;\n"
           " ipv4 { import all; export none; };\n}\n";
}

struct commandCaseT {
    std::string line;
    std::string answer;  // a text the answer holds
};

class BgpDampingPeersTest : public BgpPeersTest {
protected:
    void Run(const std::vector<commandCaseT> &cases)
    {
        for (const commandCaseT &c : cases) {
            const std::string answer = Command(c.line);
            EXPECT_TRUE(has(answer, c.answer)) << c.line << "\n wanted: " << c.answer << "\n got: " << answer;
        }
    }

    static std::vector<std::string> Words(const std::string &line)
    {
        std::vector<std::string> words;
        std::istringstream in(line);
        for (std::string word; in >> word;)
            words.push_back(word);
        return words;
    }
    // The seconds of a time "hh:mm:ss"; -1 when it is not one.
    static int64_t Seconds(const std::string &time)
    {
        if (time.size() != 8 || time[2] != ':' || time[5] != ':')
            return -1;
        return std::strtoll(time.substr(0, 2).c_str(), nullptr, 10) * 3600 +
               std::strtoll(time.substr(3, 2).c_str(), nullptr, 10) * 60 +
               std::strtoll(time.substr(6, 2).c_str(), nullptr, 10);
    }
    // SHOW LOG with every run of blanks and line ends made one space, so
    // that an entry wrapped onto the next line reads whole.
    std::string Log()
    {
        std::string joined;
        for (const char c : Command("show log")) {
            const bool blank = c == ' ' || c == '\r' || c == '\n';
            if (!blank || (!joined.empty() && joined.back() != ' '))
                joined += blank ? ' ' : c;
        }
        return joined;
    }
    std::string Routes() { return Command("show bgp route"); }
    std::string Damping() { return Command("show bgp damping"); }
    // The RIB's line of the prefix; empty when the RIB shows none.
    std::string RouteLine(const std::string &net)
    {
        const std::vector<std::string> lines = FrontHostsLinesWith(Routes(), net + "/24");
        return lines.empty() ? "" : lines[0];
    }
    // Whether the RIB shows the prefix's route marked as damped.
    bool Damped(const std::string &net) { return has(RouteLine(net), "D " + net + "/24"); }
    bool AtBird(const std::string &net)
    {
        return has(BgpBirdc(Bird(0), "show route all " + net + "/24"), "BGP.as_path");
    }
    // Whether the route is usable everywhere (route table, chips, bird2)
    // or, with `present` false, nowhere.
    bool Everywhere(const std::string &net, bool present)
    {
        return InRouteTable(net) == present && InChips(net) == present && AtBird(net) == present;
    }
    // The count SHOW BGP DAMPING prints on its line with that label.
    std::string Count(const std::string &label) { return OspfLabel(Damping(), label); }
    bool Suppressed(uint32_t routes)
    {
        return has(Damping(), "     Suppressed Routes ........ " + std::to_string(routes) + "\r\n");
    }

    // The router's network statement off or on again, once the unit has
    // seen it: whether it did within the limit.
    bool Withdraw(bgpFrrT &r, uint32_t as, const std::string &net)
    {
        return OspfFrrConfigure(r.frr, {"router bgp " + std::to_string(as), "address-family ipv4 unicast",
                                        "no network " + net + "/24"}) &&
               OspfWait([&] { return RouteLine(net).empty(); }, 8s);
    }
    bool Announce(bgpFrrT &r, uint32_t as, const std::string &net)
    {
        return OspfFrrConfigure(r.frr, {"router bgp " + std::to_string(as), "address-family ipv4 unicast",
                                        "network " + net + "/24"}) &&
               OspfWait([&] { return !RouteLine(net).empty(); }, 8s);
    }
    // Two flaps of the route: withdrawn and announced again, twice.
    bool Flap(bgpFrrT &r, uint32_t as, const std::string &net)
    {
        return Withdraw(r, as, net) && Announce(r, as, net) && Withdraw(r, as, net) && Announce(r, as, net);
    }
    bool FlapR1() { return Flap(Frr(0), 65002, NET1); }

    // Whether the route stays out of the route table, the chips and bird2
    // for the whole time (polled).
    bool StaysAway(const std::string &net, std::chrono::milliseconds time)
    {
        const auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end) {
            if (InRouteTable(net) || InChips(net) || AtBird(net))
                return false;
            std::this_thread::sleep_for(500ms);  // the watch's step: away the whole time
        }
        return true;
    }
    bool AllUp()
    {
        return PeerState(BGP_R1) == "Established" && PeerState(BGP_R2) == "Established" &&
               PeerState(BGP_R3) == "Established" && BgpBirdEstablished(Bird(0), "unit");
    }
    std::string Why()
    {
        return Damping() + Command("show bgp damping routes") + Routes() + Command("show ip route") + Peer(BGP_R1) +
               Peer(BGP_R3) + "r2:\n" + BgpBirdc(Bird(0), "show route all");
    }
    // CREATE CONFIG=name, then the file's lines as SHOW FILE displays them.
    std::vector<std::string> ConfigWritten(const std::string &name)
    {
        const std::string shown = Command("create config=" + name);
        EXPECT_TRUE(has(shown, OK)) << shown;
        return SystemShownFileLines(Command("show file=flash:" + name), "flash:" + name);
    }
};

TEST_F(BgpDampingPeersTest, FlapsOfAnExternalPeerSuppressAndReuseItsRoute)
{
    ASSERT_EQ(StartBgp("bdp", 3, 3), "");
    ASSERT_TRUE(BgpFrrStart(Frr(0), FrrConfig(65002, "198.18.0.2", BGP_UNIT1, NET1)));
    ASSERT_EQ(StartBird(1, "bdpr2", BirdR2Config()), "");
    ASSERT_TRUE(BgpFrrStart(Frr(2), FrrConfig(BGP_UNIT_AS, "198.18.0.4", "198.18.3.1", NET3)));

    // The commands: refusals leave no set behind; the sets and damping as
    // a whole refuse changes while enabled.
    Run({
        {"create bgp damping parameterset=101", "Parameter PARAMETERSET, value too high; maximum is 100"},
        {"create bgp damping suppression=1500", "Parameter PARAMETERSET was required in the command line but not given"},
        {"create bgp damping parameterset=2 halflife=46", "Parameter HALFLIFE, value too high; maximum is 45"},
        {"create bgp damping parameterset=2 maxhold=9", "Parameter MAXHOLD, value too high; maximum is 8"},
        {"create bgp damping parameterset=5 reuse=3000", "Reuse can't be greater than suppression"},
        {"create bgp damping parameterset=1 suppression=1500 reuse=750 halflife=1 maxhold=1 description=fast", OK},
        {"create bgp damping parameterset=1", "The specified parameter set is already defined"},
        {"enable bgp damping parameterset=7", "The specified parameter set does not exist"},
        {"destroy bgp damping parameterset=x",
         "Parameter PARAMETERSET accepts a value that is either a well-known value or a decimal integer"},
        {"enable bgp damping", "DAMPING has been enabled"},
        {"enable bgp damping", "BGP Damping is already enabled"},
        {"set bgp damping parameterset=1 suppression=1600", "Parameter set 1 must be disabled for this operation"},
        {"destroy bgp damping parameterset=1", "Damping must be disabled for this operation"},
        {"destroy bgp damping parameterset=all", "Damping must be disabled for this operation"},
    });
    const std::string sets = Damping();
    EXPECT_TRUE(has(sets, "\r\nParameterset 1\r\n  fast")) << sets;
    EXPECT_TRUE(has(sets, "  Suppression ........ 1500       Reuse .......... 750\r\n")) << sets;
    EXPECT_TRUE(has(sets, "  Half life .......... 1 min      Maximum Hold ... 1:1\r\n")) << sets;
    EXPECT_TRUE(has(sets, "\r\nParameterset 0\r\n  DEFAULT")) << sets;
    for (const char *absent : {"Parameterset 2", "Parameterset 5", "Parameterset 101"})
        EXPECT_FALSE(has(sets, absent)) << absent << "\n" << sets;

    const std::string peer = " holdtime=3 keepalive=1 connectretry=1 capabilitymatching=loose minrouteadvert=0";
    ASSERT_EQ(Configure({"set bgp selection_timer=3", "add ip routemap=damp1 entry=10 set bgpdampid=1",
                         ("add bgp peer=" + BGP_R1 + " remoteas=65002 inroutemap=damp1" + peer).c_str(),
                         ("add bgp peer=" + BGP_R2 + " remoteas=65003" + peer).c_str(),
                         ("add bgp peer=" + BGP_R3 + " remoteas=65001 inroutemap=damp1" + peer).c_str(),
                         ("enable bgp peer=" + BGP_R1).c_str(), ("enable bgp peer=" + BGP_R2).c_str(),
                         ("enable bgp peer=" + BGP_R3).c_str()}),
              "");
    ASSERT_TRUE(OspfWait([&] { return AllUp(); }, 20s)) << WhyR1() << Peer(BGP_R2) << Peer(BGP_R3);
    ASSERT_TRUE(OspfWait([&] { return Everywhere(NET1, true) && InRouteTable(NET3); }, 10s)) << Why();

    // The external peer's two flaps suppress its route while r1 announces it.
    ASSERT_TRUE(FlapR1()) << Why();
    ASSERT_TRUE(OspfWait([&] { return Suppressed(1); }, 5s)) << Why();
    const std::string damping = Damping();
    EXPECT_TRUE(has(damping, "\r\nBGP Route Flap Damping\r\n")) << damping;
    EXPECT_TRUE(has(damping, "  Status ...................... ENABLED\r\n")) << damping;
    EXPECT_TRUE(has(damping, "  Routes in Engine ............ 1\r\n")) << damping;
    EXPECT_TRUE(Damped(NET1)) << Routes();
    EXPECT_TRUE(StaysAway(NET1, 5s)) << Why();
    EXPECT_TRUE(has(BgpFrrVtysh(Frr(0), "show bgp ipv4 unicast " + NET1 + "/24"), "best")) << "r1 stopped announcing";

    // The damping route table: its heading and r1's route, suppressed
    // under set 1, and nothing of the summary.
    const std::string table = Command("show bgp damping routes");
    EXPECT_TRUE(has(table, "\r\nPar  Prefix/Mask         Next Hop     Current    Pen    Num   Last St   Next St\r\n"
                           "Set                                     State  (FoM)  Flaps    Change    Change"))
        << table;
    const std::vector<std::string> rows = FrontHostsLinesWith(table, NET1 + "/24");
    ASSERT_EQ(rows.size(), 1u) << table;
    EXPECT_EQ(rows[0].find_first_not_of(' '), rows[0].find("1  " + NET1 + "/24      " + BGP_R1 + "  ")) << table;
    // After the flags: the figure of merit, capped at the suppression
    // limit and decaying; the flaps, one for each withdrawal (a return is
    // none); the time since the suppression and the
    // estimate of the time to reuse, about one half-life.
    const std::vector<std::string> words = Words(rows[0]);
    const auto flags = std::find_if(words.begin(), words.end(), [](const std::string &w) {
        return w.size() >= 2 && w.compare(w.size() - 2, 2, "iS") == 0;
    });
    ASSERT_LE(flags + 5, words.end()) << table;
    const uint32_t merit = static_cast<uint32_t>(std::strtoul(flags[1].c_str(), nullptr, 10));
    EXPECT_TRUE(merit > 750 && merit <= 1500) << table;
    EXPECT_EQ(flags[2], "2") << table;
    EXPECT_LE(Seconds(flags[3]), 30) << table;
    EXPECT_GE(Seconds(flags[4]), 30) << table;
    EXPECT_LE(Seconds(flags[4]), 80) << table;
    EXPECT_FALSE(has(table, "No routes with a history of instability")) << table;
    EXPECT_FALSE(has(table, "Routes in Engine")) << table;
    EXPECT_TRUE(has(table, "Damping Flags: S=Damping Suppressed, M=Damping Monitored")) << table;

    // While r1's route waits out its suppression: the internal peer's
    // flaps are not damped, the engine holds r1's route alone and r3's is
    // usable.
    ASSERT_TRUE(Flap(Frr(2), BGP_UNIT_AS, NET3)) << Why();
    EXPECT_TRUE(has(Damping(), "  Routes in Engine ............ 1\r\n")) << Why();
    EXPECT_TRUE(FrontHostsLinesWith(Command("show bgp damping routes"), NET3 + "/24").empty()) << Why();
    EXPECT_FALSE(Damped(NET3)) << Routes();
    EXPECT_TRUE(OspfWait([&] { return InRouteTable(NET3); }, 8s)) << Why();

    // Reused once the figure of merit has decayed to the reuse limit: the
    // ceiling is the suppression limit, one half-life above reuse, so a
    // minute and a tick or two.
    EXPECT_TRUE(OspfWait([&] { return Everywhere(NET1, true); }, 60s + 30s)) << Why();
    EXPECT_TRUE(Suppressed(0)) << Why();
    EXPECT_FALSE(Damped(NET1)) << Routes();
    const std::string log = Log();
    for (const char *change : {"suppressed", "unsuppressed"})
        EXPECT_TRUE(has(log, std::string("Damping has just ") + change + " route " + NET1 + "/24")) << log;

    // Suppressed again, RESET frees it at once.
    ASSERT_TRUE(FlapR1()) << Why();
    ASSERT_TRUE(OspfWait([&] { return Suppressed(1) && Damped(NET1); }, 5s)) << Why();
    EXPECT_TRUE(has(Command("reset bgp damping"), OK));
    EXPECT_TRUE(OspfWait([&] { return Everywhere(NET1, true); }, 8s)) << Why();
    EXPECT_TRUE(has(Damping(), "  Routes in Engine ............ 0\r\n")) << Why();
    EXPECT_TRUE(has(Damping(), "  Status ...................... ENABLED\r\n")) << Why();

    // Suppressed once more, DISABLE makes it usable and damping is off.
    ASSERT_TRUE(FlapR1()) << Why();
    ASSERT_TRUE(OspfWait([&] { return Suppressed(1) && Damped(NET1); }, 5s)) << Why();
    EXPECT_TRUE(has(Command("disable bgp damping"), "DAMPING has been disabled"));
    EXPECT_TRUE(OspfWait([&] { return Everywhere(NET1, true); }, 8s)) << Why();
    EXPECT_TRUE(has(Damping(), "  Status ...................... DISABLED\r\n")) << Why();
    EXPECT_TRUE(Suppressed(0)) << Why();
    EXPECT_TRUE(has(Command("disable bgp damping"), "BGP Damping is already disabled"));

    // The saved configuration: set 1 with its values off the defaults
    // only, set 0 once changed, damping enabled; the same after a reset.
    Run({
        {"set bgp damping parameterset=0 halflife=20", OK},
        {"enable bgp damping", "DAMPING has been enabled"},
    });
    const std::vector<std::string> written = ConfigWritten(SCRIPT);
    ASSERT_FALSE(written.empty());
    std::string file;
    for (const std::string &line : written)
        file += line + "\n";
    std::vector<std::string> set0;
    std::vector<std::string> set1;
    for (const std::string &line : written) {
        // The lines that give a set its values, not those that enable it.
        if (!has(line, "dam") || line.rfind("ena", 0) == 0 || line.rfind("dis", 0) == 0)
            continue;
        if (has(line, " par=0"))
            set0.push_back(line);
        if (has(line, " par=1 ") || (line.size() >= 6 && line.compare(line.size() - 6, 6, " par=1") == 0))
            set1.push_back(line);
    }
    ASSERT_EQ(set0.size(), 1u) << file;
    EXPECT_TRUE(has(set0[0], " hal=20")) << file;
    EXPECT_FALSE(has(set0[0], " sup=") || has(set0[0], " reu=") || has(set0[0], " max=")) << file;
    ASSERT_EQ(set1.size(), 1u) << file;
    for (const char *value : {" sup=1500", " hal=1", " max=1", "fast"})
        EXPECT_TRUE(has(set1[0], value)) << value << "\n" << file;
    EXPECT_FALSE(has(set1[0], " reu=")) << file;
    EXPECT_TRUE(has(Command(std::string("set config=") + SCRIPT), OK));

    ASSERT_TRUE(FrontHostsUnitReset(unit_));
    const std::string booted = Damping();
    EXPECT_TRUE(has(booted, "  Status ...................... ENABLED\r\n")) << booted;
    EXPECT_TRUE(has(booted, "\r\nParameterset 1\r\n  fast")) << booted;
    EXPECT_TRUE(has(booted, "  Suppression ........ 1500       Reuse .......... 750\r\n")) << booted;
    EXPECT_TRUE(has(booted, "  Half life .......... 1 min      Maximum Hold ... 1:1\r\n")) << booted;
    EXPECT_TRUE(has(booted, "  Half life .......... 20 min     Maximum Hold ... 1:4\r\n")) << booted;
    EXPECT_EQ(ConfigWritten(SECOND_SCRIPT), written);
}

}  // namespace

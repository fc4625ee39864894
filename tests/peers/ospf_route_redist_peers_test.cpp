// OSPF redistribution, external routes and the saved configuration
// against frr: the unit (ospf_route_peers.h) in the backbone with r1 on
// vlan1 (a simple password) and r2 on vlan2 (MD5), and vlan3
// 198.18.3.1/24 and vlan4 198.18.4.1/24 on front ports 3 and 4, where
// OSPF does not run. In phases: with AS external on, a static route
// becomes the unit's type-5 LSA at r1, type 2 metric 1 from the general
// defaults and type 1 metric 20 once those change; interface routes
// redistributed under a route map that lets only vlan3's network through
// with tag 7, and the route map kept from deletion while OSPF uses it; a
// limit of two static routes with three eligible gives two LSAs and the
// limit's log line; r2's redistributed static route becomes the unit's
// external route, in the chips, and h1 pings an address in it; the
// configuration saved, set as the boot script and the board reset brings
// the adjacencies, routes and LSAs back, a second save is the same file,
// its lines in the order the script runs them and the secrets only in
// their own lines. One unit, as root with frr; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ospf_route_peers.h"
#include "system_shown_file.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

constexpr char MD5_SECRET[] = "rdkey77";
constexpr char PASSWORD[] = "rdpw55";
const std::string H2_FAR = "198.18.61.10";  // h2's address in r2's redistributed network

class OspfRouteRedistPeersTest : public OspfRoutePeersRig {
protected:
    // The unit's type-5 LSA for the network as r1 holds it; empty when none.
    std::string External(const std::string &network)
    {
        return OspfFrrLsa(OspfFrrVtysh(Router(0), "show ip ospf database external"), network, OSPF_UNIT_ID);
    }
    // Whether r1 holds the unit's type-5 LSA for the network with that
    // metric type, metric and tag.
    bool ExternalIs(const std::string &network, const std::string &type, const std::string &metric,
                    const std::string &tag = "0")
    {
        const std::string lsa = External(network);
        return (has(lsa, "Metric Type: " + type + " ") || has(lsa, "Metric Type: " + type + "\n")) &&
               has(lsa, "Metric: " + metric + "\n") &&
               has(lsa, "External Route Tag: " + tag + "\n");
    }
    // The lines of the saved configuration file as SHOW FILE lists them.
    std::vector<std::string> Saved(const std::string &name)
    {
        const std::string made = Command("create config=" + name);
        EXPECT_TRUE(has(made, "Operation successful")) << made;
        return SystemShownFileLines(Command("show file=flash:" + name), "flash:" + name);
    }
    // The index of the first line that starts with `start` (or is
    // `start`, when `whole`); the line count when none.
    static size_t First(const std::vector<std::string> &lines, const std::string &start, bool whole = false)
    {
        for (size_t at = 0; at < lines.size(); at++)
            if (whole ? lines[at] == start : lines[at].rfind(start, 0) == 0)
                return at;
        return lines.size();
    }
    static std::string Joined(const std::vector<std::string> &lines)
    {
        std::string text;
        for (const std::string &line : lines)
            text += line + "\n";
        return text;
    }
    // frr r2's staticd with that configuration.
    ::testing::AssertionResult Staticd(const std::string &config)
    {
        if (!OspfFrrWrite(Router(1), "staticd.conf", config))
            return ::testing::AssertionFailure() << "no staticd configuration";
        staticd_ = OspfFrrDaemon(Router(1), "staticd");
        return ::testing::AssertionSuccess();
    }
    void TearDown() override
    {
        staticd_.reset();
        OspfRoutePeersRig::TearDown();
    }

    std::unique_ptr<TestProcess> staticd_;
};

TEST_F(OspfRouteRedistPeersTest, RedistributionExternalsAndSavedConfigurationAgainstFrr)
{
    ASSERT_EQ(Boot("ord", {{2, "p3", "eth0"}, {3, "p4", "eth0"}}), "");
    ospfFrrT &r1 = Router(0);
    ospfFrrT &r2 = Router(1);
    const std::string md5 = std::string(" ip ospf authentication message-digest\n ip ospf message-digest-key 1 md5 ") +
                            MD5_SECRET + "\n";
    const std::string password = std::string(" ip ospf authentication\n ip ospf authentication-key ") + PASSWORD + "\n";
    ASSERT_TRUE(OspfFrrStart(r1, OspfRouteR1Config("", "0", password)));
    ASSERT_TRUE(OspfFrrStart(r2, OspfRouteR2Config("0", " redistribute static\n", md5)));
    const std::string key = std::string("add ospf md5key=") + MD5_SECRET + " id=1 interface=vlan2";
    const std::string vlan1 =
        std::string("add ospf interface=vlan1 area=backbone hellointerval=1 deadinterval=3 rxmtinterval=1 "
                    "authentication=password password=") +
        PASSWORD;
    const std::string configured = Configure(
        {"create vlan=v2 vid=2", "add vlan=2 port=2", "create vlan=v3 vid=3", "add vlan=3 port=3",
         "create vlan=v4 vid=4", "add vlan=4 port=4", "enable ip",
         "add ip interface=vlan1 ipaddress=198.18.1.1 mask=255.255.255.0",
         "add ip interface=vlan2 ipaddress=198.18.2.1 mask=255.255.255.0",
         "add ip interface=vlan3 ipaddress=198.18.3.1 mask=255.255.255.0",
         "add ip interface=vlan4 ipaddress=198.18.4.1 mask=255.255.255.0", "add ospf area=backbone",
         "add ospf range=198.18.1.0 area=backbone mask=255.255.255.0",
         "add ospf range=198.18.2.0 area=backbone mask=255.255.255.0",
         vlan1.c_str(), "add ospf interface=vlan2 area=backbone hellointerval=1 deadinterval=3 rxmtinterval=1",
         key.c_str(), "set ospf interface=vlan2 authentication=md5", "set ospf routerid=198.18.0.1",
         "enable ospf log", "enable ospf"});
    ASSERT_TRUE(configured.empty()) << configured;
    ASSERT_TRUE(BothFull());

    // A static route with AS external on: the unit's type-5 LSA at r1 with
    // the general defaults, type 2 metric 1; type 1 metric 20 once the
    // general metric type and metric change.
    const std::string statics = Configure(
        {"set ospf asexternal=on", "add ip route=198.18.60.0 mask=255.255.255.0 interface=vlan1 nexthop=198.18.1.2"});
    EXPECT_TRUE(statics.empty()) << statics;
    EXPECT_TRUE(OspfWait([&] { return ExternalIs("198.18.60.0", "2", "1"); }, OSPF_ROUTE_WAIT))
        << OspfFrrVtysh(r1, "show ip ospf database external") << Command("show ospf lsa");
    EXPECT_TRUE(Answers("set ospf type=1 metric=20", "successful"));
    EXPECT_TRUE(OspfWait([&] { return ExternalIs("198.18.60.0", "1", "20"); }, OSPF_ROUTE_WAIT))
        << OspfFrrVtysh(r1, "show ip ospf database external");

    // Interface routes under a route map that lets only vlan3's network
    // through, tagged 7; the map cannot be deleted while OSPF uses it.
    const std::string map = Configure({"add ip prefixlist=p3 entry=1 prefix=198.18.3.0 masklength=24",
                                       "add ip prefixlist=pall entry=1 prefix=0.0.0.0 masklength=0-32",
                                       "add ip routemap=m1 entry=1 match prefixlist=p3",
                                       "add ip routemap=m1 entry=1 set tag=7",
                                       "add ip routemap=m1 entry=2 action=exclude match prefixlist=pall",
                                       "add ospf redistribute protocol=interface routemap=m1"});
    ASSERT_TRUE(map.empty()) << map;
    EXPECT_TRUE(OspfWait([&] { return ExternalIs("198.18.3.0", "2", "20", "7"); }, OSPF_ROUTE_WAIT))
        << OspfFrrVtysh(r1, "show ip ospf database external") << Command("show ospf redistribute");
    EXPECT_EQ(External("198.18.4.0"), "") << OspfFrrVtysh(r1, "show ip ospf database external");
    EXPECT_TRUE(Answers("delete ip routemap=m1", "ROUTEMAP \"m1\" is used by a OSPF REDISTRIBUTE"));
    EXPECT_TRUE(Answers("show ip routemap=m1", "m1"));

    // A limit of two with three eligible static routes: two LSAs, and
    // the log names the protocol and the limit.
    const std::string limited =
        Configure({"set ospf redistribute protocol=static limit=2",
                   "add ip route=198.18.64.0 mask=255.255.255.0 interface=vlan1 nexthop=198.18.1.2",
                   "add ip route=198.18.65.0 mask=255.255.255.0 interface=vlan1 nexthop=198.18.1.2"});
    EXPECT_TRUE(limited.empty()) << limited;
    uint32_t lsas = 0;
    EXPECT_TRUE(OspfWait(
        [&] {
            lsas = 0;
            for (const char *network : {"198.18.60.0", "198.18.64.0", "198.18.65.0"})
                lsas += External(network).empty() ? 0 : 1;
            return lsas == 2 && has(Log(), "Reached STATIC route redistribute limit: 2, fails: ");
        },
        OSPF_ROUTE_WAIT))
        << lsas << OspfFrrVtysh(r1, "show ip ospf database external") << Log();
    EXPECT_EQ(lsas, 2U);

    // r2's redistributed static route: the unit's external route through
    // r2, in the chips, and h1 reaches h2's address in it.
    ASSERT_TRUE(H(1).Run({"ip", "address", "add", H2_FAR + "/32", "dev", "lo"}));
    ASSERT_TRUE(Staticd("ip route 198.18.61.0/24 198.18.32.10\n"));
    EXPECT_TRUE(OspfWait([&] { return has(Command("show ospf lsa type=asexternal"), "198.18.61.0"); }, 15s))
        << Command("show ospf lsa") << OspfFrrVtysh(r2, "show ip ospf database external");
    EXPECT_TRUE(OspfWait([&] { return OspfRoute("198.18.61.0", "198.18.2.2", "ospf-EXT2"); }, OSPF_ROUTE_WAIT))
        << Command("show ip route") << Command("show ospf lsa");
    EXPECT_TRUE(OspfWait([&] { return SwitchRoutes("198.18.61.0", Mac(Peer("r2"), "eth0"), 2, 2); }, 2s))
        << Command("show switch table=ip");
    std::string out;
    EXPECT_TRUE(OspfWait([&] { return Ping(H(0), H2_FAR, 1, &out); }, OSPF_ROUTE_WAIT)) << out;
    EXPECT_TRUE(Ping(H(0), H2_FAR, 3, &out)) << out;

    // The configuration saved and set as the boot script, the board reset:
    // adjacencies, routes and LSAs come back with nothing typed again.
    const std::vector<std::string> saved = Saved("ospf.cfg");
    ASSERT_FALSE(saved.empty());
    std::string set;
    EXPECT_TRUE(OspfWait([&] { return has(set = Command("set config=ospf.cfg"), "Operation successful"); }, 10s))
        << set;
    ASSERT_TRUE(FrontHostsUnitReset(unit_));
    EXPECT_TRUE(BothFull());
    // Each router sends its router LSA again once Full with the restarted
    // unit, and the unit's calculation delay follows the last to arrive.
    EXPECT_TRUE(OspfWait(
        [&] {
            return OspfRoute("198.18.31.0", "198.18.1.2", "ospf-Intra") &&
                   OspfRoute("198.18.32.0", "198.18.2.2", "ospf-Intra") &&
                   OspfRoute("198.18.61.0", "198.18.2.2", "ospf-EXT2");
        },
        2 * OSPF_ROUTE_WAIT))
        << Command("show ip route");
    EXPECT_TRUE(OspfWait([&] { return ExternalIs("198.18.60.0", "1", "20"); }, OSPF_ROUTE_WAIT))
        << OspfFrrVtysh(r1, "show ip ospf database external") << Command("show ospf lsa type=asexternal full");
    EXPECT_TRUE(OspfWait([&] { return ExternalIs("198.18.3.0", "2", "20", "7"); }, OSPF_ROUTE_WAIT))
        << OspfFrrVtysh(r1, "show ip ospf database external");
    const std::vector<std::string> again = Saved("ospfb.cfg");
    EXPECT_EQ(Joined(again), Joined(saved));

    // The lines in the order the script runs them: redistribution, the
    // general line, the backbone before the ranges and interfaces that
    // name it, the key after its interface, "enable ospf" last; only values
    // that differ from the defaults.
    const size_t general = First(saved, "set ospf ");
    const size_t area = First(saved, "add ospf area=backbone");
    const size_t range = First(saved, "add ospf range=198.18.1.0");
    const size_t vlan2 = First(saved, "add ospf interface=vlan2");
    const size_t keyLine = First(saved, "add ospf md5key=");
    const size_t enable = First(saved, "enable ospf", true);
    const std::string text = Joined(saved);
    EXPECT_LT(general, area) << text;
    EXPECT_LT(area, range) << text;
    EXPECT_LT(range, vlan2) << text;
    EXPECT_LT(vlan2, keyLine) << text;
    EXPECT_LT(keyLine, enable) << text;
    size_t last = 0;
    for (size_t at = 0; at < saved.size(); at++)
        if (has(saved[at], " ospf"))
            last = at;
    EXPECT_EQ(saved[last], "enable ospf") << text;
    EXPECT_TRUE(has(text, "routerid=198.18.0.1")) << text;
    EXPECT_TRUE(has(text, "asexternal=on")) << text;
    EXPECT_FALSE(has(text, "ptpstub")) << text;
    const size_t redist = First(saved, "add ospf red");
    EXPECT_LT(redist, general) << text;
    EXPECT_TRUE(has(text, "routem=m1")) << text;
    // The MD5 key and the password are written in their own lines (the
    // key's, vlan1's) and nowhere else; no display or log line printed
    // them: on the console they are only in the lines typed and the file shown.
    EXPECT_TRUE(has(saved[keyLine < saved.size() ? keyLine : 0], MD5_SECRET)) << text;
    const std::string quoted = std::string("password=\"") + PASSWORD + "\"";
    EXPECT_TRUE(has(text, quoted)) << text;
    for (size_t at = 0; at < saved.size(); at++) {
        EXPECT_TRUE(at == keyLine || !has(saved[at], MD5_SECRET)) << saved[at];
        EXPECT_TRUE(!has(saved[at], PASSWORD) || (has(saved[at], " ospf interface=vlan1 ") && has(saved[at], quoted)))
            << saved[at];
    }
    for (const char *display : {"show ospf interface=vlan1", "show ospf md5key interface=vlan2", "show log"})
        Command(display);
    const std::string console = SystemOutputGet(&unit_.launcher);
    for (const std::string &line : FrontHostsLinesWith(console, MD5_SECRET))
        EXPECT_TRUE(has(line, std::string("md5key=") + MD5_SECRET)) << line;
    for (const std::string &line : FrontHostsLinesWith(console, PASSWORD))
        EXPECT_TRUE(has(line, std::string("password=") + PASSWORD) || has(line, quoted)) << line;
}

}  // namespace

// The RIP commands through the command line: ADD, SET, DELETE and SHOW IP
// RIP, the redistribution entries, the timers, and the configuration lines
// that rebuild them when replayed.
#include <string>
#include <vector>

#include "ip.h"
#include "ipg.h"
#include "ipg_fixture.h"
#include "ipgripint.h"
#include "utlcmd.h"
#include "utltimer.h"
#include "vlan.h"

namespace {

constexpr uint16_t CONSOLE = 16;
constexpr uint16_t CONFIG_HANDLE = 40;
constexpr uint32_t VLAN20_ADDRESS = ipgAddr(198, 18, 2, 1);

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class ipgRipCmdTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        int32_t status = 1;
        vlan_ = ipgVlanFresh(20, &status);
        ASSERT_NE(vlan_, nullptr) << status;
        VlanLogInt(20, 0, VLAN20_ADDRESS, 0xFFFFFF00);
        cmdDriverCollect();
    }
    void TearDown() override
    {
        ipRipPurge();
        ipgVlanDrop(vlan_);
        ipgTest::TearDown();
    }
    vlanRecordT *vlan_ = nullptr;
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(CONSOLE); }
    // RIP's configuration lines.
    static std::vector<std::string> Config()
    {
        ipRipConfigWrite(CONFIG_HANDLE);
        return ipgLinesOf(cmdDriverCollect().text(CONFIG_HANDLE));
    }
};

TEST_F(ipgRipCmdTest, TimersNeedFlushAtLeastInvalidPlusHolddown)
{
    EXPECT_TRUE(has(Run("set ip riptimer invalid=200"),
                    "Must specify Flush time greater than or equal to the sum of Invalid and Holddown times"));
    EXPECT_TRUE(has(Run("show ip riptimer"), "Invalid       180         180\r\n"));
    // The sum is taken without wrapping at 32 bits.
    EXPECT_TRUE(has(Run("set ip riptimer invalid=4294967295 holddown=2 flush=4294967295"), "Must specify Flush"));
    EXPECT_TRUE(has(Run("set ip riptimer"), "One or more parameters may be missing"));
    EXPECT_TRUE(Config().empty());

    EXPECT_TRUE(has(Run("set ip riptimer invalid=200 flush=320"), "Operation successful"));
    const std::string shown = Run("show ip riptimer");
    EXPECT_TRUE(has(shown, "\r\nIP RIP timers\r\nTimer name    Default     Current\r\n")) << shown;
    EXPECT_TRUE(has(shown, "Update        30          30\r\n")) << shown;
    EXPECT_TRUE(has(shown, "Invalid       180         200\r\n")) << shown;
    EXPECT_TRUE(has(shown, "Holddown      120         120\r\n")) << shown;
    EXPECT_TRUE(has(shown, "Flush         300         320\r\n")) << shown;
    EXPECT_EQ(Config(), std::vector<std::string>{"set ip riptimer invalid=200 flush=320"});
}

TEST_F(ipgRipCmdTest, NewTimesLeaveLearnedRoutesAndRestartTheUpdateTimers)
{
    Run("add ip rip int=vlan20");
    ipRipNeighbourT *n = ipRipNeighbourFirst();
    ASSERT_NE(n, nullptr);
    ASSERT_GT(utlTimerRemainingGet(&n->updateTimer), 5u);
    const ipLogIntT *vlan20 = ipLogIntGet(ipIntGetIndexByIfId(ipIfIdVlan(20)), 0);
    ipRouteT *route = Route(ipgAddr(198, 18, 4, 0), 0xFFFFFF00, ipgAddr(198, 18, 2, 20), vlan20, IP_PROTO_RIP, 2);
    ASSERT_NE(route, nullptr);
    ASSERT_NE(route->ripInfo, nullptr);

    EXPECT_TRUE(has(Run("set ip riptimer update=5 invalid=15 holddown=10 flush=25"), "Operation successful"));
    // The route stays with its running counters; the neighbour's next update is 5 s away.
    ASSERT_EQ(ipRouteFind(ipgAddr(198, 18, 4, 0), 0xFFFFFF00, 0, 0, 0, IP_PROTO_RIP, IP_TOS_ANY), route);
    EXPECT_EQ(static_cast<const ipRipRouteInfoT *>(route->ripInfo)->timeout, IP_RIP_INVALID_DEFAULT);
    EXPECT_TRUE(utlTimerIsRunning(&n->updateTimer));
    EXPECT_LE(utlTimerRemainingGet(&n->updateTimer), 5u);
}

TEST_F(ipgRipCmdTest, RefusedNeighboursPrintTheirMessageAndAddNothing)
{
    const struct {
        const char *line;
        const char *message;
    } cases[] = {
        {"add ip rip", "Must specify INTERFACE"},
        {"add ip rip int=vlan20-3", "Interface not attached to IP module"},
        {"add ip rip int=vlan20 send=rip1 auth=md5 pass=x", "Must specify SEND other than RIP1 if AUTH is NOT NONE"},
        {"add ip rip int=vlan20 nexthop=198.18.2.30", "Must specify SEND=RIP2/COMP if NEXTHOP specified"},
        {"add ip rip int=vlan20 send=rip2 nexthop=198.18.2.30", "Must specify IP Address if NEXTHOP specified"},
        {"add ip rip int=vlan20 send=rip2 ipaddr=198.18.2.20 nexthop=198.18.2.255", "Invalid IP address 198.18.2.255"},
        {"add ip rip int=vlan20 send=none receive=none", "Must specify SEND or RECEIVE to be not NONE"},
        {"add ip rip int=vlan20 pass=abc", "Must specify non-zero AUTH if password is given"},
        {"add ip rip int=vlan20 send=rip2 auth=md5", "Must specify password if AUTH is not NONE"},
        {"add ip rip int=vlan20 ipaddr=198.18.2.0", "Invalid IP address 198.18.2.0"},
        {"add ip rip int=vlan20 ipaddr=255.255.255.255", "Invalid IP address 255.255.255.255"},
        {"add ip rip int=vlan20 ipaddr=198.18.2.1", "RIP entry for router's own interface is not allowed"},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(has(Run(c.line), c.message)) << c.line << ": " << Run(c.line);
    EXPECT_EQ(ipRipNeighbourCountGet(), 0u);
    EXPECT_EQ(ipRip_g.running, 0u);

    EXPECT_TRUE(has(Run("add ip rip int=vlan20"), "RIP neighbour successfully added"));
    EXPECT_TRUE(has(Run("add ip rip int=vlan20"), "RIP neighbour already exists"));
    EXPECT_TRUE(has(Run("add ip rip int=vlan20 ipaddr=198.18.2.20"), "RIP neighbour successfully added"));
    EXPECT_EQ(ipRipNeighbourCountGet(), 2u);
}

TEST_F(ipgRipCmdTest, WithIpDisabledANeighbourIsOnlyStored)
{
    ipEnabledSet(0);
    EXPECT_TRUE(has(Run("add ip rip int=vlan20"), "RIP neighbour successfully added"));
    EXPECT_EQ(ipRipNeighbourCountGet(), 1u);
    EXPECT_EQ(ipRip_g.running, 0u);
    EXPECT_EQ(ipRip_g.port, nullptr);
}

TEST_F(ipgRipCmdTest, ALongPasswordIsCutWithAWarningAndNeverShown)
{
    const std::string added = Run("add ip rip int=vlan20 send=rip2 auth=md5 pass=Abcdefghijklmnopq");
    EXPECT_TRUE(has(added, "Password longer than required, only first 16 characters will be used")) << added;
    EXPECT_TRUE(has(added, "RIP neighbour successfully added"));
    EXPECT_STREQ(ipRipNeighbourFirst()->password, "Abcdefghijklmnop");

    const std::string shown = Run("show ip rip");
    EXPECT_TRUE(has(shown, "Interface  IP Address      Send  Receive  Next Hop      Demand  Static  \r\n"
                           "    Auth  Password  PoisonRev\r\n"))
        << shown;
    EXPECT_TRUE(has(shown, "vlan20     -               RIP2  BOTH     -             OFF     YES     \r\n"
                           "    MD5   ********  OFF\r\n"))
        << shown;
    EXPECT_FALSE(has(shown, "Abcdefgh"));
    EXPECT_FALSE(has(Run("show ip rip int=vlan20"), "Abcdefgh"));
    // The saved script keeps the key: the boot replay needs it.
    EXPECT_EQ(Config(),
              std::vector<std::string>{"add ip rip int=vlan20 send=rip2 auth=md5 pass=Abcdefghijklmnop"});
}

TEST_F(ipgRipCmdTest, SetChecksTheCombinationWithTheCurrentSettings)
{
    EXPECT_TRUE(has(Run("set ip rip int=vlan20 poison=on"), "RIP neighbour not found"));
    EXPECT_TRUE(has(Run("set ip rip int=vlan20-3 poison=on"), "Specified IP interface does not exist"));
    EXPECT_TRUE(has(Run("set ip rip poison=on"), "Must specify INTERFACE"));
    Run("add ip rip int=vlan20 send=rip2 auth=password pass=Key1");
    Run("add ip rip int=vlan20 ipaddr=198.18.2.30");

    EXPECT_TRUE(has(Run("set ip rip int=vlan20 send=rip1"), "Must specify SEND other than RIP1 if AUTH is NOT NONE"));
    ipRipNeighbourT *n = ipRipNeighbourFind(ipIfIdVlan(20), 0, 0);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->sendMode, IP_RIP_SEND_RIP2);
    EXPECT_TRUE(has(Run("set ip rip int=vlan20 nexthop=198.18.2.40"), "Must specify IP Address if NEXTHOP specified"));
    // A new address may be neither the router's own nor another neighbour's.
    EXPECT_TRUE(has(Run("set ip rip int=vlan20 newip=198.18.2.1"), "RIP entry for router's own interface"));
    EXPECT_TRUE(has(Run("set ip rip int=vlan20 newip=198.18.2.30"), "RIP neighbour already exists"));
    EXPECT_EQ(n->address, 0u);

    EXPECT_TRUE(has(Run("set ip rip int=vlan20 receive=rip2 poison=on static=off"), "RIP neighbour successfully updated"));
    EXPECT_EQ(n->receiveMode, IP_RIP_RECEIVE_RIP2);
    EXPECT_EQ(n->poisonReverse, 1u);
    EXPECT_EQ(n->staticExport, 0u);
    // AUTHENTICATION=NONE clears the password.
    EXPECT_TRUE(has(Run("set ip rip int=vlan20 auth=none"), "RIP neighbour successfully updated"));
    EXPECT_STREQ(n->password, "");
    EXPECT_TRUE(has(Run("set ip rip int=vlan20 ipaddr=198.18.2.30 newip=198.18.2.31 send=rip2 nexthop=198.18.2.40"),
                    "RIP neighbour successfully updated"));
    EXPECT_NE(ipRipNeighbourFind(ipIfIdVlan(20), 0, ipgAddr(198, 18, 2, 31)), nullptr);
}

TEST_F(ipgRipCmdTest, ShowFormsAndTheirRefusals)
{
    EXPECT_TRUE(has(Run("show ip rip"), "No matching RIP neighbours found"));
    EXPECT_TRUE(has(Run("show ip rip ipaddr=198.18.2.20"), "Must specify INTERFACE"));
    Run("add ip rip int=vlan20 send=comp");
    EXPECT_TRUE(has(Run("show ip rip int=vlan20 ipaddr=198.18.2.20"), "RIP neighbour not found"));
    EXPECT_TRUE(has(Run("show ip rip int=vlan20-3"), "Specified IP interface does not exist"));
    EXPECT_TRUE(has(Run("show ip rip"), "vlan20     -               COMP  BOTH"));

    ipRipNeighbourFirst()->counters.inDiscards = 7;
    const std::string detail = Run("show ip rip counter=detail");
    EXPECT_TRUE(has(detail, "IP RIP Counters")) << detail;
    EXPECT_TRUE(has(detail, "Interface: vlan20  IP Address: 0.0.0.0")) << detail;
    for (const char *label : {"Input", "Output", "inResponses", "inTrigRequests", "inTrigResponses", "inTrigAcks",
                              "inDiscards", "outResponses", "outTrigRequests", "outTrigResponses", "outTrigAcks"})
        EXPECT_TRUE(has(detail, label)) << label;
    EXPECT_TRUE(has(detail, "IP RIP Counter Summary"));
    const std::string summary = Run("show ip rip counter");
    EXPECT_TRUE(has(summary, "IP RIP Counter Summary")) << summary;
    EXPECT_FALSE(has(summary, "Interface: vlan20"));
    EXPECT_TRUE(has(summary, " 7")) << summary;
}

TEST_F(ipgRipCmdTest, RedistributionEntriesAndTheirTable)
{
    const std::string empty = Run("show ip rip redistribute");
    EXPECT_TRUE(has(empty, "\r\nRIP Route Redistribute\r\n")) << empty;
    EXPECT_TRUE(has(empty, "No REDISTRIBUTE currently available or configured")) << empty;
    EXPECT_TRUE(has(Run("add ip rip redistribute"), "Must specify PROTOCOL"));
    // No route map exists yet.
    EXPECT_TRUE(has(Run("add ip rip red prot=bgp routemap=towardsrip"), "Specified ROUTEMAP not found"));
    EXPECT_EQ(ipRip_g.redistFirst, nullptr);

    EXPECT_TRUE(has(Run("add ip rip redistribute protocol=bgp"), "RIP redistribution successfully added"));
    EXPECT_TRUE(has(Run("add ip rip red prot=bgp"), "RIP redistribute already exists"));
    const std::string shown = Run("show ip rip red");
    EXPECT_TRUE(has(shown, "Protocol   RouteMap        Subnet   Metric   Redistribute/Limit\r\n" +
                               std::string(63, '-') + "\r\n"
                               "BGP        -               YES      -        0/50 \r\n"))
        << shown;
    EXPECT_EQ(Config(), std::vector<std::string>{"add ip rip red prot=BGP "});

    EXPECT_TRUE(has(Run("set ip rip red prot=bgp metric=5 limit=100 subnet=no"), "RIP redistribute successfully updated"));
    EXPECT_EQ(Config(), std::vector<std::string>{"add ip rip red prot=BGP subnet=no metric=5 limit=100 "});
    EXPECT_TRUE(has(Run("show ip rip red"), "BGP        -               NO       5        0/100\r\n"));
    // METRIC without a value: the route's own metric again.
    Run("set ip rip red prot=bgp metric");
    EXPECT_EQ(ipRip_g.redistFirst->metric, IP_RIP_REDIST_METRIC_OWN);
    EXPECT_TRUE(has(Run("set ip rip red prot=bgp routemap=towardsrip"), "Specified ROUTEMAP not found"));

    EXPECT_TRUE(has(Run("delete ip rip red prot=bgp"), "RIP redistribute successfully deleted"));
    EXPECT_TRUE(has(Run("delete ip rip red prot=bgp"), "RIP redistribute not found"));
    EXPECT_TRUE(has(Run("set ip rip red prot=bgp limit=3"), "RIP redistribute not found"));
    EXPECT_EQ(ipRip_g.redistFirst, nullptr);
}

TEST_F(ipgRipCmdTest, ConfigurationLinesReplayToTheSameDisplays)
{
    Run("add ip rip int=vlan20");
    EXPECT_EQ(Config(), std::vector<std::string>{"add ip rip int=vlan20"});
    Run("delete ip rip int=vlan20");

    Run("set ip riptimer update=5 invalid=15 holddown=10 flush=25");
    Run("add ip rip int=vlan20 send=rip2 receive=rip2 auth=md5 pass=secret");
    Run("set ip rip int=vlan20 poison=on");
    Run("add ip rip int=vlan20 ipaddr=198.18.2.20 send=rip2 nexthop=198.18.2.21 demand=on static=no poison=on");
    Run("add ip rip red prot=bgp limit=60");
    const std::vector<std::string> lines = Config();
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "set ip riptimer update=5 invalid=15 holddown=10 flush=25",
                         "add ip rip red prot=BGP limit=60 ",
                         "add ip rip int=vlan20 send=rip2 receive=rip2 auth=md5 pass=secret",
                         "set ip rip int=vlan20 poison=ON",
                         "add ip rip int=vlan20 ipaddr=198.18.2.20 nexthop=198.18.2.21 send=rip2 demand=on static=no",
                         "set ip rip int=vlan20 ipaddr=198.18.2.20 poison=ON",
                     }));
    // The IP module's writer carries them after the route lines.
    ipgConfigWrite(CONFIG_HANDLE, 1);
    EXPECT_TRUE(has(cmdDriverCollect().text(CONFIG_HANDLE), "\r\nadd ip rip int=vlan20 send=rip2 receive=rip2"));
    const std::string rip = Run("show ip rip");
    const std::string timers = Run("show ip riptimer");
    const std::string redist = Run("show ip rip red");

    ipRipInit();  // back to an empty RIP, redistribution entries included
    ASSERT_TRUE(has(Run("show ip rip"), "No matching RIP neighbours found"));
    for (const std::string &line : lines) {
        cmdDriverLineT how;
        how.fromScript = true;
        const cmdDriverResultT result = cmdDriverRun(line, how);
        EXPECT_FALSE(has(result.text(CONSOLE), "Error")) << line << ": " << result.text(CONSOLE);
    }
    EXPECT_EQ(Run("show ip rip"), rip);
    EXPECT_EQ(Run("show ip riptimer"), timers);
    EXPECT_EQ(Run("show ip rip red"), redist);
    EXPECT_EQ(Config(), lines);
}

TEST_F(ipgRipCmdTest, APasswordWithASpaceOrEqualsSignReadsBackWhole)
{
    Run("add ip rip int=vlan20 send=rip2 auth=password pass=\"my key=1\"");
    ASSERT_NE(ipRipNeighbourFirst(), nullptr);
    EXPECT_STREQ(ipRipNeighbourFirst()->password, "my key=1");
    const std::vector<std::string> lines = Config();
    EXPECT_EQ(lines, std::vector<std::string>{"add ip rip int=vlan20 send=rip2 auth=pass pass=\"my key=1\""});
    ipRipInit();
    cmdDriverLineT how;
    how.fromScript = true;
    cmdDriverRun(lines[0], how);
    ASSERT_NE(ipRipNeighbourFirst(), nullptr);
    EXPECT_STREQ(ipRipNeighbourFirst()->password, "my key=1");
}

TEST_F(ipgRipCmdTest, DeletingTheLastNeighbourStopsRipAndClosesItsPort)
{
    EXPECT_TRUE(has(Run("delete ip rip"), "Must specify INTERFACE"));
    EXPECT_TRUE(has(Run("delete ip rip int=vlan20"), "RIP neighbour not found"));
    Run("add ip rip int=vlan20");
    Run("add ip rip int=vlan20 ipaddr=198.18.2.20");
    ASSERT_EQ(ipRip_g.running, 1u);
    ASSERT_NE(ipRip_g.port, nullptr);

    // RIP routes learned over vlan20 and over another interface.
    const ipLogIntT *vlan20 = ipLogIntGet(ipIntGetIndexByIfId(ipIfIdVlan(20)), 0);
    const ipLogIntT *vlan30 = VlanLogInt(30, 0, ipgAddr(198, 18, 3, 1), 0xFFFFFF00);
    Run("add ip rip int=vlan20 ipaddr=198.18.2.30");  // keeps RIP running once vlan20's neighbours go
    ipRipNeighbourAdd(ipRipNeighbourCreate(ipIfIdVlan(30), 0, 0));
    ASSERT_NE(Route(ipgAddr(198, 18, 4, 0), 0xFFFFFF00, ipgAddr(198, 18, 2, 20), vlan20, IP_PROTO_RIP, 2), nullptr);
    ASSERT_NE(Route(ipgAddr(198, 18, 5, 0), 0xFFFFFF00, ipgAddr(198, 18, 3, 20), vlan30, IP_PROTO_RIP, 2), nullptr);

    EXPECT_TRUE(has(Run("delete ip rip int=vlan20 ipaddr=198.18.2.20"), "RIP neighbour successfully deleted"));
    EXPECT_EQ(ipRip_g.running, 1u);
    EXPECT_NE(ipRip_g.port, nullptr);
    EXPECT_TRUE(has(Run("delete ip rip int=vlan20"), "RIP neighbour successfully deleted"));
    EXPECT_TRUE(has(Run("delete ip rip int=vlan20 ipaddr=198.18.2.30"), "RIP neighbour successfully deleted"));
    EXPECT_EQ(ipRouteFind(ipgAddr(198, 18, 4, 0), 0xFFFFFF00, 0, 0, 0, IP_PROTO_RIP, IP_TOS_ANY), nullptr);
    EXPECT_NE(ipRouteFind(ipgAddr(198, 18, 5, 0), 0xFFFFFF00, 0, 0, 0, IP_PROTO_RIP, IP_TOS_ANY), nullptr);
    ASSERT_EQ(ipRip_g.running, 1u);

    ipRipNeighbourRemove(ipRipNeighbourFirst());
    EXPECT_EQ(ipRipNeighbourCountGet(), 0u);
    EXPECT_EQ(ipRip_g.running, 0u);
    EXPECT_EQ(ipRip_g.port, nullptr);
}

}  // namespace

// IGMP's router side on a booted board-255 unit: VLAN 10 on front ports 1
// to 4 is IP interface vlan10 (198.18.1.5/24, so that a host's address can
// be below it: the IP core drops datagrams from the network's own address) with IGMP enabled and the
// query interval lowered to 20 s (query response interval 2 s); hosts h1 to
// h4 (198.18.1.11 to .14) on ports 1 to 4. h1, h2 and h4 are set to
// `force_igmp_version=2`; h3 is not, so it starts in version 3 and turns
// to version 2 on the unit's query. Hosts join with a socket held open by
// python3; h1 sends the streams with python and a query with scapy. The
// unit's general queries on the wire, the groups and counters it shows,
// a static association's port, and a lower querier taking over. One unit
// for the whole file, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "igmp_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t HOSTS = 4;
constexpr uint32_t UNFORCED = 2;  // h3 keeps the kernel's IGMP version 3
constexpr char UNIT_ADDRESS[] = "198.18.1.5";
constexpr char LOWER_QUERIER[] = "198.18.1.2";

std::string Address(uint32_t h) { return "198.18.1." + std::to_string(11 + h); }

class IgmpRouterPeersTest : public IgmpUnitTest<IgmpRouterPeersTest> {
public:
    static igmpUnitSetupT UnitSetup()
    {
        igmpUnitSetupT setup;
        setup.tag = "ir";
        setup.front.hosts = HOSTS;
        setup.front.addressed = HOSTS;
        setup.front.address = Address;
        setup.lines = {"create vlan=v10 vid=10", "add vlan=10 port=1-4", "enable ip",
                       "add ip interface=vlan10 ipaddress=198.18.1.5 mask=255.255.255.0"};
        setup.forcedV2 = {0, 1, 3};  // h3 (UNFORCED) keeps version 3
        return setup;
    }

protected:
    // SHOW IP IGMP's line for a dynamic group and its reporter, up to the
    // refresh time.
    static std::string GroupLine(const std::string &group, const std::string &reporter)
    {
        return "  Group. " + IgmpPadded(group) + "    Last Adv. " + IgmpPadded(reporter) + "    Refresh time ";
    }
};

// Hosts the unit's version-2 general queries reach: sent from the
// interface's address to 224.0.0.1, the first of the query timer a quarter
// of the interval (5 s) after ENABLE IP IGMP; h3, which had joined in
// version 3 (reports the unit drops), answers them with a version-2
// report and becomes a member.
TEST_F(IgmpRouterPeersTest, GeneralQueriesStartAQuarterIntervalAfterTheEnableAndAVersion3HostAnswersInVersion2)
{
    std::string shown = Command("show ip igmp");
    EXPECT_TRUE(FrontHostsHas(shown, "Status ........................... Disabled\r\n")) << shown;
    EXPECT_TRUE(FrontHostsHas(shown, "  No group memberships.\r\n")) << shown;
    for (const char *line :
         {"set ip igmp queryinterval=20 queryresponseinterval=20", "enable ip igmp interface=vlan10"}) {
        shown = Command(line);
        EXPECT_TRUE(FrontHostsHas(shown, "Operation successful")) << line << "\n" << shown;
    }
    igmpListenerT h3;
    auto atH3 = FrontHostsCapture(Host(UNFORCED), "igmp");
    ASSERT_TRUE(IgmpListen(h3, Host(UNFORCED), "239.1.1.3", Address(UNFORCED)));
    auto atH2 = FrontHostsCapture(Host(1), "igmp");
    // The timer starts while the command runs: between these two times.
    const double enabling = IgmpTimeOfDay();
    shown = Command("enable ip igmp");
    const double enabled = IgmpTimeOfDay();
    EXPECT_TRUE(FrontHostsHas(shown, "Operation successful")) << shown;
    // The second query the unit counts is the timer's first.
    TestWaitUntil([&] { return IgmpCounter(Command("show ip igmp counter"), "outQuery") >= 2; }, 12s, 250ms);
    const std::string h2Seen = FrontHostsCaptureEnd(atH2);
    const std::vector<std::string> queries = FrontHostsLinesWith(h2Seen, "igmp query v2");
    ASSERT_FALSE(queries.empty()) << h2Seen;
    bool atAQuarter = false;
    for (const std::string &line : queries) {
        EXPECT_TRUE(FrontHostsHas(line, "> 01:00:5e:00:00:01, ") &&
                    FrontHostsHas(line, std::string(UNIT_ADDRESS) + " > 224.0.0.1: igmp query v2"))
            << line;
        const double at = IgmpCaptureTime(line);
        EXPECT_FALSE(at > enabled + 1.5 && at < enabling + 4.0) << "a query before a quarter of the interval:\n"
                                                                << h2Seen;
        atAQuarter = atAQuarter || (at >= enabling + 4.0 && at <= enabled + 6.5);
    }
    EXPECT_TRUE(atAQuarter) << "enabled between " << enabling << " and " << enabled << "\n" << h2Seen;

    EXPECT_TRUE(Shows("show ip igmp", GroupLine("239.1.1.3", Address(UNFORCED)), 15s, &shown));
    const std::string h3Seen = FrontHostsCaptureEnd(atH3);
    EXPECT_TRUE(FrontHostsHas(h3Seen, "igmp v3 report")) << h3Seen;
    EXPECT_TRUE(FrontHostsHas(h3Seen, Address(UNFORCED) + " > 239.1.1.3: igmp v2 report 239.1.1.3")) << h3Seen;
    EXPECT_TRUE(FrontHostsHas(shown, "Status ........................... Enabled\r\n")) << shown;
    EXPECT_TRUE(FrontHostsHas(shown, "Default Query Interval ........... 20 secs\r\n")) << shown;
    EXPECT_TRUE(FrontHostsHas(shown, "Query Response Interval .......... 20 (1/10secs)\r\n")) << shown;
    const std::vector<std::string> named = FrontHostsLinesWith(shown, "Interface Name ..................... vlan10");
    ASSERT_EQ(named.size(), 1u) << shown;
    EXPECT_TRUE(FrontHostsHas(named.front(), "(DR)")) << shown;
    EXPECT_TRUE(FrontHostsHas(shown, "IGMP Status ........................ Enabled\r\n")) << shown;
    EXPECT_EQ(IgmpLineAfter(shown, GroupLine("239.1.1.3", Address(UNFORCED))), "  Ports  3") << shown;
    IgmpListenEnd(h3);
}

// A Linux version-2 report carries the Router Alert option (a 24-byte IP
// header): the router side and snooping both read it as a report. The
// counters without debugging show badTotal but not the error counters;
// with debugging they show h3's version-3 reports among badType.
TEST_F(IgmpRouterPeersTest, AReportWithRouterAlertJoinsBothSidesAndTheCountersShowIt)
{
    auto atH2 = FrontHostsCapture(Host(1), "igmp", true);
    igmpListenerT h2;
    ASSERT_TRUE(IgmpListen(h2, Host(1), "239.1.1.1", Address(1)));
    std::string shown;
    EXPECT_TRUE(Shows("show ip igmp", GroupLine("239.1.1.1", Address(1)), 15s, &shown))
        << Command("show ip igmp counter") << Command("show igmpsnooping vlan=10");
    const std::string h2Seen = FrontHostsCaptureEnd(atH2);
    EXPECT_TRUE(FrontHostsHas(h2Seen, "proto IGMP (2), length 32, options (RA))")) << h2Seen;
    EXPECT_TRUE(FrontHostsHas(h2Seen, Address(1) + " > 239.1.1.1: igmp v2 report 239.1.1.1")) << h2Seen;
    const std::vector<std::string> lines = FrontHostsLinesWith(shown, GroupLine("239.1.1.1", Address(1)));
    ASSERT_EQ(lines.size(), 1u) << shown;
    const int64_t refresh = IgmpCounter(lines.front(), "Refresh time ");
    // Robustness 2 x 20 s + 2 s.
    EXPECT_TRUE(refresh > 0 && refresh <= 42) << lines.front();
    EXPECT_TRUE(FrontHostsHas(lines.front(), " secs")) << lines.front();
    EXPECT_EQ(IgmpLineAfter(shown, GroupLine("239.1.1.1", Address(1))), "  Ports  2") << shown;
    const std::string snooped = Command("show igmpsnooping vlan=10");
    EXPECT_EQ(IgmpLineAfter(snooped, "  Group. 239.1.1.1 "), "  Ports  2") << snooped;

    shown = Command("show ip igmp counter");
    EXPECT_TRUE(FrontHostsHas(shown, "Interface Name: vlan10\r\n")) << shown;
    EXPECT_GE(IgmpCounter(shown, "inV2Report"), 2) << shown;
    EXPECT_GE(IgmpCounter(shown, "outQuery"), 2) << shown;
    EXPECT_TRUE(FrontHostsHas(shown, "badTotal")) << shown;
    for (const char *hidden : {"badLength", "badChecksum", "badType", "badDest", "badNoReceiver"})
        EXPECT_FALSE(FrontHostsHas(shown, hidden)) << hidden << "\n" << shown;
    Command("enable ip igmp debug");
    shown = Command("show ip igmp counter");
    Command("disable ip igmp debug");
    EXPECT_GE(IgmpCounter(shown, "badType"), 1) << shown;
    EXPECT_GE(IgmpCounter(shown, "badTotal"), 1) << shown;
    IgmpListenEnd(h2);
}

// A static association of the group with port 2 takes h1's stream to h2
// alone, though no host joined.
TEST_F(IgmpRouterPeersTest, AStaticAssociationWithAPortSendsTheStreamToThatPortOnly)
{
    std::string shown = Command("create ip igmp destination=239.5.5.5 interface=vlan10 port=2");
    EXPECT_TRUE(FrontHostsHas(shown, "Operation successful")) << shown;
    EXPECT_TRUE(Shows("show ip igmp",
                      "  Group. " + IgmpPadded("239.5.5.5") + "    Static association           Refresh time Infinity",
                      10s, &shown));
    EXPECT_TRUE(Shows("show switch table=l2multicast", "01-00-5e-05-05-05 10 ", 10s, &shown));
    std::vector<std::unique_ptr<TestProcess>> captures;
    for (uint32_t h : {1u, 2u, 3u})
        captures.push_back(FrontHostsCapture(Host(h), "udp"));
    ASSERT_TRUE(IgmpSend(Host(0), "239.5.5.5", Address(0), 100));
    const std::string h2Seen = FrontHostsCaptureEnd(captures[0]);
    EXPECT_EQ(IgmpDatagrams(h2Seen, "239.5.5.5"), 100u) << h2Seen;
    for (size_t k = 1; k < captures.size(); k++) {
        const std::string seen = FrontHostsCaptureEnd(captures[k], 0ms);
        EXPECT_EQ(IgmpDatagrams(seen, "239.5.5.5"), 0u) << seen;
    }
    shown = Command("destroy ip igmp destination=239.5.5.5 interface=vlan10");
    EXPECT_TRUE(FrontHostsHas(shown, "Operation successful")) << shown;
}

// A query from 198.18.1.2, below the unit's address, makes the unit
// non-querier: SHOW IP IGMP gives the other querier's remaining time and
// no "(DR)"; snooping takes the querier's port for a router port.
TEST_F(IgmpRouterPeersTest, AQueryFromALowerAddressMakesTheUnitNonQuerier)
{
    if (!IgmpScapyPresent(Host(0)))
        GTEST_SKIP() << "needs scapy (python3-scapy) for the other querier";
    ASSERT_TRUE(IgmpScapySend(Host(0), LOWER_QUERIER, "224.0.0.1", 0x11, 20, "0.0.0.0"));
    std::string shown;
    ASSERT_TRUE(Shows("show ip igmp", "Other Querier timeout .............. ", 10s, &shown));
    const int64_t left = IgmpCounter(shown, "Other Querier timeout .............. ");
    // Robustness 2 x 20 s + 20 tenths / 20.
    EXPECT_TRUE(left > 30 && left <= 41) << shown;
    EXPECT_TRUE(FrontHostsHas(shown, "Other Querier timeout .............. " + std::to_string(left) + " secs\r\n"))
        << shown;
    const std::vector<std::string> named = FrontHostsLinesWith(shown, "Interface Name ..................... vlan10");
    ASSERT_EQ(named.size(), 1u) << shown;
    EXPECT_FALSE(FrontHostsHas(named.front(), "(DR)")) << shown;
    const std::string snooped = Command("show igmpsnooping vlan=10");
    EXPECT_EQ(IgmpLineAfter(snooped, "  All Groups"), "  Ports  1") << snooped;
}

}  // namespace

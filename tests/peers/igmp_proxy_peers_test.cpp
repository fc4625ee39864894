// The IGMP proxy of a booted board-255 unit: vlan1 (198.18.1.1/24, front
// ports 1 and 2, h1 198.18.1.11 and h2 198.18.1.12) is downstream, vlan2
// (198.18.2.1/24, front port 3, h3 198.18.2.10) upstream, IGMP enabled on
// both with the query interval lowered to 20 s. h1 joins with a socket
// held open by python3 and `force_igmp_version=2`; h3 stands for the
// upstream router: it captures what the unit sends there with tcpdump and
// queries with scapy. One report upstream when the group is first learnt,
// one answer to each upstream query, a leave when the group ends. One
// unit, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "igmp_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t HOSTS = 3;
constexpr char GROUP[] = "239.1.1.1";
constexpr char UPSTREAM_ROUTER[] = "198.18.2.10";

std::string Address(uint32_t h) { return h < 2 ? "198.18.1." + std::to_string(11 + h) : UPSTREAM_ROUTER; }

class IgmpProxyPeersTest : public IgmpUnitTest<IgmpProxyPeersTest> {
public:
    static igmpUnitSetupT UnitSetup()
    {
        igmpUnitSetupT setup;
        setup.tag = "ip";
        setup.front.hosts = HOSTS;
        setup.front.addressed = HOSTS;
        setup.front.address = Address;
        setup.lines = {"create vlan=v2 vid=2",
                       "add vlan=2 port=3",
                       "enable ip",
                       "add ip interface=vlan1 ipaddress=198.18.1.1 mask=255.255.255.0",
                       "add ip interface=vlan2 ipaddress=198.18.2.1 mask=255.255.255.0",
                       "set ip igmp queryinterval=20 queryresponseinterval=20",
                       "set ip interface=vlan1 igmpproxy=downstream",
                       "set ip interface=vlan2 igmpproxy=upstream",
                       "enable ip igmp interface=vlan1",
                       "enable ip igmp interface=vlan2",
                       "enable ip igmp"};
        setup.forcedV2 = {0};
        return setup;
    }

protected:
    void SetUp() override
    {
        IgmpUnitTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!IgmpScapyPresent(Host(2)))
            GTEST_SKIP() << "needs scapy (python3-scapy) for the upstream router's query";
    }
};

TEST_F(IgmpProxyPeersTest, TheDownstreamGroupIsReportedUpstreamOnceThenOnEachQueryAndLeftWhenItEnds)
{
    std::string shown = Command("set ip interface=vlan1 igmpproxy=upstream");
    EXPECT_TRUE(FrontHostsHas(shown, "Can only have one upstream interface")) << shown;
    shown = Command("set ip interface=vlan2 igmpproxy=upstream");
    EXPECT_TRUE(FrontHostsHas(shown, "IGMPPROXY already ")) << shown;
    shown = Command("show ip igmp");
    EXPECT_TRUE(FrontHostsHas(shown, "IGMP Proxy ......................... Downstream\r\n")) << shown;
    EXPECT_TRUE(FrontHostsHas(shown, "IGMP Proxy ......................... Upstream\r\n")) << shown;

    const std::string report = "198.18.2.1 > 239.1.1.1: igmp v2 report 239.1.1.1";
    auto atH3 = FrontHostsCapture(Host(2), "igmp");
    igmpListenerT h1;
    ASSERT_TRUE(IgmpListen(h1, Host(0), GROUP, Address(0)));
    EXPECT_TRUE(atH3->WaitForOutput(report, 10s));
    // h1's further reports (its second unsolicited one, its answers to
    // vlan1's queries) refresh the group and send nothing upstream.
    std::string counters;
    EXPECT_TRUE(TestWaitUntil(
        [&] { return IgmpCounter(counters = Command("show ip igmp interface=vlan1 counter"), "inV2Report") >= 3; }, 30s,
        500ms))
        << counters;
    std::string h3Seen = FrontHostsCaptureEnd(atH3);
    EXPECT_EQ(FrontHostsLinesWith(h3Seen, report).size(), 1u) << h3Seen;
    const std::vector<std::string> reportLines = FrontHostsLinesWith(h3Seen, report);
    for (const std::string &line : reportLines)
        EXPECT_TRUE(FrontHostsHas(line, "> 01:00:5e:01:01:01, ")) << line;
    // The upstream interface is never querier.
    EXPECT_FALSE(FrontHostsHas(h3Seen, "198.18.2.1 > 224.0.0.1: igmp query")) << h3Seen;
    shown = Command("show ip igmp interface=vlan2");
    const std::vector<std::string> named = FrontHostsLinesWith(shown, "Interface Name ..................... vlan2");
    ASSERT_EQ(named.size(), 1u) << shown;
    EXPECT_FALSE(FrontHostsHas(named.front(), "(DR)")) << shown;

    // The upstream router's general query (2 s to answer): one report.
    atH3 = FrontHostsCapture(Host(2), "igmp");
    ASSERT_TRUE(IgmpScapySend(Host(2), UPSTREAM_ROUTER, "224.0.0.1", 0x11, 20, "0.0.0.0"));
    EXPECT_TRUE(atH3->WaitForOutput(report, 5s));
    h3Seen = FrontHostsCaptureEnd(atH3);
    const std::vector<std::string> queries = FrontHostsLinesWith(h3Seen, "198.18.2.10 > 224.0.0.1: igmp query v2");
    const std::vector<std::string> answers = FrontHostsLinesWith(h3Seen, report);
    ASSERT_EQ(queries.size(), 1u) << h3Seen;
    ASSERT_EQ(answers.size(), 1u) << h3Seen;
    EXPECT_LE(IgmpCaptureTime(answers.front()) - IgmpCaptureTime(queries.front()), 2.5) << h3Seen;

    // h1 leaves: the downstream group ends after the last-member queries,
    // and the unit leaves the group upstream.
    atH3 = FrontHostsCapture(Host(2), "igmp");
    IgmpListenEnd(h1);
    EXPECT_TRUE(atH3->WaitForOutput("198.18.2.1 > 224.0.0.2: igmp leave 239.1.1.1", 10s));
    h3Seen = FrontHostsCaptureEnd(atH3);
    EXPECT_TRUE(FrontHostsHas(h3Seen, "> 01:00:5e:00:00:02, ")) << h3Seen;
}

}  // namespace

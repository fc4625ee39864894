// IGMP snooping in the switch chips of a booted board-255 unit: VLAN 10
// holds front ports 1 to 5 and has no IP interface; hosts h1 to h4
// (198.18.1.1 to .4) on ports 1 to 4, and a peer namespace on port 5 where
// the test makes a Linux bridge that queries (mcast_snooping 1,
// mcast_querier 1, IGMP version 2). h2 and h3 join 239.1.1.1 with a socket
// held open by python3 and `force_igmp_version=2` set on every host (so
// their reports and leaves are version 2, with the Router Alert option),
// h4 joins nothing, h1 sends the stream: the layer-2 entry the reports
// make takes the stream to the listeners only, in the chips, without the
// CPU; the bridge's port becomes a router port that gets the reports and
// the unjoined groups' streams; leaves end a port's membership after the
// last-member time, or at once with fast leave. One unit for the whole
// file, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "igmp_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t HOSTS = 4;
constexpr uint32_t BRIDGE_PORT = 4;  // front port 5
constexpr char GROUP[] = "239.1.1.1";
constexpr char GROUP_MAC[] = "01-00-5e-01-01-01";
constexpr char UNJOINED[] = "239.2.2.2";
constexpr char BRIDGE_ADDRESS[] = "198.18.1.100";

class IgmpSnoopPeersTest : public IgmpUnitTest<IgmpSnoopPeersTest> {
public:
    static igmpUnitSetupT UnitSetup()
    {
        igmpUnitSetupT setup;
        setup.tag = "is";
        setup.front.hosts = HOSTS;
        setup.front.addressed = HOSTS;
        setup.front.peerPorts = {{BRIDGE_PORT, "br", "eth0"}};
        setup.lines = {"create vlan=v10 vid=10", "add vlan=10 port=1-5"};
        setup.forcedV2 = {0, 1, 2, 3};
        return setup;
    }

protected:
    void TearDown() override
    {
        for (igmpListenerT &l : listeners_)
            IgmpListenEnd(l);
    }

    static const TestNetns &Bridge() { return *FrontHostsPeerGet(*unit_, "br"); }
    static std::string Snooping() { return Command("show igmpsnooping vlan=10"); }
    // The listener ports SHOW IGMPSNOOPING gives the group ("" when it
    // lists no such group).
    static std::string SnoopedPorts(const std::string &shown, const std::string &group)
    {
        const std::string line = IgmpLineAfter(shown, "  Group. " + group + " ");
        return line.rfind("  Ports  ", 0) == 0 ? line.substr(9) : "";
    }
    static std::string RouterPorts(const std::string &shown)
    {
        const std::string line = IgmpLineAfter(shown, "  All Groups");
        return line.rfind("  Ports  ", 0) == 0 ? line.substr(9) : "";
    }
    // Polls SHOW IGMPSNOOPING until the group's listener ports are `ports`.
    ::testing::AssertionResult PortsBecome(const std::string &group, const std::string &ports,
                                           std::chrono::milliseconds limit)
    {
        std::string shown;
        if (TestWaitUntil([&] { return SnoopedPorts(shown = Snooping(), group) == ports; }, limit, 200ms))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << group << " never on ports '" << ports << "':\n" << shown;
    }
    ::testing::AssertionResult Listen(uint32_t h, const std::string &group)
    {
        listeners_.emplace_back();
        return IgmpListen(listeners_.back(), Host(h), group, FrontHostsAddress(h));
    }
    // Ends the listeners (their leaves go out); what each received.
    std::vector<int64_t> ListenersEnd()
    {
        std::vector<int64_t> received;
        for (igmpListenerT &l : listeners_)
            received.push_back(IgmpListenEnd(l));
        listeners_.clear();
        return received;
    }

    std::vector<igmpListenerT> listeners_;
};

// The stream of 200 datagrams reaches the two listeners whole and the
// host that joined nothing not at all; the chips forward it by the layer-2
// entry of the group's MAC, so the CPU's receive count and the IP module's
// do not grow with it.
TEST_F(IgmpSnoopPeersTest, JoinedHostsGetTheWholeStreamInTheChipsAndAHostThatDidNotJoinNone)
{
    std::string shown = Command("disable igmpsnooping");
    EXPECT_TRUE(FrontHostsHas(shown, "IGMP snooping has been disabled")) << shown;
    shown = Command("enable igmpsnooping");
    EXPECT_TRUE(FrontHostsHas(shown, "IGMP snooping has been enabled")) << shown;
    shown = Command("enable igmpsnooping");
    EXPECT_TRUE(FrontHostsHas(shown, "Internal Error: IGMP snooping already enabled")) << shown;

    ASSERT_TRUE(Listen(1, GROUP));
    ASSERT_TRUE(Listen(2, GROUP));
    ASSERT_TRUE(PortsBecome(GROUP, "2-3", 15s));
    shown = Snooping();
    EXPECT_TRUE(FrontHostsHas(shown, "Vlan Name (vlan id) ..... v10 (10)\r\n")) << shown;
    EXPECT_TRUE(FrontHostsHas(shown, "Fast Leave .............. Off\r\n")) << shown;
    // No router has spoken on the VLAN yet: the entry holds the listeners only.
    EXPECT_EQ(RouterPorts(shown), "") << shown;
    const std::string table = Command("show switch table=l2multicast");
    const std::vector<std::string> rows = FrontHostsLinesWith(table, std::string(GROUP_MAC) + " 10 ");
    ASSERT_EQ(rows.size(), 1u) << table;
    EXPECT_EQ(IgmpLineAfter(table, std::string(GROUP_MAC) + " 10 "), "       Ports = 2-3") << table;

    auto atH4 = FrontHostsCapture(Host(3), "udp");
    const int64_t cpuBefore = FrontHostsCpuReceived(Command("show switch counter"));
    const int64_t ipBefore = IgmpCounter(Command("show ip counter"), "inReceives");
    ASSERT_TRUE(IgmpSend(Host(0), GROUP, FrontHostsAddress(0), 200));
    const int64_t cpuAfter = FrontHostsCpuReceived(Command("show switch counter"));
    const int64_t ipAfter = IgmpCounter(Command("show ip counter"), "inReceives");
    const std::string h4Seen = FrontHostsCaptureEnd(atH4);
    const std::vector<int64_t> received = ListenersEnd();
    EXPECT_EQ(received, (std::vector<int64_t>{200, 200}));
    EXPECT_EQ(IgmpDatagrams(h4Seen, GROUP), 0u) << h4Seen;
    ASSERT_GE(cpuBefore, 0);
    EXPECT_LT(cpuAfter - cpuBefore, 20) << "the CPU took the stream";
    EXPECT_LT(ipAfter - ipBefore, 20) << "the IP module took the stream";
}

// A Linux bridge querying on port 5 makes it a router port ("All Groups"):
// its general queries reach every host, the listeners' reports go to port
// 5 only (so no listener hears another's and holds back its own), and the
// stream of a group nobody joined goes to port 5 only.
TEST_F(IgmpSnoopPeersTest, ALinuxBridgeQuerierMakesItsPortARouterPortForReportsAndUnjoinedStreams)
{
    ASSERT_TRUE(Listen(1, GROUP));
    ASSERT_TRUE(PortsBecome(GROUP, "2", 15s));
    auto atBridge = FrontHostsCapture(Bridge(), "igmp");
    auto atH1 = FrontHostsCapture(Host(0), "igmp");
    auto atH3 = FrontHostsCapture(Host(2), "igmp");
    auto atH4 = FrontHostsCapture(Host(3), "igmp");
    const TestNetns &bridge = Bridge();
    ASSERT_TRUE(bridge.Run({"ip",
                            "link",
                            "add",
                            "br0",
                            "type",
                            "bridge",
                            "mcast_snooping",
                            "1",
                            "mcast_querier",
                            "1",
                            "mcast_igmp_version",
                            "2",
                            "mcast_query_use_ifaddr",
                            "1",
                            "mcast_startup_query_interval",
                            "100",
                            "mcast_query_interval",
                            "1000",
                            "mcast_query_response_interval",
                            "100"}));
    ASSERT_TRUE(bridge.Run({"ip", "link", "set", "eth0", "master", "br0"}));
    ASSERT_TRUE(bridge.AddressAdd("br0", std::string(BRIDGE_ADDRESS) + "/24"));

    std::string shown;
    EXPECT_TRUE(TestWaitUntil([&] { return RouterPorts(shown = Snooping()) == "5"; }, 20s, 250ms)) << shown;
    EXPECT_TRUE(FrontHostsHas(shown, "  All Groups" + std::string(32, ' ') + "Entry timeout ")) << shown;
    const std::string report = "198.18.1.2 > 239.1.1.1: igmp v2 report 239.1.1.1";
    EXPECT_TRUE(atBridge->WaitForOutput(report, 20s));
    const std::string bridgeSeen = FrontHostsCaptureEnd(atBridge);
    const std::string h1Seen = FrontHostsCaptureEnd(atH1, 0ms);
    const std::string h3Seen = FrontHostsCaptureEnd(atH3, 0ms);
    const std::string h4Seen = FrontHostsCaptureEnd(atH4, 0ms);
    EXPECT_TRUE(FrontHostsHas(bridgeSeen, report)) << bridgeSeen;
    for (const std::string *seen : {&h1Seen, &h3Seen, &h4Seen}) {
        EXPECT_TRUE(FrontHostsHas(*seen, std::string(BRIDGE_ADDRESS) + " > 224.0.0.1: igmp query v2")) << *seen;
        EXPECT_FALSE(FrontHostsHas(*seen, report)) << *seen;
    }
    // The group's entry now holds the router port as well.
    const std::string table = Command("show switch table=l2multicast");
    EXPECT_EQ(IgmpLineAfter(table, std::string(GROUP_MAC) + " 10 "), "       Ports = 2,5") << table;

    // The group's first datagram meets no entry: the CPU makes one holding
    // the router port. The stream after it goes to port 5 only.
    ASSERT_TRUE(IgmpSend(Host(0), UNJOINED, FrontHostsAddress(0), 1));
    std::string entries;
    EXPECT_TRUE(TestWaitUntil(
        [&] {
            entries = Command("show switch table=l2multicast");
            return IgmpLineAfter(entries, "01-00-5e-02-02-02 10 ") == "       Ports = 5";
        },
        5s, 250ms))
        << entries;
    auto streamAtBridge = FrontHostsCapture(Bridge(), "udp");
    std::vector<std::unique_ptr<TestProcess>> others;
    for (uint32_t h : {1u, 2u, 3u})
        others.push_back(FrontHostsCapture(Host(h), "udp"));
    ASSERT_TRUE(IgmpSend(Host(0), UNJOINED, FrontHostsAddress(0), 50));
    const std::string streamSeen = FrontHostsCaptureEnd(streamAtBridge);
    EXPECT_EQ(IgmpDatagrams(streamSeen, UNJOINED), 50u) << streamSeen;
    for (auto &capture : others) {
        const std::string seen = FrontHostsCaptureEnd(capture, 0ms);
        EXPECT_EQ(IgmpDatagrams(seen, UNJOINED), 0u) << seen;
    }
    shown = Snooping();
    EXPECT_TRUE(FrontHostsHas(shown, "  Group. 239.2.2.2 ")) << shown;
    EXPECT_EQ(SnoopedPorts(shown, UNJOINED), "None") << shown;
}

// Leaves with fast leave off (and no IP interface on the VLAN): the
// leaving port keeps the stream for the last-member time and its port
// timer (3 s), then loses it within 4 s while the other listener keeps it;
// the last listener's leave brings the group down to the last-member time
// (2 s). With fast leave on, a leave takes the port out at once.
TEST_F(IgmpSnoopPeersTest, ALeaveEndsThePortsStreamAfterTheLastMemberTimeOrAtOnceWithFastLeave)
{
    ASSERT_TRUE(Listen(1, GROUP));
    ASSERT_TRUE(Listen(2, GROUP));
    ASSERT_TRUE(PortsBecome(GROUP, "2-3", 15s));
    auto atH2 = FrontHostsCapture(Host(1), "udp or igmp");
    auto atH3 = FrontHostsCapture(Host(2), "udp or igmp");
    auto stream = IgmpStream(Host(0), GROUP, FrontHostsAddress(0), 240, 0.05);
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(atH3->WaitForOutput(std::string(GROUP) + "." + std::to_string(IGMP_UDP_PORT) + ": UDP", 10s));
    // h3 leaves: its listener ends.
    igmpListenerT h3 = std::move(listeners_[1]);
    listeners_.pop_back();
    const int64_t h3Received = IgmpListenEnd(h3);
    EXPECT_GT(h3Received, 0) << h3.output;
    EXPECT_TRUE(PortsBecome(GROUP, "2", 5s));
    int status = -1;
    EXPECT_TRUE(stream->Wait(20s, &status));
    const std::string h2Seen = FrontHostsCaptureEnd(atH2);
    const std::string h3Seen = FrontHostsCaptureEnd(atH3, 0ms);
    const std::vector<std::string> leaves = FrontHostsLinesWith(h3Seen, "> 224.0.0.2: igmp leave 239.1.1.1");
    ASSERT_FALSE(leaves.empty()) << h3Seen;
    const double left = IgmpCaptureTime(leaves.front());
    const std::vector<std::string> h3Datagrams =
        FrontHostsLinesWith(h3Seen, std::string(GROUP) + "." + std::to_string(IGMP_UDP_PORT) + ": UDP");
    ASSERT_FALSE(h3Datagrams.empty()) << h3Seen;
    const double last = IgmpCaptureTime(h3Datagrams.back());
    EXPECT_LE(last - left, 4.0) << "h3 kept the stream after its leave:\n" << h3Seen;
    // A port timer of 3 s after a leave, not its removal at once.
    EXPECT_GE(last - left, 1.5) << h3Seen;
    size_t laterAtH2 = 0;
    for (const std::string &line :
         FrontHostsLinesWith(h2Seen, std::string(GROUP) + "." + std::to_string(IGMP_UDP_PORT)))
        laterAtH2 += IgmpCaptureTime(line) > left + 4.5 ? 1 : 0;
    EXPECT_GT(laterAtH2, 50u) << h2Seen;

    // The last listener's leave: the group's time becomes 2 s, then it goes.
    ListenersEnd();
    std::string shown;
    int64_t timeout = -1;
    EXPECT_TRUE(TestWaitUntil(
        [&] {
            shown = Snooping();
            const std::vector<std::string> lines = FrontHostsLinesWith(shown, "  Group. 239.1.1.1 ");
            timeout = lines.empty() ? -1 : IgmpCounter(lines.front(), "Entry timeout ");
            return lines.empty() || (timeout >= 0 && timeout <= 2);
        },
        5s, 100ms))
        << shown;
    EXPECT_TRUE(TestWaitUntil([&] { return SnoopedPorts(shown = Snooping(), GROUP).empty(); }, 6s, 250ms)) << shown;

    shown = Command("set igmpsnooping fastleave=on interface=vlan10");
    EXPECT_TRUE(FrontHostsHas(shown, "IGMPSnooping 'Fast Leave' was successfully set ") &&
                (FrontHostsHas(shown, " ON for VLAN10") || FrontHostsHas(shown, " on for VLAN10")))
        << shown;
    EXPECT_TRUE(FrontHostsHas(Snooping(), "Fast Leave .............. On\r\n"));
    ASSERT_TRUE(Listen(1, GROUP));
    ASSERT_TRUE(Listen(2, GROUP));
    ASSERT_TRUE(PortsBecome(GROUP, "2-3", 15s));
    igmpListenerT again = std::move(listeners_[1]);
    listeners_.pop_back();
    IgmpListenEnd(again);
    // At once: the first look after the leave finds the port gone.
    EXPECT_TRUE(PortsBecome(GROUP, "2", 1500ms));
    shown = Command("set igmpsnooping fastleave=off interface=vlan10");
    EXPECT_TRUE(FrontHostsHas(shown, "IGMPSnooping 'Fast Leave' was successfully set ")) << shown;
}

}  // namespace

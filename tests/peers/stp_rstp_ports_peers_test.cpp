// A booted board-255 unit with hosts on front ports 1 to 4 and a Linux
// bridge (kernel 802.1D) behind port 5: a speed change gives a trunk
// master and its member the 802.1D cost of the new speed, and a rapid
// port its RSTP cost and point-to-point setting; an edge port forwards at
// link-up without a topology change and loses its operational edge to the
// first BPDU it hears; the port to the 802.1D bridge migrates to sending
// configuration BPDUs, and the RSTP type commands answer as they should.
// As root; skipped otherwise (and without scapy or tshark).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "front_hosts_unit.h"
#include "stp_rstp_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr char SUCCESS[] = "Operation successful";
constexpr uint32_t EDGE_PORT = 3;
constexpr uint32_t BRIDGE_PORT = 5;
constexpr auto SETTLE_LIMIT = 20s;  // two forward delays of 4 s and the BPDU exchanges around them

frontHostsUnitT *unit_f = nullptr;

std::string Console(const std::string &command)
{
    return StpRstpConsole(*unit_f, command);
}

std::string PortField(uint32_t port, const std::string &label)
{
    return StpRstpPortField(*unit_f, port, label);
}

bool PortFieldIs(uint32_t port, const std::string &label, const std::string &value,
                 std::chrono::milliseconds limit = SETTLE_LIMIT)
{
    return StpRstpPortFieldIs(*unit_f, port, label, value, limit);
}

std::string BridgeField(const std::string &label)
{
    return StpRstpField(Console("show stp=default"), label);
}

const TestNetns &Host(uint32_t port)
{
    return *unit_f->hosts[port - 1];
}

class StpRstpPortsPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_f = new frontHostsUnitT;
        frontHostsSetupT setup;
        setup.hosts = 4;
        setup.peerPorts = {{BRIDGE_PORT - 1, "b", "u5"}};
        FrontHostsUnitStart(*unit_f, "rp", setup);
    }

    static void TearDownTestSuite()
    {
        FrontHostsUnitEnd(*unit_f);
        delete unit_f;
        unit_f = nullptr;
    }

    void SetUp() override
    {
        if (const std::string reason = StpRstpToolsMissing(*unit_f); !reason.empty())
            GTEST_SKIP() << reason;
        ASSERT_TRUE(unit_f->booted) << "the unit did not boot";
    }
};

TEST_F(StpRstpPortsPeersTest, SpeedGivesPathCostEdgePortForwardsAtOnceAndAnStpBridgeMigratesThePort)
{
    ASSERT_TRUE(FrontHostsHas(Console("set stp=default forwarddelay=4 hellotime=1 maxage=6"), SUCCESS));
    ASSERT_TRUE(FrontHostsHas(Console("enable stp=default"), SUCCESS));

    // A standard instance: the trunk master's speed change gives it and its
    // member the cost of 100 Mbit/s.
    ASSERT_TRUE(FrontHostsHas(Console("create switch trunk=t1 port=3-4"), SUCCESS));
    EXPECT_TRUE(FrontHostsHas(PortField(3, "     Pathcost"), "4 ")) << PortField(3, "     Pathcost");
    ASSERT_TRUE(FrontHostsHas(Console("set switch port=3 speed=100mfull"), SUCCESS));
    for (uint32_t port : {3u, 4u})
        EXPECT_TRUE(StpRstpWaitFor([&]() { return PortField(port, "     Pathcost") == "19 (auto configured)"; }, 5s))
            << "port " << port << ": " << PortField(port, "     Pathcost");
    ASSERT_TRUE(FrontHostsHas(Console("set switch port=3 speed=autonegotiate"), SUCCESS));
    ASSERT_TRUE(FrontHostsHas(Console("delete switch trunk=t1 port=3-4"), SUCCESS));
    ASSERT_TRUE(FrontHostsHas(Console("destroy switch trunk=t1"), SUCCESS));

    // A rapid port at 100 Mbit/s full duplex: the RSTP cost of that speed,
    // point-to-point by the automatic setting.
    ASSERT_TRUE(FrontHostsHas(Console("set stp=default mode=rapid"), SUCCESS));
    ASSERT_TRUE(FrontHostsHas(Console("set switch port=1 speed=100mfull"), SUCCESS));
    EXPECT_TRUE(PortFieldIs(1, "     Pathcost", "200000 (auto configured)", 5s)) << PortField(1, "     Pathcost");
    EXPECT_EQ(PortField(1, "     Point To Point"), "Yes (Auto)");
    ASSERT_TRUE(FrontHostsHas(Console("set switch port=1 speed=autonegotiate"), SUCCESS));
    EXPECT_TRUE(PortFieldIs(1, "     Pathcost", "20000 (auto configured)", 5s)) << PortField(1, "     Pathcost");

    // An edge port: with its link down its role is Disabled (and it
    // discards); at link-up it forwards at once, without a topology change,
    // and floods to its host.
    ASSERT_TRUE(FrontHostsHas(Console("set stp=default port=3 edgeport=yes"), SUCCESS));
    for (uint32_t port : {1u, 2u, 4u, BRIDGE_PORT})
        EXPECT_TRUE(PortFieldIs(port, "     State", "Forwarding")) << "port " << port;
    ASSERT_TRUE(Host(EDGE_PORT).Run({"ip", "link", "set", "eth0", "down"}));
    EXPECT_TRUE(PortFieldIs(EDGE_PORT, "     RSTP Port Role", "Disabled", 5s));
    EXPECT_EQ(PortField(EDGE_PORT, "     State"), "Discarding");
    const std::string changes = BridgeField(" Number of TC");
    ASSERT_TRUE(Host(EDGE_PORT).Run({"ip", "link", "set", "eth0", "up"}));
    const auto up = std::chrono::steady_clock::now();
    EXPECT_TRUE(PortFieldIs(EDGE_PORT, "     State", "Forwarding", 5s));
    EXPECT_LT(std::chrono::steady_clock::now() - up, 3s) << "an edge port waits for no forward delay";
    EXPECT_EQ(PortField(EDGE_PORT, "     RSTP Port Role"), "Designated");
    EXPECT_EQ(PortField(EDGE_PORT, "     EdgePort"), "Yes");
    EXPECT_EQ(StpRstpKitState(*unit_f, EDGE_PORT), "forwarding");
    EXPECT_EQ(BridgeField(" Number of TC"), changes);
    std::string output;
    EXPECT_EQ(StpRstpBroadcastsSeen(*unit_f, 0, EDGE_PORT - 1, &output), 3) << output;

    // A BPDU heard on it (an inferior one: the roles stay) ends its
    // operational edge.
    const std::string body =
        StpRstpBpduBody(0x0C, 61440, unit_f->macs[EDGE_PORT - 1], 0, 61440, unit_f->macs[EDGE_PORT - 1], 0x8001);
    EXPECT_TRUE(StpRstpScapy(Host(EDGE_PORT),
                             "sendp(" + StpRstpBpduFrame(unit_f->macs[EDGE_PORT - 1], body) +
                                 ", iface='eth0', verbose=False)",
                             &output))
        << output;
    EXPECT_TRUE(PortFieldIs(EDGE_PORT, "     EdgePort", "No (Forced)", 5s)) << PortField(EDGE_PORT, "     EdgePort");

    // A Linux bridge running 802.1D behind port 5 (its priority below the
    // unit's, so the unit's port is designated and sends every hello time):
    // the port migrates to sending configuration BPDUs (802.3 length 38,
    // version 0, type 0).
    const TestNetns &bridge = *FrontHostsPeerGet(*unit_f, "b");
    ASSERT_TRUE(bridge.Run({"ip", "link", "add", "br0", "type", "bridge", "stp_state", "1", "priority", "61440",
                            "forward_delay", "400", "hello_time", "100", "max_age", "600"}));
    ASSERT_TRUE(bridge.Run({"ip", "link", "set", "u5", "master", "br0"}));
    ASSERT_TRUE(bridge.Run({"ip", "link", "set", "br0", "up"}));
    const auto migration = []() {
        return StpRstpField(Console("show stp=default port=5 rstpstate"), "     Port Protocol Migration");
    };
    EXPECT_TRUE(StpRstpWaitFor([&]() { return migration() == "Sending STP "; }, 15s)) << migration();
    const std::string unitMac = StpRstpUnitMac(*unit_f);
    auto fromUnit = StpRstpCapture(bridge, "u5", 4s);
    size_t configurations = 0;
    for (const stpRstpBpduT &bpdu : StpRstpCaptureEnd(fromUnit))
        if (bpdu.source == unitMac && bpdu.length == 38 && bpdu.version == 0 && bpdu.type == 0)
            configurations++;
    EXPECT_GT(configurations, 0u);

    // The RSTP type: NORMAL runs the migration check (also when it already
    // was normal), STPCOMPATIBLE does not, and says so when it already is.
    for (const char *normal : {"set stp=default rstptype=normal", "set stp=default rstptype=normal"})
        EXPECT_TRUE(FrontHostsHas(Console(normal), "MCheck is being performed"));
    const std::string compatible = Console("set stp=default rstptype=stpcompatible");
    EXPECT_TRUE(FrontHostsHas(compatible, SUCCESS)) << compatible;
    EXPECT_FALSE(FrontHostsHas(compatible, "MCheck")) << compatible;
    EXPECT_TRUE(FrontHostsHas(Console("set stp=default rstptype=stpcompatible"),
                              "(3092282): The RSTP Type is already stpCompatible"));
    bridge.Run({"ip", "link", "del", "br0"});
}

}  // namespace

// A booted board-255 unit in rapid mode on two full-duplex links to an Open
// vSwitch bridge running RSTP at priority 4096 (unit ports 1 and 2): port 1
// becomes the root port and forwards by proposal and agreement, well before
// two forward delays; port 2 is an alternate port and discards, in the
// display and in the kit; OVS agrees on the root and keeps both its ports
// designated; every BPDU the unit sends is an RST BPDU with its role in the
// flags. Then the point-to-point setting of a full-duplex link, a disabled
// port through mode changes, and the rounded bridge priority. As root;
// skipped otherwise (and without OVS).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "front_hosts_unit.h"
#include "stp_rstp_ovs.h"
#include "stp_rstp_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr char SUCCESS[] = "Operation successful";
constexpr char OVS_MAC[] = "02:00:5e:00:0a:01";
constexpr auto FORWARD_DELAY = 4s;  // the root's, OVS's
constexpr auto CONVERGENCE_LIMIT = 20s;
// The capture of the unit's first BPDUs: OVS's first hello (up to its
// hello time of 2 s), then the proposals and agreement until the root port
// forwards, within a forward delay.
constexpr auto CAPTURE = 2s + FORWARD_DELAY;

struct linksT {
    frontHostsUnitT unit;
    std::unique_ptr<TestOvs> ovs;
};

linksT *links_f = nullptr;

std::string Console(const std::string &command)
{
    return StpRstpConsole(links_f->unit, command);
}

std::string PortField(uint32_t port, const std::string &label)
{
    return StpRstpPortField(links_f->unit, port, label);
}

class StpRstpLinksPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        links_f = new linksT;
        if (!StpRstpOvsMissing().empty())
            return;
        frontHostsSetupT setup;
        setup.peerPorts = {{0, "o", "u1"}, {1, "o", "u2"}};
        FrontHostsUnitStart(links_f->unit, "rl", setup);
        if (links_f->unit.booted)
            links_f->ovs = std::make_unique<TestOvs>(*FrontHostsPeerGet(links_f->unit, "o"),
                                                     links_f->unit.board + "/ovs");
    }

    static void TearDownTestSuite()
    {
        // The loop through OVS opens before anything goes.
        if (const TestNetns *o = FrontHostsPeerGet(links_f->unit, "o"))
            o->Run({"ip", "link", "set", "u2", "down"});
        links_f->ovs.reset();
        FrontHostsUnitEnd(links_f->unit);
        delete links_f;
        links_f = nullptr;
    }

    void SetUp() override
    {
        if (const std::string reason = StpRstpSkipReason(links_f->unit); !reason.empty())
            GTEST_SKIP() << reason;
        ASSERT_TRUE(links_f->unit.booted) << "the unit did not boot";
        ASSERT_TRUE(links_f->ovs->Made());
    }
};

TEST_F(StpRstpLinksPeersTest, RootPortForwardsByAgreementAlternateDiscardsAndModeChangesKeepDisabledPorts)
{
    TestOvs &ovs = *links_f->ovs;
    const TestNetns &o = *FrontHostsPeerGet(links_f->unit, "o");
    ASSERT_TRUE(FrontHostsHas(Console("set stp=default forwarddelay=4 hellotime=1 maxage=6"), SUCCESS));
    ASSERT_TRUE(FrontHostsHas(Console("set stp=default mode=rapid"), SUCCESS));
    // OVS's ports need two forward delays to forward on their own; the unit
    // runs RSTP before then.
    ASSERT_TRUE(StpRstpOvsBridgeAdd(ovs, "ovsa", 4096, OVS_MAC, {"u1", "u2"}));
    auto fromUnit = StpRstpCapture(o, "u1", CAPTURE);
    const auto enabled = std::chrono::steady_clock::now();
    ASSERT_TRUE(FrontHostsHas(Console("enable stp=default"), SUCCESS));

    EXPECT_TRUE(StpRstpWaitFor([]() { return PortField(1, "     State") == "Forwarding"; }, CONVERGENCE_LIMIT));
    const auto took = std::chrono::steady_clock::now() - enabled;
    std::printf("port 1 forwarding after %.1f s\n", std::chrono::duration<double>(took).count());
    EXPECT_LT(took, FORWARD_DELAY);
    EXPECT_EQ(PortField(1, "     RSTP Port Role"), "Root");
    EXPECT_EQ(StpRstpKitState(links_f->unit, 1), "forwarding");
    EXPECT_TRUE(StpRstpWaitFor([]() { return PortField(2, "     RSTP Port Role") == "Alternate"; }, 5s));
    EXPECT_EQ(PortField(2, "     State"), "Discarding");
    EXPECT_EQ(StpRstpKitState(links_f->unit, 2), "blocking");
    const std::string shown = Console("show stp=default");
    EXPECT_EQ(StpRstpField(shown, " Root Bridge"), "4096 : 02-00-5e-00-0a-01") << shown;
    EXPECT_EQ(StpRstpField(shown, " Root Port"), "1") << shown;

    // OVS: the root, both its ports designated and forwarding.
    EXPECT_TRUE(StpRstpWaitFor(
        [&]() {
            return StpRstpOvsPortStatus(ovs, "u1", "rstp_port_state") == "Forwarding" &&
                   StpRstpOvsPortStatus(ovs, "u2", "rstp_port_state") == "Forwarding";
        },
        CONVERGENCE_LIMIT));
    const std::string ovsShown = StpRstpOvsShow(ovs, "ovsa");
    EXPECT_TRUE(FrontHostsHas(ovsShown, "This bridge is the root")) << ovsShown;
    EXPECT_EQ(FrontHostsLinesWith(ovsShown, " Designated Forwarding ").size(), 2u) << ovsShown;

    // The unit's BPDUs towards OVS (sent from its bridge MAC): RST BPDUs
    // (version 2, type 2, 802.3 length 39) with the role bits of a
    // designated port (its proposals before it heard OVS, naming the unit
    // as designated bridge) or a root port (its agreement, echoing the
    // port priority vector OVS sent, so naming OVS), never others.
    const std::string unitMac = StpRstpUnitMac(links_f->unit);
    size_t sent = 0, agreements = 0;
    for (const stpRstpBpduT &bpdu : StpRstpCaptureEnd(fromUnit)) {
        if (bpdu.bridge != unitMac && bpdu.bridge != OVS_MAC)
            ADD_FAILURE() << "a BPDU from bridge " << bpdu.bridge;
        if (bpdu.source != unitMac)
            continue;
        sent++;
        EXPECT_EQ(bpdu.version, 2u);
        EXPECT_EQ(bpdu.type, 2u);
        EXPECT_EQ(bpdu.length, 39u);
        const uint32_t role = bpdu.flags & 0x0C;
        EXPECT_TRUE(role == 0x08 || role == 0x0C) << std::hex << bpdu.flags;
        EXPECT_EQ(bpdu.flags & 0x80, 0u) << std::hex << bpdu.flags;
        if (role == 0x08 && (bpdu.flags & 0x40) != 0)
            agreements++;
    }
    EXPECT_GT(sent, 0u);
    EXPECT_GT(agreements, 0u);

    // A full-duplex link is point-to-point by the automatic setting.
    EXPECT_EQ(PortField(2, "     Point To Point"), "Yes (Auto)");

    // A port taken out of spanning tree (state 5) stays disabled through a
    // change to standard mode and back, and so does the count of disabled
    // ports. In standard mode each port with no link is Disabled as well,
    // so every port but the two linked ones counts there.
    ASSERT_TRUE(FrontHostsHas(Console("disable stp=default port=4"), SUCCESS));
    const std::string counts = Console("show stp=default");
    const std::string disabled = StpRstpField(counts, "   Number Disabled");
    EXPECT_EQ(disabled, "1");
    const std::string ports = StpRstpField(counts, " Number of Ports");
    ASSERT_FALSE(ports.empty()) << counts;
    const std::string unlinked = std::to_string(std::stoul(ports) - 2);
    for (const char *mode : {"standard", "rapid"}) {
        ASSERT_TRUE(FrontHostsHas(Console(std::string("set stp=default mode=") + mode), SUCCESS)) << mode;
        EXPECT_EQ(StpRstpField(Console("show stp=default"), "   Number Disabled"),
                  std::string(mode) == "standard" ? unlinked : disabled)
            << mode;
        EXPECT_EQ(PortField(4, "     State"), "Disabled") << mode;
    }
    EXPECT_TRUE(StpRstpWaitFor([]() { return PortField(1, "     State") == "Forwarding"; }, CONVERGENCE_LIMIT));

    // The bridge priority in rapid mode is a multiple of 4096.
    ASSERT_TRUE(FrontHostsHas(Console("set stp=default priority=37120"), SUCCESS));
    EXPECT_EQ(StpRstpField(Console("show stp=default"), " Bridge Identifier").substr(0, 8), "36864 : ");
}

}  // namespace

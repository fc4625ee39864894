// What lowers the unit's VRRP priority, with real links going down. Port
// monitoring: router 8 over vlan30 (198.18.82.1/24, front ports 4 to 7,
// whose far ends m1 to m4 share the namespace pm) at priority 100 drops to
// 75 with one of its four ports failed; with STEPVALUE=30 it is 70, and
// with a fifth port (front port 8, m5) in the VLAN, which keeps it up, and
// four failed it is 1; every port up again gives 100 back. A monitored
// interface: router 7 as Master at 200 with keepalived on k at 100 as
// Backup; vlan20's only port going down (h4's link) lowers the priority
// to 50 and keepalived takes over; the port up again restores 200 and the
// unit preempts. The set-up is vrrp_keepalived_peers.h's. One unit, as
// root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "vrrp_keepalived_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t MONITORED_PORTS = 5;  // the fifth joins vlan30 later

class VrrpKeepalivedMonitorPeersTest : public VrrpKeepalivedTest<VrrpKeepalivedMonitorPeersTest> {
public:
    static vrrpPlanT Plan()
    {
        std::vector<frontHostsPeerPortT> ports;
        for (uint32_t k = 0; k < MONITORED_PORTS; k++)
            ports.push_back({3 + k, "pm", "m" + std::to_string(k + 1)});
        return {"vkp",
                false,
                ports,
                {"create vlan=v30 vid=30", "add vlan=30 port=4-7",
                 "add ip interface=vlan30 ipaddress=198.18.82.1 mask=255.255.255.0", "enable vrrp"}};
    }

protected:
    void TearDown() override
    {
        Command("destroy vrrp=all");
        Command("delete vlan=30 port=8");
        if (const TestNetns *pm = FrontHostsPeerGet(*unit_, "pm"))
            for (uint32_t k = 0; k < MONITORED_PORTS; k++)
                pm->Run({"ip", "link", "set", "m" + std::to_string(k + 1), "up"});
        Host(VRRP_FAR_HOST).Run({"ip", "link", "set", "eth0", "up"});
        VrrpKeepalivedTest::TearDown();
    }

    // Takes the far end of monitored port k (from 0) down or up.
    static ::testing::AssertionResult PortLink(uint32_t k, bool up)
    {
        return FrontHostsPeerGet(*unit_, "pm")->Run(
            {"ip", "link", "set", "m" + std::to_string(k + 1), up ? "up" : "down"});
    }
    static ::testing::AssertionResult Priority(uint32_t vrid, uint32_t priority)
    {
        std::string shown;
        return Shows("show vrrp=" + std::to_string(vrid), "\\n\\s*Priority \\.+ " + std::to_string(priority) + "\\b",
                     VRRP_STATE_LIMIT, &shown);
    }
};

TEST_F(VrrpKeepalivedMonitorPeersTest, PortMonitoringLowersThePriorityByTheFailedPorts)
{
    ASSERT_TRUE(Takes("create vrrp=8 over=vlan30 ipaddress=198.18.82.254 portmonitoring=on"));
    EXPECT_TRUE(Priority(8, 100));
    const size_t failed = Logged("Vrrp 8: Vlan v30 1 Port Failed decrementing priority by 25");
    ASSERT_TRUE(PortLink(0, false));
    EXPECT_TRUE(Priority(8, 75));
    EXPECT_TRUE(AwaitLogged("Vrrp 8: Vlan v30 1 Port Failed decrementing priority by 25", failed));

    // A fixed step of 30 a failed port, never below 1.
    ASSERT_TRUE(Takes("set vrrp=8 stepvalue=30"));
    EXPECT_TRUE(Priority(8, 70));
    // With every port failed the VLAN would go down, and the router with
    // it: the fifth port stays up.
    ASSERT_TRUE(Takes("add vlan=30 port=8"));
    for (uint32_t k = 1; k < 4; k++)
        ASSERT_TRUE(PortLink(k, false));
    EXPECT_TRUE(Priority(8, 1));
    EXPECT_TRUE(InState("MASTER", 1s, 8));

    // However many ports one check finds up again.
    const std::string portUp = " Port up incrementing priority by ";
    const size_t up = Logged(portUp);
    for (uint32_t k = 0; k < MONITORED_PORTS; k++)
        ASSERT_TRUE(PortLink(k, true));
    EXPECT_TRUE(Priority(8, 100));
    EXPECT_TRUE(AwaitLogged(portUp, up));
}

TEST_F(VrrpKeepalivedMonitorPeersTest, AMonitoredInterfaceDownHandsTheGatewayToKeepalived)
{
    ASSERT_TRUE(Takes("create vrrp=7 over=vlan10 ipaddress=" + std::string(VRRP_VIRTUAL_ADDRESS) +
                      " priority=200 authentication=plaintext password=" + VRRP_PASSWORD));
    ASSERT_TRUE(InState("MASTER"));
    ASSERT_TRUE(PeerStart({}));
    ASSERT_TRUE(Takes("add vrrp=7 monitoredinterface=vlan20"));

    const std::string reduced = "vrrp7: Interface vlan20 down, priority reduced to 50";
    const size_t downs = Logged(reduced);
    ASSERT_TRUE(Host(VRRP_FAR_HOST).Run({"ip", "link", "set", "eth0", "down"}));
    EXPECT_TRUE(AwaitLogged(reduced, downs));
    EXPECT_TRUE(Priority(7, 50));
    EXPECT_TRUE(Peer().Await("Entering MASTER STATE", 0)) << Peer().Log();
    EXPECT_TRUE(InState("BACKUP"));
    std::string shown;
    EXPECT_TRUE(Shows("show vrrp=7", "Interface \\.+ vlan20 \\(Down\\)", 5s, &shown));

    const std::string restored = "vrrp7: Interface vlan20 up, priority restored to 200";
    const size_t ups = Logged(restored);
    const size_t backups = Peer().Count("Entering BACKUP STATE");
    ASSERT_TRUE(Host(VRRP_FAR_HOST).Run({"ip", "link", "set", "eth0", "up"}));
    EXPECT_TRUE(AwaitLogged(restored, ups));
    EXPECT_TRUE(InState("MASTER"));
    EXPECT_TRUE(Peer().Await("Entering BACKUP STATE", backups)) << Peer().Log();
    EXPECT_TRUE(Priority(7, 200));
}

}  // namespace

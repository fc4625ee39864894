// What lowers a router's priority: monitored interfaces going down (each
// to its new priority) and port monitoring of the router's VLAN
// (proportional or by a fixed step per failed port), with their log lines.
#include <gtest/gtest.h>

#include "eth.h"
#include "if_table.h"
#include "swi.h"
#include "vrrp_fixture.h"

namespace {

class VrrpMonitor : public vrrpTest {
protected:
    static constexpr uint32_t LINK_UP = 0x40;  // the port status word's link bit

    static void PortLink(uint32_t display, bool up)
    {
        switchPortT *port = switchPortGet(Port(display));
        ASSERT_NE(port, nullptr);
        if (up)
            port->siModeAct |= LINK_UP;
        else
            port->siModeAct &= ~LINK_UP;
    }
    // A Backup with port monitoring, a Master heard.
    static vrrpVrT *PortMonitored(uint32_t stepValue)
    {
        vrrpConfigT config = Config(1);
        config.portMonitoring = 1;
        config.stepValue = stepValue;
        config.fixedStep = stepValue != VRRP_STEP_PROPORTIONAL ? 1 : 0;
        vrrpVrT *vr = Running(config);
        vrrpStateMachine(VRRP_EVENT_ADVERT, 1, 200, PEER10);
        LogTexts();
        return vr;
    }
    // One poll period, the Master heard at its start.
    static void Poll()
    {
        vrrpStateMachine(VRRP_EVENT_ADVERT, 1, 200, PEER10);
        Tenths(10);
    }
};

// NEWPRIORITY absent: the entry carries 50. Down lowers the priority to
// it, up restores it; the log says which.
TEST_F(VrrpMonitor, AMonitoredVlanDownLowersThePriorityAndUpRestoresIt)
{
    vrrpVrT *vr = Running(Config(7));
    ASSERT_NE(vr, nullptr);
    ASSERT_EQ(vrrpMonitoredInterfaceAdd(7, ipIfIdVlan(VID20), VRRP_NEWPRIORITY_DEFAULT, DEBUG_HANDLE), 1u);
    EXPECT_EQ(vr->monitored[0].status, IF_STATUS_UP);
    Logs();
    VlanState(VID20, false);
    EXPECT_EQ(vr->currentPriority, 50u);
    EXPECT_EQ(vr->monitorPriority, 50u);
    EXPECT_EQ(vr->configuredPriority, 100u);
    EXPECT_EQ(vr->skewTime, 6u) << "the skew follows the configured priority";
    const std::vector<logRecordedT> down = Logs();
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].text, "vrrp7: Interface vlan20 down, priority reduced to 50");
    EXPECT_EQ(down[0].type, VRRP_LOG_TYPE);
    EXPECT_EQ(down[0].subtype, VRRP_LOG_PRIOCH);
    EXPECT_EQ(down[0].severity & 0x7, 5u);
    VlanState(VID20, true);
    EXPECT_EQ(vr->currentPriority, 100u);
    EXPECT_EQ(LogTexts(), "vrrp7: Interface vlan20 up, priority restored to 100\n");
}

// The priority is the smallest new priority of the entries that are down.
TEST_F(VrrpMonitor, SeveralEntriesDownGiveTheSmallestNewPriority)
{
    vrrpVrT *vr = Running(Config(1));
    ASSERT_NE(vr, nullptr);
    ASSERT_EQ(vrrpMonitoredInterfaceAdd(1, ipIfIdVlan(VID20), 50, DEBUG_HANDLE), 1u);
    ASSERT_EQ(vrrpMonitoredInterfaceAdd(1, ipIfIdEth(0), 30, DEBUG_HANDLE), 1u);
    VlanState(VID20, false);
    Eth0State(false);
    EXPECT_EQ(vr->currentPriority, 30u);
    VlanState(VID20, true);
    EXPECT_EQ(vr->currentPriority, 30u) << "eth0 is still down";
    Eth0State(true);
    EXPECT_EQ(vr->currentPriority, 100u);
    EXPECT_EQ(LogTexts(),
              "vrrp1: Interface vlan20 down, priority reduced to 50\n"
              "vrrp1: Interface eth0 down, priority reduced to 30\n"
              "vrrp1: Interface vlan20 up, priority restored to 30\n"
              "vrrp1: Interface eth0 up, priority restored to 100\n");
}

TEST_F(VrrpMonitor, AnInterfaceAddedWhileDownLowersAtOnceAndItsDeleteRestores)
{
    vrrpVrT *vr = Running(Config(1));
    ASSERT_NE(vr, nullptr);
    VlanState(VID20, false);
    ASSERT_EQ(vrrpMonitoredInterfaceAdd(1, ipIfIdVlan(VID20), 40, DEBUG_HANDLE), 1u);
    EXPECT_EQ(vr->currentPriority, 40u);
    uint32_t ifIndex = 0;
    ASSERT_EQ(vlanGetIfIndex(VID20, &ifIndex), 1u);
    EXPECT_EQ(ifRecordGet(ifIndex)->claimCount, 1u);
    EXPECT_EQ(vrrpMonitoredInterfaceDelete(1, ipIfIdVlan(VID20)), 1u);
    EXPECT_EQ(vr->currentPriority, 100u);
    EXPECT_EQ(vr->monitoredCount, 0u);
    EXPECT_EQ(ifRecordGet(ifIndex)->claimCount, 0u);
    EXPECT_EQ(vrrpMonitoredInterfaceDelete(1, ipIfIdVlan(VID20)), 0u);
}

TEST_F(VrrpMonitor, AnUnknownOrRepeatedInterfaceIsRefused)
{
    vrrpVrT *vr = Running(Config(1));
    ASSERT_NE(vr, nullptr);
    EXPECT_EQ(vrrpMonitoredInterfaceAdd(1, ipIfIdVlan(30), 50, DEBUG_HANDLE), 0u) << "no VLAN 30";
    EXPECT_EQ(vrrpMonitoredInterfaceAdd(1, ipIfIdEth(3), 50, DEBUG_HANDLE), 0u) << "no eth3";
    ASSERT_EQ(vrrpMonitoredInterfaceAdd(1, ipIfIdVlan(VID20), 50, DEBUG_HANDLE), 1u);
    EXPECT_EQ(vrrpMonitoredInterfaceAdd(1, ipIfIdVlan(VID20), 60, DEBUG_HANDLE), 0u);
    EXPECT_EQ(vr->monitoredCount, 1u);
    EXPECT_NE(Debug(), "") << "each refusal printed its message";
    vr->debug = 1;
    vr->debugHandle = DEBUG_HANDLE;
    vrrpStateMachine(VRRP_EVENT_MONITOR_DOWN, 1, 9999, 0);
    EXPECT_EQ(Debug().find("No interface with ifIndex 9999 found on VR 1\r\n"), 0u);
    EXPECT_EQ(vr->currentPriority, 100u);
}

// Four member ports: one failed at 100 gives 75 proportionally; a fixed
// step of 30 with four failed gives 1.
TEST_F(VrrpMonitor, PortMonitoringLowersThePriorityByTheFailedMemberPorts)
{
    vrrpVrT *vr = PortMonitored(VRRP_STEP_PROPORTIONAL);
    ASSERT_NE(vr, nullptr);
    Poll();
    EXPECT_EQ(vr->currentPriority, 100u);
    EXPECT_EQ(vr->portsTotal, 4u);
    PortLink(2, false);
    Poll();
    EXPECT_EQ(vr->currentPriority, 75u);
    EXPECT_EQ(LogTexts(), "Vrrp 1: Vlan v10 1 Port Failed decrementing priority by 25\n");
    switchPortGet(Port(3))->enabled = 0;
    Poll();
    EXPECT_EQ(vr->currentPriority, 50u) << "a disabled port counts as failed";
    switchPortGet(Port(3))->enabled = 1;
    PortLink(2, true);
    Poll();
    EXPECT_EQ(vr->currentPriority, 100u);
    EXPECT_EQ(LogTexts(),
              "Vrrp 1: Vlan v10 1 Port Failed decrementing priority by 25\n"
              "Vrrp 1: Vlan v10 2 Port up incrementing priority by 50\n");
}

TEST_F(VrrpMonitor, AFixedStepGoesNoLowerThanOne)
{
    vrrpVrT *vr = PortMonitored(30);
    ASSERT_NE(vr, nullptr);
    PortLink(1, false);
    Poll();
    EXPECT_EQ(vr->currentPriority, 70u);
    for (uint32_t display : {2u, 3u, 4u})
        PortLink(display, false);
    Poll();
    EXPECT_EQ(vr->currentPriority, 1u);
    for (uint32_t display : {1u, 2u, 3u, 4u})
        PortLink(display, true);
}

TEST_F(VrrpMonitor, SwitchingPortMonitoringOffRestoresThePriorityAndAMonitoredReductionStays)
{
    vrrpVrT *vr = PortMonitored(VRRP_STEP_PROPORTIONAL);
    ASSERT_NE(vr, nullptr);
    ASSERT_EQ(vrrpMonitoredInterfaceAdd(1, ipIfIdVlan(VID20), 90, DEBUG_HANDLE), 1u);
    PortLink(1, false);
    PortLink(2, false);
    Poll();
    EXPECT_EQ(vr->currentPriority, 50u);
    VlanState(VID20, false);
    EXPECT_EQ(vr->currentPriority, 50u) << "the smaller of the two";
    vrrpConfigSetT set{-1, -1, nullptr, -1, -1, -1, 0, -1, -1, -1};
    ASSERT_EQ(vrrpVrConfigSet(1, &set), 1u);
    EXPECT_EQ(vr->currentPriority, 90u);
    EXPECT_FALSE(utlTimerIsRunning(&vr->portMonitorTimer));
    PortLink(1, true);
    PortLink(2, true);
}

TEST_F(VrrpMonitor, ARouterInInitialIsNotPolled)
{
    vrrpVrT *vr = PortMonitored(VRRP_STEP_PROPORTIONAL);
    ASSERT_NE(vr, nullptr);
    vrrpModuleDisable();
    PortLink(1, false);
    Tenths(30);
    EXPECT_EQ(vr->currentPriority, 100u);
    EXPECT_TRUE(utlTimerIsRunning(&vr->portMonitorTimer));
    PortLink(1, true);
}

}  // namespace

// The virtual router's state machine: start-up, the master-down timer and
// its skew, takeover and yield, preemption with its delay, shutdown, the
// module's disable and enable, and what becoming Master tells the unit
// (the log, the triggers, the new-master notification).
#include <gtest/gtest.h>

#include <vector>

#include "ipgarp.h"
#include "snmp_trap.h"
#include "trg.h"
#include "vrrp_fixture.h"

namespace {

constexpr uint32_t UP_TRIGGER = 5;
constexpr uint32_t DOWN_TRIGGER = 6;

class VrrpState : public vrrpTest {
protected:
    void SetUp() override
    {
        vrrpTest::SetUp();
        trgModuleEventsTake();
        snmpTrapRecordedTake();
    }
    // An advertisement of the router's address from the peer.
    static vrrpAdvertT Advert(uint32_t vrid, uint32_t priority, uint32_t source = PEER10,
                              uint32_t address = VIRTUAL10)
    {
        vrrpAdvertT advert;
        advert.vrid = vrid;
        advert.priority = priority;
        advert.addresses = {address};
        advert.source = source;
        return advert;
    }
    // The valid advertisement handed on to the machine as the receive path
    // does after its checks.
    static void Heard(uint32_t vrid, uint32_t priority, uint32_t source = PEER10)
    {
        vrrpStateMachine(VRRP_EVENT_ADVERT, vrid, priority, source);
    }
    static std::vector<uint32_t> EventsOf(uint32_t trigger)
    {
        std::vector<uint32_t> events;
        for (const trgModuleEventT &raised : trgModuleEventsTake()) {
            if (raised.trigger == trigger && raised.module == VRRP_MODULE_ID)
                events.push_back(raised.event);
        }
        return events;
    }
};

TEST_F(VrrpState, ABackupTakesOverWhenTheMasterDownIntervalEndsAndTellsTheUnit)
{
    vrrpVrT *vr = Running(Config(7));
    ASSERT_NE(vr, nullptr);
    vr->upMasterTrigger = UP_TRIGGER;
    EXPECT_EQ(vr->state, VRRP_STATE_BACKUP);
    EXPECT_EQ(TenthsUntil(vr, VRRP_STATE_MASTER), 36u) << "36 tenths at priority 100 with ADINTERVAL 1";
    EXPECT_EQ(vr->masterPeriods, 1u);
    EXPECT_EQ(vr->masterAddress, OWN10);
    EXPECT_TRUE(utlTimerIsRunning(&vr->advertTimer));
    EXPECT_EQ(LogTexts(), "vrrp7: Assuming mastership of VR\n");
    EXPECT_EQ(EventsOf(UP_TRIGGER), std::vector<uint32_t>{VRRP_TRIGGER_UPMASTER});
    const std::vector<snmpTrapRecordT> traps = snmpTrapRecordedTake();
    ASSERT_EQ(traps.size(), 1u);
    const uint32_t trapOid[] = {1, 3, 6, 1, 2, 1, 68, 0};
    EXPECT_EQ(snmpOidEqual(&traps[0].trap, trapOid, 8), 1u);
    EXPECT_EQ(traps[0].number, 1u) << "vrrpTrapNewMaster is vrrpNotifications.1";
    ASSERT_EQ(traps[0].bindings.size(), 1u);
    const uint32_t column[] = {1, 3, 6, 1, 2, 1, 68, 1, 3, 1, 7, Vlan10()->mibIfIndex, 7};
    EXPECT_EQ(snmpOidEqual(&traps[0].bindings[0].name, column, 13), 1u);
    EXPECT_EQ(traps[0].bindings[0].value.type, SNMP_TYPE_IP_ADDRESS);
    const uint8_t address[4] = {198, 18, 80, 1};
    EXPECT_EQ(std::memcmp(traps[0].bindings[0].value.u.address, address, 4), 0);
}

TEST_F(VrrpState, AnAddressOwnerBecomesMasterAtStartUp)
{
    vrrpVrT *vr = Running(Config(3, OWN10));
    ASSERT_NE(vr, nullptr);
    EXPECT_EQ(vr->currentPriority, VRRP_PRIORITY_OWNER);
    EXPECT_EQ(vr->state, VRRP_STATE_MASTER);
    EXPECT_FALSE(utlTimerIsRunning(&vr->masterDownTimer));
    EXPECT_EQ(LogTexts(), "vrrp3: Assuming mastership of VR\n");
}

// A priority-0 advertisement: the Backup takes over after its skew time,
// at once when the skew is 0 (priority 254), within the same event.
TEST_F(VrrpState, AMasterLeavingMakesTheBackupTakeOverAfterItsSkewTime)
{
    vrrpConfigT config = Config(1);
    config.priority = 254;
    vrrpVrT *fast = Running(config);
    vrrpVrT *slow = Create(Config(2, VIRTUAL10 - 1));
    ASSERT_NE(fast, nullptr);
    ASSERT_NE(slow, nullptr);
    Heard(1, 255);
    Heard(2, 255);
    Heard(1, 0);
    EXPECT_EQ(fast->state, VRRP_STATE_MASTER) << "skew 0: no tick needed";
    Heard(2, 0);
    EXPECT_EQ(slow->state, VRRP_STATE_BACKUP);
    EXPECT_EQ(TenthsUntil(slow, VRRP_STATE_MASTER), 6u) << "skew 6 at priority 100";
}

TEST_F(VrrpState, ABackupWatchesTheMasterAndLogsEachNewOne)
{
    vrrpVrT *vr = Running(Config(1));
    ASSERT_NE(vr, nullptr);
    for (int i = 0; i < 10; ++i) {
        Tenths(10);
        Heard(1, 200);
    }
    EXPECT_EQ(vr->state, VRRP_STATE_BACKUP);
    EXPECT_EQ(vr->masterAddress, PEER10);
    Heard(1, 200, PEER10 + 1);
    EXPECT_EQ(LogTexts(), "vrrp1: New master detected. IP: 198.18.80.2\nvrrp1: New master detected. IP: 198.18.80.3\n");
    EXPECT_EQ(TenthsUntil(vr, VRRP_STATE_MASTER), 36u) << "the master-down timer ran from the last advertisement";
}

// A lower-priority Master: a Backup with preemption takes over when its
// master-down timer ends though the advertisements go on; without
// preemption they keep it Backup.
TEST_F(VrrpState, PreemptionTakesOverFromALowerPriorityMaster)
{
    vrrpVrT *preempting = Running(Config(1));
    vrrpConfigT config = Config(2, VIRTUAL10 - 1);
    config.preempt = 0;
    vrrpVrT *patient = Create(config);
    ASSERT_NE(preempting, nullptr);
    ASSERT_NE(patient, nullptr);
    for (int i = 0; i < 10; ++i) {
        Heard(1, 50);
        Heard(2, 50);
        Tenths(10);
    }
    EXPECT_EQ(preempting->state, VRRP_STATE_MASTER);
    EXPECT_EQ(patient->state, VRRP_STATE_BACKUP);
}

TEST_F(VrrpState, AMasterYieldsToAHigherPriorityOrAnEqualOneFromAHigherAddress)
{
    struct caseT {
        uint32_t priority;
        uint32_t source;
        uint32_t state;
    };
    const caseT cases[] = {
        {101, PEER10, VRRP_STATE_BACKUP},
        {100, OWN10 + 1, VRRP_STATE_BACKUP},  // equal, higher address
        {100, OWN10 - 1, VRRP_STATE_MASTER},  // equal, lower address
        {99, vrrpAddr(198, 18, 80, 250), VRRP_STATE_MASTER},
    };
    for (const caseT &c : cases) {
        vrrpVrT *vr = Running(Config(1));
        ASSERT_NE(vr, nullptr);
        vr->downMasterTrigger = DOWN_TRIGGER;
        ASSERT_NE(TenthsUntil(vr, VRRP_STATE_MASTER), 0u);
        LogTexts();
        trgModuleEventsTake();
        Heard(1, c.priority, c.source);
        EXPECT_EQ(vr->state, c.state) << c.priority << " " << std::hex << c.source;
        if (c.state == VRRP_STATE_BACKUP) {
            EXPECT_FALSE(utlTimerIsRunning(&vr->advertTimer));
            EXPECT_TRUE(utlTimerIsRunning(&vr->masterDownTimer));
            EXPECT_EQ(vr->masterAddress, c.source);
            EXPECT_NE(LogTexts().find("vrrp1: New master detected."), std::string::npos);
            EXPECT_EQ(EventsOf(DOWN_TRIGGER), std::vector<uint32_t>{VRRP_TRIGGER_DOWNMASTER});
        } else {
            EXPECT_EQ(LogTexts(), "");
        }
        vrrpModuleDisable();
        vrrpVrFree(1);
    }
}

TEST_F(VrrpState, AMasterAnswersALeavingMasterWithAnAdvertisementAtOnce)
{
    vrrpVrT *vr = Running(Config(1));
    ASSERT_NE(vr, nullptr);
    ASSERT_NE(TenthsUntil(vr, VRRP_STATE_MASTER), 0u);
    Tenths(5);
    const uint32_t sent = vr->advertsSent;
    Heard(1, 0);
    EXPECT_EQ(vr->state, VRRP_STATE_MASTER);
    EXPECT_EQ(vr->advertsSent, sent + 1);
    EXPECT_EQ(utlTimerRemainingGet(&vr->advertTimer), 10u) << "the interval starts again";
}

// DELAY=5: at the master-down expiry the takeover waits for the delay
// timer (timeout 6 on the one-second queue); an advertisement that
// restarts the master-down timer cancels the wait.
TEST_F(VrrpState, APreemptionDelayWaitsAndAnAdvertisementThatRestartsTheTimerCancelsIt)
{
    vrrpConfigT config = Config(1);
    config.delay = 5;
    vrrpVrT *vr = Running(config);
    ASSERT_NE(vr, nullptr);
    vr->debug = 1;
    vr->debugHandle = DEBUG_HANDLE;
    Heard(1, 50);
    Tenths(36);
    EXPECT_EQ(vr->state, VRRP_STATE_BACKUP);
    EXPECT_TRUE(utlTimerIsRunning(&vr->preemptDelayTimer));
    EXPECT_NE(LogTexts().find("vrrp1: Pre-emption delay timer started.\n"), std::string::npos);
    EXPECT_NE(Debug().find("VRRP1: Preemption Delay- starting 5s delay timer\r\n"), std::string::npos);
    Heard(1, 150);
    EXPECT_FALSE(utlTimerIsRunning(&vr->preemptDelayTimer));
    EXPECT_EQ(vr->preemptPending, 0u);
    EXPECT_NE(LogTexts().find("vrrp1: Pre-emption cancelled.\n"), std::string::npos);

    // Without a higher Master the delay runs out and the router takes over.
    Heard(1, 50);
    const uint32_t tenths = TenthsUntil(vr, VRRP_STATE_MASTER, 200);
    EXPECT_GE(tenths, 36u + 50u);
    EXPECT_LE(tenths, 36u + 60u);
}

TEST_F(VrrpState, AMasterShutDownWithdrawsAndDisableThenEnableRestartsEveryRunnableRouter)
{
    vrrpVrT *master = Running(Config(1));
    vrrpVrT *backup = Create(Config(2, VIRTUAL10 - 1));
    vrrpVrT *disabled = Create(Config(3, VIRTUAL10 - 2));
    ASSERT_NE(master, nullptr);
    ASSERT_NE(backup, nullptr);
    ASSERT_NE(disabled, nullptr);
    master->downMasterTrigger = DOWN_TRIGGER;
    ASSERT_NE(TenthsUntil(master, VRRP_STATE_MASTER, 36), 0u);
    Heard(2, 200);
    vrrpStateMachine(VRRP_EVENT_SHUTDOWN, 3, 0, 0);
    disabled->disabled = 1;
    LogTexts();
    trgModuleEventsTake();
    const uint32_t sent = master->advertsSent;

    EXPECT_EQ(vrrpModuleDisable(), 2u);
    EXPECT_EQ(vrrpModuleDisable(), 0u);
    EXPECT_EQ(master->state, VRRP_STATE_INITIAL);
    EXPECT_EQ(backup->state, VRRP_STATE_INITIAL);
    EXPECT_EQ(master->advertsSent, sent + 1) << "the priority-0 advertisement";
    EXPECT_FALSE(utlTimerIsRunning(&master->advertTimer));
    EXPECT_FALSE(utlTimerIsRunning(&backup->masterDownTimer));
    EXPECT_EQ(LogTexts(), "vrrp1: Withdrawn from service as master of VR\n");
    EXPECT_EQ(EventsOf(DOWN_TRIGGER), std::vector<uint32_t>{VRRP_TRIGGER_DOWNMASTER});
    Seconds(10);
    EXPECT_EQ(master->state, VRRP_STATE_INITIAL);

    EXPECT_EQ(vrrpModuleEnable(), 1u);
    EXPECT_EQ(vrrpModuleEnable(), 0u);
    EXPECT_EQ(master->state, VRRP_STATE_BACKUP);
    EXPECT_EQ(backup->state, VRRP_STATE_BACKUP);
    EXPECT_EQ(disabled->state, VRRP_STATE_INITIAL);
    EXPECT_EQ(TenthsUntil(master, VRRP_STATE_MASTER), 36u);
}

TEST_F(VrrpState, TheIpInterfaceGoingDownShutsTheRouterDownAndComingUpStartsIt)
{
    vrrpVrT *vr = Running(Config(1));
    ASSERT_NE(vr, nullptr);
    ASSERT_NE(TenthsUntil(vr, VRRP_STATE_MASTER), 0u);
    VlanState(VID10, false);
    vrrpIpInterfaceStateChange(ipIfIdVlan(VID10), 0);
    EXPECT_EQ(vr->state, VRRP_STATE_INITIAL);
    EXPECT_EQ(vr->interfaceDown, 1u);
    vrrpIpInterfaceStateChange(ipIfIdVlan(VID20), 1);
    EXPECT_EQ(vr->state, VRRP_STATE_INITIAL) << "another interface";
    VlanState(VID10, true);
    vrrpIpInterfaceStateChange(ipIfIdVlan(VID10), 1);
    EXPECT_EQ(vr->interfaceDown, 0u);
    EXPECT_EQ(vr->state, VRRP_STATE_BACKUP);

    // While VRRP is disabled an interface coming up starts nothing.
    vrrpIpInterfaceStateChange(ipIfIdVlan(VID10), 0);
    vrrpModuleDisable();
    vrrpIpInterfaceStateChange(ipIfIdVlan(VID10), 1);
    EXPECT_EQ(vr->state, VRRP_STATE_INITIAL);
    EXPECT_EQ(vr->interfaceDown, 0u);
}

// The virtual MAC cannot go into the IPv4 slot's list (the slot has no
// attachment): the Backup stays Backup, logs the code, tells nobody, and
// tries again after the interval.
TEST_F(VrrpState, AFailedVirtualMacInstallKeepsTheBackupAndItTriesAgain)
{
    vrrpVrT *vr = Running(Config(7));
    ASSERT_NE(vr, nullptr);
    vr->upMasterTrigger = UP_TRIGGER;
    const uint16_t slot = Vlan10()->vlanIpHandle;
    Vlan10()->vlanIpHandle = VLAN_SLOT_COUNT - 1;
    Tenths(36);
    EXPECT_EQ(vr->state, VRRP_STATE_BACKUP);
    EXPECT_EQ(vr->masterPeriods, 0u);
    EXPECT_EQ(LogTexts(), "vrrp7: Failed to add virtual MAC to receive address list. code 2\n");
    EXPECT_TRUE(EventsOf(UP_TRIGGER).empty());
    EXPECT_TRUE(snmpTrapRecordedTake().empty());
    Vlan10()->vlanIpHandle = slot;
    EXPECT_EQ(TenthsUntil(vr, VRRP_STATE_MASTER), 36u);
}

// The ARP slot refuses the MAC after the IPv4 slot took it: the IPv4
// slot's entry is taken back, so the next takeover finds the lists clear.
TEST_F(VrrpState, AFailedArpSlotInstallTakesTheVirtualMacBackOut)
{
    vrrpVrT *vr = Running(Config(7));
    ASSERT_NE(vr, nullptr);
    const uint16_t slot = Vlan10()->vlanArpHandle;
    Vlan10()->vlanArpHandle = VLAN_SLOT_COUNT - 1;
    Tenths(36);
    EXPECT_EQ(vr->state, VRRP_STATE_BACKUP);
    EXPECT_NE(LogTexts().find("vrrp7: Failed to add virtual MAC to receive address list. code 2\n"), std::string::npos);
    Vlan10()->vlanArpHandle = slot;
    EXPECT_EQ(TenthsUntil(vr, VRRP_STATE_MASTER), 36u);
}

// A new state forgets what ARP learned of the router's addresses (the old
// Master's MAC for them) and the dynamic entries of its virtual MAC.
TEST_F(VrrpState, AStateChangeDropsTheArpEntriesOfTheAddressesAndOfTheVirtualMac)
{
    vrrpVrT *vr = Running(Config(7));
    ASSERT_NE(vr, nullptr);
    ASSERT_EQ(vrrpAddressAdd(7, VIRTUAL10 - 1), 1u);
    const vrrpMacT mac = VirtualMac(7);
    const uint32_t index = Vlan10()->index;
    for (const auto &[address, hw] :
         {std::pair{VIRTUAL10, PEER_MAC}, std::pair{VIRTUAL10 - 1, PEER_MAC}, std::pair{HOST10, mac}})
        ASSERT_NE(ipArpAdd(hw.data(), address, index, 0, IP_ARP_HW_SWITCH_PORT, IP_ARP_TYPE_DYNAMIC, Port(2), 0),
                  nullptr);
    const uint32_t other = vrrpAddr(198, 18, 80, 9);
    ASSERT_NE(ipArpAdd(PEER_MAC.data(), other, index, 0, IP_ARP_HW_SWITCH_PORT, IP_ARP_TYPE_DYNAMIC, Port(2), 0),
              nullptr);
    ASSERT_NE(TenthsUntil(vr, VRRP_STATE_MASTER), 0u);
    uint8_t bucket = 0;
    EXPECT_EQ(ipArpFind(VIRTUAL10, &bucket), nullptr);
    EXPECT_EQ(ipArpFind(VIRTUAL10 - 1, &bucket), nullptr);
    EXPECT_EQ(ipArpFind(HOST10, &bucket), nullptr);
    EXPECT_NE(ipArpFind(other, &bucket), nullptr) << "another host's entry stays";
}

TEST_F(VrrpState, EveryEventPrintsItsTransitionWhenDebugIsOn)
{
    vrrpVrT *vr = Running(Config(1));
    ASSERT_NE(vr, nullptr);
    vr->debug = 1;
    vr->debugHandle = DEBUG_HANDLE;
    Heard(1, 200);
    vrrpStateMachine(VRRP_EVENT_SHUTDOWN, 1, 0, 0);
    EXPECT_EQ(Debug(),
              "\r\nEvent 0 caused VR 1 to transition from BACKUP state to BACKUP state\r\n"
              "\r\nEvent 1 caused VR 1 to transition from BACKUP state to INITIAL state\r\n");
}

}  // namespace

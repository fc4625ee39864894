// Routers waiting in BACKUP for their interface: the wait-list entry and
// its interface claim, the start when the interface comes up, and the
// entries kept across the ENABLE and DISABLE commands (a claim goes
// exactly when its entry goes).
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "eth.h"
#include "if_table.h"
#include "ip.h"
#include "vrrp_fixture.h"

namespace {

constexpr char SUCCESS[] = "Operation successful";

class VrrpWait : public vrrpTest {
protected:
    // ENABLE VRRP needs the IP module enabled, as the console sees it.
    void SetUp() override
    {
        vrrpTest::SetUp();
        ipWasEnabled_ = ipIsEnabled();
        ipEnabledSet(1);
    }
    void TearDown() override
    {
        ipEnabledSet(ipWasEnabled_);
        vrrpTest::TearDown();
    }
    static uint32_t VlanIfIndex(uint32_t vid)
    {
        uint32_t ifIndex = 0;
        EXPECT_EQ(vlanGetIfIndex(vid, &ifIndex), 1u);
        return ifIndex;
    }
    static uint32_t Claims(uint32_t ifIndex)
    {
        const ifRecordT *record = ifRecordGet(ifIndex);
        return record != nullptr && record->ownerModule == VRRP_MODULE_ID ? record->claimCount : 0;
    }
    // The lower interface goes down while the IP interface stays up, as
    // it is between a VLAN's last port going down and the IPv4 core
    // hearing of it.
    static void LowerDown(uint32_t ifIndex) { ifOperStatusSet(ifIndex, IF_STATUS_DOWN); }
    // A router made, VRRP enabled, on the VLAN whose lower interface went down.
    vrrpVrT *Waiting(uint32_t vrid, uint32_t vid, uint32_t address, uint32_t preempt = 1)
    {
        vrrpConfigT config = Config(vrid, address, VRRP_IF_TYPE_VLAN, vid);
        config.preempt = preempt;
        vrrpModuleEnable();
        LowerDown(VlanIfIndex(vid));
        return Create(config);
    }

private:
    uint32_t ipWasEnabled_ = 0;
};

// Without preemption and at ADINTERVAL 1 the first master-down timeout
// after the interface comes up is 5 s; with preemption the interval.
TEST_F(VrrpWait, ARouterWaitsInBackupAndStartsItsTimerWhenTheInterfaceComesUp)
{
    for (const auto &[preempt, tenths] : {std::pair{0u, 50u}, std::pair{1u, 36u}}) {
        const uint32_t ifIndex = VlanIfIndex(VID10);
        vrrpVrT *vr = Waiting(1, VID10, VIRTUAL10, preempt);
        ASSERT_NE(vr, nullptr);
        vr->debug = 1;
        vr->debugHandle = DEBUG_HANDLE;
        vrrpStateMachine(VRRP_EVENT_STARTUP, 1, 0, 0);
        vrrpStateMachine(VRRP_EVENT_SHUTDOWN, 1, 0, 0);
        vrrpStateMachine(VRRP_EVENT_STARTUP, 1, 0, 0);
        EXPECT_EQ(vr->state, VRRP_STATE_BACKUP);
        EXPECT_FALSE(utlTimerIsRunning(&vr->masterDownTimer));
        EXPECT_EQ(vrrp_g.waitCount, 1u) << "one entry however often it started";
        EXPECT_EQ(Claims(ifIndex), 1u) << "and one claim";
        EXPECT_NE(Debug().find("VRRP1: Interface is down - don't start masterdown timer\r\n"), std::string::npos);
        Seconds(10);
        EXPECT_EQ(vr->state, VRRP_STATE_BACKUP);

        VlanState(VID10, true);
        EXPECT_EQ(vrrp_g.waitCount, 0u);
        EXPECT_EQ(Claims(ifIndex), 0u);
        EXPECT_EQ(TenthsUntil(vr, VRRP_STATE_MASTER), tenths) << "preempt " << preempt;
        vrrpModuleDisable();
        vrrpVrFree(1);
    }
}

// Every waiting router keeps its entry and claim across ENABLE VRRP=ALL,
// a DISABLE and ENABLE of one router, and DISABLE and ENABLE VRRP: the
// router waiting for vlan20 still starts when vlan20 comes up.
TEST_F(VrrpWait, EntriesAndClaimsOutliveTheEnableAndDisableCommands)
{
    const uint32_t if10 = VlanIfIndex(VID10);
    const uint32_t if20 = VlanIfIndex(VID20);
    vrrpVrT *first = Waiting(1, VID10, VIRTUAL10);
    vrrpVrT *second = Waiting(2, VID20, VIRTUAL20);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(vrrp_g.waitCount, 2u);
    Output();

    const std::pair<const char *, uint32_t> steps[] = {
        {"enable vrrp=all", VRRP_STATE_BACKUP},
        {"disable vrrp=1", VRRP_STATE_INITIAL},
        {"enable vrrp=1", VRRP_STATE_BACKUP},
        {"disable vrrp", VRRP_STATE_INITIAL},
        {"enable vrrp", VRRP_STATE_INITIAL},  // the IP interfaces read down now
    };
    for (const auto &[line, state] : steps) {
        const std::string output = Run(line);
        EXPECT_NE(output.find(SUCCESS), std::string::npos) << line << "\n" << output;
        EXPECT_EQ(first->state, state) << line;
        EXPECT_EQ(vrrp_g.waitCount, 2u) << line;
        EXPECT_EQ(Claims(if10), 1u) << line;
        EXPECT_EQ(Claims(if20), 1u) << line;
        if (std::string(line) == "disable vrrp") {
            VlanState(VID20, true);
            EXPECT_EQ(vrrp_g.waitCount, 2u) << "nothing starts while VRRP is disabled";
            LowerDown(if20);
        }
    }

    VlanState(VID20, true);
    EXPECT_EQ(vrrp_g.waitCount, 1u);
    EXPECT_EQ(Claims(if20), 0u);
    EXPECT_NE(TenthsUntil(second, VRRP_STATE_MASTER), 0u);
    EXPECT_EQ(first->state, VRRP_STATE_INITIAL);
    VlanState(VID10, true);
    EXPECT_NE(TenthsUntil(first, VRRP_STATE_MASTER), 0u);
    EXPECT_EQ(vrrp_g.waitCount, 0u);
    EXPECT_EQ(Claims(if10), 0u);
}

// A router disabled while it waited is no longer waiting: when its
// interface comes up its entry goes with its claim and nothing of it
// starts; ENABLE VRRP=1 then starts it with the interface up.
TEST_F(VrrpWait, ADisabledRoutersEntryGoesWhenItsInterfaceComesUp)
{
    const uint32_t ifIndex = VlanIfIndex(VID10);
    vrrpVrT *vr = Waiting(1, VID10, VIRTUAL10);
    ASSERT_NE(vr, nullptr);
    Output();
    ASSERT_NE(Run("disable vrrp=1").find(SUCCESS), std::string::npos);
    VlanState(VID10, true);
    EXPECT_EQ(vrrp_g.waitCount, 0u);
    EXPECT_EQ(Claims(ifIndex), 0u);
    EXPECT_FALSE(utlTimerIsRunning(&vr->masterDownTimer));
    Seconds(10);
    EXPECT_EQ(vr->state, VRRP_STATE_INITIAL);

    ASSERT_NE(Run("enable vrrp=1").find(SUCCESS), std::string::npos);
    EXPECT_EQ(TenthsUntil(vr, VRRP_STATE_MASTER), 36u);
}

// An entry whose router is gone is dropped with its claim, and the
// entries after it still start.
TEST_F(VrrpWait, AnEntryWithoutARouterIsDroppedAndTheLaterOnesStart)
{
    const uint32_t ifIndex = VlanIfIndex(VID10);
    vrrpModuleEnable();
    LowerDown(ifIndex);
    ASSERT_EQ(ifOwnerClaim(ifIndex, VRRP_MODULE_ID, vrrpIfOwnerCallback), TRUE);
    vrrp_g.waitList[vrrp_g.waitCount++] = {ifIndex, 9};
    vrrpVrT *vr = Create(Config(1, VIRTUAL10));
    ASSERT_NE(vr, nullptr);
    ASSERT_EQ(vrrp_g.waitCount, 2u);
    ASSERT_EQ(Claims(ifIndex), 2u);

    VlanState(VID10, true);
    EXPECT_EQ(vrrp_g.waitCount, 0u);
    EXPECT_EQ(Claims(ifIndex), 0u);
    EXPECT_EQ(TenthsUntil(vr, VRRP_STATE_MASTER), 36u);
}

TEST_F(VrrpWait, ADestroyedRouterReleasesItsClaimAndNothingStartsLater)
{
    const uint32_t ifIndex = VlanIfIndex(VID10);
    vrrpVrT *vr = Waiting(1, VID10, VIRTUAL10);
    ASSERT_NE(vr, nullptr);
    ASSERT_EQ(Claims(ifIndex), 1u);
    Destroy(1);
    EXPECT_EQ(vrrp_g.waitCount, 0u);
    EXPECT_EQ(Claims(ifIndex), 0u);
    Logs();
    VlanState(VID10, true);
    Seconds(10);
    EXPECT_EQ(LogTexts(), "");
}

// A router that starts with its interface up no longer waits: an old
// entry of it goes, with its claim.
TEST_F(VrrpWait, AStartWithTheInterfaceUpDropsTheRoutersOldEntry)
{
    const uint32_t ifIndex = VlanIfIndex(VID10);
    vrrpVrT *vr = Waiting(1, VID10, VIRTUAL10);
    ASSERT_NE(vr, nullptr);
    vrrpModuleDisable();
    ifOperStatusSet(ifIndex, IF_STATUS_UP);  // unheard: VRRP is disabled
    ASSERT_EQ(vrrp_g.waitCount, 1u);
    vrrpModuleEnable();
    EXPECT_EQ(vrrp_g.waitCount, 0u);
    EXPECT_EQ(Claims(ifIndex), 0u);
    EXPECT_TRUE(utlTimerIsRunning(&vr->masterDownTimer));
}

TEST_F(VrrpWait, ARouterOverEth0WaitsForEth0)
{
    uint32_t ifIndex = 0;
    ASSERT_EQ(ethGetIfIndex(0, &ifIndex), 1u);
    vrrpModuleEnable();
    LowerDown(ifIndex);
    vrrpVrT *vr = Create(Config(4, VIRTUAL_ETH, VRRP_IF_TYPE_ETH, 0));
    ASSERT_NE(vr, nullptr);
    EXPECT_EQ(vr->state, VRRP_STATE_BACKUP);
    EXPECT_EQ(Claims(ifIndex), 1u);
    Eth0State(true);
    EXPECT_EQ(Claims(ifIndex), 0u);
    EXPECT_EQ(TenthsUntil(vr, VRRP_STATE_MASTER), 36u);
    EXPECT_EQ(vr->masterAddress, OWN_ETH);
}

}  // namespace

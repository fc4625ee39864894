// The commands that start and stop routers, typed on the console of the
// test process: CREATE while VRRP runs, ENABLE and DISABLE of the module,
// of one router and of all, and DESTROY, with the states they leave and
// the messages that say a router was already where the command puts it.
#include <gtest/gtest.h>

#include <string>

#include "ip.h"
#include "vrrp_fixture.h"

namespace {

constexpr char SUCCESS[] = "Operation successful";

class vrrpCmdStateTest : public vrrpTest {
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

    static void Expect(const std::string &line, const char *answer)
    {
        const std::string output = Run(line);
        EXPECT_NE(output.find(answer), std::string::npos) << line << "\n" << output;
    }

private:
    uint32_t ipWasEnabled_ = 0;
};

TEST_F(vrrpCmdStateTest, EnableAndDisableMoveARouterBetweenInitialAndRunning)
{
    Expect("enable vrrp", SUCCESS);
    Expect("create vrrp=1 over=vlan10 ipaddress=198.18.80.254", SUCCESS);
    vrrpVrT *vr = vrrpVrGet(1);
    ASSERT_NE(vr, nullptr);
    EXPECT_EQ(vr->state, VRRP_STATE_BACKUP);
    Expect("enable vrrp=1", "VR 1 is already enabled");
    ASSERT_NE(TenthsUntil(vr, VRRP_STATE_MASTER, 40), 0u);

    Expect("disable vrrp=1", SUCCESS);
    EXPECT_EQ(vr->state, VRRP_STATE_INITIAL);
    Expect("disable vrrp=1", "VR 1 is already disabled");
    // A disabled router stays stopped when the module starts again.
    Expect("disable vrrp", SUCCESS);
    Expect("enable vrrp", SUCCESS);
    EXPECT_EQ(vr->state, VRRP_STATE_INITIAL);
    Expect("enable vrrp=1", SUCCESS);
    EXPECT_EQ(vr->state, VRRP_STATE_BACKUP);
    EXPECT_EQ(vr->disabled, 0u);

    // The module's disable keeps the routers; its enable restarts them.
    Expect("disable vrrp", SUCCESS);
    EXPECT_EQ(vr->state, VRRP_STATE_INITIAL);
    Expect("enable vrrp=all", "Cannot enable a VR while VRRP is disabled");
    EXPECT_EQ(vr->state, VRRP_STATE_INITIAL);
    Expect("enable vrrp", SUCCESS);
    EXPECT_EQ(vr->state, VRRP_STATE_BACKUP);

    Expect("disable vrrp=all", SUCCESS);
    EXPECT_EQ(vr->state, VRRP_STATE_INITIAL);
    EXPECT_EQ(vr->disabled, 1u);
    Expect("enable vrrp=all", SUCCESS);
    EXPECT_EQ(vr->state, VRRP_STATE_BACKUP);

    Expect("destroy vrrp=1", SUCCESS);
    EXPECT_EQ(vrrpVrGet(1), nullptr);
    Expect("destroy vrrp=1", "Specified VRRP not found");
}

// A router over an interface that is down does not start: it is in INITIAL
// after CREATE, and DISABLE says so while still marking it disabled.
TEST_F(vrrpCmdStateTest, ARouterOverAnInterfaceThatIsDownStaysInInitial)
{
    VlanState(VID20, false);
    Expect("enable vrrp", SUCCESS);
    Expect("create vrrp=2 over=vlan20 ipaddress=198.18.20.254", SUCCESS);
    vrrpVrT *vr = vrrpVrGet(2);
    ASSERT_NE(vr, nullptr);
    EXPECT_EQ(vr->interfaceDown, 1u);
    EXPECT_EQ(vr->state, VRRP_STATE_INITIAL);
    Expect("disable vrrp=2", "VR 2 is already disabled");
    EXPECT_EQ(vr->disabled, 1u);
    Expect("destroy vrrp=all", SUCCESS);
    EXPECT_EQ(vrrpVrGet(2), nullptr);
}

}  // namespace

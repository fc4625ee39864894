// What the commands leave in the records and the tables around a router:
// the triggers of a destroyed router, and the configuration the trigger
// module then writes, which must run again as it was written; an address
// owner's priority, which SET keeps whatever lowered it for the moment;
// a buffer pool at its floor, which refuses CREATE; an interface another
// module owns, which ADD MONITOREDINTERFACE cannot claim.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../../../mgt/trg_test_ops.h"
#include "if_table.h"
#include "ip.h"
#include "mono.h"
#include "trgcmdint.h"
#include "trgint.h"
#include "trgshow.h"
#include "vrrp_fixture.h"

namespace {

constexpr char SUCCESS[] = "Operation successful";

bool Contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class vrrpCmdRecordsTest : public vrrpTest {
protected:
    void SetUp() override
    {
        vrrpTest::SetUp();
        ipWasEnabled_ = ipIsEnabled();
        ipEnabledSet(1);
        trgOpsSet(&trgTestOps_g);
        trgInit();
        trgState_g.rebootCheckPending = 0;
        trgCmdScriptNameCheckSet([](const char *) { return true; });
        vrrpInit();  // registers MODULE=VRRP again after the trigger module's start
        cmdDriverCollect();
    }
    void TearDown() override
    {
        trgModuleDisable();
        trgTriggersPurge();
        trgCmdScriptNameCheckSet(nullptr);
        trgOpsSet(nullptr);
        ipEnabledSet(ipWasEnabled_);
        vrrpTest::TearDown();
    }

    static void Expect(const std::string &line, const std::string &answer)
    {
        const std::string output = Run(line);
        EXPECT_TRUE(Contains(output, answer)) << line << "\n" << output;
    }

    // The trigger module's configuration lines, its comments aside.
    static std::vector<std::string> TriggerConfig()
    {
        trgConfigWrite(DEBUG_HANDLE);
        std::istringstream text(Debug());
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty() && line[0] != '#')
                lines.push_back(line);
        }
        return lines;
    }

private:
    uint32_t ipWasEnabled_ = 0;
};

// DESTROY takes the router's triggers with it, one router or all, so the
// configuration written afterwards runs again without a refusal.
TEST_F(vrrpCmdRecordsTest, DestroyDeletesTheRoutersTriggers)
{
    for (const char *destroy : {"destroy vrrp=7", "destroy vrrp=all"}) {
        SCOPED_TRACE(destroy);
        Expect("create vrrp=7 over=vlan10 ipaddress=198.18.80.254", SUCCESS);
        Expect("create vrrp=8 over=vlan20 ipaddress=198.18.20.254", SUCCESS);
        Expect("create trigger=11 module=vrrp event=upmaster vrid=7 script=up.scp", SUCCESS);
        Expect("create trigger=12 module=vrrp event=downmaster vrid=7 script=down.scp", SUCCESS);
        Expect("create trigger=13 module=vrrp event=upmaster vrid=8 script=up.scp", SUCCESS);
        Expect(destroy, SUCCESS);
        EXPECT_EQ(trgTriggerExists(11), 0u);
        EXPECT_EQ(trgTriggerExists(12), 0u);
        const bool all = Contains(destroy, "all");
        EXPECT_EQ(trgTriggerExists(13), all ? 0u : 1u);
        // The configuration read back into a unit that has router 8 only
        // when it survived.
        const std::vector<std::string> written = TriggerConfig();
        Run("destroy vrrp=all");
        trgTriggersPurge();
        if (!all)
            Expect("create vrrp=8 over=vlan20 ipaddress=198.18.20.254", SUCCESS);
        for (const std::string &line : written) {
            const std::string output = Run(line);
            EXPECT_FALSE(Contains(output, "Error")) << line << "\n" << output;
        }
        EXPECT_EQ(trgTriggerExists(11), 0u);
        EXPECT_EQ(trgTriggerExists(13), all ? 0u : 1u);
        Run("destroy vrrp=all");
    }
}

// An address owner keeps priority 255 through SET though a monitored
// interface that went down lowered the priority it advertises.
TEST_F(vrrpCmdRecordsTest, SetKeepsTheOwnersPriorityWhileAMonitoredInterfaceLowersIt)
{
    Expect("enable vrrp", SUCCESS);
    Expect("create vrrp=1 over=vlan10 ipaddress=198.18.80.1", SUCCESS);
    vrrpVrT *vr = vrrpVrGet(1);
    ASSERT_NE(vr, nullptr);
    Expect("add vrrp=1 monitoredinterface=vlan20", SUCCESS);
    VlanState(VID20, false);
    ASSERT_EQ(vr->currentPriority, 50u);
    Expect("set vrrp=1 priority=100", "Changing priority of preferred master router not permitted");
    EXPECT_EQ(vr->configuredPriority, VRRP_PRIORITY_OWNER);
    VlanState(VID20, true);
    EXPECT_EQ(vr->currentPriority, VRRP_PRIORITY_OWNER);
}

// CREATE with the buffer pool down to the floor that tables of records
// leave the unit: "Internal error" and no router; with the buffers back
// it is made.
TEST_F(vrrpCmdRecordsTest, CreateIsRefusedWhenThePoolIsAtItsFloor)
{
    std::vector<void *> taken;
    while (monoAppBufferFreeCountGet() > monoAppBufferRecordFloorGet())
        taken.push_back(monoAppBufferGet());
    Expect("create vrrp=5 over=vlan10 ipaddress=198.18.80.254", "Internal error");
    EXPECT_EQ(vrrpVrGet(5), nullptr);
    EXPECT_EQ(monoAppBufferFreeCountGet(), monoAppBufferRecordFloorGet());
    for (void *buffer : taken)
        monoAppBufferFree(buffer);
    Expect("create vrrp=5 over=vlan10 ipaddress=198.18.80.254", SUCCESS);
    EXPECT_NE(vrrpVrGet(5), nullptr);
}

// ADD MONITOREDINTERFACE of an interface another module has claimed is
// refused with message 2 and adds nothing; once it is free the add holds
// a claim of its own.
TEST_F(vrrpCmdRecordsTest, AMonitoredInterfaceThatCannotBeClaimedIsNotAdded)
{
    constexpr uint32_t OTHER_MODULE = 87;
    Expect("create vrrp=1 over=vlan10 ipaddress=198.18.80.254", SUCCESS);
    const vrrpVrT *vr = vrrpVrGet(1);
    ASSERT_NE(vr, nullptr);
    uint32_t ifIndex = 0;
    ASSERT_EQ(ipIfIdToIfIndex(ipIfIdVlan(VID20), &ifIndex), 0u);
    ASSERT_EQ(ifOwnerClaim(ifIndex, OTHER_MODULE, nullptr), TRUE);
    const std::string refused = Run("add vrrp=1 monitoredinterface=vlan20");
    EXPECT_TRUE(Contains(refused, "Error (3088002)")) << refused;
    EXPECT_FALSE(Contains(refused, SUCCESS)) << refused;
    EXPECT_EQ(vr->monitoredCount, 0u);
    EXPECT_EQ(ifRecordGet(ifIndex)->claimCount, 1u);
    ASSERT_EQ(ifOwnerRelease(ifIndex, OTHER_MODULE), TRUE);
    Expect("add vrrp=1 monitoredinterface=vlan20", SUCCESS);
    EXPECT_EQ(vr->monitoredCount, 1u);
    EXPECT_EQ(ifRecordGet(ifIndex)->ownerModule, VRRP_MODULE_ID);
}

}  // namespace

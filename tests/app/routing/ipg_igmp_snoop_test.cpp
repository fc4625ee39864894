// The IGMPSNOOPING commands over the IGMP module: a table of command lines
// and their answers, the router-address table they leave, and the
// displays. There are no switch ports in this process: port lists are
// checked over the kit model (swmx_igmp_snoop_test).
#include <string>

#include "ipg.h"
#include "ipg_fixture.h"
#include "ipgigmpsnoopint.h"
#include "ipgip.h"

namespace {

constexpr uint16_t CONSOLE = 16;
constexpr uint32_t GROUP = ipgAddr(239, 1, 1, 1);

class ipgIgmpSnoopTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        int32_t status = 0;
        vlan_ = ipgVlanFresh(10, &status);
        ASSERT_NE(vlan_, nullptr) << status;
        ASSERT_NE(vlan_->igmpSnoop, nullptr);
        cmdDriverCollect();
    }
    void TearDown() override
    {
        igmpDebugReset();
        igmpSnoopRouterModeSet(IGMP_ROUTER_MODE_DEFAULT);
        igmpInit();
        ipgTest::TearDown();
        ipgVlanDrop(vlan_);
    }
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(CONSOLE); }
    vlanRecordT *vlan_ = nullptr;
};

bool has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(ipgIgmpSnoopTest, EachLineGetsItsAnswerInOrder)
{
    const struct {
        const char *line;
        const char *answer;
    } lines[] = {
        {"enable igmpsnooping", "Internal Error: IGMP snooping already enabled"},
        {"add igmpsnooping routeraddress=224.0.0.22", "IGMPSnooping Routermode must be IP"},
        {"add igmpsnooping routeraddress=225.0.0.1", "225.0.0.1"},
        {"add igmpsnooping routeraddress=224.0.0.5,10.0.0.1", "10.0.0.1"},
        {"set igmpsnooping routermode=ip", "IGMPSnooping Routermode successfully updated"},
        {"add igmpsnooping routeraddress=224.0.0.22,224.0.0.23", "Multicast addresses successfully added"},
        {"delete igmpsnooping routeraddress=224.0.0.23", "Multicast addresses successfully deleted"},
        {"set igmpsnooping fastleave=on interface=vlan10", "IGMPSnooping 'Fast Leave' was successfully set on for VLAN10"},
        {"set igmpsnooping fastleave=off", "IGMPSnooping 'Fast Leave' was successfully set off for all vlans"},
        {"set igmpsnooping fastleave=on interface=vlan77", "The VLAN specified does not exist"},
        {"set igmpsnooping fastleave=on fastleave=off", "Parameter FASTLEAVE was incorrectly entered twice"},
        {"show igmpsnooping vlan=nosuchname", "The VLAN specified does not exist"},
        {"show igmpsnooping vlan=0", "Parameter VLAN, value too low; minimum is 1"},
        {"show igmpsnooping vlan=4095", "Parameter VLAN, value too high; maximum is"},
        {"show igmpsnooping vlan=abcdefghijklmnopqrstuvwxyz0123456", "Parameter VLAN, too long"},
        {"disable igmpsnooping", "IGMP snooping has been disabled"},
        {"disable igmpsnooping", "Internal Error: IGMP snooping already disabled"},
        {"enable igmpsnooping", "IGMP snooping has been enabled"},
    };
    for (const auto &l : lines) {
        SCOPED_TRACE(l.line);
        const std::string text = Run(l.line);
        EXPECT_TRUE(has(text, l.answer)) << text;
    }
    EXPECT_EQ(igmpRouterAddress_g[22], ipgAddr(224, 0, 0, 22));
    EXPECT_EQ(igmpRouterAddress_g[23], 0u);
    EXPECT_EQ(igmpRouterAddress_g[5], ipgAddr(224, 0, 0, 5)) << "the table of DEFAULT kept; the refused list added nothing";
    EXPECT_EQ(vlan_->igmpFastLeave, 0u);
}

TEST_F(ipgIgmpSnoopTest, TheRouterAddressDisplayFillsFourColumnsOrSaysThereAreNone)
{
    std::string text = Run("show igmpsnooping routeraddress");
    EXPECT_TRUE(has(text, "IGMP Snooping Router Mode ......... default"));
    // The eight default addresses: two rows of four, filled column by column.
    EXPECT_TRUE(has(text, "224.0.0.1      224.0.0.4      224.0.0.6      224.0.0.13     \r\n"));
    EXPECT_TRUE(has(text, "224.0.0.2      224.0.0.5      224.0.0.9      224.0.0.15     \r\n"));
    Run("set igmpsnooping routermode=none");
    text = Run("show igmpsnooping routeraddress");
    EXPECT_TRUE(has(text, "IGMP Snooping Router Mode ......... none"));
    EXPECT_TRUE(has(text, "No reserved multicast addresses configured"));
}

TEST_F(ipgIgmpSnoopTest, TheVlanDisplayListsGroupsAndRouterPortsAndTheCounters)
{
    const absPortNumT port = 3;
    ASSERT_EQ(igmpSnoopAddMembership(vlan_, static_cast<int32_t>(port), IGMP_TYPE_V2_REPORT, GROUP, 0), 1u);
    ASSERT_EQ(igmpSnoopAddMembership(vlan_, static_cast<int32_t>(port), IGMP_TYPE_QUERY, IGMP_ALL_ROUTERS, 0), 1u);
    std::string text = Run("show igmpsnooping");
    EXPECT_TRUE(has(text, "Status ........................... Enabled\r\n"));
    EXPECT_TRUE(has(text, "Vlan Name (vlan id) ..... v10 (10)\r\nFast Leave .............. Off\r\n"));
    EXPECT_TRUE(has(text, "  Group. 239.1.1.1                          Entry timeout 260 secs\r\n  Ports  "));
    EXPECT_TRUE(has(text, "  All Groups                                Entry timeout 260 secs\r\n"));
    text = Run("show igmpsnooping vlan=v10 counters");
    EXPECT_TRUE(has(text, "IGMP Snooping Counters"));
    EXPECT_TRUE(has(text, "Vlan Name=v10 (Vlan Id=10):"));
    EXPECT_TRUE(has(text, "badRouterMsg"));
    EXPECT_FALSE(has(text, "badChecksum")) << "only while debugging";
    igmpDebugSet(CONSOLE);
    EXPECT_TRUE(has(Run("show igmpsnooping counters"), "badChecksum"));
    igmpSnoopVlanDisable(vlan_);
    EXPECT_TRUE(has(Run("show igmpsnooping vlan=v10"), "  No group memberships.\r\n"));
}

// The IP interface of a VLAN is made after the VLAN: its IGMP record takes
// the VLAN's snooping record, so a group reported on a port shows the
// snooped ports under the router side's group.
TEST_F(ipgIgmpSnoopTest, AVlanInterfaceMadeAfterItsVlanShowsTheSnoopedPortsOfItsGroups)
{
    ipLogIntT *logInt = ipgLogIntMake(ipIfIdVlan(10), 0, ipgAddr(198, 18, 1, 5), 0xFFFFFF00);
    ASSERT_NE(logInt, nullptr);
    ipIntT *ipInt = logInt->ipInt;
    ASSERT_NE(ipInt->igmp, nullptr);
    EXPECT_EQ(ipInt->igmp->snoop, vlan_->igmpSnoop);
    ASSERT_EQ(igmpStateSet(1), 1u);
    ASSERT_EQ(igmpInterfaceEnable(ipInt, 1), 1u);
    ASSERT_EQ(igmpSnoopAddMembership(vlan_, 3, IGMP_TYPE_V2_REPORT, GROUP, 0), 1u);
    igmpGroupAdd(ipInt->index, 0, 3, ipgAddr(198, 18, 1, 12), IGMP_TYPE_V2_REPORT, GROUP, 0);
    const igmpGroupT *entry = igmpGroupFind(ipInt->igmp, GROUP);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->snoopGroup, igmpSnoopGroupFind(vlan_->igmpSnoop, GROUP));
    EXPECT_TRUE(has(Run("show ip igmp"), "  Ports  ")) << Run("show ip igmp");
    igmpStateSet(0);
}

}  // namespace

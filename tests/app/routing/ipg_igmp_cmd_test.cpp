// The IP IGMP commands over the IGMP module: the answers of a table of
// command lines, the settings and associations they leave, the debug
// display, the configuration lines and PURGE IP. There are no switch ports
// in this process, so the port lists are checked on the booted unit and
// over the kit model.
#include <string>
#include <vector>

#include "igmp.h"
#include "ip.h"
#include "ipg.h"
#include "ipg_fixture.h"
#include "ipgcmd.h"
#include "ipgip.h"

namespace {

constexpr uint16_t CONSOLE = 16;
constexpr uint16_t CONFIG_HANDLE = 40;
constexpr uint32_t GROUP = ipgAddr(224, 0, 1, 5);

class ipgIgmpCmdTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        int32_t status = 0;
        vlan_ = ipgVlanFresh(1, &status);
        ASSERT_NE(vlan_, nullptr) << status;
        vlanInt_ = VlanLogInt(1, 0, ipgAddr(198, 18, 1, 1), 0xFFFFFF00)->ipInt;
        cmdDriverCollect();
    }
    void TearDown() override
    {
        igmpStaticAssocDeleteAll();
        igmpInit();
        ipgTest::TearDown();
        ipgVlanDrop(vlan_);
    }
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(CONSOLE); }
    static std::vector<std::string> Igmp()
    {
        return ipgConfigLines(CONFIG_HANDLE,
                              [](const std::string &line) { return line.find(" igmp") != std::string::npos; });
    }
    vlanRecordT *vlan_ = nullptr;
    ipIntT *vlanInt_ = nullptr;
};

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

TEST_F(ipgIgmpCmdTest, EachLineGetsItsAnswerInOrder)
{
    const struct {
        const char *line;
        const char *answer;
    } lines[] = {
        {"create ip igmp destination=224.0.0.5 interface=vlan1", "Invalid address: cannot use any 224.0.0.x address"},
        {"create ip igmp destination=198.18.1.9 interface=vlan1", "Must specify a valid multicast address"},
        {"create ip igmp destination=224.0.1.5", "Must specify DESTINATION and INTERFACE"},
        {"create ip igmp destination=224.0.1.5 interface=vlan7", "Invalid interface"},
        {"create ip igmp destination=224.0.1.5 interface=vlan1", "Operation successful"},
        {"create ip igmp interface=vlan1 destination=224.0.1.5", "Specified IGMP association already exists"},
        {"destroy ip igmp destination=225.1.1.1 interface=vlan1", "Specified IGMP association not found"},
        {"add ip igmp destination=224.0.1.5 interface=vlan1", "Must specify DESTINATION, INTERFACE and PORT"},
        {"enable ip igmp", "Operation successful"},
        {"enable ip igmp", "IGMP is already enabled"},
        {"enable ip igmp interface=vlan1", "Operation successful"},
        {"enable ip igmp interface=vlan1", "IGMP on interface is already enabled"},
        {"disable ip igmp interface=vlan1", "Operation successful"},
        {"disable ip igmp interface=vlan1", "IGMP on interface is already disabled"},
        {"disable ip igmp debug", "Debugging is already disabled"},
        {"set ip igmp interface=vlan1", "Must specify QUERYTIMEOUT"},
        {"set ip igmp interface=vlan1-3 querytimeout=30", "Invalid interface"},
        {"set ip igmp interface=vlan1-16 querytimeout=30",
         "Invalid IP logical interface number, must be between 0 and 15"},
        {"set ip igmp timeout=65536", "65535"},
        {"show ip igmp interface", "Specified IP interface does not exist"},
        {"destroy ip igmp destination=224.0.1.5 interface=vlan1", "Operation successful"},
        {"destroy ip igmp destination=224.0.1.5 interface=vlan1", "Specified IGMP association not found"},
    };
    for (const auto &one : lines) {
        const std::string answer = Run(one.line);
        EXPECT_TRUE(has(answer, one.answer)) << one.line << "\n" << answer;
    }
    EXPECT_EQ(igmpStaticAssocList_g.count, 0u);
}

TEST_F(ipgIgmpCmdTest, RefusalsAnswerZeroAndChangeNothing)
{
    EXPECT_EQ(cmdDriverRun("create ip igmp destination=224.0.0.5 interface=vlan1").walkResult, UTL_CMD_WALK_REPORTED);
    EXPECT_EQ(igmpStaticAssocList_g.count, 0u);
    Run("enable ip igmp");
    EXPECT_EQ(cmdDriverRun("enable ip igmp").walkResult, UTL_CMD_WALK_REPORTED) << "already enabled answers 0";
    EXPECT_EQ(igmpIsEnabled(), 1u);
}

TEST_F(ipgIgmpCmdTest, QueryTimeoutWarnsOfTheFirstMissingSwitchAndStartsOnlyWhenAllAreOn)
{
    ipEnabledSet(0);
    std::string answer = Run("set ip igmp interface=vlan1 querytimeout=30");
    EXPECT_TRUE(has(answer, "The IP module is not enabled")) << answer;
    ipEnabledSet(1);
    answer = Run("set ip igmp interface=vlan1 querytimeout=30");
    EXPECT_TRUE(has(answer, "Warning") && has(answer, "IGMP is not enabled")) << answer;
    EXPECT_TRUE(has(answer, "Operation successful")) << answer;
    EXPECT_EQ(igmpQueryTimeoutGet(vlanInt_), 30u);
    EXPECT_EQ(igmpQueryTimerIsRunning(vlanInt_), 0u);
    Run("enable ip igmp");
    answer = Run("set ip igmp interface=vlan1 querytimeout=30");
    EXPECT_TRUE(has(answer, "IGMP is not enabled on this interface")) << answer;
    Run("enable ip igmp interface=vlan1");
    answer = Run("set ip igmp interface=vlan1 querytimeout=30");
    EXPECT_FALSE(has(answer, "Warning")) << answer;
    EXPECT_EQ(igmpQueryTimerIsRunning(vlanInt_), 1u);
    Run("set ip igmp int=vlan1 query=none");
    EXPECT_EQ(igmpQueryTimeoutGet(vlanInt_), 0u);
    EXPECT_EQ(igmpQueryTimerIsRunning(vlanInt_), 0u);
}

TEST_F(ipgIgmpCmdTest, TimersShowAndAreWrittenOnlyWhenChanged)
{
    EXPECT_TRUE(Igmp().empty());
    const std::string set =
        Run("set ip igmp timeout=300 queryinterval=60 lmqi=20 robustness=3 lmqc=4 queryresponseinterval=50");
    EXPECT_TRUE(has(set, "Operation successful")) << set;
    EXPECT_EQ(igmpSettings_g.timeout, 300u);
    EXPECT_EQ(igmpSettings_g.queryInterval, 60u);
    const std::string shown = Run("show ip igmp");
    EXPECT_TRUE(has(shown, "Default Query Interval ............. 60 secs")) << shown;
    EXPECT_TRUE(has(shown, "Default Timeout Interval ........... 300 secs")) << shown;
    EXPECT_TRUE(has(shown, "Robustness ......................... 3")) << shown;
    Run("enable ip igmp");
    Run("enable ip igmp interface=vlan1");
    Run("set ip igmp interface=vlan1 querytimeout=30");
    Run("create ip igmp destination=224.0.1.5 interface=vlan1");
    Run("delete ip igmp destination=224.0.1.5 interface=vlan1 port=all");
    EXPECT_EQ(Igmp(), (std::vector<std::string>{
                          "enable ip igmp",
                          "set ip igmp que=60 timeo=300 lmq=20 rob=3 lmqc=4 queryre=50",
                          "enable ip igmp int=vlan1",
                          "set ip igmp int=vlan1 query=30",
                          "create ip igmp des=224.0.1.5 int=vlan1",
                          "delete ip igmp des=224.0.1.5 int=vlan1 po=all",
                      }));
}

TEST_F(ipgIgmpCmdTest, DebugDisplayShowsTheSwitchAndBothFilters)
{
    EXPECT_EQ(Run("show ip igmp debug"),
              "IGMP Debugging Information\r\n"
              "--------------------------------------------------------------------------------\r\n"
              "IGMP Debugging                 Disabled\r\n"
              "Filter by group destination    No\r\n"
              "Filter by source IP            No\r\n"
              "--------------------------------------------------------------------------------\r\n");
    EXPECT_TRUE(has(Run("enable ip igmp debug destination=224.0.1.5 sourceipaddress=198.18.1.7"),
                    "Operation successful"));
    const std::string on = Run("show ip igmp debug");
    EXPECT_TRUE(has(on, "IGMP Debugging                 Enabled\r\n")) << on;
    EXPECT_TRUE(has(on, "Filter by group destination    224.0.1.5\r\n")) << on;
    EXPECT_TRUE(has(on, "Filter by source IP            198.18.1.7\r\n")) << on;
    EXPECT_EQ(igmpDebugGroupFilter, GROUP);
    // The system-wide debug display names IGMP; the system-wide disable clears it.
    ipDebugShowAll(CONSOLE);
    const std::string all = cmdDriverCollect().text(CONSOLE);
    EXPECT_TRUE(has(all, "\r\n  IP IGMP\r\n")) << all;
    ipDebugDisableAll();
    EXPECT_EQ(igmpDebugIsOn(), 0u);
    EXPECT_EQ(igmpDebugGroupFilter, IGMP_FILTER_NONE);
    Run("enable ip igmp debug");
    EXPECT_TRUE(has(Run("disable ip igmp debug"), "Operation successful"));
    EXPECT_EQ(igmpDebugGroupFilter, IGMP_FILTER_NONE);
    EXPECT_EQ(igmpDebugSourceFilter, IGMP_FILTER_NONE);
}

TEST_F(ipgIgmpCmdTest, GroupsAndCountersShowPerInterfaceAndByGroup)
{
    Run("enable ip igmp interface=vlan1");
    ASSERT_EQ(igmpGroupAdd(vlanInt_, ipgAddr(239, 1, 1, 1), ipgAddr(198, 18, 1, 20)), 1u);
    ASSERT_EQ(igmpGroupAdd(vlanInt_, ipgAddr(239, 1, 1, 2), ipgAddr(198, 18, 1, 21)), 1u);
    std::string shown = Run("show ip igmp interface=vlan1 destination=239.1.1.2");
    EXPECT_TRUE(has(shown, "239.1.1.2        198.18.1.21")) << shown;
    EXPECT_FALSE(has(shown, "239.1.1.1")) << shown;
    shown = Run("show ip igmp counter");
    EXPECT_TRUE(has(shown, "Interface vlan1")) << shown;
    EXPECT_TRUE(has(shown, "Groups ............ 2")) << shown;
}

TEST_F(ipgIgmpCmdTest, PurgeEmptiesTheAssociationsAndTheSettings)
{
    Run("enable ip igmp");
    Run("set ip igmp timeout=300");
    Run("enable ip igmp interface=vlan1");
    Run("create ip igmp destination=224.0.1.5 interface=vlan1");
    ASSERT_EQ(igmpStaticAssocExists(ipIfIdVlan(1), GROUP, -1), 1u);
    ipgPurge();
    EXPECT_EQ(igmpStaticAssocList_g.count, 0u);
    EXPECT_EQ(igmpIsEnabled(), 0u);
    EXPECT_EQ(igmpSettings_g.timeout, IGMP_SETTINGS_DEFAULT.timeout);
    EXPECT_TRUE(Igmp().empty());
}

TEST_F(ipgIgmpCmdTest, AssociationWalkContinuesFromAKeyPastADeletedEntry)
{
    const switchPortMapT none{};
    for (uint32_t vid : {3u, 1u, 2u})
        ASSERT_EQ(igmpStaticAssocCreate(ipIfIdVlan(vid), GROUP, &none), 1u);
    const igmpStaticAssocT *first = igmpStaticAssocNextAfter(0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->ifId, ipIfIdVlan(1));
    const uint32_t key = first->ifId;
    ASSERT_EQ(igmpStaticAssocDelete(key, GROUP), 1u);
    const igmpStaticAssocT *next = igmpStaticAssocNextAfter(key, GROUP);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->ifId, ipIfIdVlan(2));
    EXPECT_EQ(igmpStaticAssocNextAfter(ipIfIdVlan(3), GROUP), nullptr);
}

}  // namespace

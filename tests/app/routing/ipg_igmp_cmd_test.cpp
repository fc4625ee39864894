// The IP IGMP commands over the IGMP module: the answers of a table of
// command lines, the settings and associations they leave, the debug
// display, the configuration lines and PURGE IP. There are no switch ports
// in this process, so the port lists are checked on the booted unit.
#include <string>
#include <vector>

#include "ip.h"
#include "ipg.h"
#include "ipg_fixture.h"
#include "ipgcmd.h"
#include "ipgigmp.h"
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
    EXPECT_EQ(igmpStaticNext(nullptr), nullptr);
}

TEST_F(ipgIgmpCmdTest, RefusalsAnswerZeroAndChangeNothing)
{
    EXPECT_EQ(cmdDriverRun("create ip igmp destination=224.0.0.5 interface=vlan1").walkResult, UTL_CMD_WALK_REPORTED);
    EXPECT_EQ(igmpStaticNext(nullptr), nullptr);
    Run("enable ip igmp");
    EXPECT_EQ(cmdDriverRun("enable ip igmp").walkResult, UTL_CMD_WALK_REPORTED) << "already enabled answers 0";
    EXPECT_EQ(igmpIsEnabled(), 1u);
}

TEST_F(ipgIgmpCmdTest, ShowIpTellsIgmpsState)
{
    const std::string line = "IGMP Status .................... ";
    EXPECT_TRUE(has(Run("show ip"), line + "DISABLED\r\n"));
    Run("enable ip igmp");
    EXPECT_TRUE(has(Run("show ip"), line + "ENABLED\r\n"));
    Run("disable ip igmp");
    EXPECT_TRUE(has(Run("show ip"), line + "DISABLED\r\n"));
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
    EXPECT_EQ(vlanInt_->igmpQueryTimeout, 30u);
    EXPECT_EQ(utlTimerIsRunning(&vlanInt_->igmpQueryTimer), 0u);
    Run("enable ip igmp");
    answer = Run("set ip igmp interface=vlan1 querytimeout=30");
    EXPECT_TRUE(has(answer, "IGMP is not enabled on this interface")) << answer;
    Run("enable ip igmp interface=vlan1");
    answer = Run("set ip igmp interface=vlan1 querytimeout=30");
    EXPECT_FALSE(has(answer, "Warning")) << answer;
    EXPECT_EQ(utlTimerIsRunning(&vlanInt_->igmpQueryTimer), 1u);
    Run("set ip igmp int=vlan1 query=none");
    EXPECT_EQ(vlanInt_->igmpQueryTimeout, 0u);
    EXPECT_EQ(utlTimerIsRunning(&vlanInt_->igmpQueryTimer), 0u);
}

TEST_F(ipgIgmpCmdTest, TimersShowAndAreWrittenOnlyWhenChanged)
{
    EXPECT_TRUE(Igmp().empty()) << "defaults and IGMP disabled write nothing";
    Run("enable ip igmp");
    Run("set ip igmp queryinterval=60");
    EXPECT_EQ(Igmp(), (std::vector<std::string>{"ena ip igmp", "set ip igmp queryinterval=60"}));
    Run("set ip igmp timeout=260");
    EXPECT_EQ(Igmp().size(), 2u) << "TIMEOUT=260 is the derived timeout: no line";

    // ROBUSTNESS and LMQC are one value: the last given wins.
    const std::string set =
        Run("set ip igmp timeout=300 queryinterval=60 lmqi=20 robustness=3 lmqc=4 queryresponseinterval=50");
    EXPECT_TRUE(has(set, "Operation successful")) << set;
    EXPECT_EQ(igmpSettings_g.timeout, 300u);
    EXPECT_EQ(igmpSettings_g.robustness, 4u);
    const std::string shown = Run("show ip igmp");
    EXPECT_TRUE(has(shown, "Default Query Interval ........... 60 secs\r\n")) << shown;
    EXPECT_TRUE(has(shown, "Default Timeout Interval ......... 300 secs\r\n\r\n")) << shown;
    EXPECT_TRUE(has(shown, "Last Member Query Count .......... 4 \r\n")) << shown;
    EXPECT_TRUE(has(shown, "Robustness Variable .............. 4 \r\n")) << shown;
    Run("enable ip igmp interface=vlan1");
    Run("set ip igmp interface=vlan1 querytimeout=30");
    Run("create ip igmp destination=224.0.1.5 interface=vlan1");
    EXPECT_EQ(Igmp(), (std::vector<std::string>{
                          "ena ip igmp",
                          "set ip igmp queryinterval=60",
                          "set ip igmp timeout=300",
                          "set ip igmp lmqi=20",
                          "set ip igmp queryresponseinterval=50",
                          "set ip igmp robustness=4",
                          "set ip igmp lmqc=4",
                          "ena ip igmp interface=vlan1",
                          "set ip igmp interface=vlan1 querytimeout=30",
                          "create ip igmp destination=224.0.1.5 interface=vlan1 port=",
                      }));
}

TEST_F(ipgIgmpCmdTest, DebugDisplayShowsBothFiltersWhileDebuggingIsOn)
{
    EXPECT_EQ(Run("show ip igmp debug"), "") << "nothing while debugging is off";
    EXPECT_TRUE(has(Run("enable ip igmp debug destination=224.0.1.5 sourceipaddress=198.18.1.7"),
                    "Operation successful"));
    EXPECT_EQ(Run("show ip igmp debug"),
              "\r\n  IP IGMP\r\n"
              "  ----------------------------------------------------------------------------\r\n"
              "    IP IGMP Debug Options Enabled:\r\n"
              "      Filter by group destination ..... 224.0.1.5\r\n"
              "      Filter by source IP ............. 198.18.1.7\r\n");
    EXPECT_EQ(igmpDebugGroupFilter_g, GROUP);
    // The system-wide debug display names IGMP; the system-wide disable clears it.
    ipDebugShowAll(CONSOLE);
    const std::string all = cmdDriverCollect().text(CONSOLE);
    EXPECT_TRUE(has(all, "\r\n  IP IGMP\r\n")) << all;
    ipDebugDisableAll();
    EXPECT_EQ(igmpDebugHandle_g, 0u);
    EXPECT_EQ(igmpDebugGroupFilter_g, IGMP_FILTER_NONE);
    Run("enable ip igmp debug destination=all");
    EXPECT_TRUE(has(Run("show ip igmp debug"), "      Filter by group destination ..... No\r\n"));
    EXPECT_TRUE(has(Run("disable ip igmp debug"), "Operation successful"));
    EXPECT_EQ(igmpDebugGroupFilter_g, IGMP_FILTER_NONE);
    EXPECT_EQ(igmpDebugSourceFilter_g, IGMP_FILTER_NONE);
}

TEST_F(ipgIgmpCmdTest, GroupsAndCountersShowPerInterfaceAndByGroup)
{
    Run("enable ip igmp");
    Run("enable ip igmp interface=vlan1");
    const uint32_t index = vlanInt_->index;
    igmpGroupAdd(index, 0, 2, ipgAddr(198, 18, 1, 20), IGMP_TYPE_V2_REPORT, ipgAddr(239, 1, 1, 1), 0);
    igmpGroupAdd(index, 0, 3, ipgAddr(198, 18, 1, 21), IGMP_TYPE_V2_REPORT, ipgAddr(239, 1, 1, 2), 0);
    std::string shown = Run("show ip igmp interface=vlan1 destination=239.1.1.2");
    EXPECT_TRUE(has(shown, "Interface Name ..................... vlan1(DR)\r\n")) << shown;
    EXPECT_TRUE(has(shown, "  Group. 239.1.1.2          Last Adv. 198.18.1.21        Refresh time 260 secs\r\n"))
        << shown;
    EXPECT_FALSE(has(shown, "239.1.1.1")) << shown;
    shown = Run("show ip igmp interface=vlan1 destination=239.1.1.9");
    EXPECT_TRUE(has(shown, "  No matching group memberships.\r\n")) << shown;
    shown = Run("show ip igmp counter");
    EXPECT_TRUE(has(shown, "Interface Name: vlan1\r\n")) << shown;
    EXPECT_TRUE(has(shown, "badTotal")) << shown;
    EXPECT_FALSE(has(shown, "badChecksum")) << "the length to no-receiver counters only while debugging\n" << shown;
    Run("enable ip igmp debug");
    EXPECT_TRUE(has(Run("show ip igmp counter"), "badChecksum"));
}

TEST_F(ipgIgmpCmdTest, PurgeEmptiesTheAssociationsAndTheSettings)
{
    Run("enable ip igmp");
    Run("set ip igmp timeout=300");
    Run("enable ip igmp interface=vlan1");
    Run("create ip igmp destination=224.0.1.5 interface=vlan1");
    ASSERT_NE(igmpStaticFind(ipIfIdVlan(1), GROUP, IGMP_FILTER_NONE), nullptr);
    ipgPurge();
    EXPECT_EQ(igmpStaticNext(nullptr), nullptr);
    EXPECT_EQ(igmpIsEnabled(), 0u);
    EXPECT_EQ(igmpSettings_g.timeout, IGMP_SETTINGS_DEFAULT.timeout);
    EXPECT_TRUE(Igmp().empty());
}

// IGMP keeps associations, its enabling and its query timeout by IP
// interface: one typed on a second logical interface would be stored, and
// written, as the first. Every command that stores one refuses it; the
// first logical interface, named either way, is the interface itself.
TEST_F(ipgIgmpCmdTest, ALogicalInterfaceOtherThanTheFirstIsRefusedNotStoredAsAnother)
{
    ASSERT_NE(VlanLogInt(1, 1, ipgAddr(198, 18, 2, 1), 0xFFFFFF00), nullptr);
    Run("enable ip igmp");
    const std::string association = "Invalid interface: static IGMP associations are made on an IP interface";
    const std::string interface = "Invalid interface: IGMP runs on an IP interface, not on one of its logical";
    const struct {
        const char *line;
        const std::string &refusal;
    } lines[] = {
        {"create ip igmp destination=224.0.1.5 interface=vlan1-1", association},
        {"destroy ip igmp destination=224.0.1.5 interface=vlan1-1", association},
        {"add ip igmp destination=224.0.1.5 interface=vlan1-1 port=all", association},
        {"delete ip igmp destination=224.0.1.5 interface=vlan1-1 port=all", association},
        {"enable ip igmp interface=vlan1-1", interface},
        {"set ip igmp interface=vlan1-1 querytimeout=30", interface},
    };
    for (const auto &one : lines) {
        const std::string answer = Run(one.line);
        EXPECT_TRUE(has(answer, one.refusal)) << one.line << "\n" << answer;
    }
    EXPECT_EQ(igmpStaticNext(nullptr), nullptr);
    EXPECT_EQ(igmpInterfaceIsEnabled(vlanInt_), 0u);
    EXPECT_EQ(Igmp(), std::vector<std::string>{"ena ip igmp"});
    EXPECT_TRUE(has(Run("create ip igmp destination=224.0.1.5 interface=vlan1-0"), "Operation successful"));
    EXPECT_TRUE(has(Run("enable ip igmp interface=vlan1-0"), "Operation successful"));
    const std::string answer = Run("disable ip igmp interface=vlan1-1");
    EXPECT_TRUE(has(answer, interface)) << answer;
    EXPECT_EQ(igmpInterfaceIsEnabled(vlanInt_), 1u);
}

TEST_F(ipgIgmpCmdTest, AssociationsAreKeptInTheOrderTheyWereMade)
{
    const switchPortMapT none{};
    for (uint32_t vid : {3u, 1u, 2u})
        ASSERT_EQ(igmpStaticCreate(ipIfIdVlan(vid), GROUP, &none), 1u);
    EXPECT_EQ(igmpStaticCreate(ipIfIdVlan(1), GROUP, &none), 0u) << "the same pair again is refused";
    std::vector<uint32_t> order;
    for (const igmpStaticT *record = igmpStaticNext(nullptr); record != nullptr; record = igmpStaticNext(record))
        order.push_back(ipIfIdNumber(record->ifId));
    EXPECT_EQ(order, (std::vector<uint32_t>{3, 1, 2}));
    ASSERT_EQ(igmpStaticDestroy(ipIfIdVlan(1), GROUP), 1u);
    EXPECT_EQ(igmpStaticDestroy(ipIfIdVlan(1), GROUP), 0u);
    EXPECT_EQ(igmpStaticNext(igmpStaticNext(nullptr))->ifId, ipIfIdVlan(2));
    // A mask of 0 and group 0 finds any association of the interface.
    EXPECT_NE(igmpStaticFind(ipIfIdVlan(3), 0, 0), nullptr);
    EXPECT_EQ(igmpStaticFind(ipIfIdVlan(4), 0, 0), nullptr);
}

}  // namespace

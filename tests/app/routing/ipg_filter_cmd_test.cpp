// The IP filter commands through the command line: the type a new filter
// takes, every refusal with its message, SET and DELETE of entries, the
// interface commands' filter checks, and the configuration lines that
// rebuild the filters when replayed, written before the interface lines.
#include <cstdio>
#include <string>
#include <vector>

#include "ip.h"
#include "ipg.h"
#include "ipg_fixture.h"
#include "ipgfilt.h"
#include "vlan.h"

namespace {

constexpr uint16_t CONSOLE = 16;
constexpr uint16_t CONFIG_HANDLE = 40;
constexpr const char *OK = "Operation successful";

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class ipgFilterCmdTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        int32_t status = 1;
        vlan_ = ipgVlanFresh(20, &status);
        ASSERT_NE(vlan_, nullptr) << status;
        logInt_ = VlanLogInt(20, 0, ipgAddr(198, 18, 2, 1), 0xFFFFFF00);
        cmdDriverCollect();
    }
    void TearDown() override
    {
        ipFilterDeleteAll();
        ipgVlanDrop(vlan_);
        ipgTest::TearDown();
    }
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(CONSOLE); }
    static std::string FilterConfig()
    {
        ipFilterConfigWrite(CONFIG_HANDLE);
        return cmdDriverCollect().text(CONFIG_HANDLE);
    }
    vlanRecordT *vlan_ = nullptr;
    ipLogIntT *logInt_ = nullptr;
};

struct cmdCaseT {
    std::vector<const char *> setup;  // lines that must succeed first
    const char *line;
    const char *expected;             // part of the answer
    uint32_t filter;                  // a filter to look at afterwards
    uint32_t type;                    // its type then
};

TEST_F(ipgFilterCmdTest, AddTakesTheTypeItsParametersImplyAndRefusesInconsistentEntries)
{
    const char *routing5 = "add ip filter=5 source=10.0.0.0 smask=255.0.0.0 action=include";
    const char *traffic150 = "add ip filter=150 source=0.0.0.0 action=include";
    const cmdCaseT cases[] = {
        // The type of a new filter.
        {{}, routing5, OK, 5, IP_FILTER_TYPE_ROUTING},
        {{}, "add ip filter=5 source=10.0.0.0 smask=255.0.0.0 action=include protocol=tcp", OK, 5,
         IP_FILTER_TYPE_TRAFFIC},
        {{}, "add ip filter=150 source=10.0.0.0 smask=255.0.0.0 action=include", OK, 150, IP_FILTER_TYPE_TRAFFIC},
        {{}, "add ip filter=150 type=routing source=10.0.0.0 smask=255.0.0.0 action=exclude", OK, 150,
         IP_FILTER_TYPE_ROUTING},
        {{}, "add ip filter=5 source=0.0.0.0 policy=3", OK, 5, IP_FILTER_TYPE_POLICY},
        {{}, "add ip filter=999 source=0.0.0.0 priority=p2", OK, 999, IP_FILTER_TYPE_PRIORITY},
        // An existing filter keeps its type.
        {{routing5}, "add ip filter=5 source=0.0.0.0 action=exclude", OK, 5, IP_FILTER_TYPE_ROUTING},
        {{routing5}, "add ip filter=5 type=traffic source=0.0.0.0 action=include", "Filter type can not be changed", 5,
         IP_FILTER_TYPE_ROUTING},
        {{routing5}, "add ip filter=5 source=0.0.0.0 action=include destination=198.18.1.1",
         "The routing type filter only allows parameters\r\n TYPE, ACTION, ENTRY, SMASK and SOURCE", 5,
         IP_FILTER_TYPE_ROUTING},
        // What every filter needs.
        {{}, "add ip filter=150 action=include",
         "Invalid parameter combination. SOURCE and ACTION/POLICY/PRIORITY required,\r\n"
         "DESTINATION, SMASK, DMASK, ENTRY, SPORT, DPORT, PROTOCOL are optional",
         150, IP_FILTER_TYPE_NONE},
        {{}, "add ip filter=150 source=0.0.0.0", "SOURCE and ACTION/POLICY/PRIORITY required", 150,
         IP_FILTER_TYPE_NONE},
        {{}, "add ip filter=150 source=0.0.0.0 action=include policy=2",
         "Invalid parameter combination. ACTION, POLICY and PRIORITY are mutually exclusive", 150,
         IP_FILTER_TYPE_NONE},
        {{}, "add ip filter=150 type=traffic source=0.0.0.0 policy=2",
         "Parameter ACTION was required in the command line but not given", 150, IP_FILTER_TYPE_NONE},
        {{}, "add ip filter=150 type=priority source=0.0.0.0 action=include", "Parameter PRIORITY was required",
         150, IP_FILTER_TYPE_NONE},
        // Protocol rules.
        {{}, "add ip filter=200 source=0.0.0.0 action=exclude sport=telnet",
         "For IP protocols other than TCP and UDP port numbers must not be specified", 200, IP_FILTER_TYPE_NONE},
        {{}, "add ip filter=200 source=0.0.0.0 action=exclude protocol=icmp dport=1:5",
         "For IP protocols other than TCP and UDP port numbers must not be specified", 200, IP_FILTER_TYPE_NONE},
        {{}, "add ip filter=200 source=0.0.0.0 action=exclude protocol=udp session=start",
         "SESSION must not be specified for protocols other than TCP", 200, IP_FILTER_TYPE_NONE},
        {{}, "add ip filter=200 source=0.0.0.0 action=include protocol=icmp icmptype=echo icmpcode=3",
         "Specified ICMP type is incompatible with the ICMP code", 200, IP_FILTER_TYPE_NONE},
        {{}, "add ip filter=200 source=0.0.0.0 action=include protocol=icmp icmptype=unreachable icmpcode=3", OK,
         200, IP_FILTER_TYPE_TRAFFIC},
        {{}, "add ip filter=200 source=0.0.0.0 action=include protocol=icmp icmptype=namerply", OK, 200,
         IP_FILTER_TYPE_TRAFFIC},
        {{}, "add ip filter=200 source=0.0.0.0 action=include protocol=icmp icmptype=200",
         "Specified ICMP type is incompatible with the ICMP code", 200, IP_FILTER_TYPE_NONE},
        {{}, "add ip filter=200 source=0.0.0.0 action=include protocol=tcp icmptype=echo",
         "ICMPCODE and ICMPTYPE parameters are only valid for ICMP protocol filter", 200, IP_FILTER_TYPE_NONE},
        // Masks and patterns.
        {{}, "add ip filter=200 source=0.0.0.0 action=include dmask=255.255.255.0",
         "DESTINATION parameter must be defined for specified DMASK", 200, IP_FILTER_TYPE_NONE},
        {{}, "add ip filter=200 source=198.18.1.10 smask=0.0.0.0 action=include",
         "Specified address-mask pair(s) are incompatible", 200, IP_FILTER_TYPE_NONE},
        {{}, "add ip filter=200 source=198.18.1.0 smask=255.0.255.1 action=include",
         "Specified address-mask pair(s) are incompatible", 200, IP_FILTER_TYPE_NONE},
        {{traffic150}, traffic150, "The specified filter has already been defined", 150, IP_FILTER_TYPE_TRAFFIC},
        // Values the parser refuses.
        {{}, "add ip filter=1000 source=0.0.0.0 action=include", "", 1000, IP_FILTER_TYPE_NONE},
        {{}, "add ip filter=200 source=0.0.0.0 action=include protocol=tcp sport=nosuchport", "nosuchport", 200,
         IP_FILTER_TYPE_NONE},
        {{}, "add ip filter=200 source=0.0.0.0 action=include log=3", "", 200, IP_FILTER_TYPE_NONE},
    };
    for (const cmdCaseT &one : cases) {
        ipFilterDeleteAll();
        for (const char *line : one.setup)
            ASSERT_TRUE(has(Run(line), OK)) << line;
        const std::string answer = Run(one.line);
        EXPECT_TRUE(has(answer, one.expected)) << one.line << "\n" << answer;
        if (std::string(one.expected) != OK) {
            EXPECT_FALSE(has(answer, OK)) << one.line;
        }
        EXPECT_EQ(ipFilterTypeGet(one.filter), one.type) << one.line;
    }
}

TEST_F(ipgFilterCmdTest, SetAndDeleteNeedAnEntryThatExists)
{
    ASSERT_TRUE(has(Run("add ip filter=5 source=10.0.0.0 smask=255.0.0.0 action=include"), OK));
    ASSERT_TRUE(has(Run("add ip filter=150 source=198.18.1.0 smask=255.255.255.0 action=exclude protocol=tcp"), OK));
    const struct {
        const char *line;
        const char *expected;
    } cases[] = {
        {"set ip filter=150 action=include", "Invalid parameter combination. FILTER and ENTRY required"},
        {"set ip filter=150 entry=7 action=include", "Specified filter does not exist in the filter list"},
        {"set ip filter=300 entry=1 action=include", "Specified filter does not exist in the filter list"},
        {"set ip filter=5 entry=1 protocol=tcp",
         "The routing type filter only allows parameters\r\n ACTION, ENTRY, SMASK and SOURCE"},
        {"set ip filter=5 entry=1 smask=255.255.0.0", "Parameter ACTION was required"},
        {"set ip filter=5 smask=255.255.0.0 action=exclude", "Parameter ENTRY was required"},
        {"set ip filter=150 entry=1 sport=telnet protocol=icmp", "Protocol type must be specified for the given port"},
        {"set ip filter=150 entry=1 protocol=udp session=start",
         "SESSION must not be specified for protocols other than TCP"},
        {"set ip filter=150 entry=1 icmptype=echo", "only valid for ICMP protocol filter"},
        {"set ip filter=150 entry=1 smask=255.0.255.1", "Specified address-mask pair(s) are incompatible"},
        {"set ip filter=150 entry=1 dmask=255.255.255.0", "DESTINATION parameter must be defined for specified DMASK"},
        // A traffic entry's action byte holds include or exclude, nothing else.
        {"set ip filter=150 entry=1 policy=7", "Parameter ACTION was required"},
        {"set ip filter=150 entry=1 action=include priority=p0", "mutually exclusive"},
        {"delete ip filter=150", "Invalid parameter combination. FILTER and ENTRY required"},
        {"delete ip filter=150 entry=9", "Specified pattern does not exist in the filter list"},
        {"delete ip filter=151 entry=all", "Specified filter is empty"},
    };
    for (const auto &one : cases) {
        const std::string answer = Run(one.line);
        EXPECT_TRUE(has(answer, one.expected)) << one.line << "\n" << answer;
        EXPECT_FALSE(has(answer, OK)) << one.line;
    }
    // Nothing of the refused lines reached the entry.
    const ipFilterEntryT *entry = ipFilterEntryGet(150, 1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->source.mask, 0xFFFFFF00u);
    EXPECT_EQ(entry->action, IP_FILTER_ACTION_EXCLUDE);
    EXPECT_EQ(entry->protocol, 6u);
    EXPECT_EQ(entry->icmpType, IP_FILTER_ICMP_ANY);
}

TEST_F(ipgFilterCmdTest, SetReplacesTheGivenFieldsAndKeepsTheRest)
{
    ASSERT_TRUE(has(Run("add ip filter=150 source=0.0.0.0 action=exclude protocol=tcp log=header"), OK));
    ipFilterGet(150)->first->matches = 4;
    EXPECT_TRUE(has(Run("set ip filter=150 entry=1 source=198.18.1.10 dport=telnet sport=1024:2000 session=start "
                        "size=1000"),
                    OK));
    const ipFilterEntryT *entry = ipFilterEntryGet(150, 1);
    ASSERT_NE(entry, nullptr);
    // A new source without SMASK takes the host mask, not the old 0.
    EXPECT_EQ(entry->source.address, ipgAddr(198, 18, 1, 10));
    EXPECT_EQ(entry->source.mask, 0xFFFFFFFFu);
    EXPECT_EQ(entry->source.portAny, 0);
    EXPECT_EQ(entry->source.portLow, 1024);
    EXPECT_EQ(entry->source.portHigh, 2000);
    EXPECT_EQ(entry->destination.portLow, 23);
    EXPECT_EQ(entry->destination.portHigh, 23);
    EXPECT_EQ(entry->session, IP_FILTER_SESSION_START);
    EXPECT_EQ(entry->size, 1000u);
    EXPECT_NE(entry->attributes & IP_FILTER_ATTR_SESSION, 0u);
    // Fields not named stay, and so do the matches.
    EXPECT_EQ(entry->action, IP_FILTER_ACTION_EXCLUDE);
    EXPECT_EQ(entry->logging, IP_FILTER_LOG_HEAD);
    EXPECT_EQ(entry->protocol, 6u);
    EXPECT_EQ(entry->matches, 4u);

    // Ports cleared with ANY let the protocol change to one without ports.
    EXPECT_TRUE(has(Run("set ip filter=150 entry=1 protocol=icmp sport=any dport=any session=any icmptype=echo"), OK));
    EXPECT_EQ(entry->protocol, 1u);
    EXPECT_EQ(entry->source.portAny, 1);
    EXPECT_EQ(entry->icmpType, 8);
}

TEST_F(ipgFilterCmdTest, DeleteAllEmptiesTheFilterAndFreesItsNumberForAnotherType)
{
    for (const char *line : {"add ip filter=5 source=0.0.0.0 action=include protocol=tcp",
                             "add ip filter=5 source=198.18.1.0 smask=255.255.255.0 action=exclude",
                             "add ip filter=5 source=198.18.2.0 smask=255.255.255.0 action=exclude"})
        ASSERT_TRUE(has(Run(line), OK)) << line;
    ASSERT_EQ(ipFilterEntryCount(5), 3u);
    EXPECT_TRUE(has(Run("delete ip filter=5 entry=2"), OK));
    EXPECT_EQ(ipFilterEntryCount(5), 2u);
    EXPECT_TRUE(has(Run("delete ip filter=5 entry=all"), OK));
    EXPECT_EQ(ipFilterExists(5), 0u);
    EXPECT_EQ(ipFilterTypeGet(5), IP_FILTER_TYPE_NONE);
    EXPECT_TRUE(has(Run("add ip filter=5 source=10.0.0.0 smask=255.0.0.0 action=include"), OK));
    EXPECT_EQ(ipFilterTypeGet(5), IP_FILTER_TYPE_ROUTING);
    EXPECT_TRUE(has(Run("show ip filter=5"), "Routing"));
    // The last single entry deleted also clears the type.
    EXPECT_TRUE(has(Run("delete ip filter=5 entry=1"), OK));
    EXPECT_EQ(ipFilterTypeGet(5), IP_FILTER_TYPE_NONE);
}

TEST_F(ipgFilterCmdTest, TheEntryAfterTheLastOneAllowedIsRefused)
{
    char line[96];
    for (uint32_t i = 0; i < IP_FILTER_ENTRY_MAX; ++i) {
        std::snprintf(line, sizeof line, "add ip filter=150 source=198.18.%u.%u action=include", i / 200, i % 200 + 1);
        ASSERT_TRUE(has(Run(line), OK)) << line;
    }
    EXPECT_TRUE(has(Run("add ip filter=150 source=198.19.0.1 action=include"), "No more entries may be added"));
    EXPECT_EQ(ipFilterEntryCount(150), IP_FILTER_ENTRY_MAX);
    // Other filters still take entries.
    EXPECT_TRUE(has(Run("add ip filter=151 source=198.19.0.1 action=include"), OK));
}

TEST_F(ipgFilterCmdTest, EntryNumbersNeverPassTheHighestOneEntryCanName)
{
    ASSERT_TRUE(has(Run("add ip filter=150 source=198.18.1.1 action=include entry=4294967294"), OK));
    const char *refused[] = {
        "add ip filter=150 source=198.18.1.2 action=include",                    // appended after it
        "add ip filter=150 source=198.18.1.3 action=include entry=4294967294",   // pushing it up
    };
    for (const char *line : refused)
        EXPECT_TRUE(has(Run(line), "Failed to add the specified pattern to filter list")) << line;
    EXPECT_TRUE(has(Run("add ip filter=150 source=198.18.1.4 action=include entry=7"), OK));
    EXPECT_EQ(ipFilterEntryCount(150), 2u);
    EXPECT_EQ(ipFilterGet(150)->last->number, 4294967294u);
    // The lines read back, and the highest entry is still deletable.
    const std::string written = FilterConfig();
    ipFilterDeleteAll();
    for (const std::string &row : ipgLinesOf(written))
        EXPECT_TRUE(has(Run(row), OK)) << row;
    EXPECT_EQ(FilterConfig(), written);
    EXPECT_TRUE(has(Run("delete ip filter=150 entry=4294967294"), OK));
}

TEST_F(ipgFilterCmdTest, InterfaceCommandsNameOnlyDefinedFiltersOfTheirKind)
{
    ASSERT_TRUE(has(Run("add ip filter=5 source=10.0.0.0 smask=255.0.0.0 action=include"), OK));
    ASSERT_TRUE(has(Run("add ip filter=150 source=0.0.0.0 action=include"), OK));
    ASSERT_TRUE(has(Run("add ip filter=160 source=0.0.0.0 policy=3"), OK));
    const struct {
        const char *line;
        const char *expected;
    } refused[] = {
        {"set ip interface=vlan20 filter=7", "Filter 7 has not been defined"},
        {"set ip interface=vlan20 filter=5", "Filter 5 is not a traffic type filter"},
        {"set ip interface=vlan20 policyfilter=150", "Filter 150 is not a policy type filter"},
        {"set ip interface=vlan20 priorityfilter=160", "Filter 160 is not a priority type filter"},
    };
    for (const auto &one : refused) {
        EXPECT_TRUE(has(Run(one.line), one.expected)) << one.line;
        EXPECT_EQ(logInt_->filter, IP_FILTER_NONE) << one.line;
        EXPECT_EQ(logInt_->policyFilter, IP_FILTER_NONE) << one.line;
        EXPECT_EQ(logInt_->priorityFilter, IP_FILTER_NONE) << one.line;
    }
    Run("set ip interface=vlan20 filter=150 policyfilter=160");
    EXPECT_EQ(logInt_->filter, 150u);
    EXPECT_EQ(logInt_->policyFilter, 160u);
    Run("set ip interface=vlan20 filter=none");
    EXPECT_EQ(logInt_->filter, IP_FILTER_NONE);
}

TEST_F(ipgFilterCmdTest, ConfigurationLinesRebuildEveryFilter)
{
    const char *lines[] = {
        "add ip filter=5 source=10.0.0.0 smask=255.0.0.0 action=exclude entry=3",
        "add ip filter=150 source=198.18.1.10 action=exclude protocol=icmp icmptype=unreachable "
        "icmpcode=portunreach log=header",
        "add ip filter=150 source=198.18.1.0 smask=255.255.255.0 destination=198.18.2.0 dmask=255.255.255.0 "
        "protocol=tcp sport=1024:2000 dport=telnet session=start size=1000 options=yes log=100 action=include",
        "add ip filter=150 source=0.0.0.0 protocol=udp dport=53 sport=2000 log=dump action=include",
        "add ip filter=150 source=0.0.0.0 protocol=89 options=no action=exclude",
        "add ip filter=150 source=0.0.0.0 protocol=icmp icmpcode=2 action=exclude",
        "add ip filter=150 source=0.0.0.0 protocol=icmp icmptype=5 icmpcode=1 action=exclude",
        "add ip filter=150 source=0.0.0.0 protocol=50 action=include",
        "add ip filter=160 source=198.18.1.10 destination=198.18.2.10 protocol=tcp sport=23 dport=23 policy=3",
        "add ip filter=170 type=priority source=0.0.0.0 priority=p0",
        "add ip filter=180 type=routing source=0.0.0.0 smask=255.255.255.255 action=include",
    };
    for (const char *line : lines)
        ASSERT_TRUE(has(Run(line), OK)) << line;
    const std::string written = FilterConfig();
    const std::vector<std::string> rows = ipgLinesOf(written);
    ASSERT_EQ(rows.size(), std::size(lines)) << written;
    EXPECT_EQ(rows[0], "add ip fil=5 ty=routing so=10.0.0.0 ent=3 sm=255.0.0.0 ac=exclude ");
    EXPECT_EQ(rows[1], "add ip fil=150 ty=traffic so=198.18.1.10 ent=1 log=head ac=exclude prot=icmp "
                       "ic=unreachable icmpc=portunreach ");
    EXPECT_EQ(rows[2], "add ip fil=150 ty=traffic so=198.18.1.0 ent=2 sm=255.255.255.0 des=198.18.2.0 "
                       "dm=255.255.255.0 log=100 ac=include prot=tcp sp=1024:2000 dp=telnet se=start si=1000 op=yes");
    EXPECT_TRUE(has(written, "prot=udp sp=2000 dp=domain \r\n")) << written;
    EXPECT_TRUE(has(written, "ic=redirect icmpc=hostredirect \r\n")) << written;
    EXPECT_TRUE(has(written, "poli=3 ")) << written;
    EXPECT_TRUE(has(written, "prio=p0 ")) << written;

    ipgPurge();
    ASSERT_EQ(ipFilterCount(), 0u);
    for (const std::string &row : rows)
        EXPECT_TRUE(has(Run(row), OK)) << row;
    EXPECT_EQ(FilterConfig(), written);
    EXPECT_EQ(ipFilterTypeGet(170), IP_FILTER_TYPE_PRIORITY);
    EXPECT_EQ(ipFilterEntryGet(5, 3)->action, IP_FILTER_ACTION_EXCLUDE);
}

TEST_F(ipgFilterCmdTest, TheModuleWritesFiltersBeforeTheInterfacesThatNameThem)
{
    ASSERT_TRUE(has(Run("add ip filter=150 source=0.0.0.0 action=include"), OK));
    ASSERT_TRUE(has(Run("add ip filter=160 source=0.0.0.0 policy=3"), OK));
    ASSERT_TRUE(has(Run("add ip filter=170 source=0.0.0.0 priority=p3"), OK));
    Run("set ip interface=vlan20 filter=150 policyfilter=160 priorityfilter=170");
    ipgConfigWrite(CONFIG_HANDLE, 0);
    const std::string written = cmdDriverCollect().text(CONFIG_HANDLE);
    const size_t filterLine = written.find("add ip fil=150 ");
    const size_t interfaceLine = written.find("add ip int=vlan20 ");
    ASSERT_NE(filterLine, std::string::npos) << written;
    ASSERT_NE(interfaceLine, std::string::npos) << written;
    EXPECT_LT(filterLine, interfaceLine) << written;
    EXPECT_TRUE(has(written.substr(interfaceLine), " fil=150 pol=160 pri=170")) << written;
}

}  // namespace

// The requests and working list helpers, the port binding of aggregates
// (a port group's ports judged by the group's PCL, a joining port bound to
// it and falling back to the global PCL on leaving), and the resource
// usage display with its value column.
#include <sstream>

#include "qos_port_unit.h"
#include "swmx_pcl_unit.h"
#include "swmxpclmint.h"

namespace {

constexpr macT HOST_X = {0x02, 0x00, 0x00, 0x00, 0x00, 0x58};
constexpr uint32_t GROUP = 3;
constexpr uint32_t GROUP_BIND = GROUP + 12;

class SwmxPclMgr : public swmxPclEntryTest {
protected:
    void TearDown() override
    {
        for (uint32_t k = 0; k < 12; ++k)
            qosUnitPortGroupSet(Instance(0)->absPort[k], QOS_NONE);
        swmxPclEntryTest::TearDown();
    }
    // The display's lines.
    static std::vector<std::string> Lines(const std::string &text)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line.substr(0, line.find('\r')));
        return lines;
    }
    // The column where the number of the line starting with the label stands.
    static size_t ValueColumn(const std::vector<std::string> &lines, const std::string &label)
    {
        for (const std::string &line : lines) {
            if (line.find_first_not_of(' ') != line.find(label) || line.find(label) == std::string::npos)
                continue;
            return line.find_first_of("0123456789", line.find(label) + label.size());
        }
        return std::string::npos;
    }
};

TEST_F(SwmxPclMgr, RequestsAndTheWorkingList)
{
    swmxPclUserRuleT *request = nullptr;
    ASSERT_EQ(swmxPclUserRuleCreate(&request), 0);
    EXPECT_EQ(request->ruleType, SWMX_PCL_RULE_UNSET);
    EXPECT_EQ(request->rule, nullptr);
    EXPECT_EQ(request->next, nullptr);
    EXPECT_EQ(swmxPclRuleCheckActions(&request->action), 0);
    EXPECT_EQ(swmxPclUserRuleFree(request), 0);
    EXPECT_EQ(swmxPclMatchInfoFree(nullptr), -194);

    pclRuleInfoT five{};
    five.mgmtPclIndex = 5;
    pclRuleInfoT seven{};
    seven.mgmtPclIndex = 7;
    const auto key = [](const pclRuleInfoT &r) { return reinterpret_cast<uintptr_t>(&r); };
    EXPECT_EQ(swmxPclChainListOrder(key(five), key(seven)), 3U);
    EXPECT_EQ(swmxPclChainListOrder(key(seven), key(five)), 1U);
    EXPECT_EQ(swmxPclChainListOrder(key(five), key(five)), 2U);
    EXPECT_EQ(swmxPclChainListMatch(key(five), key(seven)), 4U);
    EXPECT_EQ(swmxPclChainListMatch(key(five), key(five)), 2U);

    // Chains of 1, 2 and 5 records all go with the list.
    utlListT list = swmxPclChainListCreate();
    ASSERT_NE(list, nullptr);
    const uint32_t handles = utlListHandlesInUseGet();
    for (uint16_t pcl = 0; pcl < 3; ++pcl) {
        pclRuleInfoT *head = nullptr;
        for (uint32_t n = 0; n < std::array{1U, 2U, 5U}[pcl]; ++n) {
            pclRuleInfoT *record = swmxPclRuleInfoCreate();
            record->mgmtPclIndex = pcl;
            record->next = head;
            head = record;
        }
        utlListSortedAdd(list, reinterpret_cast<uintptr_t>(head));
    }
    EXPECT_EQ(utlListCountGet(list), 3U);
    swmxPclChainListDestroy(&list);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(utlListHandlesInUseGet(), handles - 1);

    struct typeCaseT {
        std::vector<uint32_t> fields;
        uint32_t packetType;
    };
    for (const typeCaseT &c : {typeCaseT{{}, 3}, typeCaseT{{4, 7}, 2}, typeCaseT{{7, 22}, 0}, typeCaseT{{50}, 0},
                               typeCaseT{{4, 34}, 1}, typeCaseT{{110, 22}, 2}, typeCaseT{{14}, 2}}) {
        pclMatchFieldT match[SWMX_PCL_MAX_MATCH_FIELDS]{};
        for (size_t n = 0; n < c.fields.size(); ++n)
            match[n] = pclMatchFieldT{1, c.fields[n], 0, {}, {}};
        uint32_t packetType = 9;
        EXPECT_EQ(swmxPclMatchInfoPktTypeGet(match, &packetType), 0);
        EXPECT_EQ(packetType, c.packetType) << c.fields.size();
    }
}

TEST_F(SwmxPclMgr, PortGroupMembersFollowTheGroupsPcl)
{
    for (uint32_t k : {2U, 3U})
        ASSERT_EQ(qosUnitPortGroupSet(Instance(0)->absPort[k], GROUP), 1U);
    const swmxPclQosAttachT attach = Attach(SWMX_PCL_ATTACH_PORT_GROUP, GROUP, MacClassifier(HOST_X));
    const swmxPclUserRuleT rule = Request(SWMX_PCL_RULE_QOS_CLASSIFIER, &attach);
    ASSERT_EQ(swmxPclRuleAdd(&Dyn(0), SWMX_PCL_USER_QOS, 0, &rule, 1), 0);
    for (uint32_t k : {2U, 3U}) {
        const swmxPclBindMapEntryT entry = MapEntry(0, k + SWMX_PCL_BIND_PORT_FIRST);
        EXPECT_NE(entry.attached, 0) << k;
        EXPECT_EQ(entry.binding, GROUP_BIND) << k;
        EXPECT_FALSE(Passes(uint8_t(k), HOST_X)) << k;
    }
    EXPECT_TRUE(Passes(4, HOST_X));

    // Port 4 joins the group, then leaves it.
    ASSERT_EQ(qosUnitPortGroupSet(Instance(0)->absPort[4], GROUP), 1U);
    ASSERT_EQ(swmxPclPortGroupAddPort(&Dyn(0), GROUP, 4), 0);
    EXPECT_FALSE(Passes(4, HOST_X));
    EXPECT_EQ(swmxPclPortGroupAddPort(&Dyn(0), GROUP, 4), -198) << "already bound";
    ASSERT_EQ(swmxPclPortGroupDeletePort(&Dyn(0), GROUP, 4), 0);
    EXPECT_TRUE(Passes(4, HOST_X));
    EXPECT_EQ(swmxPclBindMapPclIndex(MapEntry(0, 4 + SWMX_PCL_BIND_PORT_FIRST)), SWMX_PCL_NO_PCL);

    // The family's refusals, in the order of its checks.
    struct caseT {
        const char *what;
        swmxDynT *dyn;
        uint32_t aggregate;
        uint32_t port;
        int32_t result;
    };
    const caseT cases[] = {
        {"no device record", nullptr, GROUP, 4, -198},  {"no such group", &Dyn(0), 9, 4, -194},
        {"port 64", &Dyn(0), GROUP, 64, -194},          {"port 65", &Dyn(0), GROUP, 65, -194},
        {"port not bound", &Dyn(0), GROUP, 6, -198},
    };
    Extended();
    for (const caseT &c : cases)
        EXPECT_EQ(swmxPclPortGroupDeletePort(c.dyn, c.aggregate, c.port), c.result) << c.what;
    EXPECT_NE(Console().find("swmxPclPortGroupDeletePort: ("), std::string::npos);
    EXPECT_EQ(swmxPclTrunkAddPort(nullptr, 1, 4), -198);
    EXPECT_EQ(swmxPclTrunkAddPort(&Dyn(0), 13, 4), -194);
    EXPECT_EQ(swmxPclTrunkDeletePort(&Dyn(0), 12, 4), -194) << "no trunk 12";

    // The group's last rule gone: its PCL and its members' bindings go.
    ASSERT_EQ(swmxPclRuleDelete(&Dyn(0), SWMX_PCL_USER_QOS, 0), 0);
    EXPECT_EQ(MapEntry(0, 2 + SWMX_PCL_BIND_PORT_FIRST).attached, 0);
    EXPECT_EQ(swmxPclMgmtDb_g->instances[0].bindIndexValid[GROUP_BIND], 0);
    EXPECT_TRUE(Passes(2, HOST_X));
}

TEST_F(SwmxPclMgr, TheUsageDisplayLinesUpItsNumbers)
{
    Console();
    ASSERT_EQ(swmxShowPCLResourceUsage(SWITCH_CONSOLE, 1), 0);
    std::vector<std::string> lines = Lines(Console());
    EXPECT_EQ(lines[0], " Traffic Control Unit, hardware resource usage:");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "   Number of rules per application:"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "   Device Resource, device #1:"), 1);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "     Number of rules used ........ 0"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "         Other-Eth bytes used .... 0 of 16"), lines.end());

    const std::vector<pclMatchFieldT> match = MacMatch(HOST_X);
    const swmxPclUserRuleT rule = Request(SWMX_PCL_RULE_MATCH_INFO, match.data());
    ASSERT_EQ(swmxPclRuleAdd(&Dyn(0), SWMX_PCL_USER_HWFILTER, 0, &rule, 1), 0);
    ASSERT_EQ(swmxShowPCLResourceUsage(SWITCH_CONSOLE, 1), 0);
    lines = Lines(Console());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "   Total number of rules used .... 1"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "     Switch HwFilter ............. 1"), lines.end());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "     MLD Snooping ................ 1"), 0)
        << "users without rules are left out";
    EXPECT_EQ(ValueColumn(lines, "Number of rules used"), 35U);
    EXPECT_EQ(ValueColumn(lines, "Device rule space limit"), 39U) << "four columns right";
    EXPECT_EQ(ValueColumn(lines, "IPv4 bytes used"), 35U);

    for (const auto &[indent, column] : {std::pair{0U, 35U}, std::pair{5U, 40U}, std::pair{20U, 55U}}) {
        ASSERT_EQ(swmxShowPCLResourceUsage(SWITCH_CONSOLE, indent), 0);
        lines = Lines(Console());
        EXPECT_EQ(ValueColumn(lines, "Total system rule space"), column) << indent;
    }
}

// Starting the manager again (as each test of a program does) replaces its
// database: the old one's lists go back to the pools, so a program that
// starts it many times does not run out of them.
TEST_F(SwmxPclMgr, StartingAgainGivesBackTheOldDatabasesLists)
{
    const uint32_t handles = utlListHandlesInUseGet();
    const uint32_t nodes = utlListNodesInUseGet();
    for (int round = 0; round < 3; ++round)
        ASSERT_EQ(swmxPclManagerInit(), 0);
    EXPECT_EQ(utlListHandlesInUseGet(), handles);
    EXPECT_EQ(utlListNodesInUseGet(), nodes);
}

}  // namespace

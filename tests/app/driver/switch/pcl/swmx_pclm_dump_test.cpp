// The database's display, record dumps and self-test: the output levels,
// the effective binding of each port, the record dumps labelled with the
// records' member names, and the self-test's ten steps.
#include <algorithm>
#include <vector>

#include "swmx_pclm_db_unit.h"
#include "swmxpclmdump.h"

namespace {

constexpr utlPrintHandleT SHOWN = 42;

class SwmxPclDbDump : public swmxPclDbTest {
protected:
    void SetUp() override
    {
        swmxPclDbTest::SetUp();
        swmxPclMgmtDbInit(2);
        utlPrintCaptureTake(SHOWN);
    }
    static std::string Show(uint32_t level, int32_t expected = 0)
    {
        EXPECT_EQ(swmxPclMgmtDbShow(SHOWN, level), expected);
        return utlPrintCaptureTake(SHOWN);
    }
    static std::string Dumped() { return utlPrintCaptureTake(UTL_PRINT_HANDLE_CONSOLE); }
    static bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
    // Instance 0 with a global PCL, a PCL on trunk 3, one on port group 2,
    // one on port 5, and ports that follow them, follow bad bind indexes or
    // only the global binding.
    static void Bindings()
    {
        swmxPclMgmtInstT &instance = swmxPclMgmtDb_g->instances[0];
        for (uint32_t i = 0; i < 6; ++i)
            NewPcl(0);
        instance.bindIndexValid[3] = 1;
        instance.bindIndexValid[4] = 1;
        instance.bindIndexValid[14] = 1;
        for (uint32_t bind = 45; bind < 52; ++bind)
            instance.bindIndexValid[bind] = 1;
        swmxPclBindMapEntryT map[SWMX_PCL_BIND_INDEXES];
        swmxPclMgmtDbInstRecordGetPclBindingMap(0, map);
        map[0] = {0, 0};
        map[3] = {0, 5};
        map[14] = {0, 4};
        map[50] = {0, 1};
        map[45] = {1, 3};
        map[46] = {1, 50};
        map[48] = {1, 200};
        map[49] = {1, 14};
        map[51] = {1, 4};
        swmxPclMgmtDbInstRecordSetPclBindingMap(0, map);
        Add(0, Rule(3, 0, 1));
    }
};

TEST_F(SwmxPclDbDump, LevelsAboveFourAreRefusedAndOneToFourAreTheFullForm)
{
    Bindings();
    EXPECT_EQ(Show(5, -193), "\r\nThe specified output level was too high, maximum is 4\r\n");
    const std::string full = Show(1);
    EXPECT_EQ(Show(4), full);
    const std::string brief = Show(0);
    for (const char *label : {"numMgmtInstances = ", "maxNumPcls = ", "maxNumEntries = ", "pclSizeGranularity ",
                              "pssProfileDefaultActionId ", "profileMatchInfo for profile ", "mgmtProfileIndex ",
                              "pssPclId ", "allocatedSize ", "pssProfileId ", "trunkId 4 ", "Global Pcl"}) {
        EXPECT_TRUE(Has(full, label)) << label;
        EXPECT_FALSE(Has(brief, label)) << label;
    }
    for (const char *line : {"SWMX PCL DATABASE\r\nGlobal Info\r\n", "  numPcls = 6\r\n  numEntries = 1\r\n",
                             "  PclMgmtInstance 0:\r\n", "  PclMgmtInstance 1:\r\n", "      PCL 1:\r\n",
                             "      numEntries 1\r\n",
                             "      ruleList:\r\n        mgmtDbUserId 3, mgmtDbRuleIndex 0\r\n        userIndex 0\r\n\r\n\r\n",
                             "    userId 3, userIndex 0\r\n    numBindings 1:\r\n      mgmtInst 0\r\n      "
                             "bindIndexParentRule 45, bindIndex 45\r\n      mgmtPclIndex 1, mgmtPclRuleIndex 0\r\n\r\n"}) {
        EXPECT_TRUE(Has(full, line)) << line;
        EXPECT_TRUE(Has(brief, line)) << line;
    }
}

// Each port line ends with where the port's binding leads.
TEST_F(SwmxPclDbDump, EachPortShowsTheBindingItEndsUpWith)
{
    Bindings();
    const std::string full = Show(1);
    const std::string brief = Show(0);
    const struct {
        const char *line;
        bool brief;
    } lines[] = {
        {"      Global bindIndex attached to mgmtPclIndex 0\r\n", true},
        {"      trunkId 3 (bindIndex 3) mgmtPclIndex 5\r\n", true},
        {"      trunkId 4 (bindIndex 4) mgmtPclIndex NONE\r\n", false},
        {"      groupId 2 (bindIndex 14) mgmtPclIndex 4\r\n", true},
        {"      portOnDevice 0 (bindIndex 45) bound to trunkId 3\r\n", true},
        {"      portOnDevice 1 (bindIndex 46) bindmap ERROR\r\n", true},
        {"      portOnDevice 2 (bindIndex 47) bound to Global Pcl (0)\r\n", false},
        {"      portOnDevice 3 (bindIndex 48) bindmap ERROR\r\n", true},
        {"      portOnDevice 4 (bindIndex 49) bound to groupId 2\r\n", true},
        {"      portOnDevice 5 (bindIndex 50) bound to PCL 1\r\n", true},
        {"      portOnDevice 6 (bindIndex 51) bound to Global Pcl (0)\r\n", false},
    };
    for (const auto &l : lines) {
        EXPECT_TRUE(Has(full, l.line)) << l.line;
        EXPECT_EQ(Has(brief, l.line), l.brief) << l.line;
    }
    EXPECT_FALSE(Has(full, "trunkId 5 "));
    swmxPclBindMapEntryT map[SWMX_PCL_BIND_INDEXES];
    swmxPclMgmtDbInstRecordGetPclBindingMap(0, map);
    map[0] = {1, 3};
    swmxPclMgmtDbInstRecordSetPclBindingMap(0, map);
    const std::string unbound = Show(1);
    EXPECT_TRUE(Has(unbound, "      Global bindIndex attached to NONE\r\n"));
    EXPECT_TRUE(Has(unbound, "      portOnDevice 2 (bindIndex 47) Not Bound\r\n"));
}

TEST_F(SwmxPclDbDump, RecordListsOfAFreshDatabaseSayTheyAreEmpty)
{
    swmxPclMgmtDbPclRecordsDump(0);
    swmxPclMgmtDbUser2MgmtRecordsDump();
    EXPECT_EQ(Dumped(), "THERE ARE NO PCL RECORDS FOR MGMTNUM 0.\r\nTHERE ARE NO USER2MGNT RECORDS.\r\n");
    swmxPclMgmtDbPclRecordDump(nullptr);
    swmxPclMgmtDbUser2MgmtRecordDump(nullptr);
    EXPECT_EQ(Dumped(), "");
}

TEST_F(SwmxPclDbDump, RecordDumpsLabelTheirMembers)
{
    const uint16_t pcl = NewPcl(0);
    pclRuleInfoT rule = Rule(2, 0, pcl, 1, 45);
    rule.pssPclRuleIndex = 9;
    Add(0, rule);
    swmxPclMgmtDbPclRecordWriteAllocInfo(0, pcl, 6, 1, 16);
    // A global rule's copy maps at bind index 0, which the dump leaves out.
    pclRuleInfoT global = Rule(2, 0, pcl, 0, 0);
    ASSERT_EQ(swmxPclMgmtDbUser2MgmtRecordMapAddRuleMapping(0, 2, 0, 0, 0, pcl, 0), 0);
    swmxPclMgmtDbPclRecordsDump(0);
    EXPECT_EQ(Dumped(), "\r\n******************************\r\nPCL INDEX \t 0\r\n******************************\r\n"
                        "numEntries \t 1\r\npssPclId \t 6\r\nallocatedSize \t 16\r\nPCL RULES:\r\n"
                        "\t RULE INDEX \t\t 0\r\n\t mgmtDbUserId \t\t 2\r\n\t bindIndexParentRule \t\t 45\r\n"
                        "\t bindIndexChildRule \t\t 45\r\n\t pssPclId \t\t 6\r\n\t pssPclRuleIndex \t 9\r\n\r\n\r\n");
    swmxPclMgmtDbUser2MgmtRecordsDump();
    EXPECT_EQ(Dumped(), "\r\n************************************\r\nUSERINFO2MGMT USERID 2 USERINDEX 0\r\n"
                        "************************************\r\nnumBindings \t\t\t 2\r\nRULEMAPPINGS:\r\n"
                        "\t BINDINDEX \t\t 45\r\n\t mgmtInst \t\t 0\r\n\t mgmtPclIndex \t\t 0\r\n"
                        "\t mgmtPclRuleIndex \t 0\r\n\r\n\r\n");
    global.next = &rule;
    swmxPclMgmtDbRuleInfoChainDump(&global);
    const std::string chain = Dumped();
    EXPECT_TRUE(Has(chain, "\r\n************************************\r\nINTERNAL RULE RECORD 0 \r\n"
                           "************************************\r\nuserId \t\t\t 2\r\nuserIndex \t\t 0\r\n"
                           "mgmtPclIndex \t\t 0\r\nmgmtPclRuleIndex \t 65535\r\npssPclId \t\t 4294967295\r\n"
                           "pssPclRuleIndex \t 4294967295\r\nbindIndexParentRule \t 0\r\nbindIndexChildRule \t 0\r\n"));
    EXPECT_TRUE(Has(chain, "INTERNAL RULE RECORD 1 \r\n"));
    EXPECT_EQ(chain.substr(chain.size() - 7), " 45\r\n\r\n");
    swmxPclMgmtDbRuleInfoChainDump(nullptr);
    EXPECT_EQ(Dumped(), "\r\n");
}

// Steps 2 and 3 add and remove rule 0 alone; the steps that name a rule not
// in the PCL show its report; the database left behind is the test's.
TEST_F(SwmxPclDbDump, TheSelfTestRunsItsTenStepsOnAFreshDatabase)
{
    swmxPclMgmtDbSelfTest();
    const std::string out = Dumped();
    std::vector<size_t> steps;
    for (int step = 1; step <= 10; ++step) {
        const size_t at = out.find("STEP " + std::to_string(step) + ": ");
        ASSERT_NE(at, std::string::npos) << step;
        steps.push_back(at);
    }
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    const std::string before = out.substr(0, steps[0]);
    EXPECT_EQ(before, "THERE ARE NO PCL RECORDS FOR MGMTNUM 0.\r\nTHERE ARE NO USER2MGNT RECORDS.\r\n");
    const std::string step1 = out.substr(steps[0], steps[1] - steps[0]);
    EXPECT_TRUE(Has(step1, "STEP 1: Create 3 PCLs.\r\nmgmtDbPclIndex 0\r\nmgmtDbPclIndex 1\r\nmgmtDbPclIndex 2\r\n"));
    const std::string step4 = out.substr(steps[3], steps[4] - steps[3]);
    EXPECT_TRUE(Has(step4, "STEP 4: Destroy PCL 1 from mgmtNum 0.\r\n"));
    EXPECT_FALSE(Has(step4, "PCL INDEX \t 1\r\n"));
    EXPECT_TRUE(Has(step4, "THERE ARE NO USER2MGNT RECORDS.\r\n"));
    const std::string step5 = out.substr(steps[4], steps[5] - steps[4]);
    EXPECT_TRUE(Has(step5, "PCL INDEX \t 1\r\n"));
    EXPECT_TRUE(Has(out, "STEP 7: Delete Rule 1 from PCL 1.\r\n\r\n************************************\r\n"
                         "INTERNAL RULE RECORD 0 \r\n"));
    EXPECT_TRUE(Has(Reports(), "could not remove PCL 1, userId 0, mgmtPclRuleIndex 1 from list"));

    EXPECT_EQ(swmxPclMgmtDb_g->numMgmtInstances, 1U);
    EXPECT_EQ(swmxPclMgmtDb_g->numPcls, 3U);
    EXPECT_EQ(Rules(0, 1), "0.0/0 0.1/1");
    EXPECT_EQ(swmxPclMgmtDbUser2MgmtRecordCheckExists(0, 1), 0);
    swmxPclUserInfo2MgmtRecT record{};
    ASSERT_EQ(swmxPclMgmtDbUser2MgmtRecordRead(0, 1, &record), 0);
    EXPECT_EQ(record.ruleMappings[0][2].mgmtPclRuleIndex, 1);
}

}  // namespace

// The database's self-test: a fresh one-instance database driven through
// ten fixed steps of PCL and rule record operations, each followed by the
// dumps of the PCL records and the user map. Results are not checked; the
// developer reads the output on the console handle.
#include "swmxpclmdbint.h"
#include "swmxpclmdump.h"
#include "utlprint.h"

namespace {

constexpr utlPrintHandleT DUMP = UTL_PRINT_HANDLE_CONSOLE;
constexpr uint32_t RULES = 3;
constexpr uint16_t TEST_PCL = 1;
constexpr uint32_t TEST_PSS_PCL = 2;
constexpr uint32_t TEST_BIND_INDEX = 2;
constexpr uint32_t FIRST_PSS_RULE = 3;

void dumps_f()
{
    swmxPclMgmtDbPclRecordsDump(0);
    swmxPclMgmtDbUser2MgmtRecordsDump();
}

// User 0's user rules 0, 1 and 2 of PCL 1, attached to one bind point.
void rulesPrepare_f(pclRuleInfoT (&rules)[RULES])
{
    for (uint32_t i = 0; i < RULES; ++i) {
        rules[i] = {};
        rules[i].userId = SWMX_PCL_USER_MLDSNOOP;
        rules[i].mgmtPclIndex = TEST_PCL;
        rules[i].pssPclId = TEST_PSS_PCL;
        rules[i].bindIndexParentRule = TEST_BIND_INDEX;
        rules[i].bindIndexChildRule = TEST_BIND_INDEX;
        rules[i].newUserRule = 1;
        rules[i].userIndex = i;
        rules[i].mgmtPclRuleIndex = uint16_t(i);
        rules[i].pssPclRuleIndex = FIRST_PSS_RULE + i;
        rules[i].actionId = SWMX_PCL_NO_ID;
        rules[i].pssProfileId = SWMX_PCL_NO_ID;
        rules[i].mgmtProfileIndex = 0;
        rules[i].packetType = SWMX_PCL_PACKET_DEFAULT;
        rules[i].numPclRules = 1;
    }
}

void numberAgain_f(pclRuleInfoT (&rules)[RULES])
{
    for (uint32_t i = 0; i < RULES; ++i) {
        rules[i].userIndex = i;
        rules[i].mgmtPclRuleIndex = uint16_t(i);
    }
}

void createPcl_f(bool printIndex)
{
    uint16_t index = SWMX_PCL_NO_PCL;
    swmxPclMgmtDbPclRecordCreate(0, &index);
    if (printIndex)
        utlPrint(DUMP, "mgmtDbPclIndex %u\r\n", uint32_t(index));
}

// A step: its message, its action, then the dumps.
template <typename actionT> void step_f(const char *message, actionT action)
{
    utlPrint(DUMP, "%s", message);
    action();
    dumps_f();
}

void addFrom_f(pclRuleInfoT &first)
{
    swmxPclMgmtDbRuleInfoChainDump(&first);
    swmxPclMgmtDbRuleRecordCreate(0, &first);
}

// The rule alone: rules 0 and 1 end their chains first.
void removeAlone_f(pclRuleInfoT (&rules)[RULES], pclRuleInfoT &rule)
{
    rules[0].next = nullptr;
    rules[1].next = nullptr;
    swmxPclMgmtDbRuleInfoChainDump(&rule);
    swmxPclMgmtDbRuleRecordDestroy(0, &rule);
}

}  // namespace

void swmxPclMgmtDbSelfTest()
{
    swmxPclMgmtDbInit(1);
    pclRuleInfoT rules[RULES];
    rulesPrepare_f(rules);
    dumps_f();
    step_f("STEP 1: Create 3 PCLs.\r\n", [] {
        for (uint32_t i = 0; i < RULES; ++i)
            createPcl_f(true);
    });
    step_f("STEP 2: Add Rules 0, 1 AND 2 TO PCL 1.\r\n", [&] {
        rules[0].next = &rules[1];
        rules[1].next = &rules[2];
        rules[2].next = nullptr;
        addFrom_f(rules[0]);
    });
    step_f("STEP 3: Delete Rules 0, 1 and 2 from PCL 1.\r\n",
           [&] { swmxPclMgmtDbRuleRecordDestroy(0, &rules[0]); });
    step_f("STEP 4: Destroy PCL 1 from mgmtNum 0.\r\n", [] { swmxPclMgmtDbPclRecordDestroy(0, TEST_PCL); });
    step_f("STEP 5: Create a new PCL for mgmtNum 0.\r\n", [] { createPcl_f(false); });
    step_f("STEP 6: Add Rules 0, 1 AND 2 TO PCL 1.\r\n", [&] {
        numberAgain_f(rules);
        addFrom_f(rules[0]);
    });
    step_f("STEP 7: Delete Rule 1 from PCL 1.\r\n", [&] { removeAlone_f(rules, rules[1]); });
    step_f("STEP 8: Add a new Rule 1 to PCL 1.\r\n", [&] { addFrom_f(rules[1]); });
    step_f("STEP 9: Delete Rule 0 from PCL 1.\r\n", [&] { removeAlone_f(rules, rules[0]); });
    step_f("STEP 10: Add a new Rule 0 to PCL 1.\r\n", [&] { addFrom_f(rules[0]); });
}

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

}  // namespace

void swmxPclMgmtDbSelfTest()
{
    swmxPclMgmtDbInit(1);
    pclRuleInfoT rules[RULES];
    pclRuleInfoT &r0 = rules[0];
    pclRuleInfoT &r1 = rules[1];
    pclRuleInfoT &r2 = rules[2];
    rulesPrepare_f(rules);
    dumps_f();

    utlPrint(DUMP, "STEP 1: Create 3 PCLs.\r\n");
    for (uint32_t i = 0; i < RULES; ++i)
        createPcl_f(true);
    dumps_f();

    utlPrint(DUMP, "STEP 2: Add Rules 0, 1 AND 2 TO PCL 1.\r\n");
    r0.next = &r1;
    r1.next = &r2;
    r2.next = nullptr;
    swmxPclMgmtDbRuleInfoChainDump(&r0);
    swmxPclMgmtDbRuleRecordCreate(0, &r0);
    dumps_f();

    utlPrint(DUMP, "STEP 3: Delete Rules 0, 1 and 2 from PCL 1.\r\n");
    swmxPclMgmtDbRuleRecordDestroy(0, &r0);
    dumps_f();

    utlPrint(DUMP, "STEP 4: Destroy PCL 1 from mgmtNum 0.\r\n");
    swmxPclMgmtDbPclRecordDestroy(0, TEST_PCL);
    dumps_f();

    utlPrint(DUMP, "STEP 5: Create a new PCL for mgmtNum 0.\r\n");
    createPcl_f(false);
    dumps_f();

    utlPrint(DUMP, "STEP 6: Add Rules 0, 1 AND 2 TO PCL 1.\r\n");
    numberAgain_f(rules);
    swmxPclMgmtDbRuleInfoChainDump(&r0);
    swmxPclMgmtDbRuleRecordCreate(0, &r0);
    dumps_f();

    utlPrint(DUMP, "STEP 7: Delete Rule 1 from PCL 1.\r\n");
    r0.next = nullptr;
    r1.next = nullptr;
    swmxPclMgmtDbRuleInfoChainDump(&r1);
    swmxPclMgmtDbRuleRecordDestroy(0, &r1);
    dumps_f();

    utlPrint(DUMP, "STEP 8: Add a new Rule 1 to PCL 1.\r\n");
    swmxPclMgmtDbRuleInfoChainDump(&r1);
    swmxPclMgmtDbRuleRecordCreate(0, &r1);
    dumps_f();

    utlPrint(DUMP, "STEP 9: Delete Rule 0 from PCL 1.\r\n");
    r0.next = nullptr;
    r1.next = nullptr;
    swmxPclMgmtDbRuleInfoChainDump(&r0);
    swmxPclMgmtDbRuleRecordDestroy(0, &r0);
    dumps_f();

    utlPrint(DUMP, "STEP 10: Add a new Rule 0 to PCL 1.\r\n");
    swmxPclMgmtDbRuleInfoChainDump(&r0);
    swmxPclMgmtDbRuleRecordCreate(0, &r0);
    dumps_f();
}

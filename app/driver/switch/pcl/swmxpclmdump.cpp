// Dumps of the database's records on the console handle: a PCL record with
// its rules, an instance's PCL records, a user-to-management record with
// its port mappings, the whole user map and a chain of rule info records.
// Each labels its values with the records' member names.
#include "swmxpclmdbint.h"
#include "swmxpclmdump.h"
#include "utlprint.h"

namespace {

constexpr utlPrintHandleT DUMP = UTL_PRINT_HANDLE_CONSOLE;

void ruleDump_f(const swmxPclMgmtRuleRecT &rule)
{
    utlPrint(DUMP, "\t RULE INDEX \t\t %u\r\n", uint32_t(rule.mgmtDbRuleIndex));
    utlPrint(DUMP, "\t mgmtDbUserId \t\t %u\r\n", rule.mgmtDbUserId);
    utlPrint(DUMP, "\t bindIndexParentRule \t\t %u\r\n", rule.bindIndexParentRule);
    utlPrint(DUMP, "\t bindIndexChildRule \t\t %u\r\n", rule.bindIndexChildRule);
    utlPrint(DUMP, "\t pssPclId \t\t %u\r\n", rule.pssPclId);
    utlPrint(DUMP, "\t pssPclRuleIndex \t %u\r\n", rule.pssPclRuleIndex);
    utlPrint(DUMP, "\r\n");
}

}  // namespace

void swmxPclMgmtDbPclRecordDump(const swmxPclMgmtPclRecT *record)
{
    if (record == nullptr)
        return;
    utlPrint(DUMP, "\r\n******************************\r\n");
    utlPrint(DUMP, "PCL INDEX \t %u\r\n", uint32_t(record->mgmtDbPclIndex));
    utlPrint(DUMP, "******************************\r\n");
    utlPrint(DUMP, "numEntries \t %u\r\n", record->numEntries);
    utlPrint(DUMP, "pssPclId \t %u\r\n", record->pssPclId);
    utlPrint(DUMP, "allocatedSize \t %u\r\n", record->allocatedSize);
    utlPrint(DUMP, "PCL RULES:\r\n");
    swmxPclDbEachRule(*record, [](const swmxPclMgmtRuleRecT &rule) { ruleDump_f(rule); });
    utlPrint(DUMP, "\r\n");
}

void swmxPclMgmtDbPclRecordsDump(uint32_t mgmtInst)
{
    const swmxPclMgmtInstT *instance = swmxPclDbInst(mgmtInst);
    if (instance == nullptr)
        return;
    if (utlListCountGet(instance->pclList) == 0)
        utlPrint(DUMP, "THERE ARE NO PCL RECORDS FOR MGMTNUM %u.\r\n", mgmtInst);
    swmxPclDbEachPcl(*instance, [](const swmxPclMgmtPclRecT &pcl) { swmxPclMgmtDbPclRecordDump(&pcl); });
}

// Only the mappings of the ports are shown.
void swmxPclMgmtDbUser2MgmtRecordDump(const swmxPclUserInfo2MgmtRecT *record)
{
    if (record == nullptr)
        return;
    utlPrint(DUMP, "\r\n************************************\r\n");
    utlPrint(DUMP, "USERINFO2MGMT USERID %u USERINDEX %u\r\n", record->userId, record->userIndex);
    utlPrint(DUMP, "************************************\r\n");
    utlPrint(DUMP, "numBindings \t\t\t %u\r\n", record->numBindings);
    utlPrint(DUMP, "RULEMAPPINGS:\r\n");
    for (uint32_t n = 0; n < SWMX_PCL_MAX_MGMT_INST; ++n) {
        for (uint32_t bind = SWMX_PCL_BIND_PORT_FIRST; bind < SWMX_PCL_BIND_INDEXES; ++bind) {
            const swmxPclRuleMappingT &mapping = record->ruleMappings[n][bind];
            if (mapping.valid == 0)
                continue;
            utlPrint(DUMP, "\t BINDINDEX \t\t %u\r\n", bind);
            utlPrint(DUMP, "\t mgmtInst \t\t %u\r\n", uint32_t(mapping.mgmtInst));
            utlPrint(DUMP, "\t mgmtPclIndex \t\t %u\r\n", uint32_t(mapping.mgmtPclIndex));
            utlPrint(DUMP, "\t mgmtPclRuleIndex \t %u\r\n", uint32_t(mapping.mgmtPclRuleIndex));
            utlPrint(DUMP, "\r\n");
        }
    }
    utlPrint(DUMP, "\r\n");
}

void swmxPclMgmtDbUser2MgmtRecordsDump()
{
    if (swmxPclMgmtDb_g == nullptr)
        return;
    if (utlListCountGet(swmxPclMgmtDb_g->userInfo2MgmtRecordMap) == 0)
        utlPrint(DUMP, "THERE ARE NO USER2MGNT RECORDS.\r\n");
    swmxPclDbEachUserRecord(
        [](const swmxPclUserInfo2MgmtRecT &record) { swmxPclMgmtDbUser2MgmtRecordDump(&record); });
}

void swmxPclMgmtDbRuleInfoChainDump(const pclRuleInfoT *first)
{
    uint32_t number = 0;
    for (const pclRuleInfoT *node = first; node != nullptr; node = node->next, ++number) {
        utlPrint(DUMP, "\r\n************************************\r\n");
        utlPrint(DUMP, "INTERNAL RULE RECORD %u \r\n", number);
        utlPrint(DUMP, "************************************\r\n");
        utlPrint(DUMP, "userId \t\t\t %u\r\n", node->userId);
        utlPrint(DUMP, "userIndex \t\t %u\r\n", node->userIndex);
        utlPrint(DUMP, "mgmtPclIndex \t\t %u\r\n", uint32_t(node->mgmtPclIndex));
        utlPrint(DUMP, "mgmtPclRuleIndex \t %u\r\n", uint32_t(node->mgmtPclRuleIndex));
        utlPrint(DUMP, "pssPclId \t\t %u\r\n", node->pssPclId);
        utlPrint(DUMP, "pssPclRuleIndex \t %u\r\n", node->pssPclRuleIndex);
        utlPrint(DUMP, "bindIndexParentRule \t %u\r\n", node->bindIndexParentRule);
        utlPrint(DUMP, "bindIndexChildRule \t %u\r\n", node->bindIndexChildRule);
    }
    utlPrint(DUMP, "\r\n");
}

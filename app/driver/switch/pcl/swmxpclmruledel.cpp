// Rule delete: the rule's copies on the device are gathered from its
// bindings into rule records, one chain per PCL (a whole PCL when the copy
// is all that keeps an attached PCL apart from the global one); the
// allocator takes them out of the kit, then the database forgets them and
// the PCLs left empty are destroyed with their bindings.
#include <new>

#include "swi.h"
#include "swmxint.h"
#include "swmxpcl.h"
#include "swmxpclmalloc.h"
#include "swmxpclmgrint.h"
#include "swmxpclmint.h"
#include "switrace.h"

namespace {

struct deleteCallT {
    uint32_t mgmtInst;
    uint32_t userId;
    uint32_t userIndex;
    swmxPclBindMapEntryT map[SWMX_PCL_BIND_INDEXES];
    bool mapChanged;
    utlListT chainList;
};

// A rule record to remove, from a database rule record of a PCL.
pclRuleInfoT *recordOf_f(const swmxPclMgmtPclRecT &pcl, const swmxPclMgmtRuleRecT &rule, uint32_t userId,
                         uint32_t userIndex)
{
    pclRuleInfoT *record = swmxPclRuleInfoCreate();
    if (record == nullptr)
        return nullptr;
    record->userId = userId;
    record->userIndex = userIndex;
    record->mgmtProfileIndex = pcl.mgmtProfileIndex;
    record->mgmtPclIndex = pcl.mgmtDbPclIndex;
    record->mgmtPclRuleIndex = rule.mgmtDbRuleIndex;
    record->pssPclId = rule.pssPclId;
    record->pssPclRuleIndex = rule.pssPclRuleIndex;
    record->actionId = rule.actionId;
    record->pssProfileId = rule.pssProfileId;
    record->bindIndexParentRule = rule.bindIndexParentRule;
    record->bindIndexChildRule = rule.bindIndexChildRule;
    record->newUserRule = 0;
    record->packetType = rule.packetType;
    static_assert(sizeof(record->matchInfo) == sizeof(rule.matchInfo));
    for (uint32_t n = 0; n < SWMX_PCL_MAX_MATCH_FIELDS; ++n)
        record->matchInfo[n] = rule.matchInfo[n];
    record->actions = rule.actions;
    return record;
}

// Appends a record to the chain being built.
void append_f(pclRuleInfoT **head, pclRuleInfoT **tail, pclRuleInfoT *record)
{
    if (*head == nullptr)
        *head = record;
    else
        (*tail)->next = record;
    *tail = record;
}

int32_t mallocFailed_f(pclRuleInfoT *chain)
{
    swmxPclRuleInfoChainFree(chain);
    switchTraceError("swmxPclRuleDelete: (%u)\r\nmalloc failed ", __LINE__);
    return SWMX_PCL_UNSUPPORTED;
}

// Every rule record of the PCL, global copies included.
int32_t wholePclGather_f(const deleteCallT &call, uint16_t pclIndex, pclRuleInfoT **chain)
{
    swmxPclMgmtPclRecT pcl{};
    if (swmxPclMgmtDbPclRecordRead(call.mgmtInst, pclIndex, &pcl) != SWMX_PCL_OK) {
        switchTraceError("swmxPclRuleDelete: (%u)\r\nswmxPclMgmtDbPclRecordRead failed mgmtInst %u, mgmtPclIndex %u\r\n",
                         __LINE__, call.mgmtInst, pclIndex);
        return SWMX_PCL_MISSING;
    }
    pclRuleInfoT *tail = nullptr;
    utlListIterT iterator{};
    utlListIterInit(&iterator, pcl.ruleList);
    for (auto *rule = reinterpret_cast<const swmxPclMgmtRuleRecT *>(utlListIterGet(&iterator)); rule != nullptr;
         rule = reinterpret_cast<const swmxPclMgmtRuleRecT *>(utlListIterNext(&iterator))) {
        pclRuleInfoT *record = recordOf_f(pcl, *rule, rule->mgmtDbUserId, rule->userIndex);
        if (record == nullptr)
            return mallocFailed_f(*chain);
        append_f(chain, &tail, record);
    }
    return SWMX_PCL_OK;
}

// The records of the copy a binding names: its first and those linked to
// it, at most the rule's record count.
int32_t copyGather_f(const deleteCallT &call, const swmxPclRuleMappingT &binding, uint32_t recordCount,
                     pclRuleInfoT **chain)
{
    swmxPclMgmtPclRecT pcl{};
    const int32_t read = swmxPclMgmtDbPclRecordRead(call.mgmtInst, binding.mgmtPclIndex, &pcl);
    if (read != SWMX_PCL_OK) {
        if (read == 1)
            switchTraceError("swmxPclRuleDelete: (%u)\r\nswmxPclMgmtDbPclRecordRead did not find mgmtPclIndex %u\r\n",
                             __LINE__, binding.mgmtPclIndex);
        else
            switchTraceError(
                "swmxPclRuleDelete: (%u)\r\nswmxPclMgmtDbPclRecordRead failed mgmtInst %u, mgmtPclIndex %u\r\n",
                __LINE__, call.mgmtInst, binding.mgmtPclIndex);
        return SWMX_PCL_MISSING;
    }
    swmxPclMgmtRuleRecT first{};
    if (swmxPclMgmtDbRuleRecordRead(call.mgmtInst, binding.mgmtPclIndex, call.userId, binding.mgmtPclRuleIndex,
                                    &first) != SWMX_PCL_OK) {
        switchTraceError("swmxPclRuleDelete: (%u)\r\nlistFindBinary failed ", __LINE__);
        return SWMX_PCL_MISSING;
    }
    pclRuleInfoT *tail = nullptr;
    const swmxPclMgmtRuleRecT *rule = &first;
    for (uint32_t n = 0; rule != nullptr && n < recordCount; ++n, rule = rule->nextSameRule) {
        pclRuleInfoT *record = recordOf_f(pcl, *rule, call.userId, call.userIndex);
        if (record == nullptr)
            return mallocFailed_f(*chain);
        append_f(chain, &tail, record);
    }
    return SWMX_PCL_OK;
}

int32_t bindPointGather_f(deleteCallT &call, const swmxPclUserInfo2MgmtRecT &user, uint32_t bindIndex)
{
    const swmxPclRuleMappingT &binding = user.ruleMappings[call.mgmtInst][bindIndex];
    swmxPclEntryTrace("swmxPclRuleDelete: (%u)\r\n    Bindpoint %u is attached to this rule\r\n", __LINE__, bindIndex);
    uint32_t numRules = 0;
    if (swmxPclMgmtDbPclRecordGetNumRules(call.mgmtInst, binding.mgmtPclIndex, &numRules) != SWMX_PCL_OK) {
        switchTraceError("swmxPclRuleDelete:(%u)\r\nswmxPclMgmtDbPclRecordGetNumRules failed mgmtInst %u, mgmtPclIndex "
                         "%u\r\n",
                         __LINE__, call.mgmtInst, binding.mgmtPclIndex);
        return SWMX_PCL_MISSING;
    }
    if (numRules == 0) {
        switchTraceError("swmxPclRuleDelete:(%u)\r\nnumRules in PCL == 0, should be at least 1\r\n", __LINE__);
        return SWMX_PCL_MISSING;
    }
    uint32_t numGlobal = 0;
    if (swmxPclMgmtDbGetNumGlobalRecordsForBindIndex(call.mgmtInst, bindIndex, &numGlobal) < 0) {
        switchTraceError("swmxPclRuleDelete: (%u)\r\nswmxPclMgmtDbGetNumGlobalRecordsForBindIndex failed mgmtInst %u, "
                         "bindIndex %u\r\n",
                         __LINE__, call.mgmtInst, bindIndex);
        return SWMX_PCL_MISSING;
    }
    const bool wholePcl = bindIndex != SWMX_PCL_BIND_GLOBAL && binding.bindIndexParentRule != SWMX_PCL_BIND_GLOBAL &&
                          numGlobal != 0 && numRules - 1 == numGlobal;
    pclRuleInfoT *chain = nullptr;
    const int32_t result = wholePcl ? wholePclGather_f(call, binding.mgmtPclIndex, &chain)
                                    : copyGather_f(call, binding, user.numPclRules, &chain);
    if (result < 0) {
        swmxPclRuleInfoChainFree(chain);
        return result;
    }
    if (chain != nullptr)
        utlListSortedAdd(call.chainList, reinterpret_cast<uintptr_t>(chain));
    return SWMX_PCL_OK;
}

// Releases the binding of a destroyed PCL's bind point, and the ports
// bound through it when it is an aggregate.
void bindingRelease_f(deleteCallT &call, uint32_t bindPoint)
{
    if (bindPoint >= SWMX_PCL_BIND_INDEXES)
        return;
    swmxPclBindMapEntryT &entry = call.map[bindPoint];
    if (entry.attached != 0 && entry.binding < SWMX_PCL_BIND_INDEXES)
        call.map[entry.binding] = swmxPclBindMapEntryT{0, SWMX_PCL_NO_PCL};
    else
        entry = swmxPclBindMapEntryT{0, SWMX_PCL_NO_PCL};
    call.mapChanged = true;
    if (bindPoint < SWMX_PCL_BIND_TRUNK_FIRST || bindPoint >= SWMX_PCL_BIND_PORT_FIRST)
        return;
    swmxPclMgmtInstT &instance = swmxPclMgmtDb_g->instances[call.mgmtInst];
    for (uint32_t port = SWMX_PCL_BIND_PORT_FIRST; port < SWMX_PCL_BIND_INDEXES; ++port) {
        if (instance.bindIndexValid[port] != 0 && call.map[port].attached != 0 && call.map[port].binding == bindPoint)
            call.map[port] = swmxPclBindMapEntryT{0, SWMX_PCL_NO_PCL};
    }
    instance.bindIndexValid[bindPoint] = 0;
}

int32_t databaseRemove_f(deleteCallT &call)
{
    utlListCursorSet(call.chainList, UTL_LIST_CURSOR_FIRST);
    for (auto *head = reinterpret_cast<pclRuleInfoT *>(utlListGetFirst(call.chainList)); head != nullptr;
         head = reinterpret_cast<pclRuleInfoT *>(utlListGetNext(call.chainList))) {
        for (pclRuleInfoT *record = head; record != nullptr; record = record->next) {
            if (swmxPclMgmtDbRuleRecordDestroy(call.mgmtInst, record) < 0) {
                switchTraceError("swmxPclRuleDelete: (%u)\r\nswmxPclMgmtDbRuleRecordDestroy failed\r\n", __LINE__);
                return SWMX_PCL_UNSUPPORTED;
            }
            uint32_t numRules = 0;
            if (swmxPclMgmtDbPclRecordGetNumRules(call.mgmtInst, record->mgmtPclIndex, &numRules) != SWMX_PCL_OK) {
                switchTraceError("swmxPclRuleDelete: (%u)\r\nswmxPclMgmtDbPclRecordGetNumRules failed mgmtInst %u, "
                                 "pclIndex %u\r\n",
                                 __LINE__, call.mgmtInst, record->mgmtPclIndex);
                return SWMX_PCL_MISSING;
            }
            if (numRules > 0)
                continue;
            if (swmxPclMgmtDbPclRecordDestroy(call.mgmtInst, record->mgmtPclIndex) != SWMX_PCL_OK) {
                switchTraceError("swmxPclRuleDelete: (%u)\r\nswmxPclMgmtDbPclRecordDestroy failed\r\n", __LINE__);
                return SWMX_PCL_MISSING;
            }
            bindingRelease_f(call, record->bindIndexChildRule);
        }
    }
    return SWMX_PCL_OK;
}

int32_t run_f(deleteCallT &call, swmxDynT *dyn)
{
    swmxPclUserInfo2MgmtRecT *user = new (std::nothrow) swmxPclUserInfo2MgmtRecT{};
    if (user == nullptr)
        return SWMX_PCL_UNSUPPORTED;
    int32_t result = SWMX_PCL_OK;
    if (swmxPclMgmtDbUser2MgmtRecordRead(call.userId, call.userIndex, user) != SWMX_PCL_OK) {
        switchTraceError("swmxPclRuleDelete:userId %u,userIndex %u Info2MgmtRec Not Found.", call.userId,
                         call.userIndex);
        result = SWMX_PCL_NO_SUCH_RULE;
    }
    for (uint32_t bindIndex = 0; result >= 0 && bindIndex < SWMX_PCL_BIND_INDEXES; ++bindIndex) {
        const swmxPclRuleMappingT &binding = user->ruleMappings[call.mgmtInst][bindIndex];
        if (binding.valid != 0 && binding.mgmtInst == call.mgmtInst)
            result = bindPointGather_f(call, *user, bindIndex);
    }
    delete user;
    if (result < 0)
        return result;
    if (swmxPclAllocatorRuleBlockDelete(call.mgmtInst, dyn->devNum & 0xFF, call.chainList) < 0) {
        swmxPclEntryTrace("swmxPclRuleDelete: (%u) swmxPclAllocatorRuleBlockDelete failed\r\n", __LINE__);
        return SWMX_PCL_UNSUPPORTED;
    }
    if (result = databaseRemove_f(call); result < 0)
        return result;
    if (call.mapChanged && swmxPclMgmtDbInstRecordSetPclBindingMap(call.mgmtInst, call.map) != SWMX_PCL_OK) {
        switchTraceError("swmxPclRuleDelete: (%u) swmxPclMgmtDbInstRecordSetPclBindingMap failed\r\n", __LINE__);
        return SWMX_PCL_MISSING;
    }
    return SWMX_PCL_OK;
}

}  // namespace

int32_t swmxPclRuleDelete(swmxDynT *mxDynPt, uint32_t userId, uint32_t userIndex)
{
    swmxPclEntryTrace("swmxPclRuleDelete : (%u)\r\n    Deleting userId %u, userIndex %u\r\n", __LINE__, userId, userIndex);
    if (userId >= SWMX_PCL_USERS) {
        switchTraceError("swmxPclRuleDelete: (%u)\r\n    userId %u not valid\r\n", __LINE__, userId);
        return SWMX_PCL_MISSING;
    }
    if (swmxPclMgmtDbUser2MgmtRecordCheckExists(userId, userIndex) != SWMX_PCL_OK) {
        swmxPclEntryTrace("swmxPclRuleDelete: (%u)\r\n    userIndex %u not valid\r\n", __LINE__, userIndex);
        return SWMX_PCL_MISSING;
    }
    if (!swmxPclDeviceHasInstance(mxDynPt)) {
        switchTraceError("swmxPclRuleDelete: (%u)\r\n    pclMgmtInst not valid for devNum %u\r\n", __LINE__,
                         mxDynPt != nullptr ? mxDynPt->devNum : 0U);
        return SWMX_PCL_MISSING;
    }
    deleteCallT call{};
    call.mgmtInst = mxDynPt->pclMgmtInst;
    call.userId = userId;
    call.userIndex = userIndex;
    swmxPclEntryTrace("swmxPclRuleDelete : (%u)\r\n    switch instance %u, pclMgmtInst %u\r\n", __LINE__,
            mxDynPt->switchInstPt != nullptr ? mxDynPt->switchInstPt->index : 0U, call.mgmtInst);
    if (swmxPclMgmtDbInstRecordGetPclBindingMap(call.mgmtInst, call.map) != SWMX_PCL_OK) {
        switchTraceError("swmxPclRuleDelete: (%u)\r\nswmxPclMgmtDbInstRecordGetPclBindingMap failed, mgmtInst %u\r\n",
                         __LINE__, call.mgmtInst);
        return SWMX_PCL_MISSING;
    }
    call.chainList = swmxPclChainListCreate();
    if (call.chainList == nullptr)
        return SWMX_PCL_UNSUPPORTED;
    const int32_t result = run_f(call, mxDynPt);
    swmxPclChainListDestroy(&call.chainList);
    return result;
}

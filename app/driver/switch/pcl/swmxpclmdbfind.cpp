// The database's answers to the allocator about new rules: the management
// and kit rule index a new rule takes, whether an instance has room for a
// set of rule chains, and the rules of the global PCL that apply to a bind
// point.
#include <new>

#include "swmxpclmdbint.h"

namespace {

uint32_t chainLength_f(const pclRuleInfoT *node)
{
    uint32_t length = 0;
    for (; node != nullptr; node = node->next)
        ++length;
    return length;
}

uint32_t roundUp_f(uint32_t value, uint32_t granularity)
{
    return granularity == 0 ? value : (value + granularity - 1) / granularity * granularity;
}

// The global PCL of the instance, as the global bind point holds it: 0;
// 1 when nothing is bound there; -198 when its record is missing.
int32_t globalPcl_f(uint32_t mgmtInst, const char *notBound, const char *notFound, const swmxPclMgmtPclRecT **pcl)
{
    const swmxPclMgmtInstT *instance = swmxPclDbInst(mgmtInst);
    if (instance == nullptr)
        return SWMX_PCL_MISSING;
    const swmxPclBindMapEntryT &global = instance->pclBindingMap[SWMX_PCL_BIND_GLOBAL];
    const uint16_t pclIndex = swmxPclBindMapPclIndex(global);
    if (global.attached != 0 || pclIndex == SWMX_PCL_NO_PCL) {
        swmxPclDbTrace(notBound);
        return SWMX_PCL_NOT_FOUND;
    }
    *pcl = swmxPclDbPclFind(mgmtInst, pclIndex);
    if (*pcl == nullptr) {
        swmxPclDbTrace(notFound, pclIndex);
        return SWMX_PCL_MISSING;
    }
    return SWMX_PCL_OK;
}

// The nodes of the list's chains that go to the PCL.
uint32_t rulesFor_f(utlListT chainList, uint16_t mgmtDbPclIndex)
{
    uint32_t rules = 0;
    utlListIterT walk{};
    if (chainList == nullptr || utlListIterInit(&walk, chainList) != 0)
        return 0;
    while (utlListIterValid(&walk)) {
        const auto *chain = reinterpret_cast<const pclRuleInfoT *>(utlListIterGet(&walk));
        if (chain != nullptr && chain->mgmtPclIndex == mgmtDbPclIndex)
            rules += chainLength_f(chain);
    }
    return rules;
}

bool appliesTo_f(const swmxPclMgmtRuleRecT &rule, uint32_t bindIndex)
{
    return rule.bindIndexParentRule == SWMX_PCL_BIND_GLOBAL || rule.bindIndexParentRule == bindIndex;
}

}  // namespace

int32_t swmxPclMgmtDbFindMgmtRuleIndexForNewRule(uint32_t mgmtInst, pclRuleInfoT *ruleInfo)
{
    const swmxPclMgmtPclRecT *pcl = swmxPclDbPclFind(mgmtInst, ruleInfo->mgmtPclIndex);
    if (pcl == nullptr) {
        switchTraceError("swmxPclMgmtDbFindMgmtRuleIndexForNewRule: mgmtDbPclIndex %u, Record not found\r\n",
                         ruleInfo->mgmtPclIndex);
        return SWMX_PCL_MISSING;
    }
    // The first rule of the user at or after the user index gives its place
    // up; with none, the new rule follows the user's last rule.
    bool found = false;
    uint32_t userRules = 0;
    swmxPclDbEachRule(*pcl, [&](const swmxPclMgmtRuleRecT &rule) {
        if (found || rule.mgmtDbUserId != ruleInfo->userId)
            return;
        if (rule.userIndex >= ruleInfo->userIndex) {
            ruleInfo->mgmtPclRuleIndex = rule.mgmtDbRuleIndex;
            found = true;
            return;
        }
        userRules = rule.mgmtDbRuleIndex + 1U;
    });
    if (!found)
        ruleInfo->mgmtPclRuleIndex = uint16_t(userRules);
    return SWMX_PCL_OK;
}

int32_t swmxPclMgmtDbFindPssRuleIndexForNewRule(uint32_t mgmtInst, const pclRuleInfoT *ruleInfo,
                                                uint32_t *pssRuleIndex)
{
    const swmxPclMgmtPclRecT *pcl = swmxPclDbPclFind(mgmtInst, ruleInfo->mgmtPclIndex);
    if (pcl == nullptr) {
        switchTraceError("swmxPclMgmtDbFindPssRuleIndexForNewRule: mgmtDbPclIndex %u, Record not found\r\n",
                         ruleInfo->mgmtPclIndex);
        return SWMX_PCL_MISSING;
    }
    const swmxPclMgmtRuleRecT *passed = nullptr;
    bool stopped = false;
    swmxPclDbEachRule(*pcl, [&](const swmxPclMgmtRuleRecT &rule) {
        if (stopped)
            return;
        stopped = rule.mgmtDbUserId > ruleInfo->userId ||
                  (rule.mgmtDbUserId == ruleInfo->userId && rule.mgmtDbRuleIndex >= ruleInfo->mgmtPclRuleIndex);
        if (!stopped)
            passed = &rule;
    });
    *pssRuleIndex = passed == nullptr ? 0 : passed->pssPclRuleIndex + 1;
    return SWMX_PCL_OK;
}

// The chains going to one PCL are counted together, so that several
// chains cannot each take the same free room.
int32_t swmxPclMgmtDbCheckSpaceForRuleChainList(uint32_t mgmtInst, utlListT chainList)
{
    swmxPclMgmtInstT instance{};
    if (swmxPclMgmtDbInstRecordGetEntry(mgmtInst, &instance) != SWMX_PCL_OK) {
        switchTraceError("swmxPclMgmtDbCheckSpaceForRuleChainList: (%u) swmxPclMgmtDbInstRecordGetEntry failed\r\n",
                         __LINE__);
        return SWMX_PCL_MISSING;
    }
    // Every chain must name a PCL of the instance.
    utlListIterT walk{};
    if (chainList != nullptr && utlListIterInit(&walk, chainList) == 0) {
        while (utlListIterValid(&walk)) {
            const auto *chain = reinterpret_cast<const pclRuleInfoT *>(utlListIterGet(&walk));
            if (chain != nullptr && swmxPclDbPclFind(mgmtInst, chain->mgmtPclIndex) == nullptr) {
                swmxPclDbTrace("swmxPclMgmtDbCheckSpaceForRuleChainList: PCL %u not found.", chain->mgmtPclIndex);
                return SWMX_PCL_NOT_FOUND;
            }
        }
    }
    uint32_t needed = 0;
    swmxPclDbEachPcl(instance, [&](const swmxPclMgmtPclRecT &pcl) {
        const uint32_t rules = rulesFor_f(chainList, pcl.mgmtDbPclIndex);
        const uint32_t room = pcl.allocatedSize > pcl.numEntries ? pcl.allocatedSize - pcl.numEntries : 0;
        if (rules > room)
            needed += roundUp_f(rules - room, instance.pclSizeGranularity);
    });
    uint32_t allocated = 0;
    swmxPclDbEachPcl(instance, [&](const swmxPclMgmtPclRecT &pcl) { allocated += pcl.allocatedSize; });
    const uint32_t free = instance.maxNumEntries > allocated ? instance.maxNumEntries - allocated : 0;
    if (needed > free) {
        swmxPclDbTrace("swmxPclMgmtDbCheckSpaceForRuleChainList: (%u) Insufficient space (%u) to add %u new entries\r\n",
                       __LINE__, free, needed);
        return SWMX_PCL_NO_ROOM;
    }
    return SWMX_PCL_OK;
}

int32_t swmxPclMgmtDbGetGlobalRecordChainForBindIndex(uint32_t mgmtInst, uint32_t bindIndex, pclRuleInfoT **chain)
{
    *chain = nullptr;
    const swmxPclMgmtPclRecT *global = nullptr;
    const int32_t result = globalPcl_f(mgmtInst, "swmxPclMgmtDbGetGlobalRecordChainForBindIndex: globalPclIndex not bound.",
                                       "swmxPclMgmtDbGetGlobalRecordChainForBindIndex: globalPclIndex %u not found.",
                                       &global);
    if (result != SWMX_PCL_OK)
        return result;
    pclRuleInfoT *first = nullptr;
    pclRuleInfoT **tail = &first;
    bool outOfMemory = false;
    uint32_t lastUser = SWMX_PCL_NO_ID;
    uint16_t ruleIndex = 0;
    swmxPclDbEachRule(*global, [&](const swmxPclMgmtRuleRecT &rule) {
        if (outOfMemory || !appliesTo_f(rule, bindIndex))
            return;
        auto *copy = new (std::nothrow) pclRuleInfoT{};
        if (copy == nullptr) {
            outOfMemory = true;
            return;
        }
        ruleIndex = rule.mgmtDbUserId == lastUser ? uint16_t(ruleIndex + 1) : 0;
        lastUser = rule.mgmtDbUserId;
        copy->userId = rule.mgmtDbUserId;
        copy->userIndex = rule.userIndex;
        copy->mgmtProfileIndex = global->mgmtProfileIndex;
        copy->mgmtPclIndex = global->mgmtDbPclIndex;
        copy->mgmtPclRuleIndex = ruleIndex;
        copy->pssPclId = SWMX_PCL_NO_ID;
        copy->pssPclRuleIndex = SWMX_PCL_NO_ID;
        copy->actionId = SWMX_PCL_NO_ID;
        copy->pssProfileId = SWMX_PCL_NO_ID;
        copy->bindIndexParentRule = rule.bindIndexParentRule;
        copy->bindIndexChildRule = rule.bindIndexChildRule;
        copy->packetType = rule.packetType;
        for (uint32_t slot = 0; slot < SWMX_PCL_MAX_MATCH_FIELDS; ++slot)
            copy->matchInfo[slot] = rule.matchInfo[slot];
        copy->actions = rule.actions;
        *tail = copy;
        tail = &copy->next;
    });
    if (outOfMemory) {
        swmxPclRuleInfoChainFree(first);
        return SWMX_PCL_NO_MEMORY;
    }
    *chain = first;
    return SWMX_PCL_OK;
}

int32_t swmxPclMgmtDbGetNumGlobalRecordsForBindIndex(uint32_t mgmtInst, uint32_t bindIndex, uint32_t *count)
{
    const swmxPclMgmtPclRecT *global = nullptr;
    const int32_t result = globalPcl_f(mgmtInst, "swmxPclMgmtDbGetNumGlobalRecordsForBindIndex: globalPclIndex not bound.",
                                       "swmxPclMgmtDbGetNumGlobalRecordsForBindIndex: globalPclIndex %u not found.",
                                       &global);
    if (result != SWMX_PCL_OK)
        return result;
    uint32_t found = 0;
    swmxPclDbEachRule(*global, [&](const swmxPclMgmtRuleRecT &rule) {
        if (appliesTo_f(rule, bindIndex))
            ++found;
    });
    *count = found;
    return SWMX_PCL_OK;
}

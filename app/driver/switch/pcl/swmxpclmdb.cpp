// The PCL management database's root and its instances: building them at
// start-up from the devices that have a management instance, the record
// lookups and list orders the database shares, and the instance's
// profiles and binding map.
#include <cstring>
#include <new>

#include "mono.h"
#include "switchkit_pce.h"
#include "swmxint.h"
#include "swmxmain.h"
#include "swmxpclmdbint.h"
#include "swmxport.h"

swmxPclMgmtDbT *swmxPclMgmtDb_g = nullptr;

namespace {

constexpr uint32_t TEN_GIG_MAX_ENTRIES = 1024;
constexpr uint32_t NO_DEVICE = 0xFFFFFFFF;

constexpr uint32_t NO_MATCH = 4;

uint32_t orderOf_f(uint32_t key, uint32_t item)
{
    return key > item ? UTL_LIST_ORDER_AFTER : key == item ? UTL_LIST_ORDER_EQUAL : UTL_LIST_ORDER_BEFORE;
}
// Two keys in turn: the second decides only where the first is equal.
uint32_t orderOf_f(uint32_t key, uint32_t item, uint32_t key2, uint32_t item2)
{
    const uint32_t first = orderOf_f(key, item);
    return first != UTL_LIST_ORDER_EQUAL ? first : orderOf_f(key2, item2);
}

uint32_t pclOrder_f(uintptr_t key, uintptr_t item)
{
    return orderOf_f(reinterpret_cast<const swmxPclMgmtPclRecT *>(key)->mgmtDbPclIndex,
                     reinterpret_cast<const swmxPclMgmtPclRecT *>(item)->mgmtDbPclIndex);
}

uint32_t ruleOrder_f(uintptr_t key, uintptr_t item)
{
    const auto *k = reinterpret_cast<const swmxPclMgmtRuleRecT *>(key);
    const auto *i = reinterpret_cast<const swmxPclMgmtRuleRecT *>(item);
    return orderOf_f(k->mgmtDbUserId, i->mgmtDbUserId, k->mgmtDbRuleIndex, i->mgmtDbRuleIndex);
}

uint32_t userOrder_f(uintptr_t key, uintptr_t item)
{
    const auto *k = reinterpret_cast<const swmxPclUserInfo2MgmtRecT *>(key);
    const auto *i = reinterpret_cast<const swmxPclUserInfo2MgmtRecT *>(item);
    return orderOf_f(k->userId, i->userId, k->userIndex, i->userIndex);
}

// A list's match: the items its order finds equal.
template <utlListOrderFnT order> uint32_t matchOf_f(uintptr_t key, uintptr_t item)
{
    return order(key, item) == UTL_LIST_ORDER_EQUAL ? UTL_LIST_MATCH : NO_MATCH;
}

template <typename recordT> recordT *allocateOrDie_f(uint32_t line)
{
    auto *record = new (std::nothrow) recordT{};
    if (record == nullptr)
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, SWMX_PCLM_SOURCE, line);
    return record;
}

// The first device of the chip layer's table with the management instance.
const swmxDynT *instanceDevice_f(uint32_t mgmtInst, uint32_t *devNum)
{
    for (uint32_t slot = 0; slot < SWMX_MAX_DEVICES; ++slot) {
        const swmxDynT *dyn = swmxDevTable[slot];
        if (dyn != nullptr && dyn->pclMgmtInst == mgmtInst) {
            *devNum = slot;
            return dyn;
        }
    }
    return nullptr;
}

// Every instance starts like this, so that the walks over all instances
// meet an empty PCL list, zero limits, no bind point and valid profiles
// even where no device has the instance.
void instanceClear_f(swmxPclMgmtDbT &root, uint32_t n)
{
    swmxPclMgmtInstT &instance = root.instances[n];
    instance = {};
    instance.mgmtInstNum = n;
    instance.devNum = NO_DEVICE;
    instance.pssProfileDefaultActionId = SWMX_PCL_NO_ID;
    for (swmxPclBindMapEntryT &entry : instance.pclBindingMap)
        entry = {0, SWMX_PCL_NO_PCL};
    if (root.sharedProfiles != 0 && n != 0) {
        for (uint32_t p = 0; p < SWMX_PCL_PROFILES; ++p)
            instance.profileMatchInfo[p] = root.instances[0].profileMatchInfo[p];
    } else {
        for (swmxPclMgmtProfileT *&profile : instance.profileMatchInfo) {
            profile = allocateOrDie_f<swmxPclMgmtProfileT>(__LINE__);
            profile->pssProfileId = SWMX_PCL_NO_ID;
        }
    }
    instance.pclList = utlListCreate(UTL_LIST_SORTED, matchOf_f<pclOrder_f>, pclOrder_f);
}

// The device's limits and bind points.
void instanceFromDevice_f(swmxPclMgmtDbT &root, swmxPclMgmtInstT &instance, const swmxDynT &dyn, uint32_t devNum)
{
    instance.profileMgmtId = dyn.switchInstPt != nullptr && swmxGetMxDynPt(dyn.switchInstPt) != nullptr ? 1 : 0;
    instance.devNum = devNum;
    const kitPclMemoryConfigT *memory = SwitchKitPclMemoryConfig(uint8_t(devNum));
    if (memory != nullptr) {
        instance.maxNumPcls = memory->maxPcls;
        instance.pclSizeGranularity = memory->blockSize;
        instance.maxNumEntries =
            swmxPortIs10GDevicePort(&dyn) != 0 ? TEN_GIG_MAX_ENTRIES : memory->blockSize * memory->numBlocks;
    }
    root.maxNumPcls += instance.maxNumPcls;
    root.maxNumEntries += instance.maxNumEntries;
    instance.bindIndexValid[SWMX_PCL_BIND_GLOBAL] = 1;
    if (dyn.cfgPt == nullptr)
        return;
    for (uint32_t port = 0; port < SWITCH_DEV_PORT_MAX && SWMX_PCL_BIND_PORT_FIRST + port < SWMX_PCL_BIND_INDEXES;
         ++port)
        instance.bindIndexValid[SWMX_PCL_BIND_PORT_FIRST + port] = dyn.cfgPt->ports[port] != nullptr ? 1 : 0;
}

// Everything a database holds, freed: each instance's PCL records with
// their rule records and lists, its own profiles (shared ones once), the
// user map with its records, and the root. A start-up that replaces a
// database releases the old one, so that its lists go back to the pools.
void databaseRelease_f(swmxPclMgmtDbT *root)
{
    for (uint32_t n = 0; n < SWMX_PCL_MAX_MGMT_INST; ++n) {
        swmxPclMgmtInstT &instance = root->instances[n];
        if (instance.pclList == nullptr)
            continue;
        while (auto *pcl = reinterpret_cast<swmxPclMgmtPclRecT *>(utlListRemoveFirst(instance.pclList))) {
            while (auto *rule = reinterpret_cast<swmxPclMgmtRuleRecT *>(utlListRemoveFirst(pcl->ruleList)))
                delete rule;
            utlListDestroy(pcl->ruleList);
            delete pcl;
        }
        utlListDestroy(instance.pclList);
        if (root->sharedProfiles == 0 || n == 0)
            for (swmxPclMgmtProfileT *profile : instance.profileMatchInfo)
                delete profile;
    }
    while (auto *user = reinterpret_cast<swmxPclUserInfo2MgmtRecT *>(utlListRemoveFirst(root->userInfo2MgmtRecordMap)))
        delete user;
    utlListDestroy(root->userInfo2MgmtRecordMap);
    delete root;
}

}  // namespace

utlListT swmxPclDbRuleListCreate()
{
    return utlListCreate(UTL_LIST_SORTED, matchOf_f<ruleOrder_f>, ruleOrder_f);
}

utlListT swmxPclDbUserMapCreate()
{
    return utlListCreate(UTL_LIST_SORTED, matchOf_f<userOrder_f>, userOrder_f);
}

swmxPclMgmtInstT *swmxPclDbInst(uint32_t mgmtInst)
{
    if (swmxPclMgmtDb_g == nullptr || mgmtInst >= swmxPclMgmtDb_g->numMgmtInstances)
        return nullptr;
    return &swmxPclMgmtDb_g->instances[mgmtInst];
}

swmxPclMgmtPclRecT *swmxPclDbPclFind(uint32_t mgmtInst, uint16_t mgmtDbPclIndex)
{
    const swmxPclMgmtInstT *instance = swmxPclDbInst(mgmtInst);
    swmxPclMgmtPclRecT *found = nullptr;
    if (instance == nullptr)
        return nullptr;
    swmxPclDbEachPcl(*instance, [&](swmxPclMgmtPclRecT &pcl) {
        if (found == nullptr && pcl.mgmtDbPclIndex == mgmtDbPclIndex)
            found = &pcl;
    });
    return found;
}

swmxPclMgmtRuleRecT *swmxPclDbRuleFind(const swmxPclMgmtPclRecT &pcl, uint32_t userId, uint16_t ruleIndex)
{
    swmxPclMgmtRuleRecT *found = nullptr;
    swmxPclDbEachRule(pcl, [&](swmxPclMgmtRuleRecT &rule) {
        if (found == nullptr && rule.mgmtDbUserId == userId && rule.mgmtDbRuleIndex == ruleIndex)
            found = &rule;
    });
    return found;
}

swmxPclUserInfo2MgmtRecT *swmxPclDbUserRecordFind(uint32_t userId, uint32_t userIndex)
{
    swmxPclUserInfo2MgmtRecT *found = nullptr;
    swmxPclDbEachUserRecord([&](swmxPclUserInfo2MgmtRecT &record) {
        if (found == nullptr && record.userId == userId && record.userIndex == userIndex)
            found = &record;
    });
    return found;
}

void swmxPclMgmtDbInit(uint32_t numMgmtInst)
{
    if (numMgmtInst > SWMX_PCL_MAX_MGMT_INST) {
        switchTraceError("swmxPclMgmtDbInit: (%u) Failed, numMgmtInst too large at %u, max is %u\r\n", __LINE__,
                         numMgmtInst, SWMX_PCL_MAX_MGMT_INST);
        return;
    }
    if (swmxPclMgmtDb_g != nullptr) {
        databaseRelease_f(swmxPclMgmtDb_g);
        swmxPclMgmtDb_g = nullptr;
    }
    auto *root = allocateOrDie_f<swmxPclMgmtDbT>(__LINE__);
    root->numMgmtInstances = numMgmtInst;
    root->userInfo2MgmtRecordMap = swmxPclDbUserMapCreate();
    root->sharedProfiles = 1;
    for (uint32_t n = 0; n < numMgmtInst; ++n) {
        instanceClear_f(*root, n);
        uint32_t devNum = 0;
        const swmxDynT *dyn = instanceDevice_f(n, &devNum);
        if (dyn == nullptr) {
            switchTraceError("swmxPclMgmtDbInit: (%u) Failed, could not find mxDyn structure for mgmtInst %u\r\n",
                             __LINE__, n);
            continue;
        }
        instanceFromDevice_f(*root, root->instances[n], *dyn, devNum);
    }
    swmxPclMgmtDb_g = root;
}

// The check is against the most instances: a record beyond the database's
// count is copied as it stands, empty.
int32_t swmxPclMgmtDbInstRecordGetEntry(uint32_t mgmtInst, swmxPclMgmtInstT *instance)
{
    if (swmxPclMgmtDb_g == nullptr || mgmtInst >= SWMX_PCL_MAX_MGMT_INST) {
        switchTraceError("swmxPclMgmtDbInstRecordGetEntry: mgmtInstNum %u out of range\r\n", mgmtInst);
        return SWMX_PCL_MISSING;
    }
    *instance = swmxPclMgmtDb_g->instances[mgmtInst];
    return SWMX_PCL_OK;
}

namespace {

// The instance's profile record; null for an instance or profile index
// beyond the database.
swmxPclMgmtProfileT *profileOf_f(uint32_t mgmtInst, uint32_t profileIndex)
{
    const swmxPclMgmtInstT *instance = swmxPclDbInst(mgmtInst);
    return instance == nullptr || profileIndex >= SWMX_PCL_PROFILES ? nullptr : instance->profileMatchInfo[profileIndex];
}

// Copies one of the profile's two match informations.
int32_t matchInfoCopy_f(uint32_t mgmtInst, uint32_t profileIndex, swmxPclProfileMatchInfoT swmxPclMgmtProfileT::*which,
                        swmxPclProfileMatchInfoT matchInfo)
{
    const swmxPclMgmtProfileT *profile = profileOf_f(mgmtInst, profileIndex);
    if (profile == nullptr)
        return SWMX_PCL_MISSING;
    std::memcpy(matchInfo, profile->*which, sizeof(swmxPclProfileMatchInfoT));
    return SWMX_PCL_OK;
}

}  // namespace

int32_t swmxPclMgmtDbInstGetProfileMgmtId(uint32_t mgmtInst, uint8_t *profileMgmtId)
{
    const swmxPclMgmtInstT *instance = swmxPclDbInst(mgmtInst);
    if (instance == nullptr)
        return SWMX_PCL_MISSING;
    *profileMgmtId = instance->profileMgmtId;
    return SWMX_PCL_OK;
}

int32_t swmxPclMgmtDbInstRecordGetInUseProfile(uint32_t mgmtInst, uint32_t profileIndex,
                                               swmxPclProfileMatchInfoT matchInfo)
{
    return matchInfoCopy_f(mgmtInst, profileIndex, &swmxPclMgmtProfileT::inUseMatchInfo, matchInfo);
}

int32_t swmxPclMgmtDbInstRecordGetAllocatedProfile(uint32_t mgmtInst, uint32_t profileIndex,
                                                   swmxPclProfileMatchInfoT matchInfo)
{
    return matchInfoCopy_f(mgmtInst, profileIndex, &swmxPclMgmtProfileT::allocatedMatchInfo, matchInfo);
}

int32_t swmxPclMgmtDbInstRecordGetProfileUsageInfo(uint32_t mgmtInst, uint32_t profileIndex,
                                                   swmxPclProfileUsageT *usageInfo)
{
    const swmxPclMgmtProfileT *profile = profileOf_f(mgmtInst, profileIndex);
    if (profile == nullptr)
        return SWMX_PCL_MISSING;
    *usageInfo = profile->usageInfo;
    return SWMX_PCL_OK;
}

int32_t swmxPclMgmtDbInstRecordSetProfileMatchInfo(uint32_t mgmtInst, uint32_t profileIndex,
                                                   const swmxPclProfileMatchInfoT matchInfo,
                                                   const swmxPclProfileUsageT *usageInfo)
{
    swmxPclMgmtProfileT *profile = profileOf_f(mgmtInst, profileIndex);
    if (profile == nullptr)
        return SWMX_PCL_MISSING;
    profile->usageInfo = *usageInfo;
    std::memmove(profile->inUseMatchInfo, matchInfo, sizeof(swmxPclProfileMatchInfoT));
    std::memmove(profile->allocatedMatchInfo, matchInfo, sizeof(swmxPclProfileMatchInfoT));
    return SWMX_PCL_OK;
}

int32_t swmxPclMgmtDbInstRecordGetPssProfileId(uint32_t mgmtInst, uint32_t profileIndex, uint32_t *pssProfileId)
{
    const swmxPclMgmtProfileT *profile = profileOf_f(mgmtInst, profileIndex);
    if (profile == nullptr)
        return SWMX_PCL_MISSING;
    *pssProfileId = profile->pssProfileId;
    return SWMX_PCL_OK;
}

// The profile record may be shared by every instance; only the PCLs of
// the instance named take the new id.
int32_t swmxPclMgmtDbInstRecordSetPssProfileId(uint32_t mgmtInst, uint32_t profileIndex, uint32_t pssProfileId)
{
    swmxPclMgmtProfileT *profile = profileOf_f(mgmtInst, profileIndex);
    if (profile == nullptr)
        return SWMX_PCL_MISSING;
    profile->pssProfileId = pssProfileId;
    swmxPclDbEachPcl(*swmxPclDbInst(mgmtInst), [&](swmxPclMgmtPclRecT &pcl) {
        if (pcl.mgmtProfileIndex != profileIndex)
            return;
        pcl.pssProfileId = pssProfileId;
        swmxPclDbEachRule(pcl, [&](swmxPclMgmtRuleRecT &rule) { rule.pssProfileId = pssProfileId; });
    });
    return SWMX_PCL_OK;
}

int32_t swmxPclMgmtDbInstRecordGetPclBindingMap(uint32_t mgmtInst, swmxPclBindMapEntryT *map)
{
    const swmxPclMgmtInstT *instance = swmxPclDbInst(mgmtInst);
    if (instance == nullptr)
        return SWMX_PCL_MISSING;
    std::memcpy(map, instance->pclBindingMap, sizeof(swmxPclMgmtInstT::pclBindingMap));
    return SWMX_PCL_OK;
}

int32_t swmxPclMgmtDbInstRecordSetPclBindingMap(uint32_t mgmtInst, const swmxPclBindMapEntryT *map)
{
    swmxPclMgmtInstT *instance = swmxPclDbInst(mgmtInst);
    if (instance == nullptr)
        return SWMX_PCL_MISSING;
    std::memmove(instance->pclBindingMap, map, sizeof(swmxPclMgmtInstT::pclBindingMap));
    return SWMX_PCL_OK;
}

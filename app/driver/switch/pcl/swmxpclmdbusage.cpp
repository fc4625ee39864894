// The database's usage statistics for the hardware resource display: PCLs,
// rules per user, rule space used and reserved, the kit's actions and the
// key bytes each profile matches on.
#include "swmxint.h"
#include "swmxpclmalloc.h"
#include "swmxpclmdbint.h"

namespace {

// Packet types that have key bytes of their own: IPv4, IPv6, other Ethernet.
constexpr uint32_t KEYED_PACKET_TYPES = 3;

uint32_t roundUp_f(uint32_t value, uint32_t granularity)
{
    return granularity == 0 ? value : (value + granularity - 1) / granularity * granularity;
}

uint32_t keyBytes_f(const pclMatchFieldT (&slots)[SWMX_PCL_MAX_MATCH_FIELDS])
{
    uint32_t bytes = 0;
    for (const pclMatchFieldT &slot : slots) {
        if (slot.valid != 0 && slot.fieldType < SWMX_PCL_FIELD_CODES)
            bytes += pclFieldTypeMap[slot.fieldType].width;
    }
    return bytes;
}

void instanceUsage_f(const swmxPclMgmtInstT &instance, swmxPclResourceUsageT &usage, swmxPclDeviceUsageT &device)
{
    device.numPcls = instance.numPcls;
    device.maxNumPcls = instance.maxNumPcls;
    device.numEntries = instance.numEntries;
    device.maxNumEntries = instance.maxNumEntries;
    swmxPclDbEachPcl(instance, [&](const swmxPclMgmtPclRecT &pcl) {
        device.ruleSpaceUsed += roundUp_f(pcl.numEntries, instance.pclSizeGranularity);
        device.allocatedSpace += pcl.allocatedSize;
        swmxPclDbEachRule(pcl, [&](const swmxPclMgmtRuleRecT &rule) {
            if (rule.mgmtDbUserId < SWMX_PCL_USERS) {
                ++device.rulesPerUser[rule.mgmtDbUserId];
                ++usage.rulesPerUser[rule.mgmtDbUserId];
            }
        });
    });
    usage.ruleSpaceUsed += device.ruleSpaceUsed;
    usage.allocatedSpace += device.allocatedSpace;
    for (uint32_t p = 0; p < SWMX_PCL_PROFILES; ++p) {
        const swmxPclMgmtProfileT *profile = instance.profileMatchInfo[p];
        for (uint32_t type = 0; profile != nullptr && type < KEYED_PACKET_TYPES; ++type)
            device.keyBytesUsed[p][type] = keyBytes_f(profile->inUseMatchInfo[type]);
    }
    device.maxKeyBytes = SWMX_PCL_MAX_KEY_BYTES;
}

}  // namespace

int32_t swmxPclMgmtDbGetResourceUsage(swmxPclResourceUsageT *usage)
{
    *usage = {};
    const swmxPclMgmtDbT *root = swmxPclMgmtDb_g;
    if (root == nullptr)
        return SWMX_PCL_MISSING;
    usage->numMgmtInstances = root->numMgmtInstances;
    usage->numPcls = root->numPcls;
    usage->maxNumPcls = root->maxNumPcls;
    usage->numEntries = root->numEntries;
    usage->maxNumEntries = root->maxNumEntries;
    if (swmxPclActionCountGet(&usage->numActionsUsed) != SWMX_PCL_OK)
        return SWMX_PCL_NO_MEMORY;
    usage->totalRuleSpace = swmxGlobals_g.pclRuleTotal;
    for (uint32_t n = 0; n < root->numMgmtInstances; ++n)
        instanceUsage_f(root->instances[n], *usage, usage->devices[n]);
    return SWMX_PCL_OK;
}

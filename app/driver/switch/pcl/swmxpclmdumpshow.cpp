// The leveled display of the whole database on a caller's handle: the
// totals, the user map with its mappings, and per instance its limits and
// profiles, the PCL each bind point ends up using and the PCLs with their
// rules. Level 0 keeps to what is bound and what is counted.
#include "swmxpclmdbint.h"
#include "swmxpclmdump.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

struct showT {
    utlPrintHandleT handle;
    bool full;  // any level above 0
};

bool hasOwnPcl_f(const swmxPclBindMapEntryT &entry)
{
    return entry.attached == 0 && swmxPclBindMapPclIndex(entry) != SWMX_PCL_NO_PCL;
}

void totalsShow_f(const showT &show, const swmxPclMgmtDbT &root)
{
    utlPrint(show.handle, "\r\n************************************\r\n");
    utlPrint(show.handle, "SWMX PCL DATABASE\r\nGlobal Info\r\n");
    if (show.full)
        utlPrint(show.handle, "  numMgmtInstances = %u\r\n", root.numMgmtInstances);
    utlPrint(show.handle, "  numPcls = %u\r\n  numEntries = %u\r\n", root.numPcls, root.numEntries);
    if (show.full)
        utlPrint(show.handle, "  maxNumPcls = %u\r\n  maxNumEntries = %u\r\n", root.maxNumPcls, root.maxNumEntries);
}

void userMapShow_f(const showT &show, const swmxPclMgmtDbT &root)
{
    utlPrint(show.handle, "  userInfo2MgmtRecordMap entries:\r\n");
    swmxPclDbEachUserRecord([&](const swmxPclUserInfo2MgmtRecT &record) {
        utlPrint(show.handle, "    userId %u, userIndex %u\r\n", record.userId, record.userIndex);
        utlPrint(show.handle, "    numBindings %u:\r\n", record.numBindings);
        if (record.numBindings == 0)
            utlPrint(show.handle, "\r\n");
        for (uint32_t n = 0; n < root.numMgmtInstances; ++n) {
            for (uint32_t bind = 0; bind < SWMX_PCL_BIND_INDEXES; ++bind) {
                const swmxPclRuleMappingT &mapping = record.ruleMappings[n][bind];
                if (mapping.valid == 0)
                    continue;
                utlPrint(show.handle,
                         "      mgmtInst %u\r\n      bindIndexParentRule %u, bindIndex %u\r\n      mgmtPclIndex %u, "
                         "mgmtPclRuleIndex %u\r\n\r\n",
                         uint32_t(mapping.mgmtInst), mapping.bindIndexParentRule, bind,
                         uint32_t(mapping.mgmtPclIndex), uint32_t(mapping.mgmtPclRuleIndex));
            }
        }
    });
}

void limitsShow_f(const showT &show, const swmxPclMgmtInstT &instance)
{
    utlPrint(show.handle, "    maxNumPcls = %u\r\n    maxNumEntries = %u\r\n", instance.maxNumPcls,
             instance.maxNumEntries);
    utlPrint(show.handle, "    pclSizeGranularity %u\r\n    pssProfileDefaultActionId %u\r\n",
             instance.pclSizeGranularity, instance.pssProfileDefaultActionId);
    for (uint32_t p = 0; p < SWMX_PCL_PROFILES; ++p) {
        utlPrint(show.handle, "    profileMatchInfo for profile %u:\r\n", p);
        const swmxPclMgmtProfileT *profile = instance.profileMatchInfo[p];
        utlPrint(show.handle, "      pssProfileId %u\r\n", profile != nullptr ? profile->pssProfileId : SWMX_PCL_NO_ID);
        utlPrint(show.handle, "\r\n");
    }
}

// Trunks and port groups: their own PCL or NONE; level 0 shows only the
// bound ones.
void aggregatesShow_f(const showT &show, const swmxPclMgmtInstT &instance, uint32_t first, uint32_t last,
                      uint32_t base, const char *label)
{
    for (uint32_t bind = first; bind <= last; ++bind) {
        if (instance.bindIndexValid[bind] == 0)
            continue;
        const swmxPclBindMapEntryT &entry = instance.pclBindingMap[bind];
        const bool bound = hasOwnPcl_f(entry);
        if (!bound && !show.full)
            continue;
        utlPrint(show.handle, label, bind - base, bind);
        if (bound)
            utlPrint(show.handle, "%u\r\n", uint32_t(swmxPclBindMapPclIndex(entry)));
        else
            utlPrint(show.handle, "NONE\r\n");
    }
}

// A port's effective binding: its own PCL, the aggregate it follows, or
// the global PCL. Level 0 leaves out the ports on the global binding.
void portShow_f(const showT &show, const swmxPclMgmtInstT &instance, uint32_t bind)
{
    const swmxPclBindMapEntryT &entry = instance.pclBindingMap[bind];
    const swmxPclBindMapEntryT &global = instance.pclBindingMap[SWMX_PCL_BIND_GLOBAL];
    char ending[64];
    bool own = true;
    if (hasOwnPcl_f(entry)) {
        utlSprint(ending, "bound to PCL %u\r\n", uint32_t(swmxPclBindMapPclIndex(entry)));
    } else if (entry.attached != 0 && entry.binding >= SWMX_PCL_BIND_INDEXES) {
        utlSprint(ending, "bindmap ERROR\r\n");
    } else if (entry.attached != 0 && swmxPclBindMapPclIndex(instance.pclBindingMap[entry.binding]) != SWMX_PCL_NO_PCL) {
        const uint32_t followed = entry.binding;
        if (followed >= SWMX_PCL_BIND_TRUNK_FIRST && followed <= SWMX_PCL_BIND_TRUNK_LAST)
            utlSprint(ending, "bound to trunkId %u\r\n", followed);
        else if (followed >= SWMX_PCL_BIND_GROUP_FIRST && followed <= SWMX_PCL_BIND_GROUP_LAST)
            utlSprint(ending, "bound to groupId %u\r\n", followed - SWMX_PCL_BIND_GROUP_BASE);
        else
            utlSprint(ending, "bindmap ERROR\r\n");
    } else {
        own = false;
        if (hasOwnPcl_f(global))
            utlSprint(ending, "bound to Global Pcl (%u)\r\n", uint32_t(swmxPclBindMapPclIndex(global)));
        else
            utlSprint(ending, "Not Bound\r\n");
    }
    if (!own && !show.full)
        return;
    utlPrint(show.handle, "      portOnDevice %u (bindIndex %u) ", bind - SWMX_PCL_BIND_PORT_FIRST, bind);
    utlPrint(show.handle, "%s", ending);
}

void bindingShow_f(const showT &show, const swmxPclMgmtInstT &instance)
{
    utlPrint(show.handle, "    pclBindingMap:\r\n");
    utlPrint(show.handle, "      Global bindIndex attached to ");
    const swmxPclBindMapEntryT &global = instance.pclBindingMap[SWMX_PCL_BIND_GLOBAL];
    if (hasOwnPcl_f(global))
        utlPrint(show.handle, "mgmtPclIndex %u\r\n", uint32_t(swmxPclBindMapPclIndex(global)));
    else
        utlPrint(show.handle, "NONE\r\n");
    aggregatesShow_f(show, instance, SWMX_PCL_BIND_TRUNK_FIRST, SWMX_PCL_BIND_TRUNK_LAST, 0,
                     "      trunkId %u (bindIndex %u) mgmtPclIndex ");
    aggregatesShow_f(show, instance, SWMX_PCL_BIND_GROUP_FIRST, SWMX_PCL_BIND_GROUP_LAST, SWMX_PCL_BIND_GROUP_BASE,
                     "      groupId %u (bindIndex %u) mgmtPclIndex ");
    for (uint32_t bind = SWMX_PCL_BIND_PORT_FIRST; bind < SWMX_PCL_BIND_INDEXES; ++bind) {
        if (instance.bindIndexValid[bind] != 0)
            portShow_f(show, instance, bind);
    }
}

void pclListShow_f(const showT &show, const swmxPclMgmtInstT &instance)
{
    utlPrint(show.handle, "    pclList:\r\n");
    swmxPclDbEachPcl(instance, [&](const swmxPclMgmtPclRecT &pcl) {
        utlPrint(show.handle, "      PCL %u:\r\n", uint32_t(pcl.mgmtDbPclIndex));
        if (show.full)
            utlPrint(show.handle, "      mgmtProfileIndex %u\r\n", uint32_t(pcl.mgmtProfileIndex));
        utlPrint(show.handle, "      numEntries %u\r\n", pcl.numEntries);
        if (show.full)
            utlPrint(show.handle, "      pssPclId %u\r\n      allocatedSize %u\r\n      pssProfileId %u\r\n",
                     pcl.pssPclId, pcl.allocatedSize, pcl.pssProfileId);
        utlPrint(show.handle, "      ruleList:\r\n");
        swmxPclDbEachRule(pcl, [&](const swmxPclMgmtRuleRecT &rule) {
            utlPrint(show.handle, "        mgmtDbUserId %u, mgmtDbRuleIndex %u\r\n        userIndex %u\r\n",
                     rule.mgmtDbUserId, uint32_t(rule.mgmtDbRuleIndex), rule.userIndex);
            utlPrint(show.handle, "\r\n");
        });
        utlPrint(show.handle, "\r\n");
    });
}

}  // namespace

int32_t swmxPclMgmtDbShow(uint32_t handle, uint32_t level)
{
    if (level > SWMX_PCL_DB_SHOW_LEVEL_MAX) {
        utlPrint(handle, "\r\nThe specified output level was too high, maximum is %u\r\n", SWMX_PCL_DB_SHOW_LEVEL_MAX);
        return SWMX_PCL_REFUSED_WITH_REASON;
    }
    const swmxPclMgmtDbT *root = swmxPclMgmtDb_g;
    if (root == nullptr)
        return SWMX_PCL_OK;
    const showT show{handle, level != 0};
    totalsShow_f(show, *root);
    userMapShow_f(show, *root);
    for (uint32_t n = 0; n < root->numMgmtInstances; ++n) {
        const swmxPclMgmtInstT &instance = root->instances[n];
        utlPrint(handle, "  PclMgmtInstance %u:\r\n", n);
        utlPrint(handle, "    numPcls = %u\r\n    numEntries = %u\r\n", instance.numPcls, instance.numEntries);
        if (show.full)
            limitsShow_f(show, instance);
        bindingShow_f(show, instance);
        pclListShow_f(show, instance);
    }
    return SWMX_PCL_OK;
}

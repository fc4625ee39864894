// Inside the PCL management database: the record lookups its operations
// share, the orders of its lists and its reports. Walks inside the
// database go with list iterators, so they leave every list's cursor
// where a caller's walk put it.
#pragma once

#include <cstdint>

#include "swmxpclmdb.h"
#include "swmxpclmint.h"
#include "switrace.h"

inline constexpr uint8_t SWMX_PCL_NO_PROFILE = 0xFF;
inline constexpr uint32_t SWMX_PCL_BIND_TRUNK_LAST = 12;
inline constexpr uint32_t SWMX_PCL_BIND_GROUP_LAST = 44;
inline constexpr uint32_t SWMX_PCL_BIND_GROUP_BASE = 12;
// Database results beyond the manager's common ones.
inline constexpr int32_t SWMX_PCL_NOT_FOUND = 1;
inline constexpr int32_t SWMX_PCL_WALK_PCL_MISSING = -199;
inline constexpr int32_t SWMX_PCL_NO_MEMORY = -200;
inline constexpr int32_t SWMX_PCL_NO_ROOM = -299;

// A database trace: filtered by the manager's source path or by its text.
template <typename... argumentsT> void swmxPclDbTrace(const char *format, argumentsT... arguments)
{
    switchTraceLine(SWMX_PCLM_SOURCE, format, arguments...);
}

// The instance record; null before the database exists or for a number
// beyond its instances.
swmxPclMgmtInstT *swmxPclDbInst(uint32_t mgmtInst);
// The instance's PCL record of the index; null when there is none.
swmxPclMgmtPclRecT *swmxPclDbPclFind(uint32_t mgmtInst, uint16_t mgmtDbPclIndex);
// The PCL's rule record of the user and rule index; null when none.
swmxPclMgmtRuleRecT *swmxPclDbRuleFind(const swmxPclMgmtPclRecT &pcl, uint32_t userId, uint16_t ruleIndex);
// The user map's record of a user rule; null when none.
swmxPclUserInfo2MgmtRecT *swmxPclDbUserRecordFind(uint32_t userId, uint32_t userIndex);

// Calls visit(pcl) for each PCL record of the instance, in list order.
template <typename visitT> void swmxPclDbEachPcl(const swmxPclMgmtInstT &instance, visitT visit)
{
    utlListIterT walk{};
    if (instance.pclList == nullptr || utlListIterInit(&walk, instance.pclList) != 0)
        return;
    while (utlListIterValid(&walk))
        visit(*reinterpret_cast<swmxPclMgmtPclRecT *>(utlListIterGet(&walk)));
}
// Calls visit(rule) for each rule record of the PCL, in list order.
template <typename visitT> void swmxPclDbEachRule(const swmxPclMgmtPclRecT &pcl, visitT visit)
{
    utlListIterT walk{};
    if (pcl.ruleList == nullptr || utlListIterInit(&walk, pcl.ruleList) != 0)
        return;
    while (utlListIterValid(&walk))
        visit(*reinterpret_cast<swmxPclMgmtRuleRecT *>(utlListIterGet(&walk)));
}
// Calls visit(record) for each record of the user map, in list order.
template <typename visitT> void swmxPclDbEachUserRecord(visitT visit)
{
    utlListIterT walk{};
    if (swmxPclMgmtDb_g == nullptr || utlListIterInit(&walk, swmxPclMgmtDb_g->userInfo2MgmtRecordMap) != 0)
        return;
    while (utlListIterValid(&walk))
        visit(*reinterpret_cast<swmxPclUserInfo2MgmtRecT *>(utlListIterGet(&walk)));
}

// The lists of the database: a rule list (user id, then rule index) and
// the user map (user id, then user index).
utlListT swmxPclDbRuleListCreate();
utlListT swmxPclDbUserMapCreate();

// The steps of a rule-block delete and the state they share for one call.
#pragma once

#include <cstdint>

#include "swmxpclmbindstate.h"

inline constexpr char SWMX_PCL_DEL_NAME[] = "swmxPclAllocatorRuleBlockDelete";

struct swmxPclBlockDeleteT {
    uint32_t mgmtInst;
    uint32_t devNum;
    utlListT chainList;
    // Working copies of the instance's two profiles, narrowed by the rules
    // that go.
    swmxPclProfileMatchInfoT inUse[SWMX_PCL_PROFILES];
    swmxPclProfileUsageT usage[SWMX_PCL_PROFILES];
    bool profileEmptied[SWMX_PCL_PROFILES];
    // The instance's binding map, changed as PCLs go, and the kit ids bound.
    swmxPclBindMapEntryT bindingMap[SWMX_PCL_BIND_INDEXES];
    swmxPclBoundIdsT bound;
    // One work record per chain, in chain order.
    pclAllocInfo *first;
    pclAllocInfo *last;
};

// The work records of the chains with their rules counted out of their
// profiles' usage; 0, -198 or -200.
int32_t swmxPclBlockDeleteRecords(swmxPclBlockDeleteT &del);

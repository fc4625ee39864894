// The steps of a rule-block add and the state they share for one call.
#pragma once

#include <cstdint>

#include "swmxpclmbindstate.h"

inline constexpr char SWMX_PCL_ADD_NAME[] = "swmxPclAllocatorRuleBlockAdd";

struct swmxPclBlockAddT {
    uint32_t mgmtInst;
    uint32_t devNum;
    utlListT chainList;
    const swmxPclBindMapEntryT *newBindingMap;
    // Working copies of the instance's two profiles, widened by the new rules.
    swmxPclProfileMatchInfoT inUse[SWMX_PCL_PROFILES];
    swmxPclProfileMatchInfoT allocated[SWMX_PCL_PROFILES];
    swmxPclProfileUsageT usage[SWMX_PCL_PROFILES];
    uint32_t profileMatchBytes[SWMX_PCL_PROFILES][SWMX_PCL_PACKET_TYPES];
    bool profileRealloc[SWMX_PCL_PROFILES];
    uint32_t newPcesRequired;
    uint32_t oldPcesToFree;
    bool poolCompaction;
    bool compactWithinPcls;
    // Per instance, as at the start of the call.
    swmxPclBindMapEntryT curBindingMap[SWMX_PCL_MAX_MGMT_INST][SWMX_PCL_BIND_INDEXES];
    swmxPclBoundIdsT bound[SWMX_PCL_MAX_MGMT_INST];
    // The work records: one per chain, then those of PCLs made again.
    pclAllocInfo *first;
    pclAllocInfo *last;
};

void swmxPclBlockAddAppend(swmxPclBlockAddT &add, pclAllocInfo *info);
// The work record of a PCL, found in the list or appended for removal; null
// when out of memory.
pclAllocInfo *swmxPclBlockAddRecordFor(swmxPclBlockAddT &add, const swmxPclMgmtPclRecT &pcl);
// The profile's kit id into *id; false (reported) when it cannot be read.
bool swmxPclBlockAddProfileId(uint32_t mgmtInst, uint32_t profile, uint32_t *id);

// Whether another instance is to be visited, and its device: an instance
// without PCLs (such as one that no device has) has nothing in the kit to
// undo or to load again; one whose device the kit lacks fails the call
// (*status -198, reported).
bool swmxPclBlockAddOtherDevice(uint32_t mgmtInst, uint32_t *devNum, int32_t *status);

// Steps: profile snapshot; work records and profile widening.
int32_t swmxPclBlockAddSnapshot(swmxPclBlockAddT &add);
int32_t swmxPclBlockAddRecords(swmxPclBlockAddT &add);
// The space check, the present bindings, profile reallocation, making
// room and defragmentation.
int32_t swmxPclBlockAddSpaceCheck(swmxPclBlockAddT &add);
int32_t swmxPclBlockAddBindings(swmxPclBlockAddT &add);
int32_t swmxPclBlockAddProfileRealloc(swmxPclBlockAddT &add);
int32_t swmxPclBlockAddMakeRoom(swmxPclBlockAddT &add);
void swmxPclBlockAddDefrag(swmxPclBlockAddT &add);
// Profiles made and stored; PCLs created, reloaded or opened up; the kit
// rule indexes; the bindings of the instance and of the other instances.
int32_t swmxPclBlockAddProfiles(swmxPclBlockAddT &add);
int32_t swmxPclBlockAddPcls(swmxPclBlockAddT &add);
int32_t swmxPclBlockAddRuleIndexes(swmxPclBlockAddT &add);
int32_t swmxPclBlockAddBind(swmxPclBlockAddT &add);
int32_t swmxPclBlockAddOtherInstances(swmxPclBlockAddT &add);
// The PCE blocks with their actions.
int32_t swmxPclBlockAddPces(swmxPclBlockAddT &add);

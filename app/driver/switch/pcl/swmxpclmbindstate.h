// What the rule-block add and delete share about bind points: which ports
// of an instance are present, which follow the global binding, the kit
// profile and PCL bound at each bind point, the work record of a PCL and
// the walk over an instance's PCLs.
#pragma once

#include <cstdint>

#include "swmxpclmallocint.h"

// The kit ids bound at each bind point of an instance; SWMX_PCL_NO_ID none.
struct swmxPclBoundIdsT {
    uint32_t profile[SWMX_PCL_BIND_INDEXES];
    uint32_t pcl[SWMX_PCL_BIND_INDEXES];
};

// The instance record, or null for an instance below no database or at or
// above numMgmtInstances.
swmxPclMgmtInstT *swmxPclInstanceGet(uint32_t mgmtInst);
// The number of instances the database holds (at most SWMX_PCL_MAX_MGMT_INST).
uint32_t swmxPclInstanceCount();
// 1 when the port of bind index b (45-108) exists on the instance's device.
bool swmxPclPortPresent(uint32_t mgmtInst, uint32_t bindIndex);
// The port has no PCL of its own or through an aggregate while the global
// bind point has one.
bool swmxPclFollowsGlobal(const swmxPclBindMapEntryT *map, uint32_t bindIndex);
// Fills the ids bound at bind index 0 and at each present port from the
// PCL records of their effective PCLs (a port with none takes bind index
// 0's); every other bind index none. 0, or -198 when a bound PCL's record
// is missing (reported with `name`).
int32_t swmxPclBoundIdsRead(uint32_t mgmtInst, const swmxPclBindMapEntryT *map, const char *name,
                            swmxPclBoundIdsT *bound);

// A work record from the heap for a PCL, filled from its PCL record as a
// record made for removal (any user, no block); null when out of memory.
pclAllocInfo *swmxPclAllocInfoForPcl(const swmxPclMgmtPclRecT &pcl);
// Copies a PCL record's identity and allocation into a work record.
void swmxPclAllocInfoFromPcl(const swmxPclMgmtPclRecT &pcl, pclAllocInfo *info);
// The next PCL record of the instance after `index` (SWMX_PCL_NO_PCL: the
// first); false when there is none.
bool swmxPclNextPcl(uint32_t mgmtInst, uint16_t index, swmxPclMgmtPclRecT *pcl);

// What the rule-block add and delete share about bind points: which ports
// of an instance are present, which follow the global binding, the kit
// profile and PCL bound at each bind point, the work record of a PCL and
// the walk over an instance's PCLs.
#pragma once

#include <cstdint>
#include <span>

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
// The instance holds at least one PCL record.
bool swmxPclInstanceHasPcls(uint32_t mgmtInst);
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

// The packet types a layer-2 field is common to.
inline constexpr uint32_t SWMX_PCL_COMMON_TYPES[] = {SWMX_PCL_PACKET_IPV4, SWMX_PCL_PACKET_IPV6,
                                                      SWMX_PCL_PACKET_ETHERNET};

// Calls visit(t, field) for each used slot of a rule in each packet type it
// counts in (a layer-2 field in IPv4, IPv6 and other Ethernet, any other in
// the rule's own type), stopping at the first result other than 0, and
// then count(t) for each packet type the rule itself counts in (the common
// ones when some field was layer-2). The rule's packet type is below 4.
template <typename visitT, typename countT>
int32_t swmxPclRuleFieldsEach(const pclRuleInfoT &rule, visitT visit, countT count)
{
    const uint32_t own[] = {rule.packetType};
    bool common = false;
    for (uint32_t s = 0; s < SWMX_PCL_MAX_MATCH_FIELDS && rule.matchInfo[s].valid != 0; ++s) {
        const pclMatchFieldT &field = rule.matchInfo[s];
        const bool layer2 = swmxPclFieldTypeIsL2(field.fieldType) != 0;
        common = common || layer2;
        for (uint32_t t : layer2 ? std::span<const uint32_t>(SWMX_PCL_COMMON_TYPES) : std::span<const uint32_t>(own)) {
            const int32_t status = visit(t, field);
            if (status != 0)
                return status;
        }
    }
    for (uint32_t t : common ? std::span<const uint32_t>(SWMX_PCL_COMMON_TYPES) : std::span<const uint32_t>(own))
        count(t);
    return 0;
}

// A work record from the heap for a PCL, filled from its PCL record as a
// record made for removal (any user, no block); null when out of memory.
pclAllocInfo *swmxPclAllocInfoForPcl(const swmxPclMgmtPclRecT &pcl);
// Copies a PCL record's identity and allocation into a work record.
void swmxPclAllocInfoFromPcl(const swmxPclMgmtPclRecT &pcl, pclAllocInfo *info);
// The next PCL record of the instance after `index` (SWMX_PCL_NO_PCL: the
// first); false when there is none.
bool swmxPclNextPcl(uint32_t mgmtInst, uint16_t index, swmxPclMgmtPclRecT *pcl);

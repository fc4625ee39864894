// A port joining or leaving a bound trunk or port group: while it is a
// member it matches with the aggregate's PCL and profile, afterwards with
// the global PCL again, if the device has one. The outer operations check
// and rewrite the instance's binding map; the allocator operations make the
// kit calls. The map is written only once every kit call succeeded.
#include <cstdint>

#include "switrace.h"
#include "swmxint.h"
#include "swmxpclmalloc.h"
#include "swmxpclmint.h"

namespace {

constexpr uint32_t NO_KIT_ID = SWMX_PCL_NO_ID;
constexpr uint32_t AGGREGATE_LAST = SWMX_PCL_BIND_PORT_FIRST - 1;

// The global PCL's kit PCL and profile ids; both none without one.
struct globalIdsT {
    uint32_t pclId;
    uint32_t profileId;
};

// An aggregate's entry carries a PCL of its own.
bool aggregateBound_f(const swmxPclBindMapEntryT *map, uint32_t aggregate)
{
    return aggregate >= SWMX_PCL_BIND_TRUNK_FIRST && aggregate <= AGGREGATE_LAST && map[aggregate].attached == 0 &&
           swmxPclBindMapPclIndex(map[aggregate]) != SWMX_PCL_NO_PCL;
}

bool portIndex_f(uint32_t port)
{
    return port >= SWMX_PCL_BIND_PORT_FIRST && port < SWMX_PCL_BIND_INDEXES;
}

// The port uses no PCL: not attached and none of its own, or attached to
// an aggregate that has none.
bool portUnbound_f(const swmxPclBindMapEntryT *map, uint32_t port)
{
    return portIndex_f(port) && swmxPclBindMapEffectivePcl(map, port) == SWMX_PCL_NO_PCL;
}

// The management instance of a device record; false when it has none the
// database knows.
bool instanceOf_f(const swmxDynT *dyn, uint32_t *mgmtInst)
{
    if (dyn == nullptr || swmxPclMgmtDb_g == nullptr || dyn->pclMgmtInst >= swmxPclMgmtDb_g->numMgmtInstances)
        return false;
    *mgmtInst = dyn->pclMgmtInst;
    return true;
}

// The device's instance and a copy of its binding map; false (reported
// under the operation's name) when either is missing.
bool instanceMap_f(const char *name, const swmxDynT *dyn, uint32_t *mgmtInst, swmxPclBindMapEntryT *map)
{
    if (!instanceOf_f(dyn, mgmtInst)) {
        switchTraceError("%s: (%u)\r\n    pclMgmtInst not valid for devNum %u\r\n", name, __LINE__,
                         dyn == nullptr ? 0U : dyn->devNum);
        return false;
    }
    if (swmxPclMgmtDbInstRecordGetPclBindingMap(*mgmtInst, map) < 0) {
        switchTraceError("%s: (%u)\r\nswmxPclMgmtDbInstRecordGetPclBindingMap failed, mgmtInst %u\r\n", name, __LINE__,
                         *mgmtInst);
        return false;
    }
    return true;
}

// The global ids of the instance; false when the global PCL's record is missing.
bool globalIdsRead_f(uint32_t mgmtInst, const swmxPclBindMapEntryT *map, globalIdsT *global)
{
    *global = {NO_KIT_ID, NO_KIT_ID};
    const uint16_t pcl = swmxPclBindMapEffectivePcl(map, SWMX_PCL_BIND_GLOBAL);
    if (pcl == SWMX_PCL_NO_PCL)
        return true;
    swmxPclMgmtPclRecT record{};
    if (swmxPclMgmtDbPclRecordRead(mgmtInst, pcl, &record) != 0)
        return false;
    *global = {record.pssPclId, record.pssProfileId};
    return true;
}

}  // namespace

uint16_t swmxPclBindMapEffectivePcl(const swmxPclBindMapEntryT *map, uint32_t bindIndex)
{
    if (map == nullptr || bindIndex >= SWMX_PCL_BIND_INDEXES)
        return SWMX_PCL_NO_PCL;
    const swmxPclBindMapEntryT &entry = map[bindIndex];
    if (entry.attached == 0)
        return swmxPclBindMapPclIndex(entry);
    if (entry.binding >= SWMX_PCL_BIND_INDEXES)
        return SWMX_PCL_NO_PCL;
    return swmxPclBindMapPclIndex(map[entry.binding]);
}

bool swmxPclPortLogicalIf(uint32_t devNum, uint32_t portBindpointIndex, uint16_t *logicalIf)
{
    uint32_t flag = 0;
    const uint8_t device = static_cast<uint8_t>(devNum);
    if (!SwitchKitPclDeviceFlag(device, &flag))
        return false;
    *logicalIf = SwitchKitPclLogicalIf(flag, device, static_cast<uint8_t>(portBindpointIndex - SWMX_PCL_BIND_PORT_FIRST));
    return true;
}

int32_t swmxPclAggregateAddPortBinding(swmxDynT *mxDynPt, uint32_t aggregateBindpointIndex,
                                       uint32_t portBindpointIndex)
{
    uint32_t mgmtInst = 0;
    swmxPclBindMapEntryT map[SWMX_PCL_BIND_INDEXES]{};
    if (!instanceMap_f("swmxPclAggregateAddPortBinding", mxDynPt, &mgmtInst, map))
        return SWMX_PCL_MISSING;
    if (!aggregateBound_f(map, aggregateBindpointIndex)) {
        switchTraceError("swmxPclAggregateAddPortBinding: (%u)\r\naggregateBindpointIndex %u, unbound state not expected\r\n",
                         __LINE__, aggregateBindpointIndex);
        return SWMX_PCL_MISSING;
    }
    if (!portUnbound_f(map, portBindpointIndex)) {
        switchTraceError("swmxPclAggregateAddPortBinding: (%u)\r\nportBindpointIndex %u, bound state not expected\r\n",
                         __LINE__, portBindpointIndex);
        return SWMX_PCL_MISSING;
    }
    const int32_t status = swmxPclAllocatorAggregateAddPortBinding(mgmtInst, static_cast<uint8_t>(mxDynPt->devNum), map,
                                                                   aggregateBindpointIndex, portBindpointIndex);
    if (status < 0) {
        switchTraceError("swmxPclAggregateAddPortBinding: (%u) swmxPclAllocatorAggregateAddPortBinding failed, code -%u\r\n",
                         __LINE__, static_cast<uint32_t>(-status));
        return status;
    }
    // A port still attached to an aggregate that lost its PCL follows the
    // one it joins now, so that leaving that one later is accepted.
    map[portBindpointIndex].attached = 1;
    map[portBindpointIndex].binding = aggregateBindpointIndex;
    if (swmxPclMgmtDbInstRecordSetPclBindingMap(mgmtInst, map) < 0) {
        switchTraceError("swmxPclAggregateAddPortBinding: (%u) swmxPclMgmtDbInstRecordSetPclBindingMap failed\r\n", __LINE__);
        return SWMX_PCL_MISSING;
    }
    return SWMX_PCL_OK;
}

int32_t swmxPclAggregateDeletePortBinding(swmxDynT *mxDynPt, uint32_t aggregateBindpointIndex,
                                          uint32_t portBindpointIndex)
{
    uint32_t mgmtInst = 0;
    swmxPclBindMapEntryT map[SWMX_PCL_BIND_INDEXES]{};
    if (!instanceMap_f("swmxPclAggregateDeletePortBinding", mxDynPt, &mgmtInst, map))
        return SWMX_PCL_MISSING;
    if (!portIndex_f(portBindpointIndex) || map[portBindpointIndex].attached == 0 ||
        map[portBindpointIndex].binding != aggregateBindpointIndex || !aggregateBound_f(map, aggregateBindpointIndex)) {
        switchTraceError("swmxPclAggregateDeletePortBinding: (%u)\r\nportBindpointIndex %u, unexpected binding state, "
                         "should beindirectly bound to index %u\r\n",
                         __LINE__, portBindpointIndex, aggregateBindpointIndex);
        return SWMX_PCL_MISSING;
    }
    const int32_t status = swmxPclAllocatorAggregateDeletePortBinding(mgmtInst, static_cast<uint8_t>(mxDynPt->devNum),
                                                                      map, portBindpointIndex);
    if (status < 0) {
        switchTraceError("swmxPclAggregateDeletePortBinding: (%u) swmxPclAllocatorAggregateDeletePortBinding failed\r\n",
                         __LINE__);
        return status;
    }
    map[portBindpointIndex].attached = 0;
    map[portBindpointIndex].binding = SWMX_PCL_NO_PCL;
    if (swmxPclMgmtDbInstRecordSetPclBindingMap(mgmtInst, map) < 0) {
        switchTraceError("swmxPclAggregateDeletePortBinding: (%u) swmxPclMgmtDbInstRecordSetPclBindingMap failed\r\n",
                         __LINE__);
        return SWMX_PCL_MISSING;
    }
    return SWMX_PCL_OK;
}

int32_t swmxPclAllocatorAggregateAddPortBinding(uint32_t mgmtInstNum, uint8_t devNum,
                                                const swmxPclBindMapEntryT *pclBindingMap,
                                                uint32_t aggregateBindpointIndex, uint32_t portBindpointIndex)
{
    uint16_t iface = 0;
    if (!portIndex_f(portBindpointIndex) || !swmxPclPortLogicalIf(devNum, portBindpointIndex, &iface)) {
        switchTraceError("swmxPclAllocatorAggregateAddPortBinding, device %u not found in table\r\n", devNum);
        return SWMX_PCL_MISSING;
    }
    globalIdsT global{};
    swmxPclMgmtPclRecT aggregate{};
    if (!globalIdsRead_f(mgmtInstNum, pclBindingMap, &global) ||
        !aggregateBound_f(pclBindingMap, aggregateBindpointIndex) ||
        swmxPclMgmtDbPclRecordRead(mgmtInstNum, swmxPclBindMapPclIndex(pclBindingMap[aggregateBindpointIndex]),
                                   &aggregate) != 0) {
        switchTraceError("swmxPclAllocatorAggregateAddPortBinding: (%u)\r\n", __LINE__);
        return SWMX_PCL_MISSING;
    }
    GT_STATUS kit = GT_OK;
    if (global.pclId != NO_KIT_ID) {
        if (gtPclUnBind2LogicalIf(global.pclId, iface, 0, 0) != GT_OK) {
            switchTraceError("swmxPclAllocatorAggregateAddPortBinding: (%u) gtPclUnBind2LogicalIf failed\r\n", __LINE__);
            return SWMX_PCL_UNSUPPORTED;
        }
        if (aggregate.pssProfileId != global.profileId &&
            gtPclUnBindInterface2Profile(global.profileId, iface, 0) != GT_OK) {
            switchTraceError("swmxPclAllocatorAggregateAddPortBinding: (%u)\r\n    gtPclUnBindInterface2Profile failed\r\n",
                             __LINE__);
            return SWMX_PCL_UNSUPPORTED;
        }
    }
    if (global.profileId == NO_KIT_ID || global.profileId != aggregate.pssProfileId) {
        kit = gtPclBindInterface2Profile(aggregate.pssProfileId, iface, 0);
        if (kit != GT_OK) {
            switchTraceError("swmxPclAllocatorAggregateAddPortBinding: (%u)\r\n    gtPclBindInterface2Profile failed, code %u\r\n",
                             __LINE__, kit);
            return SWMX_PCL_UNSUPPORTED;
        }
    }
    kit = gtPclBind2LogicalIf(aggregate.pssPclId, iface, 0, 0);
    if (kit != GT_OK) {
        switchTraceError("swmxPclAllocatorAggregateAddPortBinding: (%u) gtPclBind2LogicalIf failed, code %u\r\n", __LINE__,
                         kit);
        return SWMX_PCL_UNSUPPORTED;
    }
    return SWMX_PCL_OK;
}

int32_t swmxPclAllocatorAggregateDeletePortBinding(uint32_t mgmtInstNum, uint8_t devNum,
                                                   const swmxPclBindMapEntryT *pclBindingMap,
                                                   uint32_t portBindpointIndex)
{
    uint16_t iface = 0;
    if (!portIndex_f(portBindpointIndex) || !swmxPclPortLogicalIf(devNum, portBindpointIndex, &iface)) {
        switchTraceError("swmxPclAllocatorAggregateDeletePortBinding, device %u not found in table\r\n", devNum);
        return SWMX_PCL_MISSING;
    }
    globalIdsT global{};
    swmxPclMgmtPclRecT aggregate{};
    const uint16_t aggregatePcl = swmxPclBindMapEffectivePcl(pclBindingMap, portBindpointIndex);
    if (!globalIdsRead_f(mgmtInstNum, pclBindingMap, &global) || aggregatePcl == SWMX_PCL_NO_PCL ||
        swmxPclMgmtDbPclRecordRead(mgmtInstNum, aggregatePcl, &aggregate) != 0) {
        switchTraceError("swmxPclAllocatorAggregateDeletePortBinding: (%u)\r\n", __LINE__);
        return SWMX_PCL_MISSING;
    }
    if (gtPclUnBind2LogicalIf(aggregate.pssPclId, iface, 0, 0) != GT_OK) {
        switchTraceError("swmxPclAllocatorAggregateDeletePortBinding: (%u) gtPclUnBind2LogicalIf failed\r\n", __LINE__);
        return SWMX_PCL_UNSUPPORTED;
    }
    const bool ownProfile = global.profileId == NO_KIT_ID || global.profileId != aggregate.pssProfileId;
    if (ownProfile && gtPclUnBindInterface2Profile(aggregate.pssProfileId, iface, 0) != GT_OK) {
        switchTraceError("swmxPclAllocatorAggregateDeletePortBinding: (%u)\r\n    gtPclUnBindInterface2Profile failed\r\n",
                         __LINE__);
        return SWMX_PCL_UNSUPPORTED;
    }
    if (global.pclId == NO_KIT_ID)
        return SWMX_PCL_OK;
    GT_STATUS kit = GT_OK;
    if (aggregate.pssProfileId != global.profileId) {
        kit = gtPclBindInterface2Profile(global.profileId, iface, 0);
        if (kit != GT_OK) {
            switchTraceError(
                "swmxPclAllocatorAggregateDeletePortBinding: (%u)\r\n    gtPclBindInterface2Profile failed, code %u\r\n",
                __LINE__, kit);
            return SWMX_PCL_UNSUPPORTED;
        }
    }
    kit = gtPclBind2LogicalIf(global.pclId, iface, 0, 0);
    if (kit != GT_OK) {
        switchTraceError("swmxPclAllocatorAggregateDeletePortBinding: (%u) gtPclBind2LogicalIf failed, code %u\r\n",
                         __LINE__, kit);
        return SWMX_PCL_UNSUPPORTED;
    }
    return SWMX_PCL_OK;
}

// The manager's start-up and the binding of a trunk's or a port group's
// member ports to the aggregate's PCL; the aggregates and their members
// as the rule entry points see them.
#include "qos.h"
#include "swi.h"
#include "swmxint.h"
#include "swmxpcl.h"
#include "swmxpclmalloc.h"
#include "swmxpclmgrint.h"
#include "swmxpclmint.h"
#include "switrace.h"
#include "switrunk.h"

namespace {

constexpr uint32_t TRUNK_ID_LAST = SWMX_PCL_BIND_GROUP_FIRST - 1;
constexpr uint32_t GROUP_ID_LAST = SWMX_PCL_BIND_PORT_FIRST - SWMX_PCL_BIND_GROUP_FIRST;
constexpr uint32_t PORT_ON_DEVICE_LAST = 64;

// The texts of one member of the port binding family.
struct bindingTextsT {
    const char *badDevice;
    const char *badAggregate;
    const char *badPort;
    const char *failed;
};

constexpr bindingTextsT TRUNK_ADD{
    "swmxPclTrunkAddPort: (%u)\r\n    mxDynPt invalid or pclMgmtInst not valid for device\r\n",
    "swmxPclTrunkAddPort: (%u)\r\n    trunkId %u is invalid\r\n",
    "swmxPclTrunkAddPort: (%u)\r\n    portOnDevice %u is invalid\r\n",
    "swmxPclTrunkAddPort: (%u)\r\n    swmxPclAggregateAddPortBinding returned exception -%u\r\n"};
constexpr bindingTextsT TRUNK_DELETE{
    "swmxPclTrunkDeletePort: (%u)\r\n    mxDynPt invalid or pclMgmtInst not valid for device\r\n",
    "swmxPclTrunkDeletePort: (%u)\r\n    trunkId %u is invalid\r\n",
    "swmxPclTrunkDeletePort: (%u)\r\n    portOnDevice %u is invalid\r\n",
    "swmxPclTrunkDeletePort: (%u)\r\n    swmxPclAggregateDeletePortBinding returned exception -%u\r\n"};
constexpr bindingTextsT GROUP_ADD{
    "swmxPclPortGroupAddPort: (%u)\r\n    mxDynPt invalid or pclMgmtInst not valid for device\r\n",
    "swmxPclPortGroupAddPort: (%u)\r\n    groupId %u is invalid\r\n",
    "swmxPclPortGroupAddPort: (%u)\r\n    portOnDevice %u is invalid\r\n",
    "swmxPclPortGroupAddPort: (%u)\r\n    swmxPclAggregateAddPortBinding returned exception -%u\r\n"};
constexpr bindingTextsT GROUP_DELETE{
    "swmxPclPortGroupDeletePort: (%u)\r\n    mxDynPt invalid or pclMgmtInst not valid for device\r\n",
    "swmxPclPortGroupDeletePort: (%u)\r\n    groupId %u is invalid\r\n",
    "swmxPclPortGroupDeletePort: (%u)\r\n    portOnDevice %u is invalid\r\n",
    "swmxPclPortGroupDeletePort: (%u)\r\n    swmxPclAggregateDeletePortBinding returned exception -%u\r\n"};

using bindingFnT = int32_t (*)(swmxDynT *, uint32_t, uint32_t);

uint32_t instanceOf_f(const swmxDynT *dyn)
{
    return dyn->switchInstPt != nullptr ? dyn->switchInstPt->index : SWITCH_INST_MAX;
}

int32_t portBind_f(const bindingTextsT &texts, bool trunk, bindingFnT binding, swmxDynT *dyn, uint32_t aggregateId,
                   uint32_t portOnDevice)
{
    if (!swmxPclDeviceHasInstance(dyn)) {
        switchTraceError(texts.badDevice, __LINE__);
        return SWMX_PCL_MISSING;
    }
    const bool aggregateValid = trunk ? swmxPclTrunkExists(aggregateId) : swmxPclPortGroupExists(aggregateId);
    if (!aggregateValid) {
        switchTraceError(texts.badAggregate, __LINE__, aggregateId);
        return SWMX_PCL_BAD_ARGUMENT;
    }
    const absPortNumT port =
        portOnDevice > PORT_ON_DEVICE_LAST ? SWITCH_PORT_NONE : switchInstGetPortNum(instanceOf_f(dyn), portOnDevice);
    if (port == SWITCH_PORT_NONE || switchPortIsValid(port) == 0) {
        switchTraceError(texts.badPort, __LINE__, portOnDevice);
        return SWMX_PCL_BAD_ARGUMENT;
    }
    const uint32_t aggregate = trunk ? aggregateId : aggregateId + SWMX_PCL_BIND_GROUP_FIRST - 1;
    const int32_t result = binding(dyn, aggregate, portOnDevice + SWMX_PCL_BIND_PORT_FIRST);
    if (result < 0) {
        switchTraceErrorCode(static_cast<uint32_t>(-result), texts.failed, __LINE__,
                               static_cast<uint32_t>(-result));
        return result;
    }
    return SWMX_PCL_OK;
}

}  // namespace

bool swmxPclDeviceHasInstance(const swmxDynT *mxDynPt)
{
    return mxDynPt != nullptr && swmxPclMgmtDb_g != nullptr &&
           mxDynPt->pclMgmtInst < swmxPclMgmtDb_g->numMgmtInstances;
}

int32_t swmxPclManagerInit()
{
    swmxPclMgmtDbInit(swmxGlobals_g.pclMgmtInstCount);
    swmxPclAllocatorInit(swmxGlobals_g.pclMgmtInstCount);
    return SWMX_PCL_OK;
}

bool swmxPclRuleOnDevice(const swmxDynT *mxDynPt, uint32_t userId, uint32_t userIndex)
{
    if (!swmxPclDeviceHasInstance(mxDynPt))
        return false;
    swmxPclUserInfo2MgmtRecT user{};
    if (swmxPclMgmtDbUser2MgmtRecordRead(userId, userIndex, &user) != SWMX_PCL_OK)
        return false;
    for (const swmxPclRuleMappingT &binding : user.ruleMappings[mxDynPt->pclMgmtInst]) {
        if (binding.valid != 0 && binding.mgmtInst == mxDynPt->pclMgmtInst)
            return true;
    }
    return false;
}

uint8_t swmxPclFirstCopyOf(const swmxDynT *mxDynPt, uint32_t userId, uint32_t userIndex)
{
    const bool elsewhere = swmxPclMgmtDb_g != nullptr &&
                           swmxPclMgmtDbUser2MgmtRecordCheckExists(userId, userIndex) == SWMX_PCL_OK &&
                           !swmxPclRuleOnDevice(mxDynPt, userId, userIndex);
    return elsewhere ? 0 : 1;
}

bool swmxPclTrunkExists(uint32_t trunkId)
{
    return trunkId <= TRUNK_ID_LAST && switchTrunkFindByTgid(trunkId) != nullptr;
}

bool swmxPclPortGroupExists(uint32_t groupId)
{
    switchPortMapT members{};
    return groupId >= 1 && groupId <= GROUP_ID_LAST && qosPortGroupPortMapGet(groupId, &members) == 0 &&
           switchPortMapIsEmpty(&members) == 0;
}

int32_t swmxPclTrunkAddPort(swmxDynT *mxDynPt, uint32_t trunkId, uint32_t portOnDevice)
{
    return portBind_f(TRUNK_ADD, true, swmxPclAggregateAddPortBinding, mxDynPt, trunkId, portOnDevice);
}

int32_t swmxPclTrunkDeletePort(swmxDynT *mxDynPt, uint32_t trunkId, uint32_t portOnDevice)
{
    return portBind_f(TRUNK_DELETE, true, swmxPclAggregateDeletePortBinding, mxDynPt, trunkId, portOnDevice);
}

int32_t swmxPclPortGroupAddPort(swmxDynT *mxDynPt, uint32_t groupId, uint32_t portOnDevice)
{
    return portBind_f(GROUP_ADD, false, swmxPclAggregateAddPortBinding, mxDynPt, groupId, portOnDevice);
}

int32_t swmxPclPortGroupDeletePort(swmxDynT *mxDynPt, uint32_t groupId, uint32_t portOnDevice)
{
    return portBind_f(GROUP_DELETE, false, swmxPclAggregateDeletePortBinding, mxDynPt, groupId, portOnDevice);
}

int32_t swmxPclTrunkMemberFollow(swmxDynT *mxDynPt, uint32_t trunkId, uint32_t portOnDevice, bool join)
{
    swmxPclBindMapEntryT map[SWMX_PCL_BIND_INDEXES];
    if (!swmxPclDeviceHasInstance(mxDynPt) || trunkId < SWMX_PCL_BIND_TRUNK_FIRST || trunkId > TRUNK_ID_LAST ||
        portOnDevice >= SWMX_PCL_BIND_INDEXES - SWMX_PCL_BIND_PORT_FIRST ||
        swmxPclMgmtDbInstRecordGetPclBindingMap(mxDynPt->pclMgmtInst, map) != SWMX_PCL_OK)
        return SWMX_PCL_OK;
    const swmxPclBindMapEntryT &port = map[portOnDevice + SWMX_PCL_BIND_PORT_FIRST];
    if (join) {
        const bool trunkHasPcl = map[trunkId].attached == 0 && swmxPclBindMapPclIndex(map[trunkId]) != SWMX_PCL_NO_PCL;
        return trunkHasPcl ? swmxPclTrunkAddPort(mxDynPt, trunkId, portOnDevice) : SWMX_PCL_OK;
    }
    const bool boundThroughTrunk = port.attached != 0 && port.binding == trunkId;
    return boundThroughTrunk ? swmxPclTrunkDeletePort(mxDynPt, trunkId, portOnDevice) : SWMX_PCL_OK;
}

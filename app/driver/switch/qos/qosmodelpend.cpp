// PENDING (model): not-yet-built operations answer failure until their
// owner replaces this file with the real definitions.
#include "qos.h"
#include "qosmsg.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

uint32_t qosListsCreate()
{
    return 0;
}

qosPolicyT * qosPolicyFind(uint32_t key)
{
    return nullptr;
}

qosTrafficClassT * qosTrafficClassFind(uint32_t key)
{
    return nullptr;
}

qosFlowGroupT * qosFlowGroupFind(uint32_t key)
{
    return nullptr;
}

qosRedCurveT * qosRedCurveFind(uint32_t key)
{
    return nullptr;
}

qosPortLinkT * qosPortLinkFind(uint32_t portKey)
{
    return nullptr;
}

qosPortGroupT * qosPortGroupListFind(uint32_t key)
{
    return nullptr;
}

qosPolicyT * qosPolicyGetLast()
{
    return nullptr;
}

qosPolicyT * qosPolicyGetPrev(const qosPolicyT *policy)
{
    return nullptr;
}

qosTrafficClassT * qosTrafficClassGetLast()
{
    return nullptr;
}

qosTrafficClassT * qosTrafficClassGetPrev(const qosTrafficClassT *trafficClass)
{
    return nullptr;
}

qosFlowGroupT * qosFlowGroupGetLast()
{
    return nullptr;
}

qosFlowGroupT * qosFlowGroupGetPrev(const qosFlowGroupT *flowGroup)
{
    return nullptr;
}

qosRedCurveT * qosRedCurveGetLast()
{
    return nullptr;
}

qosRedCurveT * qosRedCurveGetPrev(const qosRedCurveT *curve)
{
    return nullptr;
}

qosPortGroupT * qosPortGroupGetLast()
{
    return nullptr;
}

qosPortGroupT * qosPortGroupGetPrev(const qosPortGroupT *group)
{
    return nullptr;
}

qosPolicyT * qosPolicyGetFirst()
{
    return nullptr;
}

qosPolicyT * qosPolicyGetNext(const qosPolicyT *policy)
{
    return nullptr;
}

qosTrafficClassT * qosTrafficClassGetFirst()
{
    return nullptr;
}

qosTrafficClassT * qosTrafficClassGetNext(const qosTrafficClassT *trafficClass)
{
    return nullptr;
}

qosFlowGroupT * qosFlowGroupGetFirst()
{
    return nullptr;
}

qosFlowGroupT * qosFlowGroupGetNext(const qosFlowGroupT *flowGroup)
{
    return nullptr;
}

qosRedCurveT * qosRedCurveGetFirst()
{
    return nullptr;
}

qosRedCurveT * qosRedCurveGetNext(const qosRedCurveT *curve)
{
    return nullptr;
}

qosPortGroupT * qosPortGroupFirst()
{
    return nullptr;
}

qosPortGroupT * qosPortGroupNext(const qosPortGroupT *group)
{
    return nullptr;
}

qosPortLinkT * qosPortLinkGetFirst()
{
    return nullptr;
}

qosPortLinkT * qosPortLinkGetNext(const qosPortLinkT *link)
{
    return nullptr;
}

qosFlowGroupT * qosTrafficClassFlowGroupGetLast(const qosTrafficClassT *trafficClass, uint32_t *cursor)
{
    return nullptr;
}

qosFlowGroupT * qosTrafficClassFlowGroupGetPrev(const qosTrafficClassT *trafficClass, uint32_t *cursor)
{
    return nullptr;
}

uint32_t qosFlowGroupClassifierGetLast(const qosFlowGroupT *flowGroup, uint32_t *cursor)
{
    return 0;
}

uint32_t qosFlowGroupClassifierGetPrev(const qosFlowGroupT *flowGroup, uint32_t *cursor)
{
    return 0;
}

uint32_t qosPolicyPortGetLast(const qosPolicyT *policy, uint32_t *cursor)
{
    return 0;
}

uint32_t qosPolicyPortGetPrev(const qosPolicyT *policy, uint32_t *cursor)
{
    return 0;
}

utlListT qosListCopy(utlListT list)
{
    return 0;
}

void qosListDrain(utlListT list)
{}

uint32_t qosListHas(utlListT list, uint32_t item)
{
    return 0;
}

uint32_t qosListPositionFromLast(utlListT list, uint32_t item)
{
    return 0;
}

int32_t qosPolicyCreate(uint32_t ctx, const qosPolicyParamsT *params)
{
    return QOS_FAILED;
}

int32_t qosTrafficClassCreate(uint32_t ctx, const qosTrafficClassParamsT *params)
{
    return QOS_FAILED;
}

int32_t qosFlowGroupCreate(uint32_t ctx, const qosFlowGroupParamsT *params)
{
    return QOS_FAILED;
}

int32_t qosPolicySet(uint32_t ctx, const qosPolicyParamsT *params)
{
    return QOS_FAILED;
}

int32_t qosTrafficClassSet(uint32_t ctx, const qosTrafficClassParamsT *params)
{
    return QOS_FAILED;
}

int32_t qosFlowGroupSet(uint32_t ctx, const qosFlowGroupParamsT *params)
{
    return QOS_FAILED;
}

int32_t qosPolicyDestroy(uint32_t ctx, uint32_t number)
{
    return QOS_FAILED;
}

int32_t qosTrafficClassDestroy(uint32_t ctx, uint32_t number)
{
    return QOS_FAILED;
}

int32_t qosFlowGroupDestroy(uint32_t ctx, uint32_t number)
{
    return QOS_FAILED;
}

void qosPolicyDestroyAll()
{}

void qosTrafficClassDestroyAll()
{}

void qosFlowGroupDestroyAll()
{}

int32_t qosPolicyDelete(uint32_t ctx, qosPolicyT *policy)
{
    return QOS_FAILED;
}

int32_t qosTrafficClassDelete(uint32_t ctx, qosTrafficClassT *trafficClass)
{
    return QOS_FAILED;
}

int32_t qosFlowGroupDelete(uint32_t ctx, qosFlowGroupT *flowGroup)
{
    return QOS_FAILED;
}

qosRedCurveT * qosRedCurveCreate(uint32_t ctx, uint32_t key)
{
    return nullptr;
}

int32_t qosRedCurveDestroy(uint32_t ctx, uint32_t key)
{
    return QOS_FAILED;
}

qosPortGroupT * qosPortGroupCreate()
{
    return nullptr;
}

uint32_t qosPolicyExists(uint32_t number)
{
    return 0;
}

uint32_t qosTrafficClassExists(uint32_t number)
{
    return 0;
}

uint32_t qosFlowGroupExists(uint32_t number)
{
    return 0;
}

int32_t qosPolicyTrafficClassAdd(uint32_t ctx, uint32_t policy, uint32_t trafficClass)
{
    return QOS_FAILED;
}

int32_t qosPolicyTrafficClassRemove(uint32_t ctx, uint32_t policy, uint32_t trafficClass)
{
    return QOS_FAILED;
}

int32_t qosPolicyTrafficClassesRemoveAll(uint32_t ctx, uint32_t policy)
{
    return QOS_FAILED;
}

int32_t qosTrafficClassFlowGroupAdd(uint32_t ctx, uint32_t trafficClass, uint32_t flowGroup)
{
    return QOS_FAILED;
}

int32_t qosTrafficClassFlowGroupRemove(uint32_t ctx, uint32_t trafficClass, uint32_t flowGroup)
{
    return QOS_FAILED;
}

int32_t qosTrafficClassFlowGroupsRemoveAll(uint32_t ctx, uint32_t trafficClass)
{
    return QOS_FAILED;
}

int32_t qosFlowGroupClassifierAdd(uint32_t ctx, uint32_t flowGroup, uint32_t classifier)
{
    return QOS_FAILED;
}

int32_t qosFlowGroupClassifierRemove(uint32_t ctx, uint32_t flowGroup, uint32_t classifier)
{
    return QOS_FAILED;
}

int32_t qosFlowGroupClassifiersRemoveAll(uint32_t ctx, uint32_t flowGroup)
{
    return QOS_FAILED;
}

int32_t qosFlowGroupTrafficClassLink(uint32_t ctx, uint32_t flowGroupKey, uint32_t trafficClassKey)
{
    return QOS_FAILED;
}

uint32_t qosFlowGroupTrafficClassUnlink(uint32_t flowGroupKey, uint32_t trafficClassKey)
{
    return 0;
}

int32_t qosTrafficClassPolicyLink(uint32_t ctx, uint32_t trafficClassKey, uint32_t policyKey)
{
    return QOS_FAILED;
}

uint32_t qosTrafficClassPolicyUnlink(uint32_t trafficClassKey, uint32_t policyKey)
{
    return 0;
}

int32_t qosRedFlowGroupLink(uint32_t redKey, uint32_t flowGroupKey)
{
    return QOS_FAILED;
}

int32_t qosRedTrafficClassLink(uint32_t redKey, uint32_t trafficClassKey)
{
    return QOS_FAILED;
}

uint32_t qosRedFlowGroupUnlink(uint32_t redKey, uint32_t flowGroupKey)
{
    return 0;
}

uint32_t qosRedTrafficClassUnlink(uint32_t redKey, uint32_t trafficClassKey)
{
    return 0;
}

qosPortLinkT * qosPortLinkAdd(uint32_t portKey, qosPolicyT *policy, uint32_t tgid, uint32_t portGroupKey)
{
    return nullptr;
}

uint32_t qosPortPolicyUnlink(uint32_t portKey)
{
    return 0;
}

qosRedCurveT * qosFlowGroupRedGet(const qosFlowGroupT *flowGroup)
{
    return nullptr;
}

qosRedCurveT * qosTrafficClassRedGet(const qosTrafficClassT *trafficClass)
{
    return nullptr;
}

uint32_t qosTrafficClassPolicyGet(uint32_t trafficClass, uint32_t *policy)
{
    return 0;
}

uint32_t qosFlowGroupTrafficClassGet(uint32_t flowGroup, uint32_t *trafficClass)
{
    return 0;
}

uint32_t qosPolicyHasTrafficClass(uint32_t policy, uint32_t trafficClass)
{
    return 0;
}

uint32_t qosTrafficClassHasFlowGroup(uint32_t trafficClass, uint32_t flowGroup)
{
    return 0;
}

uint32_t qosFlowGroupClassifierIsMember(uint32_t flowGroup, uint32_t classifier)
{
    return 0;
}

void qosRedTemplatesInit(qosRedCurveParamsT templates[QOS_SPEED_CLASSES + 1])
{}

int32_t qosRedDefaultsCreate()
{
    return QOS_FAILED;
}

int32_t qosPortDefaultRedGet(absPortNumT port, uint32_t *redKey)
{
    return QOS_FAILED;
}

void qosTrace(uint32_t option, const char *format, ...)
{}

int32_t qosRedCurveHwAdd(uint32_t ctx, uint32_t redKey)
{
    return QOS_FAILED;
}

int32_t qosRedCurveHwRemove(uint32_t ctx, uint32_t redKey)
{
    return QOS_FAILED;
}

int32_t qosRedCurveHwUpdate(uint32_t ctx, uint32_t redKey, uint32_t parameter, uintptr_t value)
{
    return QOS_FAILED;
}

int32_t qosTrunkPortJoinSend(uint32_t tgid, uint32_t portKey)
{
    return QOS_FAILED;
}

int32_t qosTrunkPortLeaveSend(uint32_t tgid, uint32_t portKey)
{
    return QOS_FAILED;
}

int32_t qosPortQuery(uint32_t ctx, absPortNumT port, uint32_t parameter, uintptr_t value)
{
    return QOS_FAILED;
}

uint32_t qosFabricPresent(uint32_t ctx)
{
    return 0;
}

void qosModuleInit()
{}

void qosModulePurge()
{}

uint32_t qosInit()
{
    return 0;
}

int32_t qosPurge(uint32_t ctx)
{
    return QOS_FAILED;
}

int32_t qosDebugShow(uint32_t handle)
{
    return QOS_FAILED;
}

qosRedCurveT *qosRedSpeedDefault_f[QOS_SPEED_CLASSES] = {};
uint32_t qosDebugFlags_g = 0;
uint32_t qosDebugOutput_g = 0;

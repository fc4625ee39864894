// PENDING (cmdparam): not-yet-built operations answer failure until their
// owner replaces this file with the real definitions.
#include "qoscmd.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

qosCmdParamsT * qosCmdParams(cmdContextT *context)
{
    return nullptr;
}

bool qosCmdSeen(const qosCmdParamsT &block, uint32_t id)
{
    return false;
}

bool qosCmdValued(const qosCmdParamsT &block, uint32_t id)
{
    return false;
}

void qosCmdListsRelease(qosCmdParamsT *block)
{}

uint32_t qosCmdListNext(const qosCmdListT &list, uint32_t *cursor, uint32_t *number)
{
    return 0;
}

void qosCmdMsg(const cmdContextT *context, uint32_t severity, uint32_t number, ...)
{}

void qosCmdCommonMsg(const cmdContextT *context, uint32_t severity, uint32_t number, ...)
{}

uint32_t qosCmdManagerCheck(cmdContextT *context)
{
    return 0;
}

int32_t qosCmdParamsInit(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

int32_t qosCmdPolicyParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size, uint32_t op)
{
    return QOS_FAILED;
}

int32_t qosCmdTrafficClassParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size, uint32_t op)
{
    return QOS_FAILED;
}

int32_t qosCmdFlowGroupParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size, uint32_t op)
{
    return QOS_FAILED;
}

int32_t qosCmdPortValueStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size, uint32_t op)
{
    return QOS_FAILED;
}

int32_t qosCmdPortParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size, uint32_t op)
{
    return QOS_FAILED;
}

int32_t qosCmdAddPolicyParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size, uint32_t op)
{
    return QOS_FAILED;
}

int32_t qosCmdAddTrafficClassParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size, uint32_t op)
{
    return QOS_FAILED;
}

int32_t qosCmdAddFlowGroupParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size, uint32_t op)
{
    return QOS_FAILED;
}

int32_t qosCmdDestroyParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size, uint32_t op)
{
    return QOS_FAILED;
}

int32_t qosCmdPortListParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param, utlCmdItemT *item)
{
    return QOS_FAILED;
}

int32_t qosCmdNumberListOrAllParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param, utlCmdItemT *item)
{
    return QOS_FAILED;
}

int32_t qosCmdTrafficClassListParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param, utlCmdItemT *item)
{
    return QOS_FAILED;
}

uint32_t qosCmdMapTextParse(const char *text, uint32_t length, uint32_t result[8])
{
    return 0;
}

int32_t qosCmdPortListStore(cmdContextT *context, const uint32_t *values, uint32_t count)
{
    return QOS_FAILED;
}

int32_t qosCmdActionCheck(qosCmdParamsT *block, uint32_t handle)
{
    return QOS_FAILED;
}

int32_t qosCmdActionCopy(qosActionT *action, const qosCmdParamsT *block, uint32_t kind)
{
    return QOS_FAILED;
}

int32_t qosCmdStormCheck(qosCmdParamsT *block, uint32_t mode)
{
    return QOS_FAILED;
}

int32_t qosCmdStormCopy(qosStormT *storm, qosCmdParamsT *block)
{
    return QOS_FAILED;
}

int32_t qosCmdStormVlanDisableCheck(uint32_t trafficClass, uint32_t force)
{
    return QOS_FAILED;
}

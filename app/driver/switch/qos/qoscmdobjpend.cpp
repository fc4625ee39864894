// PENDING (cmdobj): not-yet-built operations answer failure until their
// owner replaces this file with the real definitions.
#include "qoscmd.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

int32_t qosCmdPolicyCreate(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

int32_t qosCmdPolicySet(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

int32_t qosCmdTrafficClassCreate(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

int32_t qosCmdTrafficClassSet(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

int32_t qosCmdFlowGroupCreate(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

int32_t qosCmdFlowGroupSet(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

int32_t qosCmdPolicyAdd(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

int32_t qosCmdPolicyDelete(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

int32_t qosCmdTrafficClassAdd(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

int32_t qosCmdTrafficClassDelete(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

int32_t qosCmdFlowGroupAdd(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

int32_t qosCmdFlowGroupDelete(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

int32_t qosCmdDestroy(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

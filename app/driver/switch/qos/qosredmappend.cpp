// PENDING (redmap): not-yet-built operations answer failure until their
// owner replaces this file with the real definitions.
#include "qoscmd.h"
#include "qoscmdint.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace {
const utlCmdParamT pendingParams_f[] = {{"\004NONE", 1, 0, 0, 0, 0, {}, 0, 0, nullptr, nullptr}, {nullptr, 0, 0, 0, 0, 0, {}, 0, 0, nullptr, nullptr}};
const utlCmdEntryT pendingTable_f[] = {{nullptr, 0, 0, 0, 0, nullptr, nullptr}};
}  // namespace

int32_t qosCmdRedParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size, uint32_t op)
{
    return QOS_FAILED;
}

int32_t qosCmdDscpMapParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size, uint32_t op)
{
    return QOS_FAILED;
}

int32_t qosCmdQueueToPrioParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size, uint32_t op)
{
    return QOS_FAILED;
}

int32_t qosCmdPrioToQueueParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size, uint32_t op)
{
    return QOS_FAILED;
}

int32_t qosCmdDefaultPriorityParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size, uint32_t op)
{
    return QOS_FAILED;
}

int32_t qosCmdRedCreate(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

int32_t qosCmdRedSet(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

int32_t qosCmdDscpMapSet(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

int32_t qosCmdQueueToPrioMapSet(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

int32_t qosCmdPrioToQueueMapSet(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

int32_t qosCmdDefaultPrioritySet(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

const utlCmdRecordT qosCmdRedCreateRecord_g{"PENDING", pendingParams_f, nullptr, nullptr, nullptr, nullptr};

const utlCmdRecordT qosCmdRedSetRecord_g{"PENDING", pendingParams_f, nullptr, nullptr, nullptr, nullptr};

const utlCmdRecordT qosCmdDscpMapSetRecord_g{"PENDING", pendingParams_f, nullptr, nullptr, nullptr, nullptr};

const utlCmdRecordT qosCmdQueueToPrioMapSetRecord_g{"PENDING", pendingParams_f, nullptr, nullptr, nullptr, nullptr};

const utlCmdRecordT qosCmdPrioToQueueMapSetRecord_g{"PENDING", pendingParams_f, nullptr, nullptr, nullptr, nullptr};

const utlCmdRecordT qosCmdDefaultPrioritySetRecord_g{"PENDING", pendingParams_f, nullptr, nullptr, nullptr, nullptr};

// PENDING (counters): not-yet-built operations answer failure until their
// owner replaces this file with the real definitions.
#include "qoscmd.h"
#include "qoscmdint.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace {
const utlCmdParamT pendingParams_f[] = {{"\004NONE", 1, 0, 0, 0, 0, {}, 0, 0, nullptr, nullptr}, {nullptr, 0, 0, 0, 0, 0, {}, 0, 0, nullptr, nullptr}};
const utlCmdEntryT pendingTable_f[] = {{nullptr, 0, 0, 0, 0, nullptr, nullptr}};
}  // namespace

int32_t qosCmdShowPortGroupValueStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size, uint32_t op)
{
    return QOS_FAILED;
}

int32_t qosCmdResetValueStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size, uint32_t op)
{
    return QOS_FAILED;
}

int32_t qosCmdCounterParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size, uint32_t op)
{
    return QOS_FAILED;
}

int32_t qosCmdCountersShow(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

int32_t qosCmdCountersReset(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

int32_t qosCmdPortGroupCounterPorts(cmdContextT *context)
{
    return QOS_FAILED;
}

const utlCmdRecordT qosCmdShowPortCountersRecord_g{"PENDING", pendingParams_f, nullptr, nullptr, nullptr, nullptr};

const utlCmdRecordT qosCmdShowPortGroupCountersRecord_g{"PENDING", pendingParams_f, nullptr, nullptr, nullptr, nullptr};

const utlCmdEntryT qosCmdResetTable_g[] = {{nullptr, 0, 0, 0, 0, nullptr, nullptr}};

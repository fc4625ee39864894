// PENDING (showcmd): not-yet-built operations answer failure until their
// owner replaces this file with the real definitions.
#include "qoscmd.h"
#include "qoscmdint.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace {
const utlCmdParamT pendingParams_f[] = {{"\004NONE", 1, 0, 0, 0, 0, {}, 0, 0, nullptr, nullptr}, {nullptr, 0, 0, 0, 0, 0, {}, 0, 0, nullptr, nullptr}};
}  // namespace

int32_t qosCmdDebugParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size, uint32_t op)
{
    return QOS_FAILED;
}

int32_t qosCmdDebugEnable(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

int32_t qosCmdDebugDisable(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

int32_t qosCmdPurge(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item)
{
    return QOS_FAILED;
}

const utlCmdRecordT qosCmdDebugEnableRecord_g{"PENDING", pendingParams_f, nullptr, nullptr, nullptr, nullptr};

const utlCmdRecordT qosCmdDebugDisableRecord_g{"PENDING", pendingParams_f, nullptr, nullptr, nullptr, nullptr};

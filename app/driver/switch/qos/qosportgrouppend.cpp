// PENDING (portgroup): not-yet-built operations answer failure until their
// owner replaces this file with the real definitions.
#include "qoscmd.h"
#include "qoscmdint.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace {
const utlCmdParamT pendingParams_f[] = {{"\004NONE", 1, 0, 0, 0, 0, {}, 0, 0, nullptr, nullptr}, {nullptr, 0, 0, 0, 0, 0, {}, 0, 0, nullptr, nullptr}};
const utlCmdEntryT pendingTable_f[] = {{nullptr, 0, 0, 0, 0, nullptr, nullptr}};
}  // namespace

int32_t qosCmdPortGroupParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size, uint32_t op)
{
    return QOS_FAILED;
}

int32_t qosCmdPortGroupCreate(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

int32_t qosCmdPortGroupSet(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

int32_t qosCmdPortGroupAdd(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

int32_t qosCmdPortGroupDelete(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

int32_t qosCmdPortGroupDestroy(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

int32_t qosCmdPortGroupShow(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

int32_t qosCmdPortGroupPortsAddCheck(uint32_t group, const switchPortMapT *ports)
{
    return QOS_FAILED;
}

int32_t qosCmdPortGroupPortsDeleteCheck(uint32_t group, const switchPortMapT *ports, uint32_t all)
{
    return QOS_FAILED;
}

const utlCmdRecordT qosCmdPortGroupCreateRecord_g{"PENDING", pendingParams_f, nullptr, nullptr, nullptr, nullptr};

const utlCmdRecordT qosCmdPortGroupSetRecord_g{"PENDING", pendingParams_f, nullptr, nullptr, nullptr, nullptr};

const utlCmdRecordT qosCmdPortGroupAddRecord_g{"PENDING", pendingParams_f, nullptr, nullptr, nullptr, nullptr};

const utlCmdRecordT qosCmdPortGroupDeleteRecord_g{"PENDING", pendingParams_f, nullptr, nullptr, nullptr, nullptr};

const utlCmdRecordT qosCmdPortGroupDestroyRecord_g{"PENDING", pendingParams_f, nullptr, nullptr, nullptr, nullptr};

const utlCmdValueTableT qosCmdShowPortGroupValues_g{"PENDING", pendingParams_f, nullptr, pendingTable_f};

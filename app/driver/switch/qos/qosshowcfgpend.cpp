// PENDING (showcfg): not-yet-built operations answer failure until their
// owner replaces this file with the real definitions.
#include "qoscmd.h"
#include "qosdata.h"
#include "qosshow.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

int32_t qosCmdPortPolicySet(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

int32_t qosCmdPortQueueSet(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

int32_t qosCmdPortEgressQueueSet(cmdContextT *context, const utlCmdRecordT *record)
{
    return QOS_FAILED;
}

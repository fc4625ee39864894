// The thread monitor's settings and states: restart cause, last exception,
// core-dump configuration, exception-log locations and the suspension of
// software-watchdog monitoring.
#include "tms_api_int.h"

namespace {

const svrMsgBlockV2T &messages() { return tmsIfaceSvrApiPt_g->messages; }

// Removes one value of the reply when the steps before succeeded.
void valueRemove(svrStatusT &status, svrHandleT reply, valueT *value)
{
    if (status == SVR_STATUS_SUCCESS)
        status = messages().MsgRemoveValue(reply, value);
}

// Closes the reply (0 when there is none) and converts the first failure.
tmsStatusT replyEnd(svrStatusT status, svrHandleT reply)
{
    if (reply != 0)
        messages().MsgClose(reply);
    return TmsStatusFromSvrStatus(status);
}

}  // namespace

tmsStatusT TmsRestartCauseGet(uint32_t *cause)
{
    if (cause == nullptr)
        return TMS_STATUS_NULL_POINTER;
    svrHandleT reply = 0;
    svrStatusT status = TmsEmptyTwoWay(TMS_TRANS_PRIM_RESTARTCAUSEGET, &reply);
    valueRemove(status, reply, cause);
    if (status != SVR_STATUS_SUCCESS)
        *cause = 0;
    return replyEnd(status, reply);
}

tmsStatusT TmsLastExceptionGet(tmsExceptionRecordT *record)
{
    if (record == nullptr)
        return TMS_STATUS_NULL_POINTER;
    svrHandleT reply = 0;
    svrStatusT status = TmsEmptyTwoWay(TMS_TRANS_PRIM_LASTEXCEPTIONGET, &reply);
    uint8_t image[TMS_EXCEPTION_RECORD_SIZE];
    if (status == SVR_STATUS_SUCCESS)
        status = messages().MsgRemoveStructure(reply, image, sizeof(image));
    if (status == SVR_STATUS_SUCCESS)
        TmsExceptionRecordDecode(image, record);
    return replyEnd(status, reply);
}

tmsStatusT TmsCoreDumpConfigSet(uint32_t sections, uint32_t threads)
{
    if (!TmsInterfaceReady())
        return TMS_STATUS_FAILURE;
    svrHandleT message = 0;
    svrStatusT status = messages().MsgCreate(&message);
    if (status != SVR_STATUS_SUCCESS)
        return TmsStatusFromSvrStatus(status);
    status = messages().MsgAddValue(message, sections);
    if (status == SVR_STATUS_SUCCESS)
        status = messages().MsgAddValue(message, threads);
    if (status != SVR_STATUS_SUCCESS) {
        messages().MsgClose(message);
        return TmsStatusFromSvrStatus(status);
    }
    return TmsStatusFromSvrStatus(TmsTransactionOneWay(TMS_TRANS_PRIM_COREDUMPCONFIGSET, message));
}

tmsStatusT TmsCoreDumpConfigGet(uint32_t *sections, uint32_t *threads)
{
    if (sections == nullptr || threads == nullptr)
        return TMS_STATUS_NULL_POINTER;
    svrHandleT reply = 0;
    svrStatusT status = TmsEmptyTwoWay(TMS_TRANS_PRIM_COREDUMPCONFIGGET, &reply);
    valueRemove(status, reply, sections);
    valueRemove(status, reply, threads);
    return replyEnd(status, reply);
}

tmsStatusT TmsExceptionLogLocationSet(uint32_t locations)
{
    if (!TmsInterfaceReady())
        return TMS_STATUS_FAILURE;
    svrHandleT message = 0;
    svrStatusT status = messages().MsgCreate(&message);
    if (status != SVR_STATUS_SUCCESS)
        return TmsStatusFromSvrStatus(status);
    status = messages().MsgAddValue(message, locations);
    if (status != SVR_STATUS_SUCCESS) {
        messages().MsgClose(message);
        return TmsStatusFromSvrStatus(status);
    }
    status = TmsTransactionTwoWay(TMS_TRANS_PRIM_EXCEPTIONLOGLOCATIONSET, message, &message);
    // The monitor's own status is returned as it is.
    valueT monitorStatus = TMS_STATUS_SUCCESS;
    valueRemove(status, message, &monitorStatus);
    const tmsStatusT result = replyEnd(status, message);
    return result != TMS_STATUS_SUCCESS ? result : monitorStatus;
}

tmsStatusT TmsExceptionLogLocationGet(uint32_t *locations)
{
    if (locations == nullptr)
        return TMS_STATUS_NULL_POINTER;
    svrHandleT reply = 0;
    svrStatusT status = TmsEmptyTwoWay(TMS_TRANS_PRIM_EXCEPTIONLOGLOCATIONGET, &reply);
    valueRemove(status, reply, locations);
    return replyEnd(status, reply);
}

BOOL TmsSwWatchdogSuspend() { return TmsEmptyOneWay(TMS_TRANS_PRIM_SWWATCHDOGSUSPEND); }

BOOL TmsSwWatchdogResume() { return TmsEmptyOneWay(TMS_TRANS_PRIM_SWWATCHDOGRESUME); }

BOOL TmsKernelSystemCall4Send() { return TmsEmptyOneWay(TMS_TRANS_PRIM_KERNELSYSTEMCALL4); }

BOOL TmsSwWatchdogEnabledGet(BOOL *enabled)
{
    if (enabled == nullptr)
        return FALSE;
    *enabled = TRUE;
    svrHandleT reply = 0;
    svrStatusT status = TmsEmptyTwoWay(TMS_TRANS_PRIM_SWWATCHDOGENABLEDGET, &reply);
    if (status == SVR_STATUS_SUCCESS)
        status = messages().MsgRemoveBoolean(reply, enabled);
    return replyEnd(status, reply) == TMS_STATUS_SUCCESS ? TRUE : FALSE;
}

// The thread-monitor client's interface state, status conversion and the
// exchanges its operations share.
#include "tms_api_int.h"

#include "svr_interface.h"

const svrClientApiV2T *tmsIfaceSvrApiPt_g = nullptr;
svrHandleT tmsIfaceHandle_g = 0;

BOOL TmsApiAuxInitialise()
{
    return SvrIfaceRegisterServerInterfaceV2(TMS_SERVICE_NAME, TMS_INTERFACE_VERSION,
                                             &tmsIfaceHandle_g, &tmsIfaceSvrApiPt_g) ==
                   SVR_STATUS_SUCCESS
               ? TRUE
               : FALSE;
}

BOOL TmsInterfaceReady() { return tmsIfaceSvrApiPt_g != nullptr ? TRUE : FALSE; }

tmsStatusT TmsStatusFromSvrStatus(svrStatusT status)
{
    switch (status) {
    case SVR_STATUS_SUCCESS:
        return TMS_STATUS_SUCCESS;
    case SVR_STATUS_NULL_POINTER:
        return TMS_STATUS_NULL_POINTER;
    case SVR_STATUS_PARAMETER_OUT_OF_RANGE:
    case SVR_STATUS_INVALID_PARAMETER:
        return TMS_STATUS_INVALID_PARAMETER;
    case SVR_STATUS_COMMUNICATION_CHANNEL_LOST:
        return TMS_STATUS_COMMUNICATION_LOST;
    case SVR_STATUS_RESOURCE_EXHAUSTED:
        return TMS_STATUS_NO_MEMORY;
    case SVR_STATUS_OS_ERROR:
        return TMS_STATUS_OS_ERROR;
    default:
        return TMS_STATUS_FAILURE;
    }
}

svrStatusT TmsTransactionTwoWay(uint16_t primitive, svrHandleT request, svrHandleT *reply)
{
    *reply = 0;
    if (!TmsInterfaceReady())
        return SVR_STATUS_FRAMEWORK_INTERFACE_COMPONENT_NOT_INITIALISED;
    const svrClientApiV2T *api = tmsIfaceSvrApiPt_g;
    svrHandleT transactionHandle = 0;
    svrStatusT status = api->TransactionStartTwoWayBlocking(primitive, tmsIfaceHandle_g,
                                                            &transactionHandle);
    if (status != SVR_STATUS_SUCCESS) {
        api->messages.MsgClose(request);
        return status;
    }
    status = api->MsgSend(transactionHandle, request);
    if (status == SVR_STATUS_SUCCESS)
        status = api->MsgReceive(transactionHandle, reply);
    else
        api->messages.MsgClose(request);  // in case the send did not take it
    const svrStatusT stopStatus = api->TransactionStop(transactionHandle);
    return status != SVR_STATUS_SUCCESS ? status : stopStatus;
}

svrStatusT TmsTransactionOneWay(uint16_t primitive, svrHandleT message)
{
    if (!TmsInterfaceReady())
        return SVR_STATUS_FRAMEWORK_INTERFACE_COMPONENT_NOT_INITIALISED;
    const svrClientApiV2T *api = tmsIfaceSvrApiPt_g;
    svrHandleT transactionHandle = 0;
    svrStatusT status = api->TransactionStartOneWay(primitive, tmsIfaceHandle_g,
                                                    &transactionHandle);
    if (status != SVR_STATUS_SUCCESS) {
        api->messages.MsgClose(message);
        return status;
    }
    status = api->MsgSend(transactionHandle, message);
    if (status != SVR_STATUS_SUCCESS)
        api->messages.MsgClose(message);  // in case the send did not take it
    const svrStatusT stopStatus = api->TransactionStop(transactionHandle);
    return status != SVR_STATUS_SUCCESS ? status : stopStatus;
}

BOOL TmsEmptyOneWay(uint16_t primitive)
{
    if (!TmsInterfaceReady())
        return FALSE;
    svrHandleT message = 0;
    if (tmsIfaceSvrApiPt_g->messages.MsgCreate(&message) != SVR_STATUS_SUCCESS)
        return FALSE;
    return TmsTransactionOneWay(primitive, message) == SVR_STATUS_SUCCESS ? TRUE : FALSE;
}

svrStatusT TmsEmptyTwoWay(uint16_t primitive, svrHandleT *reply)
{
    *reply = 0;
    if (!TmsInterfaceReady())
        return SVR_STATUS_FRAMEWORK_INTERFACE_COMPONENT_NOT_INITIALISED;
    svrHandleT request = 0;
    const svrStatusT status = tmsIfaceSvrApiPt_g->messages.MsgCreate(&request);
    if (status != SVR_STATUS_SUCCESS)
        return status;
    return TmsTransactionTwoWay(primitive, request, reply);
}

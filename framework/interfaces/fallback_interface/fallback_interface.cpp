// The fallback-server client's interface state, its request pattern (one
// two-way blocking transaction: start, send, receive, stop) and the status
// the caller is given.
#include "fallback_interface_int.h"
#include "svr_interface.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "fallback_interface";

svrHandleT fallbackSvrIfaceHandle_f = 0;
const svrClientApiV1T *fallbackSvrIfaceApiPt_f = nullptr;
BOOL fallbackInitialised_f = FALSE;

BOOL FallbackInterfaceInitialise()
{
    if (fallbackInitialised_f)
        return TRUE;
    if (SvrIfaceRegisterServerInterface(FALLBACK_INTERFACE_NAME, FALLBACK_INTERFACE_VERSION,
                                        &fallbackSvrIfaceHandle_f,
                                        &fallbackSvrIfaceApiPt_f) != SVR_STATUS_SUCCESS)
        return FALSE;
    fallbackInitialised_f = TRUE;
    return TRUE;
}

BOOL FallbackIfaceHandleIsInvalid(fallbackHandleT handle)
{
    return handle.tag != FALLBACK_HANDLE_TAG || handle.number == FALLBACK_HANDLE_NUMBER_INVALID
               ? TRUE
               : FALSE;
}

svrHandleT FallbackRequestCreate()
{
    svrHandleT messageHandle = 0;
    const svrStatusT status = fallbackSvrIfaceApiPt_f->messages.MsgCreate(&messageHandle);
    if (status != SVR_STATUS_SUCCESS)
        UtlAssertSvrStatus("fallbackSvrIfaceApiPt_f->MsgCreate( &messageHandle )", status,
                           utlSourceName_f, __LINE__);
    return messageHandle;
}

svrHandleT FallbackAreaRequestCreate(uint32_t area)
{
    const svrHandleT request = FallbackRequestCreate();
    fallbackSvrIfaceApiPt_f->messages.MsgAddValue(request, area);
    return request;
}

svrHandleT FallbackHandleRequestCreate(fallbackHandleT handle)
{
    uint8_t image[FALLBACK_HANDLE_SIZE];
    FallbackHandleEncode(&handle, image);
    const svrHandleT request = FallbackRequestCreate();
    fallbackSvrIfaceApiPt_f->messages.MsgAddStructure(request, image, sizeof image);
    return request;
}

svrStatusT FallbackTransactionStart(uint16_t primitive, svrHandleT request, svrHandleT *transaction)
{
    const svrStatusT status = fallbackSvrIfaceApiPt_f->TransactionStartTwoWayBlocking(
        primitive, fallbackSvrIfaceHandle_f, transaction);
    if (status != SVR_STATUS_SUCCESS) {
        fallbackSvrIfaceApiPt_f->messages.MsgClose(request);
        UtlTrap(UTL_TRAP_SERVER_CONNECTION_LOST);
    }
    return status;
}

svrStatusT FallbackIfaceTransact(uint16_t primitive, svrHandleT *message)
{
    svrHandleT transaction = 0;
    svrStatusT status = FallbackTransactionStart(primitive, *message, &transaction);
    if (status != SVR_STATUS_SUCCESS) {
        *message = 0;
        return status;
    }
    status = fallbackSvrIfaceApiPt_f->MsgSend(transaction, *message);
    *message = 0;
    if (status == SVR_STATUS_SUCCESS)
        status = fallbackSvrIfaceApiPt_f->MsgReceive(transaction, message);
    fallbackSvrIfaceApiPt_f->TransactionStop(transaction);
    if (status != SVR_STATUS_SUCCESS)
        UtlTrap(UTL_TRAP_SERVER_CONNECTION_LOST);
    return status;
}

fallbackStatusT FallbackStatusMap(valueT status)
{
    return status < FALLBACK_STATUS_COUNT ? status : FALLBACK_STATUS_FAILURE;
}

fallbackStatusT FallbackReplyStatusTake(svrHandleT reply)
{
    valueT status = FALLBACK_STATUS_FAILURE;
    if (fallbackSvrIfaceApiPt_f->messages.MsgRemoveValue(reply, &status) != SVR_STATUS_SUCCESS)
        return FALLBACK_STATUS_FAILURE;
    return FallbackStatusMap(status);
}

fallbackStatusT FallbackRequestRun(uint16_t primitive, svrHandleT request, svrHandleT *reply)
{
    *reply = request;
    if (FallbackIfaceTransact(primitive, reply) != SVR_STATUS_SUCCESS)
        return FALLBACK_STATUS_FAILURE;
    return FallbackReplyStatusTake(*reply);
}

fallbackStatusT FallbackRequestRunStatus(uint16_t primitive, svrHandleT request)
{
    svrHandleT reply = 0;
    const fallbackStatusT status = FallbackRequestRun(primitive, request, &reply);
    FallbackReplyClose(reply);
    return status;
}

fallbackStatusT FallbackRequestRunValue(uint16_t primitive, svrHandleT request, valueT *value)
{
    svrHandleT reply = 0;
    fallbackStatusT status = FallbackRequestRun(primitive, request, &reply);
    valueT taken = 0;
    if (status == FALLBACK_STATUS_SUCCESS &&
        fallbackSvrIfaceApiPt_f->messages.MsgRemoveValue(reply, &taken) != SVR_STATUS_SUCCESS)
        status = FALLBACK_STATUS_FAILURE;
    if (status == FALLBACK_STATUS_SUCCESS)
        *value = taken;
    FallbackReplyClose(reply);
    return status;
}

fallbackStatusT FallbackRequestRunStructure(uint16_t primitive, svrHandleT request, uint8_t *image,
                                            uint32_t size)
{
    svrHandleT reply = 0;
    fallbackStatusT status = FallbackRequestRun(primitive, request, &reply);
    if (status == FALLBACK_STATUS_SUCCESS && fallbackSvrIfaceApiPt_f->messages.MsgRemoveStructure(
                                                 reply, image, size) != SVR_STATUS_SUCCESS)
        status = FALLBACK_STATUS_FAILURE;
    FallbackReplyClose(reply);
    return status;
}

void FallbackReplyClose(svrHandleT reply)
{
    if (reply != 0)
        fallbackSvrIfaceApiPt_f->messages.MsgClose(reply);
}

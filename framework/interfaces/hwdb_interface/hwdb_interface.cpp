// The hardware-database client's interface state, its request pattern (one
// two-way blocking transaction: start, send, receive, stop) and the status
// the caller is given.
#include "hwdb_interface_int.h"
#include "svr_interface.h"
#include "utl_string.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "hwdb_interface";

svrHandleT hwdbSvrIfaceHandle_f = 0;
const svrClientApiV1T *hwdbSvrIfaceApiPt_f = nullptr;
BOOL hwdbInitialised_f = FALSE;

BOOL HwdbInterfaceInitialise()
{
    if (hwdbInitialised_f)
        return TRUE;
    if (SvrIfaceRegisterServerInterface(HWDB_INTERFACE_NAME, HWDB_INTERFACE_VERSION,
                                        &hwdbSvrIfaceHandle_f,
                                        &hwdbSvrIfaceApiPt_f) != SVR_STATUS_SUCCESS)
        return FALSE;
    hwdbInitialised_f = TRUE;
    return TRUE;
}

svrHandleT HwdbRequestCreate(uint32_t area)
{
    svrHandleT messageHandle = 0;
    const svrStatusT status = hwdbSvrIfaceApiPt_f->messages.MsgCreate(&messageHandle);
    if (status != SVR_STATUS_SUCCESS)
        UtlAssertSvrStatus("hwdbSvrIfaceApiPt_f->MsgCreate( &messageHandle )", status,
                           utlSourceName_f, __LINE__);
    hwdbSvrIfaceApiPt_f->messages.MsgAddValue(messageHandle, area);
    return messageHandle;
}

svrHandleT HwdbNamedRequestCreate(uint32_t area, const char *name)
{
    char sent[HWDB_NAME_SIZE];
    UtlStringCopyBounded(sent, name, HWDB_NAME_LENGTH);
    const svrHandleT request = HwdbRequestCreate(area);
    hwdbSvrIfaceApiPt_f->messages.MsgAddString(request, sent);
    return request;
}

svrStatusT HwdbIfaceTransact(uint16_t primitive, svrHandleT *message)
{
    const svrClientApiV1T *api = hwdbSvrIfaceApiPt_f;
    svrHandleT transaction = 0;
    svrStatusT status =
        api->TransactionStartTwoWayBlocking(primitive, hwdbSvrIfaceHandle_f, &transaction);
    if (status != SVR_STATUS_SUCCESS) {
        api->messages.MsgClose(*message);
    } else {
        status = api->MsgSend(transaction, *message);
        if (status == SVR_STATUS_SUCCESS)
            status = api->MsgReceive(transaction, message);
        api->TransactionStop(transaction);
    }
    if (status == SVR_STATUS_SUCCESS)
        return status;
    *message = 0;
    UtlTrap(UTL_TRAP_SERVER_CONNECTION_LOST);
    return status;
}

hwdbStatusT HwdbRequestRun(uint16_t primitive, svrHandleT request, svrHandleT *reply)
{
    *reply = request;
    if (HwdbIfaceTransact(primitive, reply) != SVR_STATUS_SUCCESS)
        return HWDB_STATUS_FAILURE;
    valueT status = HWDB_STATUS_FAILURE;
    if (hwdbSvrIfaceApiPt_f->messages.MsgRemoveValue(*reply, &status) != SVR_STATUS_SUCCESS)
        return HWDB_STATUS_FAILURE;
    return status < HWDB_STATUS_COUNT ? status : HWDB_STATUS_FAILURE;
}

hwdbStatusT HwdbRequestRunStatus(uint16_t primitive, svrHandleT request)
{
    svrHandleT reply = 0;
    const hwdbStatusT status = HwdbRequestRun(primitive, request, &reply);
    HwdbReplyClose(reply);
    return status;
}

void HwdbReplyClose(svrHandleT reply)
{
    if (reply != 0)
        hwdbSvrIfaceApiPt_f->messages.MsgClose(reply);
}

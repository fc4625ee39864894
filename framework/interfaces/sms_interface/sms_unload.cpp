// The unload hand-shake, client side: each thread's unload event and its
// ready report.
#include "sms_interface_int.h"
#include "svr_addrspace.h"
#include "utl_string.h"

static svrHandleT smsOwnUnloadEvent_f = 0;

// The unload event's callback, on the thread that owns the event.
static void smsUnloadEventCallback_f(svrHandleT handle, void *argument)
{
    if (svrThreadContextT *context = SvrThreadContextGet())
        SvrUnloadHandle(context);
}

svrStatusT SmsThreadRegister(const char *addressSpaceName, BOOL inSystemImage)
{
    if (addressSpaceName == nullptr)
        return SVR_STATUS_NULL_POINTER;
    svrHandleT event = 0;
    svrStatusT status = svrApiV2_g.SemaphoreEventCreate(SMS_UNLOAD_EVENT_PRIORITY,
                                                        smsUnloadEventCallback_f, nullptr, &event);
    if (status != SVR_STATUS_SUCCESS)
        return status;

    char taskName[OS_TASK_NAME_MAX + 1] = "";
    OsTaskNameGet(OsThreadCurrent(), taskName, sizeof taskName);
    if (UtlStringCaseEqual(taskName, SMS_THREAD_NAME)) {
        smsOwnUnloadEvent_f = event;
        return SVR_STATUS_SUCCESS;
    }
    if (!smsInitialised_f)
        return SVR_STATUS_SUCCESS;

    const svrMsgBlockV2T &msg = smsSvrIfaceApiPt_f->messages;
    const svrHandleT request = SmsRequestCreate();
    const osObjectT addressSpace = OsAddressSpaceCurrent();
    status = msg.MsgAddString(request, addressSpaceName);
    if (status == SVR_STATUS_SUCCESS)
        status = msg.MsgAddBoolean(request, inSystemImage);
    if (status == SVR_STATUS_SUCCESS)
        status = msg.MsgAddOsObject(request, addressSpace);
    if (status == SVR_STATUS_SUCCESS)
        status = msg.MsgAddOsObject(request, OsThreadCurrent());
    if (status == SVR_STATUS_SUCCESS)
        status = msg.MsgAddOsObjectByHandle(request, event);
    if (status != SVR_STATUS_SUCCESS) {
        msg.MsgClose(request);
        return status;
    }
    SmsTransactionOneWay(SMS_PRIM_UNLOAD_REGISTER, request);
    return SVR_STATUS_SUCCESS;
}

svrStatusT SmsUnloadRegister()
{
    return SmsThreadRegister(SvrGetAddressSpaceName(), SvrAddressSpaceInSystemImage());
}

svrHandleT SmsOwnUnloadEventGet() { return smsOwnUnloadEvent_f; }

void SmsUnloadReady(const char *addressSpaceName)
{
    uint32_t taskId = 0;
    if (!smsInitialised_f || addressSpaceName == nullptr ||
        OsThreadIdGet(OsThreadCurrent(), &taskId) != Success)
        return;
    const svrMsgBlockV2T &msg = smsSvrIfaceApiPt_f->messages;
    const svrHandleT request = SmsRequestCreate();
    msg.MsgAddString(request, addressSpaceName);
    msg.MsgAddValue(request, taskId);
    SmsTransactionOneWay(SMS_PRIM_UNLOAD_READY, request);
}

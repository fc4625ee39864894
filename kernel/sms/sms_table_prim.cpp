// Requests of the AddressSpace table: thread registration and
// deregistration (15, 16), restarts of one AddressSpace or of the unit (27 to
// 29), the request that does nothing (30), and the thread monitor's
// thread-failure reports, which restart the failed thread's AddressSpace.
#include "sms_install_int.h"
#include "sms_table.h"
#include "tms_api.h"
#include "utl_trap.h"

static void smsObjectClose_f(osObjectT object)
{
    if (object != 0)
        OsObjectClose(object);
}

void SmsThreadRegisterHandle(svrHandleT transaction, svrHandleT request)
{
    const svrMsgBlockV2T &msg = smsSvrApiPt_g->messages;
    char name[SMS_REGISTER_NAME_MAX + 1] = "";
    BOOL inSystemImage = FALSE;
    osObjectT addressSpace = 0;
    osObjectT thread = 0;
    osObjectT unloadSemaphore = 0;
    svrStatusT status = msg.MsgRemoveStringBounded(request, name, sizeof name);
    if (status == SVR_STATUS_SUCCESS)
        status = msg.MsgRemoveBoolean(request, &inSystemImage);
    if (status == SVR_STATUS_SUCCESS)
        status = msg.MsgRemoveOsObject(request, &addressSpace);
    if (status == SVR_STATUS_SUCCESS)
        status = msg.MsgRemoveOsObject(request, &thread);
    if (status == SVR_STATUS_SUCCESS)
        status = msg.MsgRemoveOsObject(request, &unloadSemaphore);
    SmsRequestEnd(transaction, request);

    if (status == SVR_STATUS_SUCCESS && name[0] != '\0') {
        status = SmsThreadRegister(thread, addressSpace, name, inSystemImage, unloadSemaphore);
    } else {
        smsObjectClose_f(addressSpace);
        smsObjectClose_f(thread);
        smsObjectClose_f(unloadSemaphore);
        status = SVR_STATUS_INVALID_PARAMETER;
    }
    // A registration that cannot be kept is dropped: its thread is not
    // counted and not stopped.
    if (status != SVR_STATUS_SUCCESS)
        UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA);
    SmsPhase2StartCheck();
}

void SmsThreadDeregisterHandle(svrHandleT transaction, svrHandleT request)
{
    const svrMsgBlockV2T &msg = smsSvrApiPt_g->messages;
    char name[SMS_ADDRESS_SPACE_NAME_MAX + 1] = "";
    valueT threadId = 0;
    svrStatusT status = msg.MsgRemoveStringBounded(request, name, sizeof name);
    if (status == SVR_STATUS_SUCCESS)
        status = msg.MsgRemoveValue(request, &threadId);
    SmsRequestEnd(transaction, request);
    if (status == SVR_STATUS_SUCCESS)
        SmsThreadDeregister(name, threadId);
}

// Restarts the AddressSpace of the entry; nothing for none or one of the
// system image, or while a stop refuses it.
static void smsAddressSpaceRestart_f(smsAddressSpaceEntryT *entry)
{
    if (entry != nullptr && !entry->inSystemImage)
        SmsStopRequest(SMS_STOP_MODE_RESTART, entry, SmsStopCompletion);
}

void SmsAddressSpaceRestartHandle(svrHandleT transaction, svrHandleT request)
{
    char name[SMS_ADDRESS_SPACE_NAME_MAX + 1] = "";
    const svrStatusT status =
        smsSvrApiPt_g->messages.MsgRemoveStringBounded(request, name, sizeof name);
    SmsRequestEnd(transaction, request);
    if (status == SVR_STATUS_SUCCESS)
        smsAddressSpaceRestart_f(SmsAddressSpaceFind(name));
}

void SmsUnitRestartHandle(svrHandleT transaction, svrHandleT request)
{
    SmsRequestEnd(transaction, request);
    SmsStopRequest(SMS_STOP_MODE_REBOOT, nullptr, SmsStopCompletion);
}

// Primitive 29: with a configuration name, that configuration is taken for
// the next boot only when the file exists, "tempconfig.ins" holds it and the
// unit will restart now; otherwise nothing changes.
void SmsUnitRestartWithConfigHandle(svrHandleT transaction, svrHandleT request)
{
    char name[SMS_FILE_NAME_SIZE] = "";
    const svrStatusT status =
        smsSvrApiPt_g->messages.MsgRemoveStringBounded(request, name, sizeof name);
    SmsRequestEnd(transaction, request);
    // No name: the usual configuration; an empty name: none at all this start.
    const BOOL given = status == SVR_STATUS_SUCCESS;
    if (!given && status != SVR_STATUS_NO_PARAMETER)
        return;
    if (SmsStopRefusedCheck(SMS_STOP_MODE_REBOOT, nullptr) != 0)
        return;
    if (given && (!SmsBootConfigSelect(name) || SmsTempConfigWrite() != 0))
        return;
    SmsStopRequest(SMS_STOP_MODE_REBOOT, nullptr, SmsStopCompletion);
}

void SmsNoActionHandle(svrHandleT transaction, svrHandleT request)
{
    SmsRequestEnd(transaction, request);
}

// A thread-failure report of the thread monitor, on the software manager's thread.
static void smsThreadFailure_f(svrHandleT subscription, uint32_t addressSpaceId, uint32_t threadId,
                               void *argument)
{
    smsAddressSpaceRestart_f(SmsAddressSpaceFindById(addressSpaceId));
}

BOOL SmsAddressSpaceFailureRegister()
{
    svrHandleT subscription = 0;
    return TmsExceptionNotifyRegister(smsThreadFailure_f, nullptr, &subscription) ==
                   TMS_STATUS_SUCCESS
               ? TRUE
               : FALSE;
}

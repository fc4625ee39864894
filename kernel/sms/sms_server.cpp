// The "SoftwareMgmtService" component: start-up, request registration and
// the requests that need install records and release packages, which this
// unit does not keep yet and answers with a failure.
#include "sms_server_int.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "sms_server";

const svrApiV2T *smsSvrApiPt_g = nullptr;

svrHandleT SmsReplyCreate()
{
    svrHandleT reply = 0;
    UTL_ASSERT_SVR(smsSvrApiPt_g->messages.MsgCreate(&reply));
    return reply;
}

void SmsRequestEnd(svrHandleT transaction, svrHandleT request)
{
    smsSvrApiPt_g->messages.MsgClose(request);
    smsSvrApiPt_g->transactions.TransactionStop(transaction);
}

void SmsReplySend(svrHandleT transaction, svrHandleT reply)
{
    if (smsSvrApiPt_g->MsgSend(transaction, reply) != SVR_STATUS_SUCCESS)
        smsSvrApiPt_g->messages.MsgClose(reply);
    smsSvrApiPt_g->transactions.TransactionStop(transaction);
}

// Primitives 2 to 5 and 9 to 11: a status that says the request cannot be
// served, so that no caller waits for ever.
static void smsNotAvailableHandle_f(svrHandleT transaction, svrHandleT request)
{
    smsSvrApiPt_g->messages.MsgClose(request);
    const svrHandleT reply = SmsReplyCreate();
    smsSvrApiPt_g->messages.MsgAddValue(reply, SMS_STATUS_NOT_AVAILABLE);
    SmsReplySend(transaction, reply);
}

// Primitive 1: the same failure, with its detail value 0.
static void smsInstallInfoSetHandle_f(svrHandleT transaction, svrHandleT request)
{
    smsSvrApiPt_g->messages.MsgClose(request);
    const svrHandleT reply = SmsReplyCreate();
    smsSvrApiPt_g->messages.MsgAddValue(reply, SMS_STATUS_NOT_AVAILABLE);
    smsSvrApiPt_g->messages.MsgAddValue(reply, 0);
    SmsReplySend(transaction, reply);
}

static void smsNoOpHandle_f(svrHandleT transaction, svrHandleT request)
{
    SmsRequestEnd(transaction, request);
}


struct smsHandlerEntryT {
    uint16_t primitive;
    BOOL twoWay;
    svrRequestHandlerT handler;
};

static constexpr smsHandlerEntryT smsHandlers_f[] = {
    {SMS_PRIM_INSTALL_INFO_SET, TRUE, smsInstallInfoSetHandle_f},
    {SMS_PRIM_INSTALL_INFO_GET, TRUE, smsNotAvailableHandle_f},
    {SMS_PRIM_BOOT_CONFIG_SET, TRUE, smsNotAvailableHandle_f},
    {SMS_PRIM_NAME_QUERY, TRUE, smsNotAvailableHandle_f},
    {SMS_PRIM_SYSTEM_RECORD_GET, TRUE, smsNotAvailableHandle_f},
    {SMS_PRIM_RELEASE_CONTENTS_GET, TRUE, smsNotAvailableHandle_f},
    {SMS_PRIM_PACKAGE_LIST_GET, TRUE, smsNotAvailableHandle_f},
    {SMS_PRIM_PACKAGE_INFO_GET, TRUE, smsNotAvailableHandle_f},
    {SMS_PRIM_UNLOAD_REGISTER, FALSE, SmsUnloadRegisterHandle},
    {SMS_PRIM_UNLOAD_READY, FALSE, SmsUnloadReadyHandle},
    {SMS_PRIM_CPU_UTILISATION_GET, TRUE, SmsCpuUtilisationGetHandle},
    {SMS_PRIM_CPU_UTILISATION_RESET, FALSE, SmsCpuUtilisationResetHandle},
    {SMS_PRIM_MEMORY_INFO_GET, TRUE, SmsMemoryInfoGetHandle},
    {SMS_PRIM_PARTITION_LIST_GET, TRUE, SmsPartitionListGetHandle},
    {SMS_PRIM_PARTITION_STOP, FALSE, SmsPartitionStopHandle},
    {SMS_PRIM_RESTART, FALSE, SmsRestartHandle},
    {SMS_PRIM_RESTART_WITH_CONFIG, FALSE, SmsRestartWithConfigHandle},
    {SMS_PRIM_NO_OP, FALSE, smsNoOpHandle_f},
};

static void smsOnStartup_f(const void *serverApi)
{
    smsSvrApiPt_g = static_cast<const svrApiV2T *>(serverApi);
    const svrHandleT component = SvrComponentHandleOfInterface(SmsGetRequiredInterface());
    UTL_ASSERT_TRUE(component != 0);
    for (const smsHandlerEntryT &entry : smsHandlers_f) {
        if (entry.twoWay)
            UTL_ASSERT_SVR(smsSvrApiPt_g->transactions.TransactionRegisterTwoWay(
                component, entry.primitive, entry.handler));
        else
            UTL_ASSERT_SVR(smsSvrApiPt_g->transactions.TransactionRegisterOneWay(
                component, entry.primitive, entry.handler));
    }
    SmsAddressSpaceEnter(SMS_SYSTEM_PARTITION_NAME, OsAddressSpaceUniqueIdGet());
    UTL_ASSERT_SVR(SmsUtilisationStart());
}

static const svrRequiredInterfaceT smsRequiredInterface_f = {
    smsOnStartup_f, nullptr, nullptr, nullptr, nullptr,
};

const char *SmsGetComponentName() { return SMS_INTERFACE_NAME; }
uint32_t SmsGetComponentVersion() { return SMS_INTERFACE_VERSION; }
const svrRequiredInterfaceT *SmsGetRequiredInterface() { return &smsRequiredInterface_f; }

// The "SoftwareMgmtService" component: its callbacks, the table of its
// requests and the reply steps every handler shares.
#include "sms_install_int.h"
#include "sms_package.h"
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

struct smsHandlerEntryT {
    uint16_t primitive;
    BOOL twoWay;
    svrRequestHandlerT handler;
};

static constexpr smsHandlerEntryT smsHandlers_f[] = {
    {SMS_PRIM_INSTALL_INFO_SET, TRUE, SmsInstallInfoSetHandle},
    {SMS_PRIM_INSTALL_INFO_GET, TRUE, SmsInstallInfoGetHandle},
    {SMS_PRIM_BOOT_CONFIG_SET, TRUE, SmsConfigNameSetHandle},
    {SMS_PRIM_NAME_QUERY, TRUE, SmsConfigNameGetHandle},
    {SMS_PRIM_SYSTEM_RECORD_GET, TRUE, SmsBootRecordGetHandle},
    {SMS_PRIM_RELEASE_CONTENTS_GET, TRUE, SmsPackageDirectoryGetHandle},
    {SMS_PRIM_PACKAGE_LIST_GET, TRUE, SmsPackageListGetHandle},
    {SMS_PRIM_PACKAGE_INFO_GET, TRUE, SmsPackageInfoGetHandle},
    {SMS_PRIM_UNLOAD_REGISTER, FALSE, SmsThreadRegisterHandle},
    {SMS_PRIM_UNLOAD_READY, FALSE, SmsThreadDeregisterHandle},
    {SMS_PRIM_CPU_UTILISATION_GET, TRUE, SmsCpuUtilisationGetHandle},
    {SMS_PRIM_CPU_UTILISATION_RESET, FALSE, SmsCpuUtilisationResetHandle},
    {SMS_PRIM_MEMORY_INFO_GET, TRUE, SmsMemoryInfoGetHandle},
    {SMS_PRIM_PARTITION_LIST_GET, TRUE, SmsPartitionListGetHandle},
    {SMS_PRIM_BOOT_KEY_GET, TRUE, SmsBootKeyGetHandle},
    {SMS_PRIM_SECURITY_MODE_GET, TRUE, SmsSecurityModeGetHandle},
    {SMS_PRIM_PARTITION_STOP, FALSE, SmsAddressSpaceRestartHandle},
    {SMS_PRIM_RESTART, FALSE, SmsUnitRestartHandle},
    {SMS_PRIM_RESTART_WITH_CONFIG, FALSE, SmsUnitRestartWithConfigHandle},
    {SMS_PRIM_NO_OP, FALSE, SmsNoActionHandle},
    {SMS_PRIM_BOOT_LOADER_INFO_GET, TRUE, SmsBootLoaderInfoGetHandle},
};

void SmsHandlersRegister()
{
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
}

static const svrRequiredInterfaceT smsRequiredInterface_f = {
    SmsOnStartup, nullptr, nullptr, nullptr, nullptr,
};

const char *SmsGetComponentName() { return SMS_INTERFACE_NAME; }
uint32_t SmsGetComponentVersion() { return SMS_INTERFACE_VERSION; }
const svrRequiredInterfaceT *SmsGetRequiredInterface() { return &smsRequiredInterface_f; }

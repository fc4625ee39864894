// The software-manager client's interface state and its two transaction
// patterns.
#include "sms_interface_int.h"
#include "svr_interface.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "sms_interface";

svrHandleT smsSvrIfaceHandle_f = 0;
const svrClientApiV2T *smsSvrIfaceApiPt_f = nullptr;
BOOL smsInitialised_f = FALSE;

BOOL SmsInterfaceInitialise()
{
    if (smsInitialised_f)
        return FALSE;
    if (SvrIfaceRegisterServerInterfaceV2(SMS_INTERFACE_NAME, SMS_INTERFACE_VERSION,
                                          &smsSvrIfaceHandle_f, &smsSvrIfaceApiPt_f) !=
        SVR_STATUS_SUCCESS)
        return FALSE;
    smsInitialised_f = TRUE;
    return TRUE;
}

svrHandleT SmsRequestCreate()
{
    svrHandleT request = 0;
    UTL_ASSERT_SVR(smsSvrIfaceApiPt_f->messages.MsgCreate(&request));
    return request;
}

svrHandleT SmsTransactionTwoWay(uint16_t primitive, svrHandleT request)
{
    svrHandleT transaction = 0;
    svrHandleT reply = 0;
    if (smsSvrIfaceApiPt_f->TransactionStartTwoWayBlocking(primitive, smsSvrIfaceHandle_f,
                                                           &transaction) != SVR_STATUS_SUCCESS) {
        smsSvrIfaceApiPt_f->messages.MsgClose(request);
        UtlTrap(UTL_TRAP_SERVER_CONNECTION_LOST);
        return 0;
    }
    if (smsSvrIfaceApiPt_f->MsgSend(transaction, request) != SVR_STATUS_SUCCESS ||
        smsSvrIfaceApiPt_f->MsgReceive(transaction, &reply) != SVR_STATUS_SUCCESS) {
        smsSvrIfaceApiPt_f->TransactionStop(transaction);
        UtlTrap(UTL_TRAP_SERVER_CONNECTION_LOST);
        return 0;
    }
    smsSvrIfaceApiPt_f->TransactionStop(transaction);
    return reply;
}

void SmsTransactionOneWay(uint16_t primitive, svrHandleT request)
{
    svrHandleT transaction = 0;
    if (smsSvrIfaceApiPt_f->TransactionStartOneWay(primitive, smsSvrIfaceHandle_f, &transaction) !=
        SVR_STATUS_SUCCESS) {
        smsSvrIfaceApiPt_f->messages.MsgClose(request);
        UtlTrap(UTL_TRAP_SERVER_CONNECTION_LOST);
        return;
    }
    if (smsSvrIfaceApiPt_f->MsgSend(transaction, request) != SVR_STATUS_SUCCESS) {
        smsSvrIfaceApiPt_f->TransactionStop(transaction);
        UtlTrap(UTL_TRAP_SERVER_CONNECTION_LOST);
        return;
    }
    smsSvrIfaceApiPt_f->TransactionStop(transaction);
}

BOOL SmsInterfaceIsInitialised() { return smsInitialised_f; }

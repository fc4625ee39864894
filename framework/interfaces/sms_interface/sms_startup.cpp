// The start-up questions of the application: verbose start-up (the boot
// key) and security mode, each answered by one boolean.
#include "sms_interface_int.h"

// A two-way request without arguments and its boolean answer; FALSE when
// the reply lacks it.
static BOOL smsFlagQuery_f(uint16_t primitive)
{
    const svrMsgBlockV2T &msg = smsSvrIfaceApiPt_f->messages;
    const svrHandleT reply = SmsTransactionTwoWay(primitive, SmsRequestCreate());
    BOOL flag = FALSE;
    const BOOL taken = msg.MsgRemoveBoolean(reply, &flag) == SVR_STATUS_SUCCESS ? TRUE : FALSE;
    msg.MsgClose(reply);
    return taken && flag != FALSE ? TRUE : FALSE;
}

uint32_t SmsStartupVerboseGet() { return smsFlagQuery_f(SMS_PRIM_BOOT_KEY_GET); }

BOOL SmsSecurityModeGet() { return smsFlagQuery_f(SMS_PRIM_SECURITY_MODE_GET); }

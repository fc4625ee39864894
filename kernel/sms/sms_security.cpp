// Security mode as the software manager tells it (primitive 22): on while
// the marker file on flash holds the marker text that ENABLE SYSTEM
// SECURITY_MODE writes.
#include <cstring>

#include "sms_install_int.h"

BOOL SmsSecurityModeOn()
{
    // One byte more than the marker, so that a longer file is seen as such.
    uint8_t content[SMS_SECURITY_MODE_MARKER_LENGTH + 1] = {};
    uint32_t length = 0;
    if (SmsInstallFileOps()->Read(SMS_SECURITY_MODE_FILE, content, sizeof content, &length) !=
        SMS_STATUS_SUCCESS)
        return FALSE;
    return length == SMS_SECURITY_MODE_MARKER_LENGTH &&
                   std::memcmp(content, SMS_SECURITY_MODE_MARKER, length) == 0
               ? TRUE
               : FALSE;
}

void SmsSecurityModeGetHandle(svrHandleT transaction, svrHandleT request)
{
    smsSvrApiPt_g->messages.MsgClose(request);
    const svrHandleT reply = SmsReplyCreate();
    smsSvrApiPt_g->messages.MsgAddBoolean(reply, SmsSecurityModeOn());
    SmsReplySend(transaction, reply);
}

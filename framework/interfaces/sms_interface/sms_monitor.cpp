// CPU and memory use as the software manager measures them.
#include "sms_interface_int.h"

// Exchanges a request whose reply is a validity flag and, when TRUE, a
// structure of `size` bytes decoded into the caller's record.
static BOOL smsValidRecordGet_f(uint16_t primitive, uint8_t *image, uint32_t size)
{
    const svrMsgBlockV2T &msg = smsSvrIfaceApiPt_f->messages;
    const svrHandleT reply = SmsTransactionTwoWay(primitive, SmsRequestCreate());
    BOOL valid = FALSE;
    msg.MsgRemoveBoolean(reply, &valid);
    if (valid && msg.MsgRemoveStructure(reply, image, size) != SVR_STATUS_SUCCESS)
        valid = FALSE;
    msg.MsgClose(reply);
    return valid;
}

BOOL SmsCpuUtilisationGet(smsCpuUtilisationT *record)
{
    if (record == nullptr)
        return FALSE;
    uint8_t image[SMS_CPU_RECORD_SIZE];
    const BOOL valid = smsValidRecordGet_f(SMS_PRIM_CPU_UTILISATION_GET, image, sizeof image);
    if (valid)
        SmsCpuUtilisationDecode(image, record);
    return valid;
}

void SmsCpuUtilisationReset()
{
    SmsTransactionOneWay(SMS_PRIM_CPU_UTILISATION_RESET, SmsRequestCreate());
}

BOOL SmsMemoryInfoGet(smsMemoryInfoT *record)
{
    if (record == nullptr)
        return FALSE;
    uint8_t image[SMS_MEMORY_RECORD_SIZE];
    const BOOL valid = smsValidRecordGet_f(SMS_PRIM_MEMORY_INFO_GET, image, sizeof image);
    if (valid)
        SmsMemoryInfoDecode(image, record);
    return valid;
}

// Install records, boot configuration and the system record.
#include "sms_interface_int.h"

smsStatusT SmsInstallInfoSet(uint32_t kind, const smsInstallInfoT *record, uint32_t *detail)
{
    if (record == nullptr)
        return SMS_STATUS_NULL_POINTER;
    uint8_t image[SMS_INSTALL_RECORD_SIZE];
    SmsInstallInfoEncode(record, image);
    const svrMsgBlockV2T &msg = smsSvrIfaceApiPt_f->messages;
    const svrHandleT request = SmsRequestCreate();
    msg.MsgAddValue(request, kind);
    msg.MsgAddStructure(request, image, sizeof image);
    const svrHandleT reply = SmsTransactionTwoWay(SMS_PRIM_INSTALL_INFO_SET, request);

    valueT status = SMS_STATUS_SUCCESS;
    msg.MsgRemoveValue(reply, &status);
    if (status != SMS_STATUS_SUCCESS) {
        valueT value = 0;
        if (msg.MsgRemoveValue(reply, &value) == SVR_STATUS_SUCCESS && detail != nullptr)
            *detail = value;
    }
    msg.MsgClose(reply);
    return status;
}

smsStatusT SmsInstallInfoGet(uint32_t kind, smsInstallInfoT *record)
{
    if (record == nullptr)
        return SMS_STATUS_NULL_POINTER;
    const svrMsgBlockV2T &msg = smsSvrIfaceApiPt_f->messages;
    const svrHandleT request = SmsRequestCreate();
    msg.MsgAddValue(request, kind);
    const svrHandleT reply = SmsTransactionTwoWay(SMS_PRIM_INSTALL_INFO_GET, request);

    uint8_t image[SMS_INSTALL_RECORD_SIZE];
    const svrStatusT removed = msg.MsgRemoveStructure(reply, image, sizeof image);
    msg.MsgClose(reply);
    if (removed != SVR_STATUS_SUCCESS)
        return SMS_STATUS_RECORD_MISSING;
    SmsInstallInfoDecode(image, record);
    return SMS_STATUS_SUCCESS;
}

smsStatusT SmsBootConfigSet(const char *fileName)
{
    if (fileName == nullptr)
        return SMS_STATUS_NULL_POINTER;
    const svrMsgBlockV2T &msg = smsSvrIfaceApiPt_f->messages;
    const svrHandleT request = SmsRequestCreate();
    msg.MsgAddString(request, fileName);
    const svrHandleT reply = SmsTransactionTwoWay(SMS_PRIM_BOOT_CONFIG_SET, request);

    valueT status = SMS_STATUS_SUCCESS;
    msg.MsgRemoveValue(reply, &status);
    msg.MsgClose(reply);
    return status;
}

smsStatusT SmsNameQuery(char *buffer, uint32_t size, BOOL current)
{
    if (buffer == nullptr)
        return SMS_STATUS_NULL_POINTER;
    const svrMsgBlockV2T &msg = smsSvrIfaceApiPt_f->messages;
    const svrHandleT request = SmsRequestCreate();
    msg.MsgAddBoolean(request, current);
    const svrHandleT reply = SmsTransactionTwoWay(SMS_PRIM_NAME_QUERY, request);

    valueT status = SMS_STATUS_SUCCESS;
    msg.MsgRemoveValue(reply, &status);
    if (status == SMS_STATUS_SUCCESS && size > 0)
        msg.MsgRemoveStringBounded(reply, buffer, size);
    msg.MsgClose(reply);
    return status;
}

smsStatusT SmsSystemRecordGet(smsSystemRecordT *record)
{
    if (record == nullptr)
        return SMS_STATUS_NULL_POINTER;
    const svrMsgBlockV2T &msg = smsSvrIfaceApiPt_f->messages;
    const svrHandleT reply = SmsTransactionTwoWay(SMS_PRIM_SYSTEM_RECORD_GET, SmsRequestCreate());

    smsSystemRecordT received;
    const svrStatusT removed = msg.MsgRemoveStructure(reply, received.bytes, sizeof received.bytes);
    msg.MsgClose(reply);
    if (removed != SVR_STATUS_SUCCESS)
        return SMS_STATUS_RECORD_MISSING;
    *record = received;
    return SMS_STATUS_SUCCESS;
}

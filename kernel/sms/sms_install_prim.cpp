// Requests on the installation records, the configuration name and the
// boot key (primitives 1 to 4 and 21 of "SoftwareMgmtService").
#include "board_boot.h"
#include "sms_install_int.h"

namespace {

// The field flags ride in the low bits of a change request's kind word.
constexpr uint32_t fieldFlagsMask_f = SMS_INSTALL_FIELD_RELEASE | SMS_INSTALL_FIELD_PATCH |
                                      SMS_INSTALL_FIELD_GUI | SMS_INSTALL_FIELD_HELP;

void statusReply_f(svrHandleT transaction, uint32_t status)
{
    const svrHandleT reply = SmsReplyCreate();
    smsSvrApiPt_g->messages.MsgAddValue(reply, status);
    SmsReplySend(transaction, reply);
}

// The index of a request; FALSE when the request carries none.
BOOL indexTake_f(svrHandleT request, uint32_t *index)
{
    valueT value = 0;
    if (smsSvrApiPt_g->messages.MsgRemoveValue(request, &value) != SVR_STATUS_SUCCESS)
        return FALSE;
    *index = value;
    return TRUE;
}

}  // namespace

void SmsInstallInfoSetHandle(svrHandleT transaction, svrHandleT request)
{
    const svrMsgBlockV2T &msg = smsSvrApiPt_g->messages;
    uint32_t index = 0;
    uint8_t image[SMS_INSTALL_RECORD_SIZE] = {};
    const BOOL taken = indexTake_f(request, &index) &&
                       msg.MsgRemoveStructure(request, image, sizeof image) == SVR_STATUS_SUCCESS;
    msg.MsgClose(request);

    uint32_t status = SMS_INSTALL_STATUS_FILE;
    uint32_t failedField = 0;
    if (taken && index < SMS_INSTALL_INDEX_COUNT) {
        smsInstallInfoT values{};
        SmsInstallInfoDecode(image, &values);  // every name ends inside its field
        status = SmsInstallRecordSet(index, &values, values.firstWord & fieldFlagsMask_f,
                                     &failedField);
    }
    const svrHandleT reply = SmsReplyCreate();
    msg.MsgAddValue(reply, status);
    if (status != SMS_STATUS_SUCCESS)
        msg.MsgAddValue(reply, failedField);
    SmsReplySend(transaction, reply);
}

void SmsInstallInfoGetHandle(svrHandleT transaction, svrHandleT request)
{
    uint32_t index = SMS_INSTALL_INDEX_COUNT;
    if (!indexTake_f(request, &index))
        index = SMS_INSTALL_INDEX_COUNT;
    smsSvrApiPt_g->messages.MsgClose(request);

    // Another index answers an all-zero record.
    uint8_t image[SMS_INSTALL_RECORD_SIZE] = {};
    if (const smsInstallInfoT *record = SmsInstallRecordGet(index); record != nullptr)
        SmsInstallInfoEncode(record, image);
    const svrHandleT reply = SmsReplyCreate();
    smsSvrApiPt_g->messages.MsgAddStructure(reply, image, sizeof image);
    SmsReplySend(transaction, reply);
}

void SmsConfigNameSetHandle(svrHandleT transaction, svrHandleT request)
{
    char name[SMS_FILE_NAME_SIZE] = {};
    const svrStatusT taken =
        smsSvrApiPt_g->messages.MsgRemoveStringBounded(request, name, sizeof name);
    smsSvrApiPt_g->messages.MsgClose(request);
    name[SMS_FILE_NAME_SIZE - 1] = '\0';
    // A name longer than 260 characters is refused, not cut.
    statusReply_f(transaction,
                  taken == SVR_STATUS_SUCCESS ? SmsConfigNameSet(name) : SMS_INSTALL_STATUS_FILE);
}

void SmsConfigNameGetHandle(svrHandleT transaction, svrHandleT request)
{
    const svrMsgBlockV2T &msg = smsSvrApiPt_g->messages;
    BOOL current = FALSE;
    const BOOL taken = msg.MsgRemoveBoolean(request, &current) == SVR_STATUS_SUCCESS ? TRUE : FALSE;
    msg.MsgClose(request);

    char name[SMS_FILE_NAME_SIZE] = {};
    const uint32_t status =
        taken ? SmsConfigNameGet(current ? TRUE : FALSE, name) : SMS_INSTALL_STATUS_FILE;
    const svrHandleT reply = SmsReplyCreate();
    msg.MsgAddValue(reply, status);
    msg.MsgAddString(reply, name);
    SmsReplySend(transaction, reply);
}

void SmsBootKeyGetHandle(svrHandleT transaction, svrHandleT request)
{
    smsSvrApiPt_g->messages.MsgClose(request);
    uint8_t key = 0;
    BootInfoBootKeyGet(&key);
    const svrHandleT reply = SmsReplyCreate();
    smsSvrApiPt_g->messages.MsgAddBoolean(reply, key == 'd' || key == 'D' ? TRUE : FALSE);
    SmsReplySend(transaction, reply);
}

// The file server's self-tests: the test named by the first option runs in
// the server, which prints its progress to the caller's session and returns
// a verdict and a report.
#include "file_interface_int.h"

int32_t FileIfaceSelfTest(const fileSelfTestOutputT *output, char *report, uint32_t reportSize,
                          const char *option1, const char *option2, const char *option3,
                          const char *option4, const char *option5, const char *option6)
{
    if (output == nullptr || report == nullptr) {
        FileIfaceRefuseNull(nullptr);
        return FILE_SELF_TEST_BAD_OPTIONS;
    }
    report[0] = '\0';
    if (!FileIfaceStart(nullptr))
        return FILE_SELF_TEST_BAD_OPTIONS;
    if (reportSize == UINT32_MAX) {
        FileIfaceRefuse(FILE_STATUS_INVALID_ARGUMENTS, nullptr);
        return FILE_SELF_TEST_BAD_OPTIONS;
    }
    const svrMsgBlockV1T &messages = fileIfaceApiPt_g->messages;
    const svrHandleT message = FileIfaceMsgCreate();
    BOOL built = FileMsgSelfTestOutputAdd(message, output) == SVR_STATUS_SUCCESS &&
                 messages.MsgAddValue(message, reportSize) == SVR_STATUS_SUCCESS;
    for (const char *option : {option1, option2, option3, option4, option5, option6})
        built = built && messages.MsgAddBoolean(message, option != nullptr) == SVR_STATUS_SUCCESS &&
                (option == nullptr || messages.MsgAddString(message, option) == SVR_STATUS_SUCCESS);
    if (!FileIfaceMsgBuilt(message, built, nullptr))
        return FILE_SELF_TEST_BAD_OPTIONS;
    const svrHandleT reply = FileIfaceTransact(FILE_PRIM_SELF_TEST, message);
    if (reply == 0) {
        FileIfaceRefuse(FILE_STATUS_FAILURE, nullptr);
        return FILE_SELF_TEST_BAD_OPTIONS;
    }
    valueT result = static_cast<valueT>(FILE_SELF_TEST_BAD_OPTIONS);
    if (messages.MsgRemoveValue(reply, &result) == SVR_STATUS_SUCCESS)
        FileMsgTextRemove(reply, report, reportSize + 1);
    else
        fileIfaceLastStatus_g = {FILE_STATUS_FAILURE, 0};
    messages.MsgClose(reply);
    return static_cast<int32_t>(result);
}

int32_t FileIfaceTestRun(const fileSelfTestOutputT *output, char *report, uint32_t reportSize,
                         const char *device, const char *option1, const char *option2,
                         const char *option3, const char *option4)
{
    return FileIfaceSelfTest(output, report, reportSize, device, option1, option2, option3,
                             option4, nullptr);
}

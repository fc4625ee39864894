// Reading the elements of a request and answering it: every reply starts
// with the status, and the first failure of a request is the one it carries.
#include "file_server_int.h"
#include "utl_string.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "file_server_request";

void FileStatusSet(fileStatusT *status, uint32_t code)
{
    if (status->code == FILE_CODE_SUCCESS)
        *status = {code, 0};
}

void FileTextCut(const char *text, char *out, uint32_t size, fileStatusT *status)
{
    if (UtlStringCopyBounded(out, text, size) != 0)
        FileStatusSet(status, FILE_CODE_TRUNCATED);
}

void FileRequestTextTake(svrHandleT request, char *buffer, uint32_t size, fileStatusT *status)
{
    buffer[0] = '\0';
    const svrStatusT taken = fileSvrApiPt_g->messages.MsgRemoveStringBounded(request, buffer, size);
    if (taken == SVR_STATUS_PARAMETER_SIZE_TOO_SMALL)
        FileStatusSet(status, FILE_CODE_NAME_TOO_LONG);
    else if (taken != SVR_STATUS_SUCCESS)
        FileStatusSet(status, FILE_CODE_MISSING_ARGUMENT);
    buffer[size - 1] = '\0';
}

uint32_t FileRequestWordTake(svrHandleT request, fileStatusT *status)
{
    uint32_t value = 0;
    if (FileMsgWordRemove(request, &value) != SVR_STATUS_SUCCESS) {
        FileStatusSet(status, FILE_CODE_MISSING_ARGUMENT);
        return 0;
    }
    return value;
}

uint32_t FileRequestValueTake(svrHandleT request, fileStatusT *status)
{
    valueT value = 0;
    if (fileSvrApiPt_g->messages.MsgRemoveValue(request, &value) != SVR_STATUS_SUCCESS) {
        FileStatusSet(status, FILE_CODE_MISSING_ARGUMENT);
        return 0;
    }
    return value;
}

void FileRequestArgsTake(svrHandleT request, uint32_t texts, uint32_t words, fileArgsT *args,
                         fileStatusT *status)
{
    *args = {};
    for (uint32_t index = 0; index < texts; ++index)
        FileRequestTextTake(request, args->text[index], FILE_SERVER_TEXT_SIZE, status);
    for (uint32_t index = 0; index < words; ++index)
        args->word[index] = FileRequestWordTake(request, status);
    FileRequestClose(request);
}

void FileRequestClose(svrHandleT request)
{
    fileSvrApiPt_g->messages.MsgClose(request);
}

svrHandleT FileReplyCreate(const fileStatusT *status)
{
    svrHandleT reply = 0;
    UTL_ASSERT_SVR(fileSvrApiPt_g->messages.MsgCreate(&reply));
    FileMsgStatusAdd(reply, status);
    return reply;
}

void FileReplySend(svrHandleT transaction, svrHandleT reply)
{
    StorageReplyEnd(fileSvrApiPt_g, transaction, reply);
}

void FileReplyStatusSend(svrHandleT transaction, const fileStatusT *status)
{
    FileReplySend(transaction, FileReplyCreate(status));
}

// Text files: opened in the server's text mode and named by the reference of
// kind 1; lines are read and written by two primitives of their own.
#include "file_interface_int.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "file_text";

namespace {

// Runs a text message and takes the reply's status; returns the reply (the
// caller closes it), or 0 when none came (code 1).
svrHandleT textTransact(uint16_t primitive, svrHandleT message)
{
    const svrHandleT reply = FileIfaceTransact(primitive, message);
    if (reply == 0 || FileMsgStatusRemove(reply, &fileIfaceLastStatus_g) != SVR_STATUS_SUCCESS)
        fileIfaceLastStatus_g = {FILE_STATUS_FAILURE, 0};
    return reply;
}

}  // namespace

fileHandleT FileIfaceTextOpen(const char *name, uint32_t mode, uint32_t *errorWord)
{
    return FileIfaceOpenRequest(name, mode, FILE_KIND_TEXT, errorWord);
}

BOOL FileIfaceTextClose(fileHandleT handle, uint32_t *errorWord)
{
    FileIfacePieceForget(handle);
    return FileIfaceRefCommand(FILE_PRIM_CLOSE, FILE_KIND_TEXT, handle, errorWord);
}

BOOL FileIfaceTextFlush(fileHandleT handle, uint32_t *errorWord)
{
    return FileIfaceRefCommand(FILE_PRIM_FLUSH, FILE_KIND_TEXT, handle, errorWord);
}

BOOL FileIfaceTextAtEnd(fileHandleT handle, uint32_t *errorWord)
{
    return FileIfaceRefWordGet(FILE_PRIM_AT_END, FILE_KIND_TEXT, handle, errorWord) != 0;
}

BOOL FileIfaceTextRewind(fileHandleT handle, uint32_t *errorWord)
{
    return FileIfaceRefCommand(FILE_PRIM_REWIND, FILE_KIND_TEXT, handle, errorWord);
}

BOOL FileIfaceTextTruncate(fileHandleT handle, uint32_t *errorWord)
{
    return FileIfaceRefCommand(FILE_PRIM_TRUNCATE, FILE_KIND_TEXT, handle, errorWord);
}

char *FileIfaceTextLineRead(fileHandleT handle, char *buffer, uint32_t size, uint32_t *errorWord)
{
    if (buffer == nullptr) {
        FileIfaceRefuseNull(errorWord);
        return nullptr;
    }
    buffer[0] = '\0';
    if (!FileIfaceStart(errorWord))
        return buffer;
    if (size == UINT32_MAX) {
        FileIfaceRefuse(FILE_STATUS_INVALID_ARGUMENTS, errorWord);
        return buffer;
    }
    const svrMsgBlockV1T &messages = fileIfaceApiPt_g->messages;
    const svrHandleT message = FileIfaceMsgCreate();
    UTL_ASSERT_SVR(FileMsgHandleAdd(message, &handle));
    UTL_ASSERT_SVR(messages.MsgAddValue(message, size));
    const svrHandleT reply = textTransact(FILE_PRIM_TEXT_LINE_READ, message);
    if (reply != 0) {
        // A line longer than size characters arrives cut.
        valueT length = 0;
        if (messages.MsgRemoveValue(reply, &length) == SVR_STATUS_SUCCESS) {
            const svrStatusT taken = messages.MsgRemoveStringBounded(reply, buffer, size + 1);
            if (taken != SVR_STATUS_SUCCESS && taken != SVR_STATUS_PARAMETER_SIZE_TOO_SMALL)
                buffer[0] = '\0';
        }
        buffer[size] = '\0';
        messages.MsgClose(reply);
    }
    FileIfaceFinish(errorWord);
    return buffer;
}

BOOL FileIfaceTextPut(fileHandleT handle, const char *text, BOOL lineEnd, uint32_t *errorWord)
{
    if (text == nullptr)
        return FileIfaceRefuseNull(errorWord);
    if (!FileIfaceStart(errorWord))
        return FALSE;
    const svrMsgBlockV1T &messages = fileIfaceApiPt_g->messages;
    const svrHandleT message = FileIfaceMsgCreate();
    const BOOL built = FileMsgHandleAdd(message, &handle) == SVR_STATUS_SUCCESS &&
                       messages.MsgAddBoolean(message, lineEnd) == SVR_STATUS_SUCCESS &&
                       messages.MsgAddString(message, text) == SVR_STATUS_SUCCESS;
    if (!FileIfaceMsgBuilt(message, built, errorWord))
        return FALSE;
    const svrHandleT reply = textTransact(FILE_PRIM_TEXT_WRITE, message);
    if (reply != 0)
        messages.MsgClose(reply);
    return FileIfaceFinish(errorWord);
}

BOOL FileIfaceTextWrite(fileHandleT handle, const char *text, uint32_t *errorWord)
{
    return FileIfaceTextPut(handle, text, FALSE, errorWord);
}

BOOL FileIfaceTextLineWrite(fileHandleT handle, const char *text, uint32_t *errorWord)
{
    return FileIfaceTextPut(handle, text, TRUE, errorWord);
}

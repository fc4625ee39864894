// Diagnostics of the file server's file system: its texts, its self-test,
// and the primitives the server answers "not implemented" (raw block access,
// name values, device texts), carried faithfully all the same.
#include "file_interface_int.h"

namespace {

char fsBuildDate_f[FILE_FS_DATE_TEXT_SIZE];
char fsBuildTime_f[FILE_FS_DATE_TEXT_SIZE];
char fsNotice_f[FILE_FS_LONG_TEXT_SIZE];
char fsName_f[FILE_FS_LONG_TEXT_SIZE];
char fsVersion_f[FILE_FS_VERSION_TEXT_SIZE];
char fsErrorText_f[FILE_FS_LONG_TEXT_SIZE];

// A text of the file system into one of the static buffers of size bytes.
const char *fsTextGet(uint16_t primitive, char *buffer, uint32_t size, uint32_t *errorWord)
{
    const fileRequestT request = {primitive};
    return FileIfaceTextGet(&request, buffer, size - 1, errorWord);
}

// The bytes of count blocks of size bytes, when that fits a 32-bit length.
BOOL blockLengthGet(const fileBlockRequestT *request, uint32_t *length)
{
    const uint64_t total = static_cast<uint64_t>(request->count) * request->size;
    if (total > UINT32_MAX)
        return FALSE;
    *length = static_cast<uint32_t>(total);
    return TRUE;
}

// Checks the arguments of a block transfer and builds its message (device,
// block request); 0 when refused.
svrHandleT blockRequestMake(const char *device, const fileBlockRequestT *request,
                            const void *buffer, uint32_t *length, uint32_t *errorWord)
{
    if (device == nullptr || request == nullptr || buffer == nullptr) {
        FileIfaceRefuseNull(errorWord);
        return 0;
    }
    if (!FileIfaceStart(errorWord))
        return 0;
    if (!blockLengthGet(request, length)) {
        FileIfaceRefuse(FILE_STATUS_INVALID_ARGUMENTS, errorWord);
        return 0;
    }
    const svrHandleT message = FileIfaceMsgCreate();
    const BOOL built =
        fileIfaceApiPt_g->messages.MsgAddString(message, device) == SVR_STATUS_SUCCESS &&
        FileMsgBlockRequestAdd(message, request) == SVR_STATUS_SUCCESS;
    return FileIfaceMsgBuilt(message, built, errorWord) ? message : 0;
}

// Runs a block message and takes the status and the result word; returns the
// reply (the caller closes it) or 0.
svrHandleT blockTransact(uint16_t primitive, svrHandleT message)
{
    const svrHandleT reply = FileIfaceTransact(primitive, message);
    if (reply == 0 || FileMsgStatusRemove(reply, &fileIfaceLastStatus_g) != SVR_STATUS_SUCCESS) {
        fileIfaceLastStatus_g = {FILE_STATUS_FAILURE, 0};
        return reply;
    }
    uint32_t result = 0;
    FileMsgWordRemove(reply, &result);
    return reply;
}

}  // namespace

const char *FileIfaceFsBuildDateGet(uint32_t *errorWord)
{
    return fsTextGet(FILE_PRIM_FS_BUILD_DATE_GET, fsBuildDate_f, sizeof fsBuildDate_f, errorWord);
}

const char *FileIfaceFsBuildTimeGet(uint32_t *errorWord)
{
    return fsTextGet(FILE_PRIM_FS_BUILD_TIME_GET, fsBuildTime_f, sizeof fsBuildTime_f, errorWord);
}

const char *FileIfaceFsNoticeGet(uint32_t *errorWord)
{
    return fsTextGet(FILE_PRIM_FS_NOTICE_GET, fsNotice_f, sizeof fsNotice_f, errorWord);
}

const char *FileIfaceFsNameGet(uint32_t *errorWord)
{
    return fsTextGet(FILE_PRIM_FS_NAME_GET, fsName_f, sizeof fsName_f, errorWord);
}

const char *FileIfaceFsVersionGet(uint32_t *errorWord)
{
    return fsTextGet(FILE_PRIM_FS_VERSION_GET, fsVersion_f, sizeof fsVersion_f, errorWord);
}

// The server's status for this text is always 0; only a code it did set
// reaches the last status.
const char *FileIfaceFsErrorTextGet(uint32_t number, uint32_t *errorWord)
{
    fsErrorText_f[0] = '\0';
    if (!FileIfaceStart(errorWord))
        return fsErrorText_f;
    const auto numberImage = FileWordImage(number);
    fileStatusT status = {};
    FileIfaceRequest(FILE_PRIM_FS_ERROR_TEXT_GET, nullptr, nullptr, numberImage.data(),
                     FILE_WORD_SIZE, nullptr, 0, fsErrorText_f, sizeof fsErrorText_f, &status);
    fsErrorText_f[sizeof fsErrorText_f - 1] = '\0';
    if (status.code != FILE_STATUS_SUCCESS)
        fileIfaceLastStatus_g = status;
    FileIfaceFinish(errorWord);
    return fsErrorText_f;
}

BOOL FileIfaceFsSelfTest(const char *device, uint32_t *errorWord)
{
    const fileRequestT request = {FILE_PRIM_FS_SELF_TEST, 1, device};
    return FileIfaceWordGet(&request, errorWord) != 0;
}

BOOL FileIfaceDiagNameValue(const char *name, uint32_t *result, uint32_t *errorWord)
{
    const fileRequestT request = {FILE_PRIM_DIAG_NAME_VALUE, 1, name};
    return FileIfaceWordInto(&request, result, errorWord);
}

BOOL FileIfaceDiagReset(uint32_t *errorWord)
{
    const fileRequestT request = {FILE_PRIM_DIAG_RESET};
    return FileIfaceCommand(&request, errorWord);
}

BOOL FileIfaceDiagDeviceText(const char *device, char *buffer, uint32_t *errorWord)
{
    const fileRequestT request = {FILE_PRIM_DIAG_DEVICE_TEXT, 1, device};
    FileIfaceTextGet(&request, buffer, FILE_DIAG_DEVICE_TEXT_SIZE - 1, errorWord);
    return fileIfaceLastStatus_g.code == FILE_STATUS_SUCCESS;
}

BOOL FileIfaceBlockRead(const char *device, const fileBlockRequestT *request, void *buffer,
                        uint32_t *errorWord)
{
    uint32_t length = 0;
    const svrHandleT message = blockRequestMake(device, request, buffer, &length, errorWord);
    if (message == 0)
        return FALSE;
    const svrHandleT reply = blockTransact(FILE_PRIM_BLOCK_READ, message);
    if (reply != 0) {
        uint32_t received = 0;
        // At most the blocks asked for reach the buffer.
        if (fileIfaceApiPt_g->messages.MsgRemoveBytesBounded(reply, buffer, length, &received) ==
                SVR_STATUS_PARAMETER_SIZE_TOO_SMALL &&
            fileIfaceLastStatus_g.code == FILE_STATUS_SUCCESS)
            fileIfaceLastStatus_g = {FILE_STATUS_READ_ERROR, 0};
        fileIfaceApiPt_g->messages.MsgClose(reply);
    }
    return FileIfaceFinish(errorWord);
}

BOOL FileIfaceBlockWrite(const char *device, const fileBlockRequestT *request,
                         const void *buffer, uint32_t *errorWord)
{
    uint32_t length = 0;
    const svrHandleT message = blockRequestMake(device, request, buffer, &length, errorWord);
    if (message == 0)
        return FALSE;
    const BOOL built =
        fileIfaceApiPt_g->messages.MsgAddBytes(message, buffer, length) == SVR_STATUS_SUCCESS;
    if (!FileIfaceMsgBuilt(message, built, errorWord))
        return FALSE;
    const svrHandleT reply = blockTransact(FILE_PRIM_BLOCK_WRITE, message);
    if (reply != 0)
        fileIfaceApiPt_g->messages.MsgClose(reply);
    return FileIfaceFinish(errorWord);
}

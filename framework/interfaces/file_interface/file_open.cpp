// Opening files and the operations on an open file that take one round:
// close, flush, end test, rewind, seek, tell and truncate.
#include "file_interface_int.h"

namespace {

std::array<uint8_t, FILE_REF_SIZE> refImageMake(uint32_t kind, fileHandleT handle)
{
    const fileRefT ref = {kind, handle};
    std::array<uint8_t, FILE_REF_SIZE> image{};
    FileRefEncode(&ref, image.data());
    return image;
}

fileRequestT refRequest(uint16_t primitive, const std::array<uint8_t, FILE_REF_SIZE> &refImage)
{
    return {primitive, 0, nullptr, nullptr, refImage.data(), FILE_REF_SIZE};
}

}  // namespace

fileHandleT FileIfaceOpenRequest(const char *name, uint32_t mode, uint32_t kind,
                                 uint32_t *errorWord)
{
    if (!FileIfaceStart(errorWord))
        return FILE_HANDLE_INVALID;
    if (name == nullptr) {
        FileIfaceRefuse(FILE_STATUS_NULL_POINTER, errorWord);
        return FILE_HANDLE_INVALID;
    }
    const svrMsgBlockV1T &messages = fileIfaceApiPt_g->messages;
    const svrHandleT message = FileIfaceMsgCreate();
    const BOOL built = messages.MsgAddString(message, name) == SVR_STATUS_SUCCESS &&
                       messages.MsgAddValue(message, mode) == SVR_STATUS_SUCCESS &&
                       messages.MsgAddValue(message, kind) == SVR_STATUS_SUCCESS;
    if (!FileIfaceMsgBuilt(message, built, errorWord))
        return FILE_HANDLE_INVALID;
    const svrHandleT reply = FileIfaceTransact(FILE_PRIM_OPEN, message);
    if (reply == 0) {
        FileIfaceRefuse(FILE_STATUS_FAILURE, errorWord);
        return FILE_HANDLE_INVALID;
    }
    fileRefT opened = {};
    uint32_t piece = 0;
    if (FileMsgStatusRemove(reply, &fileIfaceLastStatus_g) != SVR_STATUS_SUCCESS)
        fileIfaceLastStatus_g = {FILE_STATUS_FAILURE, 0};
    else if (FileMsgRefRemove(reply, &opened) == SVR_STATUS_SUCCESS &&
             FileMsgWordRemove(reply, &piece) != SVR_STATUS_SUCCESS)
        piece = 0;
    messages.MsgClose(reply);
    if (!FileIfaceFinish(errorWord))
        return FILE_HANDLE_INVALID;
    FileIfacePieceSet(opened.handle, piece);
    return opened.handle;
}

BOOL FileIfaceRefCommand(uint16_t primitive, uint32_t kind, fileHandleT handle,
                         uint32_t *errorWord)
{
    const auto refImage = refImageMake(kind, handle);
    const fileRequestT request = refRequest(primitive, refImage);
    return FileIfaceCommand(&request, errorWord);
}

uint32_t FileIfaceRefWordGet(uint16_t primitive, uint32_t kind, fileHandleT handle,
                             uint32_t *errorWord)
{
    const auto refImage = refImageMake(kind, handle);
    const fileRequestT request = refRequest(primitive, refImage);
    return FileIfaceWordGet(&request, errorWord);
}

fileHandleT FileIfaceOpen(const char *name, uint32_t mode, uint32_t *errorWord)
{
    return FileIfaceOpenRequest(name, mode, FILE_KIND_BINARY, errorWord);
}

BOOL FileIfaceClose(fileHandleT handle, uint32_t *errorWord)
{
    FileIfacePieceForget(handle);
    return FileIfaceRefCommand(FILE_PRIM_CLOSE, FILE_KIND_BINARY, handle, errorWord);
}

BOOL FileIfaceFlush(fileHandleT handle, uint32_t *errorWord)
{
    return FileIfaceRefCommand(FILE_PRIM_FLUSH, FILE_KIND_BINARY, handle, errorWord);
}

BOOL FileIfaceAtEnd(fileHandleT handle, uint32_t *errorWord)
{
    return FileIfaceRefWordGet(FILE_PRIM_AT_END, FILE_KIND_BINARY, handle, errorWord) != 0;
}

BOOL FileIfaceRewind(fileHandleT handle, uint32_t *errorWord)
{
    return FileIfaceRefCommand(FILE_PRIM_REWIND, FILE_KIND_BINARY, handle, errorWord);
}

BOOL FileIfaceTruncate(fileHandleT handle, uint32_t *errorWord)
{
    return FileIfaceRefCommand(FILE_PRIM_TRUNCATE, FILE_KIND_BINARY, handle, errorWord);
}

BOOL FileIfaceSeek(fileHandleT handle, int64_t offset, uint32_t origin, uint32_t *errorWord)
{
    const fileSeekT seek = {FILE_KIND_BINARY, handle, offset, origin};
    uint8_t seekImage[FILE_SEEK_SIZE];
    FileSeekEncode(&seek, seekImage);
    const fileRequestT request = {FILE_PRIM_SEEK, 0, nullptr, nullptr, seekImage, FILE_SEEK_SIZE};
    return FileIfaceCommand(&request, errorWord);
}

int64_t FileIfaceTell(fileHandleT handle, uint32_t *errorWord)
{
    const auto refImage = refImageMake(FILE_KIND_BINARY, handle);
    const fileRequestT request = refRequest(FILE_PRIM_TELL, refImage);
    return static_cast<int64_t>(FileIfaceWord64Get(&request, errorWord));
}

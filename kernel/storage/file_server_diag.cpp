// The file system's identity texts and error texts, its self-test, volume
// check and repair, and the primitives that need raw media, which a host
// directory does not have ("not implemented").
#include <string>

#include "file_server_int.h"

namespace {

constexpr char fileFsName_f[] = "Quillon host-directory file system";
constexpr char fileFsVersion_f[] = "1.0 (host directories)";
constexpr const char *fileFsBuildDate_f = __DATE__;
constexpr const char *fileFsBuildTime_f = __TIME__;
constexpr uint32_t fileBuildYearAt_f = 7;  // "Mmm dd yyyy"

// Answers "not implemented" with the primitive's result fields empty.
template <bool WithWord, bool WithText>
void notImplementedHandle(svrHandleT transaction, svrHandleT request)
{
    FileRequestClose(request);
    const fileStatusT status = {FILE_CODE_NOT_IMPLEMENTED, 0};
    const svrHandleT reply = FileReplyCreate(&status);
    if (WithWord)
        FileMsgWordAdd(reply, 0);
    if (WithText)
        FileMsgTextAdd(reply, "", 0);
    FileReplySend(transaction, reply);
}

template <uint32_t Size>
void textSend(svrHandleT transaction, svrHandleT request, const char *text)
{
    FileRequestClose(request);
    const fileStatusT status{};
    const svrHandleT reply = FileReplyCreate(&status);
    FileMsgTextAdd(reply, text, Size - 1);
    FileReplySend(transaction, reply);
}

void buildDateHandle(svrHandleT transaction, svrHandleT request)
{
    textSend<FILE_FS_DATE_TEXT_SIZE>(transaction, request, fileFsBuildDate_f);
}

void buildTimeHandle(svrHandleT transaction, svrHandleT request)
{
    textSend<FILE_FS_DATE_TEXT_SIZE>(transaction, request, fileFsBuildTime_f);
}

void noticeHandle(svrHandleT transaction, svrHandleT request)
{
    const std::string notice =
        std::string("Copyright (c) ") + (fileFsBuildDate_f + fileBuildYearAt_f) +
        " the Quillon developers";
    textSend<FILE_FS_LONG_TEXT_SIZE>(transaction, request, notice.c_str());
}

void nameHandle(svrHandleT transaction, svrHandleT request)
{
    textSend<FILE_FS_LONG_TEXT_SIZE>(transaction, request, fileFsName_f);
}

void versionHandle(svrHandleT transaction, svrHandleT request)
{
    textSend<FILE_FS_VERSION_TEXT_SIZE>(transaction, request, fileFsVersion_f);
}

// Primitive 0x18: {error number} -> its text; the status is always 0.
void errorTextHandle(svrHandleT transaction, svrHandleT request)
{
    fileStatusT ignored{};
    const uint32_t number = FileRequestWordTake(request, &ignored);
    textSend<FILE_FS_LONG_TEXT_SIZE>(transaction, request, FileFsErrorText(number));
}

uint32_t selfTestGet(const char *name, fileStatusT *status)
{
    const uint32_t device = FileDeviceKnown(name, status);
    return device != 0 ? FileVolumeSelfTest(device, status) : FALSE;
}

uint32_t volumeCheckGet(const char *name, fileStatusT *status)
{
    const uint32_t device = FileDeviceKnown(name, status);
    return device != 0 ? FileVolumeCheck(device, status) : FALSE;
}

// The server does not change what it finds in a host directory: the repair
// is a second check, and code 1 says that errors remain.
void volumeRepair(const char *name, fileStatusT *status)
{
    const uint32_t device = FileDeviceKnown(name, status);
    if (device != 0 && !FileVolumeCheck(device, status))
        FileStatusSet(status, FILE_CODE_FAILURE);
}

constexpr storageHandlerEntryT fileDiagHandlers_f[] = {
    {FILE_PRIM_DIAG_DEVICE_TEXT, notImplementedHandle<false, true>},
    {FILE_PRIM_BLOCK_READ, notImplementedHandle<true, false>},
    {FILE_PRIM_BLOCK_WRITE, notImplementedHandle<true, false>},
    {FILE_PRIM_FS_BUILD_DATE_GET, buildDateHandle},
    {FILE_PRIM_FS_BUILD_TIME_GET, buildTimeHandle},
    {FILE_PRIM_FS_NOTICE_GET, noticeHandle},
    {FILE_PRIM_FS_ERROR_TEXT_GET, errorTextHandle},
    {FILE_PRIM_FS_NAME_GET, nameHandle},
    {FILE_PRIM_FS_SELF_TEST, FileOpHandle<selfTestGet>},
    {FILE_PRIM_FS_VERSION_GET, versionHandle},
    {FILE_PRIM_DIAG_NAME_VALUE, notImplementedHandle<true, false>},
    {FILE_PRIM_VOLUME_CHECK, FileOpHandle<volumeCheckGet>},
    {FILE_PRIM_VOLUME_QUERY, notImplementedHandle<true, false>},
    {FILE_PRIM_VOLUME_REPAIR, FileOpHandle<volumeRepair>},
};

}  // namespace

std::span<const storageHandlerEntryT> FileDiagHandlers()
{
    return fileDiagHandlers_f;
}

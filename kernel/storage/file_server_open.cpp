// Open files: the FAT layer's descriptors behind the handles the server
// hands out, each kept with the client thread that opened it, and the
// primitives that open, close, flush, position and cut them. When a
// client's channel to the server closes (its thread or AddressSpace ended),
// its files are closed, so a client that dies never keeps descriptors from
// the others.
#include "file_server_int.h"
#include "svr_communication.h"

namespace {

// More slots than the kit has descriptors: the kit says when none is left.
constexpr uint32_t FILE_OPEN_MAX = 32;
// A slot is free while its descriptor is fileOpenFree_f.
constexpr int32_t fileOpenFree_f = -1;
// Thread handles are never 0: 0 is an opener the framework could not tell.
constexpr uint32_t fileClientUnknown_f = 0;

struct fileOpenT {
    int32_t descriptor;
    uint32_t client;
};

constexpr fileOpenT fileOpenEmpty_f = {fileOpenFree_f, fileClientUnknown_f};
fileOpenT fileOpen_f[FILE_OPEN_MAX] = {};
BOOL fileOpenReady_f = FALSE;

void tableReady()
{
    if (fileOpenReady_f)
        return;
    for (fileOpenT &open : fileOpen_f)
        open = fileOpenEmpty_f;
    fileOpenReady_f = TRUE;
}

fileOpenT *slotOf(int32_t descriptor)
{
    tableReady();
    for (fileOpenT &open : fileOpen_f)
        if (open.descriptor == descriptor)
            return &open;
    return nullptr;
}

// The client thread of a transaction, found through the channel the
// framework keeps for it.
uint32_t clientOf(svrHandleT transaction)
{
    uint32_t client = fileClientUnknown_f;
    return SvrTransactionClientGet(transaction, &client) ? client : fileClientUnknown_f;
}

// The kit's open flags of a request's: at least one of read, write and
// append; not write with append; create only with write or append. FALSE
// for anything else.
BOOL modeFlags(uint32_t mode, uint32_t *flags)
{
    const BOOL read = (mode & FILE_MODE_READ) != 0;
    const BOOL write = (mode & FILE_MODE_WRITE) != 0;
    const BOOL append = (mode & FILE_MODE_APPEND) != 0;
    const BOOL create = (mode & FILE_MODE_CREATE) != 0;
    const uint32_t known = FILE_MODE_READ | FILE_MODE_WRITE | FILE_MODE_APPEND | FILE_MODE_CREATE;
    if ((mode & ~known) != 0 || (!read && !write && !append) || (write && append) ||
        (create && !write && !append))
        return FALSE;
    const BOOL writing = write || append;
    *flags = (read && writing ? FAT_O_RDWR : writing ? FAT_O_WRONLY : FAT_O_RDONLY) | FAT_O_BINARY;
    if (writing)
        *flags |= FAT_O_BUFFERED;
    if (append)
        *flags |= FAT_O_APPEND;
    if (create)
        *flags |= FAT_O_CREAT;
    if (create && write)
        *flags |= FAT_O_TRUNC;
    return TRUE;
}

int32_t fileOpenName(const char *name, uint32_t mode, uint32_t client, fileStatusT *status)
{
    uint32_t flags = 0;
    if (!modeFlags(mode, &flags)) {
        FileStatusSet(status, FILE_CODE_INVALID_ARGUMENTS);
        return fileOpenFree_f;
    }
    fileKitNameT kit{};
    if (!FileKitName(name, &kit, status))
        return fileOpenFree_f;
    FileOpenClientsGoneClose();
    fileOpenT *slot = slotOf(fileOpenFree_f);
    if (slot == nullptr) {
        FileFsErrorSet(status, FAT_ERR_NO_DESCRIPTORS);
        return fileOpenFree_f;
    }
    const int32_t descriptor = fatOpen(kit.path, flags, FAT_S_IREAD | FAT_S_IWRITE);
    if (descriptor < 0) {
        FileKitErrorSet(status);
        return fileOpenFree_f;
    }
    *slot = {descriptor, client};
    return descriptor;
}

// Primitive 0x49: name, value mode, value kind -> {kind, handle}.
void openHandle(svrHandleT transaction, svrHandleT request)
{
    fileStatusT status{};
    char name[FILE_SERVER_TEXT_SIZE];
    FileRequestTextTake(request, name, sizeof name, &status);
    const uint32_t mode = FileRequestValueTake(request, &status);
    const uint32_t kind = FileRequestValueTake(request, &status);
    FileRequestClose(request);
    int32_t descriptor = fileOpenFree_f;
    if (status.code == FILE_CODE_SUCCESS)
        descriptor = fileOpenName(name, mode, clientOf(transaction), &status);
    const fileRefT ref = {
        kind,
        {kind == FILE_KIND_TEXT ? FILE_TEXT_HANDLE_TAG : FILE_HANDLE_TAG,
         static_cast<uint32_t>(descriptor)}};
    const svrHandleT reply = FileReplyCreate(&status);
    FileMsgRefAdd(reply, &ref);
    // The offer of larger pieces: a client that takes it names the piece in
    // its transfers of this file; one that does not leaves the word unread.
    if (status.code == FILE_CODE_SUCCESS)
        FileMsgWordAdd(reply, FILE_PIECE_MAX);
    FileReplySend(transaction, reply);
}

// The descriptor of a request's open-file reference: kind 1 counts the
// descriptor only, any other kind needs the binary tag. Code 5 when none.
int32_t refTake(svrHandleT request, fileStatusT *status)
{
    fileRefT ref{};
    if (FileMsgRefRemove(request, &ref) != SVR_STATUS_SUCCESS) {
        FileStatusSet(status, FILE_CODE_MISSING_ARGUMENT);
        return fileOpenFree_f;
    }
    const int32_t descriptor =
        FileOpenByHandle(&ref.handle, ref.kind == FILE_KIND_TEXT ? TRUE : FALSE);
    if (descriptor < 0)
        FileStatusSet(status, FILE_CODE_INVALID_HANDLE);
    return descriptor;
}

// The position; -1 with the status set when the kit fails.
int32_t positionGet(int32_t descriptor, fileStatusT *status)
{
    const int32_t position = fatLseek(descriptor, 0, FAT_SEEK_CUR);
    if (position < 0)
        FileKitErrorSet(status);
    return position;
}

void closeOp(int32_t descriptor, fileStatusT *status)
{
    if (!fatClose(descriptor))
        FileKitErrorSet(status);
    *slotOf(descriptor) = fileOpenEmpty_f;
}

void flushOp(int32_t descriptor, fileStatusT *status)
{
    if (!fatFlush(descriptor))
        FileKitErrorSet(status);
}

void rewindOp(int32_t descriptor, fileStatusT *status)
{
    if (fatLseek(descriptor, 0, FAT_SEEK_SET) < 0)
        FileKitErrorSet(status);
}

void truncateOp(int32_t descriptor, fileStatusT *status)
{
    if (!fatTruncate(descriptor))
        FileKitErrorSet(status);
}

// Primitives on a reference that answer the status only.
template <void (*Op)(int32_t, fileStatusT *)>
void refHandle(svrHandleT transaction, svrHandleT request)
{
    fileStatusT status{};
    const int32_t descriptor = refTake(request, &status);
    FileRequestClose(request);
    if (descriptor >= 0)
        Op(descriptor, &status);
    FileReplyStatusSend(transaction, &status);
}

// Primitive 0x48: TRUE at or past the end, and on any failure.
void atEndHandle(svrHandleT transaction, svrHandleT request)
{
    fileStatusT status{};
    const int32_t descriptor = refTake(request, &status);
    FileRequestClose(request);
    BOOL atEnd = TRUE;
    uint32_t size = 0;
    if (descriptor >= 0) {
        const int32_t position = positionGet(descriptor, &status);
        if (position >= 0 && !fatFileSizeGet(descriptor, &size))
            FileKitErrorSet(&status);
        else if (position >= 0)
            atEnd = static_cast<uint32_t>(position) >= size ? TRUE : FALSE;
    }
    const svrHandleT reply = FileReplyCreate(&status);
    FileMsgWordAdd(reply, atEnd);
    FileReplySend(transaction, reply);
}

// Primitive 0x4f: the position, sign-extended to 64 bits.
void tellHandle(svrHandleT transaction, svrHandleT request)
{
    fileStatusT status{};
    const int32_t descriptor = refTake(request, &status);
    FileRequestClose(request);
    int64_t position = 0;
    if (descriptor >= 0)
        position = positionGet(descriptor, &status);
    const svrHandleT reply = FileReplyCreate(&status);
    FileMsgWord64Add(reply, static_cast<uint64_t>(position));
    FileReplySend(transaction, reply);
}

// Primitive 0x4c: the seek record. The origin must be below 3 and the
// offset a signed 32-bit value (4); the kit moves the position.
void seekHandle(svrHandleT transaction, svrHandleT request)
{
    fileStatusT status{};
    fileSeekT seek{};
    if (FileMsgSeekRemove(request, &seek) != SVR_STATUS_SUCCESS)
        FileStatusSet(&status, FILE_CODE_MISSING_ARGUMENT);
    FileRequestClose(request);
    const int32_t descriptor =
        status.code == FILE_CODE_SUCCESS ? FileOpenByHandle(&seek.handle, FALSE) : -1;
    if (descriptor < 0)
        FileStatusSet(&status, FILE_CODE_INVALID_HANDLE);
    else if (seek.origin > FILE_SEEK_END || seek.offset < INT32_MIN || seek.offset > INT32_MAX)
        FileStatusSet(&status, FILE_CODE_INVALID_ARGUMENTS);
    if (status.code == FILE_CODE_SUCCESS &&
        fatLseek(descriptor, static_cast<int32_t>(seek.offset),
                 static_cast<int32_t>(seek.origin)) < 0)
        FileKitErrorSet(&status);
    FileReplyStatusSend(transaction, &status);
}

constexpr storageHandlerEntryT fileOpenHandlers_f[] = {
    {FILE_PRIM_OPEN, openHandle},
    {FILE_PRIM_CLOSE, refHandle<closeOp>},
    {FILE_PRIM_FLUSH, refHandle<flushOp>},
    {FILE_PRIM_AT_END, atEndHandle},
    {FILE_PRIM_REWIND, refHandle<rewindOp>},
    {FILE_PRIM_SEEK, seekHandle},
    {FILE_PRIM_TELL, tellHandle},
    {FILE_PRIM_TRUNCATE, refHandle<truncateOp>},
};

}  // namespace

int32_t FileOpenByHandle(const fileHandleT *handle, BOOL numberOnly)
{
    if ((!numberOnly && handle->tag != FILE_HANDLE_TAG) ||
        handle->number == FILE_HANDLE_NUMBER_INVALID || handle->number > INT32_MAX)
        return fileOpenFree_f;
    const auto descriptor = static_cast<int32_t>(handle->number);
    return slotOf(descriptor) != nullptr ? descriptor : fileOpenFree_f;
}

void FileOpenClientsGoneClose()
{
    tableReady();
    for (fileOpenT &open : fileOpen_f) {
        if (open.descriptor == fileOpenFree_f || open.client == fileClientUnknown_f ||
            SvrClientChannelExists(open.client))
            continue;
        fatClose(open.descriptor);
        open = fileOpenEmpty_f;
    }
}

void FileOnClientDisconnect(uint32_t)
{
    FileOpenClientsGoneClose();
}

std::span<const storageHandlerEntryT> FileOpenHandlers()
{
    return fileOpenHandlers_f;
}

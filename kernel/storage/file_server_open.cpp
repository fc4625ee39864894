// Open files: the table of open host files behind the handles the server
// hands out, and the primitives that open, close, flush, position and cut
// them. A file open for writing is not shared: any second open of it, and
// any open for writing of a file already open, is refused (34).
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_server_int.h"
#include "utl_string.h"

namespace {

constexpr mode_t fileCreateMode_f = 0644;

// A slot is free while its number is FILE_OPEN_FREE; no handle carries it.
constexpr uint32_t FILE_OPEN_FREE = 0;

fileOpenT fileOpen_f[FILE_OPEN_MAX] = {};
uint32_t fileOpenNextNumber_f = 0;

fileOpenT *numberFind(uint32_t number)
{
    if (number == FILE_OPEN_FREE || number == FILE_HANDLE_NUMBER_INVALID)
        return nullptr;
    for (fileOpenT &open : fileOpen_f)
        if (open.number == number)
            return &open;
    return nullptr;
}

// A number no open file holds: handles of closed files stay invalid until
// the numbers wrap round.
uint32_t numberNew()
{
    do {
        ++fileOpenNextNumber_f;
    } while (fileOpenNextNumber_f == FILE_OPEN_FREE ||
             fileOpenNextNumber_f == FILE_HANDLE_NUMBER_INVALID ||
             numberFind(fileOpenNextNumber_f) != nullptr);
    return fileOpenNextNumber_f;
}

// The host's open flags of a mode: at least one of read, write and append;
// not write with append; create only with write or append. FALSE for
// anything else.
BOOL modeFlags(uint32_t mode, int *flags)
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
    *flags = (read && writing ? O_RDWR : writing ? O_WRONLY : O_RDONLY) | O_NOFOLLOW | O_CLOEXEC;
    if (append)
        *flags |= O_APPEND;
    if (create)
        *flags |= O_CREAT;
    if (create && write)
        *flags |= O_TRUNC;
    return TRUE;
}

fileOpenT *slotFree()
{
    for (fileOpenT &open : fileOpen_f)
        if (open.number == FILE_OPEN_FREE)
            return &open;
    return nullptr;
}

// A second open of a file is refused when either of them writes.
BOOL sharingRefused(const char *key, BOOL writing)
{
    for (const fileOpenT &open : fileOpen_f)
        if (open.number != FILE_OPEN_FREE && UtlStringEqual(open.key, key) &&
            (writing || open.writing))
            return TRUE;
    return FALSE;
}

void fileOpenName(const char *name, uint32_t mode, fileOpenT **opened, fileStatusT *status)
{
    int flags = 0;
    if (!modeFlags(mode, &flags)) {
        FileStatusSet(status, FILE_CODE_INVALID_ARGUMENTS);
        return;
    }
    fileHostNameT host;
    if (!FileHostResolve(name, &host, status))
        return;
    fileHostFactsT facts{};
    FileHostFacts(&host, &facts);
    const BOOL writing = (mode & (FILE_MODE_WRITE | FILE_MODE_APPEND)) != 0;
    fileOpenT *slot = slotFree();
    if (host.leaf[0] == '\0' || facts.kind == FILE_HOST_DIRECTORY ||
        (writing && facts.kind == FILE_HOST_FILE && facts.readOnly)) {
        FileFsErrorSet(status, FILE_FS_ERROR_IN_USE);
    } else if (facts.kind == FILE_HOST_NONE && (mode & FILE_MODE_CREATE) == 0) {
        FileFsErrorSet(status, FILE_FS_ERROR_NOT_FOUND);
    } else if (sharingRefused(host.key, writing)) {
        FileStatusSet(status, FILE_CODE_SHARING);
    } else if (slot == nullptr) {
        FileFsErrorSet(status, FILE_FS_ERROR_NO_DESCRIPTOR);
    }
    if (status->code != FILE_CODE_SUCCESS)
        return;
    const int descriptor = ::openat(host.directory, host.leaf, flags, fileCreateMode_f);
    if (descriptor < 0) {
        FileHostErrorSet(status, errno, FILE_FS_ERROR_UNEXPECTED);
        return;
    }
    *slot = {numberNew(), descriptor, host.device, writing, {}};
    UtlStringCopyBounded(slot->key, host.key, FILE_SERVER_KEY_SIZE - 1);
    *opened = slot;
}

// Primitive 0x49: name, value mode, value text flag -> {kind, handle}.
void openHandle(svrHandleT transaction, svrHandleT request)
{
    fileStatusT status{};
    char name[FILE_SERVER_TEXT_SIZE];
    FileRequestTextTake(request, name, sizeof name, &status);
    const uint32_t mode = FileRequestValueTake(request, &status);
    const uint32_t kind = FileRequestValueTake(request, &status);
    FileRequestClose(request);
    fileOpenT *opened = nullptr;
    if (status.code == FILE_CODE_SUCCESS)
        fileOpenName(name, mode, &opened, &status);
    const fileRefT ref = {kind,
                          {kind == FILE_KIND_TEXT ? FILE_TEXT_HANDLE_TAG : FILE_HANDLE_TAG,
                           opened != nullptr ? opened->number : FILE_HANDLE_NUMBER_INVALID}};
    const svrHandleT reply = FileReplyCreate(&status);
    FileMsgRefAdd(reply, &ref);
    FileReplySend(transaction, reply);
}

// The open file of an open-file reference: kind 1 counts the number only,
// any other kind needs the binary tag. nullptr when there is none.
fileOpenT *openByRef(const fileRefT *ref)
{
    return FileOpenByHandle(&ref->handle, ref->kind == FILE_KIND_TEXT ? TRUE : FALSE);
}

// The open file of a request's open-file reference; code 5 when none.
fileOpenT *refTake(svrHandleT request, fileStatusT *status)
{
    fileRefT ref{};
    if (FileMsgRefRemove(request, &ref) != SVR_STATUS_SUCCESS) {
        FileStatusSet(status, FILE_CODE_MISSING_ARGUMENT);
        return nullptr;
    }
    fileOpenT *open = openByRef(&ref);
    if (open == nullptr)
        FileStatusSet(status, FILE_CODE_INVALID_HANDLE);
    return open;
}

// The position of an open file; -1 with the status set when the host fails.
int64_t positionGet(const fileOpenT *open, fileStatusT *status)
{
    const off_t position = ::lseek(open->descriptor, 0, SEEK_CUR);
    if (position < 0)
        FileHostErrorSet(status, errno, FILE_FS_ERROR_UNEXPECTED);
    return position;
}

void closeOp(fileOpenT *open, fileStatusT *status)
{
    if (::close(open->descriptor) != 0)
        FileHostErrorSet(status, errno, FILE_FS_ERROR_WRITE);
    *open = {};
}

void flushOp(fileOpenT *open, fileStatusT *status)
{
    if (::fsync(open->descriptor) != 0)
        FileHostErrorSet(status, errno, FILE_FS_ERROR_WRITE);
}

void rewindOp(fileOpenT *open, fileStatusT *status)
{
    if (::lseek(open->descriptor, 0, SEEK_SET) < 0)
        FileHostErrorSet(status, errno, FILE_FS_ERROR_UNEXPECTED);
}

void truncateOp(fileOpenT *open, fileStatusT *status)
{
    const int64_t position = positionGet(open, status);
    if (position >= 0 && ::ftruncate(open->descriptor, position) != 0)
        FileHostErrorSet(status, errno, FILE_FS_ERROR_WRITE);
}

// Primitives on a reference that answer the status only.
template <void (*Op)(fileOpenT *, fileStatusT *)>
void refHandle(svrHandleT transaction, svrHandleT request)
{
    fileStatusT status{};
    fileOpenT *open = refTake(request, &status);
    FileRequestClose(request);
    if (open != nullptr)
        Op(open, &status);
    FileReplyStatusSend(transaction, &status);
}

// Primitive 0x48: TRUE at or past the end, and on any failure.
void atEndHandle(svrHandleT transaction, svrHandleT request)
{
    fileStatusT status{};
    fileOpenT *open = refTake(request, &status);
    FileRequestClose(request);
    BOOL atEnd = TRUE;
    if (open != nullptr) {
        struct stat facts {};
        const int64_t position = positionGet(open, &status);
        if (::fstat(open->descriptor, &facts) != 0)
            FileHostErrorSet(&status, errno, FILE_FS_ERROR_READ);
        else if (position >= 0)
            atEnd = position >= facts.st_size ? TRUE : FALSE;
    }
    const svrHandleT reply = FileReplyCreate(&status);
    FileMsgWordAdd(reply, atEnd);
    FileReplySend(transaction, reply);
}

// Primitive 0x4f: the position, sign-extended to 64 bits.
void tellHandle(svrHandleT transaction, svrHandleT request)
{
    fileStatusT status{};
    fileOpenT *open = refTake(request, &status);
    FileRequestClose(request);
    int64_t position = 0;
    if (open != nullptr)
        position = positionGet(open, &status);
    const svrHandleT reply = FileReplyCreate(&status);
    FileMsgWord64Add(reply, static_cast<uint64_t>(position < 0 ? 0 : position));
    FileReplySend(transaction, reply);
}

// Primitive 0x4c: the seek record. The origin must be below 3 and the
// offset a signed 32-bit value (4); the new position must lie inside the
// file (36).
void seekHandle(svrHandleT transaction, svrHandleT request)
{
    fileStatusT status{};
    fileSeekT seek{};
    if (FileMsgSeekRemove(request, &seek) != SVR_STATUS_SUCCESS)
        FileStatusSet(&status, FILE_CODE_MISSING_ARGUMENT);
    FileRequestClose(request);
    fileOpenT *open = status.code == FILE_CODE_SUCCESS ? FileOpenByHandle(&seek.handle, FALSE)
                                                       : nullptr;
    if (open == nullptr)
        FileStatusSet(&status, FILE_CODE_INVALID_HANDLE);
    else if (seek.origin > FILE_SEEK_END || seek.offset < INT32_MIN || seek.offset > INT32_MAX)
        FileStatusSet(&status, FILE_CODE_INVALID_ARGUMENTS);
    struct stat facts {};
    if (status.code == FILE_CODE_SUCCESS && ::fstat(open->descriptor, &facts) != 0)
        FileHostErrorSet(&status, errno, FILE_FS_ERROR_READ);
    if (status.code == FILE_CODE_SUCCESS) {
        const int64_t base = seek.origin == FILE_SEEK_START   ? 0
                             : seek.origin == FILE_SEEK_END ? facts.st_size
                                                            : positionGet(open, &status);
        const int64_t target = base + seek.offset;
        if (status.code == FILE_CODE_SUCCESS && (target < 0 || target > facts.st_size))
            FileStatusSet(&status, FILE_CODE_SEEK);
        else if (status.code == FILE_CODE_SUCCESS &&
                 ::lseek(open->descriptor, target, SEEK_SET) < 0)
            FileHostErrorSet(&status, errno, FILE_FS_ERROR_UNEXPECTED);
    }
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

fileOpenT *FileOpenByHandle(const fileHandleT *handle, BOOL numberOnly)
{
    if (!numberOnly && handle->tag != FILE_HANDLE_TAG)
        return nullptr;
    return numberFind(handle->number);
}

BOOL FileOpenInUse(const char *key, BOOL subtree)
{
    const uint32_t length = UtlStringLength(key);
    for (const fileOpenT &open : fileOpen_f) {
        if (open.number == FILE_OPEN_FREE)
            continue;
        if (UtlStringEqual(open.key, key))
            return TRUE;
        if (subtree && UtlStringEqualBounded(open.key, key, length) && open.key[length] == '/')
            return TRUE;
    }
    return FALSE;
}

BOOL FileOpenDeviceFlush(uint32_t device, fileStatusT *status)
{
    for (fileOpenT &open : fileOpen_f)
        if (open.number != FILE_OPEN_FREE && open.device == device)
            flushOp(&open, status);
    return status->code == FILE_CODE_SUCCESS ? TRUE : FALSE;
}

std::span<const storageHandlerEntryT> FileOpenHandlers()
{
    return fileOpenHandlers_f;
}

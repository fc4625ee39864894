// Operations on whole files by name: existence, size, date and time,
// attributes, MD5 digest, compare, copy and delete.
#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_server_int.h"
#include "svr_sw_watchdog.h"
#include "utlmd5.h"

namespace {

// Whole files are read and copied in pieces of this many bytes.
constexpr uint32_t filePiece_f = 1024;

// The attribute bits: read-only, directory and archive describe what a host
// directory keeps; hidden, system and volume label it cannot keep.
constexpr uint32_t fileAttributeReadOnly_f = 0x01;
constexpr uint32_t fileAttributeDirectory_f = 0x10;
constexpr uint32_t fileAttributeArchive_f = 0x20;

// TRUE when the two files hold the same bytes.
BOOL sameBytes(const fileHostNameT *name1, const fileHostNameT *name2, fileStatusT *status)
{
    fileHostFactsT facts1{};
    fileHostFactsT facts2{};
    FileHostFacts(name1, &facts1);
    FileHostFacts(name2, &facts2);
    if (facts1.size != facts2.size)
        return FALSE;
    const int descriptor1 = FileHostReadOpen(name1);
    const int descriptor2 = descriptor1 < 0 ? -1 : FileHostReadOpen(name2);
    BOOL same = descriptor2 >= 0 ? TRUE : FALSE;
    if (!same)
        FileHostErrorSet(status, errno, FILE_FS_ERROR_READ);
    uint8_t piece1[filePiece_f];
    uint8_t piece2[filePiece_f];
    for (int64_t got1 = 1; same && got1 > 0;) {
        got1 = FileHostRead(descriptor1, piece1, sizeof piece1);
        const int64_t got2 = FileHostRead(descriptor2, piece2, sizeof piece2);
        if (got1 < 0 || got2 < 0)
            FileHostErrorSet(status, errno, FILE_FS_ERROR_READ);
        same =
            got1 == got2 && got1 >= 0 && std::equal(piece1, piece1 + got1, piece2) ? TRUE : FALSE;
        SvrWatchdogRefresh();
    }
    for (const int descriptor : {descriptor1, descriptor2})
        if (descriptor >= 0)
            FileHostClose(descriptor);
    return same;
}

// Resolves a name that must exist as the kind asked for (31 otherwise).
BOOL kindResolve(const char *name, uint32_t dir, fileHostNameT *host, fileHostFactsT *facts,
                 fileStatusT *status)
{
    if (!FileHostResolve(name, host, status))
        return FALSE;
    if (!FileHostIsKind(host, dir, facts)) {
        FileFsErrorSet(status, FILE_FS_ERROR_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}

uint32_t existsGet(const char *name, uint32_t dir, fileStatusT *status)
{
    fileHostNameT host;
    fileStatusT resolved{};
    fileHostFactsT facts{};
    if (FileHostResolve(name, &host, &resolved))
        return FileHostIsKind(&host, dir, &facts);
    // A missing directory on the way only means the name does not exist.
    if (resolved.code != FILE_CODE_NOT_FOUND)
        *status = resolved;
    return FALSE;
}

uint64_t sizeGet(const char *name, fileStatusT *status)
{
    fileHostNameT host;
    fileHostFactsT facts{};
    return kindResolve(name, FILE_DIR_FILE, &host, &facts, status) ? facts.size : 0;
}

uint32_t attributesGet(const char *name, uint32_t dir, fileStatusT *status)
{
    fileHostNameT host;
    fileHostFactsT facts{};
    if (!kindResolve(name, dir, &host, &facts, status))
        return 0;
    return (facts.readOnly ? fileAttributeReadOnly_f : 0) |
           (facts.kind == FILE_HOST_DIRECTORY ? fileAttributeDirectory_f : 0);
}

// Primitive 0x27: name, {dir, attributes}.
void attributesSetHandle(svrHandleT transaction, svrHandleT request)
{
    fileStatusT status{};
    char name[FILE_SERVER_TEXT_SIZE];
    FileRequestTextTake(request, name, sizeof name, &status);
    uint32_t dir = 0;
    uint32_t attributes = 0;
    if (FileMsgAttributesRemove(request, &dir, &attributes) != SVR_STATUS_SUCCESS)
        FileStatusSet(&status, FILE_CODE_MISSING_ARGUMENT);
    FileRequestClose(request);
    fileHostNameT host;
    fileHostFactsT facts{};
    const uint32_t kept =
        fileAttributeReadOnly_f | fileAttributeDirectory_f | fileAttributeArchive_f;
    if (status.code == FILE_CODE_SUCCESS && kindResolve(name, dir, &host, &facts, &status)) {
        if ((attributes & ~kept) != 0)
            FileStatusSet(&status, FILE_CODE_NOT_IMPLEMENTED);
        else
            FileReadOnlySet(&host, (attributes & fileAttributeReadOnly_f) != 0, &status);
    }
    FileReplyStatusSend(transaction, &status);
}

void deleteOp(const char *name, fileStatusT *status)
{
    fileHostNameT host;
    fileHostFactsT facts{};
    if (!kindResolve(name, FILE_DIR_FILE, &host, &facts, status))
        return;
    if (facts.readOnly || FileOpenInUse(host.key, FALSE))
        FileFsErrorSet(status, FILE_FS_ERROR_IN_USE);
    else if (::unlinkat(host.directory, host.leaf, 0) != 0)
        FileHostErrorSet(status, errno, FILE_FS_ERROR_WRITE);
}

uint32_t compareGet(const char *name1, const char *name2, fileStatusT *status)
{
    fileHostNameT host1;
    fileHostNameT host2;
    fileHostFactsT facts{};
    if (!kindResolve(name1, FILE_DIR_FILE, &host1, &facts, status) ||
        !kindResolve(name2, FILE_DIR_FILE, &host2, &facts, status))
        return FALSE;
    return sameBytes(&host1, &host2, status);
}

void copyOp(const char *from, const char *to, fileStatusT *status)
{
    fileHostNameT source;
    fileHostNameT target;
    fileHostFactsT facts{};
    if (!kindResolve(from, FILE_DIR_FILE, &source, &facts, status) ||
        !FileHostResolve(to, &target, status))
        return;
    FileCopyHost(&source, &target, status);
}

// Primitive 0x28: name -> the 16-byte MD5 digest of the file.
void digestHandle(svrHandleT transaction, svrHandleT request)
{
    fileStatusT status{};
    char name[FILE_SERVER_TEXT_SIZE];
    FileRequestTextTake(request, name, sizeof name, &status);
    FileRequestClose(request);
    uint8_t digest[FILE_DIGEST_SIZE] = {};
    fileHostNameT host;
    fileHostFactsT facts{};
    if (status.code == FILE_CODE_SUCCESS &&
        kindResolve(name, FILE_DIR_FILE, &host, &facts, &status)) {
        const int descriptor = FileHostReadOpen(&host);
        if (descriptor < 0)
            FileHostErrorSet(&status, errno, FILE_FS_ERROR_READ);
        utlMd5CtxT md5;
        utlMd5Init(&md5);
        uint8_t piece[filePiece_f];
        for (int64_t got = 1; descriptor >= 0 && got > 0;) {
            got = FileHostRead(descriptor, piece, sizeof piece);
            if (got < 0)
                FileHostErrorSet(&status, errno, FILE_FS_ERROR_READ);
            else
                utlMd5Update(&md5, piece, static_cast<uint32_t>(got));
            SvrWatchdogRefresh();
        }
        if (descriptor >= 0)
            FileHostClose(descriptor);
        if (status.code == FILE_CODE_SUCCESS)
            utlMd5Final(digest, &md5);
    }
    const svrHandleT reply = FileReplyCreate(&status);
    fileSvrApiPt_g->messages.MsgAddStructure(reply, digest, sizeof digest);
    FileReplySend(transaction, reply);
}

// Primitive 0x2f: name, {dir} -> the date and time of the last change.
void timeGetHandle(svrHandleT transaction, svrHandleT request)
{
    fileStatusT status{};
    char name[FILE_SERVER_TEXT_SIZE];
    FileRequestTextTake(request, name, sizeof name, &status);
    const uint32_t dir = FileRequestWordTake(request, &status);
    FileRequestClose(request);
    fileTimeT time{};
    fileHostNameT host;
    fileHostFactsT facts{};
    if (status.code == FILE_CODE_SUCCESS && kindResolve(name, dir, &host, &facts, &status))
        FileHostTimeGet(facts.modified, &time);
    const svrHandleT reply = FileReplyCreate(&status);
    FileMsgTimeAdd(reply, &time);
    FileReplySend(transaction, reply);
}

// The host time of a date and time record; FALSE when a field is out of its
// range or the day does not exist.
BOOL timeToHost(const fileTimeT *time, time_t *seconds)
{
    if (time->year < FILE_YEAR_FIRST || time->year > FILE_YEAR_LAST || time->month < 1 ||
        time->month > 12 || time->day < 1 || time->day > 31 || time->hour < 0 ||
        time->hour > 23 || time->minute < 0 || time->minute > 59 || time->second < 0 ||
        time->second > 59)
        return FALSE;
    struct tm parts {};
    parts.tm_year = time->year - 1900;
    parts.tm_mon = time->month - 1;
    parts.tm_mday = time->day;
    parts.tm_hour = time->hour;
    parts.tm_min = time->minute;
    parts.tm_sec = time->second;
    *seconds = ::timegm(&parts);
    return parts.tm_mday == time->day ? TRUE : FALSE;
}

// Primitive 0x30: name, date and time record -> status.
void timeSetHandle(svrHandleT transaction, svrHandleT request)
{
    fileStatusT status{};
    char name[FILE_SERVER_TEXT_SIZE];
    FileRequestTextTake(request, name, sizeof name, &status);
    fileTimeT time{};
    if (FileMsgTimeRemove(request, &time) != SVR_STATUS_SUCCESS)
        FileStatusSet(&status, FILE_CODE_MISSING_ARGUMENT);
    FileRequestClose(request);
    fileHostNameT host;
    fileHostFactsT facts{};
    time_t seconds = 0;
    if (status.code == FILE_CODE_SUCCESS && !timeToHost(&time, &seconds))
        FileStatusSet(&status, FILE_CODE_INVALID_ARGUMENTS);
    if (status.code == FILE_CODE_SUCCESS && FileHostResolve(name, &host, &status)) {
        FileHostFacts(&host, &facts);
        const struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
        const char *leaf = host.leaf[0] != '\0' ? host.leaf : ".";
        if (facts.kind == FILE_HOST_NONE)
            FileFsErrorSet(&status, FILE_FS_ERROR_NOT_FOUND);
        else if (::utimensat(host.directory, leaf, times, AT_SYMLINK_NOFOLLOW) != 0)
            FileHostErrorSet(&status, errno, FILE_FS_ERROR_WRITE);
    }
    FileReplyStatusSend(transaction, &status);
}

constexpr storageHandlerEntryT fileByNameHandlers_f[] = {
    {FILE_PRIM_COMPARE, FileOpHandle<compareGet>},
    {FILE_PRIM_ATTRIBUTES_GET, FileOpHandle<attributesGet>},
    {FILE_PRIM_ATTRIBUTES_SET, attributesSetHandle},
    {FILE_PRIM_DIGEST_GET, digestHandle},
    {FILE_PRIM_COPY, FileOpHandle<copyOp>},
    {FILE_PRIM_DELETE, FileOpHandle<deleteOp>},
    {FILE_PRIM_EXISTS, FileOpHandle<existsGet>},
    {FILE_PRIM_SIZE_GET, FileOpHandle<sizeGet>},
    {FILE_PRIM_TIME_GET, timeGetHandle},
    {FILE_PRIM_TIME_SET, timeSetHandle},
};

}  // namespace

void FileCopyHost(const fileHostNameT *from, const fileHostNameT *to, fileStatusT *status)
{
    fileHostFactsT source{};
    fileHostFactsT target{};
    FileHostFacts(from, &source);
    FileHostFacts(to, &target);
    uint64_t freeBytes = 0;
    uint64_t totalBytes = 0;
    if (target.kind != FILE_HOST_NONE || to->leaf[0] == '\0') {
        FileFsErrorSet(status, FILE_FS_ERROR_EXISTS);
        return;
    }
    if (!FileHostSpace(to->device, &freeBytes, &totalBytes, status))
        return;
    if (source.size > freeBytes) {
        FileFsErrorSet(status, FILE_FS_ERROR_NO_SPACE);
        return;
    }
    const int input = FileHostReadOpen(from);
    if (input < 0) {
        FileHostErrorSet(status, errno, FILE_FS_ERROR_READ);
        return;
    }
    const int output = FileHostCreate(to);
    if (output < 0) {
        FileHostErrorSet(status, errno, FILE_FS_ERROR_WRITE);
        FileHostClose(input);
        return;
    }
    uint8_t piece[filePiece_f];
    for (int64_t got = filePiece_f; got == filePiece_f && status->code == FILE_CODE_SUCCESS;) {
        got = FileHostRead(input, piece, sizeof piece);
        uint32_t written = 0;
        if (got < 0)
            FileHostErrorSet(status, errno, FILE_FS_ERROR_READ);
        else if (!FileHostWrite(output, piece, static_cast<uint32_t>(got), &written))
            FileHostErrorSet(status, errno, FILE_FS_ERROR_WRITE);
        SvrWatchdogRefresh();
    }
    FileHostClose(input);
    if (::close(output) != 0)
        FileHostErrorSet(status, errno, FILE_FS_ERROR_WRITE);
    if (status->code == FILE_CODE_SUCCESS && !sameBytes(from, to, status))
        FileStatusSet(status, FILE_CODE_VERIFY_FAILED);
    if (status->code != FILE_CODE_SUCCESS)
        ::unlinkat(to->directory, to->leaf, 0);
}

void FileReadOnlySet(const fileHostNameT *host, BOOL readOnly, fileStatusT *status)
{
    constexpr mode_t writeBits = S_IWUSR | S_IWGRP | S_IWOTH;
    const int descriptor = FileHostReadOpen(host);
    struct stat facts {};
    if (descriptor < 0 || ::fstat(descriptor, &facts) != 0) {
        FileHostErrorSet(status, errno, FILE_FS_ERROR_WRITE);
    } else {
        const mode_t mode = readOnly ? facts.st_mode & ~writeBits : facts.st_mode | S_IWUSR;
        if (::fchmod(descriptor, mode & 07777) != 0)
            FileHostErrorSet(status, errno, FILE_FS_ERROR_WRITE);
    }
    if (descriptor >= 0)
        FileHostClose(descriptor);
}

std::span<const storageHandlerEntryT> FileByNameHandlers()
{
    return fileByNameHandlers_f;
}

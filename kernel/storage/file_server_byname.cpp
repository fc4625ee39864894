// Operations on whole files by name through the FAT layer: existence,
// size, date and time, the read-only attribute, MD5 digest, compare, copy
// and delete.
#include <algorithm>

#include "file_server_int.h"
#include "svr_sw_watchdog.h"
#include "utlmd5.h"

namespace {

// Whole files are read and copied in pieces of this many bytes.
constexpr uint32_t filePiece_f = 1024;

// Closes a kit descriptor when the scope ends.
struct kitFileT {
    int32_t descriptor;
    explicit kitFileT(int32_t opened) : descriptor(opened) {}
    kitFileT(const kitFileT &) = delete;
    kitFileT &operator=(const kitFileT &) = delete;
    ~kitFileT()
    {
        if (descriptor >= 0)
            fatClose(descriptor);
    }
};

// Reads the next piece: the bytes read, or -1 with the status set.
int32_t pieceRead(int32_t descriptor, uint8_t (&piece)[filePiece_f], fileStatusT *status)
{
    const int32_t got = fatRead(descriptor, piece, filePiece_f);
    if (got < 0)
        FileKitErrorSet(status);
    SvrWatchdogRefresh();
    return got;
}

// TRUE when the two files hold the same bytes.
BOOL sameBytes(const fileKitNameT *name1, const fileKitNameT *name2, fileStatusT *status)
{
    fatStatT facts1{};
    fatStatT facts2{};
    if (!FileKitIsKind(name1, FILE_DIR_FILE, &facts1, status) ||
        !FileKitIsKind(name2, FILE_DIR_FILE, &facts2, status) || facts1.size != facts2.size)
        return FALSE;
    const kitFileT file1(fatOpen(name1->path, FAT_O_RDONLY | FAT_O_BINARY, FAT_S_IREAD));
    if (file1.descriptor < 0) {
        FileKitErrorSet(status);
        return FALSE;
    }
    const kitFileT file2(fatOpen(name2->path, FAT_O_RDONLY | FAT_O_BINARY, FAT_S_IREAD));
    if (file2.descriptor < 0) {
        FileKitErrorSet(status);
        return FALSE;
    }
    uint8_t piece1[filePiece_f];
    uint8_t piece2[filePiece_f];
    for (int32_t got1 = 1; got1 > 0;) {
        got1 = pieceRead(file1.descriptor, piece1, status);
        const int32_t got2 = pieceRead(file2.descriptor, piece2, status);
        if (got1 != got2 || got1 < 0 || !std::equal(piece1, piece1 + got1, piece2))
            return FALSE;
    }
    return TRUE;
}

// Translates a name that must exist as the kind asked for (31 otherwise).
BOOL kindResolve(const char *name, uint32_t dir, fileKitNameT *kit, fatStatT *facts,
                 fileStatusT *status)
{
    return FileKitName(name, kit, status) && FileKitIsKind(kit, dir, facts, status);
}

uint32_t existsGet(const char *name, uint32_t dir, fileStatusT *status)
{
    fileKitNameT kit{};
    fatStatT facts{};
    if (!FileKitName(name, &kit, status))
        return FALSE;
    const uint32_t kind = FileKitKind(&kit, &facts, status);
    return kind == (dir == FILE_DIR_DIRECTORY ? FILE_KIT_DIRECTORY : FILE_KIT_FILE) ? TRUE
                                                                                   : FALSE;
}

uint64_t sizeGet(const char *name, fileStatusT *status)
{
    fileKitNameT kit{};
    fatStatT facts{};
    return kindResolve(name, FILE_DIR_FILE, &kit, &facts, status) ? facts.size : 0;
}

// Primitive 0x26: the read-only attribute of a file; the directory form is
// not served.
uint32_t readOnlyGet(const char *name, uint32_t dir, fileStatusT *status)
{
    fileKitNameT kit{};
    fatStatT facts{};
    if (dir != FILE_DIR_FILE) {
        FileStatusSet(status, FILE_CODE_NOT_IMPLEMENTED);
        return 0;
    }
    if (!kindResolve(name, FILE_DIR_FILE, &kit, &facts, status))
        return 0;
    return (facts.attributes & FAT_ATTR_READ_ONLY) != 0 ? TRUE : FALSE;
}

// Primitive 0x27: name, {dir, read-only}: sets the file's read-only
// attribute when the value is not 0, clears it when 0; the directory form is
// not served.
void attributesSetHandle(svrHandleT transaction, svrHandleT request)
{
    fileStatusT status{};
    char name[FILE_SERVER_TEXT_SIZE];
    FileRequestTextTake(request, name, sizeof name, &status);
    uint32_t dir = 0;
    uint32_t readOnly = 0;
    if (FileMsgAttributesRemove(request, &dir, &readOnly) != SVR_STATUS_SUCCESS)
        FileStatusSet(&status, FILE_CODE_MISSING_ARGUMENT);
    FileRequestClose(request);
    if (dir != FILE_DIR_FILE)
        FileStatusSet(&status, FILE_CODE_NOT_IMPLEMENTED);
    fileKitNameT kit{};
    fatStatT facts{};
    if (status.code == FILE_CODE_SUCCESS && kindResolve(name, FILE_DIR_FILE, &kit, &facts, &status))
        FileReadOnlySet(&kit, readOnly != 0 ? TRUE : FALSE, &status);
    FileReplyStatusSend(transaction, &status);
}

void deleteOp(const char *name, fileStatusT *status)
{
    fileKitNameT kit{};
    fatStatT facts{};
    if (kindResolve(name, FILE_DIR_FILE, &kit, &facts, status) && !fatUnlink(kit.path))
        FileKitErrorSet(status);
}

uint32_t compareGet(const char *name1, const char *name2, fileStatusT *status)
{
    fileKitNameT kit1{};
    fileKitNameT kit2{};
    if (!FileKitName(name1, &kit1, status) || !FileKitName(name2, &kit2, status))
        return FALSE;
    return sameBytes(&kit1, &kit2, status);
}

void copyOp(const char *from, const char *to, fileStatusT *status)
{
    fileKitNameT source{};
    fileKitNameT target{};
    if (FileKitName(from, &source, status) && FileKitName(to, &target, status))
        FileCopyKit(&source, &target, status);
}

// Primitive 0x28: name -> the 16-byte MD5 digest of the file.
void digestHandle(svrHandleT transaction, svrHandleT request)
{
    fileStatusT status{};
    char name[FILE_SERVER_TEXT_SIZE];
    FileRequestTextTake(request, name, sizeof name, &status);
    FileRequestClose(request);
    uint8_t digest[FILE_DIGEST_SIZE] = {};
    fileKitNameT kit{};
    if (status.code == FILE_CODE_SUCCESS && FileKitName(name, &kit, &status)) {
        const kitFileT file(fatOpen(kit.path, FAT_O_RDONLY | FAT_O_BINARY, FAT_S_IREAD));
        if (file.descriptor < 0)
            FileKitErrorSet(&status);
        utlMd5CtxT md5;
        utlMd5Init(&md5);
        uint8_t piece[filePiece_f];
        for (int32_t got = 1; file.descriptor >= 0 && got > 0;) {
            got = pieceRead(file.descriptor, piece, &status);
            if (got > 0)
                utlMd5Update(&md5, piece, static_cast<uint32_t>(got));
        }
        if (status.code == FILE_CODE_SUCCESS)
            utlMd5Final(digest, &md5);
    }
    const svrHandleT reply = FileReplyCreate(&status);
    fileSvrApiPt_g->messages.MsgAddStructure(reply, digest, sizeof digest);
    FileReplySend(transaction, reply);
}

// Primitive 0x2f: name, {dir} -> the date and time of the directory or
// file's last change.
void timeGetHandle(svrHandleT transaction, svrHandleT request)
{
    fileStatusT status{};
    char name[FILE_SERVER_TEXT_SIZE];
    FileRequestTextTake(request, name, sizeof name, &status);
    const uint32_t dir = FileRequestWordTake(request, &status);
    FileRequestClose(request);
    fileTimeT time{};
    fileKitNameT kit{};
    fatStatT facts{};
    if (status.code == FILE_CODE_SUCCESS && kindResolve(name, dir, &kit, &facts, &status))
        FileKitTimeGet(facts.modified, &time);
    const svrHandleT reply = FileReplyCreate(&status);
    FileMsgTimeAdd(reply, &time);
    FileReplySend(transaction, reply);
}

// Primitive 0x30: name, date and time record: not served.
void timeSetHandle(svrHandleT transaction, svrHandleT request)
{
    FileRequestClose(request);
    const fileStatusT status = {FILE_CODE_NOT_IMPLEMENTED, 0};
    FileReplyStatusSend(transaction, &status);
}

constexpr storageHandlerEntryT fileByNameHandlers_f[] = {
    {FILE_PRIM_COMPARE, FileOpHandle<compareGet>},
    {FILE_PRIM_ATTRIBUTES_GET, FileOpHandle<readOnlyGet>},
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

void FileCopyKit(const fileKitNameT *from, const fileKitNameT *to, fileStatusT *status)
{
    fatStatT source{};
    fatStatT target{};
    if (!FileKitIsKind(from, FILE_DIR_FILE, &source, status))
        return;
    if (FileKitKind(to, &target, status) == FILE_KIT_FILE) {
        FileFsErrorSet(status, FAT_ERR_EXISTS);
        return;
    }
    uint32_t totalBlocks = 0;
    uint32_t freeBlocks = 0;
    if (status->code == FILE_CODE_SUCCESS && !fatFreeSpace(to->drive, &totalBlocks, &freeBlocks))
        FileKitErrorSet(status);
    if (status->code == FILE_CODE_SUCCESS &&
        source.size > static_cast<uint64_t>(freeBlocks) * FAT_SECTOR_SIZE)
        FileFsErrorSet(status, FAT_ERR_NO_SPACE);
    if (status->code != FILE_CODE_SUCCESS)
        return;
    {
        const kitFileT input(fatOpen(from->path, FAT_O_RDONLY | FAT_O_BINARY, FAT_S_IREAD));
        if (input.descriptor < 0) {
            FileKitErrorSet(status);
            return;
        }
        const kitFileT output(fatOpen(to->path,
                                      FAT_O_WRONLY | FAT_O_BINARY | FAT_O_CREAT | FAT_O_TRUNC,
                                      FAT_S_IREAD | FAT_S_IWRITE));
        if (output.descriptor < 0) {
            FileKitErrorSet(status);
            return;
        }
        uint8_t piece[filePiece_f];
        for (int32_t got = filePiece_f; got == filePiece_f && status->code == FILE_CODE_SUCCESS;) {
            got = pieceRead(input.descriptor, piece, status);
            if (got > 0 && fatWrite(output.descriptor, piece, static_cast<uint32_t>(got)) != got) {
                if (fatErrorGet() != FAT_ERR_NONE)
                    FileKitErrorSet(status);
                else
                    FileStatusSet(status, FILE_CODE_WRITE_SHORT);
            }
        }
    }
    if (status->code == FILE_CODE_SUCCESS && !sameBytes(from, to, status))
        FileStatusSet(status, FILE_CODE_VERIFY_FAILED);
    if (status->code != FILE_CODE_SUCCESS)
        fatUnlink(to->path);
}

void FileReadOnlySet(const fileKitNameT *kit, BOOL readOnly, fileStatusT *status)
{
    fatStatT facts{};
    if (!fatStat(kit->path, &facts)) {
        FileKitErrorSet(status);
        return;
    }
    constexpr uint8_t settable =
        FAT_ATTR_READ_ONLY | FAT_ATTR_HIDDEN | FAT_ATTR_SYSTEM | FAT_ATTR_ARCHIVE;
    const uint8_t kept = facts.attributes & settable & ~FAT_ATTR_READ_ONLY;
    if (!fatAttributesSet(kit->path, kept | (readOnly ? FAT_ATTR_READ_ONLY : 0)))
        FileKitErrorSet(status);
}

std::span<const storageHandlerEntryT> FileByNameHandlers()
{
    return fileByNameHandlers_f;
}

// Rename (in place: same unit, device and path) and move (to another
// directory, keeping the name; across devices by copy and delete).
#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include "file_server_int.h"
#include "utl_string.h"

namespace {

const char *deviceOf(const fileNameT *parts)
{
    return parts->device[0] != '\0' ? parts->device : FILE_DEFAULT_DEVICE;
}

// Resolves both ends: the source must exist as the kind asked for (31), be
// out of use (35) and not be a device's root (35); the target must not
// exist (32).
BOOL endsResolve(const fileNameT *source, const fileNameT *target, uint32_t dir,
                 fileHostNameT *sourceHost, fileHostNameT *targetHost, fileStatusT *status)
{
    if (!FileHostResolveParts(source, sourceHost, status) ||
        !FileHostResolveParts(target, targetHost, status))
        return FALSE;
    fileHostFactsT facts{};
    if (!FileHostIsKind(sourceHost, dir, &facts))
        FileFsErrorSet(status, FILE_FS_ERROR_NOT_FOUND);
    else if (sourceHost->leaf[0] == '\0' ||
             FileOpenInUse(sourceHost->key, dir == FILE_DIR_DIRECTORY))
        FileFsErrorSet(status, FILE_FS_ERROR_IN_USE);
    FileHostFacts(targetHost, &facts);
    if (facts.kind != FILE_HOST_NONE || targetHost->leaf[0] == '\0')
        FileFsErrorSet(status, FILE_FS_ERROR_EXISTS);
    return status->code == FILE_CODE_SUCCESS ? TRUE : FALSE;
}

void renameHost(const fileHostNameT *source, const fileHostNameT *target, fileStatusT *status)
{
    if (::renameat(source->directory, source->leaf, target->directory, target->leaf) != 0)
        FileHostErrorSet(status, errno, FILE_FS_ERROR_WRITE);
}

// Primitive 0x2d: the new name's empty unit, device and path come from the
// old one and must then equal it (27; files without regard to case).
void renameOp(const char *from, const char *to, uint32_t dir, fileStatusT *status)
{
    fileNameT source{};
    fileNameT target{};
    if (!FileNameParseInto(from, &source, status) || !FileNameParseInto(to, &target, status))
        return;
    FileNameMerge(&target, &source, FILE_PART_UNIT | FILE_PART_DEVICE | FILE_PART_PATH);
    const auto equal = dir == FILE_DIR_DIRECTORY ? UtlStringEqual : UtlStringCaseEqual;
    if (!equal(source.unit, target.unit) || !equal(source.device, target.device) ||
        !equal(source.path, target.path)) {
        FileStatusSet(status, FILE_CODE_PLACE_CHANGED);
        return;
    }
    fileHostNameT sourceHost;
    fileHostNameT targetHost;
    if (endsResolve(&source, &target, dir, &sourceHost, &targetHost, status))
        renameHost(&sourceHost, &targetHost, status);
}

// A file moved to another device: copied with its read-only mark, which is
// then cleared on the source so that the source can go.
void moveAcross(const fileHostNameT *source, const fileHostNameT *target, fileStatusT *status)
{
    fileHostFactsT facts{};
    FileHostFacts(source, &facts);
    FileCopyHost(source, target, status);
    if (status->code != FILE_CODE_SUCCESS)
        return;
    if (facts.readOnly) {
        FileReadOnlySet(target, TRUE, status);
        FileReadOnlySet(source, FALSE, status);
    }
    if (status->code == FILE_CODE_SUCCESS && ::unlinkat(source->directory, source->leaf, 0) != 0)
        FileHostErrorSet(status, errno, FILE_FS_ERROR_WRITE);
}

// Primitive 0x2c: the new name names the directory; its empty base and
// extension come from the old name and must then equal it (28, directories
// 29). A directory moves only within its unit and device (29).
void moveOp(const char *from, const char *to, uint32_t dir, fileStatusT *status)
{
    fileNameT source{};
    fileNameT target{};
    if (!FileNameParseInto(from, &source, status) || !FileNameParseInto(to, &target, status))
        return;
    FileNameMerge(&target, &source, FILE_PART_BASE | FILE_PART_EXTENSION);
    const BOOL sameName = UtlStringCaseEqual(source.base, target.base) &&
                          UtlStringCaseEqual(source.extension, target.extension);
    const BOOL sameDevice = UtlStringCaseEqual(source.unit, target.unit) &&
                            UtlStringCaseEqual(deviceOf(&source), deviceOf(&target));
    if (dir == FILE_DIR_DIRECTORY && (!sameName || !sameDevice)) {
        FileStatusSet(status, FILE_CODE_DIRECTORY_MOVE);
        return;
    }
    if (!sameName) {
        FileStatusSet(status, FILE_CODE_NAME_CHANGED);
        return;
    }
    fileHostNameT sourceHost;
    fileHostNameT targetHost;
    if (!endsResolve(&source, &target, dir, &sourceHost, &targetHost, status))
        return;
    if (sameDevice)
        renameHost(&sourceHost, &targetHost, status);
    else
        moveAcross(&sourceHost, &targetHost, status);
}

constexpr storageHandlerEntryT fileMoveHandlers_f[] = {
    {FILE_PRIM_MOVE, FileOpHandle<moveOp>},
    {FILE_PRIM_RENAME, FileOpHandle<renameOp>},
};

}  // namespace

std::span<const storageHandlerEntryT> FileMoveHandlers()
{
    return fileMoveHandlers_f;
}

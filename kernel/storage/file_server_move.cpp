// Rename (in place: same unit, device and path) and move (to another
// directory, keeping the name; across devices by copy and delete).
#include "file_server_int.h"
#include "utl_string.h"

namespace {

const char *deviceOf(const fileNameT *parts)
{
    return parts->device[0] != '\0' ? parts->device : FILE_DEFAULT_DEVICE;
}

// Translates both ends: the source must exist as the kind asked for (31);
// a file's target must not exist (32).
BOOL endsResolve(const fileNameT *source, const fileNameT *target, uint32_t dir,
                 fileKitNameT *sourceKit, fileKitNameT *targetKit, fileStatusT *status)
{
    fatStatT facts{};
    if (!FileKitNameParts(source, sourceKit, status) ||
        !FileKitNameParts(target, targetKit, status) ||
        !FileKitIsKind(sourceKit, dir, &facts, status))
        return FALSE;
    if (dir == FILE_DIR_FILE && FileKitKind(targetKit, &facts, status) != FILE_KIT_NONE)
        FileFsErrorSet(status, FAT_ERR_EXISTS);
    return status->code == FILE_CODE_SUCCESS ? TRUE : FALSE;
}

void renameKit(const fileKitNameT *source, const fileKitNameT *target, fileStatusT *status)
{
    if (!fatRename(source->path, target->path))
        FileKitErrorSet(status);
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
    fileKitNameT sourceKit{};
    fileKitNameT targetKit{};
    if (endsResolve(&source, &target, dir, &sourceKit, &targetKit, status))
        renameKit(&sourceKit, &targetKit, status);
}

// A file moved to another device: copied, the source's read-only attribute
// set on the copy and cleared on the source, which is then deleted.
void moveAcross(const fileKitNameT *source, const fileKitNameT *target, fileStatusT *status)
{
    fatStatT facts{};
    if (!fatStat(source->path, &facts)) {
        FileKitErrorSet(status);
        return;
    }
    FileCopyKit(source, target, status);
    if (status->code != FILE_CODE_SUCCESS)
        return;
    const BOOL readOnly = (facts.attributes & FAT_ATTR_READ_ONLY) != 0 ? TRUE : FALSE;
    FileReadOnlySet(target, readOnly, status);
    FileReadOnlySet(source, FALSE, status);
    if (status->code == FILE_CODE_SUCCESS && !fatUnlink(source->path))
        FileKitErrorSet(status);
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
    fileKitNameT sourceKit{};
    fileKitNameT targetKit{};
    if (!endsResolve(&source, &target, dir, &sourceKit, &targetKit, status))
        return;
    if (sameDevice)
        renameKit(&sourceKit, &targetKit, status);
    else
        moveAcross(&sourceKit, &targetKit, status);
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

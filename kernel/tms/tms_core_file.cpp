// Writing a core file: a zip archive on the flash device holding the dump
// ("<stem>.core") and one line of text with its NUL ("<stem>.txt"). Room
// is made first: at most 100 core files are kept (one per log slot), and
// 2 MB of the flash stay free beyond the new file.
#include <cstring>

#include "file_interface.h"
#include "tms_core_file_int.h"
#include "utl_format.h"

namespace {

constexpr char flashDevice_f[] = "flash";
constexpr uint64_t spaceKeptFree_f = 0x200000;

struct coreNamesT {
    char archive[TMS_CORE_NAME_SIZE];
    char path[TMS_CORE_PATH_SIZE];
    char coreMember[TMS_CORE_NAME_SIZE];
    char textMember[TMS_CORE_NAME_SIZE];
};

void namesForm(const char *stem, coreNamesT *names)
{
    UtlStringPrintf(names->archive, sizeof(names->archive) - 1, "%s.zip", stem);
    UtlStringPrintf(names->coreMember, sizeof(names->coreMember) - 1, "%s.core", stem);
    UtlStringPrintf(names->textMember, sizeof(names->textMember) - 1, "%s.txt", stem);
    TmsCoreFilePathForm(names->archive, names->path);
}

BOOL spaceEnough(uint64_t needed)
{
    uint32_t error = 0;
    const uint64_t free = FileIfaceDeviceFreeSpaceGet(flashDevice_f, &error);
    return error == 0 && free >= needed ? TRUE : FALSE;
}

// Deletes the core files of the entries from `next` on, oldest first,
// until there is room; never the archive being written.
BOOL roomMake(std::span<const tmsExceptionRecordT> entries, size_t next, const char *archive,
              uint64_t needed)
{
    while (!spaceEnough(needed)) {
        if (next >= entries.size())
            return FALSE;
        const char *name = entries[next++].coreFileName;
        if (std::strcmp(name, archive) != 0)
            TmsCoreFileDelete(name);
    }
    return TRUE;
}

BOOL memberWrite(tmsArchiveHandleT archive, const char *name, const void *data, uint32_t size)
{
    if (TmsArchiveMemberOpen(archive, name, nullptr) != TMS_ARCHIVE_SUCCESS)
        return FALSE;
    const BOOL written = TmsArchiveMemberWrite(archive, data, size) == TMS_ARCHIVE_SUCCESS;
    return TmsArchiveMemberClose(archive) == TMS_ARCHIVE_SUCCESS && written ? TRUE : FALSE;
}

}  // namespace

BOOL TmsCoreFileWrite(const char *stem, std::span<const uint8_t> dump, const char *text,
                      std::span<const tmsExceptionRecordT> entries)
{
    coreNamesT names{};
    namesForm(stem, &names);
    size_t next = 0;
    if (entries.size() >= TMS_LOG_SLOTS)
        TmsCoreFileDelete(entries[next++].coreFileName);

    tmsArchiveHandleT archive{};
    if (TmsArchiveOpen(names.path, TMS_ARCHIVE_MODE_WRITE, &archive) != TMS_ARCHIVE_SUCCESS)
        return FALSE;
    const uint32_t textSize = static_cast<uint32_t>(std::strlen(text)) + 1;
    if (!roomMake(entries, next, names.archive, dump.size() + textSize + spaceKeptFree_f)) {
        TmsArchiveClose(archive, nullptr);
        FileIfaceDelete(names.path, nullptr);
        return FALSE;
    }
    BOOL written = memberWrite(archive, names.coreMember, dump.data(),
                               static_cast<uint32_t>(dump.size()));
    if (written)
        written = memberWrite(archive, names.textMember, text, textSize);
    if (TmsArchiveClose(archive, nullptr) != TMS_ARCHIVE_SUCCESS)
        written = FALSE;
    // A core file cut short is no use to anyone: it goes.
    if (!written)
        FileIfaceDelete(names.path, nullptr);
    return written;
}

// Directories: make, remove (empty, or with everything in it) and list. A
// listing is one reply: the status, then for every matching entry the
// 80-byte entry and its full name.
#include <algorithm>
#include <string>
#include <vector>

#include "apiinit.h"
#include "file_server_int.h"
#include "utl_string.h"

namespace {

// The most entries one listing carries, so that its reply stays within a
// framework message; a listing with more answers code 7 with the first ones.
constexpr size_t fileListMax_f = 2048;
constexpr char fileFindAll_f[] = "*";

void dirCreate(const char *name, fileStatusT *status)
{
    fileKitNameT kit{};
    if (FileKitName(name, &kit, status) && !fatMkdir(kit.path))
        FileKitErrorSet(status);
}

// Removes an existing directory (31): recursive 1 with everything in it,
// else only when it is empty (the kit refuses one that holds entries, 35).
void dirRemove(const char *name, uint32_t recursive, fileStatusT *status)
{
    fileKitNameT kit{};
    fatStatT facts{};
    if (!FileKitName(name, &kit, status) ||
        !FileKitIsKind(&kit, FILE_DIR_DIRECTORY, &facts, status))
        return;
    const bool removed = recursive == 1 ? fatDeltree(kit.path) : fatRmdir(kit.path);
    if (!removed)
        FileKitErrorSet(status);
}

// One entry of a listing and its full name.
struct listEntryT {
    fileDirEntryT entry;
    std::string fullName;
};

// Keeps a found entry when it is a file or directory whose name matches
// the pattern's name and extension.
void entryTake(const fatFindT *found, const fileNameT *pattern, const std::string &prefix,
               std::vector<listEntryT> *entries)
{
    char base[FILE_BASE_MAX + 1];
    char extension[FILE_EXTENSION_MAX + 1];
    FileNameSimpleSplit(found->name, base, extension);
    if ((found->attributes & FAT_ATTR_VOLUME) != 0 || UtlStringEqual(found->name, ".") ||
        UtlStringEqual(found->name, "..") || !UtlStringWildcardMatch(base, pattern->base) ||
        !UtlStringWildcardMatch(extension, pattern->extension))
        return;
    listEntryT item{};
    const BOOL directory = (found->attributes & FAT_ATTR_DIRECTORY) != 0 ? TRUE : FALSE;
    item.entry.kind = directory ? FILE_ENTRY_DIRECTORY : FILE_ENTRY_FILE;
    item.entry.readOnly = found->attributes & FAT_ATTR_READ_ONLY;
    item.entry.size = found->size;
    FileKitTimeGet(found->modified, &item.entry.time);
    UtlStringCopyBounded(item.entry.name, found->name, FILE_SIMPLE_NAME_MAX);
    item.fullName = prefix + found->name;
    entries->push_back(item);
}

// Files before directories, then by name.
bool entryBefore(const listEntryT &a, const listEntryT &b)
{
    if (a.entry.kind != b.entry.kind)
        return a.entry.kind < b.entry.kind;
    return UtlStringCaseCompare(a.entry.name, b.entry.name) < 0;
}

// The matching entries of one device, sorted and added to the list. A
// directory that holds nothing of the pattern only adds nothing; the kit's
// failure to list it goes to kitStatus, a name that does not fit to status.
void deviceList(uint32_t device, const fileNameT *pattern, std::vector<listEntryT> *list,
                fileStatusT *status, fileStatusT *kitStatus)
{
    fileNameT directory = *pattern;
    UtlStringCopy(directory.device, FileDeviceGet(device)->name);
    directory.base[0] = '\0';
    directory.extension[0] = '\0';
    fileKitNameT kit{};
    if (!FileKitNameParts(&directory, &kit, status))
        return;
    const uint32_t length = UtlStringLength(kit.path);
    const char *separator = kit.path[length - 1] == '\\' ? "" : "\\";
    if (length + UtlStringLength(separator) + sizeof fileFindAll_f > sizeof kit.path) {
        FileStatusSet(status, FILE_CODE_TRUNCATED);
        return;
    }
    UtlStringAppend(kit.path, separator);
    UtlStringAppend(kit.path, fileFindAll_f);
    std::string prefix = std::string(FileDeviceGet(device)->name) + ":";
    if (pattern->path[0] != '/')
        prefix += '/';
    prefix += pattern->path;
    std::vector<listEntryT> entries;
    fatFindT found{};
    if (!fatFindFirst(&found, kit.path)) {
        if (fatErrorGet() != FAT_ERR_NOT_FOUND)
            FileKitErrorSet(kitStatus);
        return;
    }
    do
        entryTake(&found, pattern, prefix, &entries);
    while (fatFindNext(&found));
    fatFindDone(&found);
    std::sort(entries.begin(), entries.end(), entryBefore);
    list->insert(list->end(), entries.begin(), entries.end());
}

// The entries of the pattern: an empty device is "flash", "*" every device
// registered with the kit that is present and not a RAM device; an empty
// name and extension match all. Over every device, one that cannot be
// listed (a damaged volume, a medium that does not answer) only leaves out
// its own entries: its error must not hide what the others hold. A named
// device's error is the listing's.
void listCollect(const char *text, std::vector<listEntryT> *list, fileStatusT *status)
{
    fileNameT pattern{};
    if (!FileNameParseInto(text, &pattern, status))
        return;
    if (pattern.base[0] == '\0' && pattern.extension[0] == '\0') {
        UtlStringCopy(pattern.base, fileFindAll_f);
        UtlStringCopy(pattern.extension, fileFindAll_f);
    }
    const BOOL every = UtlStringEqual(pattern.device, fileFindAll_f);
    const uint32_t named =
        every ? 0
              : FileDeviceFind(pattern.device[0] != '\0' ? pattern.device : FILE_DEFAULT_DEVICE);
    if (!every && named == 0) {
        FileStatusSet(status, FILE_CODE_DEVICE_UNKNOWN);
        return;
    }
    for (uint32_t device = 1; device <= FILE_DEVICE_COUNT && status->code == FILE_CODE_SUCCESS;
         ++device) {
        const fileDeviceT *entry = FileDeviceGet(device);
        const BOOL listed = every ? fsDeviceExists(entry->name) && !entry->ram &&
                                        FileDevicePresent(device)
                                  : device == named;
        if (!listed)
            continue;
        fileStatusT unlisted{};
        deviceList(device, &pattern, list, status, every ? &unlisted : status);
    }
}

// Primitive 0x24: pattern, boolean -> status, then entry and full name per
// entry. The boolean TRUE asks for a form this server does not have.
void dirOpenHandle(svrHandleT transaction, svrHandleT request)
{
    fileStatusT status{};
    char pattern[FILE_SERVER_TEXT_SIZE];
    FileRequestTextTake(request, pattern, sizeof pattern, &status);
    BOOL otherForm = FALSE;
    if (fileSvrApiPt_g->messages.MsgRemoveBoolean(request, &otherForm) != SVR_STATUS_SUCCESS)
        FileStatusSet(&status, FILE_CODE_MISSING_ARGUMENT);
    FileRequestClose(request);
    if (otherForm)
        FileStatusSet(&status, FILE_CODE_NOT_IMPLEMENTED);
    std::vector<listEntryT> list;
    if (status.code == FILE_CODE_SUCCESS)
        listCollect(pattern, &list, &status);
    if (status.code != FILE_CODE_SUCCESS)
        list.clear();
    if (list.size() > fileListMax_f) {
        list.resize(fileListMax_f);
        FileStatusSet(&status, FILE_CODE_LIMIT_EXCEEDED);
    }
    const svrHandleT reply = FileReplyCreate(&status);
    for (const listEntryT &item : list) {
        if (FileMsgDirEntryAdd(reply, &item.entry) != SVR_STATUS_SUCCESS ||
            fileSvrApiPt_g->messages.MsgAddString(reply, item.fullName.c_str()) !=
                SVR_STATUS_SUCCESS)
            break;
    }
    FileReplySend(transaction, reply);
}

constexpr storageHandlerEntryT fileDirHandlers_f[] = {
    {FILE_PRIM_DIR_CREATE, FileOpHandle<dirCreate>},
    {FILE_PRIM_DIR_REMOVE, FileOpHandle<dirRemove>},
    {FILE_PRIM_DIR_OPEN, dirOpenHandle},
};

}  // namespace

std::span<const storageHandlerEntryT> FileDirHandlers()
{
    return fileDirHandlers_f;
}

// Directories: make, remove (empty, or with everything in it) and list. A
// listing is one reply: the status, then for every matching entry the
// 80-byte entry and its full name.
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "file_server_int.h"
#include "utl_char.h"
#include "utl_string.h"

namespace {

constexpr mode_t fileDirectoryMode_f = 0755;
// The most entries one listing carries, so that its reply stays within a
// framework message; a listing with more answers code 7 with the first ones.
constexpr size_t fileListMax_f = 2048;

void dirCreate(const char *name, fileStatusT *status)
{
    fileHostNameT host;
    if (!FileHostResolve(name, &host, status))
        return;
    if (host.leaf[0] == '\0')
        FileFsErrorSet(status, FILE_FS_ERROR_EXISTS);
    else if (::mkdirat(host.directory, host.leaf, fileDirectoryMode_f) != 0)
        FileHostErrorSet(status, errno, FILE_FS_ERROR_WRITE);
}

// Removes an existing directory (31): recursive 1 with everything in it,
// else only when it is empty. A device's root, a read-only directory and a
// directory holding an open file are refused (35).
void dirRemove(const char *name, uint32_t recursive, fileStatusT *status)
{
    fileHostNameT host;
    fileHostFactsT facts{};
    if (!FileHostResolve(name, &host, status))
        return;
    if (!FileHostIsKind(&host, FILE_DIR_DIRECTORY, &facts)) {
        FileFsErrorSet(status, FILE_FS_ERROR_NOT_FOUND);
        return;
    }
    if (host.leaf[0] == '\0' || facts.readOnly || FileOpenInUse(host.key, TRUE)) {
        FileFsErrorSet(status, FILE_FS_ERROR_IN_USE);
        return;
    }
    if (recursive == 1)
        FileHostEntryRemove(host.directory, host.leaf, FILE_HOST_DIRECTORY, status);
    else if (::unlinkat(host.directory, host.leaf, AT_REMOVEDIR) != 0)
        FileHostErrorSet(status, errno, FILE_FS_ERROR_WRITE);
}

// One entry of a listing and its full name.
struct listEntryT {
    fileDirEntryT entry;
    std::string fullName;
};

struct listWorkT {
    const fileNameT *pattern;
    std::string prefix;  // "device:/path/"
    std::vector<listEntryT> entries;
};

void entryTake(int, const char *name, const fileHostFactsT *facts, void *argument)
{
    auto *work = static_cast<listWorkT *>(argument);
    char base[FILE_BASE_MAX + 1];
    char extension[FILE_EXTENSION_MAX + 1];
    FileNameSimpleSplit(name, base, extension);
    if (facts->kind == FILE_HOST_OTHER || !FileNameReachable(name) ||
        !UtlStringWildcardMatch(base, work->pattern->base) ||
        !UtlStringWildcardMatch(extension, work->pattern->extension))
        return;
    listEntryT item{};
    item.entry.kind = facts->kind == FILE_HOST_DIRECTORY ? FILE_ENTRY_DIRECTORY : FILE_ENTRY_FILE;
    item.entry.readOnly = facts->readOnly;
    item.entry.size = facts->size;
    FileHostTimeGet(facts->modified, &item.entry.time);
    UtlStringCopyBounded(item.entry.name, name, FILE_SIMPLE_NAME_MAX);
    item.fullName = work->prefix + name;
    work->entries.push_back(item);
}

// Files before directories, then by name.
bool entryBefore(const listEntryT &a, const listEntryT &b)
{
    if (a.entry.kind != b.entry.kind)
        return a.entry.kind < b.entry.kind;
    return UtlStringCaseCompare(a.entry.name, b.entry.name) < 0;
}

// The matching entries of one device, sorted and added to the list. A
// directory missing on the device only means it has no entries.
void deviceList(uint32_t device, const fileNameT *pattern, std::vector<listEntryT> *list,
                fileStatusT *status)
{
    fileStatusT opened{};
    int directory = -1;
    if (!FileHostDirectoryOpen(device, pattern->path, &directory, &opened)) {
        if (opened.code != FILE_CODE_NOT_FOUND && status->code == FILE_CODE_SUCCESS)
            *status = opened;
        return;
    }
    std::string path;
    for (const char *at = pattern->path; *at != '\0'; ++at)
        path += static_cast<char>(UtlCharToLower(static_cast<uint8_t>(*at)));
    if (path.empty() || path.front() != '/')
        path.insert(path.begin(), '/');
    listWorkT work = {pattern, std::string(FileDeviceGet(device)->name) + ":" + path, {}};
    if (!FileHostEntriesWalk(directory, entryTake, &work))
        FileHostErrorSet(status, errno, FILE_FS_ERROR_READ);
    FileHostClose(directory);
    std::sort(work.entries.begin(), work.entries.end(), entryBefore);
    list->insert(list->end(), work.entries.begin(), work.entries.end());
}

// The entries of the pattern: an empty device is "flash", "*" every present
// device that is not a RAM device; an empty base and extension match all.
void listCollect(const char *text, std::vector<listEntryT> *list, fileStatusT *status)
{
    fileNameT pattern{};
    if (!FileNameParseInto(text, &pattern, status))
        return;
    if (!FileNameIsLocal(&pattern)) {
        FileStatusSet(status, FILE_CODE_PLACE_CHANGED);
        return;
    }
    if (pattern.base[0] == '\0' && pattern.extension[0] == '\0') {
        UtlStringCopy(pattern.base, "*");
        UtlStringCopy(pattern.extension, "*");
    }
    const BOOL every = UtlStringEqual(pattern.device, "*");
    const uint32_t named =
        every ? 0
              : FileDeviceFind(pattern.device[0] != '\0' ? pattern.device : FILE_DEFAULT_DEVICE);
    if (!every && named == 0) {
        FileStatusSet(status, FILE_CODE_DEVICE_UNKNOWN);
        return;
    }
    for (uint32_t device = 1; device <= FILE_DEVICE_COUNT && status->code == FILE_CODE_SUCCESS;
         ++device) {
        if (every ? !FileDeviceGet(device)->ram && FileHostDevicePresent(device) : device == named)
            deviceList(device, &pattern, list, status);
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

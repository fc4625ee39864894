// The host directories that hold the devices' files: one directory per
// device in the unit's board directory. Every name is walked element by
// element from its device's directory with descriptors that never follow a
// symbolic link, so no name reaches outside its device: "." and ".."
// elements are refused (14), links and special objects are refused (30),
// and names are folded to lower case.
#include <algorithm>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

#include "file_server_int.h"
#include "os.h"
#include "utl_char.h"
#include "utl_string.h"

namespace {

constexpr int fileDirectoryFlags_f = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr mode_t fileCreateMode_f = 0644;
constexpr uint64_t fileBlockSize_f = 512;

int boardOpen()
{
    const char *board = nullptr;
    if (OsBoardDirectoryGet(&board) != Success)
        return -1;
    return ::open(board, fileDirectoryFlags_f);
}

void lowerCopy(char *to, const char *from, uint32_t length)
{
    for (uint32_t index = 0; index < length; ++index)
        to[index] = static_cast<char>(UtlCharToLower(static_cast<uint8_t>(from[index])));
    to[length] = '\0';
}

// The elements of a path: runs of characters between separators.
struct pathElementT {
    const char *text;
    uint32_t length;
};

std::vector<pathElementT> pathElements(const char *path)
{
    std::vector<pathElementT> elements;
    const char *start = path;
    for (const char *at = path;; ++at) {
        if (*at == '/' || *at == '\\' || *at == '\0') {
            if (at > start)
                elements.push_back({start, static_cast<uint32_t>(at - start)});
            if (*at == '\0')
                break;
            start = at + 1;
        }
    }
    return elements;
}

BOOL elementLeaves(const pathElementT &element)
{
    return (element.length == 1 && element.text[0] == '.') ||
           (element.length == 2 && element.text[0] == '.' && element.text[1] == '.');
}

uint32_t factsKind(const struct stat &facts)
{
    if (S_ISREG(facts.st_mode))
        return FILE_HOST_FILE;
    if (S_ISDIR(facts.st_mode))
        return FILE_HOST_DIRECTORY;
    return FILE_HOST_OTHER;
}

// The facts of an entry of an open directory (kind FILE_HOST_NONE when it
// does not exist); the empty name is the directory itself.
void entryFacts(int directory, const char *name, fileHostFactsT *facts)
{
    *facts = {};
    struct stat host {};
    const int result = name[0] == '\0' ? ::fstat(directory, &host)
                                       : ::fstatat(directory, name, &host, AT_SYMLINK_NOFOLLOW);
    if (result != 0)
        return;
    facts->kind = factsKind(host);
    facts->size = facts->kind == FILE_HOST_FILE ? static_cast<uint64_t>(host.st_size) : 0;
    facts->readOnly = (host.st_mode & S_IWUSR) == 0 ? TRUE : FALSE;
    facts->modified = host.st_mtime;
}

// Steps from an open directory into the element (lower-cased); the key
// gains "/element". On failure the status says why and the directory stays.
BOOL elementEnter(int *directory, const pathElementT &element, char *key, fileStatusT *status)
{
    if (elementLeaves(element)) {
        FileStatusSet(status, FILE_CODE_NAME_INVALID);
        return FALSE;
    }
    char name[FILE_PATH_MAX + 1];
    lowerCopy(name, element.text, element.length);
    UtlStringAppendBounded(key, "/", FILE_SERVER_KEY_SIZE);
    UtlStringAppendBounded(key, name, FILE_SERVER_KEY_SIZE);
    const int next = ::openat(*directory, name, fileDirectoryFlags_f);
    if (next < 0) {
        const int error = errno;
        fileHostFactsT facts{};
        entryFacts(*directory, name, &facts);
        if (facts.kind == FILE_HOST_OTHER)
            FileStatusSet(status, FILE_CODE_RESERVED_NAME);
        else if (facts.kind == FILE_HOST_FILE)
            FileFsErrorSet(status, FILE_FS_ERROR_NOT_FOUND);
        else
            FileHostErrorSet(status, error, FILE_FS_ERROR_UNEXPECTED);
        return FALSE;
    }
    FileHostClose(*directory);
    *directory = next;
    return TRUE;
}

BOOL elementsWalk(int *directory, const std::vector<pathElementT> &elements, size_t count,
                  char *key, fileStatusT *status)
{
    for (size_t index = 0; index < count; ++index)
        if (!elementEnter(directory, elements[index], key, status))
            return FALSE;
    return TRUE;
}

int clamp(int value, int low, int high)
{
    return value < low ? low : value > high ? high : value;
}

}  // namespace

fileHostNameT::~fileHostNameT()
{
    if (directory >= 0)
        FileHostClose(directory);
}

BOOL FileHostDeviceOpen(uint32_t device, int *descriptor, fileStatusT *status)
{
    const fileDeviceT *entry = FileDeviceGet(device);
    const int board = boardOpen();
    const int opened = board < 0 ? -1 : ::openat(board, entry->name, fileDirectoryFlags_f);
    if (board >= 0)
        FileHostClose(board);
    if (opened < 0) {
        FileFsErrorSet(status, entry->removable ? FILE_FS_ERROR_DEVICE_EMPTY
                                                : FILE_FS_ERROR_DEVICE_FAILED);
        return FALSE;
    }
    *descriptor = opened;
    return TRUE;
}

BOOL FileHostDevicePresent(uint32_t device)
{
    fileStatusT status{};
    int descriptor = -1;
    if (!FileHostDeviceOpen(device, &descriptor, &status))
        return FALSE;
    FileHostClose(descriptor);
    return TRUE;
}

BOOL FileHostResolveParts(const fileNameT *parts, fileHostNameT *host, fileStatusT *status)
{
    // Files of other units are reached through the stack, never here.
    if (!FileNameIsLocal(parts)) {
        FileStatusSet(status, FILE_CODE_PLACE_CHANGED);
        return FALSE;
    }
    if (FileNameHasWildcard(parts->path) || FileNameHasWildcard(parts->base) ||
        FileNameHasWildcard(parts->extension)) {
        FileFsErrorSet(status, FILE_FS_ERROR_BAD_NAME);
        return FALSE;
    }
    if (FileNameIsReserved(parts->base)) {
        FileStatusSet(status, FILE_CODE_RESERVED_NAME);
        return FALSE;
    }
    host->device = FileDeviceFind(parts->device[0] == '\0' ? FILE_DEFAULT_DEVICE : parts->device);
    if (host->device == 0) {
        FileStatusSet(status, FILE_CODE_DEVICE_UNKNOWN);
        return FALSE;
    }
    if (!FileHostDeviceOpen(host->device, &host->directory, status))
        return FALSE;
    UtlStringCopyBounded(host->key, FileDeviceGet(host->device)->name, FILE_SERVER_KEY_SIZE - 1);

    // No element may step out, whether the directories on the way exist or not.
    const std::vector<pathElementT> elements = pathElements(parts->path);
    if (std::any_of(elements.begin(), elements.end(), elementLeaves)) {
        FileStatusSet(status, FILE_CODE_NAME_INVALID);
        return FALSE;
    }
    // The object is the base and extension, or else the last path element
    // (the device's root when there is none).
    size_t walked = elements.size();
    if (parts->base[0] != '\0' || parts->extension[0] != '\0') {
        char simple[FILE_SIMPLE_NAME_MAX + 2];
        UtlStringCopyBounded(simple, parts->base, FILE_BASE_MAX);
        if (parts->extension[0] != '\0') {
            UtlStringAppendBounded(simple, ".", sizeof simple);
            UtlStringAppendBounded(simple, parts->extension, sizeof simple);
        }
        lowerCopy(host->leaf, simple, UtlStringLength(simple));
    } else if (walked > 0) {
        --walked;
        lowerCopy(host->leaf, elements[walked].text, elements[walked].length);
    }
    if (!elementsWalk(&host->directory, elements, walked, host->key, status))
        return FALSE;
    if (host->leaf[0] != '\0') {
        fileHostFactsT facts{};
        FileHostFacts(host, &facts);
        if (facts.kind == FILE_HOST_OTHER) {
            FileStatusSet(status, FILE_CODE_RESERVED_NAME);
            return FALSE;
        }
        UtlStringAppendBounded(host->key, "/", FILE_SERVER_KEY_SIZE);
        UtlStringAppendBounded(host->key, host->leaf, FILE_SERVER_KEY_SIZE);
    }
    return TRUE;
}

BOOL FileHostResolve(const char *name, fileHostNameT *host, fileStatusT *status)
{
    fileNameT parts{};
    return FileNameParseInto(name, &parts, status) && FileHostResolveParts(&parts, host, status);
}

BOOL FileHostDirectoryOpen(uint32_t device, const char *path, int *descriptor,
                           fileStatusT *status)
{
    int directory = -1;
    if (!FileHostDeviceOpen(device, &directory, status))
        return FALSE;
    char key[FILE_SERVER_KEY_SIZE] = {};
    const std::vector<pathElementT> elements = pathElements(path);
    if (!elementsWalk(&directory, elements, elements.size(), key, status)) {
        FileHostClose(directory);
        return FALSE;
    }
    *descriptor = directory;
    return TRUE;
}

void FileHostFacts(const fileHostNameT *host, fileHostFactsT *facts)
{
    entryFacts(host->directory, host->leaf, facts);
}

BOOL FileHostIsKind(const fileHostNameT *host, uint32_t dir, fileHostFactsT *facts)
{
    FileHostFacts(host, facts);
    return facts->kind == (dir == FILE_DIR_DIRECTORY ? FILE_HOST_DIRECTORY : FILE_HOST_FILE)
               ? TRUE
               : FALSE;
}

int FileHostReadOpen(const fileHostNameT *host)
{
    const char *leaf = host->leaf[0] != '\0' ? host->leaf : ".";
    return ::openat(host->directory, leaf, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
}

int FileHostSubdirectoryOpen(int directory, const char *name)
{
    return ::openat(directory, name, fileDirectoryFlags_f);
}

int FileHostCreate(const fileHostNameT *host)
{
    return ::openat(host->directory, host->leaf,
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, fileCreateMode_f);
}

BOOL FileHostSpace(uint32_t device, uint64_t *freeBytes, uint64_t *totalBytes,
                   fileStatusT *status)
{
    int directory = -1;
    if (!FileHostDeviceOpen(device, &directory, status))
        return FALSE;
    struct statvfs volume {};
    const int result = ::fstatvfs(directory, &volume);
    const int error = errno;
    FileHostClose(directory);
    if (result != 0) {
        FileHostErrorSet(status, error, FILE_FS_ERROR_READ);
        return FALSE;
    }
    const auto wholeBlocks = [](uint64_t blocks, uint64_t unit) {
        return blocks * unit / fileBlockSize_f * fileBlockSize_f;
    };
    *freeBytes = wholeBlocks(volume.f_bavail, volume.f_frsize);
    *totalBytes = wholeBlocks(volume.f_blocks, volume.f_frsize);
    return TRUE;
}

BOOL FileHostEntriesWalk(int directory, fileHostEntryCallbackT callback, void *argument)
{
    const int reader = ::openat(directory, ".", fileDirectoryFlags_f);
    DIR *stream = reader < 0 ? nullptr : ::fdopendir(reader);
    if (stream == nullptr) {
        if (reader >= 0)
            FileHostClose(reader);
        return FALSE;
    }
    // The names first: a callback may change the directory.
    std::vector<std::string> names;
    errno = 0;
    while (const dirent *entry = ::readdir(stream)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    const int error = errno;
    ::closedir(stream);
    if (error != 0) {
        errno = error;
        return FALSE;
    }
    for (const std::string &name : names) {
        fileHostFactsT facts{};
        entryFacts(directory, name.c_str(), &facts);
        if (facts.kind != FILE_HOST_NONE)
            callback(directory, name.c_str(), &facts, argument);
    }
    return TRUE;
}

namespace {

void entryRemove(int directory, const char *name, const fileHostFactsT *facts, void *argument)
{
    auto *status = static_cast<fileStatusT *>(argument);
    if (status->code == FILE_CODE_SUCCESS)
        FileHostEntryRemove(directory, name, facts->kind, status);
}

}  // namespace

BOOL FileHostTreeEmpty(int directory, fileStatusT *status)
{
    if (!FileHostEntriesWalk(directory, entryRemove, status))
        FileHostErrorSet(status, errno, FILE_FS_ERROR_READ);
    return status->code == FILE_CODE_SUCCESS ? TRUE : FALSE;
}

BOOL FileHostEntryRemove(int directory, const char *name, uint32_t kind, fileStatusT *status)
{
    int flags = 0;
    if (kind == FILE_HOST_DIRECTORY) {
        const int inner = FileHostSubdirectoryOpen(directory, name);
        if (inner < 0) {
            FileHostErrorSet(status, errno, FILE_FS_ERROR_WRITE);
            return FALSE;
        }
        const BOOL emptied = FileHostTreeEmpty(inner, status);
        FileHostClose(inner);
        if (!emptied)
            return FALSE;
        flags = AT_REMOVEDIR;
    }
    // A link is removed itself, never what it points to.
    if (::unlinkat(directory, name, flags) != 0) {
        FileHostErrorSet(status, errno, FILE_FS_ERROR_WRITE);
        return FALSE;
    }
    return TRUE;
}

void FileHostTimeGet(int64_t seconds, fileTimeT *time)
{
    const time_t host = static_cast<time_t>(seconds);
    struct tm parts {};
    ::gmtime_r(&host, &parts);
    time->year = clamp(parts.tm_year + 1900, FILE_YEAR_FIRST, FILE_YEAR_LAST);
    time->month = clamp(parts.tm_mon + 1, 1, 12);
    time->day = clamp(parts.tm_mday, 1, 31);
    time->hour = clamp(parts.tm_hour, 0, 23);
    time->minute = clamp(parts.tm_min, 0, 59);
    time->second = clamp(parts.tm_sec, 0, 59);
}

int64_t FileHostRead(int descriptor, uint8_t *data, uint32_t length)
{
    uint32_t done = 0;
    while (done < length) {
        const ssize_t got = ::read(descriptor, data + done, length - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<uint32_t>(got);
    }
    return done;
}

BOOL FileHostWrite(int descriptor, const uint8_t *data, uint32_t length, uint32_t *written)
{
    *written = 0;
    while (*written < length) {
        const ssize_t put = ::write(descriptor, data + *written, length - *written);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (put == 0)
                errno = ENOSPC;
            return FALSE;
        }
        *written += static_cast<uint32_t>(put);
    }
    return TRUE;
}

void FileHostClose(int descriptor)
{
    const int error = errno;
    ::close(descriptor);
    errno = error;
}

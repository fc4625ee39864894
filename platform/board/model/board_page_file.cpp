// Replacing and creating the files of a board directory safely: exclusive
// temporary files in the target's folder, no links followed, data synced
// before a file takes its name and the folder synced after.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "board_page_file.h"

namespace {

constexpr char TEMPORARY_PATTERN[] = ".tmp.XXXXXX";
constexpr size_t FILL_PIECE = 128 * 1024;

std::string SystemError(const std::string &path)
{
    return path + ": " + std::strerror(errno);
}

std::string FolderOf(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The folder's entries reach the disk: a rename or a creation in it
// survives a crash once this returns true.
bool FolderSync(const std::string &path, std::string *error)
{
    const std::string folder = FolderOf(path);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || fsync(fd) != 0) {
        *error = SystemError(folder);
        if (fd >= 0)
            close(fd);
        return false;
    }
    close(fd);
    return true;
}

// Whether path may be replaced: true with *status filled when it is a
// regular file, true with *exists false when there is nothing there.
bool TargetCheck(const std::string &path, bool *exists, struct stat *status, std::string *error)
{
    *exists = lstat(path.c_str(), status) == 0;
    if (!*exists && errno != ENOENT) {
        *error = SystemError(path);
        return false;
    }
    if (*exists && !S_ISREG(status->st_mode)) {
        *error = path + ": not a regular file (" +
                 (S_ISLNK(status->st_mode)   ? "a symbolic link"
                  : S_ISDIR(status->st_mode) ? "a folder"
                                             : "a device or special file") +
                 "), left as it is";
        return false;
    }
    return true;
}

bool AllWrite(int fd, const uint8_t *data, size_t size)
{
    while (size > 0) {
        const ssize_t done = write(fd, data, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        data += done;
        size -= static_cast<size_t>(done);
    }
    return true;
}

}  // namespace

bool BoardFileBegin(const std::string &path, boardFileT *file, std::string *error,
                    mode_t newMode)
{
    *file = boardFileT{};
    bool exists = false;
    struct stat status {};
    if (!TargetCheck(path, &exists, &status, error))
        return false;
    std::string temporary = path + TEMPORARY_PATTERN;
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = SystemError(temporary);
        return false;
    }
    *file = boardFileT{path, temporary, fd};
    // A replaced file keeps its mode and, where the caller may give it
    // (EPERM otherwise), its owner; a new one gets the mode asked for.
    const mode_t mode = exists ? status.st_mode & 07777 : newMode;
    const bool owned =
        !exists || fchown(file->fd, status.st_uid, status.st_gid) == 0 || errno == EPERM;
    if (!owned || fchmod(file->fd, mode) != 0) {
        *error = SystemError(file->temporary);
        BoardFileAbandon(file);
        return false;
    }
    return true;
}

bool BoardFileWrite(boardFileT *file, const void *data, size_t size, std::string *error)
{
    if (file->fd < 0 || !AllWrite(file->fd, static_cast<const uint8_t *>(data), size)) {
        *error = SystemError(file->temporary);
        return false;
    }
    return true;
}

bool BoardFileCommit(boardFileT *file, std::string *error)
{
    bool exists = false;
    struct stat status {};
    bool done = file->fd >= 0;
    if (done && fsync(file->fd) != 0) {
        *error = SystemError(file->temporary);
        done = false;
    }
    if (file->fd >= 0 && close(file->fd) != 0 && done) {
        *error = SystemError(file->temporary);
        done = false;
    }
    file->fd = -1;
    done = done && TargetCheck(file->path, &exists, &status, error);
    if (done && rename(file->temporary.c_str(), file->path.c_str()) != 0) {
        *error = SystemError(file->path);
        done = false;
    }
    if (!done) {
        unlink(file->temporary.c_str());
        return false;
    }
    return FolderSync(file->path, error);
}

void BoardFileAbandon(boardFileT *file)
{
    if (file->fd >= 0)
        close(file->fd);
    file->fd = -1;
    if (!file->temporary.empty())
        unlink(file->temporary.c_str());
}

bool BoardFileReplace(const std::string &path, const void *data, size_t size, std::string *error)
{
    boardFileT file;
    if (!BoardFileBegin(path, &file, error))
        return false;
    if (!BoardFileWrite(&file, data, size, error)) {
        BoardFileAbandon(&file);
        return false;
    }
    return BoardFileCommit(&file, error);
}

bool BoardFileCreate(const std::string &path, const void *data, size_t size, std::string *error)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        BOARD_FILE_MODE);
    if (fd < 0) {
        *error = SystemError(path);
        return false;
    }
    bool done = AllWrite(fd, static_cast<const uint8_t *>(data), size) && fsync(fd) == 0;
    if (!done)
        *error = SystemError(path);
    if (close(fd) != 0 && done) {
        *error = SystemError(path);
        done = false;
    }
    if (!done) {
        unlink(path.c_str());
        return false;
    }
    return FolderSync(path, error);
}

bool BoardDirectoryMake(const std::string &path, std::string *error)
{
    if (path.empty()) {
        *error = "no folder named";
        return false;
    }
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string folder = path.substr(0, end);
        struct stat status {};
        if (mkdir(folder.c_str(), BOARD_DIRECTORY_MODE) == 0) {
            // The mode is the one asked for, whatever the umask took off.
            if (chmod(folder.c_str(), BOARD_DIRECTORY_MODE) != 0) {
                *error = SystemError(folder);
                return false;
            }
        } else if (errno != EEXIST || stat(folder.c_str(), &status) != 0 ||
                   !S_ISDIR(status.st_mode)) {
            if (errno == EEXIST)
                errno = ENOTDIR;
            *error = SystemError(folder);
            return false;
        }
        if (end == std::string::npos)
            return true;
    }
}

bool BoardFileExact(int fd, void *buffer, size_t size, off_t offset, bool reading)
{
    auto *at = static_cast<uint8_t *>(buffer);
    while (size > 0) {
        const ssize_t done = reading ? pread(fd, at, size, offset) : pwrite(fd, at, size, offset);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        at += done;
        size -= static_cast<size_t>(done);
        offset += done;
    }
    return true;
}

bool BoardFileFill(int fd, off_t offset, uint64_t size, uint8_t byte)
{
    std::vector<uint8_t> piece(static_cast<size_t>(std::min<uint64_t>(size, FILL_PIECE)), byte);
    for (uint64_t done = 0; done < size;) {
        const size_t count = static_cast<size_t>(std::min<uint64_t>(size - done, piece.size()));
        errno = ENOSPC;  // a write that takes nothing says no more
        if (!BoardFileExact(fd, piece.data(), count, offset + static_cast<off_t>(done), false))
            return false;
        done += count;
    }
    return true;
}

bool BoardFileBlocksReserve(int fd, uint64_t size)
{
    int result = 0;
    do
        result = fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size));
    while (result != 0 && errno == EINTR);
    return result == 0 || errno == EOPNOTSUPP;
}

// Moving files between the host and the open volume, listing and
// formatting it, and the FAT layer's error texts.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "board_page_file.h"
#include "quillon_files_int.h"

namespace {

constexpr uint32_t CHUNK = 32 * 1024;
// The name a put writes first; the file takes its own name only when whole.
constexpr char PUT_SUFFIX[] = ".qf~";
constexpr char ALL_ENTRIES[] = "*.*";

struct errorTextT {
    uint32_t number;
    const char *text;
};

constexpr errorTextT errorTexts_f[] = {
    {FAT_ERR_ACCESS, "in use, read-only or not empty"},
    {FAT_ERR_EXISTS, "exists already"},
    {FAT_ERR_INVALID, "bad argument"},
    {FAT_ERR_NOT_FOUND, "not found"},
    {FAT_ERR_NO_SPACE, "volume full"},
    {FAT_ERR_BAD_NAME, "bad name"},
    {FAT_ERR_READ, "read error"},
    {FAT_ERR_WRITE, "write error"},
    {FAT_ERR_NOT_MOUNTED, "volume not mounted"},
    {FAT_ERR_NOT_RECOGNISED, "volume not recognised"},
    {FAT_ERR_NO_BPB, "no FAT volume"},
};

std::string HostError(const std::string &path)
{
    return path + ": " + std::strerror(errno);
}

// Copies every byte of an open host file into an open volume file.
bool HostToVolume(std::FILE *host, int32_t fd, const std::string &hostFile, std::string *error)
{
    std::vector<uint8_t> chunk(CHUNK);
    for (;;) {
        const size_t count = std::fread(chunk.data(), 1, chunk.size(), host);
        if (std::ferror(host) != 0) {
            *error = HostError(hostFile);
            return false;
        }
        if (count == 0)
            return true;
        if (fatWrite(fd, chunk.data(), static_cast<uint32_t>(count)) != static_cast<int32_t>(count)) {
            *error = QfilesFatError("writing");
            return false;
        }
    }
}

bool VolumeToHost(int32_t fd, boardFileT *host, std::string *error)
{
    std::vector<uint8_t> chunk(CHUNK);
    for (;;) {
        const int32_t count = fatRead(fd, chunk.data(), CHUNK);
        if (count < 0) {
            *error = QfilesFatError("reading");
            return false;
        }
        if (count == 0)
            return true;
        if (!BoardFileWrite(host, chunk.data(), static_cast<size_t>(count), error))
            return false;
    }
}

// Writes the host file under a temporary name of the volume; the name in
// *temporary.
bool PutTemporary(const std::string &target, const std::string &hostFile, std::string *error)
{
    std::FILE *host = std::fopen(hostFile.c_str(), "rb");
    if (host == nullptr) {
        *error = HostError(hostFile);
        return false;
    }
    const int32_t fd = fatOpen(target.c_str(), FAT_O_WRONLY | FAT_O_CREAT | FAT_O_TRUNC,
                               FAT_S_IREAD | FAT_S_IWRITE);
    bool done = fd >= 0 || (*error = QfilesFatError("creating " + target), false);
    if (done)
        done = HostToVolume(host, fd, hostFile, error);
    if (fd >= 0 && !fatClose(fd) && done) {
        *error = QfilesFatError("closing " + target);
        done = false;
    }
    std::fclose(host);
    return done;
}

}  // namespace

std::string QfilesFatPath(const std::string &path)
{
    std::string full(1, static_cast<char>('A' + QfilesState().driveNumber));
    full += ':';
    if (path.empty() || (path[0] != '/' && path[0] != '\\'))
        full += '\\';
    return full + path;
}

std::string QfilesFatError(const std::string &what)
{
    const uint32_t number = fatErrorGet();
    for (const errorTextT &entry : errorTexts_f)
        if (entry.number == number)
            return what + ": " + entry.text + " (error " + std::to_string(number) + ")";
    return what + ": error " + std::to_string(number);
}

bool QfilesFormat(const std::string &label, std::string *error)
{
    const qfilesStateT &state = QfilesState();
    fatGeometryT geometry{};
    if (!fatMediaParametersGet(state.driveNumber, &geometry) ||
        !fatVolumeFormat(state.driveNumber, geometry, label.empty() ? nullptr : label.c_str())) {
        *error = QfilesFatError("formatting");
        return false;
    }
    return true;
}

bool QfilesPut(const std::string &path, const std::string &hostFile, std::string *error)
{
    const std::string target = QfilesFatPath(path);
    const std::string temporary = target + PUT_SUFFIX;
    fatStatT status{};
    if (fatStat(target.c_str(), &status) && (status.attributes & FAT_ATTR_DIRECTORY) != 0) {
        *error = target + ": is a directory";
        return false;
    }
    // The temporary file reaches the image file's disk before it takes the
    // name, and the old file goes only once the new one is whole there.
    bool written = PutTemporary(temporary, hostFile, error);
    if (written && !fatDriveFlush(QfilesState().driveNumber)) {
        *error = QfilesFatError("writing " + temporary);
        written = false;
    }
    if (!written) {
        fatUnlink(temporary.c_str());
        return false;
    }
    if ((fatStat(target.c_str(), &status) && !fatUnlink(target.c_str())) ||
        !fatRename(temporary.c_str(), target.c_str())) {
        *error = QfilesFatError("replacing " + target);
        fatUnlink(temporary.c_str());
        return false;
    }
    return fatDriveFlush(QfilesState().driveNumber) ||
           (*error = QfilesFatError("writing the volume back"), false);
}

bool QfilesGet(const std::string &path, const std::string &hostFile, std::string *error)
{
    const std::string source = QfilesFatPath(path);
    const int32_t fd = fatOpen(source.c_str(), FAT_O_RDONLY, 0);
    if (fd < 0) {
        *error = QfilesFatError(source);
        return false;
    }
    // The host file takes its name only once whole and on the disk; a
    // link, a device or a folder at that name is refused.
    boardFileT host;
    const bool done = BoardFileBegin(hostFile, &host, error) && VolumeToHost(fd, &host, error);
    fatClose(fd);
    if (!done) {
        BoardFileAbandon(&host);
        return false;
    }
    return BoardFileCommit(&host, error);
}

bool QfilesList(const std::string &path, std::vector<std::string> *lines, std::string *error)
{
    std::string pattern = QfilesFatPath(path);
    if (pattern.back() != '/' && pattern.back() != '\\')
        pattern += '\\';
    pattern += ALL_ENTRIES;
    fatFindT find{};
    lines->clear();
    if (!fatFindFirst(&find, pattern.c_str())) {
        // An empty root has no entries at all, not even "." and "..".
        fatStatT status{};
        if (fatErrorGet() == FAT_ERR_NOT_FOUND && fatStat(QfilesFatPath(path).c_str(), &status) &&
            (status.attributes & FAT_ATTR_DIRECTORY) != 0)
            return true;
        *error = QfilesFatError(QfilesFatPath(path));
        return false;
    }
    do {
        if ((find.attributes & FAT_ATTR_VOLUME) != 0 || std::strcmp(find.name, ".") == 0 ||
            std::strcmp(find.name, "..") == 0)
            continue;
        const bool directory = (find.attributes & FAT_ATTR_DIRECTORY) != 0;
        char line[FAT_NAME_MAX + 32];
        std::snprintf(line, sizeof line, "%10s  %s",
                      directory ? "<DIR>" : std::to_string(find.size).c_str(), find.name);
        lines->push_back(line);
    } while (fatFindNext(&find));
    fatFindDone(&find);
    return true;
}

bool QfilesVolumeParse(const std::string &name, qfilesVolumeT *volume)
{
    std::string lower;
    for (const char c : name)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "flash" || lower == "nvs") {
        *volume = lower == "flash" ? qfilesVolumeT::Flash : qfilesVolumeT::Nvs;
        return true;
    }
    return false;
}

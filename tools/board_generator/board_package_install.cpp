// Putting a release package into a board's flash volume through the host
// file tool's FAT access, with the preferred installation record naming it.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "board_model_flash.h"
#include "board_package.h"
#include "quillon_files_int.h"
#include "sms_interface.h"

namespace {

constexpr size_t PACKAGE_NAME_MAX = 64;
constexpr uint32_t CHUNK = 64 * 1024;

// A package keeps its host base name in the volume: 1 to 64 characters of
// [A-Za-z0-9_.-], not starting with a full stop.
bool NameUsable(const std::string &name)
{
    if (name.empty() || name.size() > PACKAGE_NAME_MAX || name[0] == '.')
        return false;
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.' && c != '-')
            return false;
    return true;
}

bool HostRead(const std::string &path, std::vector<uint8_t> *bytes)
{
    std::ifstream file(path, std::ios::binary);
    bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return file.good() || file.eof();
}

// True when the volume's file holds exactly the bytes.
bool VolumeFileEqual(const std::string &target, const std::vector<uint8_t> &bytes)
{
    const int32_t fd = fatOpen(target.c_str(), FAT_O_RDONLY, 0);
    if (fd < 0)
        return false;
    std::vector<uint8_t> chunk(CHUNK);
    size_t at = 0;
    bool equal = true;
    for (;;) {
        const int32_t count = fatRead(fd, chunk.data(), CHUNK);
        if (count <= 0) {
            equal = count == 0 && at == bytes.size();
            break;
        }
        if (at + static_cast<size_t>(count) > bytes.size() ||
            !std::equal(chunk.begin(), chunk.begin() + count, bytes.begin() + at)) {
            equal = false;
            break;
        }
        at += static_cast<size_t>(count);
    }
    fatClose(fd);
    return equal;
}

// Writes the preferred installation record naming the package.
bool PreferredWrite(const std::string &name, std::string *error)
{
    smsInstallInfoT record{};
    record.firstWord = SMS_INSTALL_PREFERRED;
    std::snprintf(record.releaseFileName, sizeof record.releaseFileName, "%s%s",
                  BOARD_PACKAGE_DEVICE, name.c_str());
    uint8_t image[SMS_INSTALL_RECORD_SIZE];
    SmsInstallInfoEncode(&record, image);
    const std::string target = QfilesFatPath(BOARD_PACKAGE_PREFERRED_FILE);
    const int32_t fd = fatOpen(target.c_str(), FAT_O_WRONLY | FAT_O_CREAT | FAT_O_TRUNC,
                               FAT_S_IREAD | FAT_S_IWRITE);
    bool written = fd >= 0 && fatWrite(fd, image, sizeof image) ==
                                  static_cast<int32_t>(sizeof image);
    if (fd >= 0 && !fatClose(fd))
        written = false;
    if (!written || !fatDriveFlush(QfilesState().driveNumber)) {
        *error = QfilesFatError("writing " + target);
        return false;
    }
    return true;
}

// A flash without a FAT volume gets one only while its file-system area
// is blank, as the board generator leaves it.
bool VolumeMake(const std::string &directory, bool *changed, std::string *error)
{
    const fatDriveEntryT *drive = fatDriveEntryFind(QfilesState().driveNumber);
    bool refused = false;
    if (drive == nullptr || (drive->flags & FAT_DRIVE_NEEDS_FORMAT) == 0)
        return true;
    if (!QfilesFormatRefused(directory, &refused, error) || refused)
        return false;
    if (!QfilesFormat("", error))
        return false;
    *changed = true;
    return true;
}

// The steps on the open volume.
bool InstallOnVolume(const std::string &directory, const boardPackageInstallT &request,
                     const std::string &name, bool *changed, std::string *error)
{
    qfilesStateT &state = QfilesState();
    if (!VolumeMake(directory, changed, error))
        return false;
    const uint64_t fileSystemSize = uint64_t{state.sectorCount} * FAT_SECTOR_SIZE;
    if (!BoardPackageCheck(request.package, request.downloadSize, fileSystemSize, error))
        return false;
    std::vector<uint8_t> bytes;
    if (!HostRead(request.package, &bytes)) {
        *error = request.package + ": cannot be read";
        return false;
    }
    const std::string target = QfilesFatPath(name);
    fatStatT status{};
    const bool present = fatStat(target.c_str(), &status);
    if (present && (!request.replace || VolumeFileEqual(target, bytes)))
        return true;
    if (!QfilesPut(name, request.package, error))
        return false;
    *changed = true;
    // A unit whose preferred record was cleared keeps it so until a package
    // is put in again.
    if (fatStat(QfilesFatPath(BOARD_PACKAGE_PREFERRED_FILE).c_str(), &status))
        return true;
    return PreferredWrite(name, error);
}

}  // namespace

bool BoardPackageInstall(const std::string &directory, const boardPackageInstallT &request,
                         bool *changed, std::string *error)
{
    *changed = false;
    const std::string name = std::filesystem::path(request.package).filename().string();
    if (!NameUsable(name)) {
        *error = request.package + ": a package's name is 1 to 64 characters of "
                                   "[A-Za-z0-9_.-] not starting with '.'";
        return false;
    }
    if (!QfilesVolumeOpen(directory, qfilesVolumeT::Flash, true, error))
        return false;
    const bool installed = InstallOnVolume(directory, request, name, changed, error);
    std::string closing;
    if (!QfilesVolumeClose(&closing) && installed) {
        *error = closing;
        return false;
    }
    return installed;
}

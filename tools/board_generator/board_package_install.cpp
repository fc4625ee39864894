// Putting a release package into a board's flash volume through the host
// file tool's FAT access, with the preferred installation record naming it;
// a package given to replace also mends an installation that cannot boot.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

#include "board_generator.h"
#include "board_model_flash.h"
#include "board_package.h"
#include "quillon_files_int.h"
#include "sms_interface.h"

namespace {

constexpr size_t PACKAGE_NAME_MAX = 64;
constexpr uint32_t CHUNK = 64 * 1024;
// The marker that makes the next boot start the fallback installation.
constexpr char FALLBACK_MARKER_FILE[] = "fallback.ins";
// Release names: the fallback image's prefix, the flash device, and the
// installation records' own files.
constexpr char FALLBACK_PREFIX[] = "<fb>";
constexpr char FLASH_DEVICE[] = "flash:";
constexpr char INSTALL_SUFFIX[] = ".ins";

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

// The file of the volume a release name of the flash device names
// ("flash:/NAME", "flash:NAME" or NAME), empty when it names none; the
// device's name ends at a colon.
std::string ReleaseVolumeFile(std::string release)
{
    if (strncasecmp(release.c_str(), FLASH_DEVICE, std::strlen(FLASH_DEVICE)) == 0)
        release.erase(0, std::strlen(FLASH_DEVICE));
    const size_t start = release.find_first_not_of("/\\");
    return start == std::string::npos ? "" : release.substr(start);
}

// True when the volume's preferred installation record is one a boot can
// follow: a whole record of the preferred kind naming a release that is
// the fallback image, of another device, or a file of the volume other
// than an installation record (a record naming itself leads nowhere).
bool PreferredSound()
{
    const int32_t fd = fatOpen(QfilesFatPath(BOARD_PACKAGE_PREFERRED_FILE).c_str(), FAT_O_RDONLY, 0);
    if (fd < 0)
        return false;
    // One byte more than a record, so that a longer file shows.
    uint8_t image[SMS_INSTALL_RECORD_SIZE + 1];
    const int32_t count = fatRead(fd, image, sizeof image);
    fatClose(fd);
    if (count != static_cast<int32_t>(SMS_INSTALL_RECORD_SIZE))
        return false;
    smsInstallInfoT record{};
    SmsInstallInfoDecode(image, &record);
    if (record.firstWord != SMS_INSTALL_PREFERRED || record.releaseFileName[0] == '\0' ||
        std::memchr(record.releaseFileName, '\0', sizeof record.releaseFileName) == nullptr)
        return false;
    const std::string file = ReleaseVolumeFile(record.releaseFileName);
    if (file.rfind(FALLBACK_PREFIX, 0) == 0 || file.find(':') != std::string::npos)
        return true;
    const size_t dot = file.rfind('.');
    fatStatT status{};
    return !file.empty() &&
           !(dot != std::string::npos && strcasecmp(file.c_str() + dot, INSTALL_SUFFIX) == 0) &&
           fatStat(QfilesFatPath(file).c_str(), &status) &&
           (status.attributes & FAT_ATTR_DIRECTORY) == 0;
}

// Names the GUI resource file in the preferred installation record when
// the record names none, or one the volume lacks; a record put there on
// purpose naming another file of the volume is kept. No record: nothing.
bool PreferredGuiName(const std::string &gui, bool *changed, std::string *error)
{
    const std::string target = QfilesFatPath(BOARD_PACKAGE_PREFERRED_FILE);
    const int32_t fd = fatOpen(target.c_str(), FAT_O_RDONLY, 0);
    if (fd < 0)
        return true;
    uint8_t image[SMS_INSTALL_RECORD_SIZE + 1];
    const int32_t count = fatRead(fd, image, sizeof image);
    fatClose(fd);
    smsInstallInfoT record{};
    if (count != static_cast<int32_t>(SMS_INSTALL_RECORD_SIZE))
        return true;
    SmsInstallInfoDecode(image, &record);
    fatStatT status{};
    const std::string named = ReleaseVolumeFile(record.guiFileName);
    if (record.firstWord != SMS_INSTALL_PREFERRED || named.find(':') != std::string::npos ||
        (!named.empty() && fatStat(QfilesFatPath(named).c_str(), &status)))
        return true;
    std::snprintf(record.guiFileName, sizeof record.guiFileName, "%s", gui.c_str());
    SmsInstallInfoEncode(&record, image);
    const int32_t out = fatOpen(target.c_str(), FAT_O_WRONLY | FAT_O_CREAT | FAT_O_TRUNC,
                                FAT_S_IREAD | FAT_S_IWRITE);
    bool written = out >= 0 && fatWrite(out, image, SMS_INSTALL_RECORD_SIZE) ==
                                   static_cast<int32_t>(SMS_INSTALL_RECORD_SIZE);
    if (out >= 0 && !fatClose(out))
        written = false;
    if (!written || !fatDriveFlush(QfilesState().driveNumber)) {
        *error = QfilesFatError("writing " + target);
        return false;
    }
    *changed = true;
    return true;
}

// Puts the host file into the volume under its name when it is missing
// there, or (with replace) when the volume's copy differs.
bool VolumePut(const std::string &host, const std::string &name, bool replace, bool *put,
               std::string *error)
{
    std::vector<uint8_t> bytes;
    if (!HostRead(host, &bytes)) {
        *error = host + ": cannot be read";
        return false;
    }
    const std::string target = QfilesFatPath(name);
    fatStatT status{};
    const bool present = fatStat(target.c_str(), &status);
    *put = !present || (replace && !VolumeFileEqual(target, bytes));
    return !*put || QfilesPut(name, host, error);
}

bool ImageRead(void *context, uint32_t offset, uint8_t *buffer, uint32_t length)
{
    const int fd = *static_cast<const int *>(context);
    return pread(fd, buffer, length, offset) == static_cast<ssize_t>(length);
}

// Whether the flash's fallback area holds a sound image.
bool FallbackImagePresent()
{
    int fd = QfilesState().fd;
    boardGeneratorLayoutT layout{};
    std::string name;
    std::vector<uint8_t> image;
    std::string ignored;
    return BoardGeneratorFallbackFind(ImageRead, &fd, &layout) &&
           BoardGeneratorFallbackImageRead(ImageRead, &fd, layout, &name, &image, &ignored);
}

// A package given on purpose (replace) is what the unit boots next: a
// missing or unreadable preferred record gives way to one naming it, and a
// fallback marker (empty or not) goes when the fallback area holds no image
// to start, as the marker that failed boots leave would fail every boot
// after them.
bool InstallationMend(const std::string &name, bool *changed, std::string *mended,
                      std::string *error)
{
    fatStatT status{};
    const std::string marker = QfilesFatPath(FALLBACK_MARKER_FILE);
    if (fatStat(marker.c_str(), &status) && !FallbackImagePresent()) {
        if (!fatUnlink(marker.c_str()) || !fatDriveFlush(QfilesState().driveNumber)) {
            *error = QfilesFatError("removing " + marker);
            return false;
        }
        *changed = true;
    }
    if (PreferredSound())
        return true;
    *changed = true;
    const std::string preferred = QfilesFatPath(BOARD_PACKAGE_PREFERRED_FILE);
    *mended = std::string("flash:/") + BOARD_PACKAGE_PREFERRED_FILE +
              (fatStat(preferred.c_str(), &status) ? " was damaged (no boot could follow it)"
                                                   : " was missing") +
              ": replaced by one naming flash:/" + name;
    return PreferredWrite(name, error);
}

// A flash without a FAT volume gets one only while its file-system area
// is blank, as the board generator leaves it; a volume made so is new, and
// holds no file yet.
bool VolumeMake(const std::string &directory, bool *changed, bool *made, std::string *error)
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
    *made = true;
    return true;
}

// The steps on the open volume.
bool InstallOnVolume(const std::string &directory, const boardPackageInstallT &request,
                     const std::string &name, bool *changed, std::string *mended,
                     std::string *error)
{
    qfilesStateT &state = QfilesState();
    bool made = false;
    if (!VolumeMake(directory, changed, &made, error))
        return false;
    if (made && request.factoryConfig && !BoardFactoryConfigWrite(error))
        return false;
    const uint64_t fileSystemSize = uint64_t{state.sectorCount} * FAT_SECTOR_SIZE;
    if (!BoardPackageCheck(request.package, request.downloadSize, fileSystemSize, error))
        return false;
    bool put = false;
    if (!VolumePut(request.package, name, request.replace, &put, error))
        return false;
    *changed = *changed || put;
    fatStatT status{};
    if (request.replace) {
        if (!InstallationMend(name, changed, mended, error))
            return false;
    } else if (put && !fatStat(QfilesFatPath(BOARD_PACKAGE_PREFERRED_FILE).c_str(), &status)) {
        // A unit whose preferred record was cleared keeps it so until a
        // package is put in again.
        if (!PreferredWrite(name, error))
            return false;
    }
    if (request.gui.empty())
        return true;
    const std::string gui = std::filesystem::path(request.gui).filename().string();
    bool guiPut = false;
    if (!VolumePut(request.gui, gui, request.replace, &guiPut, error))
        return false;
    *changed = *changed || guiPut;
    // Only a start that puts a file in names it: a name cleared on the unit
    // (GUI=NONE) stays cleared at the launches that follow.
    if (!guiPut && !put)
        return true;
    return PreferredGuiName(gui, changed, error);
}

}  // namespace

bool BoardPackageInstall(const std::string &directory, const boardPackageInstallT &request,
                         bool *changed, std::string *mended, std::string *error)
{
    *changed = false;
    mended->clear();
    const std::string name = std::filesystem::path(request.package).filename().string();
    if (!NameUsable(name)) {
        *error = request.package + ": a package's name is 1 to 64 characters of "
                                   "[A-Za-z0-9_.-] not starting with '.'";
        return false;
    }
    const std::string gui = std::filesystem::path(request.gui).filename().string();
    if (!request.gui.empty() && (!NameUsable(gui) || gui.size() > BOARD_PACKAGE_GUI_NAME_MAX)) {
        *error = request.gui + ": a GUI resource file's name is 1 to 15 characters of "
                               "[A-Za-z0-9_.-] not starting with '.'";
        return false;
    }
    if (!QfilesVolumeOpen(directory, qfilesVolumeT::Flash, true, error))
        return false;
    const bool installed = InstallOnVolume(directory, request, name, changed, mended, error);
    std::string closing;
    if (!QfilesVolumeClose(&closing) && installed) {
        *error = closing;
        return false;
    }
    return installed;
}

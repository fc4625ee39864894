// The boot loader's choice of the installation and the package it starts.
// The installation files are read as the software manager writes them
// (1048 bytes, big-endian); a release name is a file of the flash volume
// ("flash:/NAME", "flash:NAME" or a plain NAME) or, with the prefix "<fb>",
// the fallback image. The kernel member is copied into a memory file, so
// the kernel runs from the package's bytes, never from a host path named
// after a member.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <unistd.h>

#include "board_package.h"
#include "sms_archive.h"
#include "sms_interface.h"
#include "vornak_boot.h"

namespace {

constexpr char FALLBACK_MARKER_FILE[] = "fallback.ins";
constexpr char TEMPORARY_FILE[] = "temp.ins";
constexpr char FALLBACK_PREFIX[] = "<fb>";
constexpr char FLASH_DEVICE[] = "flash:";
constexpr char PACKAGE_MEMORY_NAME[] = "package";
constexpr char KERNEL_MEMORY_NAME[] = "system.rel";

// Asks for an executable memory file where the host makes them
// non-executable by default (vm.memfd_noexec 1); older kernels refuse the
// flag as invalid and need none.
constexpr unsigned MEMORY_FILE_EXECUTABLE = 0x0010;
constexpr char KERNEL_DIRECTORY_PATTERN[] = "/vornak-XXXXXX";

bool BytesWrite(int fd, const std::vector<uint8_t> &bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = write(fd, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        done += static_cast<size_t>(count);
    }
    return true;
}

// A memory file holding the bytes (close-on-exec); -1 when the host refused.
int MemoryFileMake(const char *name, const std::vector<uint8_t> &bytes, unsigned flags = 0)
{
    const int fd = memfd_create(name, MFD_CLOEXEC | flags);
    if (fd < 0)
        return -1;
    if (!BytesWrite(fd, bytes)) {
        close(fd);
        return -1;
    }
    return fd;
}

// Where the host refuses executable memory files (vm.memfd_noexec 2), the
// kernel goes into a private 0700 directory under a fixed name, is opened
// and the names removed at once: the descriptor alone starts it.
int KernelFileMake(const std::vector<uint8_t> &bytes)
{
    const char *temporary = std::getenv("TMPDIR");
    std::string directory = std::string(temporary != nullptr && temporary[0] == '/' ? temporary
                                                                                   : "/tmp") +
                            KERNEL_DIRECTORY_PATTERN;
    if (mkdtemp(directory.data()) == nullptr)
        return -1;
    const std::string path = directory + "/" + KERNEL_MEMORY_NAME;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0700);
    const bool written = fd >= 0 && BytesWrite(fd, bytes);
    if (fd >= 0)
        close(fd);
    fd = written ? open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    unlink(path.c_str());
    rmdir(directory.c_str());
    return fd;
}

// The kernel's bytes in a descriptor fexecve can start; -1 when the host refused.
int KernelMake(const std::vector<uint8_t> &bytes)
{
    int fd = MemoryFileMake(KERNEL_MEMORY_NAME, bytes, MEMORY_FILE_EXECUTABLE);
    if (fd < 0 && errno == EINVAL)
        fd = MemoryFileMake(KERNEL_MEMORY_NAME, bytes);
    return fd >= 0 ? fd : KernelFileMake(bytes);
}

std::string MemoryFilePath(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// The release name of the installation file; empty when it is missing, not
// one whole record or of another kind.
std::string RecordRelease(const char *file, uint32_t kind)
{
    std::vector<uint8_t> bytes;
    if (!VornakFlashRead(file, &bytes) || bytes.size() != SMS_INSTALL_RECORD_SIZE)
        return "";
    smsInstallInfoT record{};
    SmsInstallInfoDecode(bytes.data(), &record);
    if (record.firstWord != kind)
        return "";
    record.releaseFileName[SMS_FILE_NAME_SIZE - 1] = '\0';
    return record.releaseFileName;
}

// The volume file a release name gives; empty for another device.
std::string VolumeName(const std::string &release)
{
    std::string name = release;
    if (strncasecmp(name.c_str(), FLASH_DEVICE, std::strlen(FLASH_DEVICE)) == 0)
        name.erase(0, std::strlen(FLASH_DEVICE));
    while (!name.empty() && (name[0] == '/' || name[0] == '\\'))
        name.erase(0, 1);
    if (name.find(':') != std::string::npos || name.find("..") != std::string::npos)
        return "";
    return name;
}

// The package's bytes: the fallback image for a "<fb>" name, else the file
// of the flash volume.
bool PackageTake(const std::string &release, const std::vector<uint8_t> &fallbackImage,
                 std::vector<uint8_t> *bytes, std::string *error)
{
    if (release.rfind(FALLBACK_PREFIX, 0) == 0) {
        if (fallbackImage.empty()) {
            *error = "the fallback area holds no image";
            return false;
        }
        *bytes = fallbackImage;
        return true;
    }
    const std::string name = VolumeName(release);
    if (name.empty() || !VornakFlashRead(name.c_str(), bytes)) {
        *error = "\"" + release + "\" is no file of the flash volume";
        return false;
    }
    return true;
}

void ReleaseFill(const bootRecordT &record, vornakReleaseT *release)
{
    release->version[0] = record.major;
    release->version[1] = record.minor;
    release->version[2] = record.maintenance;
    release->version[3] = record.build;
    release->kind = record.kind;
    const utlCalendarTimeT &built = record.built;
    const uint32_t words[6] = {built.hour, built.minute, built.second,
                               built.day,  built.month,  built.year};
    std::memcpy(release->built, words, sizeof words);
}

// The release description and the kernel member of the package's bytes.
bool PackageOpen(const std::vector<uint8_t> &bytes, vornakBootT *boot, std::string *error)
{
    const int package = MemoryFileMake(PACKAGE_MEMORY_NAME, bytes);
    if (package < 0) {
        *error = std::string("memory file: ") + std::strerror(errno);
        return false;
    }
    const std::string path = MemoryFilePath(package);
    std::string comment;
    std::vector<uint8_t> kernel;
    bootRecordT record{};
    uint32_t kind = 0;
    // A package without a sound description still boots: the kernel finds
    // the fault itself and reports it.
    if (BoardPackageCommentRead(path, &comment, error) &&
        SmsReleaseDescriptionParse(comment.c_str(), &kind, &record) == SMS_PACKAGE_OK)
        ReleaseFill(record, &boot->release);
    const bool taken = BoardPackageMemberRead(path, BOARD_PACKAGE_KERNEL_MEMBER, &kernel, error);
    close(package);
    if (!taken)
        return false;
    boot->kernelFd = KernelMake(kernel);
    if (boot->kernelFd < 0) {
        *error = std::string("kernel file: ") + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

uint32_t VornakBootSelection(vornakBootSelectT choice, bool fallbackMarker, bool temporary,
                             bool preferred)
{
    switch (choice) {
    case vornakBootSelectT::Temporary:
        return VORNAK_SELECTION_TEMPORARY;
    case vornakBootSelectT::Preferred:
        return VORNAK_SELECTION_PREFERRED;
    case vornakBootSelectT::Fallback:
        return VORNAK_SELECTION_FALLBACK;
    case vornakBootSelectT::Auto:
        break;
    }
    if (fallbackMarker)
        return VORNAK_SELECTION_FALLBACK;
    if (temporary)
        return VORNAK_SELECTION_TEMPORARY;
    return preferred ? VORNAK_SELECTION_PREFERRED : VORNAK_SELECTION_FALLBACK;
}

bool VornakBootLoad(const std::string &directory, vornakBootSelectT choice, vornakBootT *boot,
                    std::string *error)
{
    *boot = vornakBootT{};
    if (!VornakFlashOpen(directory, error))
        return false;
    vornakReleaseT &release = boot->release;
    release.selection =
        VornakBootSelection(choice, VornakFlashExists(FALLBACK_MARKER_FILE),
                            VornakFlashExists(TEMPORARY_FILE),
                            VornakFlashExists(BOARD_PACKAGE_PREFERRED_FILE));
    std::vector<uint8_t> fallbackImage;
    std::string fallbackProblem;
    if (!VornakFlashFallbackImage(&release.fallbackName, &fallbackImage, &fallbackProblem))
        release.fallbackName.clear();
    switch (release.selection) {
    case VORNAK_SELECTION_TEMPORARY:
        boot->package = RecordRelease(TEMPORARY_FILE, VORNAK_SELECTION_TEMPORARY);
        break;
    case VORNAK_SELECTION_PREFERRED:
        boot->package = RecordRelease(BOARD_PACKAGE_PREFERRED_FILE, VORNAK_SELECTION_PREFERRED);
        break;
    default:
        boot->package = FALLBACK_PREFIX + release.fallbackName;
        break;
    }
    std::vector<uint8_t> bytes;
    bool opened = false;
    if (boot->package.empty())
        *error = "the installation record of selection " + std::to_string(release.selection) +
                 " cannot be read";
    else
        opened = PackageTake(boot->package, fallbackImage, &bytes, error) &&
                 PackageOpen(bytes, boot, error);
    VornakFlashClose();
    if (!opened && boot->package.rfind(FALLBACK_PREFIX, 0) == 0 && !fallbackProblem.empty())
        *error = fallbackProblem;
    return opened;
}

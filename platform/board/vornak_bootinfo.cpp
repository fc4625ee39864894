// The boot information the boot loader hands the kernel: 400 bytes,
// big-endian, written before each start of the kernel: the boot loader's
// version and build time (the launcher executable's), the boot selection,
// the started release's version, kind and build time, the stored fallback
// image's name, the unit-discovery values, the boot key held down at this
// boot (0: none), and entry points 0: this boot loader offers the kernel no
// routines.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <sys/stat.h>

#include "utl_wire.h"
#include "vornak_board.h"

namespace {

constexpr size_t BOOT_INFO_SIZE = 400;
constexpr char BOOT_INFO_FILE_NAME[] = "bootinfo.bin";
constexpr char LAUNCHER_EXECUTABLE[] = "/proc/self/exe";

constexpr uint32_t BOOT_INFO_VALID = 0x000;
constexpr uint32_t BOOT_INFO_LOADER_VERSION = 0x004;  // major, minor, maintenance, build
constexpr uint32_t BOOT_INFO_LOADER_BUILT = 0x014;    // six words of a date and time
constexpr uint32_t BOOT_INFO_SELECTION = 0x02C;
constexpr uint32_t BOOT_INFO_RELEASE_VERSION = 0x030;  // major, minor, maintenance, build
constexpr uint32_t BOOT_INFO_RELEASE_KIND = 0x040;
constexpr uint32_t BOOT_INFO_RELEASE_BUILT = 0x044;
constexpr uint32_t BOOT_INFO_FALLBACK_NAME = 0x05C;
constexpr uint32_t BOOT_INFO_FALLBACK_NAME_MAX = 259;  // and the NUL
constexpr uint32_t BOOT_INFO_UDS_VALUE_A = 0x164;
constexpr uint32_t BOOT_INFO_UDS_VALUE_B = 0x168;
constexpr uint32_t BOOT_INFO_BOOT_KEY = 0x16C;
constexpr uint32_t BOOT_INFO_MAGIC = 0x170;

constexpr uint32_t BOOT_INFO_VALID_MARKER = 1;
constexpr uint32_t BOOT_INFO_EXTENSION_MAGIC = 0x424C6901;
constexpr int TM_YEAR_BASE = 1900;

using bootInfoT = std::array<uint8_t, BOOT_INFO_SIZE>;

void WordsPut(bootInfoT *block, uint32_t offset, std::initializer_list<uint32_t> words)
{
    for (const uint32_t word : words) {
        UtlWirePutU32(block->data() + offset, word);
        offset += sizeof(uint32_t);
    }
}

void SixWordsPut(bootInfoT *block, uint32_t offset, const uint32_t (&words)[6])
{
    WordsPut(block, offset, {words[0], words[1], words[2], words[3], words[4], words[5]});
}

// A file's modification time as six words: hours, minutes, seconds, day of
// month, month (1 to 12), year.
bool BuiltGet(const std::string &path, uint32_t (&words)[6], std::string *error)
{
    struct stat status{};
    std::tm built{};
    if (::stat(path.c_str(), &status) != 0 || gmtime_r(&status.st_mtime, &built) == nullptr) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    const int fields[6] = {built.tm_hour, built.tm_min,      built.tm_sec,
                           built.tm_mday, built.tm_mon + 1, built.tm_year + TM_YEAR_BASE};
    for (int i = 0; i < 6; ++i)
        words[i] = static_cast<uint32_t>(fields[i]);
    return true;
}

}  // namespace

bool VornakReleaseDevelopment(const std::string &kernelPath, vornakReleaseT *release,
                              std::string *error)
{
    *release = {};
    return BuiltGet(kernelPath, release->built, error);
}

bool VornakBootInfoWrite(const std::string &directory, const vornakBoardT &board,
                         const vornakReleaseT &release, uint8_t bootKey, std::string *error)
{
    bootInfoT block{};
    WordsPut(&block, BOOT_INFO_VALID, {BOOT_INFO_VALID_MARKER});
    WordsPut(&block, BOOT_INFO_LOADER_VERSION,
             {board.bootLoaderMajor, board.bootLoaderMinor, board.bootLoaderMaintenance,
              board.bootLoaderBuild});
    uint32_t loaderBuilt[6] = {};
    if (!BuiltGet(LAUNCHER_EXECUTABLE, loaderBuilt, error))
        return false;
    SixWordsPut(&block, BOOT_INFO_LOADER_BUILT, loaderBuilt);
    WordsPut(&block, BOOT_INFO_SELECTION, {release.selection});
    WordsPut(&block, BOOT_INFO_RELEASE_VERSION,
             {release.version[0], release.version[1], release.version[2], release.version[3]});
    WordsPut(&block, BOOT_INFO_RELEASE_KIND, {release.kind});
    SixWordsPut(&block, BOOT_INFO_RELEASE_BUILT, release.built);
    std::memcpy(block.data() + BOOT_INFO_FALLBACK_NAME, release.fallbackName.data(),
                std::min<size_t>(release.fallbackName.size(), BOOT_INFO_FALLBACK_NAME_MAX));
    WordsPut(&block, BOOT_INFO_UDS_VALUE_A, {board.memoryMb});
    WordsPut(&block, BOOT_INFO_UDS_VALUE_B, {board.mainBoardType});
    block[BOOT_INFO_BOOT_KEY] = bootKey;
    WordsPut(&block, BOOT_INFO_MAGIC, {BOOT_INFO_EXTENSION_MAGIC, BOOT_INFO_SIZE});
    return VornakFileReplace(directory + "/" + BOOT_INFO_FILE_NAME, block.data(), block.size(),
                             error);
}

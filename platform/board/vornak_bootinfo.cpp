// The boot information the boot loader hands the kernel: 400 bytes,
// big-endian, written before each start of the kernel.
//
// In development mode the kernel is started from a path, not from a release
// package, so there is no release record to copy. The launcher then names
// the release 0.0.0, alpha, build 0, built when the kernel executable was
// (its modification time, UTC), started by the preferred installation
// record, with no fallback release name; the boot loader's own build time is
// the launcher executable's. The boot key is the one the launcher was told
// to hold down at this boot (0: none), and the entry points are 0: this boot
// loader offers the kernel no routines.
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
constexpr uint32_t BOOT_INFO_UDS_VALUE_A = 0x164;
constexpr uint32_t BOOT_INFO_UDS_VALUE_B = 0x168;
constexpr uint32_t BOOT_INFO_BOOT_KEY = 0x16C;
constexpr uint32_t BOOT_INFO_MAGIC = 0x170;
constexpr uint32_t BOOT_INFO_LENGTH = 0x174;

constexpr uint32_t BOOT_INFO_VALID_MARKER = 1;
constexpr uint32_t BOOT_INFO_EXTENSION_MAGIC = 0x424C6901;
constexpr uint32_t BOOT_SELECTION_PREFERRED = 1;
constexpr uint32_t RELEASE_KIND_ALPHA = 0;

using bootInfoT = std::array<uint8_t, BOOT_INFO_SIZE>;

void WordsPut(bootInfoT *block, uint32_t offset, std::initializer_list<uint32_t> words)
{
    for (const uint32_t word : words) {
        UtlWirePutU32(block->data() + offset, word);
        offset += sizeof(uint32_t);
    }
}

// A file's modification time as six words: hours, minutes, seconds, day of
// month, month (1 to 12), year.
bool BuiltPut(bootInfoT *block, uint32_t offset, const std::string &path, std::string *error)
{
    struct stat status{};
    std::tm built{};
    if (::stat(path.c_str(), &status) != 0 || gmtime_r(&status.st_mtime, &built) == nullptr) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    constexpr int tmYearBase = 1900;
    WordsPut(block, offset,
             {static_cast<uint32_t>(built.tm_hour), static_cast<uint32_t>(built.tm_min),
              static_cast<uint32_t>(built.tm_sec), static_cast<uint32_t>(built.tm_mday),
              static_cast<uint32_t>(built.tm_mon + 1),
              static_cast<uint32_t>(built.tm_year + tmYearBase)});
    return true;
}

}  // namespace

bool VornakBootInfoWrite(const std::string &directory, const vornakBoardT &board,
                         const std::string &kernelPath, uint8_t bootKey, std::string *error)
{
    bootInfoT block{};
    WordsPut(&block, BOOT_INFO_VALID, {BOOT_INFO_VALID_MARKER});
    WordsPut(&block, BOOT_INFO_LOADER_VERSION,
             {board.bootLoaderMajor, board.bootLoaderMinor, board.bootLoaderMaintenance,
              board.bootLoaderBuild});
    WordsPut(&block, BOOT_INFO_SELECTION, {BOOT_SELECTION_PREFERRED});
    WordsPut(&block, BOOT_INFO_RELEASE_VERSION, {0, 0, 0, 0});
    WordsPut(&block, BOOT_INFO_RELEASE_KIND, {RELEASE_KIND_ALPHA});
    if (!BuiltPut(&block, BOOT_INFO_LOADER_BUILT, LAUNCHER_EXECUTABLE, error) ||
        !BuiltPut(&block, BOOT_INFO_RELEASE_BUILT, kernelPath, error))
        return false;
    WordsPut(&block, BOOT_INFO_UDS_VALUE_A, {board.memoryMb});
    WordsPut(&block, BOOT_INFO_UDS_VALUE_B, {board.mainBoardType});
    block[BOOT_INFO_BOOT_KEY] = bootKey;
    WordsPut(&block, BOOT_INFO_MAGIC, {BOOT_INFO_EXTENSION_MAGIC, BOOT_INFO_SIZE});
    return VornakFileReplace(directory + "/" + BOOT_INFO_FILE_NAME, block.data(), block.size(),
                             error);
}

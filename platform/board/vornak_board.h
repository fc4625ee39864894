// The board description and the boot information the launcher gives the
// kernel, as the board's boot loader would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The board description, kept in "board.json" of the board directory: one
// JSON object. Its sections "serial", "switch" and "ethernet" are the
// kernel's and the device models'; any other key it does not name is
// noted in unknownKeys; missing keys take the defaults below.
struct vornakBoardT {
    uint32_t mainBoardType = 255;     // "main_board_type": the board's type number
    uint32_t memoryMb = 256;          // "memory_mb": RAM size in megabytes
    uint32_t pllRatio = 8;            // "pll_ratio": platform clock / 33.333 MHz
    uint32_t scratchSize = 0x4000000; // "scratch_size": bytes of the scratch area
    uint32_t bootLoaderMajor = 3;     // "boot_loader_major" .. "_build": the boot
    uint32_t bootLoaderMinor = 0;     //   loader's version (3 and later carry the
    uint32_t bootLoaderMaintenance = 0;  // boot information's extension fields)
    uint32_t bootLoaderBuild = 1;
    uint32_t watchdogSpeedup = 1;     // "watchdog_speedup": the hardware watchdog's periods
                                      //   pass this many times faster (tests)
    uint32_t fallbackSize = 0;        // "fallback_size": bytes of a new flash's fallback area
                                      //   (frame included, whole 128 KB blocks; 0: the least
                                      //   that holds the fallback image); the file-system
                                      //   area has the rest
    uint32_t moduleBays = 0;          // "module_bays": the expansion-module bays wired (0 to 2);
                                      //   `boardctl module` refuses the others
    uint32_t envmonSpeedup = 1;       // "envmon_speedup": the kernel's environment monitor
                                      //   polls this many times sooner (tests); checked here
    bool uart1Socket = false;         // "serial": {"uart1": "socket"}: serial port 1 is the
                                      //   Unix socket "uart1.sock" of the board directory;
                                      //   "pty" (default): a pty named by the link "uart1"
    std::vector<std::string> unknownKeys;  // top-level keys nothing reads, in file order
};
// "reboot": "allow" (default) or "refuse" is read by the kernel; the
// launcher only checks that the value is one of the two.

// The release the boot loader starts, as the boot information tells it.
struct vornakReleaseT {
    uint32_t selection = 1;        // 0 temporary, 1 preferred, 2 fallback installation
    uint32_t version[4] = {};      // major, minor, maintenance, build
    uint32_t kind = 0;             // 0 alpha, 1 beta, 2 release
    uint32_t built[6] = {};        // hours, minutes, seconds, day, month (1 to 12), year
    std::string fallbackName;      // of the stored fallback image, at most 259 characters
};

// The release of a kernel started from a path (development mode): 0.0.0,
// alpha, build 0, built when the executable was (its modification time,
// UTC), preferred installation, no fallback name. False with the reason.
bool VornakReleaseDevelopment(const std::string &kernelPath, vornakReleaseT *release,
                              std::string *error);

// Reads "board.json" of the directory into board, writing one with the
// defaults first when there is none. False with the reason in *error when
// the file cannot be made or read, or is not a valid description; a bad
// file is left as it is.
bool VornakBoardLoad(const std::string &directory, vornakBoardT *board, std::string *error);

// Says each of the description's unknown keys on standard error, one line
// each naming the file and the key.
void VornakBoardUnknownKeysReport(const std::string &directory, const vornakBoardT &board);

// Writes "bootinfo.bin" (400 bytes, big-endian) for a start of the
// release, with the key held down at this boot (0: none). Replaces the file
// whole; false with the reason in *error.
bool VornakBootInfoWrite(const std::string &directory, const vornakBoardT &board,
                         const vornakReleaseT &release, uint8_t bootKey, std::string *error);

// Writes size bytes as the file at path through a temporary file and a
// rename, so that a reader never sees half of it. False with the reason.
bool VornakFileReplace(const std::string &path, const void *data, size_t size,
                       std::string *error);

// Makes "scratch.bin", the scratch area's region, "scratch_size" bytes long
// (sparse) when it is missing or of another size; its bytes are kept.
// False with the reason in *error.
bool VornakScratchPrepare(const std::string &directory, const vornakBoardT &board,
                          std::string *error);
// Leaves the reason word for the next boot at the start of the scratch
// area ("scratch.bin", big-endian) when the unit left none there (0), as
// after a hang its watchdog ended; a word the unit set stays unless
// replace is set. Nothing for an area shorter than a word. False with the
// reason in *error.
bool VornakResetReasonRecord(const std::string &directory, uint32_t reason, bool replace,
                             std::string *error);

// Before each start of the kernel: the board description (made when
// missing) into *board, then the scratch area's file. False with the reason.
bool VornakBoardPrepare(const std::string &directory, vornakBoardT *board, std::string *error);

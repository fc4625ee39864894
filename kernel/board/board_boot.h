// The shared boot information: the 400-byte block the boot loader fills
// before it starts the kernel (on this board the file "bootinfo.bin" of the
// unit's board directory). It tells which release was started and why, the
// release's version and build date, the boot loader's version, the fallback
// release's name, the key the operator pressed, two values for unit
// discovery and two boot-loader entry points.
//
// The block is read once, on first use, and never changes afterwards. A
// missing, unreadable or short block, or one whose marker is not 1, is
// invalid: every getter then gives its default and never fails its caller.
#pragma once

#include "utl_calendar.h"
#include "utl_types.h"

inline constexpr uint32_t BOOT_INFO_SIZE = 400;
// The fallback release's name with its terminating NUL.
inline constexpr uint32_t BOOT_INFO_FALLBACK_NAME_SIZE = 260;
// Boot selections: which installation record the boot loader started.
inline constexpr uint32_t BOOT_SELECTION_TEMPORARY = 0;
inline constexpr uint32_t BOOT_SELECTION_PREFERRED = 1;
inline constexpr uint32_t BOOT_SELECTION_FALLBACK = 2;
// Release kinds.
inline constexpr uint32_t BOOT_RELEASE_KIND_ALPHA = 0;
inline constexpr uint32_t BOOT_RELEASE_KIND_BETA = 1;
inline constexpr uint32_t BOOT_RELEASE_KIND_RELEASE = 2;
// The size of the boot record as stored (scratch area, release packages).
inline constexpr uint32_t BOOT_RECORD_SIZE = 32;

// The release of the running image: the boot record. `built` is the date
// record that the print conversion %D prints (hundredths always 0).
struct bootRecordT {
    uint32_t major;
    uint16_t minor;
    uint16_t maintenance;
    uint32_t build;
    uint32_t kind;
    utlCalendarTimeT built;
};

// The boot loader's own version and build date. `built` is a date record as
// in bootRecordT.
struct bootLoaderVersionT {
    uint32_t major;
    uint32_t minor;
    uint32_t maintenance;
    uint32_t build;
    utlCalendarTimeT built;
};

// Reads the block again from the board directory (the getters read it on
// first use without this); only while no other thread reads it (start-up).
// TRUE when a valid block was read.
BOOL BootInfoLoad();

// The boot record of the started release; for an invalid block a zero
// release dated 1 January 1980. TRUE when it came from a valid block; FALSE
// with the default, or with nothing written for a null record.
BOOL BootInfoBootRecordGet(bootRecordT *record);
// The boot loader's version; for an invalid block version 0 dated 1 January
// 1980. TRUE when it came from a valid block; FALSE with the default, or
// with nothing written for a null record.
BOOL BootInfoLoaderVersionGet(bootLoaderVersionT *version);
// The boot selection; BOOT_SELECTION_FALLBACK for an invalid block.
BOOL BootInfoBootSelectionGet(uint32_t *selection);
// The fallback release's name into a buffer of BOOT_INFO_FALLBACK_NAME_SIZE
// bytes (at most 259 characters and a NUL); empty for an invalid block.
BOOL BootInfoFallbackNameGet(char *name);
// The key the operator typed at the boot loader; 0 for an invalid block.
BOOL BootInfoBootKeyGet(uint8_t *key);
// Unit-discovery value A (memory in megabytes); 0 for an invalid block.
BOOL BootInfoUdsValueAGet(uint32_t *value);
// Unit-discovery value B (main-board type); 0 when invalid or 281 and more.
BOOL BootInfoUdsValueBGet(uint32_t *value);
// The boot loader's entry points: 0 unless the block is valid, the boot
// loader's major version is 3 or more, the extension magic and a length of
// at least 400 are present and the entry point's check word matches.
uint32_t BootInfoEntryPoint1Get();
uint32_t BootInfoEntryPoint2Get();

// The boot record's stored form (BOOT_RECORD_SIZE bytes, big-endian).
void BootRecordEncode(const bootRecordT *record, uint8_t *bytes);
void BootRecordDecode(const uint8_t *bytes, bootRecordT *record);

// The release banner of the start-up console, for the release the boot
// information names (the fallback form when it names the fallback image or
// is invalid), into buffer (size + 1 bytes, always NUL-terminated). Returns
// the characters written; a banner longer than size is cut.
uint32_t BootBannerFormat(char *buffer, uint32_t size);

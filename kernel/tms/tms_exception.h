// The thread monitor's exception handling: the class of an exception, the
// core-dump region of the system scratch area (which survives a reboot),
// the core files and the unit's exception log "exception.log", the decision
// between continuing a process partition and rebooting, and the restart
// cause worked out at start-up.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "board_boot.h"
#include "os.h"
#include "tms_api.h"

// ---------------------------------------------------------------- classes

// Exception classes of the log. Only class 1 lets the partition continue;
// class 5 stands for a hardware-watchdog restart, which has no code.
enum : uint32_t {
    TMS_CLASS_FATAL_TRAP = 0,
    TMS_CLASS_RECOVERABLE_TRAP = 1,
    TMS_CLASS_PROCESS_ENDED = 2,
    TMS_CLASS_FAULT = 3,
    TMS_CLASS_KERNEL = 4,
    TMS_CLASS_HW_WATCHDOG = 5,
    TMS_CLASS_OTHER = 6,
};

// The class and type of an exception code.
void TmsExceptionClassify(uint32_t code, uint32_t *exceptionClass, uint32_t *type);

// ---------------------------------------------------------------- reason word and restart cause

enum : uint32_t {
    TMS_REASON_NONE = 0,
    TMS_REASON_EXCEPTION_DUMPED = 0xCF8943DB,  // dumped into the region, not yet logged
    TMS_REASON_EXCEPTION_LOGGED = 0xEF53926B,  // logged before the reboot
    TMS_REASON_HW_WATCHDOG = 0xA2743BFD,
    TMS_REASON_RESTART_REQUESTED = 0xAE6721FC,
    TMS_REASON_PACKAGE_CORRUPT = 0x37CEA59A,
    TMS_REASON_STARTUP_FAILED = 0x768BED2F,
};

enum : uint32_t {
    TMS_CAUSE_OTHER = 1,
    TMS_CAUSE_HW_WATCHDOG = 2,
    TMS_CAUSE_RESTART_REQUESTED = 3,
    TMS_CAUSE_SYSTEM_EXCEPTION = 4,
    TMS_CAUSE_PACKAGE_CORRUPT = 6,
    TMS_CAUSE_STARTUP_FAILED = 7,
};

// The restart cause of a reason word found at start-up.
uint32_t TmsRestartCauseOf(uint32_t reasonWord);

// ---------------------------------------------------------------- core-dump region

inline constexpr uint32_t TMS_REGION_HEADER_SIZE = 72;

// The region's header, kept big-endian in the scratch area.
struct tmsRegionHeaderT {
    uint32_t dumpSize;  // 0: no dump held
    uint32_t exceptionClass;
    uint32_t type;
    char threadName[TMS_COMPONENT_NAME_SIZE];
    char addressSpaceName[TMS_ADDRESS_SPACE_NAME_SIZE];
};

void TmsRegionHeaderEncode(const tmsRegionHeaderT *header, uint8_t *bytes);
// The names are cut at their fields' last byte.
void TmsRegionHeaderDecode(const uint8_t *bytes, tmsRegionHeaderT *header);

// The region: the scratch area's work area, header first. Empty until the
// area is initialised.
std::span<uint8_t> TmsRegionGet();
// The dump data behind the header (its recorded size, bounded by the region).
std::span<const uint8_t> TmsRegionDumpGet();
BOOL TmsRegionHeaderGet(tmsRegionHeaderT *header);
void TmsRegionHeaderSet(const tmsRegionHeaderT *header);

// Maps the region, takes the scratch area lock and keeps it until the
// start-up report, computes the restart cause from the reason word and
// clears the word. Each step asserted.
void TmsExceptionAreaInitialise();
uint32_t TmsRestartCauseGet();

// ---------------------------------------------------------------- core dump

// What the dump of one exception covers.
struct tmsDumpThreadT {
    uint32_t taskUniqueId;
    char name[TMS_COMPONENT_NAME_SIZE];
};

struct tmsDumpRequestT {
    const osExceptionReportT *report;
    uint32_t exceptionClass;
    uint32_t type;
    std::span<const tmsDumpThreadT> otherThreads;  // besides the faulting one
    uint64_t rangeStart;  // the registered core-dump range; both 0 for none
    uint64_t rangeEnd;
};

// Memory modes of a dump: the registered range, or none.
enum : uint32_t {
    TMS_DUMP_MEMORY_NONE = 0,
    TMS_DUMP_MEMORY_RANGE = 2,
};

// Writes the dump into `area` (the region behind its header): a header,
// one record per thread (the faulting thread's with its registers), then
// as much of the range as the process lets be read and the area holds.
// Returns the bytes written.
uint32_t TmsCoreDumpBuild(const tmsDumpRequestT *request, std::span<uint8_t> area);

// ---------------------------------------------------------------- names and core files

inline constexpr uint32_t TMS_CORE_NAME_SIZE = 40;   // stem and extension, with the NUL
inline constexpr uint32_t TMS_CORE_TEXT_MAX = 127;   // characters of the text member
inline constexpr char TMS_FILE_WRITE_FAILED[] = "(File write failed)";
inline constexpr char TMS_FILE_NONE[] = "N/A";

// The stem of a core file's names: the AddressSpace name reduced to
// [a-z0-9_], the slot's index (2 digits), major, minor, patch (1 digit
// each), 'a' or 'b' for an alpha or beta release, the build (2 digits).
void TmsCoreFileStemForm(const char *addressSpaceName, uint32_t nextSlot,
                         const bootRecordT *release, char (&stem)[TMS_CORE_NAME_SIZE]);
// The text member's line, without its NUL; returns its length.
uint32_t TmsCoreFileTextForm(const char *coreMemberName, const char *threadName,
                             uint32_t exceptionClass, uint32_t type, const bootRecordT *release,
                             char (&text)[TMS_CORE_TEXT_MAX + 1]);
// TRUE for a name of the form this monitor gives its core files (only
// those are ever deleted on the strength of the log's contents).
BOOL TmsCoreFileNameIsOurs(const char *name);
// Deletes the core file when its name is ours; FALSE otherwise.
BOOL TmsCoreFileDelete(const char *name);

// Writes the archive "<stem>.zip" on the flash device with the members
// "<stem>.core" (dump) and "<stem>.txt" (text and its NUL), after making
// room: the oldest entry's core file when the log is full, then older core
// files while free space is below dump + text + 2 MB. TRUE when everything
// was written; a failed archive is deleted.
BOOL TmsCoreFileWrite(const char *stem, std::span<const uint8_t> dump, const char *text,
                      std::span<const tmsExceptionRecordT> entries);

// ---------------------------------------------------------------- exception log

inline constexpr uint32_t TMS_LOG_SLOTS = 100;
inline constexpr uint32_t TMS_LOG_HEADER_SIZE = 16;

struct tmsLogHeaderT {
    uint32_t nextSlot;  // 1..100
    uint32_t count;     // exceptions logged since the log was created
    uint64_t offset;    // where the next entry goes
};

// Status values of the log operations (primitives 9 and 10).
enum : uint32_t {
    TMS_LOG_STATUS_SUCCESS = 0,
    TMS_LOG_STATUS_FAILURE = 4,
    TMS_LOG_STATUS_FILE_23 = 5,
    TMS_LOG_STATUS_NO_MEMORY = 6,
};

// The log's header; FALSE when there is no log or it cannot be read.
BOOL TmsExceptionLogHeaderRead(tmsLogHeaderT *header);
// Every entry, ordered by entry number; a missing log is an empty one.
uint32_t TmsExceptionLogRead(std::vector<tmsExceptionRecordT> *entries);
// Appends one entry (its number is given here) and refreshes the mirrors;
// a log that cannot be written is deleted. TRUE when appended.
BOOL TmsExceptionLogAppend(tmsExceptionRecordT *entry);
// The entry written last (nothing when the log is empty).
BOOL TmsExceptionLogLastRead(tmsExceptionRecordT *entry);

// The mirror mask: bit 2 "nvs", 4 the card, 8 the second card.
inline constexpr uint32_t TMS_MIRROR_MASK_DEFAULT = 1;
// Applies a new mask: the copies of cleared bits are deleted, then the
// others refreshed. 0, or the first failure (4; 5 for the file layer's
// code 23); the mask is kept either way.
uint32_t TmsExceptionLogMirrorSet(uint32_t mask);
uint32_t TmsExceptionLogMirrorGet();
// Replaces each copy the mask asks for by the log (deletes it when there
// is no log); the status as for a set.
uint32_t TmsExceptionLogMirrorsRefresh();

// ---------------------------------------------------------------- handling

// Core-dump modes (primitives 7 and 8), each 2 by default; a 0 in a set
// leaves that mode as it is.
void TmsCoreDumpModesSet(uint32_t memoryMode, uint32_t threadMode);
void TmsCoreDumpModesGet(uint32_t *memoryMode, uint32_t *threadMode);

// The decision on one exception report (kind 3 or 19): TRUE when the
// partition continues. FALSE only when the reboot request returned.
BOOL TmsExceptionHandle(const osExceptionReportT *report);
// Run once the unit has started: logs what the region kept from the last
// boot (or the watchdog restart), then gives the scratch area lock back.
void TmsStartupExceptionReport();
// Halts every registered thread of the system image but the monitor's own;
// FALSE when a halt failed.
BOOL TmsSystemImageHaltThreads();
// The record of the last logged exception.
void TmsExceptionLastGet(tmsExceptionRecordT *record);

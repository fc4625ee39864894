// The boot information getters. Each first tests the block's valid marker
// and gives its default for an invalid block; the extension fields (entry
// points) need a boot loader of major version 3 or more as well.
#include <cstring>
#include <mutex>

#include "board_boot_int.h"
#include "utl_crc.h"
#include "utl_wire.h"

namespace {

struct bootInfoStateT {
    std::mutex lock;
    bool loaded = false;
    bootInfoBlockT block{};
};

bootInfoStateT bootInfo_f;

// The kernel's copy of the block, read on first use.
const bootInfoBlockT &blockGet_f()
{
    std::lock_guard<std::mutex> guard(bootInfo_f.lock);
    if (!bootInfo_f.loaded) {
        bootInfoFileRead(&bootInfo_f.block);
        bootInfo_f.loaded = true;
    }
    return bootInfo_f.block;
}

uint32_t wordAt_f(const bootInfoBlockT &block, uint32_t offset)
{
    return UtlWireGetU32(block.data() + offset);
}

bool blockValid_f(const bootInfoBlockT &block)
{
    return wordAt_f(block, BOOT_INFO_VALID) == BOOT_INFO_VALID_MARKER;
}

uint32_t entryPointGet_f(uint32_t pointOffset, uint32_t checkOffset)
{
    const bootInfoBlockT &block = blockGet_f();
    if (!blockValid_f(block) ||
        wordAt_f(block, BOOT_INFO_LOADER_MAJOR) < BOOT_INFO_EXTENSION_MAJOR ||
        wordAt_f(block, BOOT_INFO_MAGIC) != BOOT_INFO_EXTENSION_MAGIC ||
        wordAt_f(block, BOOT_INFO_LENGTH) < BOOT_INFO_SIZE)
        return 0;
    // The check word: the CRC register after the entry point's four bytes
    // in memory order.
    if (UtlCrc32(block.data() + pointOffset, sizeof(uint32_t)) != wordAt_f(block, checkOffset))
        return 0;
    return wordAt_f(block, pointOffset);
}

// Both dates of the block are six consecutive words.
constexpr uint32_t word_f = sizeof(uint32_t);
static_assert(BOOT_INFO_RELEASE_MINUTES == BOOT_INFO_RELEASE_HOURS + word_f &&
              BOOT_INFO_RELEASE_SECONDS == BOOT_INFO_RELEASE_HOURS + 2 * word_f &&
              BOOT_INFO_RELEASE_DAY == BOOT_INFO_RELEASE_HOURS + 3 * word_f &&
              BOOT_INFO_RELEASE_MONTH == BOOT_INFO_RELEASE_HOURS + 4 * word_f &&
              BOOT_INFO_RELEASE_YEAR == BOOT_INFO_RELEASE_HOURS + 5 * word_f);
static_assert(BOOT_INFO_LOADER_MINUTES == BOOT_INFO_LOADER_HOURS + word_f &&
              BOOT_INFO_LOADER_SECONDS == BOOT_INFO_LOADER_HOURS + 2 * word_f &&
              BOOT_INFO_LOADER_DAY == BOOT_INFO_LOADER_HOURS + 3 * word_f &&
              BOOT_INFO_LOADER_MONTH == BOOT_INFO_LOADER_HOURS + 4 * word_f &&
              BOOT_INFO_LOADER_YEAR == BOOT_INFO_LOADER_HOURS + 5 * word_f);

// The date record of the six words from `hoursOffset`: hours, minutes,
// seconds, day, month, year; narrowed as the boot record's fields are.
void dateFromBlock_f(const bootInfoBlockT &block, uint32_t hoursOffset, utlCalendarTimeT *date)
{
    *date = {};
    date->hour = static_cast<uint8_t>(wordAt_f(block, hoursOffset));
    date->minute = static_cast<uint8_t>(wordAt_f(block, hoursOffset + word_f));
    date->second = static_cast<uint8_t>(wordAt_f(block, hoursOffset + 2 * word_f));
    date->day = static_cast<uint8_t>(wordAt_f(block, hoursOffset + 3 * word_f));
    date->month = wordAt_f(block, hoursOffset + 4 * word_f);
    date->year = static_cast<uint16_t>(wordAt_f(block, hoursOffset + 5 * word_f));
}

// The date of an invalid block's records: 1 January 1980.
void dateDefault_f(utlCalendarTimeT *date)
{
    *date = {};
    date->day = 1;
    date->month = 1;
    date->year = BOOT_INFO_DEFAULT_YEAR;
}

// The release record of an invalid block: zero, dated 1 January 1980.
void recordDefault_f(bootRecordT *record)
{
    *record = {};
    dateDefault_f(&record->built);
}

// Narrowing keeps the low bits, as the boot record's fields are stored.
void recordFromBlock_f(const bootInfoBlockT &block, bootRecordT *record)
{
    *record = {};
    record->major = wordAt_f(block, BOOT_INFO_RELEASE_MAJOR);
    record->minor = static_cast<uint16_t>(wordAt_f(block, BOOT_INFO_RELEASE_MINOR));
    record->maintenance = static_cast<uint16_t>(wordAt_f(block, BOOT_INFO_RELEASE_MAINTENANCE));
    record->build = wordAt_f(block, BOOT_INFO_RELEASE_BUILD);
    record->kind = wordAt_f(block, BOOT_INFO_RELEASE_KIND);
    dateFromBlock_f(block, BOOT_INFO_RELEASE_HOURS, &record->built);
}

// A word getter: the field of a valid block or the default.
BOOL wordGet_f(uint32_t offset, uint32_t fallback, uint32_t *value)
{
    if (value == nullptr)
        return FALSE;
    const bootInfoBlockT &block = blockGet_f();
    const bool valid = blockValid_f(block);
    *value = valid ? wordAt_f(block, offset) : fallback;
    return valid ? TRUE : FALSE;
}

}  // namespace

BOOL BootInfoLoad()
{
    std::lock_guard<std::mutex> guard(bootInfo_f.lock);
    bootInfoFileRead(&bootInfo_f.block);
    bootInfo_f.loaded = true;
    return blockValid_f(bootInfo_f.block) ? TRUE : FALSE;
}

BOOL BootInfoBootRecordGet(bootRecordT *record)
{
    if (record == nullptr)
        return FALSE;
    const bootInfoBlockT &block = blockGet_f();
    const bool valid = blockValid_f(block);
    if (valid)
        recordFromBlock_f(block, record);
    else
        recordDefault_f(record);
    record->built.dayOfWeek =
        UtlDateDayOfWeek(record->built.year, record->built.month, record->built.day);
    return valid ? TRUE : FALSE;
}

BOOL BootInfoLoaderVersionGet(bootLoaderVersionT *version)
{
    if (version == nullptr)
        return FALSE;
    const bootInfoBlockT &block = blockGet_f();
    const bool valid = blockValid_f(block);
    *version = {};
    if (valid) {
        version->major = wordAt_f(block, BOOT_INFO_LOADER_MAJOR);
        version->minor = wordAt_f(block, BOOT_INFO_LOADER_MINOR);
        version->maintenance = wordAt_f(block, BOOT_INFO_LOADER_MAINTENANCE);
        version->build = wordAt_f(block, BOOT_INFO_LOADER_BUILD);
        dateFromBlock_f(block, BOOT_INFO_LOADER_HOURS, &version->built);
    } else {
        dateDefault_f(&version->built);
    }
    version->built.dayOfWeek =
        UtlDateDayOfWeek(version->built.year, version->built.month, version->built.day);
    return valid ? TRUE : FALSE;
}

BOOL BootInfoBootSelectionGet(uint32_t *selection)
{
    return wordGet_f(BOOT_INFO_SELECTION, BOOT_SELECTION_FALLBACK, selection);
}

BOOL BootInfoFallbackNameGet(char *name)
{
    if (name == nullptr)
        return FALSE;
    name[0] = '\0';
    const bootInfoBlockT &block = blockGet_f();
    if (!blockValid_f(block))
        return FALSE;
    const char *text = reinterpret_cast<const char *>(block.data() + BOOT_INFO_FALLBACK_NAME);
    const size_t length = strnlen(text, BOOT_INFO_FALLBACK_NAME_SIZE - 1);
    std::memcpy(name, text, length);
    name[length] = '\0';
    return TRUE;
}

BOOL BootInfoBootKeyGet(uint8_t *key)
{
    if (key == nullptr)
        return FALSE;
    const bootInfoBlockT &block = blockGet_f();
    const bool valid = blockValid_f(block);
    *key = valid ? block[BOOT_INFO_BOOT_KEY] : 0;
    return valid ? TRUE : FALSE;
}

BOOL BootInfoUdsValueAGet(uint32_t *value)
{
    return wordGet_f(BOOT_INFO_UDS_VALUE_A, 0, value);
}

BOOL BootInfoUdsValueBGet(uint32_t *value)
{
    const BOOL valid = wordGet_f(BOOT_INFO_UDS_VALUE_B, 0, value);
    if (value != nullptr && *value >= BOOT_INFO_UDS_VALUE_B_LIMIT)
        *value = 0;
    return valid;
}

uint32_t BootInfoEntryPoint1Get()
{
    return entryPointGet_f(BOOT_INFO_ENTRY_POINT_1, BOOT_INFO_ENTRY_CHECK_1);
}

uint32_t BootInfoEntryPoint2Get()
{
    return entryPointGet_f(BOOT_INFO_ENTRY_POINT_2, BOOT_INFO_ENTRY_CHECK_2);
}

// Adding to the hardware-database log: appending a record and retiring the
// older records of a key.
#include <algorithm>
#include <cstring>

#include "drflsmtd.h"
#include "hwdb_server_int.h"
#include "utl_crc.h"
#include "utl_memory.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t WORD_SIZE = 4;
constexpr uint32_t BLANK_PIECE = 256;

// TRUE when [offset, offset + length) of the area is erased flash.
BOOL AreaBlank(uint32_t offset, uint32_t length)
{
    uint8_t piece[BLANK_PIECE];
    for (uint32_t at = 0; at < length;) {
        const uint32_t count = std::min(length - at, BLANK_PIECE);
        if (!flashDatabaseRead(offset + at, piece, count))
            return FALSE;
        for (uint32_t index = 0; index < count; ++index)
            if (piece[index] != HWDB_ERASED_BYTE)
                return FALSE;
        at += count;
    }
    return TRUE;
}

BOOL RecordRetire(uint32_t offset)
{
    uint8_t state[WORD_SIZE];
    UtlWirePutU32(state, HWDB_STATE_DELETED);
    return flashDatabaseWrite(offset + HWDB_AT_STATE, state, sizeof state);
}

}  // namespace

hwdbStatusT HwdbRecordAppend(uint32_t end, uint32_t areaSize, const char *key,
                             const uint8_t *value, uint32_t valueLength)
{
    // The room is checked before anything is written; a record that does
    // not fit leaves the log as it was.
    if (valueLength > areaSize)
        return HWDB_STATUS_FAILURE;
    const uint64_t length = HwdbRecordLength(key, valueLength);
    if (end > areaSize || length > areaSize - end)
        return HWDB_STATUS_FAILURE;
    // Bytes of an append cut short lie behind the end until a compaction;
    // a record cannot be programmed over them.
    if (!AreaBlank(end, static_cast<uint32_t>(length)))
        return HWDB_STATUS_FAILURE;
    auto *image = static_cast<uint8_t *>(UtlMallocNoTrap(static_cast<uint32_t>(length)));
    if (image == nullptr)
        return HWDB_STATUS_FAILURE;
    std::memcpy(image + HwdbRecordValueAt(key), value, valueLength);
    HwdbRecordFrame(key, valueLength, UtlCrc32(value, valueLength), image);
    // The magic last: until it is programmed the record is not part of the
    // log, so a cut leaves every earlier record as it was.
    BOOL written = flashDatabaseWrite(end + WORD_SIZE, image + WORD_SIZE,
                                      static_cast<uint32_t>(length) - WORD_SIZE);
    if (written)
        written = flashDatabaseWrite(end, image, WORD_SIZE);
    UtlFree(image);
    return written ? HWDB_STATUS_SUCCESS : HWDB_STATUS_FAILURE;
}

hwdbStatusT HwdbKeyRetire(const char *key, uint32_t limit, uint32_t areaSize)
{
    hwdbStatusT result = HWDB_STATUS_SUCCESS;
    hwdbEntryT entry{};
    for (uint32_t offset = 0; offset < limit; offset = HwdbRecordNext(&entry)) {
        if (HwdbRecordRead(offset, areaSize, &entry) != HWDB_STATUS_SUCCESS)
            break;
        if (entry.state == HWDB_STATE_LIVE && std::strcmp(entry.key, key) == 0 &&
            !RecordRetire(offset))
            result = HWDB_STATUS_FAILURE;
    }
    return result;
}

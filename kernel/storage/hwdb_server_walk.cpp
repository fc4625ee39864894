// Reading the hardware-database log: one record with every length it holds
// checked before use, and the walks over the records.
#include <cstring>

#include "drflsmtd.h"
#include "hwdb_server_int.h"
#include "utl_crc.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t WORD_SIZE = 4;

// A part's length and CRC at offset.
BOOL PartHeadRead(uint32_t offset, uint32_t *length, uint32_t *crc)
{
    uint8_t image[HWDB_PART_HEAD_SIZE];
    if (!flashDatabaseRead(offset, image, sizeof image))
        return FALSE;
    *length = UtlWireGetU32(image);
    *crc = UtlWireGetU32(image + WORD_SIZE);
    return TRUE;
}

// The key part of the entry's record: length, CRC and the key itself.
hwdbStatusT KeyPartRead(hwdbEntryT *entry)
{
    uint32_t crc = 0;
    if (!PartHeadRead(entry->offset + HWDB_KEY_PART_AT, &entry->keyLength, &crc))
        return HWDB_STATUS_DAMAGED;
    if (entry->keyLength == 0 || entry->keyLength > HWDB_NAME_SIZE ||
        entry->valueOffset != HwdbRecordValuePartAt(entry->keyLength) ||
        entry->valueOffset + HWDB_PART_HEAD_SIZE > entry->length)
        return HWDB_STATUS_DAMAGED;
    uint8_t key[HWDB_NAME_SIZE];
    if (!flashDatabaseRead(entry->offset + HWDB_KEY_PART_AT + HWDB_PART_HEAD_SIZE, key,
                           entry->keyLength))
        return HWDB_STATUS_DAMAGED;
    if (UtlCrc32(key, entry->keyLength) != crc)
        return HWDB_STATUS_CRC_MISMATCH;
    std::memcpy(entry->key, key, entry->keyLength);
    entry->key[entry->keyLength - 1] = '\0';
    return HWDB_STATUS_SUCCESS;
}

}  // namespace

BOOL HwdbAreaSizeGet(uint32_t *size) { return flashDatabaseSizeGet(size); }

hwdbStatusT HwdbRecordRead(uint32_t offset, uint32_t areaSize, hwdbEntryT *entry)
{
    *entry = {};
    entry->offset = offset;
    // No room for another header: the log fills the area.
    if (static_cast<uint64_t>(offset) + HWDB_RECORD_HEADER_SIZE > areaSize)
        return HWDB_STATUS_NOT_FOUND;
    uint8_t header[HWDB_RECORD_HEADER_SIZE];
    if (!flashDatabaseRead(offset, header, sizeof header))
        return HWDB_STATUS_STORE_UNREADABLE;
    const uint32_t magic = UtlWireGetU32(header);
    entry->length = UtlWireGetU32(header + 4);
    entry->state = UtlWireGetU32(header + HWDB_AT_STATE);
    const uint32_t keyPartAt = UtlWireGetU32(header + 12);
    entry->valueOffset = UtlWireGetU32(header + 16);
    if (magic == HWDB_ERASED_WORD)
        return HWDB_STATUS_NOT_FOUND;
    // Every length is checked before the walk relies on it: a length of 0
    // or one past the area would loop or leave the area.
    if (magic != HWDB_RECORD_MAGIC || keyPartAt != HWDB_KEY_PART_AT ||
        entry->length % WORD_SIZE != 0 ||
        entry->length < HwdbRecordValuePartAt(1) + HWDB_PART_HEAD_SIZE ||
        entry->length > areaSize - offset)
        return HWDB_STATUS_DAMAGED;
    const hwdbStatusT status = KeyPartRead(entry);
    if (status != HWDB_STATUS_SUCCESS)
        return status;
    if (!PartHeadRead(offset + entry->valueOffset, &entry->valueLength, &entry->valueCrc) ||
        static_cast<uint64_t>(entry->valueOffset) + HWDB_PART_HEAD_SIZE + entry->valueLength >
            entry->length)
        return HWDB_STATUS_DAMAGED;
    return HWDB_STATUS_SUCCESS;
}

hwdbStatusT HwdbScan(const char *key, hwdbScanT *scan)
{
    *scan = {};
    if (!HwdbAreaSizeGet(&scan->areaSize)) {
        scan->stop = HWDB_STATUS_STORE_UNREADABLE;
        return scan->stop;
    }
    hwdbEntryT entry{};
    for (uint32_t offset = 0;; offset = HwdbRecordNext(&entry)) {
        scan->stop = HwdbRecordRead(offset, scan->areaSize, &entry);
        scan->end = offset;
        if (scan->stop != HWDB_STATUS_SUCCESS)
            break;
        if (entry.state == HWDB_STATE_LIVE && std::strcmp(entry.key, key) == 0) {
            scan->found = TRUE;
            scan->newest = entry;
        }
    }
    return scan->found ? HWDB_STATUS_SUCCESS : scan->stop;
}

hwdbStatusT HwdbRecordAt(uint32_t position, hwdbEntryT *entry)
{
    *entry = {};
    uint32_t areaSize = 0;
    if (position == 0)
        return HWDB_STATUS_INVALID_ARGUMENT;
    if (!HwdbAreaSizeGet(&areaSize))
        return HWDB_STATUS_STORE_UNREADABLE;
    uint32_t offset = 0;
    for (uint32_t index = 1;; ++index) {
        const hwdbStatusT status = HwdbRecordRead(offset, areaSize, entry);
        if (status != HWDB_STATUS_SUCCESS || index == position)
            return status;
        offset = HwdbRecordNext(entry);
    }
}

hwdbStatusT HwdbValueRead(const hwdbEntryT *entry, uint8_t *buffer, uint32_t size, uint32_t *length)
{
    *length = 0;
    const BOOL cut = entry->valueLength > size ? TRUE : FALSE;
    const uint32_t count = cut ? size : entry->valueLength;
    if (count > 0 &&
        !flashDatabaseRead(entry->offset + entry->valueOffset + HWDB_PART_HEAD_SIZE, buffer, count))
        return HWDB_STATUS_DAMAGED;
    *length = count;
    if (cut)
        return HWDB_STATUS_TRUNCATED;
    return UtlCrc32(buffer, count) == entry->valueCrc ? HWDB_STATUS_SUCCESS
                                                      : HWDB_STATUS_CRC_MISMATCH;
}

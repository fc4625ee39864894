// The hardware-database store's operations: write, delete, compact, erase.
// A write appends the new record and only then retires the older one, so a
// write that fails, or is cut, leaves the key its older value.
#include <cstring>

#include "drflsmtd.h"
#include "hwdb_server_int.h"
#include "utl_memory.h"
#include "utl_wire.h"

hwdbStatusT HwdbStoreWrite(const char *key, const uint8_t *value, uint32_t length)
{
    hwdbScanT scan{};
    HwdbScan(key, &scan);
    // Only at the end of the records can anything be appended.
    if (scan.stop != HWDB_STATUS_NOT_FOUND)
        return scan.stop;
    const hwdbStatusT status = HwdbRecordAppend(scan.end, scan.areaSize, key, value, length);
    if (status != HWDB_STATUS_SUCCESS || !scan.found)
        return status;
    // A retirement that fails is reported; the new record still counts, as
    // the newest live one.
    return HwdbKeyRetire(key, scan.end, scan.areaSize);
}

hwdbStatusT HwdbStoreDelete(const char *key)
{
    hwdbScanT scan{};
    const hwdbStatusT status = HwdbScan(key, &scan);
    if (status != HWDB_STATUS_SUCCESS)
        return status;
    return HwdbKeyRetire(key, scan.end, scan.areaSize);
}

// ---------------------------------------------------------------- compaction

namespace {

constexpr uint32_t COMPACT_ATTEMPTS = 2;

BOOL IsPersonalityKey(const char *key)
{
    for (const char *personality : HWDB_PERSONALITY_KEYS)
        if (std::strcmp(key, personality) == 0)
            return TRUE;
    return FALSE;
}

// The compacted log being built in memory: records re-encoded from offset 0.
struct hwdbImageT {
    uint8_t *bytes;
    uint32_t size; // the area's size, the most the image may hold
    uint32_t used;
};

// Drops the image's record of key, if any: a newer live record of the key
// replaces it.
void ImageKeyDrop(hwdbImageT *image, const char *key)
{
    const uint32_t keyAt = HWDB_RECORD_HEADER_SIZE + HWDB_PART_HEAD_SIZE;
    for (uint32_t at = 0; at < image->used;) {
        const uint32_t length = UtlWireGetU32(image->bytes + at + 4);
        if (std::strcmp(reinterpret_cast<const char *>(image->bytes + at + keyAt), key) == 0) {
            std::memmove(image->bytes + at, image->bytes + at + length,
                         image->used - at - length);
            image->used -= length;
            return;
        }
        at += length;
    }
}

// Adds the entry's record, its value read (and checked) straight into the
// image.
hwdbStatusT ImageRecordAdd(hwdbImageT *image, const hwdbEntryT *entry)
{
    ImageKeyDrop(image, entry->key);
    const uint32_t length = HwdbRecordLength(entry->key, entry->valueLength);
    // The value's length was bounded by its record's when the record was
    // read; the live records never need more room than they took.
    if (length > image->size - image->used)
        return HWDB_STATUS_DAMAGED;
    uint8_t *record = image->bytes + image->used;
    uint32_t read = 0;
    const hwdbStatusT status = HwdbValueRead(entry, record + HwdbRecordValueAt(entry->key),
                                             entry->valueLength, &read);
    if (status != HWDB_STATUS_SUCCESS)
        return status;
    HwdbRecordFrame(entry->key, entry->valueLength, entry->valueCrc, record);
    image->used += length;
    return HWDB_STATUS_SUCCESS;
}

// Adds every live record of key (nullptr: of every key but the
// personality's), in the log's order. Any record that cannot be read, or a
// live one whose value cannot, ends it with that record's status.
hwdbStatusT ImageCollect(hwdbImageT *image, const char *key)
{
    hwdbEntryT entry{};
    for (uint32_t offset = 0;; offset = HwdbRecordNext(&entry)) {
        hwdbStatusT status = HwdbRecordRead(offset, image->size, &entry);
        if (status == HWDB_STATUS_NOT_FOUND)
            return HWDB_STATUS_SUCCESS;
        if (status != HWDB_STATUS_SUCCESS)
            return status;
        const BOOL wanted = key != nullptr ? std::strcmp(entry.key, key) == 0
                                           : !IsPersonalityKey(entry.key);
        if (entry.state != HWDB_STATE_LIVE || !wanted)
            continue;
        status = ImageRecordAdd(image, &entry);
        if (status != HWDB_STATUS_SUCCESS)
            return status;
    }
}

// Erases the area and programs the image from offset 0 (the board
// personality first), each write read back by the flash layer.
BOOL ImageRewrite(const hwdbImageT *image)
{
    if (!flashDatabaseErase())
        return FALSE;
    return image->used == 0 || flashDatabaseWrite(0, image->bytes, image->used) ? TRUE : FALSE;
}

}  // namespace

// The area is one erase block: between the erase and the rewrite the log
// lives only in memory. The personality records go first, so they are back
// soonest, and a failed rewrite is tried once more from memory.
hwdbStatusT HwdbStoreCompact()
{
    hwdbImageT image{};
    if (!HwdbAreaSizeGet(&image.size))
        return HWDB_STATUS_FAILURE;
    image.bytes = static_cast<uint8_t *>(UtlMallocNoTrap(image.size));
    if (image.bytes == nullptr)
        return HWDB_STATUS_FAILURE;
    hwdbStatusT status = HWDB_STATUS_SUCCESS;
    for (const char *key : HWDB_PERSONALITY_KEYS)
        if (status == HWDB_STATUS_SUCCESS)
            status = ImageCollect(&image, key);
    if (status == HWDB_STATUS_SUCCESS)
        status = ImageCollect(&image, nullptr);
    if (status == HWDB_STATUS_SUCCESS) {
        status = HWDB_STATUS_FAILURE;
        for (uint32_t attempt = 0; attempt < COMPACT_ATTEMPTS && status != HWDB_STATUS_SUCCESS;
             ++attempt)
            status = ImageRewrite(&image) ? HWDB_STATUS_SUCCESS : HWDB_STATUS_FAILURE;
    }
    UtlFree(image.bytes);
    return status;
}

hwdbStatusT HwdbStoreErase()
{
    return flashDatabaseErase() ? HWDB_STATUS_SUCCESS : HWDB_STATUS_FAILURE;
}

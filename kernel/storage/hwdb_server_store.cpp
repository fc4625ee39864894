// The hardware-database store's operations: write, delete, compact, erase.
// A write that fails leaves the older record of its name the live one.
#include "hwdb_server_int.h"
#include "utl_memory.h"

hwdbStatusT HwdbStoreWrite(const char *key, const uint8_t *value, uint32_t length)
{
    hwdbEntryT older{};
    uint32_t end = 0;
    hwdbStatusT status = HwdbRecordFind(key, &older, &end);
    const BOOL replacing = status == HWDB_STATUS_SUCCESS ? TRUE : FALSE;
    if (replacing)
        status = HwdbRecordEnd(HwdbRecordNext(&older), &end);
    else if (status == HWDB_STATUS_NOT_FOUND)
        status = HWDB_STATUS_SUCCESS;
    if (status != HWDB_STATUS_SUCCESS)
        return status;
    status = HwdbRecordAppend(end, key, value, length);
    if (status != HWDB_STATUS_SUCCESS || !replacing || HwdbRecordRetire(older.offset))
        return status;
    // The older record could not be retired: take the new one back, so that
    // the name keeps one live record.
    StorageFlashEraseFrom(&hwdbArea_g, end);
    return HWDB_STATUS_FAILURE;
}

hwdbStatusT HwdbStoreDelete(const char *key)
{
    hwdbEntryT entry{};
    uint32_t end = 0;
    const hwdbStatusT status = HwdbRecordFind(key, &entry, &end);
    if (status != HWDB_STATUS_SUCCESS)
        return status;
    return HwdbRecordRetire(entry.offset) ? HWDB_STATUS_SUCCESS : HWDB_STATUS_FAILURE;
}

// Appends every live record, re-encoded, to image; *used is its length. Any
// record that cannot be read, or a live one whose value cannot, ends it.
static hwdbStatusT hwdbLiveRecordsCollect_f(uint8_t *image, uint8_t *value, uint32_t *used)
{
    *used = 0;
    hwdbEntryT entry{};
    for (uint32_t offset = 0;; offset = HwdbRecordNext(&entry)) {
        hwdbStatusT status = HwdbRecordRead(offset, &entry);
        if (status == HWDB_STATUS_NOT_FOUND)
            return HWDB_STATUS_SUCCESS;
        if (status != HWDB_STATUS_SUCCESS)
            return status;
        if (entry.state != HWDB_STATE_LIVE)
            continue;
        uint32_t length = 0;
        status = HwdbValueRead(&entry, value, entry.valueLength, &length);
        if (status != HWDB_STATUS_SUCCESS)
            return status;
        // A record re-encoded is never longer than it was.
        HwdbRecordEncode(entry.key, value, length, image + *used);
        *used += HwdbRecordLength(entry.key, length);
    }
}

hwdbStatusT HwdbStoreCompact()
{
    auto *image = static_cast<uint8_t *>(UtlMallocNoTrap(HWDB_AREA_SIZE));
    auto *value = static_cast<uint8_t *>(UtlMallocNoTrap(HWDB_AREA_SIZE));
    hwdbStatusT status = HWDB_STATUS_FAILURE;
    uint32_t used = 0;
    if (image != nullptr && value != nullptr)
        status = hwdbLiveRecordsCollect_f(image, value, &used);
    // The store is replaced as a whole or not at all.
    if (status == HWDB_STATUS_SUCCESS && !StorageFlashReplace(&hwdbArea_g, image, used))
        status = HWDB_STATUS_FAILURE;
    UtlFree(value);
    UtlFree(image);
    return status;
}

hwdbStatusT HwdbStoreErase()
{
    return StorageFlashEraseFrom(&hwdbArea_g, 0) ? HWDB_STATUS_SUCCESS : HWDB_STATUS_FAILURE;
}

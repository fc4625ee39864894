// Records of the hardware-database store: reading one and checking every
// length it holds before use, walking them, building and appending one.
#include <cstring>

#include "hwdb_server_int.h"
#include "utl_crc.h"
#include "utl_memory.h"
#include "utl_wire.h"

const storageFlashAreaT hwdbArea_g = {"hwdb.bin", HWDB_AREA_SIZE};

namespace {

constexpr uint32_t WORD_SIZE = 4;
constexpr uint32_t HEADER_WORDS = HWDB_RECORD_HEADER_SIZE / WORD_SIZE;
constexpr uint32_t KEY_PART_AT = HWDB_RECORD_HEADER_SIZE;

constexpr uint32_t RoundUp4(uint64_t value) { return static_cast<uint32_t>((value + 3) & ~3ULL); }

constexpr uint32_t ValuePartAt(uint32_t keyLength)
{
    return RoundUp4(KEY_PART_AT + HWDB_PART_HEAD_SIZE + keyLength);
}

// A part's length and CRC at offset.
BOOL PartHeadRead(uint32_t offset, uint32_t *length, uint32_t *crc)
{
    return StorageFlashWordRead(&hwdbArea_g, offset, length) &&
                   StorageFlashWordRead(&hwdbArea_g, offset + WORD_SIZE, crc)
               ? TRUE
               : FALSE;
}

// The key part of the entry's record: length, CRC and the key itself.
hwdbStatusT KeyPartRead(hwdbEntryT *entry)
{
    uint32_t crc = 0;
    if (!PartHeadRead(entry->offset + KEY_PART_AT, &entry->keyLength, &crc))
        return HWDB_STATUS_DAMAGED;
    if (entry->keyLength == 0 || entry->keyLength > HWDB_NAME_SIZE ||
        entry->valueOffset != ValuePartAt(entry->keyLength) ||
        entry->valueOffset + HWDB_PART_HEAD_SIZE > entry->length)
        return HWDB_STATUS_DAMAGED;
    uint8_t key[HWDB_NAME_SIZE];
    if (!StorageFlashRead(&hwdbArea_g, entry->offset + KEY_PART_AT + HWDB_PART_HEAD_SIZE, key,
                          entry->keyLength))
        return HWDB_STATUS_DAMAGED;
    if (UtlCrc32(key, entry->keyLength) != crc)
        return HWDB_STATUS_CRC_MISMATCH;
    std::memcpy(entry->key, key, entry->keyLength);
    entry->key[entry->keyLength - 1] = '\0';
    return HWDB_STATUS_SUCCESS;
}

}  // namespace

hwdbStatusT HwdbRecordRead(uint32_t offset, hwdbEntryT *entry)
{
    *entry = {};
    entry->offset = offset;
    // No room for another header: the store is full.
    if (static_cast<uint64_t>(offset) + HWDB_RECORD_HEADER_SIZE > hwdbArea_g.size)
        return HWDB_STATUS_NOT_FOUND;
    uint32_t header[HEADER_WORDS];
    for (uint32_t index = 0; index < HEADER_WORDS; ++index) {
        if (!StorageFlashWordRead(&hwdbArea_g, offset + index * WORD_SIZE, &header[index]))
            return HWDB_STATUS_STORE_UNREADABLE;
    }
    const uint32_t magic = header[0];
    entry->length = header[1];
    entry->state = header[2];
    entry->valueOffset = header[4];
    if (magic == STORAGE_FLASH_ERASED_WORD)
        return HWDB_STATUS_NOT_FOUND;
    if (magic != HWDB_RECORD_MAGIC || header[3] != KEY_PART_AT || entry->length % WORD_SIZE != 0 ||
        entry->length < ValuePartAt(1) + HWDB_PART_HEAD_SIZE ||
        static_cast<uint64_t>(offset) + entry->length > hwdbArea_g.size)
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

hwdbStatusT HwdbRecordFind(const char *key, hwdbEntryT *entry, uint32_t *end)
{
    for (uint32_t offset = 0;; offset = HwdbRecordNext(entry)) {
        const hwdbStatusT status = HwdbRecordRead(offset, entry);
        if (status == HWDB_STATUS_NOT_FOUND)
            *end = offset;
        if (status != HWDB_STATUS_SUCCESS)
            return status;
        if (entry->state == HWDB_STATE_LIVE && std::strcmp(entry->key, key) == 0)
            return HWDB_STATUS_SUCCESS;
    }
}

hwdbStatusT HwdbRecordEnd(uint32_t offset, uint32_t *end)
{
    hwdbEntryT entry{};
    for (;; offset = HwdbRecordNext(&entry)) {
        const hwdbStatusT status = HwdbRecordRead(offset, &entry);
        if (status == HWDB_STATUS_NOT_FOUND) {
            *end = offset;
            return HWDB_STATUS_SUCCESS;
        }
        if (status != HWDB_STATUS_SUCCESS)
            return status;
    }
}

hwdbStatusT HwdbRecordAt(uint32_t position, hwdbEntryT *entry)
{
    if (position == 0)
        return HWDB_STATUS_INVALID_ARGUMENT;
    uint32_t offset = 0;
    for (uint32_t index = 1;; ++index) {
        const hwdbStatusT status = HwdbRecordRead(offset, entry);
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
    if (!StorageFlashRead(&hwdbArea_g, entry->offset + entry->valueOffset + HWDB_PART_HEAD_SIZE,
                          buffer, count))
        return HWDB_STATUS_DAMAGED;
    *length = count;
    if (cut)
        return HWDB_STATUS_TRUNCATED;
    return UtlCrc32(buffer, count) == entry->valueCrc
               ? HWDB_STATUS_SUCCESS
               : HWDB_STATUS_CRC_MISMATCH;
}

uint32_t HwdbRecordLength(const char *key, uint32_t valueLength)
{
    const uint32_t keyLength = static_cast<uint32_t>(std::strlen(key)) + 1;
    return RoundUp4(static_cast<uint64_t>(ValuePartAt(keyLength)) + HWDB_PART_HEAD_SIZE +
                    valueLength);
}

void HwdbRecordEncode(const char *key, const uint8_t *value, uint32_t valueLength, uint8_t *image)
{
    const uint32_t keyLength = static_cast<uint32_t>(std::strlen(key)) + 1;
    const uint32_t valueAt = ValuePartAt(keyLength);
    const uint32_t length = HwdbRecordLength(key, valueLength);
    std::memset(image, 0, length);
    const uint32_t header[HEADER_WORDS] = {HWDB_RECORD_MAGIC, length, HWDB_STATE_LIVE, KEY_PART_AT,
                                           valueAt};
    for (uint32_t index = 0; index < HEADER_WORDS; ++index)
        UtlWirePutU32(image + index * WORD_SIZE, header[index]);
    UtlWirePutU32(image + KEY_PART_AT, keyLength);
    UtlWirePutU32(image + KEY_PART_AT + WORD_SIZE,
                  UtlCrc32(reinterpret_cast<const uint8_t *>(key), keyLength));
    std::memcpy(image + KEY_PART_AT + HWDB_PART_HEAD_SIZE, key, keyLength);
    UtlWirePutU32(image + valueAt, valueLength);
    UtlWirePutU32(image + valueAt + WORD_SIZE,
                  UtlCrc32(value, valueLength));
    std::memcpy(image + valueAt + HWDB_PART_HEAD_SIZE, value, valueLength);
}

hwdbStatusT HwdbRecordAppend(uint32_t end, const char *key, const uint8_t *value,
                             uint32_t valueLength)
{
    const uint64_t length = HwdbRecordLength(key, valueLength);
    if (end + length > hwdbArea_g.size)
        return HWDB_STATUS_FAILURE;
    auto *image = static_cast<uint8_t *>(UtlMallocNoTrap(length));
    if (image == nullptr)
        return HWDB_STATUS_FAILURE;
    HwdbRecordEncode(key, value, valueLength, image);
    // Whatever lies past the end of the records was never a record.
    BOOL written = StorageFlashEraseFrom(&hwdbArea_g, end);
    if (written)
        written = StorageFlashWrite(&hwdbArea_g, end + WORD_SIZE, image + WORD_SIZE,
                                    static_cast<uint32_t>(length) - WORD_SIZE);
    if (written)
        written = StorageFlashWrite(&hwdbArea_g, end, image, WORD_SIZE);
    UtlFree(image);
    if (written)
        return HWDB_STATUS_SUCCESS;
    StorageFlashEraseFrom(&hwdbArea_g, end);
    return HWDB_STATUS_FAILURE;
}

BOOL HwdbRecordRetire(uint32_t offset)
{
    return StorageFlashWordWrite(&hwdbArea_g, offset + HWDB_AT_STATE, HWDB_STATE_DELETED);
}

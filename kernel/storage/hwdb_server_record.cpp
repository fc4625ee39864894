// Encoding one hardware-database record, written field by field.
#include <cstring>
#include <iterator>

#include "hwdb_server_record.h"
#include "utl_crc.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t WORD_SIZE = 4;

constexpr uint32_t RoundUp4(uint64_t value) { return static_cast<uint32_t>((value + 3) & ~3ULL); }

}  // namespace

uint32_t HwdbRecordValueAt(const char *key)
{
    return HwdbRecordValuePartAt(static_cast<uint32_t>(std::strlen(key)) + 1) + HWDB_PART_HEAD_SIZE;
}

uint32_t HwdbRecordLength(const char *key, uint32_t valueLength)
{
    return RoundUp4(static_cast<uint64_t>(HwdbRecordValueAt(key)) + valueLength);
}

void HwdbRecordFrame(const char *key, uint32_t valueLength, uint32_t valueCrc, uint8_t *image)
{
    const uint32_t keyLength = static_cast<uint32_t>(std::strlen(key)) + 1;
    const uint32_t valueAt = HwdbRecordValuePartAt(keyLength);
    const uint32_t valueEnd = valueAt + HWDB_PART_HEAD_SIZE + valueLength;
    const uint32_t length = HwdbRecordLength(key, valueLength);
    std::memset(image, 0, valueAt);
    std::memset(image + valueEnd, 0, length - valueEnd);
    const uint32_t header[] = {HWDB_RECORD_MAGIC, length, HWDB_STATE_LIVE, HWDB_KEY_PART_AT, valueAt};
    for (uint32_t index = 0; index < std::size(header); ++index)
        UtlWirePutU32(image + index * WORD_SIZE, header[index]);
    UtlWirePutU32(image + HWDB_KEY_PART_AT, keyLength);
    UtlWirePutU32(image + HWDB_KEY_PART_AT + WORD_SIZE,
                  UtlCrc32(reinterpret_cast<const uint8_t *>(key), keyLength));
    std::memcpy(image + HWDB_KEY_PART_AT + HWDB_PART_HEAD_SIZE, key, keyLength);
    UtlWirePutU32(image + valueAt, valueLength);
    UtlWirePutU32(image + valueAt + WORD_SIZE, valueCrc);
}

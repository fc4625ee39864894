// The 348-byte image of an exception record, big-endian.
#include <cstring>

#include "time_interface.h"
#include "tms_api.h"
#include "utl_wire.h"

namespace {

// Offsets of the image.
constexpr uint32_t sequenceKeyAt_f = 0;
constexpr uint32_t threadNameAt_f = 4;
constexpr uint32_t partitionNameAt_f = 40;
constexpr uint32_t coreFileNameAt_f = 61;
constexpr uint32_t kindAt_f = 324;
constexpr uint32_t codeAt_f = 328;
constexpr uint32_t localTimeAt_f = 332;

// The local time closes the image as the time service's date-and-time record.
static_assert(localTimeAt_f + TIME_RECORD_SIZE == TMS_EXCEPTION_RECORD_SIZE);

// A NUL-terminated text in a field of `size` bytes, the rest zero.
template <size_t size>
void putText(uint8_t *at, const char (&text)[size])
{
    const size_t length = strnlen(text, size - 1);
    std::memset(at, 0, size);
    std::memcpy(at, text, length);
}

template <size_t size>
void getText(const uint8_t *at, char (&text)[size])
{
    std::memcpy(text, at, size);
    text[size - 1] = '\0';
}

}  // namespace

void TmsExceptionRecordEncode(const tmsExceptionRecordT *record,
                              uint8_t (&image)[TMS_EXCEPTION_RECORD_SIZE])
{
    std::memset(image, 0, sizeof(image));
    UtlWirePutU32(image + sequenceKeyAt_f, record->sequenceKey);
    putText(image + threadNameAt_f, record->threadName);
    putText(image + partitionNameAt_f, record->partitionName);
    putText(image + coreFileNameAt_f, record->coreFileName);
    UtlWirePutU32(image + kindAt_f, record->kind);
    UtlWirePutU32(image + codeAt_f, record->code);
    uint8_t localTime[TIME_RECORD_SIZE];
    TimeRecordEncode(&record->localTime, localTime);
    std::memcpy(image + localTimeAt_f, localTime, sizeof(localTime));
}

void TmsExceptionRecordDecode(const uint8_t (&image)[TMS_EXCEPTION_RECORD_SIZE],
                              tmsExceptionRecordT *record)
{
    record->sequenceKey = UtlWireGetU32(image + sequenceKeyAt_f);
    getText(image + threadNameAt_f, record->threadName);
    getText(image + partitionNameAt_f, record->partitionName);
    getText(image + coreFileNameAt_f, record->coreFileName);
    record->kind = UtlWireGetU32(image + kindAt_f);
    record->code = UtlWireGetU32(image + codeAt_f);
    uint8_t localTime[TIME_RECORD_SIZE];
    std::memcpy(localTime, image + localTimeAt_f, sizeof(localTime));
    TimeRecordDecode(localTime, &record->localTime);
}

uint32_t TmsExceptionRecordCompare(const void *record, const void *otherRecord)
{
    const uint32_t key = static_cast<const tmsExceptionRecordT *>(record)->sequenceKey;
    const uint32_t otherKey = static_cast<const tmsExceptionRecordT *>(otherRecord)->sequenceKey;
    if (key < otherKey)
        return UTL_COMPARE_LESS;
    return key == otherKey ? UTL_COMPARE_EQUAL : UTL_COMPARE_GREATER;
}

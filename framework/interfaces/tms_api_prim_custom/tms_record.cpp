// The 348-byte image of an exception record, big-endian.
#include <cstring>

#include "tms_api.h"

namespace {

// Offsets of the image.
constexpr uint32_t sequenceKeyAt_f = 0;
constexpr uint32_t threadNameAt_f = 4;
constexpr uint32_t partitionNameAt_f = 40;
constexpr uint32_t coreFileNameAt_f = 61;
constexpr uint32_t kindAt_f = 324;
constexpr uint32_t codeAt_f = 328;
constexpr uint32_t localTimeAt_f = 332;

// Offsets inside the 16-byte date-and-time record.
constexpr uint32_t timeHundredthsAt_f = 0;
constexpr uint32_t timeHourAt_f = 1;
constexpr uint32_t timeMinuteAt_f = 2;
constexpr uint32_t timeSecondAt_f = 3;
constexpr uint32_t timeMonthAt_f = 4;
constexpr uint32_t timeDayAt_f = 8;
constexpr uint32_t timeReservedAt_f = 9;
constexpr uint32_t timeYearAt_f = 10;
constexpr uint32_t timeDayOfWeekAt_f = 12;

void putU16(uint8_t *at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

void putU32(uint8_t *at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

uint16_t getU16(const uint8_t *at) { return static_cast<uint16_t>((at[0] << 8) | at[1]); }

uint32_t getU32(const uint8_t *at)
{
    return (static_cast<uint32_t>(at[0]) << 24) | (static_cast<uint32_t>(at[1]) << 16) |
           (static_cast<uint32_t>(at[2]) << 8) | at[3];
}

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
    putU32(image + sequenceKeyAt_f, record->sequenceKey);
    putText(image + threadNameAt_f, record->threadName);
    putText(image + partitionNameAt_f, record->partitionName);
    putText(image + coreFileNameAt_f, record->coreFileName);
    putU32(image + kindAt_f, record->kind);
    putU32(image + codeAt_f, record->code);
    uint8_t *time = image + localTimeAt_f;
    const utlCalendarTimeT &localTime = record->localTime;
    time[timeHundredthsAt_f] = localTime.hundredths;
    time[timeHourAt_f] = localTime.hour;
    time[timeMinuteAt_f] = localTime.minute;
    time[timeSecondAt_f] = localTime.second;
    putU32(time + timeMonthAt_f, localTime.month);
    time[timeDayAt_f] = localTime.day;
    time[timeReservedAt_f] = localTime.reserved;
    putU16(time + timeYearAt_f, localTime.year);
    putU32(time + timeDayOfWeekAt_f, localTime.dayOfWeek);
}

void TmsExceptionRecordDecode(const uint8_t (&image)[TMS_EXCEPTION_RECORD_SIZE],
                              tmsExceptionRecordT *record)
{
    record->sequenceKey = getU32(image + sequenceKeyAt_f);
    getText(image + threadNameAt_f, record->threadName);
    getText(image + partitionNameAt_f, record->partitionName);
    getText(image + coreFileNameAt_f, record->coreFileName);
    record->kind = getU32(image + kindAt_f);
    record->code = getU32(image + codeAt_f);
    const uint8_t *time = image + localTimeAt_f;
    utlCalendarTimeT &localTime = record->localTime;
    localTime.hundredths = time[timeHundredthsAt_f];
    localTime.hour = time[timeHourAt_f];
    localTime.minute = time[timeMinuteAt_f];
    localTime.second = time[timeSecondAt_f];
    localTime.month = getU32(time + timeMonthAt_f);
    localTime.day = time[timeDayAt_f];
    localTime.reserved = time[timeReservedAt_f];
    localTime.year = getU16(time + timeYearAt_f);
    localTime.dayOfWeek = getU32(time + timeDayOfWeekAt_f);
}

uint32_t TmsExceptionRecordCompare(const void *record, const void *otherRecord)
{
    const uint32_t key = static_cast<const tmsExceptionRecordT *>(record)->sequenceKey;
    const uint32_t otherKey = static_cast<const tmsExceptionRecordT *>(otherRecord)->sequenceKey;
    if (key < otherKey)
        return UTL_COMPARE_LESS;
    return key == otherKey ? UTL_COMPARE_EQUAL : UTL_COMPARE_GREATER;
}

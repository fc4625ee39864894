// The 16-byte image of the date-and-time record, big-endian.
#include "time_interface.h"

namespace {

// Offsets of the image.
constexpr uint32_t hundredthsAt_f = 0;
constexpr uint32_t hourAt_f = 1;
constexpr uint32_t minuteAt_f = 2;
constexpr uint32_t secondAt_f = 3;
constexpr uint32_t monthAt_f = 4;
constexpr uint32_t dayAt_f = 8;
constexpr uint32_t reservedAt_f = 9;
constexpr uint32_t yearAt_f = 10;
constexpr uint32_t dayOfWeekAt_f = 12;

void putU32(uint8_t *at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

uint32_t getU32(const uint8_t *at)
{
    return (static_cast<uint32_t>(at[0]) << 24) | (static_cast<uint32_t>(at[1]) << 16) |
           (static_cast<uint32_t>(at[2]) << 8) | at[3];
}

}  // namespace

void TimeRecordEncode(const utlCalendarTimeT *record, uint8_t (&image)[TIME_RECORD_SIZE])
{
    image[hundredthsAt_f] = record->hundredths;
    image[hourAt_f] = record->hour;
    image[minuteAt_f] = record->minute;
    image[secondAt_f] = record->second;
    putU32(image + monthAt_f, record->month);
    image[dayAt_f] = record->day;
    image[reservedAt_f] = record->reserved;
    image[yearAt_f] = static_cast<uint8_t>(record->year >> 8);
    image[yearAt_f + 1] = static_cast<uint8_t>(record->year);
    putU32(image + dayOfWeekAt_f, record->dayOfWeek);
}

void TimeRecordDecode(const uint8_t (&image)[TIME_RECORD_SIZE], utlCalendarTimeT *record)
{
    record->hundredths = image[hundredthsAt_f];
    record->hour = image[hourAt_f];
    record->minute = image[minuteAt_f];
    record->second = image[secondAt_f];
    record->month = getU32(image + monthAt_f);
    record->day = image[dayAt_f];
    record->reserved = image[reservedAt_f];
    record->year = static_cast<uint16_t>((image[yearAt_f] << 8) | image[yearAt_f + 1]);
    record->dayOfWeek = getU32(image + dayOfWeekAt_f);
}

// The 16-byte image of the date-and-time record, big-endian.
#include "time_interface.h"
#include "utl_wire.h"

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

}  // namespace

void TimeRecordEncode(const utlCalendarTimeT *record, uint8_t (&image)[TIME_RECORD_SIZE])
{
    image[hundredthsAt_f] = record->hundredths;
    image[hourAt_f] = record->hour;
    image[minuteAt_f] = record->minute;
    image[secondAt_f] = record->second;
    UtlWirePutU32(image + monthAt_f, record->month);
    image[dayAt_f] = record->day;
    image[reservedAt_f] = record->reserved;
    UtlWirePutU16(image + yearAt_f, record->year);
    UtlWirePutU32(image + dayOfWeekAt_f, record->dayOfWeek);
}

void TimeRecordDecode(const uint8_t (&image)[TIME_RECORD_SIZE], utlCalendarTimeT *record)
{
    record->hundredths = image[hundredthsAt_f];
    record->hour = image[hourAt_f];
    record->minute = image[minuteAt_f];
    record->second = image[secondAt_f];
    record->month = UtlWireGetU32(image + monthAt_f);
    record->day = image[dayAt_f];
    record->reserved = image[reservedAt_f];
    record->year = UtlWireGetU16(image + yearAt_f);
    record->dayOfWeek = UtlWireGetU32(image + dayOfWeekAt_f);
}

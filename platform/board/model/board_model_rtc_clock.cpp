// The clock chip's time: BCD registers that count on from the host time
// they were set at, while they hold a valid 24-hour date and the clock is
// not halted; any other image stands still, as written.
#include <ctime>

#include "board_model_rtc_int.h"

namespace {

enum : uint32_t { SECONDS, MINUTES, HOURS, DATE, MONTH, DAY, YEAR };
constexpr uint8_t hourMode12_f = 0x80;
// Years 00-79 are this century's, 80-99 the last one's.
constexpr int centuryPivot_f = 80;
constexpr uint8_t blankRegisters_f[BOARD_RTC_CLOCK_REGISTERS] = {
    BOARD_RTC_CLOCK_HALT, 0x00, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00};

BOOL bcdDecode(uint8_t value, int *decoded)
{
    if ((value & 0x0F) > 9 || (value >> 4) > 9)
        return FALSE;
    *decoded = (value >> 4) * 10 + (value & 0x0F);
    return TRUE;
}

uint8_t bcdEncode(int value) { return static_cast<uint8_t>((value / 10) << 4 | value % 10); }

}  // namespace

BOOL BoardModelRtcRunning(const boardRtcRegistersT &registers, int64_t *seconds)
{
    return (registers[SECONDS] & BOARD_RTC_CLOCK_HALT) == 0 &&
           BoardModelRtcRegistersSeconds(registers, seconds);
}

boardRtcContentsT BoardModelRtcBlank(int64_t hostNow)
{
    boardRtcContentsT contents{};
    for (uint32_t index = 0; index < BOARD_RTC_CLOCK_REGISTERS; ++index)
        contents.registers[index] = blankRegisters_f[index];
    contents.setAt = hostNow;
    return contents;
}

BOOL BoardModelRtcRegistersSeconds(const boardRtcRegistersT &registers, int64_t *seconds)
{
    int second = 0, minute = 0, hour = 0, date = 0, month = 0, year = 0;
    if ((registers[HOURS] & hourMode12_f) != 0 ||
        !bcdDecode(registers[SECONDS] & ~BOARD_RTC_CLOCK_HALT, &second) ||
        !bcdDecode(registers[MINUTES], &minute) || !bcdDecode(registers[HOURS], &hour) ||
        !bcdDecode(registers[DATE], &date) || !bcdDecode(registers[MONTH], &month) ||
        !bcdDecode(registers[YEAR], &year))
        return FALSE;
    if (second > 59 || minute > 59 || hour > 23 || date < 1 || month < 1 || month > 12)
        return FALSE;
    std::tm fields{};
    fields.tm_year = (year < centuryPivot_f ? 2000 + year : 1900 + year) - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = date;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    const std::time_t at = timegm(&fields);
    // A date past the month's end comes back in the next month.
    if (fields.tm_mday != date || fields.tm_mon != month - 1)
        return FALSE;
    *seconds = at;
    return TRUE;
}

boardRtcRegistersT BoardModelRtcRegistersAt(const boardRtcContentsT &contents, int64_t hostNow)
{
    int64_t seconds = 0;
    if (!BoardModelRtcRunning(contents.registers, &seconds))
        return contents.registers;
    const std::time_t now = static_cast<std::time_t>(seconds + (hostNow - contents.setAt));
    std::tm fields{};
    gmtime_r(&now, &fields);
    boardRtcRegistersT registers = contents.registers;
    registers[SECONDS] = bcdEncode(fields.tm_sec);
    registers[MINUTES] = bcdEncode(fields.tm_min);
    registers[HOURS] = bcdEncode(fields.tm_hour);
    registers[DATE] = bcdEncode(fields.tm_mday);
    registers[MONTH] = bcdEncode(fields.tm_mon + 1);
    registers[DAY] = bcdEncode(fields.tm_wday + 1);
    registers[YEAR] = bcdEncode(fields.tm_year % 100);
    return registers;
}

void BoardModelRtcRegisterWrite(boardRtcContentsT *contents, uint32_t index, uint8_t value,
                                int64_t hostNow)
{
    contents->registers = BoardModelRtcRegistersAt(*contents, hostNow);
    contents->registers[index] = value;
    contents->setAt = hostNow;
}

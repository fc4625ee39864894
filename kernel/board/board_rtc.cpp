// The clock chip's driver: the OS clock "VekRealTimeClock" whose set
// writes the time to the chip's clock registers and marks it valid, and
// whose read takes the registers and the valid mark; both as one burst.
// The pin record comes from the chip's component record when the time
// service sets the chip up.
#include <cstring>
#include <mutex>

#include "board_devices.h"
#include "board_rtc.h"
#include "board_rtc_int.h"
#include "os.h"
#include "svr_config.h"
#include "utl_calendar.h"
#include "utl_wire.h"

namespace {

enum : uint32_t { SECONDS, MINUTES, HOURS, DATE, MONTH, DAY, YEAR, CONTROL, CLOCK_REGISTERS };
constexpr uint32_t validAddress_f = 4;
constexpr uint8_t signature_f[] = {'1', '3', '0', '2'};
constexpr uint8_t secondsMask_f = 0x7F;  // without the clock-halt bit
constexpr uint8_t hoursMask_f = 0x3F;    // 24-hour mode
// Two-digit years below this are 2000 + yy, the others 1900 + yy.
constexpr uint32_t centuryPivot_f = 80;
constexpr osTimeT resolution_f{1, 0};

std::mutex lock_f;
boardRtcPinsT pins_f{};
bool pinsSet_f = false;

uint8_t bcdEncode(uint32_t value) { return static_cast<uint8_t>((value / 10) << 4 | value % 10); }
uint32_t bcdDecode(uint8_t value) { return (value >> 4) * 10u + (value & 0x0F); }

boardRtcPinsT pinsDecode(const uint8_t *record)
{
    boardRtcPinsT pins{};
    pins.chipEnableAddress = UtlWireGetU32(record + 0);
    pins.chipEnableMask = record[8];
    pins.chipEnableActiveHigh = record[10];
    pins.clockAddress = UtlWireGetU32(record + 12);
    pins.dataAddress = UtlWireGetU32(record + 16);
    pins.directionAddress = UtlWireGetU32(record + 20);
    pins.clockMask = record[24];
    pins.dataMask = record[25];
    pins.directionMask = record[26];
    pins.writeOnly = record[27];
    pins.delayCount = 1;
    return pins;
}

void clockTimeSet(void *, const osTimeT *time)
{
    std::lock_guard guard(lock_f);
    utlCalendarTimeT date{};
    if (!pinsSet_f ||
        UtlSecondsToCalendarTime(static_cast<uint32_t>(time->seconds), &date, 0) == 1)
        return;
    uint8_t registers[CLOCK_REGISTERS] = {};
    registers[SECONDS] = bcdEncode(date.second);
    registers[MINUTES] = bcdEncode(date.minute);
    registers[HOURS] = bcdEncode(date.hour);
    registers[DATE] = bcdEncode(date.day);
    registers[MONTH] = bcdEncode(date.month);
    registers[DAY] = bcdEncode(date.dayOfWeek + 1);
    registers[YEAR] = bcdEncode(date.year % 100);
    registers[CONTROL] = 0;  // write protect off
    BoardRtcTransfer(&pins_f, registers, BOARD_RTC_CLOCK_BASE, CLOCK_REGISTERS, false, 0);
    uint8_t valid = BOARD_RTC_TIME_VALID;
    BoardRtcTransfer(&pins_f, &valid, BOARD_RTC_RAM_BASE, 1, false, validAddress_f);
}

// The registers as they stand, without a check of the date: a chip that
// holds nonsense gives the seconds it converts to.
BOOL clockTimeRead(void *, osTimeT *time)
{
    std::lock_guard guard(lock_f);
    if (!pinsSet_f)
        return FALSE;
    uint8_t registers[CLOCK_REGISTERS] = {};
    BoardRtcTransfer(&pins_f, registers, BOARD_RTC_CLOCK_BASE, CLOCK_REGISTERS, true, 0);
    utlCalendarTimeT date{};
    date.second = static_cast<uint8_t>(bcdDecode(registers[SECONDS] & secondsMask_f));
    date.minute = static_cast<uint8_t>(bcdDecode(registers[MINUTES]));
    date.hour = static_cast<uint8_t>(bcdDecode(registers[HOURS] & hoursMask_f));
    date.day = static_cast<uint8_t>(bcdDecode(registers[DATE]));
    date.month = bcdDecode(registers[MONTH]);
    date.dayOfWeek = bcdDecode(registers[DAY]) - 1;
    const uint32_t year = bcdDecode(registers[YEAR]);
    date.year = static_cast<uint16_t>(year < centuryPivot_f ? 2000 + year : 1900 + year);
    *time = osTimeT{static_cast<int32_t>(UtlCalendarTimeToSeconds(&date, 0)), 0};
    uint8_t valid = 0;
    BoardRtcTransfer(&pins_f, &valid, BOARD_RTC_RAM_BASE, 1, true, validAddress_f);
    return valid == BOARD_RTC_TIME_VALID ? TRUE : FALSE;
}

void clockResolutionGet(void *, osTimeT *resolution) { *resolution = resolution_f; }

constexpr osClockDriverT clockDriver_f = {clockTimeSet, clockTimeRead, clockResolutionGet};

}  // namespace

BOOL BoardRtcDriverRegister()
{
    return OsClockDriverRegister(BOARD_RTC_CLOCK_NAME, &clockDriver_f, nullptr,
                                 SvrResourcePasswordGet()) == Success
               ? TRUE
               : FALSE;
}

BOOL BoardRtcSetup(const uint8_t *componentRecord, uint32_t length)
{
    if (componentRecord == nullptr || length < BOARD_RTC_PINS_OFFSET + BOARD_RTC_PINS_SIZE)
        return FALSE;
    std::lock_guard guard(lock_f);
    pins_f = pinsDecode(componentRecord + BOARD_RTC_PINS_OFFSET);
    pinsSet_f = true;
    uint8_t valid = 0;
    uint8_t signature[sizeof signature_f] = {};
    uint8_t writeProtect = 0;  // read as the chip's set-up does, not used
    BoardRtcTransfer(&pins_f, &valid, BOARD_RTC_RAM_BASE, 1, true, validAddress_f);
    BoardRtcTransfer(&pins_f, signature, BOARD_RTC_RAM_BASE, sizeof signature, true, 0);
    BoardRtcTransfer(&pins_f, &writeProtect, BOARD_RTC_CLOCK_BASE, 1, true, CONTROL);
    if (std::memcmp(signature, signature_f, sizeof signature_f) == 0 &&
        valid == BOARD_RTC_TIME_VALID)
        return TRUE;
    uint8_t newSignature[sizeof signature_f];
    std::memcpy(newSignature, signature_f, sizeof newSignature);
    BoardRtcTransfer(&pins_f, newSignature, BOARD_RTC_RAM_BASE, sizeof newSignature, false, 0);
    uint8_t notValid = 0;
    BoardRtcTransfer(&pins_f, &notValid, BOARD_RTC_RAM_BASE, 1, false, validAddress_f);
    return TRUE;
}

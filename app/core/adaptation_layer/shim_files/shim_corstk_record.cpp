// Encoding, decoding and checking of the board and time-sync record data.
#include "shim_corstk_record.h"

#include <cstring>

namespace {

// Board record offsets.
constexpr uint32_t B_CLASS = 0;
constexpr uint32_t B_TYPE = 4;
constexpr uint32_t B_REVISION = 6;
constexpr uint32_t B_HW_MOD_LEVEL = 8;
constexpr uint32_t B_OEM_CODE = 10;
constexpr uint32_t B_SERIAL = 16;
constexpr uint32_t B_BOOT_SCRIPT = 28;
constexpr uint32_t B_TIME_SOURCE = 292;
constexpr uint32_t B_TAG = 312;

// Time-sync record offsets.
constexpr uint32_t T_TIME = 0;
constexpr uint32_t T_CHECK_BYTE = 9;
constexpr uint32_t T_HOST_ID = 12;
constexpr uint32_t T_EXTERNAL = 16;
constexpr uint32_t T_TAG = 36;

void put16_f(uint8_t *at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

void put32_f(uint8_t *at, uint32_t value)
{
    put16_f(at, static_cast<uint16_t>(value >> 16));
    put16_f(at + 2, static_cast<uint16_t>(value));
}

uint16_t get16_f(const uint8_t *at)
{
    return static_cast<uint16_t>(at[0] << 8 | at[1]);
}

uint32_t get32_f(const uint8_t *at)
{
    return static_cast<uint32_t>(get16_f(at)) << 16 | get16_f(at + 2);
}

uint32_t daysInMonth_f(uint32_t month, uint32_t fullYear)
{
    constexpr uint8_t DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (fullYear % 4 == 0 && fullYear % 100 != 0) || fullYear % 400 == 0;
    return month == 2 && leap ? 29 : DAYS[month - 1];
}

}  // namespace

bool corStkDateTimeValid(const utlDateTimeT &time)
{
    if (time.kind != UTL_DATE_TIME_KIND_DATE_TIME)
        return false;
    if (time.hundredths > 99 || time.hour > 23 || time.minute > 59 || time.second > 59)
        return false;
    if (time.month < 1 || time.month > 12 || time.year > 99 || time.weekday > 7)
        return false;
    if (time.day < 1 || time.day > daysInMonth_f(time.month, utlDateTimeFullYear(time.year)))
        return false;
    return utlDateTimeInRange(&time) != 0;
}

void corStkBoardEncode(const corStkBoardT &board, std::span<uint8_t, COR_STK_BOARD_SIZE> data)
{
    std::memset(data.data(), 0, data.size());
    put32_f(&data[B_CLASS], board.boardClass);
    put16_f(&data[B_TYPE], board.boardType);
    put16_f(&data[B_REVISION], board.revision);
    put16_f(&data[B_HW_MOD_LEVEL], board.hwModLevel);
    put16_f(&data[B_OEM_CODE], board.oemCode);
    std::memcpy(&data[B_SERIAL], board.serial, COR_STK_SERIAL_SIZE);
    const size_t length = strnlen(board.bootScript, COR_STK_BOOT_SCRIPT_MAX);
    std::memcpy(&data[B_BOOT_SCRIPT], board.bootScript, length);
    put32_f(&data[B_TIME_SOURCE], board.timeSourceHost);
    put32_f(&data[B_TAG], COR_STK_BOARD_TAG);
}

corStkDecodeT corStkBoardDecode(std::span<const uint8_t> data, corStkBoardT *board)
{
    if (data.size() != COR_STK_BOARD_SIZE)
        return corStkDecodeT::BAD_SIZE;
    if (get32_f(&data[B_TAG]) != COR_STK_BOARD_TAG)
        return corStkDecodeT::BAD_TAG;
    const auto *name = reinterpret_cast<const char *>(&data[B_BOOT_SCRIPT]);
    const size_t length = strnlen(name, COR_STK_BOOT_SCRIPT_MAX + 1);
    if (length > COR_STK_BOOT_SCRIPT_MAX)
        return corStkDecodeT::BAD_BOOT_SCRIPT;
    corStkBoardT out{};
    out.boardClass = get32_f(&data[B_CLASS]);
    out.boardType = get16_f(&data[B_TYPE]);
    out.revision = get16_f(&data[B_REVISION]);
    out.hwModLevel = get16_f(&data[B_HW_MOD_LEVEL]);
    out.oemCode = get16_f(&data[B_OEM_CODE]);
    std::memcpy(out.serial, &data[B_SERIAL], COR_STK_SERIAL_SIZE);
    std::memcpy(out.bootScript, name, length);
    out.timeSourceHost = get32_f(&data[B_TIME_SOURCE]);
    *board = out;
    return corStkDecodeT::OK;
}

void corStkTimeSyncEncode(const corStkTimeSyncT &sync, std::span<uint8_t, COR_STK_TIME_SYNC_SIZE> data)
{
    std::memset(data.data(), 0, data.size());
    const utlDateTimeT &t = sync.time;
    const uint8_t fields[] = {t.hundredths, t.hour, t.minute, t.second, t.month,
                              t.day,        t.year, t.weekday, t.kind};
    std::memcpy(&data[T_TIME], fields, sizeof fields);
    data[T_CHECK_BYTE] = sync.checkByte;
    put32_f(&data[T_HOST_ID], sync.hostId);
    put32_f(&data[T_EXTERNAL], sync.externalTimeSet);
    put32_f(&data[T_TAG], COR_STK_TIME_SYNC_TAG);
}

corStkDecodeT corStkTimeSyncDecode(std::span<const uint8_t> data, corStkTimeSyncT *sync)
{
    if (data.size() != COR_STK_TIME_SYNC_SIZE)
        return corStkDecodeT::BAD_SIZE;
    if (get32_f(&data[T_TAG]) != COR_STK_TIME_SYNC_TAG)
        return corStkDecodeT::BAD_TAG;
    corStkTimeSyncT out{};
    const uint8_t *t = &data[T_TIME];
    out.time = utlDateTimeT{t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8]};
    if (out.time.kind != UTL_DATE_TIME_KIND_NONE && !corStkDateTimeValid(out.time))
        return corStkDecodeT::BAD_TIME;
    out.checkByte = data[T_CHECK_BYTE];
    out.hostId = get32_f(&data[T_HOST_ID]);
    out.externalTimeSet = get32_f(&data[T_EXTERNAL]);
    *sync = out;
    return corStkDecodeT::OK;
}

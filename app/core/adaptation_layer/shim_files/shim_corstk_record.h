// The two stack record formats of the board records and the stack's time
// synchronisation, as they travel between units (big-endian), and the
// checks every received one passes before any field of it is used.
#pragma once

#include <cstdint>
#include <span>

#include "utldate.h"

// Record types and their exact data sizes.
inline constexpr uint32_t COR_STK_BOARD_TYPE = 1;
inline constexpr uint32_t COR_STK_BOARD_SIZE = 316;
inline constexpr uint32_t COR_STK_TIME_SYNC_TYPE = 12;
inline constexpr uint32_t COR_STK_TIME_SYNC_SIZE = 40;

// The data tags ("CORF" and "CORG").
inline constexpr uint32_t COR_STK_BOARD_TAG = 0x434f5246;
inline constexpr uint32_t COR_STK_TIME_SYNC_TAG = 0x434f5247;

// The boot script field: 264 bytes, a name of at most 260 characters.
inline constexpr uint32_t COR_STK_BOOT_SCRIPT_FIELD = 264;
inline constexpr uint32_t COR_STK_BOOT_SCRIPT_MAX = 260;
inline constexpr uint32_t COR_STK_SERIAL_SIZE = 6;

// A board record's fields.
struct corStkBoardT {
    uint32_t boardClass;
    uint16_t boardType;
    uint16_t revision;
    uint16_t hwModLevel;
    uint16_t oemCode;
    uint8_t serial[COR_STK_SERIAL_SIZE];
    char bootScript[COR_STK_BOOT_SCRIPT_FIELD];  // NUL-terminated
    uint32_t timeSourceHost;                     // non-zero: the stack's time source
};

// A time-sync record's fields.
struct corStkTimeSyncT {
    utlDateTimeT time;  // kind UTL_DATE_TIME_KIND_NONE: no valid time
    uint8_t checkByte;
    uint32_t hostId;
    uint32_t externalTimeSet;  // non-zero: the clock was just set from outside the stack
};

// Results of the decoders.
enum class corStkDecodeT : uint8_t {
    OK,
    BAD_SIZE,         // not exactly the type's data size
    BAD_TAG,          // the data tag is not the type's
    BAD_BOOT_SCRIPT,  // no NUL within 261 bytes of the name field
    BAD_TIME,         // a date or time field out of range
};

void corStkBoardEncode(const corStkBoardT &board, std::span<uint8_t, COR_STK_BOARD_SIZE> data);
// Fills *board from exactly COR_STK_BOARD_SIZE bytes with the board tag and a
// terminated boot script name; *board is untouched otherwise.
corStkDecodeT corStkBoardDecode(std::span<const uint8_t> data, corStkBoardT *board);

void corStkTimeSyncEncode(const corStkTimeSyncT &sync, std::span<uint8_t, COR_STK_TIME_SYNC_SIZE> data);
// Fills *sync from exactly COR_STK_TIME_SYNC_SIZE bytes with the time-sync tag
// whose time is either marked invalid (kind 0) or a date and time of kind 2
// whose every field is in range; *sync is untouched otherwise.
corStkDecodeT corStkTimeSyncDecode(std::span<const uint8_t> data, corStkTimeSyncT *sync);

// TRUE for a date and time of kind 2 whose fields are all in range (day
// within its month, two-digit year that seconds since 1970 can hold).
bool corStkDateTimeValid(const utlDateTimeT &time);

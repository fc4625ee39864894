// The loader's numbered messages (module 48, numbers 256 to 315) and the
// printers every part of the loader reports through.
#pragma once

#include <cstdint>

#include "utlprint.h"

inline constexpr uint32_t LOADER_MODULE_ID = 48;

inline constexpr uint32_t LOADER_MSG_NO_ERROR = 256;
inline constexpr uint32_t LOADER_MSG_TFTP_SERVER_REQUIRED = 257;
inline constexpr uint32_t LOADER_MSG_IN_PROGRESS = 258;
inline constexpr uint32_t LOADER_MSG_FILE_EXISTS = 259;
inline constexpr uint32_t LOADER_MSG_TFTP_NOT_FOUND = 260;
inline constexpr uint32_t LOADER_MSG_NO_RESPONSE = 261;  // %s: "TFTP", "HTTP"
inline constexpr uint32_t LOADER_MSG_NO_MEMORY = 262;
inline constexpr uint32_t LOADER_MSG_BAD_DESTINATION = 263;
inline constexpr uint32_t LOADER_MSG_HEADER_INVALID = 264;
inline constexpr uint32_t LOADER_MSG_TRAILER_INVALID = 265;
inline constexpr uint32_t LOADER_MSG_CONTENTS_INVALID = 266;
inline constexpr uint32_t LOADER_MSG_WRONG_MODEL = 267;
inline constexpr uint32_t LOADER_MSG_SRECORD_FORMAT = 268;
inline constexpr uint32_t LOADER_MSG_TFTP_BEGUN = 269;  // %I: address, pad
inline constexpr uint32_t LOADER_MSG_TRANSFER_OK = 270;
inline constexpr uint32_t LOADER_MSG_WRITE_FAILED = 271;
inline constexpr uint32_t LOADER_MSG_WRITE_FAILED_CLOSE = 272;
inline constexpr uint32_t LOADER_MSG_TFTP_ERROR = 273;  // %u code, %s text
inline constexpr uint32_t LOADER_MSG_INTERNAL = 274;    // %s
inline constexpr uint32_t LOADER_MSG_SET_NOTHING = 275;
inline constexpr uint32_t LOADER_MSG_RESET = 276;
inline constexpr uint32_t LOADER_MSG_LONG_DELAY = 277;
inline constexpr uint32_t LOADER_MSG_TFTP_OPEN_FAILED = 278;
inline constexpr uint32_t LOADER_MSG_NVS_RECREATED = 279;
inline constexpr uint32_t LOADER_MSG_BAD_NAME = 280;       // %W: text, length, max
inline constexpr uint32_t LOADER_MSG_NOT_SPECIFIED = 281;  // %s: the parameter
inline constexpr uint32_t LOADER_MSG_NOTHING_TO_RESET = 282;
inline constexpr uint32_t LOADER_MSG_PATCH_NOT_FOUND = 283;  // %s
inline constexpr uint32_t LOADER_MSG_NO_PATCHES = 284;
inline constexpr uint32_t LOADER_MSG_PATCH_DIR_BAD = 285;
inline constexpr uint32_t LOADER_MSG_BAD_ASYN = 286;
inline constexpr uint32_t LOADER_MSG_NOT_UPLOADABLE = 287;
inline constexpr uint32_t LOADER_MSG_NO_SUCH_FILE = 288;
inline constexpr uint32_t LOADER_MSG_FILE_SKIPPED = 289;      // %s
inline constexpr uint32_t LOADER_MSG_FILE_TRANSFERRED = 290;  // %s
inline constexpr uint32_t LOADER_MSG_ZM_SENDER_GONE = 291;
inline constexpr uint32_t LOADER_MSG_UPLOAD_READ_ERROR = 292;
inline constexpr uint32_t LOADER_MSG_ZM_SESSION_OVER = 293;
inline constexpr uint32_t LOADER_MSG_ZM_RECEIVER_GONE = 294;
inline constexpr uint32_t LOADER_MSG_METHOD_UNSUPPORTED = 295;
inline constexpr uint32_t LOADER_MSG_NO_DEVICE = 296;
inline constexpr uint32_t LOADER_MSG_NOT_STARTED = 297;  // %s
inline constexpr uint32_t LOADER_MSG_ABORTED = 298;      // %s
inline constexpr uint32_t LOADER_MSG_UPLOAD_METHOD = 299;
inline constexpr uint32_t LOADER_MSG_NOT_VALID_WITH = 300;  // %s, %s
inline constexpr uint32_t LOADER_MSG_NO_NAME_SERVER = 301;
inline constexpr uint32_t LOADER_MSG_HTTP_LOST = 302;
inline constexpr uint32_t LOADER_MSG_MULTIPLE_FILES = 303;
inline constexpr uint32_t LOADER_MSG_ATTRIBUTE_TYPE = 304;
inline constexpr uint32_t LOADER_MSG_FLASH_BUSY = 305;
inline constexpr uint32_t LOADER_MSG_NO_ENCO = 306;
inline constexpr uint32_t LOADER_MSG_INITIATED = 308;
inline constexpr uint32_t LOADER_MSG_INITIATED_DELAY = 309;
inline constexpr uint32_t LOADER_MSG_UPLOAD_INITIATED = 310;
inline constexpr uint32_t LOADER_MSG_OPEN_FAILED = 311;  // %s
inline constexpr uint32_t LOADER_MSG_NO_BOOTBLOCK = 312;  // %s
inline constexpr uint32_t LOADER_MSG_NO_SPACE = 313;
inline constexpr uint32_t LOADER_MSG_OPEN_PERFORM_FAILED = 314;
inline constexpr uint32_t LOADER_MSG_NO_BOOTBLOCK_OTHER = 315;  // %s
inline constexpr uint32_t LOADER_MSG_LAST = 315;

// Common messages the loader's commands print as its own.
inline constexpr uint32_t LOADER_COMMON_TWICE = 0;
inline constexpr uint32_t LOADER_COMMON_SUCCESS = 3;
inline constexpr uint32_t LOADER_COMMON_NO_VALUE_ALLOWED = 5;
inline constexpr uint32_t LOADER_COMMON_VALUE_REQUIRED = 10;
inline constexpr uint32_t LOADER_COMMON_TOO_LONG = 22;   // %s, %u
inline constexpr uint32_t LOADER_COMMON_NEEDS = 47;      // %s, %s
inline constexpr uint32_t LOADER_COMMON_MISSING = 59;    // %s
inline constexpr uint32_t LOADER_COMMON_SYNTAX = 66;     // %s
inline constexpr uint32_t LOADER_COMMON_EXCLUSIVE = 93;  // %s, %s

// Prints message `number` of module 48 at `severity` on `handle`: 256 to
// 315 from the loader's table, below 256 the common one. The arguments go
// in the order the text's conversions read them, a text as its pointer and
// a number as itself (%I takes address and pad, %W text, length and the
// most to show); each is handed on as the type its conversion reads, so
// stored arguments can be replayed.
// A text argument of a message, as the argument words carry it.
inline uintptr_t loaderMsgTextArg(const char *text) { return reinterpret_cast<uintptr_t>(text); }

void loaderMsgPrint(utlPrintHandleT handle, uint32_t severity, uint32_t number, uintptr_t a1 = 0,
                    uintptr_t a2 = 0, uintptr_t a3 = 0);
// The message's text alone (no header, no full stop) formatted with its
// arguments into buffer: at most size - 1 characters and a NUL. Returns the
// length written.
uint32_t loaderMsgText(char *buffer, uint32_t size, uint32_t number, uintptr_t a1 = 0, uintptr_t a2 = 0,
                       uintptr_t a3 = 0);
// The severity the loader prints its own message with: Info for 270 and
// 308 to 310, Warning for 277 and 284, Error for the others.
uint32_t loaderMsgSeverity(uint32_t number);

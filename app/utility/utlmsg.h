// Numbered messages: a code names a module, a severity and a message number;
// the message system looks the text up, prints it with a fixed header to the
// command's output handle (or hands it to the web GUI for handle 9) and logs it.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <span>

#include "utlprint.h"

struct nvsBlockT;

// number << 11 | module << 3 | severity
using utlMsgCodeT = uint32_t;

inline constexpr uint32_t UTL_MSG_SEVERITY_INFO = 1;
inline constexpr uint32_t UTL_MSG_SEVERITY_WARNING = 2;
inline constexpr uint32_t UTL_MSG_SEVERITY_ERROR = 3;

inline constexpr uint32_t UTL_MSG_SEVERITY_MASK = 0x7;
inline constexpr uint32_t UTL_MSG_MODULE_SHIFT = 3;
inline constexpr uint32_t UTL_MSG_MODULE_MASK = 0xFF;
inline constexpr uint32_t UTL_MSG_NUMBER_SHIFT = 11;
inline constexpr uint32_t UTL_MSG_NUMBER_MASK = 0x3FF;

// Numbers below 128 are common messages; module tables start at 256.
inline constexpr uint32_t UTL_MSG_COMMON_COUNT = 128;
inline constexpr uint32_t UTL_MSG_MODULE_BASE = 256;
// One module table slot per module id 0..140.
inline constexpr uint32_t UTL_MSG_MODULE_COUNT = 141;

// Output handle of the web GUI's command channel, and the size of the text
// buffer a message is formatted into for it.
inline constexpr utlPrintHandleT UTL_MSG_GUI_HANDLE = UTL_PRINT_HANDLE_GUI;
inline constexpr uint32_t UTL_MSG_GUI_TEXT_SIZE = 267;

// A module's own texts, indexed by message number minus 256; an empty entry is nullptr.
using utlMsgTableT = std::span<const char *const>;

extern const char *const utlMsgCommonTable_g[UTL_MSG_COMMON_COUNT];
extern utlMsgTableT utlMsgModuleTables_g[UTL_MSG_MODULE_COUNT];

// The code number << 11 | module << 3 | severity (each field cut to its width).
constexpr utlMsgCodeT utlMsgCodeMake(uint32_t severity, uint32_t moduleId, uint32_t number)
{
    return (number & UTL_MSG_NUMBER_MASK) << UTL_MSG_NUMBER_SHIFT |
           (moduleId & UTL_MSG_MODULE_MASK) << UTL_MSG_MODULE_SHIFT | (severity & UTL_MSG_SEVERITY_MASK);
}
constexpr uint32_t utlMsgSeverityGet(utlMsgCodeT code) { return code & UTL_MSG_SEVERITY_MASK; }
constexpr uint32_t utlMsgModuleGet(utlMsgCodeT code)
{
    return code >> UTL_MSG_MODULE_SHIFT & UTL_MSG_MODULE_MASK;
}
constexpr uint32_t utlMsgNumberGet(utlMsgCodeT code)
{
    return code >> UTL_MSG_NUMBER_SHIFT & UTL_MSG_NUMBER_MASK;
}

// Installs a module's own table (numbers from 256); an empty span removes it.
// 0 on success, 1 for a module id beyond the table.
uint32_t utlMsgModuleTableSet(uint32_t moduleId, utlMsgTableT table);

// The format text of a code: the common or module entry, or the internal
// error text when the table, the entry or the number's text does not exist.
const char *utlMsgTextGet(utlMsgCodeT code);

// Prints the message to the handle (as utlMsgOutput), then logs it.
void utlMsgPrint(utlPrintHandleT handle, utlMsgCodeT code, ...);
void utlMsgPrintV(utlPrintHandleT handle, utlMsgCodeT code, va_list arguments);
// The same with text in place of the code's table text, for a caller whose
// argument does not suit one of that text's conversions: the text keeps the
// table's wording with the conversion that fits.
void utlMsgPrintTextV(utlPrintHandleT handle, utlMsgCodeT code, const char *text, va_list arguments);

// Prints the message with its header and full stop to the handle, or for
// handle 9 passes it to the web GUI; no logging (the TTY layer calls this directly).
void utlMsgOutput(utlPrintHandleT handle, utlMsgCodeT code, va_list arguments);

// The message as utlMsgOutput prints it to a TTY (header, text and full
// stop, without the line feeds), into buffer: at most size - 1 characters
// and a NUL. Returns the length written.
uint32_t utlMsgFormatV(char *buffer, uint32_t size, utlMsgCodeT code, va_list arguments);
// Logs the message as utlMsgPrint does after printing it.
void utlMsgLogV(utlPrintHandleT handle, utlMsgCodeT code, va_list arguments);

// The line feeds that move output below the TTY's partial input line; 0 for
// a handle without a TTY session.
uint32_t utlMsgLineFeedsGet(utlPrintHandleT handle);

// Reads an NVS block from its start into data (length bytes; a shorter
// block fills what it holds); when the block does not exist, creates it
// (block id, index and creator set by the caller) and writes the first
// min(length, defaultLength) bytes of data to it. 0 on success, else
// the NVS status plus 0x10000 (read), 0x20000 (create) or 0x30000 (write).
uint32_t utlNvsBlockLoad(nvsBlockT *block, void *data, uint32_t length, uint32_t defaultLength);

// Layout helpers for show and configuration output on top of the print
// engine: label-and-value lines with dot leaders, two-column counters,
// configuration command lines wrapped at 128 characters, word wrap and hex
// dumps. A helper given bad layout arguments prints a diagnostic to the same
// handle instead of the item and returns 0.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "utlpkt.h"
#include "utlprint.h"

// The value column of printMLine when 0 is given.
inline constexpr uint32_t PRINT_MLINE_COLUMN_DEFAULT = 35;
// The deepest indent level (two spaces a level).
inline constexpr uint32_t PRINT_INDENT_MAX = 5;

// Counter layout: four 1-based screen columns (left and right edge of
// column 1, then of column 2). nullptr selects PRINT_COUNTER_LAYOUT_DEFAULT.
struct printCounterLayoutT {
    uint32_t left1;
    uint32_t right1;
    uint32_t left2;
    uint32_t right2;
};
inline constexpr printCounterLayoutT PRINT_COUNTER_LAYOUT_DEFAULT = {1, 37, 43, 79};

// A configuration command line being built.
inline constexpr uint32_t PRINT_CONFIG_LINE_MAX = 128;
inline constexpr uint32_t PRINT_CONFIG_START_MAX = 85;
inline constexpr uint32_t PRINT_CONFIG_BUFFER_SIZE = 178;
struct printConfigCmdT {
    utlPrintHandleT handle;
    uint32_t length;       // current length of the line
    uint32_t startLength;  // the start string and its trailing space
    char line[PRINT_CONFIG_BUFFER_SIZE];
};

// "\r\n", 2 x indent spaces, the label, a space, dots and a space up to the
// value column (0 = 35; a value above 0x400 is the address of a word holding
// the column), then the formatted value. Returns the characters printed, 0
// (after a diagnostic) for a bad indent or a label too long.
uint32_t printMLine(utlPrintHandleT handle, uint32_t indent, uintptr_t column, const char *label,
                    const char *format, va_list arguments);
uint32_t printMLineVar(utlPrintHandleT handle, uint32_t indent, uintptr_t column,
                       const char *label, const char *format, ...);
// "\r\n", the indent, the formatted label and ":"; returns the characters printed.
uint32_t printMLineLabel(utlPrintHandleT handle, uint32_t indent, const char *format,
                         va_list arguments);
uint32_t printMLineLabelVar(utlPrintHandleT handle, uint32_t indent, const char *format, ...);

// One counter (label, dot leader, value right-aligned at the column's right
// edge) in column 1 or 2; returns the characters printed, 0 on error.
uint32_t printCounter(utlPrintHandleT handle, uint32_t column, uint32_t indent,
                      const printCounterLayoutT *layout, const char *label, const char *format,
                      va_list arguments);
uint32_t printCounterVar(utlPrintHandleT handle, uint32_t column, uint32_t indent,
                         const printCounterLayoutT *layout, const char *label,
                         const char *format, ...);
uint32_t printCounterCol1(utlPrintHandleT handle, uint32_t indent,
                          const printCounterLayoutT *layout, const char *label, uint32_t value);
uint32_t printCounterCol2(utlPrintHandleT handle, uint32_t indent,
                          const printCounterLayoutT *layout, const char *label, uint32_t value);
// A heading (formatted label and ":") in column 1 or 2; 1, or 0 on error.
uint32_t printCounterLabel(utlPrintHandleT handle, uint32_t column, uint32_t indent,
                           const printCounterLayoutT *layout, const char *format,
                           va_list arguments);
uint32_t printCounterLabelVar(utlPrintHandleT handle, uint32_t column, uint32_t indent,
                              const printCounterLayoutT *layout, const char *format, ...);
uint32_t printCounterLabelCol1(utlPrintHandleT handle, uint32_t indent,
                               const printCounterLayoutT *layout, const char *format, ...);
uint32_t printCounterLabelCol2(utlPrintHandleT handle, uint32_t indent,
                               const printCounterLayoutT *layout, const char *format, ...);

// Starts a configuration line with the formatted start string and a space;
// 1, or 0 (after a diagnostic) when the start is over 85 characters.
uint32_t printConfigCmdInit(printConfigCmdT *record, utlPrintHandleT handle, const char *format,
                            ...);
// Adds the formatted item, printing the line first when the item does not
// fit in 128 characters; a null format ends the line. Returns 1 when this
// call printed a line, else 0.
uint32_t printConfigCmd(printConfigCmdT *record, const char *format, ...);

// "\r\n# <title> configuration\r\n", and the same with a module's name.
uint32_t printConfigHeader(utlPrintHandleT handle, const char *title);
uint32_t printConfigHeaderModule(utlPrintHandleT handle, uint32_t moduleId);
// "\r\n" count times; returns the characters printed.
uint32_t printNewLines(utlPrintHandleT handle, uint32_t count);

// Word-break characters of utlPrintWordWrap: a word also ends after these.
inline constexpr uint32_t UTL_WRAP_COMMA = 0x01;
inline constexpr uint32_t UTL_WRAP_POINT = 0x02;
inline constexpr uint32_t UTL_WRAP_EXCLAMATION = 0x04;
inline constexpr uint32_t UTL_WRAP_COLON = 0x08;
inline constexpr uint32_t UTL_WRAP_SEMICOLON = 0x10;
// Prints text word by word within 80 - indent columns, then "\r\n".
uint32_t utlPrintWordWrap(utlPrintHandleT handle, const char *text, uint32_t indent,
                          uint32_t breakFlags);

// Hex dump of a buffer chain: 16 bytes a line, " xx" each; with
// UTL_HEX_DUMP_OFFSETS every line begins with its 4-digit offset.
inline constexpr uint32_t UTL_HEX_DUMP_OFFSETS = 0x01;
uint32_t utlPrintHexDump(utlPrintHandleT handle, const switchPktT *chain, uint32_t flags);

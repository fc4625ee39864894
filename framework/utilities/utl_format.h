// The framework's bounded formatter: the print engine's conversion language
// (a conversion is "%" and one letter; every width, count or option is a
// further argument) written into a buffer of known size or only counted, and
// fixed-width label-and-value lines on top of it.
//
// Arguments are read by type, in the order each conversion consumes them:
//   %u value                      unsigned decimal (uint32_t)
//   %U %V value, width            decimal in a field (uint32_t, int32_t)
//   %d %o %x %X value, n          exactly n digits (uint32_t, int32_t)
//   %c character                  low byte of an int
//   %r character, count           repeated (int, int32_t)
//   %s %z string                  to NUL or 0x04; %z lower-cases A-Z
//   %k keyword                    const uint8_t *: count byte, then text
//   %w string, width              exactly width characters (int32_t width)
//   %W text, length, max          length bytes, cut to max and "..." (uint32_t)
//   %f %h %hs %H %Hs bytes, count printable or hexadecimal (const uint8_t *, uint32_t)
//   %E bytes                      MAC address of 6 bytes
//   %I address, pad               IPv4 (uint32_t, uint32_t); "%I6" is %I then "6"
//   %b address, mask, pad         IPv4 with "*" for masked-out bytes (uint32_t x 3)
//   %A %a record                  const utlDigitRecordT *; %A pads to 15
//   %C value                      bits 10-15 "." bits 0-9, padded to 7
//   %L pointer                    const uint64_t *, decimal in 20 columns
//   %p device                     TTY device number as 4 characters
//   %n full                       the system name; the argument has no effect
//   %P port                       port number (bay "." port from 256 on)
//   %D %T record                  const utlCalendarTimeT *: date or time
// Any other byte after "%" prints itself ("%%" prints "%"); "Q" is read as
// "j" and "q" as "i", which print themselves. A null pointer argument prints
// "(null)", or the star pattern for %D and %T.
//
// The formatter is reentrant (all state lives in the call) and never fails.
#pragma once

#include <cstdarg>

#include "utl_types.h"

// The output state of one formatting call: characters go to position while
// count is below size; a null position only counts them.
struct utlFormatOutputT {
    char *position;
    uint32_t size;
    uint32_t count;
};

// A telephone-style digit string: count digits (at most 15), two a byte,
// the first in the high nibble; nibble 15 is a wildcard digit "X".
struct utlDigitRecordT {
    uint16_t count;
    uint8_t digits[8];
};

// The system name printed by %n.
inline constexpr char UTL_FORMAT_SYSTEM_NAME[] = "nax system";

// Formats into buffer (which holds size + 1 bytes: the text is always
// followed by a NUL when a buffer is given), or only counts with a null
// buffer. Returns the characters produced (at most size), without the NUL.
uint32_t UtlStringVprintf(char *buffer, uint32_t size, const char *format, va_list args);
uint32_t UtlStringPrintf(char *buffer, uint32_t size, const char *format, ...);

// Builds one line of exactly width characters (and a NUL): level x 2 spaces,
// the label and a space, dot leaders and a space, then the formatted value.
// Returns 0, or 1 for a null buffer or a line that does not fit (the buffer
// then holds "Too wide!" cut or padded to width).
uint32_t UtlStringPrintLabelled(char *buffer, uint32_t width, uint32_t level, const char *label,
                                const char *format, ...);

// The %L conversion: value in decimal right-justified in 20 characters.
// Returns the characters produced (fewer when output reaches its size).
uint32_t UtlU64FormatDecimal(utlFormatOutputT *output, uint64_t value);

// The print conversion language, one core for every back end: the print
// engine (utlPrintV) and the buffer formatter (utlSprintV) hand it a sink and
// it produces the text of a format and its arguments in output order.
//
// A conversion is "%" and one letter; every width, count or option is a
// further argument, each one 32-bit word, read in this order:
//   %u value                 unsigned decimal
//   %U value, width          decimal field: > 0 right (lowest digits kept),
//                            < 0 left (first digits kept), 0 nothing
//   %V value, width          as %U > 0, but 0 prints width spaces
//   %d %o %x %X value, n     exactly n digits (leading zeros, high ones dropped)
//   %y value / %Y value, width  hexadecimal, plain / in a %U field
//   %c char / %r char, count the low byte, once / count times
//   %s %z string             to NUL or 0x04; %z lower-cases A-Z
//   %k keyword               count byte n, then text: n characters lower-cased
//   %w string, width         exactly width characters (cut or space-padded)
//   %W text, length, max     length bytes; over max: max bytes and "..."
//   %f bytes, count          printable: "~" + (b + 0x40) below 0x20, "." above 0x7e
//   %h %hs %H %Hs bytes, count  hexadecimal; "s" groups four bytes
//   %E bytes                 MAC address, 17 characters
//   %I address, pad / %I6 bytes / %b address, mask, pad   IPv4 / IPv6 / masked
//   %A %a record             digit record (count, packed nibbles); %A pads to 15
//   %C value / %L pointer    bits 10-15 "." bits 0-9 / u64 decimal in 20
//   %m id / %M id, width     module name / cut and padded to width
//   %n full                  system name; 0 stops before the first "."
//   %p device / %P port      TTY device as 4 characters / port (unit.bay.port)
//   %i id, width / %j id, logical, width   interface name (%q, %Q alike)
//   %T record / %TC / %D record   time, clock time, date of a utlDateTimeT
//   %R value / %t duration   a utlPrintValueT / utlPrintDurationT
// Any other byte after "%" prints itself ("%%" prints "%"); a "%" ending the
// format ends the output. A null pointer argument prints "(null)" (the star
// pattern for %D and %T).
//
// The core keeps static work areas: only the main loop and the threads it
// hands control to format, one at a time.
#pragma once

#include <cstdarg>
#include <cstdint>

// Where a formatting call's characters go: write receives runs of
// characters in order (never more than the core's staging area at once).
struct utlFmtSinkT {
    void (*write)(void *context, const char *text, uint32_t length);
    void *context;
};

// Formats to the sink; returns the number of characters produced.
uint32_t utlFmtV(const utlFmtSinkT *sink, const char *format, va_list arguments);
uint32_t utlFmt(const utlFmtSinkT *sink, const char *format, ...);

// Stored units of utlPrintValueT (factors 1024 for bytes and bytes per
// second, 1000 for bits per second).
inline constexpr uint32_t UTL_PRINT_UNIT_BYTES = 0;
inline constexpr uint32_t UTL_PRINT_UNIT_KBYTES = 1;
inline constexpr uint32_t UTL_PRINT_UNIT_MBYTES = 2;
inline constexpr uint32_t UTL_PRINT_UNIT_GBYTES = 3;
inline constexpr uint32_t UTL_PRINT_UNIT_BPS = 4;
inline constexpr uint32_t UTL_PRINT_UNIT_KBPS = 5;
inline constexpr uint32_t UTL_PRINT_UNIT_MBPS = 6;
inline constexpr uint32_t UTL_PRINT_UNIT_GBPS = 7;
inline constexpr uint32_t UTL_PRINT_UNIT_BYTES_PER_SEC = 8;
inline constexpr uint32_t UTL_PRINT_UNIT_KBYTES_PER_SEC = 9;
inline constexpr uint32_t UTL_PRINT_UNIT_MBYTES_PER_SEC = 10;
inline constexpr uint32_t UTL_PRINT_UNIT_GBYTES_PER_SEC = 11;
// Display scales: as stored, base unit, kilo, mega, giga.
inline constexpr uint32_t UTL_PRINT_SCALE_STORED = 0;
inline constexpr uint32_t UTL_PRINT_SCALE_BASE = 1;
inline constexpr uint32_t UTL_PRINT_SCALE_KILO = 2;
inline constexpr uint32_t UTL_PRINT_SCALE_MEGA = 3;
inline constexpr uint32_t UTL_PRINT_SCALE_GIGA = 4;
// Unit text styles of %R and %t: none, long words, short symbols.
inline constexpr uint32_t UTL_PRINT_STYLE_NONE = 0;
inline constexpr uint32_t UTL_PRINT_STYLE_LONG = 1;
inline constexpr uint32_t UTL_PRINT_STYLE_SHORT = 2;
// Duration units of utlPrintDurationT (display unit 0 keeps the stored one).
inline constexpr uint32_t UTL_PRINT_DURATION_MS = 0;
inline constexpr uint32_t UTL_PRINT_DURATION_SECONDS = 1;
inline constexpr uint32_t UTL_PRINT_DURATION_SHOW_SECONDS = 1;
inline constexpr uint32_t UTL_PRINT_DURATION_SHOW_MS = 2;

// A value with a unit, printed by %R.
struct utlPrintValueT {
    uint32_t value;         // in the stored unit
    uint32_t unit;          // UTL_PRINT_UNIT_*
    uint32_t scale;         // UTL_PRINT_SCALE_*
    uint32_t style;         // UTL_PRINT_STYLE_*
    uint8_t decimals;       // most fractional digits, 0 = up to 9
    uint8_t rightJustify;   // 1 right, 0 left
    uint8_t width;          // field width, 0 = no field
    uint8_t pad;            // non-zero pads the field with spaces
    uint32_t spaceBeforeUnit;  // 1 = one space between number and unit
};

// A duration, printed by %t.
struct utlPrintDurationT {
    uint32_t value;
    uint32_t unit;          // UTL_PRINT_DURATION_MS or _SECONDS
    uint32_t displayUnit;   // 0 as stored, UTL_PRINT_DURATION_SHOW_*
    uint32_t reserved;      // not read
    uint32_t style;         // UTL_PRINT_STYLE_*
    uint8_t decimals;
    uint8_t rightJustify;
    uint8_t width;
    uint8_t pad;
    uint32_t spaceBeforeUnit;
};

// The type name of an interface id's bits 8-15 ("eth", "vlan" ...) with
// *error 0, or nullptr with *error 1 for an unknown type.
const char *utlIfTypeNameGet(uint32_t interfaceId, uint32_t *error);

// Output primitives, texts and conversion steps of the bounded formatter.
// The application's print conversions reuse the steps for the letters the
// two conversion languages share, so both print them alike.
#pragma once

#include "utl_calendar.h"
#include "utl_format.h"

// Texts of the formatter.
inline constexpr char UTL_FORMAT_NULL_TEXT[] = "(null)";
inline constexpr char UTL_FORMAT_TOO_WIDE[] = "Too wide!";
inline constexpr char UTL_FORMAT_DATE_INVALID[] = "**-***-****";
inline constexpr char UTL_FORMAT_TIME_INVALID[] = "**:**:**";
inline constexpr char UTL_FORMAT_TTY_CONSOLE[] = "Cons";
inline constexpr char UTL_FORMAT_TTY_UNKNOWN[] = " ?? ";
inline constexpr char UTL_FORMAT_ELLIPSIS[] = "...";

// Counting limit used to measure a value's length.
inline constexpr uint32_t UTL_FORMAT_MEASURE_LIMIT = 79;

// Output primitives. Nothing is produced once the output is full.
inline bool utlFormatFull(const utlFormatOutputT *out)
{
    return out->count >= out->size;
}
void utlFormatPut(utlFormatOutputT *out, char c);
void utlFormatRepeat(utlFormatOutputT *out, char c, int64_t count);
// A NUL-terminated text (no 0x04 test).
void utlFormatText(utlFormatOutputT *out, const char *text);

// Numbers.
void utlFormatUnsigned(utlFormatOutputT *out, uint32_t value);                       // %u
void utlFormatUnsignedField(utlFormatOutputT *out, uint32_t value, int32_t width);   // %U
void utlFormatUnsignedBlank(utlFormatOutputT *out, uint32_t value, int32_t width);   // %V
void utlFormatDigits(utlFormatOutputT *out, uint32_t value, int32_t n, uint32_t base,
                     bool upper);                                                     // %d %o %x %X
void utlFormatSplitValue(utlFormatOutputT *out, uint32_t value);                     // %C
void utlFormatPort(utlFormatOutputT *out, uint32_t port);                            // %P
void utlFormatTty(utlFormatOutputT *out, uint32_t device);                           // %p

// Texts and bytes.
void utlFormatString(utlFormatOutputT *out, const char *text, bool lower);           // %s %z
void utlFormatKeyword(utlFormatOutputT *out, const uint8_t *keyword);                // %k
void utlFormatStringField(utlFormatOutputT *out, const char *text, int64_t width);   // %w
void utlFormatBytesCut(utlFormatOutputT *out, const char *text, uint32_t length,
                       uint32_t max);                                                 // %W
void utlFormatPrintable(utlFormatOutputT *out, const uint8_t *bytes, uint32_t count); // %f
void utlFormatHex(utlFormatOutputT *out, const uint8_t *bytes, uint32_t count, bool groups,
                  bool upper);                                                        // %h %H

// Addresses and digit strings.
void utlFormatMac(utlFormatOutputT *out, const uint8_t *bytes);                      // %E
void utlFormatIpv4(utlFormatOutputT *out, uint32_t address, uint32_t mask,
                   uint32_t pad);                                                     // %I %b
void utlFormatDigitRecord(utlFormatOutputT *out, const utlDigitRecordT *record,
                          bool pad);                                                  // %A %a

// Date and time.
void utlFormatDate(utlFormatOutputT *out, const utlCalendarTimeT *record);           // %D
void utlFormatTime(utlFormatOutputT *out, const utlCalendarTimeT *record);           // %T

// The conversion core's output record, its primitives and the conversion
// groups (module-private to the formatter's files).
#pragma once

#include <array>
#include <cstdarg>
#include <cstdint>

#include "utl_format.h"
#include "utlfmt.h"

// Characters collect in a staging area and reach the sink a run at a time.
inline constexpr uint32_t UTL_FMT_STAGE_SIZE = 256;
struct utlFmtOutT {
    const utlFmtSinkT *sink;
    uint32_t count;   // characters produced by the call
    uint32_t staged;  // characters waiting in stage
    std::array<char, UTL_FMT_STAGE_SIZE> stage;
};

// Texts of the formatter.
inline constexpr char UTL_FMT_NULL_TEXT[] = "(null)";
inline constexpr char UTL_FMT_OVER_TEXT[] = "*OVER*";
inline constexpr char UTL_FMT_ELLIPSIS[] = "...";
inline constexpr char UTL_FMT_DATE_INVALID[] = "**-***-****";
inline constexpr char UTL_FMT_TIME_INVALID[] = "**:**:**";
inline constexpr char UTL_FMT_TTY_CONSOLE[] = "Cons";
inline constexpr char UTL_FMT_TTY_UNKNOWN[] = " ?? ";

// Output primitives.
void utlFmtPut(utlFmtOutT *out, char c);
void utlFmtRepeat(utlFmtOutT *out, char c, int64_t count);
void utlFmtText(utlFmtOutT *out, const char *text);
void utlFmtBytes(utlFmtOutT *out, const char *bytes, uint32_t length);
// Hands the staged characters to the sink.
void utlFmtDrain(utlFmtOutT *out);

// Runs a conversion step of the framework formatter into a small work area
// and puts what it produced; step's output must stay within the area.
inline constexpr uint32_t UTL_FMT_WORK_SIZE = 64;
template <typename StepT>
void utlFmtFramework(utlFmtOutT *out, StepT step)
{
    std::array<char, UTL_FMT_WORK_SIZE + 1> work;
    utlFormatOutputT area{work.data(), UTL_FMT_WORK_SIZE, 0};
    step(&area);
    utlFmtBytes(out, work.data(), area.count);
}

// Numbers: %u %U %V %d %o %x %X %y %Y %C %p %P, and %L of a 64-bit value.
void utlFmtNumber(utlFmtOutT *out, char letter, va_list *args);
void utlFmtU64(utlFmtOutT *out, const uint64_t *value);
// Texts and bytes: %c %r %s %z %k %w %W %f %h %hs %H %Hs.
void utlFmtTextConv(utlFmtOutT *out, char letter, const char **format, va_list *args);
// Addresses and interfaces: %E %I %I6 %b %A %a %i %j.
void utlFmtAddress(utlFmtOutT *out, char letter, const char **format, va_list *args);
// Names, dates and times: %m %M %n %T %TC %D.
void utlFmtNameDate(utlFmtOutT *out, char letter, const char **format, va_list *args);
// Values with units and durations: %R %t.
void utlFmtValue(utlFmtOutT *out, const utlPrintValueT *value);
void utlFmtDuration(utlFmtOutT *out, const utlPrintDurationT *duration);

// The digits of value in base 10 or 16 without leading zeros into text
// (at least 11 places); returns their count.
uint32_t utlFmtDigitsMake(char *text, uint32_t value, uint32_t base);

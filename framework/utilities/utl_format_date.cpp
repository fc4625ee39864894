// Date and time conversions of the formatter over the calendar record; a
// record the calendar check refuses prints a star pattern.
#include <array>

#include "utl_format_steps.h"

namespace {

constexpr std::array<const char *, 12> monthNames_f = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec",
};

bool recordValid_f(const utlCalendarTimeT *record)
{
    return record != nullptr && UtlCalendarTimeCheck(record, nullptr) == TRUE;
}

}  // namespace

void utlFormatDate(utlFormatOutputT *out, const utlCalendarTimeT *record)
{
    // The month indexes the names, so it is bounded here as well.
    if (!recordValid_f(record) || record->month < 1 || record->month > monthNames_f.size()) {
        utlFormatText(out, UTL_FORMAT_DATE_INVALID);
        return;
    }
    utlFormatDigits(out, record->day, 2, 10, false);
    utlFormatPut(out, '-');
    utlFormatText(out, monthNames_f[record->month - 1]);
    utlFormatPut(out, '-');
    utlFormatDigits(out, record->year, 4, 10, false);
}

void utlFormatTime(utlFormatOutputT *out, const utlCalendarTimeT *record)
{
    if (!recordValid_f(record)) {
        utlFormatText(out, UTL_FORMAT_TIME_INVALID);
        return;
    }
    utlFormatDigits(out, record->hour, 2, 10, false);
    utlFormatPut(out, ':');
    utlFormatDigits(out, record->minute, 2, 10, false);
    utlFormatPut(out, ':');
    utlFormatDigits(out, record->second, 2, 10, false);
}

// Name, date and time conversions: module names, the system name, times and
// dates of utlDateTimeT records and the clock's current time.
#include "mib_ii.h"
#include "sys.h"
#include "sysmod.h"
#include "utldate.h"
#include "utlfmtint.h"

namespace {

constexpr const char *monthNames_f[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr uint32_t monthCount_f = 12;
// Two-digit years below this are of the 2000s, the others of the 1900s.
constexpr uint32_t centuryPivot_f = 80;
constexpr uint32_t yearsPerCentury_f = 100;

void twoDigits_f(utlFmtOutT *out, uint32_t value)
{
    utlFmtPut(out, static_cast<char>('0' + (value / 10) % 10));
    utlFmtPut(out, static_cast<char>('0' + value % 10));
}

void time_f(utlFmtOutT *out, const utlDateTimeT *record)
{
    if (record == nullptr || record->kind == UTL_DATE_TIME_KIND_NONE) {
        utlFmtText(out, UTL_FMT_TIME_INVALID);
        return;
    }
    twoDigits_f(out, record->hour);
    utlFmtPut(out, ':');
    twoDigits_f(out, record->minute);
    utlFmtPut(out, ':');
    twoDigits_f(out, record->second);
}

void date_f(utlFmtOutT *out, const utlDateTimeT *record)
{
    if (record == nullptr || record->kind == UTL_DATE_TIME_KIND_NONE || record->month < 1 ||
        record->month > monthCount_f) {
        utlFmtText(out, UTL_FMT_DATE_INVALID);
        return;
    }
    const uint32_t year = record->year % yearsPerCentury_f;
    twoDigits_f(out, record->day);
    utlFmtPut(out, '-');
    utlFmtText(out, monthNames_f[record->month - 1]);
    utlFmtPut(out, '-');
    twoDigits_f(out, year < centuryPivot_f ? 20 : 19);
    twoDigits_f(out, year);
}

const char *moduleName_f(uint32_t module)
{
    return module < MODULE_COUNT ? moduleNames_g[module] : nullptr;
}

// %M: the name cut or padded to width.
void moduleField_f(utlFmtOutT *out, uint32_t module, int32_t width)
{
    const char *name = moduleName_f(module);
    int64_t i = 0;
    for (; name != nullptr && i < width && name[i] != '\0'; ++i)
        utlFmtPut(out, name[i]);
    utlFmtRepeat(out, ' ', width - i);
}

// %n: the stored name up to its stored length; full 0 stops before a ".".
void systemName_f(utlFmtOutT *out, uint32_t full)
{
    const sysGroupTextT &name = sysGroup_g.sysName;
    const uint32_t length = name.length < SYS_GROUP_TEXT_MAX ? name.length : SYS_GROUP_TEXT_MAX;
    for (uint32_t i = 0; i < length && name.text[i] != '\0'; ++i) {
        if (full == 0 && name.text[i] == '.')
            break;
        utlFmtPut(out, name.text[i]);
    }
}

}  // namespace

void utlFmtNameDate(utlFmtOutT *out, char letter, const char **format, va_list *args)
{
    switch (letter) {
    case 'm': {
        const char *name = moduleName_f(va_arg(*args, uint32_t));
        if (name != nullptr)
            utlFmtText(out, name);
        break;
    }
    case 'M': {
        const uint32_t module = va_arg(*args, uint32_t);
        moduleField_f(out, module, va_arg(*args, int32_t));
        break;
    }
    case 'n':
        systemName_f(out, va_arg(*args, uint32_t));
        break;
    case 'T': {
        if (**format == 'C') {
            ++*format;
            utlDateTimeT now{};
            rtcTimeGet(&now);
            time_f(out, &now);
            break;
        }
        time_f(out, va_arg(*args, const utlDateTimeT *));
        break;
    }
    default:
        date_f(out, va_arg(*args, const utlDateTimeT *));
        break;
    }
}

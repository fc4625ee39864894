// The commands SET DATE / SET TIME (one record: either keyword may come
// first, the other may follow) and SHOW TIME.
#include <algorithm>
#include <cstring>

#include "cmd.h"
#include "shim_rtc_int.h"
#include "utlmsg.h"
#include "utlparam.h"
#include "utlval.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint8_t TYPE_STRING = 2;
constexpr uint8_t TYPE_UNUSED = 20;

constexpr uint8_t ID_TIME = 0;
constexpr uint8_t ID_DATE = 1;
constexpr uint8_t ID_RTC = 2;
constexpr uint32_t ID_COUNT = 3;

constexpr uint32_t TIME_TEXT_MIN = 3;
constexpr uint32_t TIME_TEXT_MAX = 8;
constexpr uint32_t DATE_TEXT_MIN = 8;
constexpr uint32_t DATE_TEXT_MAX = 11;
constexpr uint32_t TEXT_FLAGS = UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX | UTL_CMD_PARAM_VALUE_REQUIRED;

// The parameter block of one command line.
struct valuesT {
    uint32_t seen[ID_COUNT];
    char time[TIME_TEXT_MAX + 1];
    char date[DATE_TEXT_MAX + 1];
};
valuesT values_f;

valuesT *valuesGet_f(cmdContextT *context)
{
    return cmdValuesOf(context, &values_f);
}

const utlCmdParamT setParams_f[] = {
    {"\004TIME", EXACT, 0, TYPE_STRING, ID_TIME, TEXT_FLAGS, 0, TIME_TEXT_MIN, TIME_TEXT_MAX,
     "The time of day, hh:mm:ss", nullptr},
    {"\004DATE", EXACT, 0, TYPE_STRING, ID_DATE, TEXT_FLAGS, 0, DATE_TEXT_MIN, DATE_TEXT_MAX,
     "The date, dd-mmm-yyyy", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

const utlCmdParamT showParams_f[] = {
    {"\004TIME", EXACT, 0, TYPE_UNUSED, ID_TIME, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0, nullptr, nullptr},
    {"\003RTC", EXACT, 0, TYPE_UNUSED, ID_RTC, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0, "The system clock", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

int32_t begin_f(cmdContextT *context, const utlCmdRecordT *)
{
    std::memset(valuesGet_f(context), 0, sizeof(valuesT));
    return 1;
}

void textKeep_f(char *field, uint32_t room, const void *value, uint32_t size)
{
    const uint32_t length = std::min(size, room - 1);
    if (value != nullptr)
        std::memcpy(field, value, length);
    field[length] = '\0';
}

// Records each parameter once; a second one is refused.
int32_t store_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                uint32_t size, uint32_t)
{
    valuesT *values = valuesGet_f(context);
    if (param->id >= ID_COUNT)
        return 0;
    if (!utlCmdParamOnce(context, param, &values->seen[param->id]))
        return 0;
    if (present == 0)
        return 1;
    if (param->id == ID_TIME)
        textKeep_f(values->time, sizeof values->time, value, size);
    else if (param->id == ID_DATE)
        textKeep_f(values->date, sizeof values->date, value, size);
    return 1;
}

void clockError_f(const cmdContextT *context, uint32_t number)
{
    utlMsgPrint(context->handle, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, RTC_MODULE_SYSTEM, number));
}

// The date and time given, read into one record: 0 after reporting a bad one.
int32_t valuesRead_f(cmdContextT *context, const valuesT *values, utlDateTimeT *record)
{
    if (values->seen[ID_DATE] != 0) {
        const utlTokenT token{values->date, static_cast<uint32_t>(std::strlen(values->date))};
        utlDateTimeT date{};
        if (utlCmdDateGet(&token, &date) == 0 || utlDateTimeInRange(&date) == 0) {
            clockError_f(context, RTC_MSG_INVALID_DATE);
            return 0;
        }
        record->day = date.day;
        record->month = date.month;
        record->year = date.year;
        record->weekday = date.weekday;
    }
    if (values->seen[ID_TIME] != 0) {
        const utlTokenT token{values->time, static_cast<uint32_t>(std::strlen(values->time))};
        utlDateTimeT time{};
        if (utlCmdTimeGet(&token, &time) == 0) {
            clockError_f(context, RTC_MSG_INVALID_TIME);
            return 0;
        }
        record->hour = time.hour;
        record->minute = time.minute;
        record->second = time.second;
        record->hundredths = time.hundredths;
    }
    record->kind = UTL_DATE_TIME_KIND_DATE_TIME;
    return 1;
}

int32_t setExecute_f(cmdContextT *context, const utlCmdRecordT *)
{
    const valuesT *values = valuesGet_f(context);
    utlDateTimeT record{};
    if (valuesRead_f(context, values, &record) == 0)
        return 0;
    const timeStatusT status = rtcDateTimeSet(&record, values->seen[ID_TIME] != 0 ? TRUE : FALSE,
                                              values->seen[ID_DATE] != 0 ? TRUE : FALSE);
    if (status == TIME_INVALID_DATE) {
        clockError_f(context, RTC_MSG_INVALID_DATE);
        return 0;
    }
    if (status == TIME_INVALID_TIME) {
        clockError_f(context, RTC_MSG_INVALID_TIME);
        return 0;
    }
    rtcTimeShow(context->handle);
    return 1;
}

int32_t showExecute_f(cmdContextT *context, const utlCmdRecordT *)
{
    rtcTimeShow(context->handle);
    return 1;
}


}  // namespace

const utlCmdRecordT rtcSetDateTimeRecord_g{"SET DATE/TIME", setParams_f, begin_f, store_f, setExecute_f,
                                           nullptr};
const utlCmdRecordT rtcShowTimeRecord_g{"SHOW TIME", showParams_f, begin_f, store_f, showExecute_f, nullptr};


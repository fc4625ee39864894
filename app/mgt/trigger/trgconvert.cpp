// The command-line converters of trigger values: times, day lists, dates
// and reboot-type lists.
#include <cstring>

#include "cmd.h"
#include "trgint.h"
#include "utlcmd.h"
#include "utlmsg.h"
#include "utlval.h"

namespace {

constexpr char TIME_NOT_HHMM[] = "illegal time value - must be HH:MM";
constexpr char TIME_OUT_OF_RANGE[] = "illegal time value - out of range";
constexpr char DAYS_ILLEGAL[] = "Illegal day list";
constexpr char DATE_ILLEGAL[] = "Illegal date";
constexpr char REBOOT_ILLEGAL[] = "Illegal reboot type list";
constexpr char DAYS_NAME[] = "DAYS";
constexpr char DATE_NAME[] = "DATE";

constexpr uint32_t TIME_LENGTH = 5;
constexpr uint32_t TIME_COLON_AT = 2;
constexpr uint32_t HOUR_MAX = 23;
constexpr uint32_t MINUTE_MAX = 59;

void error_f(const cmdContextT *context, uint32_t number, const char *text)
{
    utlMsgPrint(context->handle, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, TRG_MODULE_ID, number), text);
}

int32_t store_f(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                const utlCmdItemT *item, int32_t present, const void *value, uint32_t size)
{
    if (record->store == nullptr)
        return 1;
    return record->store(context, param, present, value, size, item->op);
}

int32_t storeWord_f(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                    const utlCmdItemT *item, int32_t present, uint32_t value)
{
    return store_f(context, record, param, item, present, &value, sizeof value);
}

bool digit_f(char character) { return character >= '0' && character <= '9'; }

uint32_t twoDigits_f(const char *text) { return static_cast<uint32_t>((text[0] - '0') * 10 + (text[1] - '0')); }

}  // namespace

int32_t trgTimeConvert(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                       utlCmdItemT *item)
{
    const utlTokenT &value = item->value;
    if (value.length == 0)
        return storeWord_f(context, record, param, item, 0, 0);
    const char *text = value.strPt;
    if (value.length != TIME_LENGTH || text[TIME_COLON_AT] != ':' || !digit_f(text[0]) || !digit_f(text[1]) ||
        !digit_f(text[3]) || !digit_f(text[4])) {
        error_f(context, TRG_MSG_SYNTAX, TIME_NOT_HHMM);
        return 0;
    }
    const uint32_t hours = twoDigits_f(text);
    const uint32_t minutes = twoDigits_f(text + 3);
    if (hours > HOUR_MAX || minutes > MINUTE_MAX) {
        error_f(context, TRG_MSG_SYNTAX, TIME_OUT_OF_RANGE);
        return 0;
    }
    return storeWord_f(context, record, param, item, 1, hours * 3600 + minutes * 60);
}

int32_t trgDaysConvert(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                       utlCmdItemT *item)
{
    const utlTokenT &value = item->value;
    if (value.length == 0) {
        error_f(context, TRG_MSG_VALUE_REQUIRED, DAYS_NAME);
        return 0;
    }
    uint32_t mask = 0;
    if (trgBitListParse(&mask, trgDayNames_g, value.strPt, value.length) == 0) {
        error_f(context, TRG_MSG_SYNTAX, DAYS_ILLEGAL);
        return 0;
    }
    return storeWord_f(context, record, param, item, 1, mask);
}

int32_t trgDateConvert(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                       utlCmdItemT *item)
{
    if (item->value.length == 0) {
        error_f(context, TRG_MSG_VALUE_REQUIRED, DATE_NAME);
        return 0;
    }
    utlDateTimeT date{};
    if (utlCmdDateGet(&item->value, &date) == 0) {
        error_f(context, TRG_MSG_SYNTAX, DATE_ILLEGAL);
        return 0;
    }
    return store_f(context, record, param, item, 1, &date, sizeof date);
}

int32_t trgRebootTypesConvert(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                              utlCmdItemT *item)
{
    const utlTokenT &value = item->value;
    if (value.length == 0)
        return storeWord_f(context, record, param, item, 0, 0);
    // The value ends at its end, a NUL or a carriage return.
    size_t length = 0;
    while (length < value.length && value.strPt[length] != '\0' && value.strPt[length] != '\r')
        ++length;
    uint32_t mask = 0;
    if (length > TRG_REBOOT_VALUE_MAX || trgBitListParse(&mask, trgRebootTypeNames_g, value.strPt, length) == 0) {
        error_f(context, TRG_MSG_SYNTAX, REBOOT_ILLEGAL);
        return 0;
    }
    return storeWord_f(context, record, param, item, 1, mask);
}

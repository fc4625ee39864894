// Parameter types of interfaces and quantities: Layer 2 interface (11), IP
// interface (12), date and time (30), data quantity (43), data quantity or
// keyword (44) and time period (46).
#include <cstring>

#include "cmd.h"
#include "utlfmt.h"
#include "utlparamint.h"
#include "utlval.h"

namespace {

constexpr uint32_t NO_INTERFACE_f = 0xFFFFFFFF;
constexpr uint32_t NONE_LENGTH_f = 4;
// The IPv6 module keeps no logical interfaces.
constexpr uint32_t MODULE_IPV6_f = 66;

// The record types 43 and 44 store.
struct quantityT {
    uint32_t isQuantity;  // 1 a quantity, 0 a keyword
    uint32_t value;
    uint32_t unit;
    uint32_t scale;
    uint32_t keywordValue;
};
static_assert(sizeof(quantityT) == 20);

// The record type 30 stores: the date part and the time part.
struct dateTimeStoredT {
    uint8_t day;
    uint8_t month;
    uint8_t year;
    uint8_t weekday;
    uint8_t dateKind;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint8_t hundredths;
    uint8_t timeKind;
};
static_assert(sizeof(dateTimeStoredT) == 10);

bool startsWithNone_f(const utlTokenT *value)
{
    if (value->length < NONE_LENGTH_f) {
        return false;
    }
    for (uint32_t i = 0; i < NONE_LENGTH_f; ++i) {
        const char c = value->strPt[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != utlParamTextNone_g[i]) {
            return false;
        }
    }
    return true;
}

// A limit as %R shows it: in the limits unit, short style.
utlPrintValueT rateShown_f(uint32_t value, uint32_t unit)
{
    utlPrintValueT shown{};
    shown.value = value;
    shown.unit = unit;
    shown.scale = UTL_PRINT_SCALE_STORED;
    shown.style = UTL_PRINT_STYLE_SHORT;
    return shown;
}

int32_t quantityParse_f(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                        utlCmdItemT *item, const utlCmdRateLimitsT *limits)
{
    utlCmdRateT rate{};
    if (limits == nullptr || utlCmdDataRateGet(&rate, &item->value, limits) == 0) {
        utlParamValueError(context, UTL_PARAM_MSG_BAD_QUANTITY, param, item, UTL_PARAM_SHOWN_WIDE);
        return 0;
    }
    if (rate.value < limits->min || rate.value > limits->max) {
        const bool low = rate.value < limits->min;
        const utlPrintValueT shown = rateShown_f(low ? limits->min : limits->max, limits->unit);
        utlCmdParamError(context, low ? UTL_PARAM_MSG_QUANTITY_TOO_LOW : UTL_PARAM_MSG_QUANTITY_TOO_HIGH,
                         utlCmdParamName(param), &shown);
        return 0;
    }
    const quantityT stored{1, rate.value, rate.unit, rate.scale, 0};
    return utlParamStore(context, record, param, 1, &stored, sizeof stored, item->op);
}

}  // namespace

int32_t utlParamL2Interface(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                            utlCmdItemT *item)
{
    if (!utlParamHasValue(item)) {
        return utlParamStoreAbsent(context, record, param, item);
    }
    uint32_t masks[2] = {};
    uint32_t id = 0;
    if (utlCmdIfTypeNameGet(nullptr, item->value.strPt, item->value.length, masks, &id) == 0) {
        utlCmdParamError(context, UTL_PARAM_MSG_INVALID_INTERFACE);
        return 0;
    }
    if ((masks[0] & param->min) == 0 && (masks[1] & param->max) == 0) {
        utlParamValueError(context, UTL_PARAM_MSG_INTERFACE_NOT_SUPPORTED, param, item);
        return 0;
    }
    return utlParamStoreWord(context, record, param, item, id);
}

int32_t utlParamIpInterface(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                            utlCmdItemT *item)
{
    uint32_t pair[2] = {0, 0};
    if (!utlParamHasValue(item)) {
        return utlParamStore(context, record, param, 0, pair, sizeof pair, item->op);
    }
    if (startsWithNone_f(&item->value)) {
        pair[0] = NO_INTERFACE_f;
        pair[1] = NO_INTERFACE_f;
    } else if (utlCmdInterfaceGet(&item->value, &pair[0], &pair[1], true) == 0) {
        utlCmdParamError(context, UTL_PARAM_MSG_INVALID_INTERFACE);
        return 0;
    } else if ((context->module & 0xFF) == MODULE_IPV6_f && pair[1] != 0) {
        pair[1] = NO_INTERFACE_f;
    }
    return utlParamStore(context, record, param, 1, pair, sizeof pair, item->op);
}

int32_t utlParamDateTime(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                         utlCmdItemT *item)
{
    if (!utlParamHasValue(item)) {
        return utlParamStoreAbsent(context, record, param, item);
    }
    const utlTokenT *value = &item->value;
    uint32_t at = 0;
    while (at < value->length && value->strPt[at] != ',' && value->strPt[at] != ';') {
        ++at;
    }
    const utlTokenT datePart{value->strPt, at};
    const utlTokenT timePart{value->strPt + at + (at < value->length ? 1 : 0),
                             at < value->length ? value->length - at - 1 : 0};
    utlDateTimeT date{};
    utlDateTimeT time{};
    if (at == value->length || utlCmdDateGet(&datePart, &date) == 0 || utlCmdTimeGet(&timePart, &time) == 0) {
        utlParamValueError(context, UTL_PARAM_MSG_NOT_RECOGNISED, param, item);
        return 0;
    }
    const dateTimeStoredT stored{date.day,  date.month,  date.year,   date.weekday,    date.kind,
                                 time.hour, time.minute, time.second, time.hundredths, time.kind};
    return utlParamStore(context, record, param, 1, &stored, sizeof stored, item->op);
}

int32_t utlParamQuantity(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                         utlCmdItemT *item)
{
    if (!utlParamHasValue(item)) {
        return utlParamStoreAbsent(context, record, param, item);
    }
    return quantityParse_f(context, record, param, item, static_cast<const utlCmdRateLimitsT *>(param->arg.limits));
}

int32_t utlParamQuantityOrKeyword(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                                  utlCmdItemT *item)
{
    if (!utlParamHasValue(item)) {
        return utlParamStoreAbsent(context, record, param, item);
    }
    const auto *arg = static_cast<const utlCmdQuantityArgT *>(param->arg.limits);
    uint32_t value = 0;
    const utlParamKeywordT keyword =
        utlParamKeywordFirstReported(context, param, arg != nullptr ? arg->keywords : nullptr, item, &value,
                                     UTL_PARAM_MSG_BAD_QUANTITY, UTL_PARAM_SHOWN_WIDE);
    if (keyword == utlParamKeywordT::REFUSED) {
        return 0;
    }
    if (keyword == utlParamKeywordT::FOUND) {
        const quantityT stored{0, 0, 0, 0, value};
        return utlParamStore(context, record, param, 1, &stored, sizeof stored, item->op);
    }
    return quantityParse_f(context, record, param, item, arg != nullptr ? &arg->limits : nullptr);
}

int32_t utlParamPeriod(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                       utlCmdItemT *item)
{
    if (!utlParamHasValue(item)) {
        return utlParamStoreAbsent(context, record, param, item);
    }
    const auto *limits = static_cast<const utlCmdPeriodLimitsT *>(param->arg.limits);
    utlCmdPeriodT period{};
    if (limits == nullptr || utlCmdTimePeriodGet(&period, &item->value, limits) == 0) {
        utlParamValueError(context, UTL_PARAM_MSG_BAD_PERIOD, param, item, UTL_PARAM_SHOWN_WIDE);
        return 0;
    }
    if (period.value < limits->min || period.value > limits->max) {
        const bool low = period.value < limits->min;
        // In the limits unit when entered in milliseconds, else shown in seconds.
        utlPrintDurationT shown{};
        shown.value = low ? limits->min : limits->max;
        shown.style = UTL_PRINT_STYLE_SHORT;
        if (period.enteredUnit == 2) {
            shown.unit = limits->unit == UTL_CMD_PERIOD_S ? UTL_PRINT_DURATION_SECONDS : UTL_PRINT_DURATION_MS;
        } else {
            shown.unit = UTL_PRINT_DURATION_MS;
            shown.displayUnit = UTL_PRINT_DURATION_SHOW_SECONDS;
        }
        utlCmdParamError(context, low ? UTL_PARAM_MSG_PERIOD_TOO_LOW : UTL_PARAM_MSG_PERIOD_TOO_HIGH,
                         utlCmdParamName(param), &shown);
        return 0;
    }
    return utlParamStore(context, record, param, 1, &period, sizeof period, item->op);
}

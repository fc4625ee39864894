// Numeric parameter types: decimal (0, 28), hexadecimal (1), decimal or
// keyword (13, 29), hexadecimal or keyword (15), range (18) and signed
// decimal (31).
#include "cmd.h"
#include "utlparamint.h"
#include "utlval.h"

namespace {

// Width of a hexadecimal limit in messages 19 and 20.
constexpr uint32_t HEX_WIDTH_f = 8;
// Signed values stay below this magnitude.
constexpr uint32_t SIGNED_LIMIT_f = 0x80000000u;

bool hexLimitsCheck_f(const cmdContextT *context, const utlCmdParamT *param, uint32_t value)
{
    if ((param->flags & UTL_CMD_PARAM_MIN) != 0 && value < param->min) {
        utlCmdParamError(context, UTL_PARAM_MSG_HEX_TOO_LOW, utlCmdParamName(param), param->min, HEX_WIDTH_f);
        return false;
    }
    if ((param->flags & UTL_CMD_PARAM_MAX) != 0 && value > param->max) {
        utlCmdParamError(context, UTL_PARAM_MSG_HEX_TOO_HIGH, utlCmdParamName(param), param->max, HEX_WIDTH_f);
        return false;
    }
    return true;
}

// One side of a range: empty sides are filled by the caller.
bool rangeSideRead_f(const cmdContextT *context, const utlCmdParamT *param, const utlTokenT *side,
                     uint32_t *value)
{
    if (utlCmdNumberGet(side, value) != 0) {
        return true;
    }
    utlCmdParamError(context, UTL_PARAM_MSG_BAD_DECIMAL, utlCmdParamName(param), side->strPt, side->length,
                     UTL_PARAM_SHOWN);
    return false;
}

// Fills a missing side from min or max, or reports message 44.
bool rangeSideFill_f(const cmdContextT *context, const utlCmdParamT *param, bool lower, uint32_t *value)
{
    const uint32_t flag = lower ? UTL_CMD_PARAM_MIN : UTL_CMD_PARAM_MAX;
    if ((param->flags & flag) == 0) {
        utlCmdParamError(context, UTL_PARAM_MSG_RANGE_END, utlCmdParamName(param),
                         lower ? utlParamTextLower_g : utlParamTextUpper_g);
        return false;
    }
    *value = lower ? param->min : param->max;
    return true;
}

// Signed limits: min and max are read as signed words; a negative limit is
// reported by its magnitude.
bool signedLimitsCheck_f(const cmdContextT *context, const utlCmdParamT *param, int32_t value)
{
    const auto min = static_cast<int32_t>(param->min);
    const auto max = static_cast<int32_t>(param->max);
    if ((param->flags & UTL_CMD_PARAM_MIN) != 0 && value < min) {
        if (min < 0) {
            utlCmdParamError(context, UTL_PARAM_MSG_NEGATIVE_TOO_LOW, utlCmdParamName(param), 0u - param->min);
        } else {
            utlCmdParamError(context, UTL_PARAM_MSG_TOO_LOW, utlCmdParamName(param), param->min);
        }
        return false;
    }
    if ((param->flags & UTL_CMD_PARAM_MAX) != 0 && value > max) {
        if (max < 0) {
            utlCmdParamError(context, UTL_PARAM_MSG_NEGATIVE_TOO_HIGH, utlCmdParamName(param), 0u - param->max);
        } else {
            utlCmdParamError(context, UTL_PARAM_MSG_TOO_HIGH, utlCmdParamName(param), param->max);
        }
        return false;
    }
    return true;
}

// A one-word number type: its reader, its limits, the message for a value
// it cannot read (also for a hidden keyword) and whether keywords come first.
struct numberSyntaxT {
    uint32_t (*read)(const utlTokenT *token, uint32_t *value);
    bool (*limitsCheck)(const cmdContextT *context, const utlCmdParamT *param, uint32_t value);
    uint32_t badNumber;
    bool keywordFirst;
};

constexpr numberSyntaxT DECIMAL_f{utlCmdNumberGet, utlParamDecimalLimitsCheck, UTL_PARAM_MSG_BAD_DECIMAL, false};
constexpr numberSyntaxT HEX_f{utlCmdHexNumberGet, hexLimitsCheck_f, UTL_PARAM_MSG_BAD_HEX, false};
constexpr numberSyntaxT DECIMAL_OR_KEYWORD_f{utlCmdNumberGet, utlParamDecimalLimitsCheck,
                                             UTL_PARAM_MSG_KEYWORD_OR_DECIMAL, true};
constexpr numberSyntaxT HEX_OR_KEYWORD_f{utlCmdHexNumberGet, hexLimitsCheck_f, UTL_PARAM_MSG_BAD_HEX_OR_KEYWORD,
                                         true};

int32_t numberParse_f(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                      const utlCmdItemT *item, const numberSyntaxT &syntax)
{
    if (!utlParamHasValue(item)) {
        return utlParamStoreAbsent(context, record, param, item);
    }
    int32_t result = 0;
    if (syntax.keywordFirst &&
        utlParamKeywordStored(context, record, param, item, syntax.badNumber, UTL_PARAM_SHOWN, &result)) {
        return result;
    }
    uint32_t value = 0;
    if (syntax.read(&item->value, &value) == 0) {
        utlParamValueError(context, syntax.badNumber, param, item);
        return 0;
    }
    if (!syntax.limitsCheck(context, param, value)) {
        return 0;
    }
    return utlParamStoreWord(context, record, param, item, value);
}

}  // namespace

int32_t utlParamDecimal(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                        utlCmdItemT *item)
{
    return numberParse_f(context, record, param, item, DECIMAL_f);
}

int32_t utlParamHex(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                    utlCmdItemT *item)
{
    return numberParse_f(context, record, param, item, HEX_f);
}

int32_t utlParamDecimalOrKeyword(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                                 utlCmdItemT *item)
{
    return numberParse_f(context, record, param, item, DECIMAL_OR_KEYWORD_f);
}

int32_t utlParamHexOrKeyword(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                             utlCmdItemT *item)
{
    return numberParse_f(context, record, param, item, HEX_OR_KEYWORD_f);
}

int32_t utlParamRange(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                      utlCmdItemT *item)
{
    if (!utlParamHasValue(item)) {
        return utlParamStoreAbsent(context, record, param, item);
    }
    const char separator = static_cast<char>(param->arg.value);
    const utlTokenT *value = &item->value;
    uint32_t at = value->length;
    for (uint32_t i = 0; i < value->length; ++i) {
        const char c = value->strPt[i];
        if (c == separator) {
            if (at != value->length) {
                utlCmdParamError(context, UTL_PARAM_MSG_TWO_SEPARATORS, utlCmdParamName(param));
                return 0;
            }
            at = i;
        } else if (c < '0' || c > '9') {
            utlCmdParamError(context, UTL_PARAM_MSG_BAD_SINGLE, utlCmdParamName(param), c);
            return 0;
        }
    }
    uint32_t sides[2] = {};
    if (at == value->length) {
        if (!rangeSideRead_f(context, param, value, &sides[0])) {
            return 0;
        }
        sides[1] = sides[0];
    } else {
        const utlTokenT lower{value->strPt, at};
        const utlTokenT upper{value->strPt + at + 1, value->length - at - 1};
        const bool lowerRead = lower.length == 0 ? rangeSideFill_f(context, param, true, &sides[0])
                                                 : rangeSideRead_f(context, param, &lower, &sides[0]);
        if (!lowerRead) {
            return 0;
        }
        const bool upperRead = upper.length == 0 ? rangeSideFill_f(context, param, false, &sides[1])
                                                 : rangeSideRead_f(context, param, &upper, &sides[1]);
        if (!upperRead) {
            return 0;
        }
    }
    if (sides[1] < sides[0]) {
        const uint32_t swap = sides[0];
        sides[0] = sides[1];
        sides[1] = swap;
    }
    if (!utlParamDecimalLimitsCheck(context, param, sides[0]) ||
        !utlParamDecimalLimitsCheck(context, param, sides[1])) {
        return 0;
    }
    return utlParamStore(context, record, param, 1, sides, sizeof sides, item->op);
}

int32_t utlParamSigned(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                       utlCmdItemT *item)
{
    if (!utlParamHasValue(item)) {
        return utlParamStoreAbsent(context, record, param, item);
    }
    utlTokenT digits = item->value;
    const bool negative = digits.length > 0 && digits.strPt[0] == '-';
    if (digits.length > 0 && (digits.strPt[0] == '-' || digits.strPt[0] == '+')) {
        ++digits.strPt;
        --digits.length;
    }
    uint32_t magnitude = 0;
    if (utlCmdNumberGet(&digits, &magnitude) == 0 || magnitude >= SIGNED_LIMIT_f) {
        if (negative) {
            utlCmdParamError(context, UTL_PARAM_MSG_BAD_NEGATIVE, utlCmdParamName(param), digits.strPt,
                             digits.length, UTL_PARAM_SHOWN);
        } else {
            utlParamValueError(context, UTL_PARAM_MSG_BAD_DECIMAL, param, item);
        }
        return 0;
    }
    const int32_t value = negative ? -static_cast<int32_t>(magnitude) : static_cast<int32_t>(magnitude);
    if (!signedLimitsCheck_f(context, param, value)) {
        return 0;
    }
    return utlParamStore(context, record, param, 1, &value, sizeof value, item->op);
}

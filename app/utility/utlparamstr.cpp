// Text and keyword parameter types: string (2), single character (8),
// keyword (9), custom (10), value not used (20), decimal or string (21) and
// string or keyword (22).
#include <cstdint>

#include "cmd.h"
#include "utlparamint.h"
#include "utlval.h"

namespace {

// String checks of type 2: length limits and character classes.
bool stringCheck_f(const cmdContextT *context, const utlCmdParamT *param, const utlTokenT *value)
{
    if ((param->flags & UTL_CMD_PARAM_MIN) != 0 && value->length < param->min) {
        utlCmdParamError(context, UTL_PARAM_MSG_TOO_SHORT, utlCmdParamName(param), param->min);
        return false;
    }
    if ((param->flags & UTL_CMD_PARAM_MAX) != 0 && value->length > param->max) {
        utlCmdParamError(context, UTL_PARAM_MSG_TOO_LONG, utlCmdParamName(param), param->max);
        return false;
    }
    char bad = 0;
    if ((param->flags & UTL_CMD_PARAM_CHAR_CLASSES) != 0 &&
        utlCmdClassCheck(value->length, value->strPt, param->arg.value, &bad) == 0) {
        utlCmdParamError(context, UTL_PARAM_MSG_BAD_CHARACTER, utlCmdParamName(param), bad);
        return false;
    }
    return true;
}

int32_t stringStore_f(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                      const utlCmdItemT *item)
{
    if (!utlParamHasValue(item)) {
        return utlParamStore(context, record, param, 0, item->value.strPt, 0, item->op);
    }
    if (!stringCheck_f(context, param, &item->value)) {
        return 0;
    }
    return utlParamStore(context, record, param, 1, item->value.strPt, item->value.length, item->op);
}

}  // namespace

int32_t utlParamString(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                       utlCmdItemT *item)
{
    return stringStore_f(context, record, param, item);
}

int32_t utlParamCharacter(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                          utlCmdItemT *item)
{
    if (!utlParamHasValue(item)) {
        return utlParamStoreAbsent(context, record, param, item);
    }
    if (item->value.length != 1) {
        utlCmdParamError(context, UTL_PARAM_MSG_NOT_SINGLE, utlCmdParamName(param));
        return 0;
    }
    const char character = item->value.strPt[0];
    char bad = 0;
    if ((param->flags & UTL_CMD_PARAM_CHAR_CLASSES) != 0 &&
        utlCmdClassCheck(1, &character, param->arg.value, &bad) == 0) {
        utlCmdParamError(context, UTL_PARAM_MSG_BAD_SINGLE, utlCmdParamName(param), character);
        return 0;
    }
    return utlParamStore(context, record, param, 1, &character, 1, item->op);
}

int32_t utlParamKeyword(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                        utlCmdItemT *item)
{
    if (!utlParamHasValue(item)) {
        const uint32_t first = param->arg.keywords != nullptr && param->arg.keywords[0].name != nullptr
                                   ? param->arg.keywords[0].value
                                   : 0;
        return utlParamStore(context, record, param, 0, &first, sizeof first, item->op);
    }
    uint32_t value = 0;
    switch (utlParamKeywordFirst(context, param, item, &value)) {
    case utlParamKeywordT::FOUND:
        return utlParamStoreWord(context, record, param, item, value);
    case utlParamKeywordT::REFUSED:
        return 0;
    case utlParamKeywordT::HIDDEN:
    case utlParamKeywordT::NONE:
        break;
    }
    utlParamValueError(context, UTL_PARAM_MSG_NOT_RECOGNISED, param, item);
    return 0;
}

int32_t utlParamCustom(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                       utlCmdItemT *item)
{
    if (param->arg.parser == nullptr) {
        utlCmdParamError(context, UTL_PARAM_MSG_INTERNAL, UTL_PARAM_INTERNAL_NO_CUSTOM);
        return 0;
    }
    return param->arg.parser(context, record, param, item);
}

int32_t utlParamUnused(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                       utlCmdItemT *item)
{
    return utlParamStoreAbsent(context, record, param, item);
}

int32_t utlParamDecimalOrString(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                                utlCmdItemT *item)
{
    uint32_t number = 0;
    if (item->value.length > 0 && utlCmdNumberGet(&item->value, &number) != 0) {
        return utlParamStore(context, record, param, 1, &number, 0, item->op);
    }
    return stringStore_f(context, record, param, item);
}

int32_t utlParamStringOrKeyword(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                                utlCmdItemT *item)
{
    uint32_t value = 0;
    const utlParamKeywordT keyword =
        utlParamHasValue(item) ? utlParamKeywordFirstReported(context, param, param->arg.keywords, item, &value,
                                                              UTL_PARAM_MSG_NOT_RECOGNISED, UTL_PARAM_SHOWN)
                               : utlParamKeywordT::NONE;
    if (keyword == utlParamKeywordT::REFUSED) {
        return 0;
    }
    if (keyword == utlParamKeywordT::FOUND) {
        // The keyword's value travels in the pointer argument, with size 0.
        return utlParamStore(context, record, param, 1, reinterpret_cast<const void *>(static_cast<uintptr_t>(value)),
                             0, item->op);
    }
    return stringStore_f(context, record, param, item);
}

// List parameter types: authentication sources (24), keyword list (26),
// number list 0..255 (27), range list (33, 39), text and number list (34),
// list or keyword (37) and port (38, 40).
#include <cstring>

#include "cmd.h"
#include "utlparamint.h"
#include "utlval.h"

namespace {

// Longest keyword list of types 24 and 26, and text and number list of 34.
constexpr uint32_t KEYWORD_LIST_MAX_f = 63;
constexpr uint32_t TEXT_NUMBER_LIST_MAX_f = 109;
constexpr uint32_t TEXT_NUMBER_COUNT_f = 39;

// The record type 34 stores.
struct textNumberListT {
    uint32_t mask;
    uint32_t numbers[TEXT_NUMBER_COUNT_f];
    uint32_t count;
};
static_assert(sizeof(textNumberListT) == 164);

// The next comma-separated part of list (advanced past it and its comma).
utlTokenT listPartNext_f(utlTokenT *list)
{
    uint32_t length = 0;
    while (length < list->length && list->strPt[length] != ',') {
        ++length;
    }
    const utlTokenT part{list->strPt, length};
    const uint32_t used = length < list->length ? length + 1 : length;
    list->strPt += used;
    list->length -= used;
    return part;
}

void partError_f(const cmdContextT *context, uint32_t number, const utlCmdParamT *param, const utlTokenT *part)
{
    utlCmdParamError(context, number, utlCmdParamName(param), part->strPt, part->length, UTL_PARAM_SHOWN);
}

bool listLengthCheck_f(const cmdContextT *context, const utlCmdParamT *param, const utlCmdItemT *item,
                       uint32_t max)
{
    if (item->value.length <= max) {
        return true;
    }
    utlCmdParamError(context, UTL_PARAM_MSG_TOO_LONG, utlCmdParamName(param), max);
    return false;
}

// A keyword of the table the session may use whose value has a bit of max
// (when the descriptor has one); nullptr when none.
const utlKeywordT *listKeyword_f(const cmdContextT *context, const utlCmdParamT *param, const utlKeywordT *table,
                                 const utlTokenT *part)
{
    const utlKeywordT *keyword = utlCmdKeywordMatch(part, table);
    if (keyword == nullptr || utlParamLevel(keyword->privilege) > utlParamLevel(context->privilege)) {
        return nullptr;
    }
    if ((param->flags & UTL_CMD_PARAM_MAX) != 0 && (keyword->value & param->max) == 0) {
        return nullptr;
    }
    return keyword;
}

// Types 24 and 26: the OR of the keywords' values; seenTwice reports a
// keyword whose bits are already set.
int32_t keywordListParse_f(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                           utlCmdItemT *item, const utlKeywordT *table, bool seenTwice)
{
    if (!utlParamHasValue(item)) {
        return utlParamStoreAbsent(context, record, param, item);
    }
    if (!listLengthCheck_f(context, param, item, KEYWORD_LIST_MAX_f)) {
        return 0;
    }
    uint32_t mask = 0;
    utlTokenT rest = item->value;
    while (rest.length > 0) {
        const utlTokenT part = listPartNext_f(&rest);
        const utlKeywordT *keyword = listKeyword_f(context, param, table, &part);
        if (keyword == nullptr) {
            partError_f(context, UTL_PARAM_MSG_NOT_RECOGNISED, param, &part);
            return 0;
        }
        if (seenTwice && (mask & keyword->value) == keyword->value) {
            utlCmdParamError(context, UTL_PARAM_MSG_SEEN_TWICE, utlCmdParamName(param));
            return 0;
        }
        mask |= keyword->value;
    }
    return utlParamStoreWord(context, record, param, item, mask);
}

// Types 27, 33 and 39: a list reader into a buffer of UTL_CMD_LIST_WORDS words.
using listReaderT = uint32_t (*)(const utlTokenT *, uint32_t *, uint32_t, uint32_t *);

int32_t listParse_f(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                    utlCmdItemT *item, listReaderT reader)
{
    if (!utlParamHasValue(item)) {
        return utlParamStoreAbsent(context, record, param, item);
    }
    uint32_t list[UTL_CMD_LIST_WORDS];
    uint32_t count = 0;
    const uint32_t code = reader(&item->value, list, UTL_CMD_LIST_WORDS, &count);
    if (code != UTL_CMD_LIST_OK) {
        utlCmdListErrorReport(context, utlCmdParamName(param), code);
        return 0;
    }
    return utlParamStore(context, record, param, 1, list, count, item->op);
}

// One item of a type-34 list; false after a message.
bool textNumberAdd_f(const cmdContextT *context, const utlCmdParamT *param, const utlTokenT *part,
                     textNumberListT *list)
{
    const utlKeywordT *keyword = utlCmdKeywordMatch(part, param->arg.keywords);
    if (keyword != nullptr && utlParamLevel(keyword->privilege) <= utlParamLevel(context->privilege)) {
        if ((list->mask & keyword->value) != 0) {
            utlCmdParamError(context, UTL_PARAM_MSG_LIST_TWICE, utlCmdParamName(param));
            return false;
        }
        list->mask |= keyword->value;
        return true;
    }
    uint32_t number = 0;
    if (utlCmdNumberGet(part, &number) == 0) {
        partError_f(context, UTL_PARAM_MSG_NOT_RECOGNISED, param, part);
        return false;
    }
    if (!utlParamDecimalLimitsCheck(context, param, number)) {
        return false;
    }
    if (list->count == TEXT_NUMBER_COUNT_f) {
        utlCmdParamError(context, UTL_PARAM_MSG_INTERNAL, UTL_PARAM_INTERNAL_TOO_MANY_NUMBERS);
        return false;
    }
    list->numbers[list->count++] = number;
    return true;
}

}  // namespace

int32_t utlParamAuthSources(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                            utlCmdItemT *item)
{
    return keywordListParse_f(context, record, param, item, utlParamAuthSourceTable_g, false);
}

int32_t utlParamKeywordList(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                            utlCmdItemT *item)
{
    return keywordListParse_f(context, record, param, item, param->arg.keywords, true);
}

int32_t utlParamByteList(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                         utlCmdItemT *item)
{
    return listParse_f(context, record, param, item, utlCmdByteListParse);
}

int32_t utlParamRangeList(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                          utlCmdItemT *item)
{
    return listParse_f(context, record, param, item, utlCmdNumberListParse);
}

int32_t utlParamTextNumberList(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                               utlCmdItemT *item)
{
    if (!utlParamHasValue(item)) {
        return utlParamStoreAbsent(context, record, param, item);
    }
    if (!listLengthCheck_f(context, param, item, TEXT_NUMBER_LIST_MAX_f)) {
        return 0;
    }
    textNumberListT list{};
    utlTokenT rest = item->value;
    while (rest.length > 0) {
        const utlTokenT part = listPartNext_f(&rest);
        if (!textNumberAdd_f(context, param, &part, &list)) {
            return 0;
        }
    }
    return utlParamStore(context, record, param, 1, &list, sizeof list, item->op);
}

int32_t utlParamListOrKeyword(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                              utlCmdItemT *item)
{
    int32_t result = 0;
    if (utlParamHasValue(item) &&
        utlParamKeywordStored(context, record, param, item, UTL_PARAM_MSG_NOT_RECOGNISED, UTL_PARAM_SHOWN, &result)) {
        return result;
    }
    return listParse_f(context, record, param, item, utlCmdNumberListParse);
}

int32_t utlParamPort(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                     utlCmdItemT *item)
{
    if (!utlParamHasValue(item)) {
        return utlParamStoreAbsent(context, record, param, item);
    }
    uint32_t port = 0;
    const uint32_t code = utlCmdPortParse(&item->value, &port);
    if (code != UTL_CMD_LIST_OK) {
        utlCmdListErrorReport(context, utlCmdParamName(param), code);
        return 0;
    }
    return utlParamStore(context, record, param, 1, &port, 1, item->op);
}

// The parameter parser: binds the items of the rest of the line to a command
// record's descriptors, checks privilege, operators and value presence, and
// hands each value to its type parser; runs the record's execute callback
// once the whole line is accepted.
#include "utlparam.h"

#include "cmd.h"
#include "utlcmdint.h"
#include "utlhelp.h"
#include "utlparamint.h"

namespace {

// The descriptors matched on the line being parsed (help leaves them out).
utlCmdMatchedT matched_f;

void matchedAdd_f(const utlCmdParamT *param)
{
    if (matched_f.count < UTL_CMD_MATCHED_MAX) {
        matched_f.params[matched_f.count++] = param;
    }
}

bool isPositional_f(const utlCmdParamT *param)
{
    return utlCmdKeywordIsEmpty(param->keyword) && param->exact == 0;
}

bool isValueRequest_f(uint32_t end)
{
    return end == UTL_CMD_END_VALUE_TAB || end == UTL_CMD_END_VALUE_HELP;
}

// Named descriptors first: a positional one takes only a bare word that
// names none (a word with "=" or an operator is an unknown keyword).
const utlCmdParamT *paramFind_f(const utlCmdItemT *item, const utlCmdParamT *params)
{
    const utlCmdParamT *named = utlCmdNamedParamMatch(&item->par, params);
    if (named != nullptr) {
        return named;
    }
    const utlCmdParamT *param = utlCmdParamMatch(&item->par, params);
    if (param != nullptr && isPositional_f(param) && (utlParamHasValue(item) || item->op != UTL_CMD_OP_EQUAL)) {
        return nullptr;
    }
    return param;
}

// Outcome of binding a value to a matched parameter.
enum class bindT { BOUND, HELP_SHOWN };

// Binds the value of the matched parameter. A positional parameter's value
// is the word itself; with SPACEOREQUAL a value may follow after a space.
bindT valueBind_f(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                  utlCmdItemT *item)
{
    if (isPositional_f(param)) {
        item->value = item->par;
        return bindT::BOUND;
    }
    if (utlCmdAssignOperator_g != UTL_CMD_ASSIGN_SPACE_OR_EQUAL || utlParamHasValue(item) ||
        item->op != UTL_CMD_OP_EQUAL || (param->flags & UTL_CMD_PARAM_NO_VALUE) != 0) {
        return bindT::BOUND;
    }
    if ((param->flags & UTL_CMD_PARAM_VALUE_REQUIRED) != 0) {
        utlCmdValueRead(context, item);
    } else {
        utlCmdOptionalValueRead(context, record, item);
    }
    if (!isValueRequest_f(item->end)) {
        return bindT::BOUND;
    }
    utlCmdValueHelp(context, param, item);
    if ((param->flags & UTL_CMD_PARAM_VALUE_REQUIRED) == 0) {
        utlCmdParamHelp(context, record->params, nullptr, &matched_f);
    }
    return bindT::HELP_SHOWN;
}

// Messages 10 and 11; true when the value's presence suits the descriptor.
bool presenceCheck_f(const cmdContextT *context, const utlCmdParamT *param, const utlCmdItemT *item)
{
    const bool hasValue = utlParamHasValue(item);
    if (!hasValue && (param->flags & UTL_CMD_PARAM_VALUE_REQUIRED) != 0) {
        utlCmdParamError(context, UTL_PARAM_MSG_VALUE_REQUIRED, utlCmdParamName(param));
        return false;
    }
    if (hasValue && (param->flags & UTL_CMD_PARAM_NO_VALUE) != 0) {
        utlCmdParamError(context, UTL_PARAM_MSG_VALUE_NOT_ALLOWED, utlCmdParamName(param));
        return false;
    }
    return true;
}

int32_t typeParse_f(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                    utlCmdItemT *item)
{
    const utlCmdTypeParserT parser = utlCmdTypeParserGet(param->type);
    if (parser == nullptr) {
        // Types kept for help only: no table may use them.
        utlCmdParamError(context, UTL_PARAM_MSG_INTERNAL, UTL_PARAM_INTERNAL_TYPE);
        return 0;
    }
    return parser(context, record, param, item);
}

// The command keyword: steps 2 and 3. True to go on with the other items.
bool firstParse_f(cmdContextT *context, const utlCmdRecordT *record, utlCmdItemT *item)
{
    const utlCmdParamT *param = paramFind_f(item, record->params);
    if (param == nullptr) {
        utlCmdParamError(context, UTL_PARAM_MSG_UNKNOWN, item->par.strPt, item->par.length, UTL_PARAM_SHOWN);
        return false;
    }
    matchedAdd_f(param);
    if (param->type >= UTL_CMD_TYPE_COUNT) {
        utlCmdParamError(context, UTL_PARAM_MSG_INTERNAL, UTL_PARAM_INTERNAL_FIRST_TYPE);
        return false;
    }
    if (isValueRequest_f(item->end)) {
        utlCmdValueHelp(context, param, item);
        return false;
    }
    if (valueBind_f(context, record, param, item) != bindT::BOUND) {
        return false;
    }
    return presenceCheck_f(context, param, item) && typeParse_f(context, record, param, item) != 0;
}

// Outcome of one further item.
enum class stepT { NEXT, FAILED, STOPPED };

stepT itemParse_f(cmdContextT *context, const utlCmdRecordT *record, utlCmdItemT *item)
{
    if (item->end == UTL_CMD_END_KEYWORD_HELP) {
        utlCmdParamHelp(context, record->params, &item->par, &matched_f);
        return stepT::STOPPED;
    }
    if (item->end == UTL_CMD_END_KEYWORD_TAB) {
        utlCmdParamComplete(context, record->params, &item->par);
        return stepT::STOPPED;
    }
    const utlCmdParamT *param = paramFind_f(item, record->params);
    if (param == nullptr) {
        utlCmdParamError(context, UTL_PARAM_MSG_UNKNOWN, item->par.strPt, item->par.length, UTL_PARAM_SHOWN);
        return stepT::FAILED;
    }
    const uint32_t level = utlParamLevel(param->privilege);
    if (level > utlParamLevel(context->privilege)) {
        if (level < UTL_CMD_LEVEL_HIDDEN) {
            utlCmdParamError(context, UTL_PARAM_MSG_PRIVILEGE, utlCmdParamName(param));
        } else {
            utlCmdParamError(context, UTL_PARAM_MSG_UNKNOWN, item->par.strPt, item->par.length, UTL_PARAM_SHOWN);
        }
        return stepT::FAILED;
    }
    if (isValueRequest_f(item->end)) {
        utlCmdValueHelp(context, param, item);
        return stepT::STOPPED;
    }
    if (valueBind_f(context, record, param, item) != bindT::BOUND) {
        return stepT::FAILED;
    }
    if (item->op > UTL_CMD_OP_EQUAL && (param->flags & UTL_CMD_PARAM_OPERATORS) == 0) {
        utlCmdParamError(context, UTL_PARAM_MSG_BAD_OPERATOR, utlCmdParamName(param),
                         utlCmdOperatorText_g[item->op < UTL_CMD_OP_COUNT ? item->op : 0]);
        return stepT::FAILED;
    }
    if (param->type >= UTL_CMD_TYPE_COUNT) {
        utlCmdParamError(context, UTL_PARAM_MSG_INTERNAL, UTL_PARAM_INTERNAL_TYPE);
        return stepT::FAILED;
    }
    if (!presenceCheck_f(context, param, item) || typeParse_f(context, record, param, item) == 0) {
        return stepT::FAILED;
    }
    matchedAdd_f(param);
    return stepT::NEXT;
}

int32_t failure_f(cmdContextT *context, const utlCmdRecordT *record)
{
    if (record->end != nullptr) {
        record->end(context);
    }
    return 0;
}

}  // namespace

int32_t utlCmdParamsParse(cmdContextT *context, const utlCmdRecordT *record, utlCmdItemT *item)
{
    matched_f.count = 0;
    if (record->begin != nullptr && record->begin(context, record) == 0) {
        return 0;
    }
    if (!firstParse_f(context, record, item)) {
        return failure_f(context, record);
    }
    utlCmdItemT next;
    while (utlCmdTokenGet(context, &next) != 0) {
        const stepT step = itemParse_f(context, record, &next);
        if (step == stepT::STOPPED) {
            return 0;
        }
        if (step == stepT::FAILED) {
            return failure_f(context, record);
        }
    }
    context->tokenError = static_cast<uint8_t>(next.error);
    if (next.error != UTL_CMD_ERR_END_OF_LINE) {
        utlCmdParamError(context, UTL_PARAM_MSG_SYNTAX, utlCmdErrorTextGet(next.error));
        return failure_f(context, record);
    }
    if (context->mode == CMD_MODE_HELP || context->mode == CMD_MODE_COMPLETE ||
        next.end == UTL_CMD_END_KEYWORD_HELP || next.end == UTL_CMD_END_KEYWORD_TAB) {
        utlCmdParamHelp(context, record->params, nullptr, &matched_f);
        return 0;
    }
    const int32_t result = record->execute != nullptr ? record->execute(context, record) : 1;
    if (record->end != nullptr) {
        record->end(context);
    }
    return result;
}

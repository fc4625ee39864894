// The walk's value steps: a keyword that takes a value and continues in a
// next table (kind 5), and a keyword whose value chooses the entry (kind 7).
#include <cstring>

#include "cmd.h"
#include "utlcmd.h"
#include "utlcmdint.h"
#include "utlhelp.h"
#include "utlparam.h"

namespace {

bool isValueEnd_f(uint32_t end)
{
    return end == UTL_CMD_END_VALUE_TAB || end == UTL_CMD_END_VALUE_HELP;
}

// Reads the next word as the optional or required value of a kind-5
// keyword; false when the walk ends here (help printed or message reported).
bool valueWordRead_f(cmdContextT *context, const utlCmdValueTableT *values, utlCmdItemT *item)
{
    const utlCmdParamT *param = values->param;
    const bool optional = (param->flags & UTL_CMD_PARAM_VALUE_REQUIRED) == 0;
    char *const line = context->line;
    const bool read = utlCmdValueRead(context, item);
    if (isValueEnd_f(item->end)) {
        utlCmdValueHelp(context, param, item);
        if (optional) {
            utlCmdTableHelp(context, values->next, &item->value, 0);
        }
        return false;
    }
    if (!read || !optional || item->error == UTL_CMD_ERR_QUOTED) {
        return true;
    }
    if (utlCmdNamedParamMatch(&item->value, param) != nullptr ||
        utlCmdNamedEntryMatch(&item->value, values->next) != nullptr) {
        // The word is the next keyword: the value stays absent.
        context->line = line;
        item->value.length = 0;
        item->end = UTL_CMD_END_MORE;
        return true;
    }
    if (utlCmdParamMatch(&item->value, param) != nullptr || utlCmdEntryMatch(&item->value, values->next) != nullptr) {
        const char *name = utlCmdParamName(param);
        utlCmdWalkError(context, UTL_CMD_MSG_OPTIONAL_VALUE, name, static_cast<uint32_t>(std::strlen(name)),
                        item->value.strPt, item->value.length);
        return false;
    }
    return true;
}

}  // namespace

uint32_t utlCmdValueTableSelect(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item)
{
    const utlCmdValueTableT *values = entry->target.valueTable;
    if (values == nullptr || values->param == nullptr || values->param->type >= UTL_CMD_TYPE_COUNT) {
        utlCmdWalkError(context, UTL_CMD_MSG_INTERNAL, UTL_CMD_INTERNAL_VALUE_TYPE);
        return UTL_CMD_WALK_REPORTED;
    }
    const utlCmdParamT *param = values->param;
    if (!utlCmdTokenMatches(&item->par, param->keyword, param->exact)) {
        utlCmdWalkError(context, UTL_CMD_MSG_INTERNAL, UTL_CMD_INTERNAL_VALUE_KEYWORD);
        return UTL_CMD_WALK_REPORTED;
    }
    if (isValueEnd_f(item->end)) {
        utlCmdValueHelp(context, param, item);
        return UTL_CMD_WALK_REPORTED;
    }
    if (item->value.length == 0 && item->error != UTL_CMD_ERR_QUOTED &&
        (param->flags & UTL_CMD_PARAM_NO_VALUE) == 0 && !valueWordRead_f(context, values, item)) {
        return UTL_CMD_WALK_REPORTED;
    }
    const bool hasValue = item->value.length > 0 || item->error == UTL_CMD_ERR_QUOTED;
    if (!hasValue && (param->flags & UTL_CMD_PARAM_VALUE_REQUIRED) != 0) {
        utlCmdWalkError(context, UTL_CMD_MSG_VALUE_REQUIRED, utlCmdParamName(param));
        return UTL_CMD_WALK_REPORTED;
    }
    if (hasValue && (param->flags & UTL_CMD_PARAM_NO_VALUE) != 0) {
        utlCmdWalkError(context, UTL_CMD_MSG_VALUE_NOT_ALLOWED, utlCmdParamName(param));
        return UTL_CMD_WALK_REPORTED;
    }
    const utlCmdTypeParserT parser = utlCmdTypeParserGet(param->type);
    if (parser == nullptr) {
        utlCmdWalkError(context, UTL_CMD_MSG_INTERNAL, UTL_CMD_INTERNAL_VALUE_TYPE);
        return UTL_CMD_WALK_REPORTED;
    }
    const utlCmdRecordT record{values->name, param, nullptr, values->store, nullptr, nullptr};
    if (parser(context, &record, param, item) == 0) {
        return UTL_CMD_WALK_REPORTED;
    }
    return cmdServiceSelectTable(context, values->next, item);
}

uint32_t utlCmdValueEntrySelect(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item)
{
    const utlCmdEntryT *table = entry->target.table;
    if (utlCmdAssignOperator_g == UTL_CMD_ASSIGN_SPACE_OR_EQUAL && item->value.length == 0) {
        utlCmdValueRead(context, item);
    }
    if (item->end == UTL_CMD_END_VALUE_HELP || (item->end == UTL_CMD_END_VALUE_TAB && item->value.length == 0)) {
        return utlCmdTableHelp(context, table, &item->value, UTL_CMD_HELP_MODE_VALUE);
    }
    if (item->end == UTL_CMD_END_VALUE_TAB) {
        utlCmdTableComplete(context, table, &item->value, UTL_CMD_HELP_MODE_VALUE);
        return UTL_CMD_WALK_DONE;
    }
    const utlCmdEntryT *chosen = utlCmdEntryMatch(&item->value, table);
    if (chosen == nullptr) {
        if (item->value.length == 0) {
            utlCmdWalkError(context, UTL_CMD_MSG_VALUE_REQUIRED, utlCmdKeywordText(entry->keyword));
            return UTL_CMD_WALK_REPORTED;
        }
        return UTL_CMD_WALK_UNKNOWN;
    }
    const uint32_t result = utlCmdEntryChosen(context, chosen, item, item->value.length == 0, item);
    if (result != UTL_CMD_WALK_DONE) {
        return result;
    }
    return utlCmdEntryAct(context, chosen, item, true);
}

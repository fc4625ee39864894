// ADD, SET and DELETE LOG OUTPUT=n FILTER=m: a definition's filters.
#include <cstring>

#include "cmd.h"
#include "logcmd.h"
#include "user.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t COMMON_MSG_OK = 3;
constexpr uint32_t MSG_INTERNAL = 256;
constexpr uint32_t MSG_NO_DEFINITION = 261;
constexpr uint32_t MSG_MISSING = 262;
constexpr uint32_t MSG_NO_CHANGES = 267;
constexpr uint32_t MSG_NO_FILTER = 268;
constexpr uint32_t MSG_BAD_MASK = 269;
constexpr uint32_t MSG_MASK_WITHOUT_ORIGIN = 270;
constexpr uint32_t MSG_ALL_WITH_OTHERS = 271;
constexpr uint32_t MSG_NUMBER_TOO_HIGH = 272;
constexpr uint32_t MSG_ADDED = 273;
constexpr uint32_t MSG_DELETED = 274;
constexpr uint32_t MSG_NO_FILTERS = 275;
constexpr uint32_t MSG_ACTION_ALONE = 297;
constexpr uint32_t MSG_ALL_FIXED = 298;
constexpr uint32_t ERROR = UTL_MSG_SEVERITY_ERROR;
constexpr uint64_t CONDITION_PARAMS =
    logCmdBit(LOG_CMD_SEVERITY) | logCmdBit(LOG_CMD_MODULE) | logCmdBit(LOG_CMD_TYPE) | logCmdBit(LOG_CMD_SUBTYPE) |
    logCmdBit(LOG_CMD_DATE) | logCmdBit(LOG_CMD_ORIGIN) | logCmdBit(LOG_CMD_MASK) | logCmdBit(LOG_CMD_TIME) |
    logCmdBit(LOG_CMD_FILE) | logCmdBit(LOG_CMD_SOURCELINE) | logCmdBit(LOG_CMD_REFERENCE) |
    logCmdBit(LOG_CMD_DEVICE) | logCmdBit(LOG_CMD_MSGTEXT);
constexpr uint64_t FILTER_PARAMS = CONDITION_PARAMS | logCmdBit(LOG_CMD_OUTPUT) | logCmdBit(LOG_CMD_FILTER) |
                                   logCmdBit(LOG_CMD_ALL) | logCmdBit(LOG_CMD_ACTION);

bool given_f(const logCmdValuesT *values, uint32_t id)
{
    return (values->seen & logCmdBit(id)) != 0;
}

// The definition of the line, or nullptr after 262 or 261.
const logOutputDefT *definitionOf_f(uint32_t handle, const logCmdValuesT *values)
{
    if (!given_f(values, LOG_CMD_OUTPUT) || values->output == 0) {
        logCmdMsg(handle, ERROR, MSG_MISSING, "OUTPUT");
        return nullptr;
    }
    const logOutputDefT *definition = logOutputGet(values->output);
    if (definition == nullptr)
        logCmdMsg(handle, ERROR, MSG_NO_DEFINITION);
    return definition;
}

// The origin condition: the given mask must suit the origin; without one
// the origin takes its class mask.
bool originCheck_f(uint32_t handle, const logCmdValuesT *values, logFilterT *filter)
{
    if (given_f(values, LOG_CMD_MASK) && !given_f(values, LOG_CMD_ORIGIN)) {
        logCmdMsg(handle, ERROR, MSG_MASK_WITHOUT_ORIGIN);
        return false;
    }
    if (!given_f(values, LOG_CMD_ORIGIN))
        return true;
    if (given_f(values, LOG_CMD_MASK)) {
        if (!logCmdMaskSuits(filter->origin, values->mask)) {
            logCmdMsg(handle, ERROR, MSG_BAD_MASK, values->mask, filter->origin);
            return false;
        }
        filter->mask = values->mask;
    } else {
        filter->mask = logCmdClassMask(filter->origin);
    }
    return true;
}

// Copies the conditions given into an existing filter.
void conditionsMerge_f(const logCmdValuesT *values, logFilterT *filter)
{
    const logFilterT &given = values->conditions;
    if (given.severityOperator != LOG_FILTER_OP_NONE) {
        filter->severity = given.severity;
        filter->severityOperator = given.severityOperator;
    }
    if (given.moduleOperator != LOG_FILTER_OP_NONE) {
        filter->module = given.module;
        filter->moduleOperator = given.moduleOperator;
    }
    if (given.typeOperator != LOG_FILTER_OP_NONE) {
        filter->type = given.type;
        filter->typeOperator = given.typeOperator;
    }
    if (given.subtypeOperator != LOG_FILTER_OP_NONE) {
        filter->subtype = given.subtype;
        filter->subtypeOperator = given.subtypeOperator;
    }
    if (given.dateOperator != LOG_FILTER_OP_NONE) {
        filter->date = given.date;
        filter->dateOperator = given.dateOperator;
    }
    if (given.timeOperator != LOG_FILTER_OP_NONE) {
        filter->time = given.time;
        filter->timeOperator = given.timeOperator;
    }
    if (given.lineOperator != LOG_FILTER_OP_NONE) {
        filter->line = given.line;
        filter->lineOperator = given.lineOperator;
    }
    if (given.deviceOperator != LOG_FILTER_OP_NONE) {
        filter->device = given.device;
        filter->deviceOperator = given.deviceOperator;
    }
    if (given.sourceFileOperator != LOG_FILTER_OP_NONE) {
        std::memcpy(filter->sourceFile, given.sourceFile, sizeof filter->sourceFile);
        filter->sourceFileOperator = given.sourceFileOperator;
    }
    if (given.referenceOperator != LOG_FILTER_OP_NONE) {
        std::memcpy(filter->reference, given.reference, sizeof filter->reference);
        filter->referenceOperator = given.referenceOperator;
    }
    if (given.textOperator != LOG_FILTER_OP_NONE) {
        std::memcpy(filter->text, given.text, sizeof filter->text);
        filter->textOperator = given.textOperator;
    }
    if (given_f(values, LOG_CMD_ORIGIN)) {
        filter->origin = given.origin;
        filter->mask = given.mask;
    }
}

}  // namespace

int32_t logCmdFilterAdd(cmdContextT *context)
{
    const logCmdValuesT *values = logCmdValuesGet(context);
    const uint32_t handle = context->handle;
    if (!logCmdOnly(context, FILTER_PARAMS))
        return 0;
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (definitionOf_f(handle, values) == nullptr)
        return 0;
    const uint32_t limit = logFilterCount(values->output) + 1;
    const bool numbered = given_f(values, LOG_CMD_FILTER);
    if (numbered && (values->filter == LOG_CMD_FILTER_ALL || values->filter > limit)) {
        logCmdMsg(handle, ERROR, MSG_NUMBER_TOO_HIGH, values->output, limit);
        return 0;
    }
    if (given_f(values, LOG_CMD_ALL) && (values->conditionCount != 0 || given_f(values, LOG_CMD_ACTION))) {
        logCmdMsg(handle, ERROR, MSG_ALL_WITH_OTHERS);
        return 0;
    }
    if (given_f(values, LOG_CMD_ACTION) && values->conditionCount == 0) {
        logCmdMsg(handle, ERROR, MSG_ACTION_ALONE);
        return 0;
    }
    logFilterT filter = values->conditions;
    if (!originCheck_f(handle, values, &filter))
        return 0;
    filter.all = given_f(values, LOG_CMD_ALL) ? 1 : 0;
    filter.action = values->action;
    filter.next = nullptr;
    filter.defaultMarker = 0;
    if (logFilterAdd(values->output, numbered ? values->filter : LOG_FILTER_APPEND, &filter) == 0) {
        logCmdMsg(handle, ERROR, MSG_INTERNAL, "Failed to add new filter");
        return 0;
    }
    logCmdMsg(handle, UTL_MSG_SEVERITY_INFO, MSG_ADDED, "Filter");
    return 1;
}

int32_t logCmdFilterSet(cmdContextT *context)
{
    const logCmdValuesT *values = logCmdValuesGet(context);
    const uint32_t handle = context->handle;
    if (!logCmdOnly(context, FILTER_PARAMS) || definitionOf_f(handle, values) == nullptr)
        return 0;
    logFilterT *filter =
        values->filter == LOG_CMD_FILTER_ALL ? nullptr : logFilterGet(values->output, values->filter);
    if (filter == nullptr) {
        logCmdMsg(handle, ERROR, MSG_NO_FILTER, values->filter);
        return 0;
    }
    if (given_f(values, LOG_CMD_ALL) && values->conditionCount != 0) {
        logCmdMsg(handle, ERROR, MSG_ALL_WITH_OTHERS);
        return 0;
    }
    const bool matchAll = filter->all != 0 || given_f(values, LOG_CMD_ALL);
    if (matchAll && given_f(values, LOG_CMD_ACTION)) {
        logCmdMsg(handle, ERROR, MSG_ALL_FIXED);
        return 0;
    }
    if ((values->seen & (CONDITION_PARAMS | logCmdBit(LOG_CMD_ALL) | logCmdBit(LOG_CMD_ACTION))) == 0) {
        logCmdMsg(handle, ERROR, MSG_NO_CHANGES);
        return 0;
    }
    logFilterT given = values->conditions;
    if (!originCheck_f(handle, values, &given))
        return 0;
    logCmdValuesT merged = *values;
    merged.conditions = given;
    if (given_f(values, LOG_CMD_ALL)) {
        logFilterT cleared{};
        cleared.next = filter->next;
        cleared.defaultMarker = filter->defaultMarker;
        *filter = cleared;
        filter->all = 1;
        filter->action = LOG_FILTER_PROCESS;
    } else {
        conditionsMerge_f(&merged, filter);
        filter->all = 0;
        if (given_f(values, LOG_CMD_ACTION))
            filter->action = values->action;
    }
    utlMsgPrint(handle, utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, LOG_MODULE_LOG, COMMON_MSG_OK));
    return 1;
}

int32_t logCmdFilterDelete(cmdContextT *context)
{
    const logCmdValuesT *values = logCmdValuesGet(context);
    const uint32_t handle = context->handle;
    if (!logCmdOnly(context, logCmdBit(LOG_CMD_OUTPUT) | logCmdBit(LOG_CMD_FILTER)) ||
        definitionOf_f(handle, values) == nullptr)
        return 0;
    if (values->filter == LOG_CMD_FILTER_ALL) {
        if (logFilterCount(values->output) == 0) {
            logCmdMsg(handle, ERROR, MSG_NO_FILTERS);
            return 0;
        }
    } else if (logFilterGet(values->output, values->filter) == nullptr) {
        logCmdMsg(handle, ERROR, MSG_NO_FILTER, values->filter);
        return 0;
    }
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    const bool all = values->filter == LOG_CMD_FILTER_ALL;
    uint32_t deleted = 0;
    while (logFilterDelete(values->output, all ? 1 : values->filter) != 0) {
        ++deleted;
        if (!all)
            break;
    }
    if (deleted == 0) {
        logCmdMsg(handle, ERROR, MSG_INTERNAL, "Failed to delete filter");
        return 0;
    }
    logCmdMsg(handle, UTL_MSG_SEVERITY_INFO, MSG_DELETED, "Filter");
    return 1;
}

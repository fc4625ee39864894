// The walk of one command line down the command-table tree: one item per
// level, its entry, the stacking and privilege checks, then the entry's kind.
#include <cstring>

#include "cmd.h"
#include "sysmod.h"
#include "utlcmd.h"
#include "utlcmdint.h"
#include "utlhelp.h"
#include "utlmsg.h"
#include "utlparam.h"

namespace {

// An item's keyword as a NUL-terminated text of at most 20 characters.
struct shownItemT {
    char text[UTL_CMD_ITEM_SHOWN_MAX + 1];
};
shownItemT shownItem_f(const utlTokenT *token)
{
    shownItemT shown{};
    const uint32_t length = token->length < UTL_CMD_ITEM_SHOWN_MAX ? token->length : UTL_CMD_ITEM_SHOWN_MAX;
    std::memcpy(shown.text, token->strPt, length);
    shown.text[length] = 0;
    return shown;
}

const char *boolText_f(uint32_t value)
{
    return value != 0 ? utlCmdTextTrue_g : utlCmdTextFalse_g;
}

void trace_f(const cmdContextT *context, const utlCmdItemT *item, uint32_t action)
{
    if ((stkTraceFlags_g & STK_TRACE_COMMAND) == 0) {
        return;
    }
    const char *function = "cmdServiceSelectTable";
    const char *file = __FILE__;
    stkUtilTracePrint(function, file, utlCmdTextTrace_g[0], reinterpret_cast<uintptr_t>(item->par.strPt),
                      item->par.length);
    stkUtilTracePrint(function, file, utlCmdTextTrace_g[1], action, 2);
    stkUtilTracePrint(function, file, utlCmdTextTrace_g[2], context->cmdHostNumListLen);
    stkUtilTracePrint(function, file, utlCmdTextTrace_g[3],
                      reinterpret_cast<uintptr_t>(boolText_f(context->hdcNotThisHost)));
    stkUtilTracePrint(function, file, utlCmdTextTrace_g[4],
                      reinterpret_cast<uintptr_t>(boolText_f(context->cmdFromScript)));
    stkUtilTracePrint(function, file, utlCmdTextTrace_g[5],
                      reinterpret_cast<uintptr_t>(boolText_f(TTY_DEVICE_REMOTE_HOST(context->handle))));
}

// The stack checks of an entry's action; false after a report (or a silent
// end) with the walk result 3.
bool stackChecks_f(cmdContextT *context, uint32_t action)
{
    const bool stacking = stkApiIsEnabled();
    const bool script = context->cmdFromScript != 0;
    const uint32_t hosts = context->cmdHostNumListLen;
    if (script && (action == UTL_CMD_STACK_NO_SCRIPT_40 || action == UTL_CMD_STACK_NO_SCRIPT_30)) {
        utlCmdWalkError(context, UTL_CMD_MSG_NOT_FROM_SCRIPT);
        return false;
    }
    if (action == UTL_CMD_STACK_NEEDS_HOSTS && !script && hosts == 0 && stacking) {
        utlCmdWalkError(context, UTL_CMD_MSG_NEEDS_HOSTS);
        return false;
    }
    if ((action == UTL_CMD_STACK_SINGLE_HOST || action == UTL_CMD_STACK_SINGLE_HERE) && hosts > 1 && stacking) {
        utlCmdWalkError(context, UTL_CMD_MSG_SINGLE_HOST);
        return false;
    }
    if (action == UTL_CMD_STACK_LOCAL && hosts > 0 && !script) {
        utlCmdWalkError(context, UTL_CMD_MSG_LOCAL);
        return false;
    }
    if (context->hdcNotThisHost != 0) {
        utlMsgPrint(context->handle,
                    utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, UTL_CMD_MODULE_SYSTEM, UTL_CMD_MSG_NOT_THIS_HOST));
        return false;
    }
    const uint32_t remote = TTY_DEVICE_REMOTE_HOST(context->handle);
    if ((action == UTL_CMD_STACK_SINGLE_HERE || action == UTL_CMD_STACK_LOCAL) && hosts == 0 && stacking &&
        remote != 0) {
        if (!script && remote != sysHostIdGet()) {
            return false;  // forwarded to another unit: it runs there
        }
        context->handle = static_cast<uint16_t>(context->handle & 0xFF);
    }
    return true;
}

// The answer to a command whose entry has no target yet: the command is
// not in this image. A module that is not built is named; a module that is
// built but lacks this command gets the plain message. Help and completion
// requests print nothing here.
uint32_t missingTarget_f(cmdContextT *context)
{
    if (context->mode == CMD_MODE_HELP || context->mode == CMD_MODE_COMPLETE) {
        return UTL_CMD_WALK_REPORTED;
    }
    const uint32_t module = context->module < MODULE_COUNT ? context->module : 0;
    if (module != 0 && moduleTable_g[module].initialiser == nullptr && moduleNames_g[module] != nullptr) {
        utlCmdWalkError(context, UTL_CMD_MSG_MODULE_UNAVAILABLE, moduleNames_g[module]);
    } else {
        utlCmdWalkError(context, UTL_CMD_MSG_COMMAND_UNAVAILABLE);
    }
    return UTL_CMD_WALK_REPORTED;
}

}  // namespace

uint32_t utlCmdEntryAct(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item, bool helpNoOptions)
{
    switch (entry->kind) {
    case UTL_CMD_KIND_TABLE:
    case UTL_CMD_KIND_VALUE_TABLE:
    case UTL_CMD_KIND_VALUE_ENTRY: {
        utlCmdItemT sub = *item;
        uint32_t result = UTL_CMD_WALK_REPORTED;
        if (entry->kind == UTL_CMD_KIND_TABLE) {
            if (entry->target.table == nullptr) {
                return missingTarget_f(context);
            }
            result = cmdServiceSelectTable(context, entry->target.table, &sub);
        } else if (entry->kind == UTL_CMD_KIND_VALUE_TABLE) {
            result = utlCmdValueTableSelect(context, entry, &sub);
        } else {
            result = utlCmdValueEntrySelect(context, entry, &sub);
        }
        switch (result) {
        case UTL_CMD_WALK_DONE:
            return UTL_CMD_WALK_DONE;
        case UTL_CMD_WALK_NO_ITEM:
            if (context->tokenError == UTL_CMD_ERR_END_OF_LINE) {
                utlCmdWalkError(context, UTL_CMD_MSG_PARAMETERS_MISSING);
            } else {
                utlCmdWalkError(context, UTL_CMD_MSG_SYNTAX_ERROR, utlCmdErrorTextGet(context->tokenError));
            }
            return UTL_CMD_WALK_REPORTED;
        case UTL_CMD_WALK_UNKNOWN:
            if (context->tokenError == UTL_CMD_ERR_END_OF_LINE) {
                utlCmdWalkError(context, UTL_CMD_MSG_PARAMETERS_MISSING);
            } else if (entry->kind == UTL_CMD_KIND_VALUE_ENTRY) {
                utlCmdWalkError(context, UTL_CMD_MSG_VALUE_NOT_RECOGNISED, utlCmdKeywordText(entry->keyword),
                                sub.value.strPt, sub.value.length, UTL_CMD_ITEM_SHOWN_MAX);
            } else {
                utlCmdWalkError(context, UTL_CMD_MSG_UNKNOWN, sub.par.strPt, sub.par.length,
                                UTL_CMD_ITEM_SHOWN_MAX);
            }
            return UTL_CMD_WALK_REPORTED;
        case UTL_CMD_WALK_PRIVILEGE: {
            const shownItemT shown = shownItem_f(&sub.par);
            utlCmdWalkError(context, UTL_CMD_MSG_PRIVILEGE, shown.text);
            return UTL_CMD_WALK_REPORTED;
        }
        default:
            return UTL_CMD_WALK_REPORTED;
        }
    }
    case UTL_CMD_KIND_RECORD:
        if (entry->target.record == nullptr) {
            return missingTarget_f(context);
        }
        return utlCmdParamsParse(context, entry->target.record, item) != 0 ? UTL_CMD_WALK_DONE
                                                                           : UTL_CMD_WALK_REPORTED;
    case UTL_CMD_KIND_HANDLER_END:
        if (item->value.length > 0) {
            utlCmdWalkError(context, UTL_CMD_MSG_VALUE_NOT_ALLOWED_HERE, utlCmdKeywordText(entry->keyword));
            return UTL_CMD_WALK_REPORTED;
        }
        if (utlCmdEndCheck(context, 1) == 0) {
            return UTL_CMD_WALK_REPORTED;
        }
        [[fallthrough]];
    case UTL_CMD_KIND_HANDLER:
        // Help and completion requests never run a handler.
        if (context->mode == CMD_MODE_HELP || context->mode == CMD_MODE_COMPLETE) {
            if (!helpNoOptions) {
                utlPrint(context->handle, utlCmdTextOptionsNone_g, ' ', 1);
            } else if (context->mode == CMD_MODE_HELP) {
                utlPrint(context->handle, utlCmdTextNoOptions_g, ' ', 1);
            }
        } else if (entry->target.handler != nullptr) {
            entry->target.handler(context, entry, item);
        } else {
            missingTarget_f(context);
        }
        return UTL_CMD_WALK_REPORTED;
    case UTL_CMD_KIND_RAW:
        utlCmdRawHandlerCall(context, entry, item);
        return UTL_CMD_WALK_REPORTED;
    default:
        return UTL_CMD_WALK_REPORTED;
    }
}

uint32_t utlCmdEntryChosen(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item, bool emptyItem,
                           utlCmdItemT *itemOut)
{
    if (entry->module != 0) {
        context->module = entry->module;
    }
    if (emptyItem && utlCmdKeywordIsEmpty(entry->keyword) && entry->exact == 0) {
        utlCmdWalkError(context, UTL_CMD_MSG_PARAMETERS_MISSING);
        return UTL_CMD_WALK_REPORTED;
    }
    const uint32_t level = entry->access & UTL_CMD_LEVEL_MASK;
    if (level > (context->privilege & UTL_CMD_LEVEL_MASK)) {
        *itemOut = *item;
        return level >= UTL_CMD_LEVEL_HIDDEN ? UTL_CMD_WALK_UNKNOWN : UTL_CMD_WALK_PRIVILEGE;
    }
    return UTL_CMD_WALK_DONE;
}

uint32_t cmdServiceSelectTable(cmdContextT *context, const utlCmdEntryT *table, utlCmdItemT *itemOut)
{
    utlCmdItemT item;
    bool emptyItem = false;
    if (utlCmdTokenGet(context, &item) == 0) {
        context->tokenError = static_cast<uint8_t>(item.error);
        if (item.error != UTL_CMD_ERR_END_OF_LINE) {
            return UTL_CMD_WALK_NO_ITEM;
        }
        if (context->mode == CMD_MODE_HELP || context->mode == CMD_MODE_COMPLETE) {
            const uint32_t result = utlCmdTableHelp(context, table, &item.par, 0);
            *itemOut = item;
            return result;
        }
        emptyItem = true;
    } else if (item.op > UTL_CMD_OP_EQUAL) {
        item.error = UTL_CMD_ERR_INVALID_SEPARATOR;
        context->tokenError = UTL_CMD_ERR_INVALID_SEPARATOR;
        return UTL_CMD_WALK_NO_ITEM;
    } else if (item.end == UTL_CMD_END_KEYWORD_HELP) {
        const uint32_t result = utlCmdTableHelp(context, table, &item.par, 0);
        *itemOut = item;
        return result;
    } else if (item.end == UTL_CMD_END_KEYWORD_TAB) {
        utlCmdTableComplete(context, table, &item.par, 0);
        return UTL_CMD_WALK_DONE;
    }

    const utlCmdEntryT *entry = utlCmdEntryMatch(&item.par, table);
    if (entry == nullptr) {
        *itemOut = item;
        return UTL_CMD_WALK_UNKNOWN;
    }
    const uint32_t action = entry->access & UTL_CMD_STACK_MASK;
    trace_f(context, &item, action);
    if (!stackChecks_f(context, action)) {
        return UTL_CMD_WALK_REPORTED;
    }
    const uint32_t chosen = utlCmdEntryChosen(context, entry, &item, emptyItem, itemOut);
    if (chosen != UTL_CMD_WALK_DONE) {
        return chosen;
    }
    if (entry->kind == UTL_CMD_KIND_TABLE) {
        if (item.value.length > 0) {
            utlCmdWalkError(context, UTL_CMD_MSG_VALUE_NOT_ALLOWED, utlCmdKeywordText(entry->keyword));
            return UTL_CMD_WALK_REPORTED;
        }
        if (item.end == UTL_CMD_END_VALUE_TAB || item.end == UTL_CMD_END_VALUE_HELP) {
            utlPrint(context->handle, utlCmdTextNoValueAllowed_g, ' ', 1);
            return UTL_CMD_WALK_REPORTED;
        }
    }
    return utlCmdEntryAct(context, entry, &item, false);
}

void utlCmdRawHandlerCall(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item)
{
    if (entry->target.rawHandler == nullptr) {
        return;
    }
    utlCmdRawRequestT request{};
    request.token = item->par.strPt;
    request.tokenLength = item->par.length;
    request.value = item->value.strPt;
    request.valueLength = item->value.length;
    request.rest = context->line;
    request.fromScript = context->cmdFromScript;
    entry->target.rawHandler(nullptr, context->handle, &request);
}

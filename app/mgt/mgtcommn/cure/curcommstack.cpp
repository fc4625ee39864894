// The line's stack action, read from the verb table (and for a verb that
// leaves it to its second word, that verb's table) before the walk starts.
#include "curcomm.h"
#include "sysmod.h"

namespace {

const char *const SOURCE_f = "curcomm";
const char *const FUNCTION_f = "cmdStackActionGet";

void traceWord_f(const char *format, const utlCmdItemT *item)
{
    if ((stkTraceFlags_g & STK_TRACE_COMMAND) != 0)
        stkUtilTracePrint(FUNCTION_f, SOURCE_f, format, reinterpret_cast<uintptr_t>(item->par.strPt),
                          item->par.length);
}

void traceAction_f(const char *format, uint32_t action)
{
    if ((stkTraceFlags_g & STK_TRACE_COMMAND) != 0)
        stkUtilTracePrint(FUNCTION_f, SOURCE_f, format, action);
}

bool digit_f(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

uint32_t curcommStackActionOf(const cmdContextT *context, const utlCmdEntryT *verbs)
{
    // Scan a copy: the walk must still start at the beginning of the line.
    cmdContextT scan = *context;
    utlCmdItemT item{};
    if (utlCmdTokenGet(&scan, &item) == 0)
        return 0;
    // A host-list prefix ("1-3:") comes before the verb.
    if (item.par.length > 0 && digit_f(item.par.strPt[0]) && utlCmdTokenGet(&scan, &item) == 0)
        return 0;
    traceWord_f("Keyword parameter: [%w]", &item);
    const utlCmdEntryT *verb = utlCmdEntryMatch(&item.par, verbs);
    if (verb == nullptr)
        return CMD_STACK_ACTION_UNKNOWN;
    const uint32_t action = verb->access & UTL_CMD_STACK_MASK;
    traceAction_f("keyword action: 0x%X", action);
    if (action != 0 || verb->kind != UTL_CMD_KIND_TABLE || verb->target.table == nullptr)
        return action;

    if (utlCmdTokenGet(&scan, &item) == 0)
        return 0;
    traceWord_f("module parameter: [%w]", &item);
    const utlCmdEntryT *second = utlCmdEntryMatch(&item.par, verb->target.table);
    if (second == nullptr)
        return CMD_STACK_ACTION_UNKNOWN;
    const uint32_t secondAction = second->access & UTL_CMD_STACK_MASK;
    traceAction_f("module action: 0x%X", secondAction);
    return secondAction;
}

uint32_t cmdStackActionGet(const cmdContextT *context)
{
    return curcommStackActionOf(context, utlCmdVerbTable_g);
}

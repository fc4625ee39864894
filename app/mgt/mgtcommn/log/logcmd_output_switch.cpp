// ENABLE and DISABLE LOG (the module, generation, reception, output and
// single definitions), FLUSH LOG and PURGE LOG.
#include "cmd.h"
#include "logcmd.h"
#include "user.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t COMMON_MSG_OK = 3;
constexpr uint32_t MSG_ALREADY_ENABLED = 257;
constexpr uint32_t MSG_ENABLED = 258;
constexpr uint32_t MSG_ALREADY_DISABLED = 259;
constexpr uint32_t MSG_DISABLED = 260;
constexpr uint32_t MSG_NO_DEFINITION = 261;
constexpr uint32_t MSG_NOT_ENABLED = 277;
constexpr uint32_t MSG_RESET = 278;
constexpr uint32_t ERROR = UTL_MSG_SEVERITY_ERROR;
constexpr uint64_t SWITCH_PARAMS =
    logCmdBit(LOG_CMD_OUTPUT) | logCmdBit(LOG_CMD_GENERATION) | logCmdBit(LOG_CMD_RECEPTION);

bool given_f(const logCmdValuesT *values, uint32_t id)
{
    return (values->seen & logCmdBit(id)) != 0;
}

// The switch a line names, with its text for 257..260.
struct switchT {
    uint32_t *flag;
    const char *text;
};

bool switchOf_f(cmdContextT *context, const logCmdValuesT *values, switchT *which)
{
    const uint32_t chosen = (given_f(values, LOG_CMD_GENERATION) ? 1 : 0) +
                            (given_f(values, LOG_CMD_RECEPTION) ? 1 : 0) + (given_f(values, LOG_CMD_OUTPUT) ? 1 : 0);
    if (chosen > 1)
        return logCmdOnly(context, 0);
    if (given_f(values, LOG_CMD_GENERATION))
        *which = {&logGlobal_g.generationEnabled, "Log message generation"};
    else if (given_f(values, LOG_CMD_RECEPTION))
        *which = {&logGlobal_g.receptionEnabled, "Log message reception"};
    else if (given_f(values, LOG_CMD_OUTPUT) && values->output != 0) {
        logOutputDefT *definition = logOutputGet(values->output);
        if (definition == nullptr) {
            logCmdMsg(context->handle, ERROR, MSG_NO_DEFINITION);
            return false;
        }
        *which = {&definition->enabled, "Output definition"};
    } else if (given_f(values, LOG_CMD_OUTPUT))
        *which = {&logGlobal_g.outputEnabled, "Log message output processing"};
    else
        *which = {&logGlobal_g.logEnabled, "The log module"};
    return true;
}

bool isReception_f(const switchT &which)
{
    return which.flag == &logGlobal_g.receptionEnabled;
}

// Reception still waiting for the main loop to open it is not off yet.
bool receptionPending_f()
{
    return (logWork_g & LOG_WORK_RECEPTION_OPEN) != 0;
}

// The reception switch opens or closes the reception ports. Either command
// withdraws the start's pending opening, and DISABLE is remembered, so
// that the opening a start asks for cannot undo a saved DISABLE and the
// configuration writes the switch only when a user turned it off.
void receptionSet_f(uint32_t on)
{
    logWork_g = logWork_g & (~LOG_WORK_RECEPTION_OPEN);
    logGlobal_g.receptionKeptOff = on != 0 ? 0 : 1;
    if (on != 0) {
        logSyslogOpen();
        logRouterOpen();
    } else {
        logSyslogClose();
        logRouterClose();
    }
}

int32_t enable_f(cmdContextT *context, const utlCmdRecordT *)
{
    const logCmdValuesT *values = logCmdValuesGet(context);
    switchT which{};
    if (!logCmdOnly(context, SWITCH_PARAMS) || !switchOf_f(context, values, &which))
        return 0;
    if (*which.flag != 0) {
        logCmdMsg(context->handle, ERROR, MSG_ALREADY_ENABLED, which.text);
        return 0;
    }
    *which.flag = 1;
    if (isReception_f(which))
        receptionSet_f(1);
    logCmdMsg(context->handle, UTL_MSG_SEVERITY_INFO, MSG_ENABLED, which.text);
    return 1;
}

// Silencing any part of the log is a security officer's decision.
int32_t disable_f(cmdContextT *context, const utlCmdRecordT *)
{
    const logCmdValuesT *values = logCmdValuesGet(context);
    switchT which{};
    if (!logCmdOnly(context, SWITCH_PARAMS) || !switchOf_f(context, values, &which))
        return 0;
    const bool wholeLog = which.flag == &logGlobal_g.logEnabled;
    const bool pending = isReception_f(which) && receptionPending_f();
    if (*which.flag == 0 && !wholeLog && !pending) {
        logCmdMsg(context->handle, ERROR, MSG_ALREADY_DISABLED, which.text);
        return 0;
    }
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    *which.flag = 0;
    if (isReception_f(which))
        receptionSet_f(0);
    logCmdMsg(context->handle, UTL_MSG_SEVERITY_INFO, MSG_DISABLED, which.text);
    return 1;
}

bool logEnabledCheck_f(cmdContextT *context)
{
    if (logGlobal_g.logEnabled != 0)
        return true;
    logCmdMsg(context->handle, ERROR, MSG_NOT_ENABLED);
    return false;
}

// FLUSH LOG [OUTPUT=n]: definition n, or every user definition.
int32_t flush_f(cmdContextT *context, const utlCmdRecordT *)
{
    const logCmdValuesT *values = logCmdValuesGet(context);
    if (!logCmdOnly(context, logCmdBit(LOG_CMD_OUTPUT)) || !logEnabledCheck_f(context))
        return 0;
    const bool one = given_f(values, LOG_CMD_OUTPUT) && values->output != 0;
    if (one && logOutputGet(values->output) == nullptr) {
        logCmdMsg(context->handle, ERROR, MSG_NO_DEFINITION);
        return 0;
    }
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (one) {
        logStoreFlush(values->output);
    } else {
        for (uint32_t number = LOG_OUTPUT_FIRST; number <= LOG_OUTPUT_USER_LAST; ++number)
            if (logOutputGet(number) != nullptr)
                logStoreFlush(number);
    }
    utlMsgPrint(context->handle, utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, LOG_MODULE_LOG, COMMON_MSG_OK));
    return 1;
}

// PURGE LOG [LOG=n]: empties store n, or puts the whole log back to its
// defaults.
int32_t purge_f(cmdContextT *context, const utlCmdRecordT *)
{
    const logCmdValuesT *values = logCmdValuesGet(context);
    if (!logCmdOnly(context, logCmdBit(LOG_CMD_LOG)))
        return 0;
    const bool one = given_f(values, LOG_CMD_LOG);
    if (one && logOutputGet(values->output) == nullptr) {
        logCmdMsg(context->handle, ERROR, MSG_NO_DEFINITION);
        return 0;
    }
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (one) {
        logStoreClear(values->output);
        utlMsgPrint(context->handle, utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, LOG_MODULE_LOG, COMMON_MSG_OK));
        return 1;
    }
    logReset();
    logCmdMsg(context->handle, UTL_MSG_SEVERITY_INFO, MSG_RESET);
    return 1;
}

}  // namespace

const utlCmdRecordT logCmdEnableRecord_g{"ENABLE LOG", logCmdParams_g, logCmdBegin, logCmdStore, enable_f, nullptr};
const utlCmdRecordT logCmdDisableRecord_g{"DISABLE LOG", logCmdParams_g, logCmdBegin, logCmdStore, disable_f, nullptr};
const utlCmdRecordT logCmdFlushRecord_g{"FLUSH LOG", logCmdParams_g, logCmdBegin, logCmdStore, flush_f, nullptr};
const utlCmdRecordT logCmdPurgeRecord_g{"PURGE LOG", logCmdParams_g, logCmdBegin, logCmdStore, purge_f, nullptr};

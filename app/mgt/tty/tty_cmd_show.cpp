// SHOW TTY: the information block of one or every session, their summary
// table, and the defaults.
#include <cstring>

#include "cmd.h"
#include "sysmod.h"
#include "tty_cmd.h"
#include "tty_input.h"
#include "tty_int.h"
#include "utlparam.h"
#include "utlsprint.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint8_t TYPE_DECIMAL_OR_KEYWORD = 13;
constexpr uint8_t TYPE_UNUSED = 20;
// The TTY value ALL, beyond every TTY number.
constexpr uint32_t TARGET_ALL = TTY_LIMIT;
constexpr uint32_t TARGET_OWN = TTY_LIMIT + 1;

const char *const textBadCombination_f = "Invalid parameters combination.";
const char *const textShowDefaults_f = "show tty default";

const utlKeywordT ttyKeywords_f[] = {
    {"\001ALL", 1, 0, TARGET_ALL},
    {nullptr, 0, 0, 0},
};

enum : uint8_t { ID_TTY, ID_SUMMARY, ID_DEFAULT, ID_COUNT };

const utlCmdParamT showParams_f[] = {
    {"\002TTY", EXACT, 0, TYPE_DECIMAL_OR_KEYWORD, ID_TTY, UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX, ttyKeywords_f, 0,
     TTY_LIMIT - 1, nullptr, nullptr},
    {"\001SUMMARY", EXACT, 0, TYPE_UNUSED, ID_SUMMARY, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "One line a TTY", nullptr},
    {"\001DEFAULT", EXACT, 0, TYPE_UNUSED, ID_DEFAULT, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "The defaults of new TTYs", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

struct valuesT {
    uint32_t seen[ID_COUNT];
    uint32_t target;
};
valuesT values_f;

valuesT *valuesGet_f(cmdContextT *context)
{
    return cmdValuesOf(context, &values_f);
}

int32_t begin_f(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = TTY_MODULE_ID;
    valuesT *values = valuesGet_f(context);
    std::memset(values, 0, sizeof(valuesT));
    values->target = TARGET_OWN;
    return 1;
}

int32_t store_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                uint32_t size, uint32_t)
{
    valuesT *values = valuesGet_f(context);
    if (param->id >= ID_COUNT)
        return 0;
    if (!utlCmdParamOnce(context, param, &values->seen[param->id]))
        return 0;
    if (param->id == ID_TTY && present != 0 && value != nullptr && size == sizeof(uint32_t))
        std::memcpy(&values->target, value, sizeof(uint32_t));
    return 1;
}

// ---------------------------------------------------------------- information block

constexpr char DOT = '.';

const char *yesNo_f(uint32_t flag) { return flag != 0 ? "yes" : "no "; }

const char *typeName_f(uint32_t type) { return type == TTY_TERMINAL_DUMB ? "dumb" : "VT100"; }

const char *promptShown_f(uint32_t mode, const char *text)
{
    return mode == TTY_PROMPT_USER ? text : ttyCmdPromptModeName(mode);
}

void connectionsPrint_f(uint32_t handle, const ttySessionT *session)
{
    utlPrint(handle, "Connections to %r ", DOT, 12);
    bool any = false;
    for (const ttyConnectionT &slot : session->connections) {
        if (slot.peerModule != 0) {
            utlPrint(handle, "%u ", slot.peerTty);
            any = true;
        }
    }
    utlPrint(handle, "\r\nCurrent connection %r ", DOT, 8);
    if (any)
        utlPrint(handle, "%u\r\n", session->currentSlot);
    else
        utlPrintString(handle, "none\r\n");
}

void attentionPrint_f(uint32_t handle, const ttySessionT *session)
{
    constexpr uint8_t ATTENTION_NONE = 0;
    constexpr uint8_t ATTENTION_BREAK = 1;
    constexpr uint8_t CONTROL_LETTER = 64;
    if (session->attentionMode == ATTENTION_NONE || session->attentionMode == ATTENTION_BREAK)
        utlPrint(handle, "Attention %r %s\r\n", DOT, 17, session->attentionMode == ATTENTION_NONE ? "none" : "break");
    else
        utlPrint(handle, "Attention %r ^%c\r\n", DOT, 17, session->attentionChar + CONTROL_LETTER);
}

void informationPrint_f(uint32_t handle, const ttySessionT *session)
{
    constexpr uint8_t EDIT_OVERSTRIKE = 2;
    utlPrintString(handle, "\r\nTTY information\r\n");
    utlPrint(handle, "Instance %r %u\r\n", DOT, 18, session->ttyNumber);
    utlPrint(handle, "Login Name %r %s\r\n", DOT, 16, session->loginName);
    utlPrint(handle, "Description %r %s\r\n", DOT, 15, session->description);
    utlPrint(handle, "Secure %r %s\r\n", DOT, 20, session->secure == 1 ? "yes" : "no ");
    connectionsPrint_f(handle, session);
    utlPrint(handle, "In flow state %r %s\r\n", DOT, 13, session->inputFlowState == 1 ? "on " : "off");
    utlPrint(handle, "Out flow state %r %s\r\n", DOT, 12, session->outputFlowState == 1 ? "on " : "off");
    utlPrint(handle, "Type %r %s\r\n", DOT, 22, typeName_f(session->terminalType));
    utlPrint(handle, "Service %r %s%s\r\n", DOT, 19, session->serviceName[0] != '\0' ? session->serviceName : "none",
             session->defaultService != 0 ? " (default)" : "");
    utlPrint(handle, "Prompt %r %s\r\n", DOT, 20, promptShown_f(session->promptMode, session->promptText));
    utlPrint(handle, "Echo %r %s\r\n", DOT, 22, yesNo_f(session->echo));
    attentionPrint_f(handle, session);
    utlPrint(handle, "Manager %r %s\r\n", DOT, 19, yesNo_f(session->privilege));
    utlPrint(handle, "Edit mode %r %s\r\n", DOT, 17, session->editMode == EDIT_OVERSTRIKE ? "overstrike" : "insert");
    utlPrint(handle, "History length %r %u\r\n", DOT, 12, session->historyLength);
    if (session->pageLength == 0)
        utlPrint(handle, "Page mode %r %s\r\n", DOT, 17, "no ");
    else
        utlPrint(handle, "Page size %r %u\r\n", DOT, 17, session->pageLength);
    if (session->idleTimeout == TTY_IDLE_NONE || session->idleTimeout == 0)
        utlPrint(handle, "Idle timeout (seconds) %r off\r\n", DOT, 4);
    else
        utlPrint(handle, "Idle timeout (seconds) %r %u\r\n", DOT, 4, session->idleTimeout);
}

// ---------------------------------------------------------------- summary table

constexpr char RULE = '-';
constexpr uint32_t RULE_WIDTH = 80;

void summaryRowPrint_f(uint32_t handle, const ttySessionT *session)
{
    // The peer TTY of every slot in use, three digits each, comma separated.
    char connections[TTY_CONNECTION_SLOTS * 4 + 1] = "";
    uint32_t length = 0;
    for (const ttyConnectionT &slot : session->connections) {
        if (slot.peerModule != 0)
            length += utlSnprint(connections + length, sizeof connections - length, length == 0 ? "%d" : ",%d",
                                 slot.peerTty, 3);
    }
    const char *module = nullptr;
    if (!moduleShortNameGet(&module, session->ownerModule) || module == nullptr)
        module = "";
    utlPrint(handle, "%d %w  %w  %w   %d  %s %w", session->ttyNumber, 3, session->description, 15,
             session->loginName, 15, module, 4, session->ownerContext, 3, session->privilege == 1 ? "yes" : "no ",
             connections, 11);
    if (session->idleTimeout == TTY_IDLE_NONE)
        utlPrintString(handle, " off\r\n");
    else
        utlPrint(handle, " %u\r\n", session->idleTimeout);
}

void summaryPrint_f(uint32_t handle, uint32_t target)
{
    utlPrint(handle,
             "\r\nTTY Description      User name        Module Inst Mgr Connections Idle Timeout\r\n%r\r\n", RULE,
             RULE_WIDTH);
    for (uint32_t tty = 0; tty < TTY_TABLE_SIZE; ++tty) {
        const ttySessionT *session = ttySessionFind(tty);
        if (session != nullptr && (target == TARGET_ALL || target == tty))
            summaryRowPrint_f(handle, session);
    }
    utlPrint(handle, "%r\r\n\r\n", RULE, RULE_WIDTH);
}

void defaultsPrint_f(uint32_t handle)
{
    constexpr uint32_t DEFAULTS_RULE_WIDTH = 20;
    utlPrint(handle, "\r\nTTY Default Settings\r\n%r\r\n", RULE, DEFAULTS_RULE_WIDTH);
    utlPrint(handle, "History length %r %u\r\n", DOT, 12, ttyDefaults_g.historyLength);
    utlPrint(handle, "Page length %r %u\r\n", DOT, 15, ttyDefaults_g.pageLength);
    utlPrint(handle, "Prompt %r %s\r\n", DOT, 20, promptShown_f(ttyDefaults_g.promptMode, ttyDefaults_g.promptText));
    utlPrint(handle, "Type %r %s\r\n", DOT, 22, typeName_f(ttyDefaults_g.terminalType));
    if (ttyDefaults_g.idleTimeout == 0)
        utlPrint(handle, "Idle Timeout (seconds) %r off\r\n\r\n", DOT, 4);
    else
        utlPrint(handle, "Idle Timeout (seconds) %r %u\r\n\r\n", DOT, 4, ttyDefaults_g.idleTimeout);
}

void allPrint_f(uint32_t handle)
{
    for (uint32_t tty = 0; tty < TTY_TABLE_SIZE; ++tty) {
        const ttySessionT *session = ttySessionFind(tty);
        if (session != nullptr) {
            informationPrint_f(handle, session);
            utlPrintString(handle, "\r\n\r\n");
        }
    }
}

int32_t execute_f(cmdContextT *context, const utlCmdRecordT *)
{
    const valuesT *values = valuesGet_f(context);
    const uint32_t handle = context->handle;
    const bool summary = values->seen[ID_SUMMARY] != 0;
    const bool defaults = values->seen[ID_DEFAULT] != 0;
    if (summary && defaults) {
        ttyCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, TTY_MSG_SHOW_USAGE, textBadCombination_f);
        return 0;
    }
    const uint32_t target = values->target == TARGET_OWN ? handle : values->target;
    const bool manager = ttyCmdManager(context);
    if (!manager && target != handle) {
        ttyCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, TTY_MSG_NOT_PERMITTED);
        return 0;
    }
    if (defaults) {
        if (!manager) {
            ttyCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, TTY_MSG_NOT_MANAGER, textShowDefaults_f);
            return 0;
        }
        defaultsPrint_f(handle);
        return 1;
    }
    if (target == TARGET_ALL) {
        if (summary)
            summaryPrint_f(handle, TARGET_ALL);
        else
            allPrint_f(handle);
        return 1;
    }
    const ttySessionT *session = ttySessionFind(target);
    if (session == nullptr) {
        ttyCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, TTY_MSG_NOT_CONFIGURED);
        return 0;
    }
    if (summary) {
        summaryPrint_f(handle, target);
    } else {
        utlPrintString(handle, "\r\n");
        informationPrint_f(handle, session);
    }
    return 1;
}

}  // namespace

void ttyShowSession(uint32_t handle, uint32_t tty)
{
    const ttySessionT *session = ttySessionFind(tty);
    if (session != nullptr)
        informationPrint_f(handle, session);
}

const utlCmdRecordT ttyTtyShowRecord_g{"SHOW TTY", showParams_f, begin_f, store_f, execute_f, nullptr};

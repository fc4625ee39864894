// SET GUI VARIABLE=name VALUE=text [PAGE=name]: a global or page variable
// given a value, or its initial one with VALUE=(default). A non-volatile
// global variable's new value is kept in "config.gui" at once.
#include <cstring>

#include "gui.h"
#include "guicfg.h"
#include "guicmd.h"
#include "guimain.h"
#include "guirez.h"
#include "guivar.h"
#include "utlmsg.h"
#include "utlstr.h"

namespace {

constexpr char VALUE_NAME[] = "VALUE";
constexpr char VARIABLE_NAME[] = "VARIABLE";
constexpr char PAGE_NAME[] = "PAGE";
constexpr char DEFAULT_VALUE[] = "(default)";

bool empty_f(utlListT list) { return list == nullptr || utlListCountGet(list) == 0; }

int32_t refuse_f(const cmdContextT *context, uint32_t number, const char *text)
{
    guiCmdMessage(context, UTL_MSG_SEVERITY_ERROR, number, text);
    return 0;
}

// A parameter the command needs: given, and with a value.
bool needed_f(const cmdContextT *context, const guiCmdParamsT *params, uint32_t number, const char *name)
{
    if (!guiCmdGiven(params, number)) {
        refuse_f(context, GUI_CMD_MSG_REQUIRED, name);
        return false;
    }
    if (!guiCmdValued(params, number)) {
        guiCmdNeedsValue(context, name);
        return false;
    }
    return true;
}

// The variable the line names: among the named page's variables, or the
// global ones; nullptr after the refusal's message.
guiVariableT *variableFind_f(const cmdContextT *context, const guiCmdParamsT *params)
{
    if (!guiCmdGiven(params, GUI_PARAM_PAGE)) {
        guiVariableT *variable =
            empty_f(guiMain_g.globalVariables) ? nullptr : guiGlobalVariableFindName(params->variableName);
        if (variable == nullptr)
            refuse_f(context, GUI_MSG_VARIABLE_NOT_FOUND, params->variableName);
        return variable;
    }
    if (!guiCmdValued(params, GUI_PARAM_PAGE)) {
        guiCmdNeedsValue(context, PAGE_NAME);
        return nullptr;
    }
    if (empty_f(guiMain_g.pages)) {
        guiCmdMessage(context, UTL_MSG_SEVERITY_ERROR, GUI_MSG_NO_PAGES);
        return nullptr;
    }
    const guiPageT *page = guiPageFind(params->pageName);
    if (page == nullptr) {
        refuse_f(context, GUI_MSG_PAGE_NOT_FOUND, params->pageName);
        return nullptr;
    }
    if (empty_f(page->variables)) {
        refuse_f(context, GUI_MSG_PAGE_NO_VARIABLES, params->pageName);
        return nullptr;
    }
    guiVariableT *variable = guiVariableListFindName(page->variables, params->variableName);
    if (variable == nullptr)
        refuse_f(context, GUI_MSG_VARIABLE_NOT_FOUND, params->variableName);
    return variable;
}

// The new value of a global variable that outlives a restart goes to
// "config.gui" (option word 0, as every writer but a page leaves it).
void keep_f(const guiCmdParamsT *params, const guiVariableT *variable)
{
    if (!guiCmdGiven(params, GUI_PARAM_PAGE) && variable->nonVolatile != 0)
        guiConfigFileWrite(0, 0);
}

int32_t set_f(const cmdContextT *context, const guiCmdParamsT *params)
{
    if (!guiCmdGiven(params, GUI_PARAM_GUI)) {
        guiCmdMessage(context, UTL_MSG_SEVERITY_ERROR, GUI_CMD_MSG_MISSING);
        return 0;
    }
    if (!needed_f(context, params, GUI_PARAM_VALUE, VALUE_NAME) ||
        !needed_f(context, params, GUI_PARAM_VARIABLE, VARIABLE_NAME))
        return 0;
    guiVariableT *variable = variableFind_f(context, params);
    if (variable == nullptr)
        return 0;
    if (utlStrCaseCmp(params->value, DEFAULT_VALUE) == 0) {
        guiVariableDefaultSet(variable);
        keep_f(params, variable);
        return guiCmdSuccess(context);
    }
    if (variable->type == GUI_VARIABLE_LIST || variable->type == GUI_VARIABLE_FILE)
        return refuse_f(context, GUI_MSG_VARIABLE_LIST_OR_FILE, variable->name);
    if (std::strlen(params->value) > variable->maxLength || guiVariableValueSet(variable, params->value) == 0) {
        guiCmdMessage(context, UTL_MSG_SEVERITY_ERROR, GUI_MSG_VALUE_TOO_LONG, params->value, variable->name,
                      static_cast<uint32_t>(variable->maxLength));
        return 0;
    }
    keep_f(params, variable);
    return guiCmdSuccess(context);
}

}  // namespace

int32_t guiCmdSet(cmdContextT *context, const utlCmdRecordT *)
{
    guiCmdWaitIdle();
    const int32_t result = set_f(context, guiCmdParams(context));
    guiCmdDone();
    return result;
}

// SHOW GUI VARIABLE: a page's variable, the global variables, and one
// variable's record and value. A value whose variable's name marks a
// secret shows masked, as in the debug traces.
#include "cmd.h"
#include "guicmd.h"
#include "guidebug.h"
#include "guiget.h"
#include "guimain.h"
#include "guirez.h"
#include "guishow.h"
#include "guitext.h"
#include "utlprint.h"

namespace {

bool empty_f(utlListT list) { return list == nullptr || utlListCountGet(list) == 0; }

uint32_t listLength_f(const guiListValueT *list) { return list != nullptr ? list->count : 0; }

void valueShow_f(uint32_t handle, const guiVariableT *variable)
{
    if (variable->type == GUI_VARIABLE_LIST)
        utlPrint(handle, "  List Length : %u\r\n", listLength_f(variable->list));
    else if (variable->type == GUI_VARIABLE_FILE)
        utlPrint(handle, "  File Name : [%s]\r\n", variable->file != nullptr ? variable->file->name : "");
    else
        utlPrint(handle, "  Data : [%s]\r\n", guiDebugValue(variable->name, variable->text));
}

}  // namespace

void guiShowVariable(uint32_t handle, const guiVariableT *variable, bool isGlobal)
{
    utlPrint(handle, "Name : %w\r\n  ID   : %d\r\n  Type : %s\r\n  Requirements : %s \r\n", variable->name, 22,
             static_cast<uint32_t>(variable->number), 3, guiShowVariableTypeName(variable->type),
             guiShowRequirementName(variable->requirement));
    if (!isGlobal && variable->requirement == GUI_REQUIREMENT_DEPENDENT && variable->dependency != nullptr)
        utlPrint(handle, "    Dependent on : %s\r\n    with value   : %s\r\n", variable->dependency->name,
                 variable->dependencyValue);
    utlPrint(handle, "  Error String: %s\r\n  Default Value: %s\r\n", variable->errorString,
             guiDebugValue(variable->name, variable->initialValue));
    const char *validChars = guiCharClassName(variable->validChars);
    utlPrint(handle, "  Valid Chars : %s\r\n  Check Type : %s\r\n  min  : %u\r\n  max  : %u\r\n  max Length : %u\r\n",
             validChars != nullptr ? validChars : "", guiShowCheckTypeName(variable->checkType), variable->minimum,
             variable->maximum, static_cast<uint32_t>(variable->maxLength));
    if (isGlobal && variable->nonVolatile != 0)
        utlPrint(handle, "  NON_VOLATILE\r\n");
    if (!isGlobal)
        utlPrint(handle, "  Server Insert : %u.%u.%u\r\n", static_cast<uint32_t>(variable->insertModule),
                 static_cast<uint32_t>(variable->insertObjectType), static_cast<uint32_t>(variable->insertField));
    valueShow_f(handle, variable);
}

bool guiShowPageVariable(uint32_t handle, const char *pageName, const char *variableName)
{
    if (empty_f(guiMain_g.pages)) {
        guiShowError(handle, GUI_MSG_NO_PAGES);
        return false;
    }
    const guiPageT *page = guiPageFind(pageName);
    if (page == nullptr) {
        guiShowError(handle, GUI_MSG_PAGE_NOT_FOUND, pageName);
        return false;
    }
    const guiVariableT *variable =
        empty_f(page->variables) ? nullptr : guiVariableListFindName(page->variables, variableName);
    if (variable == nullptr) {
        guiShowError(handle, GUI_MSG_VARIABLE_NOT_FOUND, variableName);
        return false;
    }
    guiShowVariable(handle, variable, false);
    return true;
}

bool guiShowGlobalVariables(uint32_t handle, const char *name)
{
    if (empty_f(guiMain_g.globalVariables)) {
        guiShowError(handle, GUI_MSG_NO_GLOBALS);
        return false;
    }
    if (name != nullptr) {
        const guiVariableT *variable = guiGlobalVariableFindName(name);
        if (variable == nullptr) {
            guiShowError(handle, GUI_MSG_VARIABLE_NOT_FOUND, name);
            return false;
        }
        guiShowVariable(handle, variable, true);
        return true;
    }
    utlPrint(handle, "\r\nGlobal Variables:\r\n");
    utlPrint(handle, "----------------------------------------------------\r\n");
    utlListIterT iterator{};
    utlListIterInit(&iterator, guiMain_g.globalVariables);
    for (uintptr_t item = utlListIterNext(&iterator); item != 0; item = utlListIterNext(&iterator)) {
        if (cmdOutputPace(handle) == 0)
            break;
        guiShowVariable(handle, reinterpret_cast<const guiVariableT *>(item), true);
    }
    return true;
}

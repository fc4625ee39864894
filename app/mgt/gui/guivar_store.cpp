// The form store: every variable of a page back to its initial value, then
// filled from the request's parameter of its name. The VARIABLE traces
// show a secret's value masked.
#include "guidebug.h"
#include "guireq.h"
#include "guirez.h"
#include "guivar.h"
#include "guivarint.h"
#include "http.h"
#include "utllist.h"

namespace {

void textStore_f(guiVariableT *variable, const httpParamT *param)
{
    if (variable->text == nullptr)
        return;
    // A value the form check refused for its control characters is not
    // taken: the variable keeps its initial value.
    if (guiVarValueHasControl(param) != 0)
        return;
    guiParamValueCopy(param, variable->text, variable->maxLength + 1u);
    guiDebugPrint(GUI_DEBUG_VARIABLE, "\r\nStoring [%s] in variable [%s]",
                  guiDebugValue(variable->name, variable->text), variable->name);
    if (variable->maxLength == 0)
        guiDebugPrint(GUI_DEBUG_VARIABLE, "Variable [%s] has length 0\r\n", variable->name);
}

void variableStore_f(const httpParamListT *params, guiVariableT *variable)
{
    guiVariableReset(variable);
    const httpParamT *param = guiParamListFind(params, variable->name);
    if (param == nullptr)
        return;
    if (guiVarIsText(variable->type) != 0) {
        textStore_f(variable, param);
    } else if (variable->type == GUI_VARIABLE_FILE) {
        guiVariableFileStore(variable, param);
    } else if (variable->type == GUI_VARIABLE_LIST) {
        if (variable->list != nullptr && guiVarValueHasControl(param) == 0)
            guiVariableListParse(variable->list, param, variable->name);
    } else {
        guiDebugPrint(GUI_DEBUG_VARIABLE, "\r\nVariable [%s] unknown type [%u]", variable->name, variable->type);
    }
}

}  // namespace

void guiVariablesStore(const httpParamListT *params, guiPageT *page)
{
    if (page == nullptr || page->variables == nullptr)
        return;
    // The page's list holds its variables last declared first: walked from
    // its end, they are stored in declaration order.
    for (auto item = utlListGetLast(page->variables); item != 0; item = utlListGetPrev(page->variables))
        variableStore_f(params, reinterpret_cast<guiVariableT *>(item));
}

// The request entry's action step: the action a submitted form names with
// its "action" parameter, else the page's DEFAULT action, runs before the
// next page is generated.
#include "guiaction.h"
#include "guiagent.h"
#include "guidebug.h"
#include "guierr.h"
#include "guimain.h"
#include "guireq.h"
#include "guirez.h"

namespace {

// The longest "action" value compared with the actions' names.
constexpr uint32_t ACTION_VALUE_MAX_f = 128;

guiActionT *namedAction_f(const httpRequestT *request, const guiPageT *page)
{
    const httpParamT *param = guiParamFind(request, "action");
    if (param == nullptr)
        return nullptr;
    char name[ACTION_VALUE_MAX_f + 1];
    guiParamValueCopy(param, name, sizeof name);
    return guiActionFind(page, name);
}

guiPageT *actionRun_f(httpRequestT *request, guiPageT *page, guiActionT *action)
{
    guiDebugPrint(GUI_DEBUG_ALL, "\r\nProcessing Page.Action [%s].[%s]\r\n-------------------------", page->name,
                  action->name);
    page->currentAction = action;
    guiPageT *result = guiProcessAction(request, page);
    page->currentAction = nullptr;
    guiListVariablesRewind();
    return result;
}

}  // namespace

guiPageT *guiProcessPageAction(httpRequestT *request, guiPageT *page)
{
    if (page->actions == nullptr || utlListCountGet(page->actions) == 0)
        return page;
    if (guiActionT *action = namedAction_f(request, page)) {
        guiCommandErrorsClear();
        return actionRun_f(request, page, action);
    }
    if (page->defaultAction == nullptr)
        return page;
    guiPageT *result = actionRun_f(request, page, page->defaultAction);
    // A DEFAULT action that chose no page shows its own page, unless it
    // started a page command, whose result page is served when it is done.
    if (result == nullptr && (guiRequestState_g & GUI_EVENT_COMMAND) == 0)
        return page;
    return result;
}

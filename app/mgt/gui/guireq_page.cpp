// Building the page of a request on GUI_Agent: the memory check, the
// request's settings for the page's objects and commands, a selection list
// the request asks for, the login that serves MAIN instead, the page's
// action, whether the page reuses the objects already fetched, the MAIN and
// MAIN_CLOSE logins and logouts, the page's statements, and the end of the
// page.
#include <cstring>

#include "guiaction.h"
#include "guiagent.h"
#include "guicbuf.h"
#include "guierr.h"
#include "guidebug.h"
#include "guiget.h"
#include "guimain.h"
#include "guiobject.h"
#include "guipagerun.h"
#include "guireq.h"
#include "guirez.h"
#include "guitext.h"
#include "guivar.h"
#include "http.h"
#include "mono.h"
#include "utldtmsg.h"

namespace {

constexpr char MAIN_PAGE_f[] = "MAIN";
constexpr uint8_t PAGE_STATE_ACTION_f = 2;
constexpr uint8_t PAGE_STATE_BODY_f = 1;
// Page modes and types the local-data choice reads.
constexpr uint8_t MODE_WIZ_ADD_f = 2;
constexpr uint8_t MODE_WIZ_SET_f = 3;
constexpr uint8_t TYPE_HELP_f = 3;
constexpr uint8_t TYPE_CONTROL_f = 4;
constexpr uint8_t TYPE_PART_f = 6;
// The values a page statement leaves in useLocalData for the next page only.
constexpr uint32_t LOCAL_DATA_FORCE_ON_f = 15;
constexpr uint32_t LOCAL_DATA_FORCE_OFF_f = 16;

void requestSettingsSet_f(const httpRequestT *request)
{
    guiMain_g.requestPrivilege = request->privilege;
    guiMain_g.requestMethod = request->method;
    guiMain_g.requestBrowser = request->browserKind;
    std::strncpy(guiMain_g.requestInterface, request->interfaceName, sizeof guiMain_g.requestInterface - 1);
    guiMain_g.requestInterface[sizeof guiMain_g.requestInterface - 1] = '\0';
}

// SELECT_TYPE (a field id) and SELECT_LIST (its item texts) ask for the
// objects of the page, or of the page SELECT_URI names, to be narrowed.
void uriRequestProcess_f(const httpRequestT *request, const guiPageT *page)
{
    const httpParamT *type = guiParamFind(request, "SELECT_TYPE");
    if (type == nullptr)
        return;
    const httpParamT *list = guiParamFind(request, "SELECT_LIST");
    if (list == nullptr) {
        guiDebugPrint(GUI_DEBUG_SELECT,
                      "\r\nguiProcessUriRequest: SELECT_TYPE but no SELECT_LIST found in parameter list");
        return;
    }
    guiSelectionDescT descriptor{};
    descriptor.count = 1;
    char number[16] = {};
    guiParamValueCopy(type, number, sizeof number);
    uint32_t fieldId = 0;
    guiNumberGet(number, &fieldId);
    descriptor.entries[0].fieldId = static_cast<uint16_t>(fieldId);
    guiParamValueCopy(list, descriptor.entries[0].items, sizeof descriptor.entries[0].items);
    char uri[GUI_SELECTION_URI_MAX + 2] = {};
    if (const httpParamT *given = guiParamFind(request, "SELECT_URI"))
        guiParamValueCopy(given, uri, sizeof uri);
    else
        std::strncpy(uri, page->name, sizeof uri - 1);
    guiGetMakeSelectionList(&descriptor, uri);
}

// Whether the page's server inserts use the objects already fetched: a
// choice a statement left for this page, a wizard page seen before in the
// same wizard, a page of a wizard that adds, or while forced.
void localDataChoose_f(const guiPageT *page)
{
    if (guiMain_g.useLocalData == LOCAL_DATA_FORCE_ON_f) {
        guiMain_g.useLocalData = 1;
        return;
    }
    if (guiMain_g.useLocalData == LOCAL_DATA_FORCE_OFF_f) {
        guiMain_g.useLocalData = 0;
        return;
    }
    if (page->mode == MODE_WIZ_SET_f) {
        if (utlListFindMatch(guiMain_g.wizardPages, reinterpret_cast<uintptr_t>(page)) != 0) {
            guiMain_g.useLocalData = 1;
            return;
        }
        utlListAdd(guiMain_g.wizardPages, reinterpret_cast<uintptr_t>(page));
        guiMain_g.useLocalData = 0;
        return;
    }
    // Help and control pages open beside a wizard without leaving it.
    if (utlListCountGet(guiMain_g.wizardPages) != 0 && page->type != TYPE_HELP_f && page->type != TYPE_CONTROL_f &&
        page->type != TYPE_PART_f) {
        while (utlListRemoveFirst(guiMain_g.wizardPages) != 0) {
        }
    }
    guiMain_g.useLocalData = page->mode == MODE_WIZ_ADD_f || guiMain_g.forceLocalData != 0 ? 1 : 0;
}

// The page's body, or the error page its statements stopped with.
httpResponseT *pageGenerate_f(httpRequestT *request, guiPageT *page)
{
    guiMain_g.pageState = PAGE_STATE_BODY_f;
    guiMain_g.currentPage = page;
    utlDtmsgT *body = nullptr;
    guiProcessRequest(page, &body);
    return guiBuildPageResponse(request, body);
}

// The page is served (or ends without a response while its page command
// runs): its object lists go, the request's settings are cleared, the
// delayed commands it queued start, and unless a page command's result
// page is still to come the form values its action stored are forgotten.
void pageEnd_f(const guiPageT *page, bool commandRunning)
{
    guiGetPageEnd(page->name);
    guiListVariablesRewind();
    guiMain_g.requestBrowser = 0;
    guiMain_g.requestPrivilege = 0;
    guiMain_g.requestMethod = 0;
    guiMain_g.pageState = 0;
    guiMain_g.forceLocalData = 0;
    guiDelayedStart();
    if (!commandRunning) {
        if (guiPageT *stored = guiActionInputsPageTake())
            guiPageVariablesReset(stored);
    }
    guiStatus_g.pageError = 0;
    guiStatus_g.pageErrorKind = 0;
}

// The action chose no page. While its page command runs the request waits
// for the command's output; otherwise nothing would answer it: the
// internal-error page does, counted once (a page command that could not
// start has counted already).
httpResponseT *noPageAnswer_f(httpRequestT *request, const guiPageT *page, uint32_t errorsBefore)
{
    guiDebugPrint(GUI_DEBUG_ALL, "Processing returned NULL page\r\n");
    if ((guiRequestState_g & GUI_EVENT_COMMAND) != 0) {
        pageEnd_f(page, true);
        return nullptr;
    }
    if (guiStatus_g.statistics.errorEvents == errorsBefore)
        ++guiStatus_g.statistics.errorEvents;
    httpResponseT *response = guiBuildErrorPage(request, GUI_ERROR_INTERNAL);
    pageEnd_f(page, false);
    return response;
}

}  // namespace

httpResponseT *guiProcessPageRequest(httpRequestT *request, guiPageT *page)
{
    guiDebugPrint(GUI_DEBUG_ALL, "\r\nRequested page [%s]\r\n-------------------------", page->name);
    if (monoAppBufferFreeCountGet() <= monoAppBufferLevel1Get()) {
        ++guiStatus_g.statistics.errorEvents;
        return guiBuildErrorPage(request, GUI_ERROR_LOW_MEMORY);
    }
    requestSettingsSet_f(request);
    uriRequestProcess_f(request, page);
    if (guiIsLoginRequest(request, page) != 0) {
        if (page->mainFrame == 0)
            guiMain_g.pageBeforeLogin = page;
        guiLoginLog(request);
        if (guiPageT *main = guiPageFind(MAIN_PAGE_f))
            page = main;
    }
    guiMain_g.pageState = PAGE_STATE_ACTION_f;
    guiMain_g.currentPage = page;
    const uint32_t errorsBefore = guiStatus_g.statistics.errorEvents;
    guiPageT *next = guiProcessPageAction(request, page);
    if (guiStatus_g.pageError != 0) {
        ++guiStatus_g.statistics.errorEvents;
        httpResponseT *response = guiBuildErrorPage(request, guiStatus_g.pageErrorKind);
        pageEnd_f(page, false);
        return response;
    }
    if (next == nullptr)
        return noPageAnswer_f(request, page, errorsBefore);
    page = next;
    localDataChoose_f(page);
    guiDebugPrint(GUI_DEBUG_ALL, "\r\nGenerating Page [%s]\r\n-------------------------", page->name);
    if (page->mainFrame != 0) {
        guiDebugPrint(GUI_DEBUG_ALL, "\r\nServing Main Frame");
        guiRecordLogin(request);
    } else if (page->mainFrameClose != 0) {
        guiDebugPrint(GUI_DEBUG_ALL, "\r\nServing Main Frame Close");
        guiRecordLogout(request);
    }
    httpResponseT *response = pageGenerate_f(request, page);
    pageEnd_f(page, false);
    return response;
}

httpResponseT *guiServeCommandResultPage(httpRequestT *request)
{
    guiPageT *page = guiMain_g.commandResultPage;
    if (page == nullptr) {
        ++guiStatus_g.statistics.errorEvents;
        return guiBuildErrorPage(request, GUI_ERROR_INTERNAL);
    }
    httpResponseT *response = pageGenerate_f(request, page);
    guiCommandErrorsClear();
    pageEnd_f(page, false);
    return response;
}

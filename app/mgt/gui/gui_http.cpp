// The page engine's side of the HTTP server: every authorised request is
// offered here first, on the main loop. A page is checked for privilege and
// for the single-user lock and queued for GUI_Agent (or merged with the same
// page being built for the same browser); an embedded file is answered at
// once; anything else goes back to the server's file store. The access rule
// for pages and files of Manager privilege is the one the page engine and
// the file store share.
#include <cstring>

#include "gui.h"
#include "guiagent.h"
#include "guidebug.h"
#include "guimain.h"
#include "guireq.h"
#include "guirez.h"
#include "guitext.h"
#include "http.h"
#include "mono_app_main.h"
#include "user.h"

namespace {

// The queue has the request: Max requests queued follows its length and
// the agent is asked for.
uint32_t requestQueue_f(httpRequestT *request, httpResponseT **response)
{
    if (guiRequestEnqueue(request) == nullptr) {
        ++guiStatus_g.statistics.errorEvents;
        *response = guiBuildErrorPage(request, GUI_ERROR_LOW_MEMORY);
        return GUI_HTTP_ERROR;
    }
    const uint32_t queued = guiRequestQueueCount();
    if (queued > guiStatus_g.statistics.maxQueued)
        guiStatus_g.statistics.maxQueued = queued;
    guiWorkFlags_g = guiWorkFlags_g | GUI_WORK_REQUESTS;
    return GUI_HTTP_TAKEN;
}

// The request in progress answers on the new request's connection; the
// new record goes.
void requestMerge_f(httpRequestT *request)
{
    httpRequestT *current = guiCurrentRequest_g->request;
    current->session = request->session;
    current->sessionNumber = request->sessionNumber;
    current->connectionAlive = 1;
    httpRequestFree(request);
}

// An answer the entry sends itself; without a response record the server
// answers with an error of its own.
uint32_t answerSend_f(httpResponseT *answer)
{
    if (answer == nullptr)
        return GUI_HTTP_ERROR;
    httpServerResponseSend(answer);
    return GUI_HTTP_TAKEN_WAITING;
}

uint32_t fileServe_f(httpRequestT *request, const guiEmbeddedFileT *file)
{
    httpResponseT *answer = guiServeEmbeddedFile(request, file);
    guiDebugPrint(GUI_DEBUG_ALL, "\r\nSending file [%s]", file->name);
    return answerSend_f(answer);
}

}  // namespace

uint32_t guiHandleHttpRequest(httpRequestT *request, httpResponseT **response)
{
    httpResponseT *unused = nullptr;
    if (response == nullptr)
        response = &unused;
    *response = nullptr;
    if (!guiIsEnabled())
        return GUI_HTTP_NOT_AVAILABLE;
    if (guiStatus_g.loaded == 0) {
        *response = guiBuildErrorPage(request, GUI_ERROR_RESOURCE);
        ++guiStatus_g.statistics.errorEvents;
        return GUI_HTTP_ERROR;
    }
    if (request->method != HTTP_METHOD_GET && request->method != HTTP_METHOD_POST) {
        *response = guiBuildStatusResponse(request, 501);
        ++guiStatus_g.statistics.errorEvents;
        return GUI_HTTP_ERROR;
    }
    if (request->path[0] == '\0')
        std::strncpy(request->path, guiMain_g.defaultPageName, HTTP_PATH_SIZE - 1);
    guiPageT *page = guiPageFind(request->path);
    if (page == nullptr) {
        if (const guiEmbeddedFileT *file = guiEmbeddedFileFind(request->path))
            return fileServe_f(request, file);
        ++guiStatus_g.statistics.notFoundEvents;
        return GUI_HTTP_NOT_FOUND;
    }
    if (guiCheckPageAccess(request, page) == 0)
        return answerSend_f(guiBuildStatusResponse(request, 403));
    if (const uint32_t lock = guiCheckPageLock(request->clientAddress, page); lock != GUI_LOCK_GO_ON)
        return answerSend_f(guiBuildLockPage(request, lock));
    ++guiStatus_g.statistics.queuedEvents;
    if (guiIsDuplicateRequest(request) == GUI_NEW_REQUEST)
        return requestQueue_f(request, response);
    requestMerge_f(request);
    return GUI_HTTP_TAKEN;
}

void guiHandleConnectionClosed(httpServerSessionT *session) { guiRequestSessionDrop(session); }

uint32_t guiFileAccessAllowed(uint32_t privilege)
{
    if (privilege == USER_CLASS_SECURITY_OFFICER)
        return 1;
    return privilege == USER_CLASS_MANAGER && monoAppSecurityMode_g == 0 ? 1 : 0;
}

uint32_t guiCheckPageAccess(const httpRequestT *request, const guiPageT *page)
{
    // Pages of privilege Manager and Security Officer are alike.
    if (page->privilege == GUI_PRIVILEGE_USER)
        return 1;
    return guiFileAccessAllowed(request->privilege);
}

uint32_t guiIsDuplicateRequest(const httpRequestT *request)
{
    if (guiCurrentRequest_g == nullptr)
        return GUI_NEW_REQUEST;
    const httpRequestT *current = guiCurrentRequest_g->request;
    if (current->connectionAlive != 0 || current->clientAddress != request->clientAddress ||
        std::strcmp(current->userName, request->userName) != 0 ||
        std::strcmp(current->interfaceName, request->interfaceName) != 0 ||
        std::strcmp(current->path, request->path) != 0)
        return GUI_NEW_REQUEST;
    ++guiStatus_g.statistics.requestMatches;
    return GUI_DUPLICATE;
}

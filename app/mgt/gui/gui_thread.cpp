// The thread "GUI_Agent": each time the main loop resumes it, it does the
// start-up work the GUI's work word asks for, then takes at most one page
// request, builds its page and hands the response to the HTTP server, and
// yields back. A page command's request stays in progress across passes
// until the command's output is complete.
#include "gui.h"
#include "guiagent.h"
#include "guicmdrun.h"
#include "guidebug.h"
#include "guimain.h"
#include "guireq.h"
#include "guirez.h"
#include "http.h"
#include "shim_thread.h"
#include "svr_context.h"

volatile uint32_t guiWorkFlags_g = 0;
threadRecordT *guiThread_g = nullptr;
uint32_t guiRequestState_g = 0;
guiRequestItemT *guiCurrentRequest_g = nullptr;
guiPageSuspendT guiPageSuspend_g{};

// Set by the agent's thread for itself: guiYieldCheck counts its yields only.
thread_local bool guiOnAgent_g = false;

namespace {

// The request in progress is done; one that got no response (no response
// record could be had) goes with its item, as nothing else will answer it.
void requestFinish_f(bool answered)
{
    if (!answered)
        httpRequestFree(guiCurrentRequest_g->request);
    guiRequestItemFree(guiCurrentRequest_g);
    guiCurrentRequest_g = nullptr;
    guiMain_g.agentBusy = 0;
    if (guiRequestQueueCount() == 0)
        guiWorkFlags_g = guiWorkFlags_g & ~GUI_WORK_REQUESTS;
}

// A request waiting for its page command: nothing until the output is
// complete (a request queued meanwhile waits: a command busy entry), then
// its page goes out, the request ends and so does the page command.
void commandWait_f()
{
    // A command's state with no request left to answer has nothing to wait for.
    if (guiCurrentRequest_g == nullptr) {
        guiRequestState_g = 0;
        guiPageCommandEnd();
        return;
    }
    if ((guiRequestState_g & GUI_EVENT_OUTPUT_DONE) == 0) {
        if (guiRequestQueueCount() != 0)
            ++guiStatus_g.statistics.commandBusyEntries;
        return;
    }
    httpResponseT *response = guiServeCommandResultPage(guiCurrentRequest_g->request);
    const bool answered = response != nullptr;
    if (answered)
        httpServerResponseSend(response);
    requestFinish_f(answered);
    guiRequestState_g = 0;
    guiPageCommandEnd();
}

// The taken request's page, found again by its path: a reload or DISABLE
// GUI since the request was queued has freed the pages it was found among.
// A disabled GUI answers a page's path with 404, as the HTTP server does
// for it; a file no longer loaded with its resource error page; a page the
// reloaded file lacks with 404; one whose privilege changed is checked
// again.
httpResponseT *requestAnswer_f(httpRequestT *request)
{
    if (!guiIsEnabled())
        return guiBuildStatusResponse(request, 404);
    if (guiStatus_g.loaded == 0) {
        ++guiStatus_g.statistics.errorEvents;
        return guiBuildErrorPage(request, GUI_ERROR_RESOURCE);
    }
    guiPageT *page = guiPageFind(request->path);
    if (page == nullptr) {
        ++guiStatus_g.statistics.notFoundEvents;
        return guiBuildStatusResponse(request, 404);
    }
    if (guiCheckPageAccess(request, page) == 0)
        return guiBuildStatusResponse(request, 403);
    return guiProcessPageRequest(request, page);
}

void requestServe_f()
{
    guiRequestItemT *item = guiRequestTake();
    if (item == nullptr) {
        guiWorkFlags_g = guiWorkFlags_g & ~GUI_WORK_REQUESTS;
        ++guiStatus_g.statistics.noJobEntries;
        return;
    }
    guiCurrentRequest_g = item;
    guiMain_g.agentBusy = GUI_AGENT_BUSY_REQUEST;
    guiAgentPageStatsRoll();
    httpResponseT *response = requestAnswer_f(item->request);
    const bool answered = response != nullptr;
    if (answered)
        httpServerResponseSend(response);
    if ((guiRequestState_g & GUI_EVENT_COMMAND) != 0)
        return;
    requestFinish_f(answered);
}

void agentMain_f(uintptr_t argument)
{
    auto *self = reinterpret_cast<threadRecordT *>(argument);
    if (SvrNonFrameworkThreadRegister(0, 0, 0, nullptr) == SVR_STATUS_SUCCESS)
        SvrNonFrameworkThreadInitialised();
    guiOnAgent_g = true;
    threadStartWait(self);
    for (;;) {
        guiAgentPass();
        threadYield(self);
    }
}

}  // namespace

void guiAgentCreate()
{
    // The thread lives as long as the application: a repeated start-up
    // keeps the one it has.
    if (guiThread_g == nullptr)
        threadCreate(THREAD_MODULE_GUI, agentMain_f, THREAD_STACK_GUI, &guiThread_g);
    guiCurrentRequest_g = nullptr;
    guiPageSuspend_g = guiPageSuspendT{};
}

void guiAgentPass()
{
    ++guiStatus_g.statistics.threadEntries;
    if ((guiWorkFlags_g & GUI_WORK_INSTALL_CLEAR) != 0) {
        guiWorkFlags_g = guiWorkFlags_g & ~GUI_WORK_INSTALL_CLEAR;
        guiResourceTemporaryNameClear();
    }
    // Through the reload: a configuration that ran "disable gui" before
    // this pass leaves nothing to load. The load yields as a page does, so
    // a GUI command waits for it as for a page, and one that holds the
    // agent already puts the load off to a later pass.
    if ((guiWorkFlags_g & GUI_WORK_LOAD) != 0 && guiMain_g.commandPending == 0) {
        const uint32_t busy = guiMain_g.agentBusy;
        guiMain_g.agentBusy = GUI_AGENT_BUSY_LOAD;
        guiResourceFileReload(1);
        guiMain_g.agentBusy = busy;
        guiWorkFlags_g = guiWorkFlags_g & ~GUI_WORK_LOAD;
    }
    if (guiMain_g.commandPending != 0)
        ++guiStatus_g.statistics.commandBusyEntries;
    else if ((guiRequestState_g & GUI_EVENT_COMMAND) != 0)
        commandWait_f();
    else
        requestServe_f();
    guiDebugPrint(GUI_DEBUG_STATS, "\r\nNumber of Suspends [%u], Total time [%u]us", guiPageSuspend_g.count,
                  guiPageSuspend_g.time);
}

void guiAgentPageStatsRoll()
{
    guiStatus_g.statistics.totalSuspends += guiPageSuspend_g.count;
    guiStatus_g.statistics.lastPageSuspends = guiPageSuspend_g.count;
    guiStatus_g.statistics.lastPageTicks = guiPageSuspend_g.time;
    guiPageSuspend_g = guiPageSuspendT{};
}

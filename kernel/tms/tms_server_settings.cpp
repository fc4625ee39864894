// The monitor's settings and states: restart cause, core-dump modes,
// exception-log mirrors and software-watchdog monitoring.
#include <mutex>

#include "svr_sw_watchdog.h"
#include "tms_exception_int.h"
#include "tms_server_int.h"

namespace {

const svrMsgBlockV2T &messages() { return tmsSvrApiPt_g->messages; }

}  // namespace

void TmsServerRestartCauseHandle(svrHandleT transactionHandle, svrHandleT request)
{
    messages().MsgClose(request);
    TmsServerReplyValue(transactionHandle, TmsRestartCauseGet());
}

void TmsServerCoreDumpConfigSetHandle(svrHandleT transactionHandle, svrHandleT request)
{
    valueT memoryMode = 0;
    valueT threadMode = 0;
    const BOOL complete = messages().MsgRemoveValue(request, &memoryMode) == SVR_STATUS_SUCCESS &&
                          messages().MsgRemoveValue(request, &threadMode) == SVR_STATUS_SUCCESS;
    TmsServerRequestEnd(transactionHandle, request);
    if (complete)
        TmsCoreDumpModesSet(memoryMode, threadMode);
}

void TmsServerCoreDumpConfigGetHandle(svrHandleT transactionHandle, svrHandleT request)
{
    messages().MsgClose(request);
    uint32_t memoryMode = 0;
    uint32_t threadMode = 0;
    TmsCoreDumpModesGet(&memoryMode, &threadMode);
    svrHandleT reply = 0;
    if (messages().MsgCreate(&reply) == SVR_STATUS_SUCCESS &&
        messages().MsgAddValue(reply, memoryMode) == SVR_STATUS_SUCCESS &&
        messages().MsgAddValue(reply, threadMode) == SVR_STATUS_SUCCESS) {
        TmsServerReply(transactionHandle, reply);
        return;
    }
    if (reply != 0)
        messages().MsgClose(reply);
    tmsSvrApiPt_g->transactions.TransactionStop(transactionHandle);
}

void TmsServerLogLocationSetHandle(svrHandleT transactionHandle, svrHandleT request)
{
    valueT mask = 0;
    const svrStatusT removed = messages().MsgRemoveValue(request, &mask);
    messages().MsgClose(request);
    uint32_t status = TMS_LOG_STATUS_FAILURE;
    if (removed == SVR_STATUS_SUCCESS) {
        const std::lock_guard<std::recursive_mutex> guard(TmsExceptionStateGet()->lock);
        status = TmsExceptionLogMirrorSet(mask);
    }
    TmsServerReplyValue(transactionHandle, status);
}

void TmsServerLogLocationGetHandle(svrHandleT transactionHandle, svrHandleT request)
{
    messages().MsgClose(request);
    TmsServerReplyValue(transactionHandle, TmsExceptionLogMirrorGet());
}
void TmsServerSwWatchdogSuspendHandle(svrHandleT transactionHandle, svrHandleT request)
{
    TmsServerRequestEnd(transactionHandle, request);
    SvrWatchdogsSuspend();
}

void TmsServerSwWatchdogResumeHandle(svrHandleT transactionHandle, svrHandleT request)
{
    TmsServerRequestEnd(transactionHandle, request);
    SvrWatchdogsResume();
}

void TmsServerSwWatchdogEnabledHandle(svrHandleT transactionHandle, svrHandleT request)
{
    messages().MsgClose(request);
    TmsServerReplyBoolean(transactionHandle, SvrWatchdogsActive());
}

// Kernel system call 4 has no effect: the request is taken and ignored.
void TmsServerSystemCall4Handle(svrHandleT transactionHandle, svrHandleT request)
{
    TmsServerRequestEnd(transactionHandle, request);
}

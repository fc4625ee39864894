// The monitor's settings and states: restart cause, core-dump settings,
// exception-log locations and software-watchdog monitoring.
#include "svr_sw_watchdog.h"
#include "tms_server_int.h"

namespace {

// No board records a reset reason yet: every start is a restart without a
// recorded fault.
constexpr uint32_t restartCause_f = 0;

uint32_t coreDumpSections_f = 1;
uint32_t coreDumpThreads_f = 1;
uint32_t logLocations_f = TMS_LOG_LOCATION_FLASH;

const svrMsgBlockV2T &messages() { return tmsSvrApiPt_g->messages; }

}  // namespace

void TmsServerRestartCauseHandle(svrHandleT transactionHandle, svrHandleT request)
{
    messages().MsgClose(request);
    TmsServerReplyValue(transactionHandle, restartCause_f);
}

void TmsServerCoreDumpConfigSetHandle(svrHandleT transactionHandle, svrHandleT request)
{
    valueT sections = 0;
    valueT threads = 0;
    const BOOL complete = messages().MsgRemoveValue(request, &sections) == SVR_STATUS_SUCCESS &&
                          messages().MsgRemoveValue(request, &threads) == SVR_STATUS_SUCCESS;
    TmsServerRequestEnd(transactionHandle, request);
    if (!complete)
        return;
    if (sections != 0)
        coreDumpSections_f = sections;
    if (threads != 0)
        coreDumpThreads_f = threads;
}

void TmsServerCoreDumpConfigGetHandle(svrHandleT transactionHandle, svrHandleT request)
{
    messages().MsgClose(request);
    svrHandleT reply = 0;
    if (messages().MsgCreate(&reply) == SVR_STATUS_SUCCESS &&
        messages().MsgAddValue(reply, coreDumpSections_f) == SVR_STATUS_SUCCESS &&
        messages().MsgAddValue(reply, coreDumpThreads_f) == SVR_STATUS_SUCCESS) {
        TmsServerReply(transactionHandle, reply);
        return;
    }
    if (reply != 0)
        messages().MsgClose(reply);
    tmsSvrApiPt_g->transactions.TransactionStop(transactionHandle);
}

// The log itself stays in memory until the storage services exist, so a
// new location needs no preparation yet.
void TmsServerLogLocationSetHandle(svrHandleT transactionHandle, svrHandleT request)
{
    valueT locations = 0;
    const svrStatusT status = messages().MsgRemoveValue(request, &locations);
    messages().MsgClose(request);
    if (status == SVR_STATUS_SUCCESS)
        logLocations_f = locations;
    TmsServerReplyValue(transactionHandle,
                        status == SVR_STATUS_SUCCESS ? TMS_STATUS_SUCCESS
                                                     : TMS_STATUS_INVALID_PARAMETER);
}

void TmsServerLogLocationGetHandle(svrHandleT transactionHandle, svrHandleT request)
{
    messages().MsgClose(request);
    TmsServerReplyValue(transactionHandle, logLocations_f);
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

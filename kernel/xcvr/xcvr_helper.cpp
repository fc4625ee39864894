// The "XcvrHelper" component on its worker thread: a one-shot timer of
// 100 ms, started again first thing at each expiry, whose cycle polls
// every carrier in creation order.
#include "char_session.h"
#include "utl_trap.h"
#include "xcvr_server_int.h"

static constexpr char utlSourceName_f[] = "xcvr_helper";

namespace {

constexpr char helperName_f[] = "XcvrHelper";
constexpr uint32_t helperVersion_f = 1;
constexpr uint32_t threadPriority_f = 140;
constexpr uint32_t threadStackSize_f = 0x1000;
constexpr uint32_t threadWatchdogSeconds_f = 60;
constexpr uint32_t threadQueueLength_f = 20;
constexpr uint32_t threadOverflowLimit_f = 10;
constexpr uint64_t pollPeriodMs_f = 100;

constexpr char helperFailed_f[] = "Failure in XcvrHelperOnStartup\r\n";

uint32_t xcvrServerHelperThreadHandle_f = 0;
svrHandleT xcvrServerHelperComponentHandle_f = 0;
const svrApiV2T *helperApiPt_f = nullptr;
svrHandleT pollTimer_f = 0;

// Polls the carriers until the last or a failed release; a carrier whose
// poll fails (a module whose PHY stopped answering) is tried again next
// cycle and keeps none of the others from being polled. The next cycle
// starts from the first carrier again.
void pollCycle(svrHandleT, uintptr_t)
{
    helperApiPt_f->timers.TimerStart(pollTimer_f);
    uint32_t carrierId = XCVR_NONE;
    xcvrCarrierT *carrier = nullptr;
    while (XcvrCarrierNext(&carrierId, &carrier) == XCVR_STATUS_SUCCESS) {
        XcvrCarrierPoll(carrier);
        if (XcvrCarrierRelease(&carrier) != XCVR_STATUS_SUCCESS)
            return;
    }
}

void XcvrHelperOnStartup(const void *serverApi)
{
    helperApiPt_f = static_cast<const svrApiV2T *>(serverApi);
    const svrTimerBlockT &timers = helperApiPt_f->timers;
    if (timers.TimerCreate(pollPeriodMs_f, FALSE, pollCycle, 0, &pollTimer_f) !=
            SVR_STATUS_SUCCESS ||
        timers.TimerStart(pollTimer_f) != SVR_STATUS_SUCCESS)
        CharSessionPrintf(XCVR_REPORT_SESSION, helperFailed_f);
}

const svrRequiredInterfaceT helperInterface_f = {
    XcvrHelperOnStartup, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

const char *XcvrHelperGetComponentName() { return helperName_f; }
uint32_t XcvrHelperGetVersion() { return helperVersion_f; }
const svrRequiredInterfaceT *XcvrHelperGetRequiredInterface() { return &helperInterface_f; }

void XcvrHelperStart()
{
    UTL_ASSERT_SVR(SvrThreadCreateWorker(XCVR_HELPER_THREAD_NAME, threadPriority_f,
                                         threadStackSize_f, threadWatchdogSeconds_f,
                                         threadQueueLength_f, threadOverflowLimit_f,
                                         &xcvrServerHelperThreadHandle_f));
    UTL_ASSERT_SVR(SvrComponentCreateV2(xcvrServerHelperThreadHandle_f,
                                        XcvrHelperGetComponentName(), XcvrHelperGetVersion(),
                                        XcvrHelperGetRequiredInterface(),
                                        &xcvrServerHelperComponentHandle_f));
    UTL_ASSERT_SVR(SvrStartWorkerThread(xcvrServerHelperThreadHandle_f));
}

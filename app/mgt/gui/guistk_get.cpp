// The requesting side: the page engine's fetch of one object from the other
// units of the stack. The request is flooded as a "GuiGet" record, the GUI
// thread yields until every other valid unit has answered in full or the
// one-second request timer has run out, and the answers are merged into
// the page's object list.
#include "gui.h"
#include "guiagent.h"
#include "guiobject.h"
#include "guistk_int.h"
#include "shim_thread.h"
#include "stkapi.h"
#include "sysmod.h"

namespace {

// The units expected to answer: every valid host table entry but this unit.
void pendingFill_f()
{
    const uint32_t own = sysHostIdGet();
    guiStk_g.pendingCount = 0;
    for (uint32_t entry = 1; entry <= STK_HOST_MAX && guiStk_g.pendingCount < GUI_STK_HOSTS_MAX; ++entry) {
        if (!stkApiIsHostValid(entry))
            continue;
        const uint32_t host = stkApiGetHostIdByHostEntryPt(stkApiGetHostEntry(entry));
        if (host != 0 && host != own)
            guiStk_g.pending[guiStk_g.pendingCount++] = host;
    }
}

uint32_t send_f(const guiStkRequestT *request)
{
    uint8_t payload[GUI_STK_REQUEST_SIZE];
    guiStkRequestEncode(request, payload);
    // A request the stacking layer does not take reaches no unit: the
    // time-out ends the wait.
    const stkSdrT *record =
        stkApiSdrAdd(STK_SDR_TYPE_GUI_GET, request->requestId, 0, nullptr, payload, sizeof payload, true);
    guiStkTrace("guiStkSendGuiGetRequest", "created SDR:%x for requestId:%u", reinterpret_cast<uintptr_t>(record), 8,
                request->requestId);
    return 1;
}

// Yields until the answers are in. The main loop resumes the GUI thread on
// every pass while a page is being served, so the receive callback and the
// time-out only set the wake flag.
void wait_f()
{
    guiStkTrace("guiStkGetStackObjects", "suspending GUI thread");
    guiStk_g.wake = 0;
    while (guiStk_g.wake == 0) {
        if (guiStkWaitYield_g != nullptr)
            guiStkWaitYield_g();
        else
            threadYield(guiThread_g);
    }
    guiStkTrace("guiStkGetStackObjects", "resuming GUI thread");
}

}  // namespace

uint32_t guiStkGetStackObjects(guiObjectListT *list, uint16_t module, uint8_t objectType)
{
    constexpr const char *FN = "guiStkGetStackObjects";
    guiStkTrace(FN, "get object [%m.%u]", module, objectType);
    if (guiStkExecuteEntryFind(module, objectType) != nullptr) {
        guiStkTrace(FN, "ignoring remote request");
        return 1;
    }
    // Only the GUI thread can wait for the answers: anywhere else the list
    // keeps this unit's objects.
    if (list == nullptr || (guiStkWaitYield_g == nullptr && !guiOnAgent_g))
        return 1;
    guiStkRequestT &request = guiStk_g.outstanding;
    request.tag = GUI_STK_TAG;
    ++request.requestId;
    request.nextBlockId = 0;
    request.requesterHost = sysHostIdGet();
    request.module = module;
    request.objectType = objectType;
    // Blocks left from an earlier request are no answer to this one.
    guiStkChainGive(guiStk_g.responses);
    guiStk_g.responses = nullptr;
    pendingFill_f();
    send_f(&request);
    utlTimerStart(&guiStk_g.timer);
    wait_f();
    guiStkSynchroniseGuiGetResponses(list);
    return 1;
}

void guiStkRequestTimeout(uintptr_t)
{
    for (uint32_t k = 0; k < guiStk_g.pendingCount; ++k)
        guiStkTrace("guiStkRequestTimeout", "host:%u did not respond in time", guiStk_g.pending[k]);
    guiStk_g.pendingCount = 0;
    guiStk_g.wake = 1;
}

// Line events to a port's owner: the UART service's break notification
// becomes the attention event, and its line notification the signal event
// (line up) or the inactive event (line down), each only for an owner that
// asked for it.
#include "shim_asyn_int.h"

namespace {

// The line notification's flag for a line that went down.
constexpr uint32_t LINE_DOWN = 1;

void ownerTell_f(const asynPortT *record, uint32_t event)
{
    const asynAttachmentT &owner = record->attachment;
    const uint8_t wanted = event == ASYN_EVENT_ATTENTION ? owner.event1
                           : event == ASYN_EVENT_SIGNALS ? owner.event2
                                                         : owner.event4;
    if (owner.event != nullptr && wanted != 0)
        owner.event(owner.context, event);
}

}  // namespace

void asynLineBreakNotified(uint32_t port)
{
    if (const asynPortT *record = asynPortGet(port))
        ownerTell_f(record, ASYN_EVENT_ATTENTION);
}

void asynBreakNotified(svrHandleT, uint32_t port, void *) { asynLineBreakNotified(port); }

void asynLineNotified(svrHandleT, const uartPortHandleT *channel, uint32_t flag, void *)
{
    if (const asynPortT *record = asynPortByChannel(channel))
        ownerTell_f(record, flag == LINE_DOWN ? ASYN_EVENT_INACTIVE : ASYN_EVENT_SIGNALS);
}

// Line events to a port's owner: the UART service's break notification
// becomes the attention event, and its line notification the signal event
// and, for a line that went down, the inactive event, each only for an
// owner that asked for it. The port-status notification tells of a port's
// new enable state.
#include "shim_asyn_int.h"
#include "tty.h"
#include "user.h"

namespace {

// The line notification's flag for a line that went down.
constexpr uint32_t LINE_DOWN = 1;

void ownerTell_f(const asynPortT *record, uint32_t event, uint8_t wanted)
{
    const asynAttachmentT &owner = record->attachment;
    if (owner.event != nullptr && wanted != 0)
        owner.event(owner.context, event);
}

}  // namespace

void asynBreakNotified(svrHandleT, uint32_t port, void *)
{
    if (const asynPortT *record = asynPortGet(port))
        ownerTell_f(record, ASYN_EVENT_ATTENTION, record->attachment.event1);
}

void asynLineNotified(svrHandleT, const uartPortHandleT *channel, uint32_t flag, void *)
{
    const asynPortT *record = asynPortByChannel(channel);
    if (record == nullptr)
        return;
    ownerTell_f(record, ASYN_EVENT_SIGNALS, record->attachment.event2);
    // The owner may have detached the port on the first event.
    if (flag == LINE_DOWN && record->attached)
        ownerTell_f(record, ASYN_EVENT_INACTIVE, record->attachment.event4);
}

void asynPortNotified(svrHandleT, uint32_t port, uint32_t, uint32_t state, void *)
{
    asynEnableStateNotified(port, state);
}

void asynEnableStateNotified(uint32_t port, uint32_t state)
{
    asynPortT *record = asynPortGet(port);
    if (record == nullptr)
        return;
    record->config.enableState = static_cast<uint8_t>(state);
    if (record->config.enableMode != ASYN_ENABLE_MODE_BREAK || state != ASYN_DISABLED)
        return;
    const uint32_t tty = ttyFindByAsynPort(port);
    uint8_t method = 0;
    if (tty != 0 && ttyLoggedInGet(tty, &method) != 0 && method != 0)
        userLogoff(tty);
}

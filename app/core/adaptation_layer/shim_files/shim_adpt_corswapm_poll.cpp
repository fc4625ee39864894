// Presence polling: every bay's presence register is read every 200 ms, and
// a changed reading is acted on only when the next poll confirms it.
#include "shim_adpt_corswapm_int.h"

namespace {

// Two ticks of the 100 ms tick queue.
constexpr uint32_t POLL_TICKS = 2;
// The even bays' poll timers on one queue, the odd bays' on the other.
constexpr uint32_t POLL_QUEUES = 2;
utlTimerQueueT pollQueues_f[POLL_QUEUES];

void pollExpired_f(uintptr_t argument)
{
    const auto bay = static_cast<uint32_t>(argument);
    swapBayPoll(bay);
    if (bay < swap_g.bayCount)
        utlTimerStart(&swap_g.bays[bay].pollTimer);
}

}  // namespace

uint32_t swapPollInit()
{
    for (utlTimerQueueT &queue : pollQueues_f) {
        const uint32_t status = utlTimerQueueInit(&queue, UTL_TIMER_TICK_100MS, pollExpired_f, POLL_TICKS);
        if (status != UTL_TIMER_STATUS_OK)
            return status;
    }
    for (uint32_t n = 0; n < swap_g.bayCount; ++n) {
        const uint32_t status =
            utlTimerInitInQueue(&swap_g.bays[n].pollTimer, &pollQueues_f[n % POLL_QUEUES], nullptr, n);
        if (status != UTL_TIMER_STATUS_OK)
            return status;
    }
    return SWAP_STATUS_OK;
}

uint32_t swapBayPollStart(uint32_t bay, BOOL on)
{
    if (bay >= swap_g.bayCount)
        return SWAP_STATUS_NO_BAY;
    utlTimerT *timer = &swap_g.bays[bay].pollTimer;
    return on ? utlTimerStart(timer) : utlTimerStop(timer);
}

namespace {

uint32_t presenceGet_f(const swapBayT &bay, BOOL *present)
{
    uint32_t value = 0;
    if (swap_g.ops.presenceRead(bay.desc.presenceAddress, bay.desc.presenceMask, &value) != SWAP_STATUS_OK)
        return SWAP_STATUS_HARDWARE;
    *present = (value & bay.desc.presenceMask) != bay.desc.emptyValue ? TRUE : FALSE;
    return SWAP_STATUS_OK;
}

}  // namespace

uint32_t swapBayStartupCheck(uint32_t n)
{
    if (n >= swap_g.bayCount)
        return SWAP_STATUS_NO_BAY;
    swapBayT &bay = swap_g.bays[n];
    BOOL present = FALSE;
    if (presenceGet_f(bay, &present) != SWAP_STATUS_OK)
        return SWAP_STATUS_HARDWARE;
    bay.present = present;
    if (present)
        swapBayStateSet(SWAP_BAY_IN, bay.desc.host, bay.desc.slot);
    return SWAP_STATUS_OK;
}

uint32_t swapBayPoll(uint32_t n)
{
    if (n >= swap_g.bayCount)
        return SWAP_STATUS_NO_BAY;
    swapBayT &bay = swap_g.bays[n];
    BOOL present = FALSE;
    if (presenceGet_f(bay, &present) != SWAP_STATUS_OK)
        return SWAP_STATUS_HARDWARE;
    if (present == bay.present) {
        bay.debounce = FALSE;
        return SWAP_STATUS_OK;
    }
    if (bay.debounce == FALSE) {
        bay.debounce = TRUE;
        return SWAP_STATUS_OK;
    }
    bay.debounce = FALSE;
    bay.present = present;
    swapBayStateSet(present ? SWAP_BAY_INSERTING : SWAP_BAY_EMPTY, bay.desc.host, bay.desc.slot);
    return SWAP_STATUS_OK;
}

uint32_t swapBaysPoll()
{
    uint32_t status = SWAP_STATUS_OK;
    for (uint32_t n = 0; n < swap_g.bayCount; ++n) {
        if (swapBayPoll(n) != SWAP_STATUS_OK)
            status = SWAP_STATUS_HARDWARE;
    }
    return status;
}

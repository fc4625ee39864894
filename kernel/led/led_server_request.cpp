// The request state machine of a logical LED: what a dark, steady, timed
// or hold request does in each state, and a queued request applied when a
// hold, a pattern or a gap ends.
#include "led_server_int.h"

namespace {

// A release or dark request settles the LED: an unclaimed one is deleted,
// a claimed one shows the request's vector.
uint32_t settle(ledLogicalT *led, ledRequestCodeT code)
{
    if (led->claim == 0) {
        LedLogicalDelete(led);
        return LED_DONE;
    }
    if (code == LED_REQUEST_RELEASE) {
        led->state = LED_STATE_RELEASED;
        return LedVectorSet(led, LED_OUTPUT_RELEASED, nullptr);
    }
    led->state = LED_STATE_DARK;
    return LedVectorSet(led, LED_OUTPUT_DARK, nullptr);
}

// Sets the value and runs the LED's timer for the request's duration in
// the new state; when the value cannot be applied the timer goes and the
// state stays.
uint32_t timedEnter(ledLogicalT *led, const ledRequestT &request, ledLogicalStateT state)
{
    const uint32_t status = LedVectorSet(led, LED_OUTPUT_VALUE, &request.value);
    if (LedFailed(status) || LedTimerStart(led, request.durationMs) != LED_DONE) {
        LedTimerStop(led);
        return LedFailed(status) ? status : LED_FAILURE;
    }
    led->holdExpired = 0;
    led->state = state;
    return status;
}

ledLogicalStateT timedState(const ledRequestT &request)
{
    return request.code == LED_REQUEST_TIMED ? LED_STATE_TIMED : LED_STATE_HOLD;
}

// States 0 and 2, and what the other states fall back to.
uint32_t fromReleased(ledLogicalT *led, const ledRequestT &request)
{
    switch (request.code) {
    case LED_REQUEST_DARK:
        return settle(led, request.code);
    case LED_REQUEST_STEADY: {
        const uint32_t status = LedVectorSet(led, LED_OUTPUT_VALUE, &request.value);
        if (!LedFailed(status))
            led->state = LED_STATE_STEADY;
        return status;
    }
    case LED_REQUEST_TIMED:
    case LED_REQUEST_HOLD:
        return timedEnter(led, request, timedState(request));
    default:
        return LED_BAD_ARGUMENT;
    }
}

uint32_t fromDark(ledLogicalT *led, const ledRequestT &request)
{
    return request.code == LED_REQUEST_DARK ? LED_UNCHANGED : fromReleased(led, request);
}

uint32_t fromTimed(ledLogicalT *led, const ledRequestT &request)
{
    if (request.code == LED_REQUEST_DARK || request.code == LED_REQUEST_STEADY)
        LedTimerStop(led);
    return fromReleased(led, request);
}

uint32_t fromHold(ledLogicalT *led, const ledRequestT &request)
{
    if (led->holdExpired != 0)
        return fromReleased(led, request);
    LedRunLeave(led);
    LedQueueClear(led);
    if (request.code == LED_REQUEST_HOLD)
        return timedEnter(led, request, LED_STATE_HOLD);
    return LedQueueAppend(led, request);
}

// States 5 and 6: the joining of the run ends.
uint32_t fromJoining(ledLogicalT *led, const ledRequestT &request)
{
    if (request.code == LED_REQUEST_DARK || request.code == LED_REQUEST_STEADY)
        LedTimerStop(led);
    LedQueueClear(led);
    LedRunLeave(led);
    return fromReleased(led, request);
}

// The request waits for the end of the pattern the LED follows; with its
// run at rest there is no end to wait for, and the LED leaves at once.
uint32_t fromFollowing(ledLogicalT *led, const ledRequestT &request)
{
    const ledRequestT leave = {LED_REQUEST_LEAVE_RUN, {}, 0, nullptr};
    LedQueueClear(led);
    uint32_t status = LedQueueAppend(led, leave);
    if (status == LED_DONE)
        status = LedQueueAppend(led, request);
    if (status != LED_DONE)
        return status;
    led->state = LED_STATE_LEAVING;
    status = LedRunLeaveWhenStill(led);
    return LedFailed(status) ? status : LED_DONE;
}

// States 8 and 9: the leading leave-run entries stay (and, before a dark
// request, the holds among them), the rest gives way to the request.
uint32_t fromLeaving(ledLogicalT *led, const ledRequestT &request)
{
    uint32_t kept = 0;
    while (kept < led->queued &&
           (led->queue[kept].code == LED_REQUEST_LEAVE_RUN ||
            (request.code == LED_REQUEST_DARK && led->queue[kept].code == LED_REQUEST_HOLD)))
        ++kept;
    if (kept == LED_QUEUE_MAX)
        return LED_FAILURE;
    led->queued = kept;
    return LedQueueAppend(led, request);
}

// A queued request whose timer or value could not be set up leaves the
// LED dark, rather than waiting for an expiry that never comes.
uint32_t timerLost(ledLogicalT *led, uint32_t status)
{
    LedLogicalForceDark(led);
    return status;
}

}  // namespace

uint32_t LedRequestApply(ledLogicalT *led, const ledRequestT &request)
{
    switch (led->state) {
    case LED_STATE_RELEASED:
    case LED_STATE_STEADY:
        return fromReleased(led, request);
    case LED_STATE_DARK:
        return fromDark(led, request);
    case LED_STATE_TIMED:
        return fromTimed(led, request);
    case LED_STATE_HOLD:
        return fromHold(led, request);
    case LED_STATE_JOINING:
    case LED_STATE_READY:
        return fromJoining(led, request);
    case LED_STATE_FOLLOWING:
        return fromFollowing(led, request);
    case LED_STATE_LEAVING:
    case LED_STATE_GAP:
        return fromLeaving(led, request);
    }
    return LED_FAILURE;
}

uint32_t LedQueueApplyFirst(ledLogicalT *led)
{
    if (led->queued == 0)
        return LED_UNCHANGED;
    const ledRequestT request = led->queue[0];
    LedQueueRemoveFirst(led);
    switch (request.code) {
    case LED_REQUEST_RELEASE:
    case LED_REQUEST_DARK:
        return settle(led, request.code);
    case LED_REQUEST_STEADY:
        led->state = LED_STATE_STEADY;
        return LedVectorSet(led, LED_OUTPUT_VALUE, &request.value);
    case LED_REQUEST_TIMED:
    case LED_REQUEST_HOLD: {
        const uint32_t status = timedEnter(led, request, timedState(request));
        return LedFailed(status) ? timerLost(led, status) : status;
    }
    case LED_REQUEST_JOIN_RUN: {
        led->run = request.run;
        const uint32_t status = LedVectorSet(led, LED_OUTPUT_DARK, nullptr);
        if (LedTimerStart(led, LED_GAP_MS) != LED_DONE)
            return timerLost(led, LED_FAILURE);
        led->state = LED_STATE_JOINING;
        return status;
    }
    default:
        return LED_DONE;
    }
}

// The logical LEDs of a pattern run: joining and leaving it, becoming
// ready, following its patterns and letting go at a pattern's end.
#include <vector>

#include "led_server_pattern_int.h"

namespace {

uint32_t memberAdd(ledLogicalT *led, ledPatternRunT *run)
{
    if (!run->members.emplace(led->id, ledRunMemberT{led, LED_MEMBER_JOINED}).second)
        return LED_BUSY;
    led->run = run;
    return LED_DONE;
}

// An LED belongs to one run at a time.
uint32_t memberMove(ledLogicalT *led, ledPatternRunT *run)
{
    if (led->run != run)
        LedRunLeave(led);
    return memberAdd(led, run);
}

ledRequestT requestOf(ledRequestCodeT code, ledPatternRunT *run = nullptr)
{
    return ledRequestT{code, {}, 0, run};
}

void queueJoining(ledLogicalT *led)
{
    LedQueueClear(led);
    LedQueueAppend(led, requestOf(LED_REQUEST_JOINED));
    LedQueueAppend(led, requestOf(LED_REQUEST_FOLLOW));
}

void queueJoinRun(ledLogicalT *led, ledPatternRunT *run)
{
    LedQueueClear(led);
    LedQueueAppend(led, requestOf(LED_REQUEST_JOIN_RUN, run));
    LedQueueAppend(led, requestOf(LED_REQUEST_JOINED));
    LedQueueAppend(led, requestOf(LED_REQUEST_FOLLOW));
}

// Dark for a gap, then ready for the run.
uint32_t joinAfterGap(ledLogicalT *led, ledPatternRunT *run)
{
    const uint32_t status = memberMove(led, run);
    if (status != LED_DONE)
        return status;
    LedVectorSet(led, LED_OUTPUT_DARK, nullptr);
    if (LedTimerStart(led, LED_GAP_MS) != LED_DONE) {
        LedRunLeave(led);
        return LED_FAILURE;
    }
    led->state = LED_STATE_JOINING;
    queueJoining(led);
    return LED_DONE;
}

// Ready at once; it follows from the run's next pattern start.
uint32_t joinReady(ledLogicalT *led, ledPatternRunT *run)
{
    const uint32_t status = memberMove(led, run);
    if (status != LED_DONE)
        return status;
    led->state = LED_STATE_READY;
    LedQueueClear(led);
    LedQueueAppend(led, requestOf(LED_REQUEST_FOLLOW));
    LedRunMemberReady(led);
    return LED_DONE;
}

// The LED leaves the run it follows: dark for a gap, then its queued
// requests, or the run it asked to join. A request that replaced the
// leave-run entry leaves as well and waits for the gap's end. Without a
// timer for the gap the LED stays dark.
uint32_t leaverRelease(ledLogicalT *led, ledPatternRunT *run)
{
    const ledRequestT request =
        led->queued != 0 ? led->queue[0] : requestOf(LED_REQUEST_LEAVE_RUN);
    if (request.code == LED_REQUEST_LEAVE_RUN || request.code == LED_REQUEST_JOIN_RUN)
        LedQueueRemoveFirst(led);
    run->members.erase(led->id);
    led->run = nullptr;
    LedVectorSet(led, LED_OUTPUT_DARK, nullptr);
    led->state = LED_STATE_GAP;
    if (LedTimerStart(led, LED_GAP_MS) != LED_DONE) {
        LedLogicalForceDark(led);
        return LED_FAILURE;
    }
    if (request.code == LED_REQUEST_JOIN_RUN && memberAdd(led, request.run) == LED_DONE)
        led->state = LED_STATE_JOINING;
    return LED_DONE;
}

}  // namespace

uint32_t LedRunJoin(ledLogicalT *led, ledPatternRunT *run)
{
    switch (led->state) {
    case LED_STATE_RELEASED:
        return led->descriptor.wholeRelease != 0 ? joinAfterGap(led, run) : joinReady(led, run);
    case LED_STATE_DARK:
        return joinReady(led, run);
    case LED_STATE_HOLD:
        if (led->holdExpired == 0) {
            // The hold keeps its time; the join is its queued request.
            const uint32_t status = memberMove(led, run);
            if (status == LED_DONE)
                queueJoinRun(led, run);
            return status;
        }
        [[fallthrough]];
    case LED_STATE_STEADY:
    case LED_STATE_TIMED:
        return joinAfterGap(led, run);
    case LED_STATE_JOINING:
    case LED_STATE_READY: {
        const uint32_t status = memberMove(led, run);
        // A ready LED is ready for its new run as well.
        if (status == LED_DONE && led->state == LED_STATE_READY)
            LedRunMemberReady(led);
        return status;
    }
    case LED_STATE_FOLLOWING:
    case LED_STATE_LEAVING: {
        // Waits for the end of the pattern it follows.
        led->state = LED_STATE_LEAVING;
        queueJoinRun(led, run);
        const uint32_t status = LedRunLeaveWhenStill(led);
        return LedFailed(status) ? status : LED_DONE;
    }
    case LED_STATE_GAP: {
        const uint32_t status = memberMove(led, run);
        if (status != LED_DONE)
            return status;
        led->state = LED_STATE_JOINING;
        queueJoining(led);
        return LED_DONE;
    }
    }
    return LED_FAILURE;
}

// A following member of a stepping run leaves too: the callers are the
// paths where its LED goes away.
uint32_t LedRunLeave(ledLogicalT *led)
{
    ledPatternRunT *run = led->run;
    if (run == nullptr)
        return LED_DONE;
    led->run = nullptr;
    const auto member = run->members.find(led->id);
    if (member == run->members.end() || member->second.led != led)
        return LED_BUSY;
    const uint32_t flag = member->second.flag;
    run->members.erase(member);
    // A waiting group may have waited for this member alone.
    if (flag == LED_MEMBER_JOINED && run->group != nullptr)
        LedGroupMemberReady(run->group);
    return LED_DONE;
}

uint32_t LedRunLeaveWhenStill(ledLogicalT *led)
{
    ledPatternRunT *run = led->run;
    if (led->state != LED_STATE_LEAVING || run == nullptr || run->state == LED_RUN_STEPPING)
        return LED_UNCHANGED;
    return leaverRelease(led, run);
}

uint32_t LedRunMemberReady(ledLogicalT *led)
{
    ledPatternRunT *run = led->run;
    if (run == nullptr)
        return LED_NOT_FOUND;
    const auto member = run->members.find(led->id);
    if (member == run->members.end())
        return LED_BUSY;
    if (member->second.flag != LED_MEMBER_JOINED)
        return LED_FAILURE;
    member->second.flag = LED_MEMBER_READY;
    if (run->group != nullptr)
        LedGroupMemberReady(run->group);
    return LED_DONE;
}

bool LedRunMembersReady(const ledPatternRunT *run)
{
    for (const auto &[id, member] : run->members)
        if (member.flag == LED_MEMBER_JOINED)
            return false;
    return true;
}

void LedRunMembersFollow(ledPatternRunT *run)
{
    for (auto &[id, member] : run->members) {
        if (member.flag != LED_MEMBER_READY || member.led->state != LED_STATE_READY)
            continue;
        LedQueueClear(member.led);
        LedVectorSet(member.led, LED_OUTPUT_PATTERN, nullptr);
        member.led->state = LED_STATE_FOLLOWING;
        member.flag = LED_MEMBER_FOLLOWING;
    }
}

void LedRunLeaversRelease(ledPatternRunT *run)
{
    std::vector<ledLogicalT *> leavers;
    for (const auto &[id, member] : run->members)
        if (member.led->state == LED_STATE_LEAVING)
            leavers.push_back(member.led);
    for (ledLogicalT *led : leavers)
        leaverRelease(led, run);
}

void LedRunJoinsCancel(const ledPatternRunT *run)
{
    for (const auto &[id, led] : run->context->leds) {
        bool joins = false;
        for (uint32_t index = 0; index < led->queued; ++index)
            joins = joins || (led->queue[index].code == LED_REQUEST_JOIN_RUN &&
                              led->queue[index].run == run);
        if (!joins)
            continue;
        LedQueueClear(led);
        if (led->state == LED_STATE_LEAVING)
            LedQueueAppend(led, requestOf(LED_REQUEST_LEAVE_RUN));
    }
}

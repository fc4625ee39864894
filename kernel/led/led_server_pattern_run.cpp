// Pattern runs: their life, their playlist and the sequencer that steps a
// run through its current pattern on the run's own timer.
#include "led_server_pattern_int.h"

namespace {

// The timer a new run gets; each step sets its own duration.
constexpr uint64_t armMs_f = 100;

const svrTimerBlockT &timers() { return ledSvrApiPt_g->timers; }

void timerExpired(svrHandleT timer, uintptr_t argument);

void timerHalt(ledPatternRunT *run)
{
    BOOL running = FALSE;
    if (run->timer != 0 && timers().TimerIsRunning(run->timer, &running) == SVR_STATUS_SUCCESS &&
        running)
        timers().TimerStop(run->timer);
}

void timerDelete(ledPatternRunT *run)
{
    if (run->timer == 0)
        return;
    timers().TimerDelete(run->timer);
    run->timer = 0;
}

// The playlist position of the entry, or the end.
std::list<ledPlaylistEntryT>::iterator entryPosition(ledPatternRunT *run,
                                                     const ledPlaylistEntryT *entry)
{
    for (auto position = run->playlist.begin(); position != run->playlist.end(); ++position)
        if (&*position == entry)
            return position;
    return run->playlist.end();
}

// The occurrence-th (from 1) active entry of the pattern.
std::list<ledPlaylistEntryT>::iterator entryNth(ledPatternRunT *run, const ledPatternT *pattern,
                                                uint32_t occurrence)
{
    uint32_t seen = 0;
    for (auto position = run->playlist.begin(); position != run->playlist.end(); ++position)
        if (position->pattern == pattern && position->active != 0 && ++seen == occurrence)
            return position;
    return run->playlist.end();
}

void entryFinish(ledPlaylistEntryT *entry)
{
    entry->repeat = 1;
    entry->remaining = 0;
    entry->active = 0;
}

void inactiveRemove(ledPatternRunT *run)
{
    run->playlist.remove_if([](const ledPlaylistEntryT &entry) { return entry.active == 0; });
}

// The next step of a stepping run's pattern; null when the pattern has
// ended, the run then being between patterns.
const ledPatternStepT *stepTake(ledPatternRunT *run)
{
    const std::vector<ledPatternStepT> &steps = run->current->pattern->steps;
    if (run->stepIndex < steps.size())
        return &steps[run->stepIndex++];
    timerHalt(run);
    run->state = LED_RUN_BETWEEN;
    return nullptr;
}

}  // namespace

uint32_t LedRunCreate(ledContextT *context, ledPatternRunT **created)
{
    auto *run = new ledPatternRunT{};
    run->handle = LedPatternHandleNext();
    run->context = context;
    run->state = LED_RUN_NEW;
    if (!context->runs.emplace(run->handle, run).second) {
        delete run;
        return LED_FAILURE;
    }
    *created = run;
    return LED_DONE;
}

uint32_t LedRunDestroy(ledPatternRunT *run)
{
    if (run->state != LED_RUN_NEW && run->state != LED_RUN_ARMED)
        return LED_BUSY;
    LedRunFree(run);
    return LED_DONE;
}

void LedRunFree(ledPatternRunT *run)
{
    if (run->group != nullptr)
        LedGroupRunRemove(run);
    timerDelete(run);
    while (!run->members.empty()) {
        ledLogicalT *led = run->members.begin()->second.led;
        LedLogicalForceDark(led);
        // A dark member is not made to leave by the force.
        if (led->run == run)
            LedRunLeave(led);
        run->members.erase(led->id);
    }
    LedRunJoinsCancel(run);
    run->context->runs.erase(run->handle);
    delete run;
}

uint32_t LedRunPatternAdd(ledPatternRunT *run, const ledPatternT *pattern, uint32_t repeat)
{
    run->playlist.push_back({pattern, repeat, repeat, 1});
    return LED_DONE;
}

uint32_t LedRunPatternRemove(ledPatternRunT *run, const ledPatternT *pattern, uint32_t occurrence)
{
    const auto position = entryNth(run, pattern, occurrence);
    if (position == run->playlist.end())
        return LED_NOT_FOUND;
    switch (run->state) {
    case LED_RUN_STEPPING:
        // The pass goes on; the entry goes at the next advance.
        entryFinish(&*position);
        return LED_DONE;
    case LED_RUN_BETWEEN:
        if (&*position == run->current) {
            entryFinish(run->current);
            return LedRunAdvance(run);
        }
        break;
    default:
        break;
    }
    if (&*position == run->current)
        run->current = nullptr;
    run->playlist.erase(position);
    return LED_DONE;
}

uint32_t LedRunArm(ledPatternRunT *run)
{
    switch (run->state) {
    case LED_RUN_NEW:
        if (timers().TimerCreate(armMs_f, FALSE, timerExpired, run->handle, &run->timer) !=
            SVR_STATUS_SUCCESS) {
            run->timer = 0;
            return LED_FAILURE;
        }
        break;
    case LED_RUN_IDLE:
    case LED_RUN_BETWEEN:
        break;
    default:
        return LED_DONE;
    }
    run->current = nullptr;
    run->state = LED_RUN_ARMED;
    return LED_DONE;
}

uint32_t LedRunStop(ledPatternRunT *run)
{
    switch (run->state) {
    case LED_RUN_STEPPING:
        // Cut short: the pattern ends here for the members that wait for
        // its end, and the followers show dark.
        timerHalt(run);
        run->state = LED_RUN_BETWEEN;
        LedRunLeaversRelease(run);
        LedRunStepApply(run, nullptr);
        break;
    case LED_RUN_ARMED:
    case LED_RUN_BETWEEN:
        break;
    default:
        return LED_DONE;
    }
    run->current = nullptr;
    run->stepIndex = 0;
    run->state = LED_RUN_IDLE;
    return LED_DONE;
}

uint32_t LedRunPurge(ledPatternRunT *run)
{
    if (run->state != LED_RUN_ARMED)
        return LED_BUSY;
    inactiveRemove(run);
    return LED_DONE;
}

void LedRunEnd(ledPatternRunT *run)
{
    if (run->state == LED_RUN_STEPPING) {
        LedRunStop(run);
        inactiveRemove(run);
    }
    LedRunLeaversRelease(run);
    timerDelete(run);
    run->current = nullptr;
    run->stepIndex = 0;
    run->state = LED_RUN_NEW;
}

uint32_t LedRunAdvance(ledPatternRunT *run)
{
    if (run->state != LED_RUN_BETWEEN)
        return LED_BUSY;
    auto position = run->playlist.begin();
    if (run->current != nullptr) {
        position = entryPosition(run, run->current);
        if (position == run->playlist.end())
            return LED_FAILURE;
        if (position->active != 0 && position->repeat != 0) {
            if (position->remaining != 0)
                --position->remaining;
            if (position->remaining == 0)
                position->active = 0;
        }
        position = position->active == 0 ? run->playlist.erase(position) : std::next(position);
    }
    while (position != run->playlist.end() && position->active == 0)
        position = run->playlist.erase(position);
    run->stepIndex = 0;
    if (position == run->playlist.end())
        return LedRunStop(run);
    run->current = &*position;
    return LED_DONE;
}

uint32_t LedRunStart(ledPatternRunT *run)
{
    if (run->state != LED_RUN_IDLE)
        return LED_FAILURE;
    run->state = LED_RUN_BETWEEN;
    run->current = nullptr;
    const uint32_t status = LedRunAdvance(run);
    if (run->state != LED_RUN_BETWEEN) {
        // Nothing left to play: its followers show dark.
        LedRunStepApply(run, nullptr);
        return status;
    }
    return LedRunPatternBegin(run);
}

uint32_t LedRunPatternBegin(ledPatternRunT *run)
{
    if (run->state != LED_RUN_BETWEEN || run->current == nullptr)
        return LED_FAILURE;
    run->state = LED_RUN_STEPPING;
    const ledPatternStepT *step = stepTake(run);
    LedRunMembersFollow(run);
    return LedRunStepApply(run, step);
}

uint32_t LedRunStepApply(ledPatternRunT *run, const ledPatternStepT *step)
{
    const ledValueT *value = step != nullptr && step->lit != 0 ? &step->value : nullptr;
    for (const auto &[id, member] : run->members)
        if (member.flag == LED_MEMBER_FOLLOWING && member.led->outputMode == LED_OUTPUT_PATTERN)
            LedVectorStep(member.led, value);
    if (step == nullptr)
        return LED_DONE;
    timerHalt(run);
    if (timers().TimerPeriodSet(run->timer, step->durationMs) == SVR_STATUS_SUCCESS &&
        timers().TimerStart(run->timer) == SVR_STATUS_SUCCESS)
        return LED_DONE;
    // No expiry would end the step: the run stops here, its followers dark.
    LedRunStop(run);
    return LED_FAILURE;
}

namespace {

// A step's time is up: the next step, or the pattern's end, where members
// waiting for it are let go and the group decides what follows.
void timerExpired(svrHandleT, uintptr_t argument)
{
    ledPatternRunT *run = LedRunFind(static_cast<uint32_t>(argument));
    if (run == nullptr || run->state != LED_RUN_STEPPING)
        return;
    const ledPatternStepT *step = stepTake(run);
    if (step != nullptr) {
        LedRunStepApply(run, step);
        return;
    }
    LedRunLeaversRelease(run);
    LedGroupRunBoundary(run);
}

}  // namespace

// Groups of pattern runs: started once every member LED is ready, kept in
// step at pattern boundaries (the runs start their next patterns, and
// their playlists again, together) and stopped at a boundary.
#include "led_server_pattern_int.h"

namespace {

// A group that neither runs nor stops keeps its runs in step trivially.
bool groupPacing(const ledGroupT *group)
{
    return group->state == LED_GROUP_RUNNING || group->state == LED_GROUP_STOPPING;
}

// Stopped runs (armed or idle) count as resting at a boundary.
bool runResting(const ledPatternRunT *run)
{
    return run->state == LED_RUN_ARMED || run->state == LED_RUN_IDLE;
}

bool allAtBoundary(const ledGroupT *group)
{
    if (!groupPacing(group))
        return true;
    for (const auto &[handle, run] : group->runs)
        if (!runResting(run) && run->state != LED_RUN_BETWEEN)
            return false;
    return true;
}

bool allResting(const ledGroupT *group)
{
    if (!groupPacing(group))
        return true;
    for (const auto &[handle, run] : group->runs)
        if (!runResting(run))
            return false;
    return true;
}

bool allReady(const ledGroupT *group)
{
    for (const auto &[handle, run] : group->runs)
        if (!LedRunMembersReady(run))
            return false;
    return true;
}

// Every run plays its playlist again from its start.
void runsRestart(ledGroupT *group)
{
    for (const auto &[handle, run] : group->runs) {
        LedRunStop(run);
        LedRunStart(run);
    }
}

// The runs waiting between patterns start their next ones together.
void patternsBegin(ledGroupT *group)
{
    for (const auto &[handle, run] : group->runs)
        if (run->state == LED_RUN_BETWEEN)
            LedRunPatternBegin(run);
}

// A waiting or stopping group becomes idle, its runs armed and rid of
// their finished entries, their followers dark; members waiting for a
// pattern's end leave, as no pattern plays until the next start.
uint32_t groupFinish(ledGroupT *group)
{
    if (group->state == LED_GROUP_IDLE)
        return LED_UNCHANGED;
    if (group->state != LED_GROUP_WAITING && group->state != LED_GROUP_STOPPING)
        return LED_FAILURE;
    uint32_t status = LED_DONE;
    for (const auto &[handle, run] : group->runs) {
        LedRunLeaversRelease(run);
        switch (run->state) {
        case LED_RUN_NEW:
            status = LED_BUSY;
            continue;
        case LED_RUN_STEPPING:
            LedRunStop(run);
            [[fallthrough]];
        case LED_RUN_IDLE:
        case LED_RUN_BETWEEN:
            LedRunArm(run);
            [[fallthrough]];
        case LED_RUN_ARMED:
            LedRunPurge(run);
            break;
        }
        LedRunStepApply(run, nullptr);
    }
    group->state = LED_GROUP_IDLE;
    return status;
}

uint32_t groupStopNow(ledGroupT *group)
{
    if (group->state == LED_GROUP_IDLE)
        return LED_UNCHANGED;
    if (group->state == LED_GROUP_RUNNING)
        group->state = LED_GROUP_STOPPING;
    return groupFinish(group);
}

}  // namespace

uint32_t LedGroupCreate(ledContextT *context, ledGroupT **created)
{
    auto *group = new ledGroupT{};
    group->handle = LedPatternHandleNext();
    group->context = context;
    group->state = LED_GROUP_IDLE;
    if (!context->groups.emplace(group->handle, group).second) {
        delete group;
        return LED_FAILURE;
    }
    *created = group;
    return LED_DONE;
}

void LedGroupDestroy(ledGroupT *group)
{
    groupStopNow(group);
    for (const auto &[handle, run] : group->runs)
        run->group = nullptr;
    group->context->groups.erase(group->handle);
    delete group;
}

uint32_t LedGroupRunAdd(ledGroupT *group, ledPatternRunT *run)
{
    if (run->group != nullptr)
        return LED_BUSY;
    const uint32_t status = LedRunArm(run);
    if (status != LED_DONE)
        return status;
    if (!group->runs.emplace(run->handle, run).second)
        return LED_FAILURE;
    run->group = group;
    // It starts with the group's next start of all its runs.
    if (group->state == LED_GROUP_WAITING || group->state == LED_GROUP_RUNNING)
        LedRunStop(run);
    return LED_DONE;
}

uint32_t LedGroupRunRemove(ledPatternRunT *run)
{
    ledGroupT *group = run->group;
    if (group == nullptr)
        return LED_BUSY;
    group->runs.erase(run->handle);
    run->group = nullptr;
    const bool wasNew = run->state == LED_RUN_NEW;
    LedRunEnd(run);
    // The run may have been the one the waiting group waited for.
    LedGroupMemberReady(group);
    return wasNew ? LED_BUSY : LED_DONE;
}

uint32_t LedGroupStart(ledGroupT *group)
{
    switch (group->state) {
    case LED_GROUP_IDLE:
        if (allReady(group)) {
            group->state = LED_GROUP_RUNNING;
            runsRestart(group);
            return LED_DONE;
        }
        group->state = LED_GROUP_WAITING;
        for (const auto &[handle, run] : group->runs)
            LedRunStop(run);
        return LED_DONE;
    case LED_GROUP_STOPPING:
        group->state = LED_GROUP_RUNNING;
        return LED_DONE;
    default:
        return LED_UNCHANGED;
    }
}

uint32_t LedGroupStop(ledGroupT *group)
{
    switch (group->state) {
    case LED_GROUP_WAITING:
        return groupFinish(group);
    case LED_GROUP_RUNNING:
        group->state = LED_GROUP_STOPPING;
        return allAtBoundary(group) ? groupFinish(group) : LED_DONE;
    default:
        return LED_UNCHANGED;
    }
}

// The last member to get ready starts the waiting group: it runs from
// here, so that its runs keep in step at their pattern boundaries.
void LedGroupMemberReady(ledGroupT *group)
{
    if (group->state != LED_GROUP_WAITING || !allReady(group))
        return;
    group->state = LED_GROUP_RUNNING;
    runsRestart(group);
}

void LedGroupRunBoundary(ledPatternRunT *run)
{
    ledGroupT *group = run->group;
    if (group != nullptr && group->state == LED_GROUP_STOPPING && allAtBoundary(group)) {
        groupFinish(group);
        return;
    }
    LedRunAdvance(run);
    const bool running = group != nullptr && group->state == LED_GROUP_RUNNING;
    if (running && run->state == LED_RUN_BETWEEN && allAtBoundary(group)) {
        patternsBegin(group);
        return;
    }
    if (running && run->state == LED_RUN_IDLE && allResting(group)) {
        runsRestart(group);
        return;
    }
    // Waits with its members dark for the others' boundaries.
    LedRunStepApply(run, nullptr);
}

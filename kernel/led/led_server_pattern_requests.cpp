// Primitives 6 and 9 to 18 of "LedControlService": LEDs joining pattern
// runs, runs and their playlists, groups of runs.
#include "led_server_pattern_int.h"

namespace {

const svrMsgBlockV1T &messages() { return ledSvrApiPt_g->messages; }

void replyWithHandle(svrHandleT transaction, svrHandleT message, uint32_t status,
                     uint32_t handle)
{
    messages().MsgClear(message);
    messages().MsgAddValue(message, status);
    messages().MsgAddValue(message, LedFailed(status) ? 0 : handle);
    SvrReplySend(ledSvrApiPt_g, transaction, message);
}

uint32_t join(uint32_t handle, uint32_t id, uint32_t runHandle)
{
    ledContextT *context = LedContextChooseB(handle);
    if (context == nullptr)
        return LED_FAILURE;
    ledPatternRunT *run = LedRunFind(runHandle);
    if (run == nullptr || run->context != context)
        return LED_NOT_FOUND;
    ledLogicalT *led = nullptr;
    const uint32_t status = LedLogicalObtain(context, handle, id, &led);
    return LedFailed(status) ? status : LedRunJoin(led, run);
}

// The request's run handle and pattern name (its length, then the name).
uint32_t runAndPatternTake(svrHandleT message, ledPatternRunT **run, const ledPatternT **pattern)
{
    valueT values[2] = {};
    if (!LedValuesTake(message, values, 2))
        return LED_BAD_ARGUMENT;
    *run = LedRunFind(values[0]);
    char name[LED_PATTERN_NAME_MAX + 1] = {};
    const bool nameFits = values[1] <= LED_PATTERN_NAME_MAX;
    if (nameFits &&
        messages().MsgRemoveStringBounded(message, name, values[1] + 1) != SVR_STATUS_SUCCESS)
        return LED_BAD_ARGUMENT;
    if (*run == nullptr)
        return LED_NOT_FOUND;
    *pattern = nameFits ? LedPatternFind(name) : nullptr;
    return *pattern == nullptr ? LED_NOT_FOUND : LED_DONE;
}

// A group and a run of its context, by the request's two handles.
uint32_t groupAndRunTake(svrHandleT message, ledGroupT **group, ledPatternRunT **run)
{
    valueT values[2] = {};
    if (!LedValuesTake(message, values, 2))
        return LED_BAD_ARGUMENT;
    *group = LedGroupFind(values[0]);
    if (*group == nullptr)
        return LED_NOT_FOUND;
    const auto found = (*group)->context->runs.find(values[1]);
    if (found == (*group)->context->runs.end())
        return LED_NOT_FOUND;
    *run = found->second;
    return LED_DONE;
}

uint32_t groupTake(svrHandleT message, ledGroupT **group)
{
    valueT handle = 0;
    if (!LedValuesTake(message, &handle, 1))
        return LED_BAD_ARGUMENT;
    *group = LedGroupFind(handle);
    return *group == nullptr ? LED_NOT_FOUND : LED_DONE;
}

}  // namespace

void LedRunJoinHandle(svrHandleT transaction, svrHandleT message)
{
    valueT values[3] = {};
    LedReply(transaction, message,
             LedValuesTake(message, values, 3) ? join(values[0], values[1], values[2])
                                               : LED_BAD_ARGUMENT);
}

void LedRunCreateHandle(svrHandleT transaction, svrHandleT message)
{
    valueT handle = 0;
    ledContextT *context = nullptr;
    uint32_t status =
        LedValuesTake(message, &handle, 1) ? LedContextChooseA(handle, &context) : LED_BAD_ARGUMENT;
    ledPatternRunT *run = nullptr;
    if (!LedFailed(status))
        status = context == nullptr ? LED_FAILURE : LedRunCreate(context, &run);
    replyWithHandle(transaction, message, status, run == nullptr ? 0 : run->handle);
}

void LedRunDestroyHandle(svrHandleT transaction, svrHandleT message)
{
    valueT handle = 0;
    uint32_t status = LED_BAD_ARGUMENT;
    if (LedValuesTake(message, &handle, 1)) {
        ledPatternRunT *run = LedRunFind(handle);
        status = run == nullptr ? LED_NOT_FOUND : LedRunDestroy(run);
    }
    LedReply(transaction, message, status);
}

void LedRunPatternAddHandle(svrHandleT transaction, svrHandleT message)
{
    ledPatternRunT *run = nullptr;
    const ledPatternT *pattern = nullptr;
    uint32_t status = runAndPatternTake(message, &run, &pattern);
    valueT repeat = 0;
    if (status == LED_DONE)
        status = LedValuesTake(message, &repeat, 1) ? LedRunPatternAdd(run, pattern, repeat)
                                                     : LED_BAD_ARGUMENT;
    LedReply(transaction, message, status);
}

void LedRunPatternRemoveHandle(svrHandleT transaction, svrHandleT message)
{
    ledPatternRunT *run = nullptr;
    const ledPatternT *pattern = nullptr;
    uint32_t status = runAndPatternTake(message, &run, &pattern);
    valueT occurrence = 0;
    if (status == LED_DONE)
        status = LedValuesTake(message, &occurrence, 1)
                     ? LedRunPatternRemove(run, pattern, occurrence)
                     : LED_BAD_ARGUMENT;
    LedReply(transaction, message, status);
}

void LedGroupCreateHandle(svrHandleT transaction, svrHandleT message)
{
    valueT handle = 0;
    ledContextT *context = nullptr;
    uint32_t status =
        LedValuesTake(message, &handle, 1) ? LedContextChooseA(handle, &context) : LED_BAD_ARGUMENT;
    ledGroupT *group = nullptr;
    if (!LedFailed(status))
        status = context == nullptr ? LED_FAILURE : LedGroupCreate(context, &group);
    replyWithHandle(transaction, message, status, group == nullptr ? 0 : group->handle);
}

void LedGroupDestroyHandle(svrHandleT transaction, svrHandleT message)
{
    ledGroupT *group = nullptr;
    const uint32_t status = groupTake(message, &group);
    if (status == LED_DONE)
        LedGroupDestroy(group);
    LedReply(transaction, message, status);
}

void LedGroupRunAddHandle(svrHandleT transaction, svrHandleT message)
{
    ledGroupT *group = nullptr;
    ledPatternRunT *run = nullptr;
    const uint32_t status = groupAndRunTake(message, &group, &run);
    LedReply(transaction, message, status == LED_DONE ? LedGroupRunAdd(group, run) : status);
}

void LedGroupRunRemoveHandle(svrHandleT transaction, svrHandleT message)
{
    ledGroupT *group = nullptr;
    ledPatternRunT *run = nullptr;
    const uint32_t status = groupAndRunTake(message, &group, &run);
    LedReply(transaction, message, status == LED_DONE ? LedGroupRunRemove(run) : status);
}

void LedGroupStartHandle(svrHandleT transaction, svrHandleT message)
{
    ledGroupT *group = nullptr;
    const uint32_t status = groupTake(message, &group);
    LedReply(transaction, message, status == LED_DONE ? LedGroupStart(group) : status);
}

void LedGroupStopHandle(svrHandleT transaction, svrHandleT message)
{
    ledGroupT *group = nullptr;
    const uint32_t status = groupTake(message, &group);
    LedReply(transaction, message, status == LED_DONE ? LedGroupStop(group) : status);
}

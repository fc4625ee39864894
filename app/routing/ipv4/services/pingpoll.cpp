// Ping poll records: the table by poll number, their free list, and the
// operations that create, change, enable, disable, reset and delete them.
#include <cstdarg>
#include <cstring>

#include "pingpollint.h"
#include "utlfree.h"
#include "utlmsg.h"

pingPollT *pingPollTable_g[PING_POLL_MAX + 1];

namespace {

utlFreeListT pollList_f;

constexpr pingPollSettingsT DEFAULTS_f = [] {
    pingPollSettingsT settings{};
    settings.normalInterval = PING_POLL_NORMAL_DEFAULT;
    settings.criticalInterval = PING_POLL_CRITICAL_DEFAULT;
    settings.sampleSize = PING_POLL_SAMPLE_DEFAULT;
    settings.failCount = PING_POLL_FAIL_DEFAULT;
    settings.upCount = PING_POLL_UP_DEFAULT;
    settings.timeout = PING_POLL_TIMEOUT_DEFAULT;
    settings.family = PING_ADDR_IP;
    settings.length = PING_POLL_LENGTH_DEFAULT;
    return settings;
}();

// Window all ones (every position a reply), index 0, counters 0.
void windowClear_f(pingPollT *record)
{
    std::memset(record->window, 0xff, sizeof record->window);
    record->windowIndex = 0;
    record->upStateEntered = 0;
    record->downStateEntered = 0;
    record->pingsSent = 0;
    record->pingsFailedUpstate = 0;
    record->pingsFailedDownstate = 0;
    record->upCountCurrent = 0;
    record->failCountCurrent = 0;
}

}  // namespace

void pingPollIntervalRestart(pingPollT *record, uint32_t seconds)
{
    utlTimerStop(&record->intervalTimer);
    utlTimerTimeoutSet(&record->intervalTimer, seconds);
    utlTimerStart(&record->intervalTimer);
}

void pingPollInit()
{
    for (uint32_t poll = 1; poll <= PING_POLL_MAX; ++poll)
        pingPollDelete(poll);
    if (pollList_f.magic != UTL_FREE_MAGIC)
        utlFreeListCreate(&pollList_f, sizeof(pingPollT));
    pingPollTriggerRegister();
}

pingPollT *pingPollGet(uint32_t poll)
{
    if (poll == 0 || poll > PING_POLL_MAX)
        return nullptr;
    return pingPollTable_g[poll];
}

uint32_t pingPollCreate(uint32_t poll, const pingPollSettingsT *settings)
{
    if (poll == 0 || poll > PING_POLL_MAX || pingPollTable_g[poll] != nullptr)
        return 0;
    auto *record = static_cast<pingPollT *>(utlFreeListGet(&pollList_f));
    if (record == nullptr)
        return 0;
    *record = pingPollT{};
    record->magic = PING_POLL_MAGIC;
    record->poll = poll;
    record->state = PING_POLL_DISABLED;
    record->settings = *settings;
    windowClear_f(record);
    utlTimerInit(&record->intervalTimer, PING_POLL_TICK_QUEUE, pingPollTimerExpired, poll);
    pingPollTable_g[poll] = record;
    return 1;
}

uint32_t pingPollSettingsGet(int32_t poll, pingPollSettingsT *settings)
{
    if (poll == -1) {
        *settings = DEFAULTS_f;
        return 1;
    }
    const pingPollT *record = pingPollGet(static_cast<uint32_t>(poll));
    if (record == nullptr)
        return 0;
    *settings = record->settings;
    return 1;
}

void pingPollSettingsSet(uint32_t poll, const pingPollSettingsT *settings)
{
    pingPollT *record = pingPollGet(poll);
    if (record == nullptr)
        return;
    record->settings = *settings;
    if (record->state != PING_POLL_DISABLED)
        pingPollReset(poll);
}

void pingPollDelete(uint32_t poll)
{
    pingPollT *record = pingPollGet(poll);
    if (record == nullptr)
        return;
    pingPollTable_g[poll] = nullptr;
    utlTimerStop(&record->intervalTimer);
    *record = pingPollT{};
    utlFreeListPut(&pollList_f, record);
}

void pingPollEnable(uint32_t poll, uint32_t debug, uint32_t handle)
{
    pingPollT *record = pingPollGet(poll);
    if (record == nullptr)
        return;
    if (debug != 0) {
        record->debug = 1;
        record->debugHandle = handle;
        return;
    }
    record->state = PING_POLL_UP;
    pingPollReset(poll);
}

void pingPollDisable(uint32_t poll, uint32_t debug)
{
    pingPollT *record = pingPollGet(poll);
    if (record == nullptr)
        return;
    if (debug != 0) {
        record->debug = 0;
        record->debugHandle = 0;
        return;
    }
    record->state = PING_POLL_DISABLED;
    utlTimerStop(&record->intervalTimer);
}

void pingPollReset(uint32_t poll)
{
    pingPollT *record = pingPollGet(poll);
    if (record == nullptr)
        return;
    windowClear_f(record);
    if (record->state != PING_POLL_DISABLED) {
        record->state = PING_POLL_UP;
        pingPollIntervalRestart(record, record->settings.criticalInterval);
    }
}

void pingPollDisableAll()
{
    for (uint32_t poll = 1; poll <= PING_POLL_MAX; ++poll) {
        pingPollDisable(poll, 1);
        pingPollDisable(poll, 0);
    }
}

void pingPollMsg(uint32_t handle, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(handle, utlMsgCodeMake(severity, PING_MODULE_ID, number), arguments);
    va_end(arguments);
}

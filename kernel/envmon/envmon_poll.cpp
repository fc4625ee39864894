// The polls: the bays' poll (modules inserted and removed, their fault
// lines) on each change interrupt and 3 s after a bay's device was made,
// and the chips' hardware-status poll every 10 s, the first 15 s after the
// start-up (all of them the board description's "envmon_speedup" times
// sooner); the variables' alarms and the counting of failed reads that
// both share.
#include <algorithm>
#include <string>

#include "board_description.h"
#include "envmon_driver.h"
#include "envmon_server_int.h"
#include "svr_timer.h"

static constexpr char utlSourceName_f[] = "envmon_poll";

namespace {

constexpr uint64_t bayPollMs_f = 3000;
constexpr uint64_t statusPeriodMs_f = 10000;
constexpr uint64_t statusStartMs_f = 15000;

constexpr char textVariableFailed_f[] = "Env Mon : Unable to read variable status. Desc=%s";
constexpr char textVariableSuspended_f[] = "Env Mon : %s, too many fails, logging suspended";
constexpr char textVariableResumed_f[] = "Env Mon : %s, read ok, logging resumed";
constexpr char textDeviceFailed_f[] =
    "Env Mon : Unable to read hardware status. Device Id=%u Loc=%u";
constexpr char textDeviceSuspended_f[] =
    "Env Mon : Device Id=%u Loc=%u too many fails, logging suspended";
constexpr char textDeviceResumed_f[] = "Env Mon : Device Id=%u Loc=%u read ok, logging resumed";

svrHandleT bayTimers_f[2] = {};
svrHandleT statusTimer_f = 0;
svrHandleT startTimer_f = 0;

// A bay's fault bits in the status byte (bay 1 in the low nibble).
struct bayBitsT {
    uint32_t location;
    uint32_t shift;
    uint32_t bay;        // the hooks' and bay records' index
    uint32_t recordKind;  // the added notification's type word
};
constexpr bayBitsT bays_f[] = {
    {ENVMON_LOCATION_BAY1, 0, 0, ENVMON_KIND_BAY1},
    {ENVMON_LOCATION_BAY2, 4, 1, ENVMON_KIND_BAY2},
};

bool timerRunning(svrHandleT timer)
{
    BOOL running = FALSE;
    return TimerIsRunning(timer, &running) == SVR_STATUS_SUCCESS && running;
}

void statusSend(const envmonVariableT *variable, uint32_t state, const envmonReadingT &reading,
                const envmonTextT *text)
{
    envmonEventT event;
    event.id = variable->id;
    event.flag = state;
    event.reading = reading;
    if (text != nullptr)
        for (size_t i = 0; i + 1 < event.text.size() && i < text->size() && (*text)[i] != 0; ++i)
            event.text[i] = (*text)[i];
    EnvmonServerStatusReport(&event);
}

void variableCount(envmonVariableT *variable, BOOL ok)
{
    const envmonFailNoteT note =
        EnvmonFailCount(&variable->totalFails, &variable->consecutiveFails, ok);
    if (note.readState >= 0)
        EnvmonServerReadStateReport(static_cast<uint32_t>(note.readState));
    const char *description = variable->description.data();
    if (note.message == ENVMON_FAIL_MESSAGE_FAILED)
        ENVMON_LOG(textVariableFailed_f, description);
    else if (note.message == ENVMON_FAIL_MESSAGE_SUSPENDED)
        ENVMON_LOG(textVariableSuspended_f, description);
    else if (note.message == ENVMON_FAIL_MESSAGE_RESUMED)
        ENVMON_LOG(textVariableResumed_f, description);
}

void deviceCount(envmonInstanceT *instance, BOOL ok)
{
    const envmonFailNoteT note =
        EnvmonFailCount(&instance->totalFails, &instance->consecutiveFails, ok);
    if (note.readState >= 0)
        EnvmonServerReadStateReport(static_cast<uint32_t>(note.readState));
    const uint32_t id = instance->deviceId;
    const uint32_t location = instance->location;
    if (note.message == ENVMON_FAIL_MESSAGE_FAILED)
        ENVMON_LOG(textDeviceFailed_f, id, location);
    else if (note.message == ENVMON_FAIL_MESSAGE_SUSPENDED)
        ENVMON_LOG(textDeviceSuspended_f, id, location);
    else if (note.message == ENVMON_FAIL_MESSAGE_RESUMED)
        ENVMON_LOG(textDeviceResumed_f, id, location);
}

// A variable's reading: TRUE when read and converted with its decimals.
BOOL valueRead(const envmonVariableT *variable, envmonTextT *text, envmonReadingT *reading,
               bool *read)
{
    const envmonInstanceT *instance = variable->instance;
    text->fill(0);
    *read = EnvmonValueRead(instance->kind, instance->device, variable->channel,
                            variable->pulseFactor, text) == ENVMON_DRIVER_OK;
    int32_t value = 0;
    const BOOL converted =
        *read && EnvmonValueTextParse(text->data(), variable->decimals, &value) ? TRUE : FALSE;
    *reading = {converted ? 1u : 0u, variable->decimals, converted ? value : 0};
    return converted;
}

// One examination of a variable whose fault is known at once (the bays'
// lines): a raised alarm goes out with no reading.
void alarmExamine(envmonVariableT *variable, BOOL fault)
{
    switch (EnvmonAlarmStep(&variable->normal, timerRunning(variable->timer) ? TRUE : FALSE,
                            fault)) {
    case envmonAlarmStepT::Raise:
        statusSend(variable, 1, {}, nullptr);
        break;
    case envmonAlarmStepT::CancelSilently:
        TimerStop(variable->timer);
        break;
    case envmonAlarmStepT::StartClear:
        TimerStart(variable->timer);
        break;
    case envmonAlarmStepT::None:
        break;
    }
}

// A chip's variable with a fault while normal: the alarm stands only when
// the reading is beyond its limits (a reading that cannot be had keeps it
// without a word).
void chipFaultRaise(envmonVariableT *variable)
{
    envmonTextT text;
    envmonReadingT reading;
    bool read = false;
    const BOOL converted = valueRead(variable, &text, &reading, &read);
    if (read && EnvmonLimitCheck(variable->upperText.data(), variable->lowerText.data(),
                                 text.data(), variable->type)) {
        variable->normal = 1;
    } else if (read) {
        statusSend(variable, 1, reading, &text);
    }
    variableCount(variable, converted);
}

void chipVariableExamine(envmonVariableT *variable, uint32_t status, uint32_t deviceFlag)
{
    const uint32_t bits =
        variable->channel == 0 ? deviceFlag : status & EnvmonChannelBit(variable->channel);
    if (bits == 0) {
        if (EnvmonAlarmStep(&variable->normal, FALSE, FALSE) == envmonAlarmStepT::StartClear)
            TimerStart(variable->timer);
        // A good status ends the variable's failed reads quietly: read
        // state 1, but no "logging resumed" message (that one follows a
        // value read).
        if (variable->consecutiveFails != 0) {
            EnvmonServerReadStateReport(1);
            variable->consecutiveFails = 0;
        }
        return;
    }
    if (variable->normal == 0)
        return;
    if (EnvmonAlarmStep(&variable->normal, timerRunning(variable->timer) ? TRUE : FALSE, TRUE) ==
        envmonAlarmStepT::CancelSilently) {
        TimerStop(variable->timer);
        return;
    }
    chipFaultRaise(variable);
}

void bayInsertionCheck(const bayBitsT &bay, uint8_t status)
{
    if (EnvmonInstanceAt(bay.location) != nullptr ||
        (status >> bay.shift & ENVMON_BAY_ABSENT) != 0)
        return;
    const uint32_t moduleType = EnvmonBayModuleTypeRead(bay.location);
    uint32_t boardId = 0;
    if (moduleType == 0 || !EnvmonBayModuleAnnounce(bay.location, &boardId))
        return;
    envmonInstanceT *instance = EnvmonBayMonitorsCreate(boardId, bay.location, moduleType);
    if (instance == nullptr)
        return;
    EnvmonVariablesEach(instance, [](envmonVariableT *variable) {
        const envmonMonitorT record = EnvmonVariableRecord(variable);
        EnvmonServerAddedNotify(&record);
    });
}

void bayRemovalCheck(const bayBitsT &bay, uint8_t status)
{
    envmonInstanceT *instance = EnvmonInstanceAt(bay.location);
    if (instance == nullptr || (status >> bay.shift & ENVMON_BAY_ABSENT) == 0)
        return;
    EnvmonVariablesEach(instance,
                        [](envmonVariableT *variable) { EnvmonServerRemovedNotify(variable->id); });
    EnvmonInstanceDestroy(instance);
    EnvmonModuleRemovedHookRun(bay.bay);
}

void bayFaultsCheck(const bayBitsT &bay, uint8_t status)
{
    envmonInstanceT *instance = EnvmonInstanceAt(bay.location);
    if (instance == nullptr || timerRunning(bayTimers_f[bay.bay]))
        return;
    const uint32_t lines = status >> bay.shift;
    EnvmonVariablesEach(instance, [lines](envmonVariableT *variable) {
        BOOL fault = FALSE;
        if (variable->type == ENVMON_KIND_VOLTAGE)
            fault = (lines & ENVMON_BAY_VOLTAGE_FAILED) != 0 ? TRUE : FALSE;
        else if (variable->type == ENVMON_KIND_TEMPERATURE)
            fault = (lines & ENVMON_BAY_TEMPERATURE_GOOD) == 0 ? TRUE : FALSE;
        else if (variable->type == ENVMON_KIND_FAN)
            fault = (lines & ENVMON_BAY_FANS_GOOD) == 0 ? TRUE : FALSE;
        alarmExamine(variable, fault);
    });
}

void bayTimerExpired(svrHandleT, uintptr_t) { EnvmonBayPoll(); }
void statusTimerExpired(svrHandleT, uintptr_t) { EnvmonHardwareStatusPoll(); }
void startTimerExpired(svrHandleT, uintptr_t) { TimerStart(statusTimer_f); }

}  // namespace

BOOL EnvmonPollTimersCreate()
{
    // No description, or one that cannot be read, keeps the periods.
    boardDescriptionT board;
    std::string reason;
    const uint64_t speedup =
        BoardDescriptionRead(&board, &reason) ? std::max<uint32_t>(board.envmonSpeedup, 1) : 1;
    for (svrHandleT &timer : bayTimers_f)
        if (TimerCreate(bayPollMs_f / speedup, FALSE, bayTimerExpired, 0, &timer) !=
            SVR_STATUS_SUCCESS)
            return FALSE;
    return TimerCreate(statusPeriodMs_f / speedup, TRUE, statusTimerExpired, 0, &statusTimer_f) ==
                       SVR_STATUS_SUCCESS &&
                   TimerCreate(statusStartMs_f / speedup, FALSE, startTimerExpired, 0,
                               &startTimer_f) == SVR_STATUS_SUCCESS
               ? TRUE
               : FALSE;
}

void EnvmonHardwareStatusPollStart() { TimerStart(startTimer_f); }

void EnvmonBayPollTimerStart(uint32_t bayCode)
{
    for (const bayBitsT &bay : bays_f)
        if (bay.location == bayCode && bayTimers_f[bay.bay] != 0) {
            TimerStop(bayTimers_f[bay.bay]);
            TimerStart(bayTimers_f[bay.bay]);
        }
}

void EnvmonBayPoll()
{
    uint8_t status = 0;
    if (!EnvmonBayStatusRead(&status))
        return;
    for (const bayBitsT &bay : bays_f)
        bayInsertionCheck(bay, status);
    for (const bayBitsT &bay : bays_f)
        bayRemovalCheck(bay, status);
    for (const bayBitsT &bay : bays_f)
        bayFaultsCheck(bay, status);
}

void EnvmonHardwareStatusPoll()
{
    EnvmonInstancesEach([](envmonInstanceT *instance) {
        if (instance->location == ENVMON_LOCATION_BAY1 ||
            instance->location == ENVMON_LOCATION_BAY2)
            return;
        uint32_t status = 0;
        uint32_t deviceFlag = 0;
        const uint32_t result =
            EnvmonStatusRead(instance->kind, instance->device, &status, &deviceFlag);
        deviceCount(instance, result != ENVMON_DRIVER_FAILED ? TRUE : FALSE);
        if (result != ENVMON_DRIVER_OK)
            return;
        EnvmonVariablesEach(instance, [status, deviceFlag](envmonVariableT *variable) {
            chipVariableExamine(variable, status, deviceFlag);
        });
    });
}

void EnvmonVariableTimerExpired(svrHandleT, uintptr_t argument)
{
    auto *variable = reinterpret_cast<envmonVariableT *>(argument);
    if (!EnvmonVariableReads(variable)) {
        statusSend(variable, 0, {}, nullptr);
        variableCount(variable, TRUE);
        return;
    }
    envmonTextT text;
    envmonReadingT reading;
    bool read = false;
    const BOOL converted = valueRead(variable, &text, &reading, &read);
    if (converted)
        statusSend(variable, 0, reading, &text);
    variableCount(variable, converted);
}

// Internals of the environment monitor shared by its files. Everything here
// runs on the service's thread.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "envmon_model.h"
#include "envmon_server.h"
#include "envmon_values.h"

// The server API object the component got at start-up.
extern const svrApiV1T *envmonSvrApiPt_g;

// A new message; a creation failure is an assertion.
svrHandleT EnvmonServerMessageCreate();
// Sends the reply and ends the request's transaction.
inline void EnvmonServerReply(svrHandleT transaction, svrHandleT message)
{
    SvrReplySend(envmonSvrApiPt_g, transaction, message);
}

// Whether value is one of the entries of list (an array of numbers).
template <typename List> bool EnvmonListed(const List &list, uint32_t value)
{
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

// ---------------------------------------------------------------- log

// An event record for the log (type 1, codes 1 and 5) naming `source` and
// `line`, the text formed from format (at most 255 characters).
void EnvmonLog(const char *source, uint32_t line, const char *format, ...);

// Logs from the calling file and line; the file defines its source name
// first: static constexpr char utlSourceName_f[] = "envmon_poll";
#define ENVMON_LOG(...) EnvmonLog(utlSourceName_f, __LINE__, __VA_ARGS__)

// ---------------------------------------------------------------- the model

// Device Ids run from 1 to 255; the service holds at most
// ENVMON_MONITORS_MAX variables in all.
inline constexpr uint32_t ENVMON_DEVICE_ID_MAX = 255;
inline constexpr uint32_t ENVMON_DESCRIPTION_MAX = 30;

// Creates the empty instance list (destroying any devices it held): FALSE
// when it cannot be made. Until it exists every instance creation fails.
BOOL EnvmonInstanceListCreate();
// Destroys every device and the list itself.
void EnvmonInstanceListDestroy();
// A new device with the smallest free Device Id, in the list by Device Id:
// nullptr, with "EnvMon: Unable to create instance. Device Id=%u Loc=%u"
// logged, without the list, without a free Device Id or memory.
envmonInstanceT *EnvmonInstanceCreate(uint32_t location, uint32_t kind, uint32_t device,
                                      uint32_t interruptMask, uint32_t deviceFlagMask);
// Deletes the device's variables with their timers and the device.
void EnvmonInstanceDestroy(envmonInstanceT *instance);

// A variable's table entry (EnvmonVariableCreate's arguments after the
// instance).
struct envmonVariableDefT {
    uint8_t channel;
    const char *description;
    uint32_t type;
    uint32_t unit;
    uint32_t index;
    uint32_t variableClass;
    uint32_t decimals;
    int32_t upper;
    int32_t nominal;
    int32_t lower;
    int32_t spare;
    uint8_t pulseFactor;
    uint8_t fanDivisor;
};
// A new variable of the instance with the next id of the run: nullptr, with
// "EnvMon: Unable to create variable. Desc=%s" logged, for no instance, a
// description over 30 characters, ids or room used up (40 variables), a
// fan reading without pulse factor or limits whose texts cannot be formed.
envmonVariableT *EnvmonVariableCreate(envmonInstanceT *instance,
                                      const envmonVariableDefT &definition);

// The number of variables of all devices.
uint32_t EnvmonVariableCount();
// Walks the devices in Device Id order, and each device's variables in id
// order (nothing without the list).
template <typename Function> void EnvmonInstancesEach(Function function);
template <typename Function> void EnvmonVariablesEach(envmonInstanceT *instance, Function function);
// The device at a location (the first in Device Id order), or nullptr.
envmonInstanceT *EnvmonInstanceAt(uint32_t location);
// The variable of that id among all devices, or nullptr.
envmonVariableT *EnvmonVariableFind(uint32_t id);

// The instance list, for the walks above.
utlContainerT *EnvmonInstanceList();

template <typename Function> void EnvmonVariablesEach(envmonInstanceT *instance, Function function)
{
    utlContainerIteratorT iterator;
    UtlContainerSortedIteratorCreate(&iterator, instance->variables, UTL_ITERATOR_FORWARD);
    while (void *item = UtlContainerSortedIteratorNext(&iterator))
        function(static_cast<envmonVariableT *>(item));
    UtlContainerSortedIteratorRelease(&iterator);
}

template <typename Function> void EnvmonInstancesEach(Function function)
{
    utlContainerT *list = EnvmonInstanceList();
    if (list == nullptr)
        return;
    utlContainerIteratorT iterator;
    UtlContainerSortedIteratorCreate(&iterator, list, UTL_ITERATOR_FORWARD);
    while (void *item = UtlContainerSortedIteratorNext(&iterator))
        function(static_cast<envmonInstanceT *>(item));
    UtlContainerSortedIteratorRelease(&iterator);
}

// The client's record of a variable (primitive 0 and the added
// notification): the type word is 4 or 5 for every variable of a device in
// bay 1 or 2.
envmonMonitorT EnvmonVariableRecord(const envmonVariableT *variable);
// Whether the variable carries a reading (classes 3 to 5).
inline bool EnvmonVariableReads(const envmonVariableT *variable)
{
    return variable->variableClass >= ENVMON_CLASS_SENSOR_FIRST &&
           variable->variableClass <= ENVMON_CLASS_SENSOR_LAST;
}

// ---------------------------------------------------------------- the tables

// The board's monitors: the instance list, the LM85's seven variables, the
// modules present in the bays and the uplink modules. TRUE when everything
// was made; what could be made is kept either way.
BOOL EnvmonBoardMonitorsCreate();
// An uplink module's monitor (board id, I2C logical index of its chip):
// nullptr for a board that cannot be read, a type without a monitor or no
// instance.
envmonInstanceT *EnvmonUplinkMonitorsCreate(uint32_t boardId, uint32_t logicalIndex);
// A bay module's device (bay code ENVMON_LOCATION_BAY1 or _BAY2) with its
// variables, its bay's poll timer started: nullptr for a module type or
// bay it does not know, or no instance.
envmonInstanceT *EnvmonBayMonitorsCreate(uint32_t boardId, uint32_t bayCode,
                                         uint32_t moduleType);
// The bay's module hook (0 for bay 1), then its record's board id from the
// unit information service; FALSE when the record has none.
BOOL EnvmonBayModuleAnnounce(uint32_t bayCode, uint32_t *boardId);

// ---------------------------------------------------------------- the polls and alarms

// What the alarm state machine does for one examination of a variable.
enum class envmonAlarmStepT {
    None,            // nothing changes
    Raise,           // normal -> alarm: report state 1
    CancelSilently,  // normal -> alarm while the clear timer ran: it stops, nothing is sent
    StartClear,      // alarm -> normal: the clear timer starts
};
// The step for a variable's normal flag and clear timer on a fault seen or
// not; sets the flag.
envmonAlarmStepT EnvmonAlarmStep(uint32_t *normal, BOOL timerRunning, BOOL fault);

// What a counted read asks for.
struct envmonFailNoteT {
    int32_t readState = -1;  // the read-state notification to send, -1 none
    uint32_t message = 0;    // ENVMON_FAIL_MESSAGE_*
};
inline constexpr uint32_t ENVMON_FAIL_MESSAGE_NONE = 0;
inline constexpr uint32_t ENVMON_FAIL_MESSAGE_FAILED = 1;
inline constexpr uint32_t ENVMON_FAIL_MESSAGE_SUSPENDED = 2;
inline constexpr uint32_t ENVMON_FAIL_MESSAGE_RESUMED = 3;
// Counts a read into a device's or variable's counters: the first failure
// tells read state 0 and the first success after failures 1; failures log
// until the third, which suspends the log, and a success after that
// resumes it.
envmonFailNoteT EnvmonFailCount(uint32_t *totalFails, uint32_t *consecutiveFails, BOOL ok);

// The service's timers: the bays' poll timers, the hardware-status timer and
// its start timer. FALSE when one cannot be made.
BOOL EnvmonPollTimersCreate();
// Starts the first hardware-status poll 15 s + 10 s from now.
void EnvmonHardwareStatusPollStart();
// Starts a bay's 3 s poll timer (bay code).
void EnvmonBayPollTimerStart(uint32_t bayCode);
// The bays' poll: insertions, removals and the modules' fault lines.
void EnvmonBayPoll();
// The chips' alarm registers, every 10 s.
void EnvmonHardwareStatusPoll();
// A variable's clear timer ran out: the alarm is cleared.
void EnvmonVariableTimerExpired(svrHandleT timer, uintptr_t variable);
// The bays' change interrupt, set up to run the bay poll: FALSE when it
// cannot be.
BOOL EnvmonBayInterruptSetUp();

// Initialises the devices' chips (masks, temperature mode, fan divisors,
// limits, start): FALSE when the last step of the last device failed.
BOOL EnvmonChipsInitialise();

// ---------------------------------------------------------------- requests and notifications

// Primitives 0 to 4.
void EnvmonServerListGetHandle(svrHandleT transaction, svrHandleT request);
void EnvmonServerReadingGetHandle(svrHandleT transaction, svrHandleT request);
void EnvmonServerLimitsSetHandle(svrHandleT transaction, svrHandleT request);
void EnvmonServerStatusGetHandle(svrHandleT transaction, svrHandleT request);
void EnvmonServerLimitsTextSetHandle(svrHandleT transaction, svrHandleT request);

// Primitives 5 to 8: enter the subscriber in that primitive's list (once);
// the stop handler takes it out of any.
BOOL EnvmonServerStatusNotifyHandle(svrHandleT notificationHandle, svrHandleT request);
BOOL EnvmonServerAddedNotifyHandle(svrHandleT notificationHandle, svrHandleT request);
BOOL EnvmonServerRemovedNotifyHandle(svrHandleT notificationHandle, svrHandleT request);
BOOL EnvmonServerReadStateNotifyHandle(svrHandleT notificationHandle, svrHandleT request);
void EnvmonServerNotifyStop(svrHandleT notificationHandle);
// Forgets every subscriber (start-up).
void EnvmonServerSubscribersClear();
// Tell the subscribers of each kind.
void EnvmonServerStatusReport(const envmonEventT *event);
void EnvmonServerReadStateReport(uint32_t value);
void EnvmonServerAddedNotify(const envmonMonitorT *monitor);
void EnvmonServerRemovedNotify(uint32_t id);

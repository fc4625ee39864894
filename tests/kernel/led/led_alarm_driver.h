// The alarm LED as the application drives it through the LED control
// client: one group, one program and a count of raised alarms. The first
// raise builds the group and program and attaches the program to the LED,
// undoing the steps already done, in reverse order, when one fails; the
// last clear takes it all down again. Used by the tests to run the
// sequences against a service step by step.
#pragma once

#include <cstdint>
#include <iterator>

#include "led_interface.h"

struct ledAlarmDriverT {
    uint32_t led;  // the alarm LED's instance
    uint32_t clientId = 0;
    uint32_t group = 0;
    uint32_t program = 0;
    uint32_t count = 0;
};

using ledAlarmStepT = int32_t (*)(ledAlarmDriverT *alarm, const char *name);

// The first raise's steps in order, and the undo of each.
inline constexpr ledAlarmStepT LED_ALARM_FIRST_RAISE[] = {
    [](ledAlarmDriverT *a, const char *) { return LedIfaceGroupCreate(0, &a->group); },
    [](ledAlarmDriverT *a, const char *) { return LedIfaceProgramCreate(0, &a->program); },
    [](ledAlarmDriverT *a, const char *) { return LedIfaceGroupProgramLink(a->group, a->program); },
    [](ledAlarmDriverT *a, const char *n) { return LedIfaceProgramEntryAdd(a->program, n, 0); },
    [](ledAlarmDriverT *a, const char *) {
        return LedIfaceProgramAttach(a->clientId, a->led, a->program);
    },
    [](ledAlarmDriverT *a, const char *) { return LedIfaceGroupStart(a->group); },
};
inline constexpr ledAlarmStepT LED_ALARM_FIRST_RAISE_UNDO[] = {
    [](ledAlarmDriverT *a, const char *) { return LedIfaceGroupDelete(a->group); },
    [](ledAlarmDriverT *a, const char *) { return LedIfaceProgramDelete(a->program); },
    [](ledAlarmDriverT *a, const char *) {
        return LedIfaceGroupProgramUnlink(a->group, a->program);
    },
    [](ledAlarmDriverT *a, const char *n) { return LedIfaceProgramEntryRemove(a->program, n, 1); },
    [](ledAlarmDriverT *a, const char *) { return LedIfaceDefaultRestore(a->clientId, a->led); },
};
// The last clear's steps in order.
inline constexpr ledAlarmStepT LED_ALARM_LAST_CLEAR[] = {
    [](ledAlarmDriverT *a, const char *) { return LedIfaceGroupStop(a->group); },
    [](ledAlarmDriverT *a, const char *) { return LedIfaceDefaultRestore(a->clientId, a->led); },
    [](ledAlarmDriverT *a, const char *n) { return LedIfaceProgramEntryRemove(a->program, n, 1); },
    [](ledAlarmDriverT *a, const char *) {
        return LedIfaceGroupProgramUnlink(a->group, a->program);
    },
    [](ledAlarmDriverT *a, const char *) { return LedIfaceProgramDelete(a->program); },
    [](ledAlarmDriverT *a, const char *) { return LedIfaceGroupDelete(a->group); },
};

inline int32_t LedAlarmRaise(ledAlarmDriverT *alarm, const char *name)
{
    if (alarm->clientId == 0) {
        const int32_t status = LedIfaceOpen(&alarm->clientId, alarm->led, nullptr, nullptr);
        if (status < 0)
            return status;
    }
    if (alarm->count != 0) {
        const int32_t status = LedIfaceProgramEntryAdd(alarm->program, name, 0);
        if (status >= 0)
            ++alarm->count;
        return status;
    }
    for (uint32_t done = 0; done < std::size(LED_ALARM_FIRST_RAISE); ++done) {
        const int32_t status = LED_ALARM_FIRST_RAISE[done](alarm, name);
        if (status < 0) {
            while (done-- > 0)
                LED_ALARM_FIRST_RAISE_UNDO[done](alarm, name);
            return status;
        }
    }
    ++alarm->count;
    return LED_STATUS_SUCCESS;
}

// Clearing the last alarm takes everything down; any other only removes
// its entry. The count stays when a step fails.
inline int32_t LedAlarmClear(ledAlarmDriverT *alarm, const char *name)
{
    if (alarm->count == 0)
        return LED_STATUS_SUCCESS;
    if (alarm->count == 1) {
        for (const ledAlarmStepT step : LED_ALARM_LAST_CLEAR) {
            const int32_t status = step(alarm, name);
            if (status < 0)
                return status;
        }
    } else {
        const int32_t status = LedIfaceProgramEntryRemove(alarm->program, name, 1);
        if (status < 0)
            return status;
    }
    --alarm->count;
    return LED_STATUS_SUCCESS;
}

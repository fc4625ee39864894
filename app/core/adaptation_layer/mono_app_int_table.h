// Interrupt dispatch's own records: the interrupt table and the objects of
// the task "interrupt", shared by registration and the task's loop.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "mono_app_int.h"

// Commands of the interrupt devices' control register write.
inline constexpr uint32_t MONO_APP_INTERRUPT_ENABLE = 0;   // acknowledge and unmask
inline constexpr uint32_t MONO_APP_INTERRUPT_DISABLE = 1;  // mask
inline constexpr uint32_t MONO_APP_INTERRUPT_ATTACH = 2;   // value: the vector
inline constexpr uint32_t MONO_APP_INTERRUPT_RAISE = 3;    // value: the vector

// Activity ids on the interrupt task: the alarm's, and an entry's base
// plus its index.
inline constexpr uintptr_t MONO_APP_ALARM_ACTIVITY_ID = 3;
inline constexpr uintptr_t MONO_APP_INTERRUPT_ACTIVITY_BASE = 0x10000;
// Every activity of the task has the same priority: they are served in
// the order they complete.
inline constexpr uint32_t MONO_APP_ACTIVITY_PRIORITY = 1;

struct monoAppInterruptT {
    uint16_t vector;
    monoAppIntHandlerT handler;
    monoAppIntArgHandlerT argHandler;
    osObjectT object;    // the interrupt device
    osObjectT activity;  // completes on the interrupt task when it fires
    uint32_t activityId;
    uint32_t argument;
};

// Entries are filled in registration order and never removed. The count
// is published after the entry is complete.
struct monoAppInterruptTableT {
    std::array<monoAppInterruptT, MONO_APP_INTERRUPT_MAX> entries;
    std::atomic<uint32_t> count;
};
extern monoAppInterruptTableT monoAppInterruptTable_g;

// The task "interrupt" and its 20 ms alarm.
struct monoAppInterruptTaskT {
    osObjectT task;
    osObjectT clock;
};
extern monoAppInterruptTaskT monoAppInterruptTask_g;

// The entry of the task "interrupt"; never returns.
void monoAppInterruptTask(uintptr_t argument);

// Stops the calling task for good: the end of every programming error and
// operating-system failure dispatch cannot answer with a status.
[[noreturn]] void monoAppHaltCaller();

// Interrupt dispatch and the 20 ms tick of the application.
//
// Interrupts never run application code directly: each registered source is
// one of the kernel's interrupt devices, whose interrupt completes an
// activity on the task "interrupt". That task runs the source's handlers
// under the interrupt lock (monoAppIntLock, mono.h), enables the source
// again and wakes the main loop when it sleeps. The same task gets a 20 ms
// alarm and runs the tick, which keeps the millisecond clock, the uptime and
// the time of day and marks periodic work for the main loop.
#pragma once

#include <atomic>
#include <cstdint>

#include "os_types.h"

// ---------------------------------------------------------------- interrupts

// The interrupt devices the kernel publishes ("MonoAppInterrupt0" to
// "MonoAppInterrupt15"): one per registered source, in registration order.
inline constexpr uint32_t MONO_APP_INTERRUPT_MAX = 16;

using monoAppIntHandlerT = void (*)();
using monoAppIntArgHandlerT = void (*)(uint32_t argument);

// Starts interrupt dispatch (Main, once, before any driver registers a
// source): the 20 ms alarm, the task "interrupt" and an empty table. Any
// operating-system failure halts the calling task.
void monoAppInterruptTaskStart();

// Registers the interrupt source `vector`: takes the next interrupt device,
// attaches the vector and waits for its interrupts on the interrupt task,
// which calls `handler`, then `argHandler` with `argument` (either may be
// null). A seventeenth registration, or a device or activity the operating
// system refuses, halts the calling task.
void monoAppInterruptRegister(uint16_t vector, monoAppIntHandlerT handler,
                              monoAppIntArgHandlerT argHandler, uint32_t argument);
// The same with no plain handler.
void monoAppInterruptRegisterArg(uint16_t vector, monoAppIntArgHandlerT argHandler,
                                 uint32_t argument);
// Replaces the plain handler of the source registered for `vector`, or
// registers the source with this handler alone when there is none.
void monoAppInterruptHandlerSet(uint16_t vector, monoAppIntHandlerT handler);
// Unmasks (under the interrupt lock) / masks the source of `vector`. A
// vector no source was registered for halts the calling task.
void monoAppInterruptEnable(uint16_t vector);
void monoAppInterruptDisable(uint16_t vector);
// Raises the source of `vector` at the interrupt controller, as a device's
// interrupt line does (a device model of the application: the switch
// chips): unless the vector is masked its handlers run on the interrupt
// task, which enables it again. The raise does not wait for the kernel's
// controller: it is taken in order with this process's other commands to
// the source. FALSE when no source was registered for `vector` (nothing is
// raised).
BOOL monoAppInterruptRaise(uint16_t vector);

// ---------------------------------------------------------------- the tick

// The tick's state. The tick changes the clocks, the mark and the 100 ms
// divider under the interrupt lock; the step dividers belong to the 100 ms
// step, which runs on the main loop. Tests may set any of it. The time of
// day is sysMsOfDay_g (sys.h).
struct monoAppTickStateT {
    uint32_t msClock;       // milliseconds since the tick started
    uint32_t nsRemainder;   // nanoseconds not yet a whole millisecond
    uint32_t mark20ms;      // msClock value up to which 20 ms steps are done
    uint32_t divider100ms;  // 20 ms steps to the next 100 ms step; 0: not started
    uint32_t lastTickTime;  // microsecond counter at the last 20 ms step
    uint32_t uptimeTicks;   // 10 ms units since start
    uint32_t incrementMs;   // what one tick adds: 0 until monoAppTickRateSet
    uint32_t incrementNs;
    uint32_t divider1s;     // 100 ms steps to the next 1 s step; 0: not started
    uint32_t divider10s;
    uint32_t divider60s;
};
extern monoAppTickStateT monoAppTickState_g;

// 100 ms steps the tick has asked for and the main loop has not yet run.
extern std::atomic<uint32_t> monoAppTenthSecondCount_g;
// The random pool's entropy word: the main loop's pass-start time, copied
// by every 1 s step.
extern volatile uint32_t monoAppEntropyWord_g;
// The microsecond counter at the start of the main loop's current pass
// (written by the main loop).
extern volatile uint32_t monoAppPassStartTime_g;

inline constexpr uint32_t MONO_APP_TICK_MS = 20;
inline constexpr uint32_t MONO_APP_TICKS_PER_SECOND = 1000 / MONO_APP_TICK_MS;
// The step dividers' reload values.
inline constexpr uint32_t MONO_APP_TICKS_PER_TENTH = 5;
inline constexpr uint32_t MONO_APP_TENTHS_PER_SECOND = 10;
inline constexpr uint32_t MONO_APP_TENTHS_PER_10S = 100;
inline constexpr uint32_t MONO_APP_TENTHS_PER_MINUTE = 600;

// The 20 ms tick (the interrupt task, under the interrupt lock): advances
// the millisecond clock by the increment and, for each 20 ms it has passed
// the mark (at most two a tick), the uptime and the time of day (held at
// one day), and asks for the IP and TCP services, the 20 ms timer queue and
// the 100 ms count. The packet generator's countdown runs on every tick.
void monoAppTick();
// The 100 ms step (the main loop, once per 100 ms count): the test
// manager's step, the 100 ms timer queue, and every 10th, 100th and 600th
// time the 1 s, 10 s and 60 s steps.
void monoAppTenthSecondStep();
// Takes one 100 ms step owed to the main loop: TRUE when there was one.
BOOL monoAppTenthSecondTake();
// Starts the 100 ms count and the step dividers (the System module's
// initialiser): until then they do not move.
void monoAppTickDividersInit();
// Sets the tick increment to 20 ms (board initialisation): until then the
// clocks stand still.
void monoAppTickRateSet();
// 20 ms ticks a second.
uint32_t monoAppTicksPerSecondGet();

// The switch instance layer and the chip layer as the rest of the
// application reaches them: the main loop's work words, application start
// and the port operations.
#pragma once

#include <cstdint>

#include "swi.h"
#include "swmx.h"

// The switch work word: a bit per kind of pending work, set and cleared
// under the interrupt lock; switchIdleEntry serves it.
inline constexpr uint32_t SWITCH_WORK_RECEIVE = 0x20;
inline constexpr uint32_t SWITCH_WORK_TRANSMIT = 0x40;
inline constexpr uint32_t SWITCH_WORK_COUNTERS = 0x200;
inline constexpr uint32_t SWITCH_WORK_PORT_RESET = 0x800;
inline constexpr uint32_t SWITCH_WORK_ADDRESS_FLUSH = 0x200000;
inline constexpr uint32_t SWITCH_WORK_CHIP_DEFERRED = 0x10000;
inline constexpr uint32_t SWITCH_WORK_KIT_INTERRUPTS = 0x40000;
inline constexpr uint32_t SWITCH_WORK_ROUTE_QUEUE = 0x8000;
inline constexpr uint32_t SWITCH_WORK_HW_RETRY = 0x4;
extern volatile uint32_t switchWork_g;
// Sets bits of the work word under the interrupt lock.
void switchWorkSet(uint32_t bits);
void switchIdleEntry();

// The receive budget per idle entry and the rotating start of the sweep.
inline constexpr uint32_t SWITCH_RX_BUDGET = 320;
extern uint32_t switchMaxPktPerIdleLoop;
void switchReceiveInitialise();

// Reads "switch.ini" at start-up: 0, or -200 when the file cannot be read.
int32_t switchInitialiseProcessIniFile();

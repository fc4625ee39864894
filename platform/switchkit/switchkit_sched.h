// The kit's interrupt scheduler contexts and the flags the host's
// scheduler pass reads: the stop flag (the kit is shutting its devices
// down) and the CPU-port mode (2: the kit relays some CPU packets itself).
#pragma once

#include <cstdint>

#include "switchkit_status.h"

constexpr uint8_t SWITCHKIT_SCHED_XBAR = 1;  // the crossbar's own context
constexpr uint32_t SWITCHKIT_SCHED_CONTEXTS = 2;

// A scheduler context: its id and whether a service routine has flagged
// work that no pass has run yet.
struct kitIntSchedT {
    uint8_t id;
    uint32_t semaphore;
    uint32_t scheduled;
};
// The context of a scheduler id; null for an unknown id.
kitIntSchedT *coreIntSchedGet(uint8_t schedulerId);

bool coreStopFlagGet();
void SwitchKitStopFlagSet(bool stop);

constexpr uint32_t SWITCHKIT_CPU_PORT_MODE_RELAY = 2;
uint32_t coreCpuPortModeGet();
void SwitchKitCpuPortModeSet(uint32_t mode);

// What the Diffie-Hellman process's files share: its configuration record,
// its counters and its settings.
#pragma once

#include <cstdint>

#include "encodh.h"

// A channel's configuration, from the process's free list.
struct encoDhConfigT {
    uint32_t mode;
    uint32_t groupType;
    uint32_t group;
    const encoDhGroupT *groupRecord;
};

// The counters, in the order of their display; badPhase1 and badPhase2 are
// never counted.
struct encoDhCountersT {
    uint32_t goodPhase1, badPhase1, goodPhase2, badPhase2, badGroupType, badGroup, badGroupParameters,
        badDataLength, noResources;
};
extern encoDhCountersT encoDhCounters_g;

// The engine thread's job: Phase 1 or Phase 2 as the configuration's mode
// says, 1 success, 0 failure.
uint32_t encoDhPhaseRun(const encoDhConfigT *config, const encoPacketT *input, encoPacketT *output,
                        const encoPacketT *param);

// The process's display operations and the counters' clearing.
void encoDhChannelShow(uint32_t handle, const void *config);
void encoDhCountersShow(uint32_t handle);
void encoDhCountersClear();

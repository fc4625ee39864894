// File distribution across the stack: the state Main sets up before the
// application starts. Stack records do not flow yet, so the counters are
// all it keeps.
#pragma once

#include <cstdint>

struct fileStkCountersT {
    uint32_t infoSent;
    uint32_t infoReceived;
    uint32_t requestsSent;
    uint32_t requestsReceived;
    uint32_t fragmentsSent;
    uint32_t fragmentsReceived;
    uint32_t copiesDone;
};
extern fileStkCountersT fileStkCounters_g;

// Clears the counters.
void fileStkInitialise();

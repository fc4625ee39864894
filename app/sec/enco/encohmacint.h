// What the HMAC process's files share: its configuration record and its
// counters.
#pragma once

#include <cstdint>

#include "encohmac.h"
#include "utlhmac.h"

// One direction's key: its length and, for HMAC, the key's two RFC 2104
// pads (inner XOR 0x36, outer XOR 0x5c); for the SSL 3.0 MACs the key itself
// in `inner` and `outer` unused. A length of 0: the channel took no key for
// this direction.
struct encoHmacKeyT {
    uint32_t length;
    uint8_t inner[UTL_HMAC_BLOCK_SIZE];
    uint8_t outer[UTL_HMAC_BLOCK_SIZE];
};

// A channel's configuration, from the process's free list, cleared when
// taken and before it goes back: its keys are secrets.
struct encoHmacConfigT {
    uint32_t algorithm;
    uint32_t channelType;
    encoHmacKeyT encode;
    encoHmacKeyT decode;
};

// The counters, in the order of their display; only goodHashMD5,
// goodHashSHA, badAlgorithm, noResources and badKeyLength are counted.
struct encoHmacCountersT {
    uint32_t goodHashMD5, badHashMD5, goodHashSHA, badHashSHA, goodConfigure, badConfigure, badAlgorithm,
        noResources, badKeyLength, unknownJob, badDataLength;
};
extern encoHmacCountersT encoHmacCounters_g;

// The process's display operations: one channel's lines and the counter
// group, and the counters' clearing.
void encoHmacChannelShow(uint32_t handle, const void *config);
void encoHmacCountersShow(uint32_t handle);
void encoHmacCountersClear();

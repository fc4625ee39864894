// Random early dropping of a port's egress queues: four drop profile sets,
// each with a profile per queue (start and stop thresholds and a drop
// probability factor per bandwidth class, an averaging factor); a port
// bound to one set in RED or tail-drop mode.
//
// In RED mode each frame offered to a queue first moves the queue's
// average length toward the bytes the queue holds now: the average is
// sampled every microsecond of the device's clock with weight
// 2^-averagingFactor, so after n microseconds it stands at
// length + (average - length) * (1 - 2^-averagingFactor)^n (factor 0
// follows the length at once). Frames offered in the same microsecond see
// the same average, so a burst is not dropped for its own length; the
// queue's limits still bound it. Against the thresholds of the frame's
// bandwidth class (units of 256 bytes) the average decides:
//   below start: the frame joins;
//   from start to below stop: dropped with a probability rising in a
//   straight line from 0 at start to dropProbabilityFactor percent at
//   stop (factors above 100 count as 100);
//   at or above stop, or from start on when stop is not above start:
//   dropped.
// The random draws come from one generator per device, seeded from the
// test's seed and the device number, so runs repeat.
#pragma once

#include <array>
#include <cstdint>

#include "switchkit_status.h"

inline constexpr uint32_t SWITCHKIT_DROP_PROFILE_SETS = 4;
inline constexpr uint32_t SWITCHKIT_DROP_MODE_RED = 0;
inline constexpr uint32_t SWITCHKIT_DROP_MODE_TAIL = 1;

// One queue's profile; thresholds in units of 256 bytes of queue fill,
// by bandwidth class 1, 2, 3.
struct kitDropProfileT {
    std::array<uint16_t, 3> startThreshold;
    std::array<uint16_t, 3> stopThreshold;
    std::array<uint8_t, 3> dropProbabilityFactor;
    uint8_t averagingFactor;
};
static_assert(sizeof(kitDropProfileT) == 16);

GT_STATUS gtTxPortConfigTrafficClassDropProfileSet(uint32_t set, uint8_t queue, const kitDropProfileT &profile);
// Port word as in switchkit_egress.h; mode SWITCHKIT_DROP_MODE_*.
GT_STATUS gtTxPortDropMode(uint32_t port, uint32_t mode);
GT_STATUS gtTxPortBindPortToDropProfileSet(uint32_t port, uint32_t set);

// Inside the model: whether a frame of a bandwidth class (1..3) may join
// a queue that now holds queueBytes; false when RED drops it (the port is
// in RED mode). Updates the queue's average length. Called only on the
// device's data-path thread (or in step mode), allocation-free.
bool skRedAdmit(uint8_t device, uint8_t port, uint8_t queue, uint8_t bandwidthClass, uint32_t queueBytes);

// Test API: the random source seeded (runs repeat), a profile read back,
// and a port's mode and set.
void SwitchKitTestRedSeed(uint64_t seed);
GT_STATUS SwitchKitTestDropProfileGet(uint32_t set, uint8_t queue, kitDropProfileT *profile);
GT_STATUS SwitchKitTestPortDropGet(uint32_t port, uint32_t *mode, uint32_t *set);

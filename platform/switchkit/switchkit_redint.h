// The RED state shared by the model's files: what a port in RED mode
// applies to one queue and bandwidth class, and the reset of a new board.
#pragma once

#include <cstdint>

// One bandwidth class of a queue's drop profile.
struct skRedCurveT {
    uint16_t startThreshold;  // units of 256 bytes
    uint16_t stopThreshold;
    uint8_t dropProbabilityFactor;
    uint8_t averagingFactor;
};

// The curve of (queue, bandwidth class 1..3) in the drop profile set the
// port is bound to; false when the port is in tail-drop mode or out of range.
bool skRedPortCurve(uint8_t device, uint8_t port, uint8_t queue, uint8_t bandwidthClass, skRedCurveT *curve);

// Profiles to zero, every port to tail drop on set 0, every queue's average
// to empty, the random source to its start seed. Only while no data-path
// thread runs.
void skRedReset();
// The averages and random source alone (called by skRedReset).
void skRedAveragesReset();

// The spanning-tree receive rate of stp_convergence_bench: BPDUs/s taken
// by the spanning-tree entry with the default instance enabled on all 24
// front ports against the rate of the same blast trapped to the entry with
// spanning tree off.
#pragma once

#include <cstdint>

struct stpReceiveRateT {
    double enabled = 0;  // BPDUs/s through the spanning tree, default instance enabled
    double off = 0;  // BPDUs/s trapped to the receive entry with spanning tree off
    uint64_t enabledCount = 0;
    uint64_t offCount = 0;
    uint64_t sent = 0;  // of the last blast
};

// Boots board 255 in this process (its exit handler ends the process: run
// this last) and measures both rates; false when a step failed.
bool StpReceiveRate(stpReceiveRateT *rate);

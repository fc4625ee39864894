// The receiving side of the benchmarks' blasts: counts what a socket
// receives, in batches, until the sender is done and nothing more has come
// for 200 ms, or `seconds` plus 5 s have passed; the time of the last
// arrival in *last.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

uint64_t BatchCount(int fd, const std::atomic<bool> &senderDone, double seconds,
                    std::chrono::steady_clock::time_point *last);

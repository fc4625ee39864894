// The debug agent's task listing, rendered from the host's process file
// system. Internal to the operating-system layer.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

// The CPU time of every thread of the unit when the shares were last
// started again ("ct"), by thread id, in clock ticks.
struct osAgentTimesT {
    std::unordered_map<uint32_t, uint64_t> ticks;
    std::chrono::steady_clock::time_point since;
};

// Starts the CPU shares of the threads of `root` and its children again.
void OsDebugAgentTimesClear(uint32_t root, osAgentTimesT *times);
// The listing of `root` (named "system") and its children, `current` the
// thread marked as the one answering, at most `limit` characters.
void OsDebugAgentListingRender(uint32_t root, uint32_t current, const osAgentTimesT &times,
                               size_t limit, std::string *text);

// The check that only one of Main and the application threads runs
// application code: each section claims an owner word on entry, checks it
// while it runs and gives it back on exit; any other owner seen is a clash.
#pragma once

#include <atomic>
#include <cstdint>

inline constexpr uint32_t OWNER_NONE = 0;
inline constexpr uint32_t OWNER_MAIN = 1;
inline constexpr uint32_t OWNER_THREAD = 2;

struct ownerSectionT {
    std::atomic<uint32_t> owner{OWNER_NONE};
    std::atomic<uint32_t> clashes{0};

    void Reset()
    {
        owner = OWNER_NONE;
        clashes = 0;
    }

    // One section run by `me`.
    void Run(uint32_t me)
    {
        if (owner.exchange(me) != OWNER_NONE)
            clashes++;
        for (int i = 0; i < 50; i++) {
            if (owner.load(std::memory_order_relaxed) != me) {
                clashes++;
                break;
            }
        }
        if (owner.exchange(OWNER_NONE) != me)
            clashes++;
    }
};

// The application's work rows run as the main loop by the PKI test
// harnesses.
#pragma once

#include <cstdint>

#include "mono_app_main.h"

// Main-loop passes until no work row has work (at most `passes`); the
// number of passes run.
inline uint32_t pkiLoopRun(uint32_t passes)
{
    uint32_t made = 0;
    for (; made < passes; ++made) {
        bool worked = false;
        for (const monoAppWorkRowT &row : monoAppLoop_g.rows) {
            if (row.pending()) {
                row.action();
                worked = true;
            }
        }
        if (!worked)
            break;
    }
    return made;
}

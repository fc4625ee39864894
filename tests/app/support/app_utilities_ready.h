// The process-wide start-up every application test program shares: the
// buffer pool (unless a fixture has built one of its own) and the
// utilities, made once whichever fixture runs first.
#pragma once

#include "mono.h"
#include "sys.h"

inline void appTestUtilitiesReady()
{
    static bool ready = false;
    if (!ready) {
        monoAppBufferPoolCreate(monoAppBufferPoolSizeGet());
        sysUtilitiesInitialise();
        ready = true;
    }
}

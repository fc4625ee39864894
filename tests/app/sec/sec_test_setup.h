// The process-wide start-up the security module's test programs share: the
// buffer pool and the utilities, made once whichever fixture runs first.
#pragma once

#include "mono.h"
#include "sys.h"

inline void secTestUtilitiesReady()
{
    static bool ready = false;
    if (!ready) {
        monoAppBufferPoolCreate(monoAppBufferPoolSizeGet());
        sysUtilitiesInitialise();
        ready = true;
    }
}

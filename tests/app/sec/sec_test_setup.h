// The process-wide start-up the security module's test programs share: the
// buffer pool and the utilities, made once whichever fixture runs first
// (the command driver's fixture makes them under the same condition).
#pragma once

#include "mono.h"
#include "sys.h"

inline void secTestUtilitiesReady()
{
    if (monoAppBufferPool_g.base == nullptr) {
        monoAppBufferPoolCreate(monoAppBufferPoolSizeGet());
        sysUtilitiesInitialise();
    }
}

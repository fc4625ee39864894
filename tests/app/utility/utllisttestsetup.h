// The buffer pool and the container modules' free lists, made once per test program.
#pragma once

#include <mutex>

#include "mono.h"
#include "utlhash.h"
#include "utllist.h"
#include "utlskip.h"

inline void ContainerModulesSetUp()
{
    static std::once_flag once;
    std::call_once(once, [] {
        monoAppBufferPoolCreate(512);
        utlListInit();
        utlHashInit();
        utlSkipListInit();
    });
}

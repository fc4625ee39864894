// The thread shim's own table: per thread, its module, its task name, the
// task the shim created for it and the record handed to the module.
#pragma once

#include <atomic>
#include <cstdint>

#include "shim_thread.h"

struct threadSlotT {
    uint32_t moduleId;
    const char *name;
    std::atomic<osObjectT> task;  // 0 until threadCreate
    std::atomic<threadRecordT *> record;
};

// The slot of `moduleId`, or nullptr when it is none of the four.
threadSlotT *threadSlotOf(uint32_t moduleId);
// The slot whose task is the calling task, or nullptr.
threadSlotT *threadSlotCurrent();

// Stops the calling task for good: the end of every misuse the shim cannot
// answer with a status.
[[noreturn]] void threadHaltCaller();

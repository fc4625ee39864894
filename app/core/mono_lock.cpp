// The application's recursive interrupt lock: one binary semaphore, the
// holding thread and its depth.
#include <atomic>

#include "mono.h"
#include "os.h"

namespace {

// Each thread's own address: what the lock records as its holder.
thread_local uint8_t threadToken_f = 0;
std::atomic<uint8_t *> holder_f{nullptr};
uint32_t depth_f = 0;  // changed by the holder only

[[noreturn]] void HaltCaller()
{
    for (;;)
        OsTaskHalt(OsThreadCurrent());
}

osObjectT LockSemaphore()
{
    static const osObjectT semaphore = [] {
        osObjectT created = 0;
        if (OsSemaphoreCreateBinary(&created) != Success)
            HaltCaller();
        return created;
    }();
    return semaphore;
}

}  // namespace

void monoAppIntLock()
{
    const osObjectT semaphore = LockSemaphore();
    if (holder_f.load(std::memory_order_relaxed) == &threadToken_f) {
        depth_f++;
        return;
    }
    if (OsSemaphoreWait(semaphore) != Success)
        HaltCaller();
    holder_f.store(&threadToken_f, std::memory_order_relaxed);
    depth_f = 1;
}

void monoAppIntUnlock()
{
    if (holder_f.load(std::memory_order_relaxed) != &threadToken_f)
        HaltCaller();
    if (--depth_f != 0)
        return;
    holder_f.store(nullptr, std::memory_order_relaxed);
    if (OsSemaphoreRelease(LockSemaphore()) != Success)
        HaltCaller();
}

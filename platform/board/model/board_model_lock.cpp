// The board's interrupt lock: one per process, recursive on the thread
// that holds it. A give from a thread that does not hold it changes nothing.
#include <condition_variable>
#include <mutex>
#include <thread>

#include "board_model_int.h"

struct boardInterruptLockT {
    std::mutex lock;
    std::condition_variable released;
    std::thread::id owner;
    uint32_t depth;
};

static boardInterruptLockT boardInterruptLock_s;

void BoardInterruptLockTake()
{
    boardInterruptLockT &state = boardInterruptLock_s;
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock guard(state.lock);
    if (state.depth > 0 && state.owner == self) {
        state.depth++;
        return;
    }
    state.released.wait(guard, [&state] { return state.depth == 0; });
    state.owner = self;
    state.depth = 1;
}

void BoardInterruptLockGive()
{
    boardInterruptLockT &state = boardInterruptLock_s;
    std::lock_guard guard(state.lock);
    if (state.depth == 0 || state.owner != std::this_thread::get_id())
        return;
    if (--state.depth == 0) {
        state.owner = std::thread::id();
        state.released.notify_one();
    }
}

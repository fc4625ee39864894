// Level-triggered interrupts of the board's models: per connected vector
// a service thread sleeps until the vector's request line is asserted and
// the interrupt controller lets the vector through, then runs the handler
// under the board's interrupt lock, as often as the line stays asserted.
// Each service thread has its own condition: a line or mask change wakes
// only the thread of that vector, so the application's own vectors (which
// the controller masks and unmasks at every interrupt they take) cost the
// other service threads nothing.
#include <pthread.h>

#include <array>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include "board_model_int.h"

struct boardInterruptVectorT {
    boardInterruptHandlerT handler;
    void *argument;
    bool stop;
    std::condition_variable changed;
    std::thread thread;
};

struct boardInterruptsT {
    std::mutex lock;
    std::array<bool, BOARD_PIC_VECTOR_COUNT> asserted {};
    std::array<std::unique_ptr<boardInterruptVectorT>, BOARD_PIC_VECTOR_COUNT> connected;
};

// Never destroyed: service threads may still run when the process exits.
static boardInterruptsT &boardInterrupts_s = *new boardInterruptsT;

static bool boardInterruptUnmasked_f(uint32_t vector)
{
    BOOL masked = TRUE;
    uint32_t priority = 0;
    return BoardModelPicVectorGet(vector, &masked, &priority) && !masked;
}

static void boardInterruptService_f(uint32_t vector, boardInterruptVectorT *entry)
{
    char name[16];
    std::snprintf(name, sizeof name, "isr%u", vector);
    pthread_setname_np(pthread_self(), name);
    boardInterruptsT &state = boardInterrupts_s;
    std::unique_lock guard(state.lock);
    for (;;) {
        entry->changed.wait(guard, [&] {
            return entry->stop || (state.asserted[vector] && boardInterruptUnmasked_f(vector));
        });
        if (entry->stop)
            return;
        guard.unlock();
        BoardInterruptLockTake();
        entry->handler(entry->argument);
        BoardInterruptLockGive();
        guard.lock();
    }
}

BOOL BoardInterruptConnect(uint32_t vector, boardInterruptHandlerT handler, void *argument)
{
    if (vector >= BOARD_PIC_VECTOR_COUNT || handler == nullptr)
        return FALSE;
    boardInterruptsT &state = boardInterrupts_s;
    std::lock_guard guard(state.lock);
    if (state.connected[vector] != nullptr)
        return FALSE;
    auto entry = std::make_unique<boardInterruptVectorT>();
    entry->handler = handler;
    entry->argument = argument;
    entry->stop = false;
    entry->thread = std::thread(boardInterruptService_f, vector, entry.get());
    state.connected[vector] = std::move(entry);
    return TRUE;
}

BOOL BoardInterruptDisconnect(uint32_t vector)
{
    if (vector >= BOARD_PIC_VECTOR_COUNT)
        return FALSE;
    boardInterruptsT &state = boardInterrupts_s;
    std::unique_ptr<boardInterruptVectorT> entry;
    {
        std::lock_guard guard(state.lock);
        if (state.connected[vector] == nullptr)
            return FALSE;
        entry = std::move(state.connected[vector]);
        entry->stop = true;
        entry->changed.notify_one();
    }
    entry->thread.join();
    return TRUE;
}

void BoardInterruptLineSet(uint32_t vector, BOOL asserted)
{
    if (vector >= BOARD_PIC_VECTOR_COUNT)
        return;
    boardInterruptsT &state = boardInterrupts_s;
    std::lock_guard guard(state.lock);
    const bool level = asserted != FALSE;
    if (state.asserted[vector] == level)
        return;
    state.asserted[vector] = level;
    if (level && state.connected[vector] != nullptr)
        state.connected[vector]->changed.notify_one();
}

void boardModelInterruptMaskChanged(uint32_t vector)
{
    if (vector >= BOARD_PIC_VECTOR_COUNT)
        return;
    boardInterruptsT &state = boardInterrupts_s;
    std::lock_guard guard(state.lock);
    // Only an asserted line that the change lets through has work.
    if (state.connected[vector] != nullptr && state.asserted[vector] &&
        boardInterruptUnmasked_f(vector))
        state.connected[vector]->changed.notify_one();
}

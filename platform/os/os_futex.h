// Futex wait and wake on a 32-bit atomic word. The shared forms work on a
// word in memory mapped by several processes. Both calls are
// async-signal-safe. Internal to the operating-system layer.
#pragma once

#include <atomic>
#include <climits>
#include <cstdint>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

static_assert(std::atomic<uint32_t>::is_always_lock_free);
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));

// Sleeps while *word holds `expected` (returns at once when it does not, and
// may return early: callers test their condition again).
inline void OsFutexWait(std::atomic<uint32_t> *word, uint32_t expected, bool shared)
{
    ::syscall(SYS_futex, reinterpret_cast<uint32_t *>(word),
              shared ? FUTEX_WAIT : FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
}

inline void OsFutexWake(std::atomic<uint32_t> *word, int count, bool shared)
{
    ::syscall(SYS_futex, reinterpret_cast<uint32_t *>(word),
              shared ? FUTEX_WAKE : FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}

inline void OsFutexWakeAll(std::atomic<uint32_t> *word, bool shared)
{
    OsFutexWake(word, INT_MAX, shared);
}

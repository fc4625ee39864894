// The application core's interrupt lock, buffer pool and assertion.
#pragma once

#include <cstddef>
#include <cstdint>

// Buffer pool geometry: 2080-byte buffers (a 12-byte pool header recording
// the taker, then the 2068-byte user area) at a fixed stride from one base.
inline constexpr uint32_t MONO_APP_BUFFER_SIZE = 2080;
inline constexpr uint32_t MONO_APP_BUFFER_HEADER_SIZE = 12;
inline constexpr uint32_t MONO_APP_BUFFER_USER_SIZE = 2068;

struct monoAppBufferPoolT {
    uint8_t *base;            // first buffer (its pool header)
    uintptr_t lowestUser;     // user area of the first buffer
    uintptr_t highestUser;    // user area of the last buffer
    uint32_t totalCount;
};
extern monoAppBufferPoolT monoAppBufferPool_g;
extern uint32_t monoAppBufferCounter_g;  // buffers taken so far (entropy word)
extern uint32_t monoAppLoopTickCount_g;  // main-loop passes (entropy word)

// Creates the pool of `count` buffers (the setting QUILLON_BUFFER_POOL, or
// the default); a second call does nothing. FALSE when memory is short.
bool monoAppBufferPoolCreate(uint32_t count);
// The user area of a free buffer; an empty pool is reported and traps.
void *monoAppBufferGet();
void *monoAppBufferGetSecondary();
// Gives a buffer back; one outside the pool or already free is reported and traps.
void monoAppBufferFree(void *buffer);
// Gives back the buffer and every buffer chained through the third word of each user area.
void monoAppBufferChainFree(void *buffer);
// The buffer holding `address`, or nullptr when it is not inside the pool.
void *monoAppBufferOf(const void *address);
uint32_t monoAppBufferFreeCountGet();
uint32_t monoAppBufferLevel1Get();
uint32_t monoAppBufferLevel2Get();  // half of level 1
uint32_t monoAppBufferLevel3Get();  // a quarter of level 1

// The recursive interrupt lock shared with the interrupt-dispatch thread.
void monoAppIntLock();
void monoAppIntUnlock();

// The application's assertion: kind 1 is fatal (framework assertion report, then trap).
void monoAppAssertFail(uint32_t kind, const char *file, uint32_t line);

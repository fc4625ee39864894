// The start-up reserve: buffers held out of the pool while the application
// starts, so that the boot configuration cannot take the last of them, and
// given back once it has run.
#include <cstring>

#include "mono.h"

namespace {

void ChainLinkWrite(void *buffer, void *next)
{
    const auto link = reinterpret_cast<uintptr_t>(next);
    std::memcpy(static_cast<uint8_t *>(buffer) + MONO_APP_BUFFER_CHAIN_OFFSET, &link, sizeof link);
}

}  // namespace

bool monoAppBufferReserveTake()
{
    monoAppIntLock();
    monoAppBufferReserveT &reserve = monoAppBufferPool_g.reserve;
    // All or nothing: a pool too small for the reserve is left as it is.
    if (monoAppBufferPool_g.totalCount == 0 || reserve.chain != nullptr ||
        monoAppBufferFreeCountGet() < MONO_APP_BUFFER_RESERVE_COUNT) {
        monoAppIntUnlock();
        return false;
    }
    void *last = nullptr;
    for (uint32_t taken = 0; taken < MONO_APP_BUFFER_RESERVE_COUNT; taken++) {
        void *buffer = monoAppBufferGet();
        if (last == nullptr)
            reserve.chain = buffer;
        else
            ChainLinkWrite(last, buffer);
        last = buffer;
    }
    reserve.count = MONO_APP_BUFFER_RESERVE_COUNT;
    reserve.first = reinterpret_cast<uintptr_t>(reserve.chain);
    reserve.last = reinterpret_cast<uintptr_t>(last);
    monoAppBufferLevelsCompute(monoAppBufferPool_g.totalCount - MONO_APP_BUFFER_RESERVE_COUNT);
    monoAppIntUnlock();
    return true;
}

bool monoAppBufferReserveRelease()
{
    monoAppIntLock();
    monoAppBufferReserveT &reserve = monoAppBufferPool_g.reserve;
    if (reserve.chain == nullptr) {
        monoAppIntUnlock();
        return false;
    }
    const uint32_t returned = reserve.count;
    monoAppBufferChainFree(reserve.chain);
    reserve.first = reserve.last + 1;  // an empty range: nothing left to skip
    reserve.chain = nullptr;
    reserve.count = 0;
    monoAppBufferLevelsCompute(monoAppBufferPool_g.levelBase + returned);
    monoAppIntUnlock();
    return true;
}

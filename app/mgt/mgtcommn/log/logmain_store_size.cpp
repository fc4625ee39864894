// Sizing a store. PERMANENT keeps its NVS ring across restarts: at start
// the ring's header is adopted when it is sane, later only when it holds
// exactly the sizes asked for. Every other store, or a ring that cannot be
// trusted, starts empty in a fresh block.
#include "logint.h"

namespace {

// The largest sizes a stored header may claim.
constexpr uint32_t SIZE_LIMIT = LOG_OUTPUT_MESSAGES_MAX;

// A header whose start and count lie inside its ring, whose sizes are in
// range and whose block holds every slot: anything else would put slot
// offsets outside the ring.
bool headerSane_f(const logStoreHeaderT &header)
{
    return header.nvsMaximum > 0 && header.nvsMaximum <= SIZE_LIMIT && header.ramMaximum <= SIZE_LIMIT &&
           header.count <= header.nvsMaximum && header.start < header.nvsMaximum &&
           header.blockSize >= logStoreSlotOffset(header.nvsMaximum);
}

void ringAdopt_f(logStoreT *store, const logStoreHeaderT &header)
{
    store->sequence = header.sequence;
    store->nvsStart = header.start;
    store->nvsCount = header.count;
    store->nvsMaximum = header.nvsMaximum;
    store->ramMaximum = header.ramMaximum;
}

// PERMANENT: TRUE when the ring in NVS was taken over.
bool permanentAdopt_f(logStoreT *store)
{
    const bool starting = logOutputState_g.initialising != 0;
    if (!starting)
        logWork_g = logWork_g & (~LOG_WORK_PERMANENT_RELOAD);
    logStoreHeaderT header{};
    if (!logStoreHeaderRead(LOG_OUTPUT_PERMANENT, &header) || !headerSane_f(header))
        return false;
    if (!starting && (header.nvsMaximum != store->nvsMaximum || header.ramMaximum != store->ramMaximum))
        return false;
    ringAdopt_f(store, header);
    return true;
}

}  // namespace

uint32_t logStoreSizeSet(uint32_t number, uint32_t ramMaximum, uint32_t nvsMaximum)
{
    if (number < LOG_OUTPUT_FIRST || number > LOG_OUTPUT_LAST)
        return 0;
    logStoreT *store = &logStore_g[number];
    const uint32_t oldRam = store->ramMaximum;
    const uint32_t oldNvs = store->nvsMaximum;
    // RAM records beyond the new size go, oldest first, whatever the store.
    while (store->ramCount > ramMaximum)
        logStoreRamDropOldest(store);
    store->nvsCount = 0;
    store->ramMaximum = ramMaximum;
    store->nvsMaximum = nvsMaximum;
    if (!logStoreNvsPresent())
        return 1;
    if (number == LOG_OUTPUT_PERMANENT && permanentAdopt_f(store))
        return 1;
    store->sequence = 0;
    store->nvsStart = 0;
    // A store without a ring keeps no block.
    if (nvsMaximum == 0)
        return logStoreBlockDelete(number, LOG_STORE_BLOCK_ID) ? 1 : 0;
    if (logStoreBlockMake(number))
        return 1;
    store->ramMaximum = oldRam;
    store->nvsMaximum = oldNvs;
    if (oldNvs > 0)
        logStoreBlockMake(number);
    return 0;
}

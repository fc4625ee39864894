// Deleting one record of a store by its store sequence. Outputs remove a
// record once it was delivered; the ring closes up behind it and takes in
// the oldest RAM records while it has room.
#include "logint.h"

namespace {

void ramUnlink_f(logStoreT *store, logStoreRecordT *kept)
{
    if (store->ramHead == kept) {
        logStoreRamDropOldest(store);
        return;
    }
    logStoreRecordT *before = store->ramHead;
    while (before->next != kept)
        before = before->next;
    // Put the record at the head, then drop it as the oldest.
    before->next = kept->next;
    if (store->ramTail == kept)
        store->ramTail = before;
    kept->next = store->ramHead;
    store->ramHead = kept;
    logStoreRamDropOldest(store);
}

// The oldest record goes by moving the start; any other by moving every
// later slot one place down.
bool nvsRemove_f(uint32_t number, logStoreT *store, uint32_t position)
{
    if (position == 1) {
        store->nvsStart = (store->nvsStart + 1) % store->nvsMaximum;
        --store->nvsCount;
        return true;
    }
    for (uint32_t at = position; at < store->nvsCount; ++at) {
        const uint32_t to = logStoreSlotOffset((store->nvsStart + at - 1) % store->nvsMaximum);
        const uint32_t from = logStoreSlotOffset((store->nvsStart + at) % store->nvsMaximum);
        if (!logStoreSlotMove(number, from, to))
            return false;
    }
    --store->nvsCount;
    return true;
}

void ramToRing_f(uint32_t number, logStoreT *store)
{
    while (store->nvsCount < store->nvsMaximum && store->ramHead != nullptr) {
        const uint32_t slot = (store->nvsStart + store->nvsCount) % store->nvsMaximum;
        if (!logStoreSlotWrite(number, slot, &store->ramHead->record, store->ramHead->sequence))
            return;
        ++store->nvsCount;
        logStoreRamDropOldest(store);
    }
}

}  // namespace

uint32_t logStoreDelete(uint32_t number, uint32_t sequence)
{
    logStorePlaceT place{};
    uint32_t position = 0;
    const uint32_t found = logStoreFind(number, sequence, &place, &position);
    if (found == LOG_STORE_PLACE_NONE)
        return 0;
    logStoreT *store = &logStore_g[number];
    if (found == LOG_STORE_PLACE_RAM)
        ramUnlink_f(store, place.ram);
    else if (!nvsRemove_f(number, store, position))
        return 0;
    if (store->nvsMaximum == 0 || !logStoreNvsPresent())
        return 1;
    ramToRing_f(number, store);
    return logStoreHeaderWrite(number) ? 1 : 0;
}

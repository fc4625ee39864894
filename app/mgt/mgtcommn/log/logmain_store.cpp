// The message store of each output definition: a ring of records in the
// definition's NVS block, filled first, then a list of records in RAM.
// PERMANENT wraps in its ring and never uses RAM; TEMPORARY wraps in RAM;
// every other store refuses records once both parts are full.
#include "logint.h"
#include "mono.h"
#include "scr.h"
#include "utlfree.h"

logStoreT logStore_g[LOG_OUTPUT_SLOTS] = {};

namespace {

// RAM records of every store come from this one list.
utlFreeListT recordFreeList_f{};

// The earlier layout's block id, whose blocks are deleted at start.
constexpr uint32_t OLD_BLOCK_ID = 69;
// NVS block instances: 19 + n for user definitions, then the standing logs.
constexpr uint32_t INSTANCE_USER_BASE = 19;
constexpr uint32_t INSTANCE_PERMANENT = 1020;
constexpr uint32_t INSTANCE_TEMPORARY = 1021;
// RAM and NVS sizes of the destination types that do not take them from MESSAGES.
constexpr uint32_t NVS_RAM_MAXIMUM = 20;
constexpr uint32_t ASYN_RAM_MAXIMUM = 30;
constexpr uint32_t ASYN_NVS_MAXIMUM = 5;
constexpr uint32_t QUEUE_RAM_MAXIMUM = 100;

bool numberValid_f(uint32_t number)
{
    return number >= LOG_OUTPUT_FIRST && number <= LOG_OUTPUT_LAST;
}

// The store only has an NVS part on a board with NVS and a ring size.
bool hasRing_f(const logStoreT &store)
{
    return store.nvsMaximum > 0 && logStoreNvsPresent();
}

// A RAM record is kept only while the buffer pool has room to spare, and
// more of it while a boot configuration runs.
bool poolHasRoom_f()
{
    const uint32_t free = monoAppBufferFreeCountGet();
    if (free < monoAppBufferLevel2Get())
        return false;
    return scrBootConfigActive_g == 0 || free >= monoAppBufferLevel3Get() / 2;
}

void ramFree_f(logStoreT *store)
{
    while (store->ramHead != nullptr)
        logStoreRamDropOldest(store);
}

uint32_t nvsAdd_f(uint32_t number, logStoreT &store, const logRecordT *record)
{
    if (!hasRing_f(store))
        return 0;
    if (number == LOG_OUTPUT_PERMANENT) {
        while (store.nvsCount >= store.nvsMaximum) {
            --store.nvsCount;
            store.nvsStart = (store.nvsStart + 1) % store.nvsMaximum;
        }
    }
    const uint32_t slot = (store.nvsStart + store.nvsCount) % store.nvsMaximum;
    ++store.sequence;
    if (!logStoreSlotWrite(number, slot, record, store.sequence))
        return 0;
    ++store.nvsCount;
    return logStoreHeaderWrite(number) ? store.sequence : 0;
}

uint32_t ramAdd_f(uint32_t number, logStoreT &store, const logRecordT *record)
{
    if (number == LOG_OUTPUT_TEMPORARY) {
        while (store.ramCount >= store.ramMaximum && store.ramHead != nullptr)
            logStoreRamDropOldest(&store);
    }
    if (store.ramCount >= store.ramMaximum || !poolHasRoom_f())
        return 0;
    auto *kept = static_cast<logStoreRecordT *>(utlFreeListGet(&recordFreeList_f));
    kept->record = *record;
    kept->sequence = ++store.sequence;
    kept->next = nullptr;
    if (store.ramTail != nullptr)
        store.ramTail->next = kept;
    else
        store.ramHead = kept;
    store.ramTail = kept;
    ++store.ramCount;
    if (hasRing_f(store) && !logStoreHeaderWrite(number))
        return 0;
    return store.sequence;
}

}  // namespace

void logStoreRamDropOldest(logStoreT *store)
{
    logStoreRecordT *oldest = store->ramHead;
    if (oldest == nullptr)
        return;
    store->ramHead = oldest->next;
    if (store->ramHead == nullptr)
        store->ramTail = nullptr;
    --store->ramCount;
    utlFreeListPut(&recordFreeList_f, oldest);
}

uint32_t logStoreAdd(uint32_t number, const logRecordT *record)
{
    if (!numberValid_f(number) || record == nullptr)
        return 0;
    logStoreT &store = logStore_g[number];
    if (store.nvsCount < store.nvsMaximum || number == LOG_OUTPUT_PERMANENT)
        return nvsAdd_f(number, store, record);
    return ramAdd_f(number, store, record);
}

uint32_t logStoreLocate(uint32_t number, uint32_t k, logStorePlaceT *place)
{
    if (!numberValid_f(number) || k == 0)
        return LOG_STORE_PLACE_NONE;
    const logStoreT &store = logStore_g[number];
    if (k <= store.nvsCount) {
        place->slotOffset = logStoreSlotOffset((store.nvsStart + k - 1) % store.nvsMaximum);
        place->ram = nullptr;
        return LOG_STORE_PLACE_NVS;
    }
    logStoreRecordT *kept = store.ramHead;
    for (uint32_t i = store.nvsCount + 1; kept != nullptr && i < k; ++i)
        kept = kept->next;
    if (kept == nullptr)
        return LOG_STORE_PLACE_NONE;
    place->slotOffset = 0;
    place->ram = kept;
    return LOG_STORE_PLACE_RAM;
}

uint32_t logStoreGet(uint32_t number, uint32_t k, uint32_t *sequence, logRecordT *record)
{
    logStorePlaceT place{};
    switch (logStoreLocate(number, k, &place)) {
    case LOG_STORE_PLACE_NVS:
        return logStoreSlotRead(number, place.slotOffset, record, sequence) ? 1 : 0;
    case LOG_STORE_PLACE_RAM:
        *sequence = place.ram->sequence;
        *record = place.ram->record;
        return 1;
    default:
        return 0;
    }
}

uint32_t logStoreFind(uint32_t number, uint32_t sequence, logStorePlaceT *place, uint32_t *position)
{
    if (!numberValid_f(number))
        return LOG_STORE_PLACE_NONE;
    const logStoreT &store = logStore_g[number];
    uint32_t at = 1;
    for (logStoreRecordT *kept = store.ramHead; kept != nullptr; kept = kept->next, ++at) {
        if (kept->sequence == sequence) {
            *place = {0, kept};
            *position = at;
            return LOG_STORE_PLACE_RAM;
        }
    }
    for (at = 1; at <= store.nvsCount; ++at) {
        const uint32_t offset = logStoreSlotOffset((store.nvsStart + at - 1) % store.nvsMaximum);
        uint32_t stored = 0;
        if (logStoreSlotRead(number, offset, nullptr, &stored) && stored == sequence) {
            *place = {offset, nullptr};
            *position = at;
            return LOG_STORE_PLACE_NVS;
        }
    }
    return LOG_STORE_PLACE_NONE;
}

uint32_t logStoreClear(uint32_t number)
{
    if (!numberValid_f(number))
        return 0;
    logStoreT &store = logStore_g[number];
    ramFree_f(&store);
    store.nvsCount = 0;
    store.nvsStart = 0;
    if (!hasRing_f(store))
        return 1;
    // A block whose header cannot be read is of no use: it goes.
    logStoreHeaderT header{};
    if (!logStoreHeaderRead(number, &header)) {
        logStoreBlockDelete(number, LOG_STORE_BLOCK_ID);
        return 1;
    }
    return logStoreHeaderWrite(number) ? 1 : 0;
}

void logStoreSizeGet(uint32_t type, uint32_t messages, uint32_t *ramMaximum, uint32_t *nvsMaximum)
{
    uint32_t ram = 0;
    uint32_t nvs = 0;
    switch (type) {
    case LOG_DEST_MEMORY:
        ram = messages;
        break;
    case LOG_DEST_NVS:
        ram = NVS_RAM_MAXIMUM;
        nvs = messages;
        break;
    case LOG_DEST_ASYN:
        ram = ASYN_RAM_MAXIMUM;
        nvs = ASYN_NVS_MAXIMUM;
        break;
    case LOG_DEST_SYSLOG:
    case LOG_DEST_ROUTER:
    case LOG_DEST_EMAIL:
        ram = QUEUE_RAM_MAXIMUM;
        nvs = messages;
        break;
    default:
        break;
    }
    *ramMaximum = ram;
    *nvsMaximum = logStoreNvsPresent() ? nvs : 0;
}

uint32_t logStoreCounts(uint32_t number, uint32_t *ramCount, uint32_t *nvsCount, uint32_t *ramMaximum,
                        uint32_t *nvsMaximum)
{
    if (!numberValid_f(number))
        return 0;
    const logStoreT &store = logStore_g[number];
    if (ramCount != nullptr)
        *ramCount = store.ramCount;
    if (nvsCount != nullptr)
        *nvsCount = store.nvsCount;
    if (ramMaximum != nullptr)
        *ramMaximum = store.ramMaximum;
    if (nvsMaximum != nullptr)
        *nvsMaximum = store.nvsMaximum;
    return 1;
}

void logStoreDestroy(uint32_t number)
{
    if (!numberValid_f(number))
        return;
    ramFree_f(&logStore_g[number]);
    if (logStoreNvsPresent())
        logStoreBlockDelete(number, LOG_STORE_BLOCK_ID);
    logStore_g[number] = logStoreT{};
}

void logStoreFreeAll()
{
    for (uint32_t number = LOG_OUTPUT_FIRST; number <= LOG_OUTPUT_LAST; ++number)
        ramFree_f(&logStore_g[number]);
}

uint32_t logStoreNvsInstance(uint32_t number)
{
    if (number >= LOG_OUTPUT_FIRST && number <= LOG_OUTPUT_USER_LAST)
        return INSTANCE_USER_BASE + number;
    if (number == LOG_OUTPUT_PERMANENT)
        return INSTANCE_PERMANENT;
    if (number == LOG_OUTPUT_TEMPORARY)
        return INSTANCE_TEMPORARY;
    return 0;
}

void logStoreInit()
{
    if (recordFreeList_f.magic != UTL_FREE_MAGIC)
        utlFreeListCreate(&recordFreeList_f, sizeof(logStoreRecordT));
    logStoreFreeAll();
    logStoreNvsPresenceForget();
    const bool present = logStoreNvsPresent();
    for (uint32_t number = LOG_OUTPUT_FIRST; number <= LOG_OUTPUT_LAST; ++number) {
        logStore_g[number] = logStoreT{};
        if (present)
            logStoreBlockDelete(number, OLD_BLOCK_ID);
    }
}

uint32_t logStoreFlush(uint32_t number)
{
    logOutputDefT *definition = logOutputGet(number);
    if (definition == nullptr || definition->type >= LOG_DEST_TYPES)
        return 0;
    return logOutputKinds_g[definition->type].flush(number, definition);
}

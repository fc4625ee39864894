// The store operations in the form the router log protocol reaches a
// ROUTER definition's records: by store sequence, and by place in order.
#include "logint.h"

namespace {

uint32_t add_f(uint32_t number, const logRecordT *record, uint32_t *sequence)
{
    *sequence = logStoreAdd(number, record);
    return *sequence != 0 ? 1 : 0;
}

uint32_t find_f(uint32_t number, uint32_t sequence, logRecordT *record)
{
    logStorePlaceT place{};
    uint32_t position = 0;
    switch (logStoreFind(number, sequence, &place, &position)) {
    case LOG_STORE_PLACE_NVS:
        return logStoreSlotRead(number, place.slotOffset, record, nullptr) ? 1 : 0;
    case LOG_STORE_PLACE_RAM:
        *record = place.ram->record;
        return 1;
    default:
        return 0;
    }
}

uint32_t count_f(uint32_t number)
{
    uint32_t ram = 0;
    uint32_t nvs = 0;
    return logStoreCounts(number, &ram, &nvs, nullptr, nullptr) != 0 ? ram + nvs : 0;
}

// index counts from 0, oldest first.
uint32_t sequenceAt_f(uint32_t number, uint32_t index, uint32_t *sequence)
{
    logRecordT record{};
    return logStoreGet(number, index + 1, sequence, &record);
}

}  // namespace

const logRouterStoreOpsT logStoreRouterOps_g = {add_f, find_f, logStoreDelete, count_f, sequenceAt_f};

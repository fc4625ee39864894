// Station-address lists: the further unicast addresses on which one
// attachment receives (VRRP's virtual MACs on IP's slot). The list exists
// only while the attachment has more than its own address; its active
// entry, last, holds the slot's station address.
#include <cstring>

#include "ethint.h"

namespace {

constexpr uint32_t STATION_DONE = 0;
constexpr uint32_t STATION_NO_INSTANCE = 1;
constexpr uint32_t STATION_BAD_SLOT = 2;
constexpr uint32_t STATION_REFUSED = 3;  // multicast (add), the initial address (delete)
constexpr uint32_t STATION_PRESENT = 4;  // present (add), absent (delete)
constexpr uint32_t STATION_SLOTS = 32;

static_assert(sizeof(ethStationAddrT) <= sizeof(ethRcvAddrT), "station entries share the receive-address list");

// The instance and the attachment in its slot: STATION_DONE, or why not.
uint32_t slotFind_f(uint32_t unit, uint32_t slotNumber, ethInstanceT **eth, ethProtocolSlotT **slot)
{
    *eth = unit < ethInstanceCount ? ethInstanceGet(unit) : nullptr;
    if (*eth == nullptr)
        return STATION_NO_INSTANCE;
    *slot = slotNumber < STATION_SLOTS ? (*eth)->slots[slotNumber] : nullptr;
    return *slot != nullptr ? STATION_DONE : STATION_BAD_SLOT;
}

ethStationAddrT *entryNew_f(const uint8_t *address)
{
    auto *entry = static_cast<ethStationAddrT *>(utlFreeListGetZeroed(&ethModule_g.addrList));
    std::memcpy(entry->address, address, 6);
    return entry;
}

void unlink_f(ethProtocolSlotT *slot, ethStationAddrT *entry)
{
    (entry->prev != nullptr ? entry->prev->next : slot->stationFirst) = entry->next;
    (entry->next != nullptr ? entry->next->prev : slot->stationLast) = entry->prev;
    entry->next = entry->prev = nullptr;
}

void insertBefore_f(ethProtocolSlotT *slot, ethStationAddrT *entry, ethStationAddrT *before)
{
    entry->next = before;
    entry->prev = before->prev;
    (before->prev != nullptr ? before->prev->next : slot->stationFirst) = entry;
    before->prev = entry;
}

void append_f(ethProtocolSlotT *slot, ethStationAddrT *entry)
{
    entry->prev = slot->stationLast;
    entry->next = nullptr;
    (slot->stationLast != nullptr ? slot->stationLast->next : slot->stationFirst) = entry;
    slot->stationLast = entry;
}

// The active entry's address and hit count become the slot's own.
void activeTake_f(ethProtocolSlotT *slot, ethStationAddrT *entry)
{
    entry->active = 1;
    std::memcpy(slot->stationAddress, entry->address, 6);
    slot->hits = entry->hits;
}

}  // namespace

ethStationAddrT *ethStationAddressFind(const ethProtocolSlotT *slot, const uint8_t *address)
{
    for (ethStationAddrT *entry = slot->stationFirst; entry != nullptr; entry = entry->next) {
        if (std::memcmp(entry->address, address, 6) == 0)
            return entry;
    }
    return nullptr;
}

uint32_t ethStationAddressAdd(const uint8_t *address, uint32_t unit, uint32_t slotNumber)
{
    ethInstanceT *eth = nullptr;
    ethProtocolSlotT *slot = nullptr;
    if (const uint32_t status = slotFind_f(unit, slotNumber, &eth, &slot); status != STATION_DONE)
        return status;
    if (ethIsGroup(address))
        return STATION_REFUSED;
    if (std::memcmp(address, slot->stationAddress, 6) == 0 || ethStationAddressFind(slot, address) != nullptr)
        return STATION_PRESENT;
    if (slot->stationFirst == nullptr) {
        ethStationAddrT *own = entryNew_f(slot->stationAddress);
        own->active = own->initial = 1;
        own->hits = slot->hits;
        append_f(slot, own);
    }
    insertBefore_f(slot, entryNew_f(address), slot->stationLast);
    ethRcvAddrAdd(address, eth);
    return STATION_DONE;
}

uint32_t ethStationAddressDelete(const uint8_t *address, uint32_t unit, uint32_t slotNumber)
{
    ethInstanceT *eth = nullptr;
    ethProtocolSlotT *slot = nullptr;
    if (const uint32_t status = slotFind_f(unit, slotNumber, &eth, &slot); status != STATION_DONE)
        return status;
    if (slot->stationFirst == nullptr)
        return std::memcmp(address, slot->stationAddress, 6) == 0 ? STATION_REFUSED : STATION_PRESENT;
    ethStationAddrT *entry = ethStationAddressFind(slot, address);
    if (entry == nullptr)
        return STATION_PRESENT;
    if (entry->initial != 0)
        return STATION_REFUSED;
    const bool wasActive = entry->active != 0;
    unlink_f(slot, entry);
    utlFreeListPut(&ethModule_g.addrList, entry);
    if (slot->stationFirst == slot->stationLast) {
        ethStationAddrT *last = slot->stationFirst;
        activeTake_f(slot, last);
        unlink_f(slot, last);
        utlFreeListPut(&ethModule_g.addrList, last);
    } else if (wasActive) {
        ethStationAddrT *first = slot->stationFirst;
        unlink_f(slot, first);
        append_f(slot, first);
        activeTake_f(slot, first);
    }
    ethRcvAddrRemove(address, eth);
    return STATION_DONE;
}

void ethStationListFree(ethInstanceT *eth, ethProtocolSlotT *slot)
{
    while (ethStationAddrT *entry = slot->stationFirst) {
        unlink_f(slot, entry);
        if (entry->active == 0)
            ethRcvAddrRemove(entry->address, eth);
        utlFreeListPut(&ethModule_g.addrList, entry);
    }
}

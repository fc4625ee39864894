// The module's record free lists, and the filter and address lists that
// path states, reservation states and traffic control reservations hold.
#include "rsvpint.h"

namespace {

utlFreeListT records_f[RSVP_RECORD_KINDS] = {};

constexpr uint32_t RECORD_SIZES_f[RSVP_RECORD_KINDS] = {
    sizeof(rsvpSessionT), sizeof(rsvpPathStateT), sizeof(rsvpResvStateT), sizeof(rsvpTcStateT),
    sizeof(rsvpBlockadeT), sizeof(rsvpFilterT),   sizeof(rsvpTspecT),     sizeof(rsvpFlowspecT),
    sizeof(rsvpAdspecT),
};

uint32_t sameItem_f(uintptr_t key, uintptr_t item)
{
    return key == item ? RSVP_MATCH : RSVP_NO_MATCH;
}

// Empties a list of plain values (no record behind its items).
void valuesRemove_f(utlListT list)
{
    while (utlListCountGet(list) != 0)
        utlListRemoveFirst(list);
}

// Lists without duplicates hold the same set when they are as long and
// every item of one is in the other.
uint32_t sameSet_f(utlListT a, utlListT b, uint32_t (*has)(utlListT list, uintptr_t item))
{
    const uint32_t count = a != nullptr ? utlListCountGet(a) : 0;
    if (count != (b != nullptr ? utlListCountGet(b) : 0))
        return 0;
    utlListIterT it{};
    if (count == 0 || utlListIterInit(&it, a) != 0)
        return count == 0 ? 1 : 0;
    while (utlListIterValid(&it)) {
        if (has(b, utlListIterGet(&it)) == 0)
            return 0;
    }
    return 1;
}

}  // namespace

void rsvpObjectListsCreate()
{
    // Sessions and their states are made by received messages: the pool's
    // record floor stays for the rest of the unit.
    for (uint32_t kind = 0; kind < RSVP_RECORD_KINDS; ++kind) {
        if (records_f[kind].magic == 0)
            utlFreeListCreateBounded(&records_f[kind], RECORD_SIZES_f[kind]);
    }
}

void *rsvpRecordAlloc(uint32_t kind)
{
    return kind < RSVP_RECORD_KINDS && records_f[kind].magic != 0 ? utlFreeListGetZeroed(&records_f[kind])
                                                                   : nullptr;
}

void rsvpRecordFree(uint32_t kind, void *record)
{
    if (kind < RSVP_RECORD_KINDS && record != nullptr)
        utlFreeListPut(&records_f[kind], record);
}

uint32_t rsvpRecordsInUse(uint32_t kind)
{
    return kind < RSVP_RECORD_KINDS ? utlFreeListInUseGet(&records_f[kind]) : 0;
}

rsvpTspecT *rsvpTspecAlloc()
{
    return static_cast<rsvpTspecT *>(rsvpRecordAlloc(RSVP_RECORD_TSPEC));
}

void rsvpTspecFree(rsvpTspecT *tspec)
{
    rsvpRecordFree(RSVP_RECORD_TSPEC, tspec);
}

rsvpFlowspecT *rsvpFlowspecAlloc()
{
    return static_cast<rsvpFlowspecT *>(rsvpRecordAlloc(RSVP_RECORD_FLOWSPEC));
}

void rsvpFlowspecFree(rsvpFlowspecT *flowspec)
{
    rsvpRecordFree(RSVP_RECORD_FLOWSPEC, flowspec);
}

rsvpAdspecT *rsvpAdspecAlloc()
{
    return static_cast<rsvpAdspecT *>(rsvpRecordAlloc(RSVP_RECORD_ADSPEC));
}

void rsvpAdspecFree(rsvpAdspecT *adspec)
{
    rsvpRecordFree(RSVP_RECORD_ADSPEC, adspec);
}

uint32_t rsvpListRemoveItem(utlListT list, uintptr_t item)
{
    if (list == nullptr || utlListFindByFunc(list, item, sameItem_f) == 0)
        return 0;
    utlListRemoveCurrent(list);
    return 1;
}

// ---------------------------------------------------------------- filters

utlListT rsvpFilterListCreate()
{
    return utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
}

rsvpFilterT *rsvpFilterFind(utlListT list, uint32_t address, uint16_t port)
{
    utlListIterT it{};
    if (list == nullptr || utlListIterInit(&it, list) != 0)
        return nullptr;
    while (utlListIterValid(&it)) {
        auto *filter = reinterpret_cast<rsvpFilterT *>(utlListIterGet(&it));
        if (filter->address == address && filter->port == port)
            return filter;
    }
    return nullptr;
}

rsvpFilterT *rsvpFilterListAdd(utlListT list, uint32_t address, uint16_t port)
{
    if (list == nullptr)
        return nullptr;
    if (rsvpFilterT *existing = rsvpFilterFind(list, address, port); existing != nullptr)
        return existing;
    auto *filter = static_cast<rsvpFilterT *>(rsvpRecordAlloc(RSVP_RECORD_FILTER));
    if (filter == nullptr)
        return nullptr;
    filter->address = address;
    filter->port = port;
    // In the order given: messages list the filters as they came.
    utlListAddTail(list, reinterpret_cast<uintptr_t>(filter));
    return filter;
}

uint32_t rsvpFilterListHas(utlListT list, uint32_t address, uint16_t port)
{
    return rsvpFilterFind(list, address, port) != nullptr ? 1 : 0;
}

void rsvpFilterListRemove(utlListT list, uint32_t address, uint16_t port)
{
    rsvpFilterT *filter = rsvpFilterFind(list, address, port);
    if (filter == nullptr)
        return;
    rsvpListRemoveItem(list, reinterpret_cast<uintptr_t>(filter));
    rsvpRecordFree(RSVP_RECORD_FILTER, filter);
}

uint32_t rsvpFilterListEqual(utlListT a, utlListT b)
{
    return sameSet_f(a, b, [](utlListT list, uintptr_t item) {
        const auto *filter = reinterpret_cast<const rsvpFilterT *>(item);
        return rsvpFilterListHas(list, filter->address, filter->port);
    });
}

uint32_t rsvpFilterListCopy(utlListT to, utlListT from)
{
    utlListIterT it{};
    if (from == nullptr || utlListIterInit(&it, from) != 0)
        return 0;
    while (utlListIterValid(&it)) {
        const auto *filter = reinterpret_cast<const rsvpFilterT *>(utlListIterGet(&it));
        if (rsvpFilterListAdd(to, filter->address, filter->port) == nullptr)
            return 1;
    }
    return 0;
}

void rsvpFilterListClear(utlListT list)
{
    if (list == nullptr)
        return;
    while (utlListCountGet(list) != 0)
        rsvpRecordFree(RSVP_RECORD_FILTER, reinterpret_cast<rsvpFilterT *>(utlListRemoveFirst(list)));
}

void rsvpFilterListDestroy(utlListT list)
{
    if (list == nullptr)
        return;
    rsvpFilterListClear(list);
    utlListDestroy(list);
}

// ---------------------------------------------------------------- addresses and interface codes

utlListT rsvpAddressListCreate()
{
    return utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
}

uint32_t rsvpAddressListHas(utlListT list, uint32_t value)
{
    utlListIterT it{};
    if (list == nullptr || utlListIterInit(&it, list) != 0)
        return 0;
    while (utlListIterValid(&it)) {
        if (static_cast<uint32_t>(utlListIterGet(&it)) == value)
            return 1;
    }
    return 0;
}

uint32_t rsvpAddressListAdd(utlListT list, uint32_t value)
{
    if (list == nullptr)
        return 1;
    if (rsvpAddressListHas(list, value) == 0)
        utlListAddTail(list, value);
    return 0;
}

void rsvpAddressListRemove(utlListT list, uint32_t value)
{
    // The find puts the cursor on the value even when the value is 0.
    if (rsvpAddressListHas(list, value) == 0)
        return;
    utlListFindByFunc(list, value, sameItem_f);
    utlListRemoveCurrent(list);
}

uint32_t rsvpAddressListEqual(utlListT a, utlListT b)
{
    return sameSet_f(a, b, [](utlListT list, uintptr_t item) {
        return rsvpAddressListHas(list, static_cast<uint32_t>(item));
    });
}

void rsvpAddressListCopy(utlListT to, utlListT from)
{
    if (to == nullptr)
        return;
    valuesRemove_f(to);
    utlListIterT it{};
    if (from == nullptr || utlListIterInit(&it, from) != 0)
        return;
    while (utlListIterValid(&it))
        utlListAddTail(to, utlListIterGet(&it));
}

void rsvpAddressListClear(utlListT list)
{
    if (list != nullptr)
        valuesRemove_f(list);
}

void rsvpAddressListDestroy(utlListT list)
{
    if (list == nullptr)
        return;
    valuesRemove_f(list);
    utlListDestroy(list);
}

uint32_t rsvpOutIfListHas(utlListT list, rsvpIfCodeT ifCode)
{
    return rsvpAddressListHas(list, ifCode);
}

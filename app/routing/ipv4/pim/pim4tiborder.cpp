// The order callbacks of the sparse-mode record lists. Each is given the
// record being placed, or for a look-up a key laid out as the record's
// leading fields (an address; a group and mask; an interface pointer).
#include "pim4int.h"
#include "pim4sm.h"

static uint32_t pim4Order_f(uint32_t key, uint32_t item)
{
    if (key > item)
        return UTL_LIST_ORDER_AFTER;
    return key == item ? UTL_LIST_ORDER_EQUAL : UTL_LIST_ORDER_BEFORE;
}

uint32_t pim4AddressOrder(uintptr_t key, uintptr_t item)
{
    return pim4Order_f(*reinterpret_cast<const uint32_t *>(key), *reinterpret_cast<const uint32_t *>(item));
}

uint32_t pim4GroupOrder(uintptr_t key, uintptr_t item)
{
    const auto *k = reinterpret_cast<const uint32_t *>(key);
    const auto *i = reinterpret_cast<const uint32_t *>(item);
    return k[0] != i[0] ? pim4Order_f(k[0], i[0]) : pim4Order_f(k[1], i[1]);
}

uint32_t pim4IntRecordOrder(uintptr_t key, uintptr_t item)
{
    const pim4InterfaceT *k = *reinterpret_cast<pim4InterfaceT *const *>(key);
    const pim4InterfaceT *i = *reinterpret_cast<pim4InterfaceT *const *>(item);
    if (k->ifIndex != i->ifIndex)
        return pim4Order_f(k->ifIndex, i->ifIndex);
    if (k->logIntNumber != i->logIntNumber)
        return pim4Order_f(k->logIntNumber, i->logIntNumber);
    return pim4Order_f(k->dlci, i->dlci);
}

uint32_t pim4SGBySourceOrder(uintptr_t key, uintptr_t item)
{
    return pim4Order_f(reinterpret_cast<const pim4SGT *>(key)->sourcePt->address,
                       reinterpret_cast<const pim4SGT *>(item)->sourcePt->address);
}

uint32_t pim4SGByGroupOrder(uintptr_t key, uintptr_t item)
{
    return pim4Order_f(reinterpret_cast<const pim4SGT *>(key)->starGPt->group,
                       reinterpret_cast<const pim4SGT *>(item)->starGPt->group);
}

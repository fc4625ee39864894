// The RSVP proxy agent's entries: the named PATH and RESV entries the
// commands create, change, enable, disable and destroy, their counts, and
// the agent's own switch. The sessions the entries make are in
// rsvpproxysession.cpp, the matching of flows and path state in
// rsvpproxymatch.cpp.
#include <cstring>

#include "rsvpint.h"

utlListT rsvpProxyList_g = nullptr;
rsvpProxyCountersT rsvpProxyCounters_g{};
uint32_t rsvpProxyEnabled_g = 0;

namespace {

utlFreeListT entries_f{};

uint32_t nameOrder_f(uintptr_t key, uintptr_t item)
{
    const int order = std::strcmp(reinterpret_cast<const rsvpProxyEntryT *>(key)->name,
                                  reinterpret_cast<const rsvpProxyEntryT *>(item)->name);
    if (order > 0)
        return UTL_LIST_ORDER_AFTER;
    return order == 0 ? UTL_LIST_ORDER_EQUAL : UTL_LIST_ORDER_BEFORE;
}

uint32_t nameMatch_f(uintptr_t key, uintptr_t item)
{
    return std::strcmp(reinterpret_cast<const char *>(key), reinterpret_cast<const rsvpProxyEntryT *>(item)->name) ==
                   0
               ? UTL_LIST_MATCH
               : RSVP_NO_MATCH;
}

// The count an entry is in: enabled or disabled, of its type.
uint32_t &countOf_f(const rsvpProxyEntryT *entry)
{
    rsvpProxyCountersT &c = rsvpProxyCounters_g;
    if (entry->type == RSVP_PROXY_TYPE_PATH)
        return entry->enabled != 0 ? c.enabledPath : c.disabledPath;
    return entry->enabled != 0 ? c.enabledResv : c.disabledResv;
}

void countOut_f(const rsvpProxyEntryT *entry)
{
    uint32_t &count = countOf_f(entry);
    if (count > 0)
        count--;
}

void entriesFree_f()
{
    while (utlListStateGet(rsvpProxyList_g) == UTL_LIST_STATE_ITEMS)
        utlFreeListPut(&entries_f, reinterpret_cast<void *>(utlListRemoveFirst(rsvpProxyList_g)));
}

}  // namespace

void rsvpProxyInit()
{
    // A later start (a test starting the module afresh) gives back what
    // the agent still holds first, without a message.
    if (rsvpProxyList_g != nullptr) {
        entriesFree_f();
    } else {
        // The commands grow the entries, forwarded flows the sessions: at
        // the pool's record floor they get no record.
        utlFreeListCreateBounded(&entries_f, sizeof(rsvpProxyEntryT));
        rsvpProxyList_g = utlListCreate(UTL_LIST_SORTED, nameMatch_f, nameOrder_f);
    }
    rsvpProxySessionsInit();
    rsvpLocalInit();
    rsvpProxyCounters_g = {};
    rsvpProxyEnabled_g = 0;
}

uint32_t rsvpProxyEntryCreate(const rsvpProxyEntryT *values)
{
    if (rsvpProxyEntryFind(values->name) != nullptr)
        return 1;
    if (utlListCountGet(rsvpProxyList_g) >= RSVP_PROXY_ENTRY_MAX)
        return 2;
    auto *entry = static_cast<rsvpProxyEntryT *>(utlFreeListGet(&entries_f));
    if (entry == nullptr)
        return 2;
    *entry = *values;
    entry->name[RSVP_PROXY_NAME_MAX] = '\0';
    entry->enabled = 1;
    entry->matches = 0;
    utlListAdd(rsvpProxyList_g, reinterpret_cast<uintptr_t>(entry));
    countOf_f(entry)++;
    return 0;
}

rsvpProxyEntryT *rsvpProxyEntryFind(const char *name)
{
    if (name == nullptr || rsvpProxyList_g == nullptr)
        return nullptr;
    return reinterpret_cast<rsvpProxyEntryT *>(
        utlListFindByFunc(rsvpProxyList_g, reinterpret_cast<uintptr_t>(name), nameMatch_f));
}

void rsvpProxyEntryUpdate(rsvpProxyEntryT *entry, const rsvpProxyEntryT *values)
{
    // Name, type, style and interface stay what CREATE gave.
    entry->sessionProtocol = values->sessionProtocol;
    entry->sessionAddress = values->sessionAddress;
    entry->sessionPortLow = values->sessionPortLow;
    entry->sessionPortHigh = values->sessionPortHigh;
    entry->sessionMask = values->sessionMask;
    if (entry->type == RSVP_PROXY_TYPE_PATH) {
        entry->senderAddress = values->senderAddress;
        entry->senderPortLow = values->senderPortLow;
        entry->senderPortHigh = values->senderPortHigh;
        entry->senderMask = values->senderMask;
        std::memcpy(entry->tspec, values->tspec, sizeof(entry->tspec));
        entry->timeout = values->timeout;
    } else {
        entry->flowService = values->flowService;
        std::memcpy(entry->flowspec, values->flowspec, sizeof(entry->flowspec));
    }
}

void rsvpProxyEntryDestroy(rsvpProxyEntryT *entry)
{
    // The sessions made from it stay: they keep a copy of what they need.
    if (utlListFindRemove(rsvpProxyList_g, reinterpret_cast<uintptr_t>(entry->name)) == 0)
        return;
    countOut_f(entry);
    utlFreeListPut(&entries_f, entry);
}

void rsvpProxyEntryEnable(rsvpProxyEntryT *entry)
{
    if (entry->enabled != 0)
        return;
    countOut_f(entry);
    entry->enabled = 1;
    countOf_f(entry)++;
}

void rsvpProxyEntryDisable(rsvpProxyEntryT *entry)
{
    // Only new matches stop; its sessions go on.
    if (entry->enabled == 0)
        return;
    countOut_f(entry);
    entry->enabled = 0;
    countOf_f(entry)++;
}

void rsvpProxyEnable()
{
    rsvpProxyEnabled_g = 1;
}

void rsvpProxyDisable()
{
    // Existing proxy sessions go on until they end by themselves.
    rsvpProxyEnabled_g = 0;
}

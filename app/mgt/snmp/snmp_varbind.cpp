// The agent's bindings: the notification bindings, a fixed pool of
// name-and-value records handed out in lists of at most 10 for a trap and
// given back after the send, and the request bindings of received messages,
// from a free list on the buffer pool, with their lists.
#include <algorithm>
#include <array>

#include "snmp_varbind.h"
#include "utlfree.h"

namespace {

// Enough for several notifications built at once on the threads that raise
// them, each of the longest list.
constexpr uint32_t NOTIFY_BINDINGS = 8 * SNMP_VARBIND_LIST_MAX;

std::array<snmpNotifyBindT, NOTIFY_BINDINGS> bindings_f{};
// The free bindings: a stack of pointers into bindings_f.
std::array<snmpNotifyBindT *, NOTIFY_BINDINGS> free_f{};
uint32_t freeCount_f = 0;
bool created_f = false;
uint32_t refused_f = 0;

void freeListCreate_f()
{
    for (uint32_t i = 0; i < NOTIFY_BINDINGS; ++i)
        free_f[i] = &bindings_f[i];
    freeCount_f = NOTIFY_BINDINGS;
    created_f = true;
}

// A binding of the pool handed out and not yet back: only those may return.
bool isPoolBinding_f(const snmpNotifyBindT *binding)
{
    const snmpNotifyBindT *first = bindings_f.data();
    if (binding < first || binding >= first + NOTIFY_BINDINGS)
        return false;
    for (uint32_t i = 0; i < freeCount_f; ++i) {
        if (free_f[i] == binding)
            return false;
    }
    return true;
}

}  // namespace

uint32_t snmpVarBindListAlloc(snmpVarBindListT *list, uint32_t n)
{
    if (!created_f)
        freeListCreate_f();
    if (list == nullptr || n > SNMP_VARBIND_LIST_MAX || n > freeCount_f) {
        ++refused_f;
        return 0;
    }
    list->count = n;
    for (uint32_t i = 0; i < SNMP_VARBIND_LIST_MAX; ++i)
        list->bindings[i] = nullptr;
    for (uint32_t i = 0; i < n; ++i) {
        snmpNotifyBindT *binding = free_f[--freeCount_f];
        *binding = snmpNotifyBindT{};
        list->bindings[i] = binding;
    }
    return 1;
}

void snmpVarBindListFree(snmpVarBindListT *list)
{
    if (list == nullptr)
        return;
    const uint32_t count = std::min(list->count, SNMP_VARBIND_LIST_MAX);
    for (uint32_t i = 0; i < count; ++i) {
        if (isPoolBinding_f(list->bindings[i]))
            free_f[freeCount_f++] = list->bindings[i];
    }
}

uint32_t snmpVarBindAllocRefusedGet()
{
    return refused_f;
}

uint32_t snmpVarBindFreeCountGet()
{
    if (!created_f)
        freeListCreate_f();
    return freeCount_f;
}

namespace {

constexpr uint32_t MATCH_NONE = 4;

utlFreeListT requestBindings_f{};

}  // namespace

void snmpPktInit()
{
    if (requestBindings_f.magic != UTL_FREE_MAGIC)
        utlFreeListCreateBounded(&requestBindings_f, sizeof(snmpVarBindT));
    if (!created_f)
        freeListCreate_f();
}

snmpVarBindT *snmpVarBindGet()
{
    if (requestBindings_f.magic != UTL_FREE_MAGIC)
        snmpPktInit();
    return static_cast<snmpVarBindT *>(utlFreeListGetZeroed(&requestBindings_f));
}

void snmpVarBindPut(snmpVarBindT *binding)
{
    if (binding != nullptr)
        utlFreeListPut(&requestBindings_f, binding);
}

uint32_t snmpVarBindInUseGet()
{
    return requestBindings_f.magic == UTL_FREE_MAGIC ? utlFreeListInUseGet(&requestBindings_f) : 0;
}

utlListT snmpVarBindListCreate()
{
    return utlListCreate(UTL_LIST_FRONT, snmpVarBindMatch, nullptr);
}

void snmpVarBindListDestroy(utlListT list)
{
    if (list == nullptr)
        return;
    while (utlListStateGet(list) == UTL_LIST_STATE_ITEMS)
        snmpVarBindPut(reinterpret_cast<snmpVarBindT *>(utlListRemoveFirst(list)));
    utlListDestroy(list);
}

uint32_t snmpVarBindMatch(uintptr_t, uintptr_t)
{
    return MATCH_NONE;
}

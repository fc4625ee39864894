// Free-list owners: per-module accounting of the pool buffers its free
// lists hold, and watches that call back when usage crosses a threshold.
#include <array>

#include "mono.h"
#include "utlfree.h"
#include "utlfreeint.h"
#include "utlfreeownerint.h"
#include "utllist.h"

namespace {

constexpr uint32_t STANDING_OWNERS[] = {103, 5};  // BGP and IP

std::array<utlFreeOwnerT *, UTL_FREE_MODULE_MAX + 1> owners_f{};
utlFreeListT ownerRecords_f{};
utlFreeListT watchRecords_f{};
uint32_t watchCounter_f = 0;

bool moduleValid_f(uint32_t moduleId)
{
    return moduleId != 0 && moduleId <= UTL_FREE_MODULE_MAX;
}

// The owner of a module id: 0 with the owner, 7 or 2.
uint32_t ownerFind_f(uint32_t moduleId, utlFreeOwnerT **owner)
{
    if (!moduleValid_f(moduleId))
        return UTL_FREE_BAD_MODULE;
    *owner = owners_f[moduleId];
    return *owner == nullptr ? UTL_FREE_NOT_REGISTERED : UTL_FREE_OK;
}

uint32_t watchFind_f(uint32_t identifier, uint32_t moduleId, utlFreeWatchT **watch)
{
    utlFreeOwnerT *owner = nullptr;
    const uint32_t status = ownerFind_f(moduleId, &owner);
    if (status != UTL_FREE_OK)
        return status;
    utlListIterT iterator{};
    utlListIterInit(&iterator, owner->watches);
    while (utlListIterValid(&iterator)) {
        auto *candidate = reinterpret_cast<utlFreeWatchT *>(utlListIterNext(&iterator));
        if (candidate->identifier == identifier) {
            *watch = candidate;
            return UTL_FREE_OK;
        }
    }
    return UTL_FREE_NO_WATCH;
}

// The owner byte of a module in a list's owner word, or -1.
int ownerSlot_f(const utlFreeListT *list, uint32_t moduleId)
{
    for (uint32_t slot = 0; slot < UTL_FREE_OWNERS_PER_LIST; ++slot)
        if (((list->owners >> (slot * 8)) & 0xFF) == moduleId)
            return static_cast<int>(slot);
    return -1;
}

void ownerSlotSet_f(utlFreeListT *list, int slot, uint32_t moduleId)
{
    const uint32_t shift = static_cast<uint32_t>(slot) * 8;
    list->owners = (list->owners & ~(0xFFu << shift)) | (moduleId << shift);
}

uint32_t percentOfPool_f(uint32_t buffers)
{
    const uint32_t total = monoAppBufferPool_g.totalCount;
    return total == 0 ? 0 : static_cast<uint32_t>(uint64_t{buffers} * 100 / total);
}

uint32_t poolPercentInUse_f()
{
    const uint32_t total = monoAppBufferPool_g.totalCount;
    if (total == 0)
        return 0;
    return 100 - static_cast<uint32_t>(uint64_t{monoAppBufferFreeCountGet()} * 100 / total);
}

bool watchFires_f(const utlFreeWatchT *watch, const utlFreeOwnerT *owner)
{
    const uint32_t threshold = watch->threshold;
    switch (watch->type) {
    case UTL_FREE_WATCH_OWNER_BUFFERS:
        return owner->buffersHeld >= threshold;
    case UTL_FREE_WATCH_OWNER_PERCENT:
        return owner->percent >= threshold;
    case UTL_FREE_WATCH_POOL_BUFFERS:
        return monoAppBufferPool_g.totalCount - monoAppBufferFreeCountGet() >= threshold;
    case UTL_FREE_WATCH_POOL_PERCENT:
        return poolPercentInUse_f() >= threshold;
    case UTL_FREE_WATCH_VALUE:
        return watch->value != nullptr && watch->value(0) >= threshold;
    case UTL_FREE_WATCH_POOL_EMPTY:
        return monoAppBufferFreeCountGet() == 0;
    case UTL_FREE_WATCH_POOL_PERCENT_LOW:
        return poolPercentInUse_f() <= threshold;
    default:
        return false;
    }
}

// Calls the alarm of every active watch of the owner that fires. An alarm
// that adds or removes watches of the owner, or unregisters it, ends the walk.
void watchesRun_f(utlFreeOwnerT *owner, utlFreeListT *list)
{
    utlListIterT iterator{};
    utlListIterInit(&iterator, owner->watches);
    while (utlListIterValid(&iterator)) {
        auto *watch = reinterpret_cast<utlFreeWatchT *>(utlListIterNext(&iterator));
        if (watch->active == 0 || watch->alarm == nullptr || !watchFires_f(watch, owner))
            continue;
        const uint32_t moduleId = owner->moduleId;
        watch->alarm(watch->identifier, list, 0);
        if (owners_f[moduleId] != owner || owner->watches->changeCount != iterator.changeCount)
            return;
    }
}

void countChange_f(uint32_t *count, uint32_t change)
{
    if (change == UTL_FREE_CHANGE_BLOCK_TAKEN)
        ++*count;
    else if (*count != 0)
        --*count;
}

void watchesFree_f(utlFreeOwnerT *owner)
{
    while (utlListCountGet(owner->watches) != 0)
        utlFreeListPut(&watchRecords_f, reinterpret_cast<void *>(utlListRemoveFirst(owner->watches)));
}

// Clears the owner's byte in each of its lists and empties its list of lists.
void listsDetach_f(utlFreeOwnerT *owner)
{
    while (utlListCountGet(owner->lists) != 0) {
        auto *list = reinterpret_cast<utlFreeListT *>(utlListRemoveFirst(owner->lists));
        const int slot = ownerSlot_f(list, owner->moduleId);
        if (slot >= 0)
            ownerSlotSet_f(list, slot, 0);
    }
}

uint32_t watchWordAccess_f(uint32_t identifier, uint32_t moduleId, uint32_t utlFreeWatchT::*field,
                           uint32_t *get, const uint32_t *set)
{
    utlFreeWatchT *watch = nullptr;
    const uint32_t status = watchFind_f(identifier, moduleId, &watch);
    if (status != UTL_FREE_OK)
        return status;
    if (get != nullptr)
        *get = watch->*field;
    if (set != nullptr)
        watch->*field = *set;
    return UTL_FREE_OK;
}

}  // namespace

const utlFreeOwnerT *utlFreeOwnerGet(uint32_t moduleId)
{
    return moduleId <= UTL_FREE_MODULE_MAX ? owners_f[moduleId] : nullptr;
}

uint32_t utlFreePoolPercentGet(uint32_t *percent)
{
    *percent = poolPercentInUse_f();
    return UTL_FREE_OK;
}

uint32_t utlFreeOwnerUsageGet(uint32_t moduleId, uint32_t *buffers, uint32_t *percent)
{
    utlFreeOwnerT *owner = nullptr;
    const uint32_t status = ownerFind_f(moduleId, &owner);
    if (status != UTL_FREE_OK)
        return status;
    *buffers = owner->buffersHeld;
    *percent = owner->percent;
    return UTL_FREE_OK;
}

void utlFreeStatsUpdate(utlFreeListT *list, uint32_t change)
{
    bool listCounted = false;
    for (uint32_t slot = 0; slot < UTL_FREE_OWNERS_PER_LIST; ++slot) {
        utlFreeOwnerT *owner = owners_f[(list->owners >> (slot * 8)) & 0xFF];
        if (owner == nullptr)
            continue;
        countChange_f(&owner->buffersHeld, change);
        if (!listCounted)
            countChange_f(&list->blocksHeld, change);
        listCounted = true;
        owner->percent = percentOfPool_f(owner->buffersHeld);
        owner->lastChange = change;
        watchesRun_f(owner, list);
    }
}

void utlFreeStatsInit()
{
    for (uint32_t moduleId = 1; moduleId <= UTL_FREE_MODULE_MAX; ++moduleId)
        if (owners_f[moduleId] != nullptr)
            utlFreeOwnerUnregister(moduleId);
    owners_f.fill(nullptr);
    watchCounter_f = 0;
    utlFreeListCreate(&ownerRecords_f, sizeof(utlFreeOwnerT));
    utlFreeListCreate(&watchRecords_f, sizeof(utlFreeWatchT));
}

void utlFreeOwnersInit()
{
    for (uint32_t moduleId : STANDING_OWNERS)
        utlFreeOwnerRegister(moduleId);
}

uint32_t utlFreeOwnerRegister(uint32_t moduleId)
{
    if (!moduleValid_f(moduleId))
        return UTL_FREE_BAD_MODULE;
    if (owners_f[moduleId] != nullptr)
        return UTL_FREE_ALREADY_REGISTERED;
    if (ownerRecords_f.magic != UTL_FREE_MAGIC)
        return UTL_FREE_NO_RECORD;
    auto *owner = static_cast<utlFreeOwnerT *>(utlFreeListGetZeroed(&ownerRecords_f));
    owner->moduleId = moduleId;
    owner->lists = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
    owner->watches = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
    owners_f[moduleId] = owner;
    return UTL_FREE_OK;
}

uint32_t utlFreeOwnerUnregister(uint32_t moduleId)
{
    utlFreeOwnerT *owner = nullptr;
    const uint32_t status = ownerFind_f(moduleId, &owner);
    if (status != UTL_FREE_OK)
        return status;
    watchesFree_f(owner);
    listsDetach_f(owner);
    utlListDestroy(owner->watches);
    utlListDestroy(owner->lists);
    owners_f[moduleId] = nullptr;
    utlFreeListPut(&ownerRecords_f, owner);
    return UTL_FREE_OK;
}

uint32_t utlFreeListOwnerAttach(uint32_t moduleId, utlFreeListT *list)
{
    utlFreeOwnerT *owner = nullptr;
    const uint32_t status = ownerFind_f(moduleId, &owner);
    if (status != UTL_FREE_OK)
        return status;
    if (list->magic != UTL_FREE_MAGIC)
        return UTL_FREE_BAD_LIST;
    if (ownerSlot_f(list, moduleId) >= 0)
        return UTL_FREE_ALREADY_ATTACHED;
    const int slot = ownerSlot_f(list, 0);
    if (slot < 0)
        return UTL_FREE_BAD_LIST;
    ownerSlotSet_f(list, slot, moduleId);
    utlListAddTail(owner->lists, reinterpret_cast<uintptr_t>(list));
    return UTL_FREE_OK;
}

uint32_t utlFreeListOwnerDetach(uint32_t moduleId, utlFreeListT *list)
{
    if (!moduleValid_f(moduleId) || list->magic != UTL_FREE_MAGIC)
        return UTL_FREE_BAD_LIST;
    const int slot = ownerSlot_f(list, moduleId);
    if (slot < 0)
        return UTL_FREE_BAD_LIST;
    ownerSlotSet_f(list, slot, 0);
    if (owners_f[moduleId] != nullptr)
        utlListFindRemove(owners_f[moduleId]->lists, reinterpret_cast<uintptr_t>(list));
    return UTL_FREE_OK;
}

uint32_t utlFreeWatchAdd(uint32_t moduleId, uint32_t type, const utlFreeWatchSettingsT *settings,
                         uint32_t *identifier)
{
    utlFreeOwnerT *owner = nullptr;
    const uint32_t status = ownerFind_f(moduleId, &owner);
    if (status != UTL_FREE_OK)
        return status;
    if (type > UTL_FREE_WATCH_POOL_PERCENT_LOW)
        return UTL_FREE_BAD_WATCH_TYPE;
    const utlFreeWatchSettingsT given = settings != nullptr ? *settings : utlFreeWatchSettingsT{};
    if (type == UTL_FREE_WATCH_VALUE && given.value == nullptr)
        return UTL_FREE_NO_ROUTINE;
    if ((type == UTL_FREE_WATCH_VALUE || type == UTL_FREE_WATCH_POOL_EMPTY) && given.alarm == nullptr)
        return UTL_FREE_NO_ROUTINE;
    if (watchRecords_f.magic != UTL_FREE_MAGIC)
        return UTL_FREE_NO_RECORD;
    auto *watch = static_cast<utlFreeWatchT *>(utlFreeListGetZeroed(&watchRecords_f));
    watch->identifier = watchCounter_f++;
    watch->active = 1;
    watch->type = type;
    watch->threshold = given.threshold;
    watch->word = 1;
    watch->value = given.value;
    watch->alarm = given.alarm;
    utlListAddTail(owner->watches, reinterpret_cast<uintptr_t>(watch));
    *identifier = watch->identifier;
    return UTL_FREE_OK;
}

uint32_t utlFreeWatchRemove(uint32_t moduleId, uint32_t identifier)
{
    utlFreeWatchT *watch = nullptr;
    const uint32_t status = watchFind_f(identifier, moduleId, &watch);
    if (status != UTL_FREE_OK)
        return status;
    utlListFindRemove(owners_f[moduleId]->watches, reinterpret_cast<uintptr_t>(watch));
    utlFreeListPut(&watchRecords_f, watch);
    return UTL_FREE_OK;
}

uint32_t utlFreeWatchActiveGet(uint32_t identifier, uint32_t moduleId, uint32_t *value)
{
    return watchWordAccess_f(identifier, moduleId, &utlFreeWatchT::active, value, nullptr);
}

uint32_t utlFreeWatchActiveSet(uint32_t identifier, uint32_t moduleId, uint32_t value)
{
    return watchWordAccess_f(identifier, moduleId, &utlFreeWatchT::active, nullptr, &value);
}

uint32_t utlFreeWatchThresholdGet(uint32_t identifier, uint32_t moduleId, uint32_t *value)
{
    return watchWordAccess_f(identifier, moduleId, &utlFreeWatchT::threshold, value, nullptr);
}

uint32_t utlFreeWatchThresholdSet(uint32_t identifier, uint32_t moduleId, uint32_t value)
{
    return watchWordAccess_f(identifier, moduleId, &utlFreeWatchT::threshold, nullptr, &value);
}

uint32_t utlFreeWatchWordGet(uint32_t identifier, uint32_t moduleId, uint32_t *value)
{
    return watchWordAccess_f(identifier, moduleId, &utlFreeWatchT::word, value, nullptr);
}

uint32_t utlFreeWatchWordSet(uint32_t identifier, uint32_t moduleId, uint32_t value)
{
    return watchWordAccess_f(identifier, moduleId, &utlFreeWatchT::word, nullptr, &value);
}

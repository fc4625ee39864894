// Sorted lists (kept as ordered arrays of record pointers) and identifier
// generators.
#include "switchkit_sl.h"

#include <cstddef>
#include <new>
#include <vector>

struct kitSlListT {
    kitSlCompareT compare;
    std::vector<void *> records;
};

struct kitIdGenT {
    uint32_t low;
    uint32_t high;
    std::vector<bool> taken;
};

namespace {

constexpr uint32_t SL_EQUAL = 0;
constexpr uint32_t SL_GREATER = 1;

// The first place whose record is not less than the key.
std::size_t LowerBound(const kitSlListT &list, const void *key)
{
    std::size_t low = 0;
    std::size_t high = list.records.size();
    while (low < high) {
        std::size_t middle = low + (high - low) / 2;
        uint32_t order = list.compare(list.records[middle], key);
        if (order != SL_EQUAL && order != SL_GREATER)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

bool EqualAt(const kitSlListT &list, std::size_t place, const void *key)
{
    return place < list.records.size() && list.compare(list.records[place], key) == SL_EQUAL;
}

}  // namespace

kitSlListT *slInit(kitSlCompareT compare, uint32_t expectedSize)
{
    if (compare == nullptr)
        return nullptr;
    auto *list = new (std::nothrow) kitSlListT{compare, {}};
    if (list != nullptr)
        list->records.reserve(expectedSize);
    return list;
}

void *slFind(kitSlListT *list, const void *key)
{
    if (list == nullptr || key == nullptr)
        return nullptr;
    std::size_t place = LowerBound(*list, key);
    return EqualAt(*list, place, key) ? list->records[place] : nullptr;
}

GT_STATUS slAdd(kitSlListT *list, void *record, uintptr_t *handle)
{
    if (list == nullptr || record == nullptr)
        return GT_BAD_PARAM;
    std::size_t place = LowerBound(*list, record);
    if (EqualAt(*list, place, record))
        return GT_ALREADY_EXIST;
    list->records.insert(list->records.begin() + static_cast<std::ptrdiff_t>(place), record);
    if (handle != nullptr)
        *handle = reinterpret_cast<uintptr_t>(record);
    return GT_OK;
}

void *slDelete(kitSlListT *list, const void *record)
{
    if (list == nullptr || record == nullptr)
        return nullptr;
    std::size_t place = LowerBound(*list, record);
    if (!EqualAt(*list, place, record))
        return nullptr;
    void *removed = list->records[place];
    list->records.erase(list->records.begin() + static_cast<std::ptrdiff_t>(place));
    return removed;
}

void *slGetFirst(kitSlListT *list)
{
    return list != nullptr && !list->records.empty() ? list->records.front() : nullptr;
}

void *slGetNext(kitSlListT *list, const void *record)
{
    if (list == nullptr || record == nullptr)
        return nullptr;
    std::size_t place = LowerBound(*list, record);
    if (EqualAt(*list, place, record))
        ++place;
    return place < list->records.size() ? list->records[place] : nullptr;
}

uint32_t slCount(const kitSlListT *list)
{
    return list != nullptr ? static_cast<uint32_t>(list->records.size()) : 0;
}

void slDestroy(kitSlListT *list, void (*release)(void *record))
{
    if (list == nullptr)
        return;
    if (release != nullptr)
        for (void *record : list->records)
            release(record);
    delete list;
}

kitIdGenT *idGenCreate(uint32_t low, uint32_t high)
{
    if (low > high || high - low >= (1u << 24))
        return nullptr;
    return new (std::nothrow) kitIdGenT{low, high, std::vector<bool>(high - low + 1, false)};
}

GT_STATUS idGenAlloc(kitIdGenT *generator, uint32_t *id)
{
    if (generator == nullptr || id == nullptr)
        return GT_BAD_PARAM;
    for (std::size_t i = 0; i < generator->taken.size(); ++i)
        if (!generator->taken[i]) {
            generator->taken[i] = true;
            *id = generator->low + static_cast<uint32_t>(i);
            return GT_OK;
        }
    return GT_NO_RESOURCE;
}

GT_STATUS idGenFree(kitIdGenT *generator, uint32_t id)
{
    if (generator == nullptr || id < generator->low || id > generator->high || !generator->taken[id - generator->low])
        return GT_BAD_PARAM;
    generator->taken[id - generator->low] = false;
    return GT_OK;
}

void idGenDestroy(kitIdGenT *generator)
{
    delete generator;
}

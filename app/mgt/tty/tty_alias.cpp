// The alias list: alias records from their own free list, kept in a list
// sorted by name without regard to case.
#include "tty_alias.h"

#include <cctype>

#include "utlfree.h"
#include "utlstr.h"

utlListT ttyAliasList_g = nullptr;
uint32_t ttyAliasCount_g = 0;

namespace {

utlFreeListT aliasFreeList_f{};

// Compares two names without regard to case, the shorter first when one
// begins the other: negative, 0 or positive.
int32_t nameCompare_f(const ttyAliasT *first, const ttyAliasT *second)
{
    const uint32_t shorter = first->nameLength < second->nameLength ? first->nameLength : second->nameLength;
    for (uint32_t i = 0; i < shorter; ++i) {
        const int32_t a = std::toupper(static_cast<uint8_t>(first->name[i]));
        const int32_t b = std::toupper(static_cast<uint8_t>(second->name[i]));
        if (a != b)
            return a - b;
    }
    if (first->nameLength == second->nameLength)
        return 0;
    return first->nameLength < second->nameLength ? -1 : 1;
}

}  // namespace

uint32_t ttyAliasOrder(uintptr_t first, uintptr_t second)
{
    const int32_t result =
        nameCompare_f(reinterpret_cast<const ttyAliasT *>(first), reinterpret_cast<const ttyAliasT *>(second));
    if (result > 0)
        return UTL_LIST_ORDER_AFTER;
    return result == 0 ? UTL_LIST_ORDER_EQUAL : UTL_LIST_ORDER_BEFORE;
}

uint32_t ttyAliasMatch(uintptr_t first, uintptr_t second)
{
    const bool equal =
        nameCompare_f(reinterpret_cast<const ttyAliasT *>(first), reinterpret_cast<const ttyAliasT *>(second)) == 0;
    return equal ? UTL_LIST_MATCH : UTL_LIST_MATCH + 2;
}

uint32_t ttyAliasListCreate()
{
    if (utlListStateGet(ttyAliasList_g) != UTL_LIST_STATE_INVALID) {
        while (const uintptr_t alias = utlListRemoveFirst(ttyAliasList_g))
            utlFreeListPut(&aliasFreeList_f, reinterpret_cast<void *>(alias));
    } else {
        ttyAliasList_g = utlListCreate(UTL_LIST_SORTED, ttyAliasMatch, ttyAliasOrder);
    }
    if (aliasFreeList_f.magic != UTL_FREE_MAGIC)
        utlFreeListCreate(&aliasFreeList_f, sizeof(ttyAliasT));
    ttyAliasCount_g = 0;
    return ttyAliasList_g != nullptr ? 0 : 1;
}

ttyAliasT *ttyAliasFind(const char *name, uint32_t length)
{
    if (length == 0 || length >= TTY_ALIAS_NAME_SIZE || utlListStateGet(ttyAliasList_g) != UTL_LIST_STATE_ITEMS)
        return nullptr;
    ttyAliasT key{};
    utlMemCpy(key.name, name, length);
    key.nameLength = length;
    return reinterpret_cast<ttyAliasT *>(utlListFindMatch(ttyAliasList_g, reinterpret_cast<uintptr_t>(&key)));
}

ttyAliasT *ttyAliasAdd(const char *name, uint32_t nameLength, const char *string, uint32_t stringLength)
{
    if (nameLength == 0 || nameLength >= TTY_ALIAS_NAME_SIZE || stringLength == 0 ||
        stringLength >= TTY_ALIAS_STRING_SIZE || utlListStateGet(ttyAliasList_g) == UTL_LIST_STATE_INVALID)
        return nullptr;
    auto *alias = static_cast<ttyAliasT *>(utlFreeListGetZeroed(&aliasFreeList_f));
    if (alias == nullptr)
        return nullptr;
    utlMemCpy(alias->name, name, nameLength);
    alias->nameLength = nameLength;
    utlMemCpy(alias->string, string, stringLength);
    alias->stringLength = stringLength;
    utlListAdd(ttyAliasList_g, reinterpret_cast<uintptr_t>(alias));
    ++ttyAliasCount_g;
    return alias;
}

uint32_t ttyAliasRemove(ttyAliasT *alias)
{
    if (utlListFindRemove(ttyAliasList_g, reinterpret_cast<uintptr_t>(alias)) == 0)
        return 1;
    utlMemZero(alias, sizeof(ttyAliasT));
    utlFreeListPut(&aliasFreeList_f, alias);
    --ttyAliasCount_g;
    return 0;
}

// The GUI's error items: one bounded free list of items shared by the
// command error list and the invalid-input list, each list in arrival
// order.
#include "guierr.h"

#include "guimain.h"
#include "utlfree.h"
#include "utlsprint.h"

namespace {

utlFreeListT items_f{};
utlListT commandErrors_f = nullptr;
utlListT inputErrors_f = nullptr;

void listEmpty_f(utlListT list)
{
    if (list == nullptr)
        return;
    while (uintptr_t item = utlListRemoveFirst(list))
        guiErrorItemGive(reinterpret_cast<guiErrorItemT *>(item));
}

// Created with the order type whose first item is the front, and filled at
// the tail: the oldest item is the first.
utlListT listMake_f(utlListT list)
{
    if (list != nullptr) {
        listEmpty_f(list);
        return list;
    }
    return utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
}

}  // namespace

void guiErrorListsInit()
{
    // The lists go first: their items return to the free list they came from.
    commandErrors_f = listMake_f(commandErrors_f);
    inputErrors_f = listMake_f(inputErrors_f);
    if (items_f.magic != UTL_FREE_MAGIC)
        utlFreeListCreateBounded(&items_f, sizeof(guiErrorItemT));
}

guiErrorItemT *guiErrorItemTake()
{
    if (items_f.magic != UTL_FREE_MAGIC || utlFreeListInUseGet(&items_f) >= GUI_ERROR_ITEMS_MAX)
        return nullptr;
    return static_cast<guiErrorItemT *>(utlFreeListGetZeroed(&items_f));
}

void guiErrorItemGive(guiErrorItemT *item)
{
    if (item != nullptr)
        utlFreeListPut(&items_f, item);
}

utlListT guiCommandErrorList() { return commandErrors_f; }

utlListT guiInputErrorList() { return inputErrors_f; }

void guiCommandErrorAppend(guiErrorItemT *item)
{
    if (item == nullptr)
        return;
    if (commandErrors_f == nullptr) {
        guiErrorItemGive(item);
        return;
    }
    utlListAddTail(commandErrors_f, reinterpret_cast<uintptr_t>(item));
}

void guiInputErrorAppend(guiErrorItemT *item)
{
    if (item == nullptr)
        return;
    if (inputErrors_f == nullptr) {
        guiErrorItemGive(item);
        return;
    }
    utlListAddTail(inputErrors_f, reinterpret_cast<uintptr_t>(item));
}

void guiCommandErrorsClear()
{
    listEmpty_f(commandErrors_f);
    guiCommandErrorCountRefresh();
}

void guiCommandErrorCountRefresh()
{
    utlSnprint(guiMain_g.commandErrorCount, sizeof guiMain_g.commandErrorCount, "%u", guiCommandErrorCount());
}

void guiInputErrorsClear() { listEmpty_f(inputErrors_f); }

uint32_t guiCommandErrorCount() { return commandErrors_f != nullptr ? utlListCountGet(commandErrors_f) : 0; }

uint32_t guiInputErrorCount() { return inputErrors_f != nullptr ? utlListCountGet(inputErrors_f) : 0; }

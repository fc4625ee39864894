// The owner statistics display.
#include "utlfree.h"
#include "utlfreeownerint.h"
#include "utllist.h"
#include "utlprint.h"

namespace {

constexpr const char *DASHES = "-------------------------------------------------\r\n";

void listRow_f(utlPrintHandleT handle, const utlFreeListT *list)
{
    const auto identity = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(list));
    utlPrint(handle, "%r%x%r%U%r%U%r%U\r\n", ' ', 5, identity, 8, ' ', 5, list->unitSize, 5, ' ', 5,
             list->inUse, 8, ' ', 5, list->blocksHeld, 8);
}

}  // namespace

void utlFreeOwnerShow(utlPrintHandleT handle, uint32_t moduleId)
{
    const utlFreeOwnerT *owner = utlFreeOwnerGet(moduleId);
    if (owner == nullptr)
        return;
    utlPrint(handle, "Module Freelist Stats: moduleId = %u\r\n", moduleId);
    utlPrint(handle, "module buffer use:      %u\r\n", owner->buffersHeld);
    utlPrint(handle, "module percent use:     %u%%\r\n", owner->percent);
    utlPrint(handle, "         list  unitSize     freeUsed  buffersUsed\r\n");
    utlPrint(handle, DASHES);
    utlListIterT iterator{};
    utlListIterInit(&iterator, owner->lists);
    while (utlListIterValid(&iterator))
        listRow_f(handle, reinterpret_cast<const utlFreeListT *>(utlListIterNext(&iterator)));
    utlPrint(handle, DASHES);
}

void utlFreeOwnerShowAll(utlPrintHandleT handle)
{
    for (uint32_t moduleId = 0; moduleId <= UTL_FREE_MODULE_MAX; ++moduleId)
        utlFreeOwnerShow(handle, moduleId);
}

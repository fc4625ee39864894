// The object engine's own records and registries, shared by its files.
#pragma once

#include <cstdint>

#include "guiobject.h"

// Records of one kind come from a free chain, refilled from the heap: a
// record given back is kept for the next taker.
struct guiRecordPoolT {
    void *free;
    uint32_t size;
    uint32_t inUse;
};
extern guiRecordPoolT guiFieldPool_g;
extern guiRecordPoolT guiObjectPool_g;
extern guiRecordPoolT guiListPool_g;
extern guiRecordPoolT guiSelectionPool_g;
extern guiRecordPoolT guiSelectionItemPool_g;
// A zeroed record, or nullptr when memory is short.
void *guiRecordTake(guiRecordPoolT *pool);
void guiRecordGive(guiRecordPoolT *pool, void *record);

// Gives a field back with its value storage (pool buffer, the engine's
// copy of a data message, list items).
void guiGetFieldFree(guiFieldT *field);

// The page's object lists and the selection lists by URI.
extern guiObjectListT *guiObjectLists_g;
extern guiSelectionListT *guiSelectionLists_g;

// The URI's selection chain taken out of its registry, or nullptr.
guiSelectionListT *guiSelectionTake(const char *uri);
// Gives a selection chain back, every record and item.
void guiSelectionFree(guiSelectionListT *chain);
// The order a finished object takes from the selection in use: 1 with
// *order set, 0 when some record of the chain matches none of its fields.
uint32_t guiSelectionOrder(const guiObjectT *object, uint32_t *order);


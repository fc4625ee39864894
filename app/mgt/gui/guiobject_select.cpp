// Selection lists: the items a browser or a CREATE statement names for a
// URI, which order and filter the objects of the next list created for it.
#include <cstring>

#include "guidebug.h"
#include "guiobject.h"
#include "guiobject_int.h"
#include "guirez.h"

guiSelectionListT *guiSelectionLists_g = nullptr;

namespace {

guiObjectContextT &context_f = guiObjectContext_g;

bool uriFits_f(const char *uri)
{
    return uri != nullptr && uri[0] != '\0' && std::strlen(uri) <= GUI_SELECTION_URI_MAX;
}

// Splits the text at "," into items with orders from 0, empty pieces
// skipped; an item too long to keep stays, empty. FALSE when memory is short.
bool itemsMake_f(guiSelectionListT *record, const char *text, uint32_t length)
{
    guiSelectionItemT **tail = &record->items;
    for (uint32_t start = 0; start < length;) {
        uint32_t end = start;
        while (end < length && text[end] != ',')
            ++end;
        if (end > start) {
            auto *item = static_cast<guiSelectionItemT *>(guiRecordTake(&guiSelectionItemPool_g));
            if (item == nullptr)
                return false;
            item->order = record->itemCount++;
            if (end - start <= GUI_SELECTION_ITEM_MAX) {
                item->length = end - start;
                std::memcpy(item->text, text + start, item->length);
            }
            *tail = item;
            tail = &item->next;
        }
        start = end + 1;
    }
    return true;
}

// The field's text as the selection compares it: the copy held in the
// field itself; a value held by reference, in a pool buffer, a list or a
// data message matches nothing.
const char *inlineText_f(const guiFieldT *field)
{
    const uint32_t type = guiFieldType(field);
    if (type >= GUI_FIELD_DATA_MESSAGE || type == GUI_FIELD_LIST || field->text != field->inlineValue)
        return nullptr;
    return field->inlineValue;
}

guiSelectionItemT *itemMatch_f(const guiSelectionListT *record, const guiObjectT *object)
{
    const guiFieldT *field = guiObjectFieldFind(object, record->fieldId);
    const char *text = field != nullptr ? inlineText_f(field) : nullptr;
    for (guiSelectionItemT *item = record->items; text != nullptr && item != nullptr; item = item->next)
        if (item->length != 0 && std::strcmp(item->text, text) == 0)
            return item;
    return nullptr;
}

}  // namespace

guiSelectionListT *guiSelectionTake(const char *uri)
{
    if (uri == nullptr)
        return nullptr;
    for (guiSelectionListT **link = &guiSelectionLists_g; *link != nullptr; link = &(*link)->next)
        if (std::strcmp((*link)->uri, uri) == 0) {
            guiSelectionListT *chain = *link;
            *link = chain->next;
            chain->next = nullptr;
            return chain;
        }
    return nullptr;
}

void guiSelectionFree(guiSelectionListT *chain)
{
    while (chain != nullptr) {
        guiSelectionListT *nextRecord = chain->nextRecord;
        for (guiSelectionItemT *item = chain->items; item != nullptr;) {
            guiSelectionItemT *next = item->next;
            guiRecordGive(&guiSelectionItemPool_g, item);
            item = next;
        }
        guiRecordGive(&guiSelectionPool_g, chain);
        chain = nextRecord;
    }
}

uint32_t guiSelectionOrder(const guiObjectT *object, uint32_t *order)
{
    guiSelectionItemT *item = nullptr;
    for (const guiSelectionListT *record = context_f.selection; record != nullptr; record = record->nextRecord) {
        item = itemMatch_f(record, object);
        if (item == nullptr)
            return 0;
    }
    if (item == nullptr)
        return 0;
    if (context_f.selectionExhausted == 0 && item->used != 0)
        context_f.selectionExhausted = 1;
    if (context_f.selectionExhausted != 0) {
        *order = ++context_f.highestOrder;
        return 1;
    }
    *order = item->order;
    item->used = 1;
    if (item->order > context_f.highestOrder)
        context_f.highestOrder = item->order;
    return 1;
}

uint32_t guiGetMakeSelectionList(const guiSelectionDescT *descriptor, const char *uri)
{
    // Only a page of the loaded file may own a selection list: any other URI
    // would add records that no page's end ever frees.
    if (!uriFits_f(uri) || descriptor == nullptr || descriptor->count > GUI_SELECTION_FIELDS_MAX ||
        guiPageFind(uri) == nullptr)
        return 0;
    if (guiSelectionListT *existing = guiSelectionTake(uri); existing != nullptr) {
        guiDebugPrint(GUI_DEBUG_SELECT, "\r\nguiGetMakeSelectionList: Selection list with URI [%s] already exists",
                      uri);
        guiSelectionFree(existing);
    }
    guiSelectionListT *chain = nullptr;
    guiSelectionListT **tail = &chain;
    for (uint32_t i = 0; i < descriptor->count; ++i) {
        const guiSelectionEntryT &entry = descriptor->entries[i];
        auto *record = static_cast<guiSelectionListT *>(guiRecordTake(&guiSelectionPool_g));
        if (record == nullptr) {
            guiSelectionFree(chain);
            return 0;
        }
        std::strcpy(record->uri, uri);
        record->fieldId = entry.fieldId;
        *tail = record;
        tail = &record->nextRecord;
        const uint32_t length = static_cast<uint32_t>(strnlen(entry.items, sizeof entry.items));
        if (!itemsMake_f(record, entry.items, length)) {
            guiSelectionFree(chain);
            return 0;
        }
        guiDebugPrint(GUI_DEBUG_SELECT, "\r\nselectField [%u], length =[%u], uri=[%s]", entry.fieldId,
                      record->itemCount, uri);
        for (const guiSelectionItemT *item = record->items; item != nullptr; item = item->next)
            guiDebugPrint(GUI_DEBUG_SELECT, "\r\n[%w]", item->text, static_cast<int32_t>(item->length));
    }
    if (chain != nullptr) {
        chain->next = guiSelectionLists_g;
        guiSelectionLists_g = chain;
    }
    return 1;
}

char *guiGetSelectionList(const char *uri, char *output, uint32_t size)
{
    if (output == nullptr || size == 0)
        return output;
    output[0] = '\0';
    const guiSelectionListT *chain = uri != nullptr ? guiSelectionLists_g : nullptr;
    while (chain != nullptr && std::strcmp(chain->uri, uri) != 0)
        chain = chain->next;
    uint32_t used = 0;
    for (const guiSelectionItemT *item = chain != nullptr ? chain->items : nullptr; item != nullptr;
         item = item->next) {
        for (uint32_t i = 0; i <= item->length && used + 1 < size; ++i)
            output[used++] = i < item->length ? item->text[i] : ',';
    }
    output[used] = '\0';
    return output;
}

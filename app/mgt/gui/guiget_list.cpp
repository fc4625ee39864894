// List values: the items of list-type fields and list variables, parsed
// from "name=value" pairs, stepped by reads and loops, reordered by ORDER.
#include <cstring>
#include <new>

#include "guidebug.h"
#include "guiget.h"
#include "guiobject.h"

namespace {

void textCopy_f(char *target, const char *text, size_t length)
{
    if (length > GUI_LIST_TEXT_MAX)
        length = GUI_LIST_TEXT_MAX;
    std::memcpy(target, text, length);
    target[length] = '\0';
}

// The next piece of the text between separators ("=" and ","), empty
// pieces skipped: its start and length, or 0 at the end.
uint32_t pieceNext_f(const char **position, const char **start, size_t *length)
{
    const char *p = *position;
    while (*p == '=' || *p == ',')
        ++p;
    if (*p == '\0') {
        *position = p;
        return 0;
    }
    *start = p;
    *length = std::strcspn(p, "=,");
    *position = p + *length;
    return 1;
}

}  // namespace

void guiListItemAppend(guiListValueT *list, guiListItemT *item)
{
    guiListItemT **end = &list->first;
    while (*end != nullptr)
        end = &(*end)->next;
    *end = item;
    list->count += 1;
}

uint32_t guiGetListFieldParse(guiListValueT *list, const char *text, const char *owner)
{
    uint32_t added = 0;
    const char *position = text;
    const char *start = nullptr;
    size_t length = 0;
    while (pieceNext_f(&position, &start, &length) != 0) {
        auto *item = new (std::nothrow) guiListItemT{};
        if (item == nullptr)
            break;
        textCopy_f(item->name, start, length);
        if (pieceNext_f(&position, &start, &length) != 0)
            textCopy_f(item->value, start, length);
        item->order = list->count;
        guiListItemAppend(list, item);
        added += 1;
        guiDebugPrint(GUI_DEBUG_VARIABLE, "\r\nstoring list type: order=[%u], item=[%s], value=[%s]", item->order,
                      item->name, guiDebugValue(owner, guiDebugValue(item->name, item->value)));
    }
    return added;
}

void guiListValueClear(guiListValueT *list)
{
    guiListItemT *item = list->first;
    while (item != nullptr) {
        guiListItemT *next = item->next;
        delete item;
        item = next;
    }
    *list = {nullptr, nullptr, 0};
}

void guiListValueRewind(guiListValueT *list) { list->current = list->first; }

void guiGetListFieldOrder(uint16_t module, uint8_t objectType, uint16_t field, const char *names)
{
    guiObjectListT *objects = guiObjectListFind(module, objectType);
    if (objects == nullptr || objects->current == nullptr)
        return;
    guiFieldT *target = guiObjectFieldFind(objects->current, field);
    if (target == nullptr || guiFieldType(target) != GUI_FIELD_LIST)
        return;
    guiListValueT &list = target->list;
    // Take the named items out in the order named; a name that matches no
    // item still in the list (unknown, or named twice) stops the walk.
    guiListValueT named{nullptr, nullptr, 0};
    const char *position = names;
    while (*position != '\0') {
        const size_t length = std::strcspn(position, ",");
        guiListItemT **link = &list.first;
        while (*link != nullptr &&
               !(std::strlen((*link)->name) == length && std::strncmp((*link)->name, position, length) == 0))
            link = &(*link)->next;
        if (*link == nullptr)
            break;
        guiListItemT *item = *link;
        *link = item->next;
        item->next = nullptr;
        list.count -= 1;
        guiListItemAppend(&named, item);
        position += length;
        if (*position == ',')
            ++position;
    }
    if (list.first == nullptr) {
        uint32_t order = 0;
        for (guiListItemT *item = named.first; item != nullptr; item = item->next)
            item->order = order++;
        list = named;
        list.current = nullptr;
        return;
    }
    // Not every item named: put them all back in their previous order.
    for (guiListItemT *item = named.first; item != nullptr;) {
        guiListItemT *next = item->next;
        guiListItemT **link = &list.first;
        while (*link != nullptr && (*link)->order < item->order)
            link = &(*link)->next;
        item->next = *link;
        *link = item;
        list.count += 1;
        item = next;
    }
}

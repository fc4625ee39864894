// The engine side of page objects: an object list created through the
// module's GUI page dispatcher, lists joined to another, lookups, and the
// release of everything when the page ends.
#include <cstring>
#include <new>

#include "guidebug.h"
#include "guimain.h"
#include "guiobject.h"
#include "guiobject_int.h"
#include "guistk.h"
#include "mono.h"
#include "sysmod.h"
#include "utldtmsg.h"
#include "utlprint.h"

namespace {

// The context at rest: no creation, nothing counted.
constexpr guiObjectContextT idle_f()
{
    guiObjectContextT context{};
    context.state = GUI_CREATE_IDLE;
    return context;
}

}  // namespace

guiObjectContextT guiObjectContext_g = idle_f();
const moduleEntryT *guiObjectModuleTable_g = moduleTable_g;

guiRecordPoolT guiFieldPool_g{nullptr, sizeof(guiFieldT), 0};
guiRecordPoolT guiObjectPool_g{nullptr, sizeof(guiObjectT), 0};
guiRecordPoolT guiListPool_g{nullptr, sizeof(guiObjectListT), 0};
guiRecordPoolT guiSelectionPool_g{nullptr, sizeof(guiSelectionListT), 0};
guiRecordPoolT guiSelectionItemPool_g{nullptr, sizeof(guiSelectionItemT), 0};

guiObjectListT *guiObjectLists_g = nullptr;

namespace {

guiObjectContextT &context_f = guiObjectContext_g;

// The creation messages that print whenever any debug option is on go to
// the console's handle.
constexpr uint32_t CREATE_TRACE_HANDLE = 16;

// Takes the list out of the registry and out of any join chain, whose
// remaining lists close up behind it.
void unlink_f(guiObjectListT *list)
{
    for (guiObjectListT **link = &guiObjectLists_g; *link != nullptr; link = &(*link)->next)
        if (*link == list) {
            *link = list->next;
            break;
        }
    for (guiObjectListT *other = guiObjectLists_g; other != nullptr; other = other->next)
        if (other->nextJoined == list)
            other->nextJoined = list->nextJoined;
    list->next = nullptr;
    list->nextJoined = nullptr;
}

void dropCreation_f(guiObjectListT *list)
{
    guiGetObjectListFree(list);
    context_f.listBuilding = nullptr;
    guiSelectionFree(context_f.selection);
    context_f.selection = nullptr;
}

}  // namespace

void *guiRecordTake(guiRecordPoolT *pool)
{
    void *record = pool->free;
    if (record != nullptr)
        std::memcpy(&pool->free, record, sizeof pool->free);
    else
        record = ::operator new(pool->size, std::nothrow);
    if (record == nullptr)
        return nullptr;
    std::memset(record, 0, pool->size);
    ++pool->inUse;
    return record;
}

void guiRecordGive(guiRecordPoolT *pool, void *record)
{
    if (record == nullptr)
        return;
    std::memcpy(record, &pool->free, sizeof pool->free);
    pool->free = record;
    --pool->inUse;
}

void guiGetFieldFree(guiFieldT *field)
{
    if (field->poolBuffer != nullptr)
        monoAppBufferFree(field->poolBuffer);
    if (field->messageOwned)
        utlDtmsgFree(field->message);
    if (guiFieldType(field) == GUI_FIELD_LIST)
        guiListValueClear(&field->list);
    guiRecordGive(&guiFieldPool_g, field);
}

void guiGetObjectFree(guiObjectT *object)
{
    if (object == nullptr)
        return;
    for (guiFieldT *field = object->fields; field != nullptr;) {
        guiFieldT *next = field->next;
        guiGetFieldFree(field);
        field = next;
    }
    guiRecordGive(&guiObjectPool_g, object);
}

void guiGetObjectListFree(guiObjectListT *list)
{
    if (list == nullptr)
        return;
    unlink_f(list);
    for (guiObjectT *object = list->objects; object != nullptr;) {
        guiObjectT *next = object->next;
        guiGetObjectFree(object);
        object = next;
    }
    guiRecordGive(&guiListPool_g, list);
}

void guiGetObjectListsFreeAll()
{
    while (guiObjectLists_g != nullptr)
        guiGetObjectListFree(guiObjectLists_g);
}

void guiGetContextReset()
{
    guiGetObjectFree(context_f.building);
    guiSelectionFree(context_f.selection);
    context_f = idle_f();
    guiGetLoopReset();
}

void guiGetPageEnd(const char *uri)
{
    guiGetObjectListsFreeAll();
    guiSelectionFree(guiSelectionTake(uri));
    guiGetContextReset();
}

void guiGetInitialise()
{
    guiGetObjectListsFreeAll();
    while (guiSelectionLists_g != nullptr)
        guiSelectionFree(guiSelectionTake(guiSelectionLists_g->uri));
    guiGetContextReset();
}

guiObjectListT *guiObjectListFind(uint16_t module, uint8_t objectType)
{
    for (guiObjectListT *list = guiObjectLists_g; list != nullptr; list = list->next)
        if (list->module == module && list->objectType == objectType)
            return list;
    return nullptr;
}

guiObjectT *guiObjectFindOrder(const guiObjectListT *list, uint32_t order)
{
    for (guiObjectT *object = list != nullptr ? list->objects : nullptr; object != nullptr; object = object->next)
        if (object->order == order)
            return object;
    return nullptr;
}

guiFieldT *guiObjectFieldFind(const guiObjectT *object, uint16_t id)
{
    for (guiFieldT *field = object != nullptr ? object->fields : nullptr; field != nullptr; field = field->next)
        if (field->id == id)
            return field;
    return nullptr;
}

guiObjectCountsT guiObjectCountsGet()
{
    return {guiListPool_g.inUse, guiObjectPool_g.inUse, guiFieldPool_g.inUse, guiSelectionPool_g.inUse,
            guiSelectionItemPool_g.inUse};
}

uint32_t guiGetCreateObjectList(uint16_t module, uint8_t objectType, const char *uri)
{
    if (module == 0 || module > MODULE_ID_MAX) {
        guiDebugPrint(GUI_DEBUG_SELECT, "\r\nguiGetCreateObjectList: Invalid module ID [%u]", module);
        return 0;
    }
    guiDebugPrint(GUI_DEBUG_SELECT, "\r\nguiGetCreateObjectList: Create Object [%u].[%u]", module, objectType);
    guiGetObjectFree(context_f.building);
    context_f.building = nullptr;
    context_f.state = GUI_CREATE_IDLE;
    guiGetObjectListFree(guiObjectListFind(module, objectType));
    auto *list = static_cast<guiObjectListT *>(guiRecordTake(&guiListPool_g));
    if (list == nullptr)
        return 0;
    list->module = module;
    list->objectType = objectType;
    context_f.listBuilding = list;
    context_f.nextOrder = 0;
    context_f.selection = guiSelectionTake(uri);
    if (context_f.selection == nullptr)
        guiDebugPrint(GUI_DEBUG_SELECT, "\r\nguiGetCreateObjectList: No selection list for uri [%s]",
                      uri != nullptr ? uri : "");
    const moduleGuiPageT dispatcher = guiObjectModuleTable_g[module].guiPage;
    if (dispatcher == nullptr) {
        dropCreation_f(list);
        if (guiDebugEnabled(GUI_DEBUG_ALL))
            utlPrint(CREATE_TRACE_HANDLE, "\r\nModule [%u] doesn't have a GUI routine in the jump table\r\n", module);
        return 0;
    }
    if (dispatcher(objectType) == 0) {
        dropCreation_f(list);
        if (guiDebugEnabled(GUI_DEBUG_ALL))
            utlPrint(CREATE_TRACE_HANDLE, "\r\nObject [%u] does not exist for module [%u]\r\n", objectType, module);
        return 0;
    }
    // An object the dispatcher left open never joins the list.
    guiGetObjectFree(context_f.building);
    context_f.building = nullptr;
    dropCreation_f(nullptr);
    if ((context_f.state & GUI_CREATE_ERROR) != 0) {
        guiGetObjectListFree(list);
        // The request entry answers such a page with its low-memory page.
        if ((context_f.state & GUI_CREATE_LOW_MEMORY) != 0) {
            guiStatus_g.pageError = 1;
            guiStatus_g.pageErrorKind = GUI_PAGE_ERROR_LOW_MEMORY;
        }
        if (guiDebugEnabled(GUI_DEBUG_ALL))
            utlPrint(CREATE_TRACE_HANDLE, "\r\nERROR:%u: in object creation. module [%u] objectType [%u]. \r\n",
                     context_f.state, module, objectType);
        context_f.state = GUI_CREATE_IDLE;
        return 0;
    }
    context_f.state = GUI_CREATE_IDLE;
    // On a stack the same object of the other units follows this unit's
    // own. A joined list keeps its parents' numbers and stays local.
    if (stkApiIsEnabled() && context_f.parentList == nullptr)
        guiStkGetStackObjects(list, module, objectType);
    list->next = guiObjectLists_g;
    guiObjectLists_g = list;
    list->current = list->objects;
    ++context_f.listsCreated;
    return list->count;
}

uint32_t guiGetCreateJoinedObjectList(const guiInsertSpecT *child, const guiInsertSpecT *parent, const char *uri)
{
    guiObjectListT *parentList = guiObjectListFind(parent->module, parent->objectType);
    // A list joined to itself would be freed under its own creation.
    if (parentList == nullptr || (child->module == parent->module && child->objectType == parent->objectType))
        return 0;
    context_f.parentList = parentList;
    context_f.parentFieldId = parent->field;
    context_f.childFieldId = child->field;
    const uint32_t count = guiGetCreateObjectList(child->module, child->objectType, uri);
    context_f.parentList = nullptr;
    guiObjectListT *childList = guiObjectListFind(child->module, child->objectType);
    if (childList == nullptr)
        return 0;
    guiObjectListT *tail = parentList;
    while (tail->nextJoined != nullptr)
        tail = tail->nextJoined;
    tail->nextJoined = childList;
    return count;
}

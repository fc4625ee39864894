// The FOR_EACH loop context: one outer loop over an object list, a list
// field or a list variable, and one inner object loop inside it.

#include <charconv>

#include "guicode.h"
#include "guidebug.h"
#include "guimain.h"
#include "guiobject.h"
#include "guirez.h"
#include "guistmtint.h"
#include "guivar.h"

namespace {

// Loop states: a list loop runs, object loops (if any), the last list
// loop failed to start.
constexpr uint32_t LOOP_LIST = 1;
constexpr uint32_t LOOP_NORMAL = 2;
constexpr uint32_t LOOP_FAILED = 3;

struct loopContextT {
    uint32_t state;
    guiListValueT *listValue;  // the list a list loop walks
    bool listIsField;          // a list field (read before stepping) or a list variable
    guiObjectListT *listOwner; // the object list of a looped list field
    guiObjectListT *outer;
    guiObjectListT *inner;
    uint32_t innerCount;
    uint32_t savedState;
};
constexpr loopContextT LOOP_RESET{LOOP_NORMAL, nullptr, false, nullptr, nullptr, nullptr, 0, LOOP_FAILED};
loopContextT loop_f = LOOP_RESET;

// The steps of the outer object loop from 0, and their decimal text.
uint32_t outerIndex_f = 0;
char outerIndexText_f[11] = "0";

void outerIndexSet_f(uint32_t index)
{
    outerIndex_f = index;
    const auto end = std::to_chars(outerIndexText_f, outerIndexText_f + sizeof outerIndexText_f - 1, index).ptr;
    *end = '\0';
}

// The lists joined to `list` stand on the objects with its current
// object's order number.
void joinedFollow_f(const guiObjectListT *list)
{
    for (guiObjectListT *joined = list->nextJoined; joined != nullptr; joined = joined->nextJoined)
        joined->current = list->current != nullptr ? guiObjectFindOrder(joined, list->current->order) : nullptr;
}

bool namesVariable_f(const guiInsertSpecT *insert)
{
    return insert->module >= GUI_INSERT_PAGE_BASE ||
           (insert->module == GUI_INSERT_MODULE && (insert->objectType == GUI_INSERT_PAGE_VARIABLES ||
                                                    insert->objectType == GUI_INSERT_GLOBAL_VARIABLES));
}

uint32_t listLoopStart_f(guiListValueT *list, guiObjectListT *owner)
{
    if (list == nullptr || list->first == nullptr) {
        loop_f.state = LOOP_FAILED;
        guiDebugPrint(GUI_DEBUG_STATEMENT, "\r\nFOR_EACH: Looping failed, list is empty");
        return 0;
    }
    loop_f.state = LOOP_LIST;
    loop_f.listValue = list;
    loop_f.listIsField = owner != nullptr;
    loop_f.listOwner = owner;
    list->current = list->first;
    return 1;
}

uint32_t outerStart_f(const guiInsertSpecT *insert)
{
    guiObjectListT *objects = guiObjectListFind(insert->module, insert->objectType);
    if (insert->field != 0) {
        guiFieldT *field = objects != nullptr && objects->current != nullptr
                               ? guiObjectFieldFind(objects->current, insert->field)
                               : nullptr;
        if (field == nullptr || guiFieldType(field) != GUI_FIELD_LIST)
            return 0;
        return listLoopStart_f(&field->list, objects);
    }
    if (objects == nullptr)
        return 0;
    if (objects->objects == nullptr) {
        guiDebugPrint(GUI_DEBUG_STATEMENT, "\r\nFOR_EACH: Looping failed, list is empty");
        return 0;
    }
    objects->current = objects->objects;
    joinedFollow_f(objects);
    loop_f.outer = objects;
    loop_f.state = LOOP_NORMAL;
    outerIndexSet_f(0);
    return 1;
}

bool inOuterChain_f(const guiObjectListT *objects)
{
    for (const guiObjectListT *list = loop_f.outer; list != nullptr; list = list->nextJoined)
        if (list == objects)
            return true;
    return false;
}

uint32_t innerStart_f(const guiInsertSpecT *insert)
{
    guiObjectListT *objects = guiObjectListFind(insert->module, insert->objectType);
    // One inner loop at a time: the interpreter has no slot for a third.
    if (objects == nullptr || loop_f.inner != nullptr)
        return 0;
    if (loop_f.state == LOOP_NORMAL && inOuterChain_f(objects)) {
        guiDebugPrint(GUI_DEBUG_STATEMENT, "\r\nFOR_EACH: Looping failed, can't loop on same object within a loop");
        return 0;
    }
    if (objects->objects == nullptr) {
        guiDebugPrint(GUI_DEBUG_STATEMENT, "\r\nFOR_EACH: Looping failed, list is empty");
        return 0;
    }
    objects->savedOrder = objects->current != nullptr ? objects->current->order : 0;
    objects->current = objects->objects;
    joinedFollow_f(objects);
    loop_f.savedState = loop_f.state;
    loop_f.state = LOOP_NORMAL;
    loop_f.inner = objects;
    loop_f.innerCount = 0;
    return 1;
}

// Every list variable one item on (they are walked in parallel), or back
// to its first item.
void listVariablesStep_f(const guiListValueT *except)
{
    utlListIterT iterator{};
    utlListIterInit(&iterator, guiMain_g.listVariables);
    while (auto *list = reinterpret_cast<guiListValueT *>(utlListIterNext(&iterator)))
        if (list != except && list->current != nullptr)
            list->current = list->current->next;
}

uint32_t listLoopNext_f()
{
    guiListValueT *list = loop_f.listValue;
    list->current = list->current != nullptr ? list->current->next : nullptr;
    if (list->current != nullptr) {
        listVariablesStep_f(list);
        return 1;
    }
    // A list field is read item by item from its start again; a list
    // variable stands on its first item.
    list->current = loop_f.listIsField ? nullptr : list->first;
    loop_f.listValue = nullptr;
    loop_f.listOwner = nullptr;
    loop_f.state = LOOP_NORMAL;
    guiListVariablesRewind();
    return 0;
}

uint32_t innerNext_f()
{
    guiObjectListT *objects = loop_f.inner;
    objects->current = objects->current != nullptr ? objects->current->next : nullptr;
    joinedFollow_f(objects);
    if (objects->current != nullptr) {
        loop_f.innerCount += 1;
        return 1;
    }
    if (loop_f.savedState == LOOP_NORMAL) {
        objects->current = guiObjectFindOrder(objects, objects->savedOrder);
        joinedFollow_f(objects);
    }
    loop_f.state = loop_f.savedState;
    loop_f.savedState = LOOP_FAILED;
    loop_f.inner = nullptr;
    return 0;
}

uint32_t outerNext_f()
{
    guiObjectListT *objects = loop_f.outer;
    objects->current = objects->current != nullptr ? objects->current->next : nullptr;
    joinedFollow_f(objects);
    if (objects->current != nullptr) {
        outerIndexSet_f(outerIndex_f + 1);
        return 1;
    }
    for (guiObjectListT *list = objects; list != nullptr; list = list->nextJoined)
        list->current = list->objects;
    loop_f.outer = nullptr;
    return 0;
}

}  // namespace

uint32_t guiGetListLoopRunning() { return loop_f.state == LOOP_LIST ? 1 : 0; }
uint32_t guiGetListLoopAround() { return loop_f.savedState == LOOP_LIST ? 1 : 0; }

uint32_t guiGetForEachStart(const guiInsertSpecT *insert)
{
    if (namesVariable_f(insert)) {
        guiVariableT *variable = guiVariableFind(insert);
        if (variable != nullptr) {
            if (variable->type != GUI_VARIABLE_LIST) {
                loop_f.state = LOOP_FAILED;
                return 0;
            }
            return listLoopStart_f(variable->list, nullptr);
        }
    }
    if (loop_f.outer == nullptr && loop_f.listValue == nullptr)
        return outerStart_f(insert);
    return innerStart_f(insert);
}

uint32_t guiGetForEachNext()
{
    if (loop_f.state == LOOP_FAILED)
        return 0;
    if (loop_f.state == LOOP_LIST && loop_f.listValue != nullptr)
        return listLoopNext_f();
    if (loop_f.inner != nullptr)
        return innerNext_f();
    if (loop_f.outer != nullptr)
        return outerNext_f();
    return 0;
}

void guiGetLoopReset()
{
    loop_f = LOOP_RESET;
    outerIndexSet_f(0);
}

const char *guiGetLoopIndexText() { return outerIndexText_f; }

void guiGetLoopListForget(uint16_t module, uint8_t objectType)
{
    const guiObjectListT *objects = guiObjectListFind(module, objectType);
    if (objects == nullptr)
        return;
    if (loop_f.listOwner == objects) {
        loop_f.listValue = nullptr;
        loop_f.listOwner = nullptr;
        loop_f.state = LOOP_NORMAL;
    }
    if (loop_f.inner == objects) {
        loop_f.inner = nullptr;
        loop_f.state = loop_f.savedState == LOOP_LIST && loop_f.listValue != nullptr ? LOOP_LIST : LOOP_NORMAL;
        loop_f.savedState = LOOP_FAILED;
    }
    if (loop_f.outer == objects) {
        loop_f.outer = nullptr;
    }
}


void guiListVariablesRewind()
{
    utlListIterT iterator{};
    utlListIterInit(&iterator, guiMain_g.listVariables);
    while (auto *list = reinterpret_cast<guiListValueT *>(utlListIterNext(&iterator)))
        guiListValueRewind(list);
}

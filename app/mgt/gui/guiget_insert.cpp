// Server inserts: a reference resolved to a variable of the current page,
// of another page or of the global table, or to a field of the current
// object of an object list.
#include <cstring>

#include "guicode.h"
#include "guidebug.h"
#include "guimain.h"
#include "guiobject.h"
#include "guirez.h"
#include "guistmtint.h"
#include "guivar.h"
#include "utlsecret.h"

namespace {

constexpr char EMPTY_TEXT[] = "";
// The main record's page state while a page's action runs.
constexpr uint8_t PAGE_STATE_ACTION = 2;

void textResult_f(guiInsertValueT *result, const char *text)
{
    result->kind = GUI_INSERT_TEXT;
    result->text = text != nullptr ? text : EMPTY_TEXT;
    result->message = nullptr;
}

// The text of variable `number` of a variable list, "" with a trace when
// there is none.
void variableResult_f(guiInsertValueT *result, utlListT variables, uint32_t number)
{
    guiVariableT *variable = guiVariableListFind(variables, number);
    if (variable == nullptr) {
        guiDebugPrint(GUI_DEBUG_ALL, "\r\n%s:%u Unable to find variable [%u] in the variableList", "guiget", __LINE__,
                      number);
        textResult_f(result, nullptr);
        return;
    }
    textResult_f(result, guiGetVariableText(variable));
    // Through a page variable bound to this one: the name that marks a
    // secret is the one kept.
    if (result->name == nullptr || !utlSecretNameIs(result->name, std::strlen(result->name)))
        result->name = variable->name;
}

void fieldResult_f(guiInsertValueT *result, const guiInsertSpecT *insert)
{
    const guiFieldT *field = guiGetRetrieveField(insert);
    if (field != nullptr && guiFieldType(field) == GUI_FIELD_DATA_MESSAGE && field->message != nullptr) {
        result->kind = GUI_INSERT_MESSAGE;
        result->text = EMPTY_TEXT;
        result->message = field->message;
        return;
    }
    textResult_f(result, field != nullptr ? field->text : nullptr);
}

}  // namespace

const char *guiGetVariableText(guiVariableT *variable)
{
    if (variable->type == GUI_VARIABLE_FILE)
        return variable->file != nullptr ? variable->file->name : EMPTY_TEXT;
    if (variable->type != GUI_VARIABLE_LIST)
        return variable->text != nullptr ? variable->text : EMPTY_TEXT;
    guiListValueT *list = variable->list;
    if (list == nullptr)
        return EMPTY_TEXT;
    // Inside a list loop every list of the table stands on the loop's step.
    if (guiGetListLoopRunning() != 0 || guiGetListLoopAround() != 0)
        return list->current != nullptr ? list->current->value : EMPTY_TEXT;
    if (list->current == nullptr) {
        list->current = list->first;
        return EMPTY_TEXT;
    }
    const char *value = list->current->value;
    list->current = list->current->next;
    return value;
}

void guiGetServerInsert(guiInsertValueT *result, const guiInsertSpecT *insert)
{
    guiDebugPrint(GUI_DEBUG_SERVERINSERT, "\r\nguiGetServerInsert: Retrieving [%u].[%u].[%u], useLocalData = [%s]",
                  insert->module, insert->objectType, insert->field, guiMain_g.useLocalData != 0 ? "TRUE" : "FALSE");
    result->name = nullptr;
    if (insert->module >= GUI_INSERT_PAGE_BASE) {
        const uint32_t number = ((insert->module - GUI_INSERT_PAGE_BASE) * 256 + insert->objectType) & 0xFFFF;
        const guiPageT *page = guiPageFindByNumber(number);
        if (page == nullptr || page->variables == nullptr)
            textResult_f(result, nullptr);
        else
            variableResult_f(result, page->variables, insert->field);
        return;
    }
    guiInsertSpecT resolved = *insert;
    const guiPageT *page = guiMain_g.currentPage;
    if (insert->module == GUI_INSERT_MODULE && insert->objectType == GUI_INSERT_PAGE_VARIABLES && page != nullptr) {
        if (guiMain_g.useLocalData != 0 || guiMain_g.pageState == PAGE_STATE_ACTION) {
            variableResult_f(result, page->variables, insert->field);
            return;
        }
        const guiVariableT *variable = guiVariableListFind(page->variables, insert->field);
        if (variable != nullptr && variable->insertModule == 0) {
            textResult_f(result, variable->initialValue);
            result->name = variable->name;
            return;
        }
        // A variable bound to a server insert shows what the insert names.
        if (variable != nullptr) {
            resolved = {variable->insertModule, variable->insertField, variable->insertObjectType};
            result->name = variable->name;
        }
    }
    if (resolved.module == GUI_INSERT_MODULE && resolved.objectType == GUI_INSERT_GLOBAL_VARIABLES) {
        variableResult_f(result, guiMain_g.globalVariables, resolved.field);
        return;
    }
    fieldResult_f(result, &resolved);
}

guiFieldT *guiGetRetrieveField(const guiInsertSpecT *insert)
{
    guiObjectListT *objects = guiObjectListFind(insert->module, insert->objectType);
    if (objects == nullptr) {
        guiDebugPrint(GUI_DEBUG_SERVERINSERT, "\r\nguiGetRetrieveField: getEntry returned null for [%u].[%u].[%u]",
                      insert->module, insert->objectType, insert->field);
        return nullptr;
    }
    if (objects->current == nullptr) {
        guiDebugPrint(GUI_DEBUG_SERVERINSERT, "\r\nguiGetRetrieveField: looped through all objects");
        return nullptr;
    }
    guiFieldT *field = guiObjectFieldFind(objects->current, insert->field);
    if (field == nullptr) {
        guiDebugPrint(GUI_DEBUG_SERVERINSERT, "\r\nguiGetRetrieveField: item [%u] not found in object [%u].[%u]",
                      insert->field, insert->module, insert->objectType);
        return nullptr;
    }
    if (guiFieldType(field) != GUI_FIELD_LIST)
        return field;
    // A list field reads as its current item: the loop's step inside a list
    // loop, else the next item, none after the last (and then from the
    // first again).
    guiListValueT &list = field->list;
    if (guiGetListLoopRunning() == 0)
        list.current = list.current != nullptr ? list.current->next : list.first;
    if (list.current == nullptr)
        return nullptr;
    field->text = list.current->value;
    return field;
}

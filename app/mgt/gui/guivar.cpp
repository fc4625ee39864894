// GUI variables as SET, CLEAR, the GUI commands and the end of a page
// change them.
#include "guivar.h"

#include <cstring>

#include "guicode.h"
#include "guimain.h"
#include "guirez.h"
#include "utldtmsg.h"

namespace {

// A file variable's value is the name of its file.
constexpr uint32_t FILE_NAME_MAX = 38;

void textStore_f(char *target, uint32_t room, const char *text)
{
    size_t length = std::strlen(text);
    if (length > room)
        length = room;
    std::memcpy(target, text, length);
    target[length] = '\0';
}

uint32_t fileNameRoom_f(const guiVariableT *variable)
{
    const uint32_t room = sizeof variable->file->name - 1;
    return room < FILE_NAME_MAX ? room : FILE_NAME_MAX;
}

}  // namespace

guiVariableT *guiVariableFind(const guiInsertSpecT *insert)
{
    if (insert->module >= GUI_INSERT_PAGE_BASE) {
        const uint32_t number = ((insert->module - GUI_INSERT_PAGE_BASE) * 256 + insert->objectType) & 0xFFFF;
        const guiPageT *page = guiPageFindByNumber(number);
        return page != nullptr ? guiVariableListFind(page->variables, insert->field) : nullptr;
    }
    if (insert->module != GUI_INSERT_MODULE)
        return nullptr;
    if (insert->objectType == GUI_INSERT_GLOBAL_VARIABLES)
        return guiVariableListFind(guiMain_g.globalVariables, insert->field);
    if (insert->objectType == GUI_INSERT_PAGE_VARIABLES && guiMain_g.currentPage != nullptr)
        return guiVariableListFind(guiMain_g.currentPage->variables, insert->field);
    return nullptr;
}

uint32_t guiVariableMaxLength(const guiVariableT *variable)
{
    if (variable->type == GUI_VARIABLE_FILE)
        return variable->file != nullptr ? fileNameRoom_f(variable) : 0;
    return variable->maxLength;
}

uint32_t guiVariableValueSet(guiVariableT *variable, const char *text)
{
    if (variable->type == GUI_VARIABLE_LIST || std::strlen(text) > guiVariableMaxLength(variable))
        return 0;
    if (variable->type == GUI_VARIABLE_FILE) {
        if (variable->file == nullptr)
            return 0;
        textStore_f(variable->file->name, fileNameRoom_f(variable), text);
        return 1;
    }
    if (variable->text == nullptr)
        return 0;
    textStore_f(variable->text, variable->maxLength, text);
    return 1;
}

void guiVariableReset(guiVariableT *variable)
{
    switch (variable->type) {
    case GUI_VARIABLE_LIST:
        if (variable->list != nullptr)
            guiListValueClear(variable->list);
        return;
    case GUI_VARIABLE_FILE:
        if (variable->file == nullptr)
            return;
        if (variable->file->data != nullptr)
            utlDtmsgClear(variable->file->data);
        textStore_f(variable->file->name, fileNameRoom_f(variable), variable->initialValue);
        return;
    default:
        if (variable->text != nullptr)
            textStore_f(variable->text, variable->maxLength, variable->type == 0 ? "" : variable->initialValue);
        return;
    }
}

void guiVariableDefaultSet(guiVariableT *variable)
{
    if (variable->type == GUI_VARIABLE_FILE) {
        if (variable->file == nullptr)
            return;
        if (variable->file->data != nullptr)
            utlDtmsgClear(variable->file->data);
        variable->file->name[0] = '\0';
        return;
    }
    if (variable->type == GUI_VARIABLE_LIST) {
        if (variable->list != nullptr)
            guiListValueClear(variable->list);
        return;
    }
    if (variable->text != nullptr)
        textStore_f(variable->text, variable->maxLength, variable->initialValue);
}

void guiVariableClear(guiVariableT *variable)
{
    switch (variable->type) {
    case GUI_VARIABLE_LIST:
        if (variable->list != nullptr)
            guiListValueClear(variable->list);
        return;
    case GUI_VARIABLE_FILE:
        if (variable->file == nullptr)
            return;
        if (variable->file->data != nullptr)
            utlDtmsgClear(variable->file->data);
        variable->file->name[0] = '\0';
        return;
    default:
        if (variable->text != nullptr)
            variable->text[0] = '\0';
        return;
    }
}

void guiPageVariablesReset(guiPageT *page)
{
    if (page == nullptr || page->variables == nullptr)
        return;
    utlListIterT iterator{};
    utlListIterInit(&iterator, page->variables);
    while (utlListIterValid(&iterator))
        guiVariableReset(reinterpret_cast<guiVariableT *>(utlListIterNext(&iterator)));
}

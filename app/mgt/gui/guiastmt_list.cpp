// The action statements over list variables: LIST_ADD and LIST_REMOVE take
// the item from the command buffer, LIST_NAMES writes the names of the
// items with a value into the command being built, LIST_CONTAINS answers
// whether an item has a value.
#include <cstring>
#include <new>
#include <string>

#include "guiastmtint.h"
#include "guicbuf.h"
#include "guidebug.h"
#include "guimain.h"
#include "guirez.h"
#include "guivar.h"

namespace {

// Copies at most GUI_LIST_TEXT_MAX characters of [start, start + length).
void itemTextSet_f(char *target, const char *start, size_t length)
{
    if (length > GUI_LIST_TEXT_MAX)
        length = GUI_LIST_TEXT_MAX;
    std::memcpy(target, start, length);
    target[length] = '\0';
}

// "name = value": the name before the first "=" without trailing blanks,
// the value after it without leading blanks; without "=", or with nothing
// after it, the value is the name.
void itemFromText_f(guiListItemT *item, const char *text)
{
    const char *equals = std::strchr(text, '=');
    size_t nameLength = equals != nullptr ? static_cast<size_t>(equals - text) : std::strlen(text);
    while (nameLength > 0 && text[nameLength - 1] == ' ')
        --nameLength;
    itemTextSet_f(item->name, text, nameLength);
    const char *value = equals != nullptr ? equals + 1 : "";
    while (*value == ' ')
        ++value;
    if (*value == '\0')
        std::strcpy(item->value, item->name);
    else
        itemTextSet_f(item->value, value, std::strlen(value));
}

void itemAdd_f(guiListValueT *list, const char *text)
{
    auto *item = new (std::nothrow) guiListItemT{};
    if (item == nullptr)
        return;
    itemFromText_f(item, text);
    guiListItemT *last = list->first;
    while (last != nullptr && last->next != nullptr)
        last = last->next;
    item->order = last != nullptr ? last->order + 1 : 0;
    guiListItemAppend(list, item);
    guiDebugPrint(GUI_DEBUG_VARIABLE, "\r\nstoring list type: order=[%u], item=[%s], value=[%s]", item->order,
                  item->name, guiDebugValue(item->name, item->value));
}

void itemRemove_f(guiListValueT *list, const char *name)
{
    for (guiListItemT **link = &list->first; *link != nullptr; link = &(*link)->next) {
        guiListItemT *item = *link;
        if (std::strcmp(item->name, name) != 0)
            continue;
        *link = item->next;
        if (list->current == item)
            list->current = item->next;
        list->count -= 1;
        delete item;
        return;
    }
}

// The list variable an insert operand names, read whatever the state: 1,
// or 0 with the data error when the block ends first.
uint32_t listOperand_f(guiPageRunT *run, guiInsertSpecT *insert)
{
    if (guiCodeInsert(run->reader, insert) != 0)
        return 1;
    guiRunDataError(run);
    return 0;
}

// LIST_ADD and LIST_REMOVE act only on a command MAKE_COMMAND has written.
guiListValueT *bufferedListTarget_f(guiPageRunT *run, const guiInsertSpecT *insert)
{
    if (!guiRunActive(run) || guiCmdBufferPastStart() == 0)
        return nullptr;
    guiVariableT *variable = guiActionListVariable(insert);
    return variable != nullptr ? variable->list : nullptr;
}

}  // namespace

guiVariableT *guiActionListVariable(const guiInsertSpecT *insert)
{
    guiVariableT *variable = guiVariableFind(insert);
    return variable != nullptr && variable->type == GUI_VARIABLE_LIST && variable->list != nullptr ? variable
                                                                                                    : nullptr;
}

void guiAStmtListAdd(guiPageRunT *run)
{
    guiInsertSpecT insert{};
    if (listOperand_f(run, &insert) == 0)
        return;
    if (guiListValueT *list = bufferedListTarget_f(run, &insert)) {
        itemAdd_f(list, guiCmdBufferText());
        guiCmdBufferClear();
    }
}

void guiAStmtListRemove(guiPageRunT *run)
{
    guiInsertSpecT insert{};
    if (listOperand_f(run, &insert) == 0)
        return;
    if (guiListValueT *list = bufferedListTarget_f(run, &insert)) {
        itemRemove_f(list, guiCmdBufferText());
        guiCmdBufferClear();
    }
}

void guiAStmtListNames(guiPageRunT *run)
{
    guiInsertSpecT insert{};
    char value[GUI_LIST_VALUE_OPERAND_MAX + 1];
    if (listOperand_f(run, &insert) == 0)
        return;
    if (guiCodeCounted(run->reader, GUI_LIST_VALUE_OPERAND_MAX, value) == 0) {
        guiRunDataError(run);
        return;
    }
    const guiVariableT *variable = guiRunActive(run) ? guiActionListVariable(&insert) : nullptr;
    if (variable == nullptr)
        return;
    std::string names;
    for (const guiListItemT *item = variable->list->first; item != nullptr; item = item->next) {
        if (std::strcmp(item->value, value) != 0)
            continue;
        if (!names.empty())
            names += ',';
        names += item->name;
    }
    if (!names.empty())
        guiCmdBufferAppend(names.c_str());
}

void guiAStmtListContains(guiPageRunT *run)
{
    guiInsertSpecT insert{};
    char value[GUI_LIST_VALUE_OPERAND_MAX + 1];
    if (listOperand_f(run, &insert) == 0)
        return;
    if (guiCodeCounted(run->reader, GUI_LIST_VALUE_OPERAND_MAX, value) == 0) {
        guiRunDataError(run);
        return;
    }
    if (!guiRunActive(run))
        return;
    const char *line = guiCmdBufferLineGet(0);
    if (line != nullptr && line[0] != '\0') {
        std::strncpy(value, line, GUI_LIST_VALUE_OPERAND_MAX);
        value[GUI_LIST_VALUE_OPERAND_MAX] = '\0';
        guiCmdBufferClear();
    }
    bool found = false;
    if (const guiVariableT *variable = guiActionListVariable(&insert))
        for (const guiListItemT *item = variable->list->first; item != nullptr && !found; item = item->next)
            found = std::strcmp(item->value, value) == 0;
    std::strcpy(guiMain_g.callResultText, found ? "1" : "0");
}

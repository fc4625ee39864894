// Variable records of a resource file, page and global, with their values
// (a text buffer, a file value or a list value), and the global-variable
// table.
#include <algorithm>
#include <cstring>

#include "gui.h"
#include "guimain.h"
#include "guirezint.h"
#include "utldtmsg.h"

namespace {

constexpr uint32_t VARIABLES_PER_YIELD = 30;
// The initial value's field; a longer text runs into the fields after it,
// up to the end of the record.
constexpr uint32_t INITIAL_AT = 0x62;

uint32_t variableMatch_f(uintptr_t key, uintptr_t item)
{
    return reinterpret_cast<const guiVariableT *>(item)->number == key ? UTL_LIST_MATCH : 0;
}

uint32_t variableNameMatch_f(uintptr_t key, uintptr_t item)
{
    return std::strcmp(reinterpret_cast<const guiVariableT *>(item)->name, reinterpret_cast<const char *>(key)) == 0
               ? UTL_LIST_MATCH
               : 0;
}

void fieldsDecode_f(const uint8_t *record, guiVariableT *variable)
{
    guiRezText(variable->name, record, GUI_VARIABLE_NAME_WIDTH);
    guiRezText(variable->errorString, record + 0x16, GUI_VARIABLE_ERROR_WIDTH);
    guiRezText(variable->dependencyValue, record + 0x48, GUI_VARIABLE_VALUE_WIDTH);
    guiRezText(variable->initialValue, record + INITIAL_AT, GUI_VARIABLE_VALUE_WIDTH);
    variable->minimum = guiRezU32(record + 0x7C);
    variable->maximum = guiRezU32(record + 0x80);
    variable->maxLength = guiRezU16(record + 0x84);
    variable->insertModule = guiRezU16(record + 0x86);
    variable->insertField = guiRezU16(record + 0x88);
    variable->insertObjectType = record[0x8A];
    variable->number = record[0x8B];
    variable->type = record[0x8C];
    variable->requirement = record[0x8D];
    variable->dependsOnNumber = record[0x8E];
    variable->validChars = record[0x8F];
    variable->checkType = record[0x90];
    variable->nonVolatile = record[0x91];
}

// The value a variable of its type starts with: a page variable whose
// initial value does not fit its field or its maximum length fails.
bool valueCreate_f(const uint8_t *record, bool page, guiVariableT *variable)
{
    if (variable->type == GUI_VARIABLE_LIST) {
        variable->list = new guiListValueT{};
        guiGetListFieldParse(variable->list, variable->initialValue, variable->name);
        guiListValueRewind(variable->list);
        utlListAdd(guiMain_g.listVariables, reinterpret_cast<uintptr_t>(variable->list));
        return true;
    }
    const auto *text = reinterpret_cast<const char *>(record + INITIAL_AT);
    const size_t initial = strnlen(text, GUI_REZ_VARIABLE_SIZE - INITIAL_AT);
    if (page && (initial > GUI_VARIABLE_VALUE_WIDTH || initial > variable->maxLength))
        return false;
    const size_t copied = std::min<size_t>({initial, variable->maxLength, GUI_VARIABLE_VALUE_WIDTH});
    if (variable->type == GUI_VARIABLE_FILE) {
        variable->file = new guiFileValueT{};
        std::memcpy(variable->file->name, variable->initialValue, copied);
        variable->file->data = page ? utlDtmsgCreate() : nullptr;
        return true;
    }
    variable->text = new char[variable->maxLength + 1]{};
    std::memcpy(variable->text, variable->initialValue, copied);
    return true;
}

}  // namespace

utlListT guiRezVariableListCreate() { return utlListCreate(UTL_LIST_FRONT, variableMatch_f, nullptr); }

uint32_t guiRezVariableRead(guiRezReaderT *reader, bool page, guiVariableT **variable)
{
    uint8_t record[GUI_REZ_VARIABLE_SIZE];
    if (!guiRezRecordRead(reader, record, sizeof record))
        return GUI_RESOURCE_READ_ERROR;
    auto *read = new guiVariableT{};
    fieldsDecode_f(record, read);
    if (!valueCreate_f(record, page, read)) {
        guiVariableFree(read);
        return GUI_RESOURCE_READ_ERROR;
    }
    *variable = read;
    return GUI_RESOURCE_OK;
}

uint32_t guiRezGlobalsRead(guiRezReaderT *reader, uint32_t offset, uint32_t count)
{
    if (!guiRezTableStart(reader, offset, count, GUI_REZ_VARIABLE_SIZE))
        return GUI_RESOURCE_READ_ERROR;
    for (uint32_t index = 0; index < count; ++index) {
        guiVariableT *variable = nullptr;
        if (guiRezVariableRead(reader, false, &variable) != GUI_RESOURCE_OK)
            return GUI_RESOURCE_READ_ERROR;
        utlListAdd(guiMain_g.globalVariables, reinterpret_cast<uintptr_t>(variable));
        if ((index + 1) % VARIABLES_PER_YIELD == 0)
            guiYieldCheck();
    }
    return GUI_RESOURCE_OK;
}

guiVariableT *guiVariableListFind(utlListT variables, uint32_t number)
{
    return variables != nullptr ? reinterpret_cast<guiVariableT *>(utlListFindMatch(variables, number)) : nullptr;
}

guiVariableT *guiVariableListFindName(utlListT variables, const char *name)
{
    return variables != nullptr ? reinterpret_cast<guiVariableT *>(utlListFindByFunc(
                                      variables, reinterpret_cast<uintptr_t>(name), variableNameMatch_f))
                                : nullptr;
}

guiVariableT *guiGlobalVariableFind(uint32_t number) { return guiVariableListFind(guiMain_g.globalVariables, number); }

guiVariableT *guiGlobalVariableFindName(const char *name)
{
    return guiVariableListFindName(guiMain_g.globalVariables, name);
}

void guiVariableFree(guiVariableT *variable)
{
    if (variable->list != nullptr) {
        if (guiMain_g.listVariables != nullptr)
            utlListFindRemove(guiMain_g.listVariables, reinterpret_cast<uintptr_t>(variable->list));
        guiListValueClear(variable->list);
        delete variable->list;
    }
    if (variable->file != nullptr) {
        if (variable->file->data != nullptr)
            utlDtmsgFree(variable->file->data);
        delete variable->file;
    }
    delete[] variable->text;
    delete variable;
}

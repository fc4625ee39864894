#include "gui_cmd_fixture.h"

#include <cstring>

#include "gui.h"
#include "guidebug.h"
#include "utllist.h"

namespace {

void empty_f(utlListT list)
{
    if (list == nullptr)
        return;
    while (utlListRemoveFirst(list) != 0) {
    }
}

}  // namespace

void guiCmdTest::SetUp()
{
    cmdDriverTest::SetUp();
    guiModuleInit();
    cmdDriverDiscard();
}

void guiCmdTest::TearDown()
{
    for (utlListT list : {guiMain_g.pages, guiMain_g.elements, guiMain_g.embeddedFiles, guiMain_g.globalVariables,
                          guiMain_g.settings})
        empty_f(list);
    for (utlListT list : pageLists_) {
        empty_f(list);
        utlListDestroy(list);
    }
    pageLists_.clear();
    records_.clear();
    guiDebugInit();
    guiEnabledSet(true);
}

std::string guiCmdTest::Command(const std::string &line, uint16_t handle)
{
    cmdDriverLineT how;
    how.handle = handle;
    return cmdDriverRun(line, how).text(handle);
}

template <typename T>
T *guiCmdTest::Keep(std::unique_ptr<T> record)
{
    T *kept = record.get();
    records_.push_back(std::shared_ptr<T>(std::move(record)));
    return kept;
}

guiPageT *guiCmdTest::Page(const char *name, uint32_t size, uint32_t offset)
{
    auto *page = Keep(std::make_unique<guiPageT>());
    std::strncpy(page->name, name, GUI_PAGE_NAME_WIDTH);
    page->blockLength = size;
    page->blockOffset = offset;
    page->mode = 0;
    page->privilege = 2;
    page->access = 2;
    page->type = 1;
    utlListAdd(guiMain_g.pages, reinterpret_cast<uintptr_t>(page));
    return page;
}

guiVariableT *guiCmdTest::Variable(guiPageT *page, const char *name, uint8_t number, uint16_t maxLength,
                                   const char *initial, uint8_t type)
{
    auto *variable = Keep(std::make_unique<guiVariableT>());
    std::strncpy(variable->name, name, GUI_VARIABLE_NAME_WIDTH);
    std::strncpy(variable->initialValue, initial, GUI_VARIABLE_VALUE_WIDTH);
    variable->number = number;
    variable->maxLength = maxLength;
    variable->type = type;
    variable->requirement = 3;
    variable->validChars = 0x40;
    auto *text = Keep(std::make_unique<std::vector<char>>(maxLength + 1u, '\0'));
    variable->text = text->data();
    std::strncpy(variable->text, initial, maxLength);
    utlListT *list = page != nullptr ? &page->variables : &guiMain_g.globalVariables;
    if (*list == nullptr) {
        *list = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
        pageLists_.push_back(*list);
    }
    utlListAdd(*list, reinterpret_cast<uintptr_t>(variable));
    return variable;
}

guiElementT *guiCmdTest::Element(uint16_t number, uint16_t size, uint32_t offset, uint8_t attributes)
{
    auto *element = Keep(std::make_unique<guiElementT>());
    element->number = number;
    element->templateSize = size;
    element->templateOffset = offset;
    element->attributeCount = attributes;
    utlListAdd(guiMain_g.elements, reinterpret_cast<uintptr_t>(element));
    return element;
}

guiEmbeddedFileT *guiCmdTest::File(const char *name, uint32_t length, uint32_t offset)
{
    auto *file = Keep(std::make_unique<guiEmbeddedFileT>());
    std::strncpy(file->name, name, GUI_FILE_NAME_WIDTH);
    file->length = length;
    file->offset = offset;
    utlListAdd(guiMain_g.embeddedFiles, reinterpret_cast<uintptr_t>(file));
    return file;
}

guiSettingT *guiCmdTest::Setting(const char *name, const char *value)
{
    auto *setting = Keep(std::make_unique<guiSettingT>());
    std::strncpy(setting->name, name, GUI_SETTING_TEXT_MAX - 1);
    std::strncpy(setting->value, value, GUI_SETTING_TEXT_MAX - 1);
    utlListAddTail(guiMain_g.settings, reinterpret_cast<uintptr_t>(setting));
    return setting;
}

// The page table of a resource file: each page record followed by its
// action records and then its variable records.
#include <cstring>

#include "gui.h"
#include "guimain.h"
#include "guirezint.h"

namespace {

constexpr uint32_t PAGES_PER_YIELD = 30;
constexpr char DEFAULT_ACTION[] = "DEFAULT";
constexpr char MAIN_PAGE[] = "MAIN";
constexpr char MAIN_CLOSE_PAGE[] = "MAIN_CLOSE";

uint32_t actionMatch_f(uintptr_t key, uintptr_t item)
{
    return std::strcmp(reinterpret_cast<const guiActionT *>(item)->name, reinterpret_cast<const char *>(key)) == 0
               ? UTL_LIST_MATCH
               : 0;
}

// The page's actions; the one named "DEFAULT" becomes its default action.
uint32_t actionsRead_f(guiRezReaderT *reader, guiPageT *page, uint32_t count)
{
    page->actions = utlListCreate(UTL_LIST_FRONT, actionMatch_f, nullptr);
    for (uint32_t index = 0; index < count; ++index) {
        uint8_t record[GUI_REZ_ACTION_SIZE];
        if (!guiRezRecordRead(reader, record, sizeof record))
            return GUI_RESOURCE_READ_ERROR;
        auto *action = new guiActionT{};
        guiRezText(action->name, record, GUI_ACTION_NAME_WIDTH);
        action->blockOffset = guiRezU32(record + 0x16);
        action->blockLength = guiRezU32(record + 0x1A);
        if (!guiRezRangeValid(reader->dataEnd, action->blockOffset, action->blockLength)) {
            delete action;
            return GUI_RESOURCE_READ_ERROR;
        }
        utlListAdd(page->actions, reinterpret_cast<uintptr_t>(action));
        if (std::strcmp(action->name, DEFAULT_ACTION) == 0)
            page->defaultAction = action;
    }
    return GUI_RESOURCE_OK;
}

// The page's variables, then the link of each Dependent one to the
// variable it names.
uint32_t variablesRead_f(guiRezReaderT *reader, guiPageT *page, uint32_t count)
{
    page->variables = guiRezVariableListCreate();
    for (uint32_t index = 0; index < count; ++index) {
        guiVariableT *variable = nullptr;
        if (guiRezVariableRead(reader, true, &variable) != GUI_RESOURCE_OK)
            return GUI_RESOURCE_READ_ERROR;
        utlListAdd(page->variables, reinterpret_cast<uintptr_t>(variable));
    }
    utlListIterT walk;
    utlListIterInit(&walk, page->variables);
    while (auto *variable = reinterpret_cast<guiVariableT *>(utlListIterNext(&walk))) {
        if (variable->requirement == GUI_REQUIREMENT_DEPENDENT)
            variable->dependency = guiVariableListFind(page->variables, variable->dependsOnNumber);
    }
    return GUI_RESOURCE_OK;
}

// One page with its actions and variables. The page joins the page list
// first, so that a failure part-way leaves it where the unload finds it.
uint32_t pageRead_f(guiRezReaderT *reader, bool *mainSeen)
{
    uint8_t record[GUI_REZ_PAGE_SIZE];
    if (!guiRezRecordRead(reader, record, sizeof record))
        return GUI_RESOURCE_READ_ERROR;
    auto *page = new guiPageT{};
    guiRezText(page->name, record, GUI_PAGE_NAME_WIDTH);
    page->number = guiRezU16(record + 0x32);
    page->blockOffset = guiRezU32(record + 0x34);
    page->blockLength = guiRezU32(record + 0x38);
    page->stored = guiRezU16(record + 0x3C);
    page->mode = record[0x4A];
    page->access = record[0x4B];
    page->type = record[0x4C];
    page->privilege = record[0x4D];
    if (std::strcmp(page->name, MAIN_CLOSE_PAGE) == 0)
        page->mainFrameClose = 1;
    else if (std::strcmp(page->name, MAIN_PAGE) == 0)
        page->mainFrame = 1;
    utlListAdd(guiMain_g.pages, reinterpret_cast<uintptr_t>(page));
    if (!guiRezRangeValid(reader->dataEnd, page->blockOffset, page->blockLength))
        return GUI_RESOURCE_READ_ERROR;
    *mainSeen = *mainSeen || page->mainFrame != 0;
    // Only 255 actions are supported: the count is taken modulo 256.
    const uint32_t actions = guiRezU16(record + 0x42) % 256;
    if (actions != 0 && actionsRead_f(reader, page, actions) != GUI_RESOURCE_OK)
        return GUI_RESOURCE_READ_ERROR;
    const uint32_t variables = guiRezU16(record + 0x48);
    if (variables != 0 && variablesRead_f(reader, page, variables) != GUI_RESOURCE_OK)
        return GUI_RESOURCE_READ_ERROR;
    return GUI_RESOURCE_OK;
}

}  // namespace

uint32_t guiRezPagesRead(guiRezReaderT *reader, uint32_t offset, uint32_t count)
{
    if (!guiRezTableStart(reader, offset, count, GUI_REZ_PAGE_SIZE))
        return GUI_RESOURCE_READ_ERROR;
    bool mainSeen = false;
    for (uint32_t index = 0; index < count; ++index) {
        if (pageRead_f(reader, &mainSeen) != GUI_RESOURCE_OK)
            return GUI_RESOURCE_READ_ERROR;
        if ((index + 1) % PAGES_PER_YIELD == 0)
            guiYieldCheck();
    }
    return mainSeen ? GUI_RESOURCE_OK : GUI_RESOURCE_NO_MAIN;
}

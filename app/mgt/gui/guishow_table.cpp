// SHOW GUI PAGE, ELEMENT and FILE: the resource file's tables, one line a
// record in list order.
#include "cmd.h"
#include "guicmd.h"
#include "guimain.h"
#include "guirez.h"
#include "guishow.h"
#include "guitext.h"
#include "utlprint.h"

namespace {

constexpr uint32_t PAGE_RULE = 77;

bool empty_f(utlListT list) { return list == nullptr || utlListCountGet(list) == 0; }

// Calls show(handle, record) for every record of the list while the
// session keeps reading.
template <typename recordT, typename showT>
void walk_f(uint32_t handle, utlListT list, showT show)
{
    utlListIterT iterator{};
    utlListIterInit(&iterator, list);
    for (uintptr_t item = utlListIterNext(&iterator); item != 0; item = utlListIterNext(&iterator)) {
        if (cmdOutputPace(handle) == 0)
            return;
        show(handle, reinterpret_cast<const recordT *>(item));
    }
}

const char *privilegeName_f(uint32_t privilege)
{
    const char *name = guiPrivilegeName(privilege);
    return name != nullptr ? name : "";
}

void pageLine_f(uint32_t handle, const guiPageT *page)
{
    utlPrint(handle, "  %w  %V  %V  %w  %w  %w  %w\r\n", page->name, 20, page->blockLength, 5, page->blockOffset, 6,
             guiShowPageModeName(page->mode), 6, privilegeName_f(page->privilege), 12,
             guiShowPageAccessName(page->access), 6, guiShowPageTypeName(page->type), 7);
}

void pageVariables_f(uint32_t handle, const guiPageT *page)
{
    if (empty_f(page->variables))
        return;
    utlPrint(handle, "  Variables (%u)\r\n", utlListCountGet(page->variables));
    walk_f<guiVariableT>(handle, page->variables,
                         [](uint32_t to, const guiVariableT *variable) { guiShowVariable(to, variable, false); });
}

}  // namespace

bool guiShowPages(uint32_t handle, const char *name)
{
    if (empty_f(guiMain_g.pages)) {
        guiShowError(handle, GUI_MSG_NO_PAGES);
        return false;
    }
    const guiPageT *page = name != nullptr ? guiPageFind(name) : nullptr;
    if (name != nullptr && page == nullptr) {
        guiShowError(handle, GUI_MSG_PAGE_NOT_FOUND, name);
        return false;
    }
    utlPrint(handle, "\r\n  Page Name              Size  Offset  Mode    Privilege     Access  Type  \r\n");
    utlPrint(handle, "  %r\r\n", '-', PAGE_RULE);
    if (page != nullptr) {
        pageLine_f(handle, page);
        pageVariables_f(handle, page);
        return true;
    }
    walk_f<guiPageT>(handle, guiMain_g.pages, pageLine_f);
    return true;
}

bool guiShowElements(uint32_t handle)
{
    if (empty_f(guiMain_g.elements)) {
        guiShowError(handle, GUI_MSG_NO_ELEMENTS);
        return false;
    }
    utlPrint(handle, "\r\n  Element ID    Size      Offset   Attributes\r\n");
    utlPrint(handle, "  ----------------------------------------------------");
    utlPrint(handle, "\r\n");
    walk_f<guiElementT>(handle, guiMain_g.elements, [](uint32_t to, const guiElementT *element) {
        utlPrint(to, "       %u      %d      %u        %u\r\n", static_cast<uint32_t>(element->number),
                 static_cast<uint32_t>(element->templateSize), 6, element->templateOffset,
                 static_cast<uint32_t>(element->attributeCount));
    });
    return true;
}

bool guiShowFiles(uint32_t handle)
{
    if (empty_f(guiMain_g.embeddedFiles)) {
        guiShowError(handle, GUI_MSG_NO_FILES);
        return false;
    }
    utlPrint(handle, "\r\n  File Name            Size      Offset\r\n");
    utlPrint(handle, "  -------------------------------------");
    utlPrint(handle, "\r\n");
    walk_f<guiEmbeddedFileT>(handle, guiMain_g.embeddedFiles, [](uint32_t to, const guiEmbeddedFileT *file) {
        utlPrint(to, "  %w     %d    %u\r\n", file->name, 16, file->length, 6, file->offset);
    });
    return true;
}

// Frees what a resource file load built.
#include "guimain.h"
#include "guirezint.h"

namespace {

void variablesFree_f(utlListT variables)
{
    while (uintptr_t variable = utlListRemoveFirst(variables))
        guiVariableFree(reinterpret_cast<guiVariableT *>(variable));
}

void pageFree_f(guiPageT *page)
{
    if (page->variables != nullptr) {
        variablesFree_f(page->variables);
        utlListDestroy(page->variables);
    }
    if (page->actions != nullptr) {
        while (uintptr_t action = utlListRemoveFirst(page->actions))
            delete reinterpret_cast<guiActionT *>(action);
        utlListDestroy(page->actions);
    }
    delete page;
}

}  // namespace

void guiResourceUnload()
{
    guiRezListsCreate();
    guiMainT &main = guiMain_g;
    // Nothing may point at a page once the pages are gone.
    main.currentPage = nullptr;
    main.pageBeforeLogin = nullptr;
    main.commandResultPage = nullptr;
    while (uintptr_t page = utlListRemoveFirst(main.pages))
        pageFree_f(reinterpret_cast<guiPageT *>(page));
    while (uintptr_t file = utlListRemoveFirst(main.embeddedFiles))
        delete reinterpret_cast<guiEmbeddedFileT *>(file);
    variablesFree_f(main.globalVariables);
    while (uintptr_t element = utlListRemoveFirst(main.elements)) {
        auto *record = reinterpret_cast<guiElementT *>(element);
        delete[] record->attributes;
        delete record;
    }
    while (utlListRemoveFirst(main.listVariables) != 0) {
    }
    if (main.wizardPages != nullptr) {
        while (utlListRemoveFirst(main.wizardPages) != 0) {
        }
    }
    main.elementTemplateId = GUI_ELEMENT_TEMPLATE_NONE;
    guiResourceFileClose();
}

// The resource file's table lists and their lookups: pages by name or
// number, actions by name, elements by number, embedded files by name and
// settings pairs by name.
#include <cstring>

#include "guimain.h"
#include "guirezint.h"

namespace {

uint32_t pageNameMatch_f(uintptr_t key, uintptr_t item)
{
    return std::strcmp(reinterpret_cast<const guiPageT *>(item)->name, reinterpret_cast<const char *>(key)) == 0
               ? UTL_LIST_MATCH
               : 0;
}

uint32_t pageNumberMatch_f(uintptr_t key, uintptr_t item)
{
    return reinterpret_cast<const guiPageT *>(item)->number == key ? UTL_LIST_MATCH : 0;
}

uint32_t elementMatch_f(uintptr_t key, uintptr_t item)
{
    return reinterpret_cast<const guiElementT *>(item)->number == key ? UTL_LIST_MATCH : 0;
}

uint32_t fileMatch_f(uintptr_t key, uintptr_t item)
{
    return std::strcmp(reinterpret_cast<const guiEmbeddedFileT *>(item)->name, reinterpret_cast<const char *>(key)) ==
                   0
               ? UTL_LIST_MATCH
               : 0;
}

uintptr_t find_f(utlListT list, const void *key, utlListMatchFnT match)
{
    return list != nullptr && key != nullptr ? utlListFindByFunc(list, reinterpret_cast<uintptr_t>(key), match) : 0;
}

}  // namespace

void guiRezListsCreate()
{
    guiMainT &main = guiMain_g;
    if (main.embeddedFiles == nullptr)
        main.embeddedFiles = utlListCreate(UTL_LIST_FRONT, fileMatch_f, nullptr);
    if (main.elements == nullptr)
        main.elements = utlListCreate(UTL_LIST_FRONT, elementMatch_f, nullptr);
    if (main.pages == nullptr)
        main.pages = utlListCreate(UTL_LIST_FRONT, pageNameMatch_f, nullptr);
    if (main.globalVariables == nullptr)
        main.globalVariables = guiRezVariableListCreate();
    if (main.listVariables == nullptr)
        main.listVariables = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
}

guiPageT *guiPageFind(const char *name)
{
    return reinterpret_cast<guiPageT *>(find_f(guiMain_g.pages, name, pageNameMatch_f));
}

guiPageT *guiPageFindByNumber(uint32_t number)
{
    return guiMain_g.pages != nullptr
               ? reinterpret_cast<guiPageT *>(utlListFindByFunc(guiMain_g.pages, number, pageNumberMatch_f))
               : nullptr;
}

guiActionT *guiActionFind(const guiPageT *page, const char *name)
{
    return page != nullptr && page->actions != nullptr && name != nullptr
               ? reinterpret_cast<guiActionT *>(utlListFindMatch(page->actions, reinterpret_cast<uintptr_t>(name)))
               : nullptr;
}

guiElementT *guiElementFind(uint32_t number)
{
    return guiMain_g.elements != nullptr
               ? reinterpret_cast<guiElementT *>(utlListFindByFunc(guiMain_g.elements, number, elementMatch_f))
               : nullptr;
}

guiEmbeddedFileT *guiEmbeddedFileFind(const char *name)
{
    return reinterpret_cast<guiEmbeddedFileT *>(find_f(guiMain_g.embeddedFiles, name, fileMatch_f));
}

const char *guiSettingFind(const char *name)
{
    const auto *pair = reinterpret_cast<const guiSettingT *>(
        guiMain_g.settings != nullptr && name != nullptr
            ? utlListFindMatch(guiMain_g.settings, reinterpret_cast<uintptr_t>(name))
            : 0);
    return pair != nullptr ? pair->value : nullptr;
}

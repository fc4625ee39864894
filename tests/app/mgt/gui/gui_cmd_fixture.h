// The GUI commands through the real command processor, on the file server
// of the board model's flash, over resource tables the test builds record
// by record: pages with their variables, global variables, elements,
// embedded files and settings pairs, taken off the tables again after each
// test (the records are the test's own, never the loader's).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "file_test_unit.h"
#include "gui.h"
#include "guidebug.h"
#include "guimain.h"
#include "guirez.h"
#include "utllist.h"

class guiCmdTest : public fileUnitTest {
protected:
    static constexpr uint16_t CONSOLE = 16;

    void SetUp() override
    {
        fileUnitTest::SetUp();
        guiModuleInit();
        cmdDriverDiscard();
    }

    void TearDown() override
    {
        for (utlListT list : {guiMain_g.pages, guiMain_g.elements, guiMain_g.embeddedFiles,
                              guiMain_g.globalVariables, guiMain_g.settings})
            Empty(list);
        for (utlListT list : lists_) {
            Empty(list);
            utlListDestroy(list);
        }
        lists_.clear();
        records_.clear();
        guiStatus_g.loaded = 0;
        guiMain_g.resourceFileName[0] = '\0';
        guiDebugInit();
    }

    // The line's output on the session.
    static std::string Command(const std::string &line, uint16_t handle = CONSOLE)
    {
        cmdDriverLineT how;
        how.handle = handle;
        return cmdDriverRun(line, how).text(handle);
    }

    guiPageT *Page(const char *name, uint32_t size = 100, uint32_t offset = 200)
    {
        auto *page = Keep<guiPageT>();
        std::strncpy(page->name, name, GUI_PAGE_NAME_WIDTH);
        page->blockLength = size;
        page->blockOffset = offset;
        page->privilege = 2;
        page->access = 2;
        page->type = 1;
        utlListAdd(guiMain_g.pages, reinterpret_cast<uintptr_t>(page));
        return page;
    }

    // A variable of the page (nullptr: a global one) with room for
    // maxLength characters, holding its initial value.
    guiVariableT *Variable(guiPageT *page, const char *name, uint8_t number, uint16_t maxLength,
                           const char *initial, uint8_t type = 1)
    {
        auto *variable = Keep<guiVariableT>();
        std::strncpy(variable->name, name, GUI_VARIABLE_NAME_WIDTH);
        std::strncpy(variable->initialValue, initial, GUI_VARIABLE_VALUE_WIDTH);
        variable->number = number;
        variable->maxLength = maxLength;
        variable->type = type;
        variable->requirement = 3;
        variable->validChars = 0x40;
        text_.push_back(std::make_unique<std::vector<char>>(maxLength + 1u, '\0'));
        variable->text = text_.back()->data();
        std::strncpy(variable->text, initial, maxLength);
        utlListT *list = page != nullptr ? &page->variables : &guiMain_g.globalVariables;
        if (page != nullptr && *list == nullptr) {
            *list = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
            lists_.push_back(*list);
        }
        utlListAdd(*list, reinterpret_cast<uintptr_t>(variable));
        return variable;
    }

    guiElementT *Element(uint16_t number, uint16_t size, uint32_t offset, uint8_t attributes)
    {
        auto *element = Keep<guiElementT>();
        element->number = number;
        element->templateSize = size;
        element->templateOffset = offset;
        element->attributeCount = attributes;
        utlListAdd(guiMain_g.elements, reinterpret_cast<uintptr_t>(element));
        return element;
    }

    guiEmbeddedFileT *File(const char *name, uint32_t length, uint32_t offset)
    {
        auto *file = Keep<guiEmbeddedFileT>();
        std::strncpy(file->name, name, GUI_FILE_NAME_WIDTH);
        file->length = length;
        file->offset = offset;
        utlListAdd(guiMain_g.embeddedFiles, reinterpret_cast<uintptr_t>(file));
        return file;
    }

    guiSettingT *Setting(const char *name, const char *value)
    {
        auto *setting = Keep<guiSettingT>();
        std::strncpy(setting->name, name, GUI_SETTING_TEXT_MAX - 1);
        std::strncpy(setting->value, value, GUI_SETTING_TEXT_MAX - 1);
        utlListAddTail(guiMain_g.settings, reinterpret_cast<uintptr_t>(setting));
        return setting;
    }

private:
    static void Empty(utlListT list)
    {
        if (list == nullptr)
            return;
        while (utlListRemoveFirst(list) != 0) {
        }
    }

    // A zeroed record that lives until the test ends.
    template <typename T>
    T *Keep()
    {
        auto record = std::make_shared<T>();
        records_.push_back(record);
        return record.get();
    }

    std::vector<std::shared_ptr<void>> records_;
    std::vector<std::unique_ptr<std::vector<char>>> text_;
    std::vector<utlListT> lists_;
};

// The GUI commands through the real command processor, over resource
// tables the test builds record by record: pages with their variables,
// global variables, elements, embedded files and settings pairs, taken off
// the tables again after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "guimain.h"
#include "guirez.h"

class guiCmdTest : public cmdDriverTest {
protected:
    static constexpr uint16_t CONSOLE = 16;

    void SetUp() override;
    void TearDown() override;

    // The line's output on the session.
    static std::string Command(const std::string &line, uint16_t handle = CONSOLE);

    guiPageT *Page(const char *name, uint32_t size = 100, uint32_t offset = 200);
    // A text variable of the page (nullptr: a global one) with its value
    // room of maxLength characters holding the initial value.
    guiVariableT *Variable(guiPageT *page, const char *name, uint8_t number, uint16_t maxLength,
                           const char *initial, uint8_t type = 1);
    guiElementT *Element(uint16_t number, uint16_t size, uint32_t offset, uint8_t attributes);
    guiEmbeddedFileT *File(const char *name, uint32_t length, uint32_t offset);
    guiSettingT *Setting(const char *name, const char *value);

private:
    template <typename T>
    T *Keep(std::unique_ptr<T> record);

    std::vector<std::shared_ptr<void>> records_;
    std::vector<utlListT> pageLists_;
};

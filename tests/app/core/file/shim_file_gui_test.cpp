// The File module's GUI objects: the files of flash as a page's object list
// gets them, each with the name, size and time SHOW FILE lists.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "file_test_unit.h"
#include "gui_objects_read.h"
#include "shim_file.h"

namespace {

constexpr uint8_t FLASH_FILES = 1;
constexpr uint32_t CONSOLE = 16;

using fileGuiTest = fileUnitTest;

TEST_F(fileGuiTest, FlashFilesAreObjectsWithTheirNameSizeAndTime)
{
    Make("flash:/boot.cfg", "enable ip\n");
    Make("flash:/web.rez", std::string(1234, 'w'));
    Make("nvs:/other.txt", "not on flash");
    const std::string listing = cmdDriverRun("show file device=flash").text(CONSOLE);

    bool served = false;
    const std::vector<guiTestObjectT> objects = guiTestObjects(FILE_MODULE_ID, FLASH_FILES, &served);
    ASSERT_TRUE(served);
    std::set<std::string> names;
    for (const guiTestObjectT &object : objects) {
        const std::string name = guiTestField(object, 101);
        names.insert(name);
        const size_t line = listing.find(name + " ");
        ASSERT_NE(line, std::string::npos) << name << " not in\n" << listing;
        const std::string shown = listing.substr(line, listing.find("\r\n", line) - line);
        const std::string changed = guiTestField(object, 103);
        EXPECT_FALSE(changed.empty()) << name;
        EXPECT_NE(shown.find(" " + changed), std::string::npos) << shown << " / " << changed;
        EXPECT_NE(shown.find(" " + guiTestField(object, 102) + " "), std::string::npos) << shown;
    }
    EXPECT_EQ(names.count("boot.cfg"), 1u);
    EXPECT_EQ(names.count("web.rez"), 1u);
    EXPECT_EQ(names.count("other.txt"), 0u);
    for (const guiTestObjectT &object : objects) {
        if (guiTestField(object, 101) == "web.rez")
            EXPECT_EQ(guiTestNumber(object.fields[1]), 1234u);
    }

    // Another object type has no objects.
    EXPECT_TRUE(guiTestObjects(FILE_MODULE_ID, 2).empty());
}

}  // namespace

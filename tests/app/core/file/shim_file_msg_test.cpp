// The File module's message for each status of the file interface, as a
// session sees it.
#include <gtest/gtest.h>

#include <string>

#include "file_interface.h"
#include "file_test_unit.h"
#include "shim_file.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t CONSOLE = 16;

using fileMsgTest = fileUnitTest;

TEST_F(fileMsgTest, StatusMessagesNameTheRightFile)
{
    struct msgCaseT {
        uint32_t generalCode;
        std::string shown;
    };
    const msgCaseT cases[] = {
        {0, "Info (1056003): Operation successful."},
        {9, "Error (3056264): The filename given is invalid."},
        {10, "Error (3056264): The filename given is invalid."},
        {11, "Error (3056294): The filename given is reserved and cannot be used."},
        {12, "Error (3056257): The specified file was not found on the system."},
        {13, "Error (3056263): A file with the same destination filename already exists."},
        {14, "Error (3056267): an error occurred opening file one."},
        {15, "Error (3056274): one is write protected."},
        {17, "Error (3056274): two is write protected."},
        {18, "Error (3056274): three is write protected."},
        {19, "Error (3056271): the contents of file one are invalid."},
        {21, "Error (3056284): Insufficient space to store file three."},
        {16, std::string("Error (3056291): File operation failed. ") + FileIfaceStatusText(16) + "."},
        {99, std::string("Error (3056291): File operation failed. ") + FileIfaceStatusText(99) + "."},
    };
    for (const msgCaseT &c : cases) {
        cmdDriverDiscard();
        fileStatusMessagePrint(c.generalCode, "one", "two", "three", CONSOLE);
        const std::string shown = cmdDriverCollect().text(CONSOLE);
        EXPECT_NE(shown.find(c.shown), std::string::npos)
            << "status " << c.generalCode << " printed \"" << shown << "\"";
    }
}

TEST_F(fileMsgTest, ModuleSlots)
{
    fileModuleInit();
    EXPECT_EQ(fileGuiPageSlot(0), 1u);
    cmdDriverDiscard();
    fileMsgPrint(CONSOLE, UTL_MSG_SEVERITY_ERROR, FILE_MSG_NOT_CREATED, "flash:x.cfg");
    EXPECT_NE(cmdDriverCollect().text(CONSOLE).find(
                  "Error (3056265): file flash:x.cfg not created, insufficient device\r\n"
                  "space or write error."),
              std::string::npos);
}

}  // namespace

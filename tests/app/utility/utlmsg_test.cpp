#include <gtest/gtest.h>

#include <array>
#include <cstdarg>
#include <string>

#include "cmd_driver.h"
#include "guierr.h"
#include "sysmod.h"
#include "tty.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t CONSOLE = 16;
constexpr uint32_t VLAN_MODULE = 89;
constexpr uint32_t NOT_FOUND = 61;  // "%s not found"

// A module table shaped like the VLAN module's: its second entry is empty.
constexpr std::array<const char *, 3> VLAN_TEXTS = {"VLAN %u not found", nullptr, "VLAN %s created"};

// Prints through the output step alone, as the TTY layer does.
void outputOnly(utlPrintHandleT handle, utlMsgCodeT code, ...)
{
    va_list arguments;
    va_start(arguments, code);
    utlMsgOutput(handle, code, arguments);
    va_end(arguments);
}

class UtlMsg : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        ASSERT_EQ(utlMsgModuleTableSet(VLAN_MODULE, VLAN_TEXTS), 0u);
    }
    void TearDown() override
    {
        utlMsgModuleTableSet(VLAN_MODULE, {});
        ttyReset();
    }
};

TEST_F(UtlMsg, CodePacksSeverityModuleAndNumber)
{
    constexpr utlMsgCodeT code = utlMsgCodeMake(3, 89, 257);
    static_assert(code == (257u << 11 | 89u << 3 | 3u));
    static_assert(utlMsgSeverityGet(code) == 3 && utlMsgModuleGet(code) == 89 && utlMsgNumberGet(code) == 257);
    static_assert(utlMsgCodeMake(1, 140, 1023) == (1023u << 11 | 140u << 3 | 1u));
}

TEST_F(UtlMsg, CommonMessageHasHeaderTextAndFullStop)
{
    utlMsgPrint(CONSOLE, utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, MODULE_ID_SYSTEM, 3));
    EXPECT_EQ(cmdDriverCollect().text(CONSOLE), "\r\nInfo (1034003): Operation successful.\r\n");
}

TEST_F(UtlMsg, HeaderNamesSeverityModuleAndNumber)
{
    struct Case {
        uint32_t severity, module;
        const char *expected;
    };
    const Case cases[] = {
        {1, 5, "\r\nInfo (1005061): Route not found.\r\n"},
        {2, 5, "\r\nWarning (2005061): Route not found.\r\n"},
        {3, 140, "\r\nError (3140061): Route not found.\r\n"},
        {0, 5, "\r\n (0005061): Route not found.\r\n"},
        {4, 5, "\r\n (4005061): Route not found.\r\n"},
    };
    for (const Case &c : cases) {
        utlMsgPrint(CONSOLE, utlMsgCodeMake(c.severity, c.module, NOT_FOUND), "Route");
        EXPECT_EQ(cmdDriverCollect().text(CONSOLE), c.expected) << "severity " << c.severity;
    }
}

TEST_F(UtlMsg, CommonTextsKeepTheirQuotesAndLineBreaks)
{
    utlMsgPrint(CONSOLE, utlMsgCodeMake(3, 35, 6), "invalid separator");
    utlMsgPrint(CONSOLE, utlMsgCodeMake(3, 35, 12), "SHOWX", 5, 20);
    EXPECT_EQ(cmdDriverCollect().text(CONSOLE),
              "\r\nError (3035006): The following syntax error was detected while parsing a parameter:"
              "\r\n \"invalid separator\".\r\n"
              "\r\nError (3035012): The string \"SHOWX\" was not recognised as a parameter for this command. "
              "Either an invalid parameter was entered or the parameter was spelt incorrectly.\r\n");
}

TEST_F(UtlMsg, ModuleMessagesComeFromTheModuleTable)
{
    utlMsgPrint(CONSOLE, utlMsgCodeMake(3, VLAN_MODULE, 256), 5);
    utlMsgPrint(CONSOLE, utlMsgCodeMake(3, VLAN_MODULE, 258), "blue");
    EXPECT_EQ(cmdDriverCollect().text(CONSOLE),
              "\r\nError (3089256): VLAN 5 not found.\r\n\r\nError (3089258): VLAN blue created.\r\n");
}

TEST_F(UtlMsg, MissingTextsPrintTheInternalError)
{
    struct Case {
        uint32_t module, number;
        const char *code;
    };
    const Case cases[] = {
        {12, 300, "3012300"},          // module without a table
        {34, 73, "3034073"},           // common numbers without a text
        {34, 126, "3034126"},
        {34, 127, "3034127"},
        {34, 128, "3034128"},          // no texts between the common and module ranges
        {34, 255, "3034255"},
        {VLAN_MODULE, 257, "3089257"}, // empty entry of a table
        {VLAN_MODULE, 259, "3089259"}, // beyond the table
        {VLAN_MODULE, 1023, "3089023"},
    };
    for (const Case &c : cases) {
        utlMsgPrint(CONSOLE, utlMsgCodeMake(3, c.module, c.number), "unused");
        EXPECT_EQ(cmdDriverCollect().text(CONSOLE),
                  std::string("\r\nError (") + c.code + "): *** Internal error in message system ***.\r\n")
            << "module " << c.module << " number " << c.number;
    }
    EXPECT_EQ(utlMsgModuleTableSet(UTL_MSG_MODULE_COUNT, VLAN_TEXTS), 1u);
}

TEST_F(UtlMsg, EveryMessageIsLoggedUnderTheCommandHandler)
{
    utlMsgPrint(CONSOLE, utlMsgCodeMake(2, VLAN_MODULE, 256), 7);
    const cmdDriverResultT result = cmdDriverCollect();
    ASSERT_EQ(result.logs.size(), 1u);
    const logRecordedT &log = result.logs[0];
    EXPECT_EQ(log.source, "utlmsg");
    EXPECT_EQ(log.module, 35u);
    EXPECT_EQ(log.type, 21u);
    EXPECT_EQ(log.subtype, 2u);
    EXPECT_EQ(log.severity, 3u);
    EXPECT_EQ(log.reference, "2089256");
    EXPECT_EQ(log.referenceNumber, CONSOLE);
    EXPECT_EQ(log.origin, 0u);
    EXPECT_EQ(log.format, "%s");
    EXPECT_EQ(log.text, "VLAN 7 not found");
}

TEST_F(UtlMsg, GuiHandleReachesTheGuiAndIsStillLogged)
{
    utlPrintCaptureSet(true);
    utlMsgPrint(UTL_MSG_GUI_HANDLE, utlMsgCodeMake(3, VLAN_MODULE, 256), 5);
    EXPECT_EQ(utlPrintCaptureTake(UTL_MSG_GUI_HANDLE), "");
    utlPrintCaptureSet(false);
    const cmdDriverResultT result = cmdDriverCollect();
    ASSERT_EQ(result.guiErrors.size(), 1u);
    EXPECT_EQ(result.guiErrors[0].severity, 3u);
    EXPECT_EQ(result.guiErrors[0].number, 256u);
    EXPECT_EQ(result.guiErrors[0].text, "VLAN 5 not found");
    EXPECT_EQ(result.guiLastFailed, "1");
    ASSERT_EQ(result.logs.size(), 1u);
    EXPECT_EQ(result.logs[0].reference, "3089256");
    EXPECT_EQ(result.logs[0].referenceNumber, UTL_MSG_GUI_HANDLE);
    EXPECT_EQ(result.logs[0].text, "VLAN 5 not found");
}

void printText(utlPrintHandleT handle, utlMsgCodeT code, const char *text, ...)
{
    va_list arguments;
    va_start(arguments, text);
    utlMsgPrintTextV(handle, code, text, arguments);
    va_end(arguments);
}

// A text given in place of the table's goes out and into the log under
// the code, on a TTY and to the GUI alike.
TEST_F(UtlMsg, AGivenTextStandsInForTheTablesUnderTheSameCode)
{
    printText(CONSOLE, utlMsgCodeMake(3, VLAN_MODULE, 256), "VLAN %u of %s not found", 7, "edge");
    cmdDriverResultT result = cmdDriverCollect();
    EXPECT_EQ(result.text(CONSOLE), "\r\nError (3089256): VLAN 7 of edge not found.\r\n");
    ASSERT_EQ(result.logs.size(), 1u);
    EXPECT_EQ(result.logs[0].reference, "3089256");
    EXPECT_EQ(result.logs[0].text, "VLAN 7 of edge not found");

    printText(UTL_MSG_GUI_HANDLE, utlMsgCodeMake(3, VLAN_MODULE, 256), "VLAN %u", 5);
    result = cmdDriverCollect();
    ASSERT_EQ(result.guiErrors.size(), 1u);
    EXPECT_EQ(result.guiErrors[0].number, 256u);
    EXPECT_EQ(result.guiErrors[0].text, "VLAN 5");
}

TEST_F(UtlMsg, OutputAloneDoesNotLog)
{
    outputOnly(CONSOLE, utlMsgCodeMake(1, MODULE_ID_SYSTEM, 3));
    outputOnly(UTL_MSG_GUI_HANDLE, utlMsgCodeMake(1, MODULE_ID_SYSTEM, 3));
    const cmdDriverResultT result = cmdDriverCollect();
    EXPECT_EQ(result.text(CONSOLE), "\r\nInfo (1034003): Operation successful.\r\n");
    // An Info reaches the GUI and is no command error.
    EXPECT_TRUE(result.guiAnswered);
    EXPECT_TRUE(result.guiErrors.empty());
    EXPECT_EQ(result.guiLastFailed, "0");
    EXPECT_TRUE(result.logs.empty());
}

// The GUI's text buffer holds 266 characters and its NUL, of which its
// error item keeps 255; the handle gets the whole text, and the log's pool
// buffer is never overrun.
TEST_F(UtlMsg, LongTextIsCutOnlyWhereItIsBuffered)
{
    const std::string name(400, 'g');
    utlMsgPrint(UTL_MSG_GUI_HANDLE, utlMsgCodeMake(3, 35, NOT_FOUND), name.c_str());
    cmdDriverResultT result = cmdDriverCollect();
    ASSERT_EQ(result.guiErrors.size(), 1u);
    EXPECT_EQ(result.guiErrors[0].text, name.substr(0, GUI_ERROR_TEXT_LONG - 1));

    const std::string huge(5000, 'h');
    utlMsgPrint(CONSOLE, utlMsgCodeMake(3, 35, NOT_FOUND), huge.c_str());
    result = cmdDriverCollect();
    EXPECT_EQ(result.text(CONSOLE), "\r\nError (3035061): " + huge + " not found.\r\n");
    ASSERT_EQ(result.logs.size(), 1u);
    EXPECT_EQ(result.logs[0].text.find_first_not_of('h'), std::string::npos);
}

TEST_F(UtlMsg, LineFeedsMoveBelowAPartialInputLine)
{
    struct Case {
        uint32_t lineLength, cursor, feeds;
    };
    const Case cases[] = {
        {170, 1, 2},    // three rows, cursor on the first
        {170, 81, 1},   // cursor on the second
        {170, 171, 0},  // cursor at the end
        {79, 1, 0},     // end in column 80 of the first row
        {80, 1, 1},     // end at the start of the second row
        {1024, 1, 12},  // the longest line: 13 rows
        {10, 200, 0},   // cursor below the end
        {0, 1, 0},      // nothing typed
    };
    for (const Case &c : cases) {
        ttyInputStateSet(CONSOLE, std::string(c.lineLength, 'x').c_str(), c.cursor);
        EXPECT_EQ(utlMsgLineFeedsGet(CONSOLE), c.feeds) << c.lineLength << " characters, cursor " << c.cursor;
    }

    ttyInputStateSet(CONSOLE, std::string(170, 'x').c_str(), 1);
    utlMsgPrint(CONSOLE, utlMsgCodeMake(1, MODULE_ID_SYSTEM, 3));
    EXPECT_EQ(cmdDriverCollect().text(CONSOLE), "\n\n\r\nInfo (1034003): Operation successful.\r\n");
}

TEST_F(UtlMsg, NoLineFeedsWithoutATtySession)
{
    constexpr uint32_t tty = 20;
    ttyInputStateSet(tty, std::string(170, 'x').c_str(), 1);
    ttySessionSet(tty, false);
    EXPECT_EQ(utlMsgLineFeedsGet(tty), 0u);
    // Stacked responses and the special handles are no TTYs.
    for (const uint32_t handle : {0x120u, 0xfdu, 12u, UTL_MSG_GUI_HANDLE}) {
        ttyInputStateSet(handle, std::string(170, 'x').c_str(), 1);
        EXPECT_EQ(utlMsgLineFeedsGet(handle), 0u) << handle;
    }
}

}  // namespace

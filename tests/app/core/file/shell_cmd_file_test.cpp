// The file listing and the numbered text display, printed to the console
// session from files on the file server.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "file_test_unit.h"
#include "shell_cmd_file.h"
#include "shim_file.h"

namespace {

constexpr uint32_t CONSOLE = 16;
const std::string RULE = std::string(79, '-') + "\r\n";
const std::string TITLE =
    "\r\nFilename                          Device  Size       Created\r\n" + RULE;

class fileDisplayTest : public fileUnitTest {
protected:
    std::string Shown()
    {
        return cmdDriverCollect().text(CONSOLE);
    }
};

// ---------------------------------------------------------------- text display

TEST_F(fileDisplayTest, TextShowNumbersEveryLine)
{
    Make("flash:/show.txt", "first\r\nsecond\n\nlast");
    EXPECT_TRUE(fileTextShow(CONSOLE, "flash:/show.txt"));
    EXPECT_EQ(Shown(), "\r\nFile : flash:/show.txt\r\n\r\n1:first\r\n2:second\r\n3:\r\n4:last\r\n\r\n");
}

TEST_F(fileDisplayTest, TextShowOfAnEmptyFileSaysSo)
{
    Make("flash:/void.cfg", "");
    EXPECT_TRUE(fileTextShow(CONSOLE, "flash:/void.cfg"));
    EXPECT_EQ(Shown(), "\r\nFile : flash:/void.cfg\r\n\r\n  <empty>\r\n\r\n");
}

TEST_F(fileDisplayTest, TextShowCutsLinesAtAThousandCharacters)
{
    Make("flash:/wide.txt", std::string(1003, 'w') + "\n");
    EXPECT_TRUE(fileTextShow(CONSOLE, "flash:/wide.txt"));
    EXPECT_EQ(Shown(), "\r\nFile : flash:/wide.txt\r\n\r\n1:" + std::string(1000, 'w') + "\r\n2:www\r\n\r\n");
}

TEST_F(fileDisplayTest, TextShowRefusals)
{
    Make("flash:/data.bin", "\x01\x02");
    struct refusalT {
        const char *name;
        const char *text;
    };
    const refusalT refusals[] = {
        {"flash:/nofile.txt", "The specified file was not found on the system"},
        {nullptr, "The specified file was not found on the system"},
        {"flash:/data.bin", "The specified file is not a text file"},
    };
    for (const refusalT &r : refusals) {
        EXPECT_FALSE(fileTextShow(CONSOLE, r.name));
        const std::string shown = Shown();
        EXPECT_NE(shown.find(r.text), std::string::npos) << shown;
        EXPECT_NE(shown.find("Error"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("File :"), std::string::npos) << shown;
    }
}

// ---------------------------------------------------------------- listing

TEST_F(fileDisplayTest, ListShowsFilesWithDeviceSizeAndTime)
{
    Make("flash:/lsta.cfg", "12345");
    Make("flash:/lstb.txt", "");
    Make("nvs:/lstc.scp", "abc");
    ASSERT_TRUE(FileIfaceAttributesSet("flash:/lstb.txt", 1, nullptr));
    EXPECT_TRUE(fileListShow(CONSOLE, "*:lst*.*", 0));
    const std::string shown = Shown();
    ASSERT_EQ(shown.substr(0, TITLE.size()), TITLE);
    const std::string time = "\\d\\d-[A-Z][a-z][a-z]-\\d{4} \\d\\d:\\d\\d:\\d\\d";
    const std::regex layout(
        "(lsta\\.cfg {24}  flash   5 {10}" + time + "    {3}\r\n)"
        "(lstb\\.txt {24}  flash   0 {10}" + time + "     r\r\n)"
        "(lstc\\.scp {24}  nvs     3 {10}" + time + "    {3}\r\n)",
        std::regex::icase);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(shown.cbegin() + TITLE.size(), shown.cend() - RULE.size(), match,
                                 layout))
        << shown;
    EXPECT_EQ(shown.substr(shown.size() - RULE.size()), RULE);
    FileIfaceAttributesSet("flash:/lstb.txt", 0, nullptr);
}

TEST_F(fileDisplayTest, ListTakesTheDeviceGivenWhenThePatternNamesNone)
{
    Make("flash:/dev1.cfg", "1");
    Make("nvs:/dev2.cfg", "2");
    EXPECT_TRUE(fileListShow(CONSOLE, "dev*.cfg", 2));
    const std::string onNvs = Shown();
    EXPECT_EQ(onNvs.find("dev1"), std::string::npos) << onNvs;
    EXPECT_NE(onNvs.find("dev2"), std::string::npos) << onNvs;
    // The pattern's own device wins over the number.
    EXPECT_TRUE(fileListShow(CONSOLE, "flash:dev*.cfg", 2));
    const std::string onFlash = Shown();
    EXPECT_NE(onFlash.find("dev1"), std::string::npos) << onFlash;
    EXPECT_EQ(onFlash.find("dev2"), std::string::npos) << onFlash;
}

TEST_F(fileDisplayTest, ListWithoutMatchesSaysNoFilesFound)
{
    EXPECT_TRUE(fileListShow(CONSOLE, "flash:/none*.*", 0));
    EXPECT_EQ(Shown(), TITLE + "No files found\r\n" + RULE);
    // A pattern that cannot be listed shows the same empty table.
    EXPECT_FALSE(fileListShow(CONSOLE, "nodev:*.*", 0));
    EXPECT_EQ(Shown(), TITLE + "No files found\r\n" + RULE);
    EXPECT_FALSE(fileListShow(CONSOLE, nullptr, 9));
    EXPECT_EQ(Shown(), TITLE + "No files found\r\n" + RULE);
}

}  // namespace

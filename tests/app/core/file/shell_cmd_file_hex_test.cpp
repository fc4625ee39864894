// The hexadecimal display of a file, printed to the console session from
// files on the file server.
#include <gtest/gtest.h>

#include <string>

#include "file_test_unit.h"
#include "shell_cmd_file.h"

namespace {

constexpr uint32_t CONSOLE = 16;

class fileHexTest : public fileUnitTest {
protected:
    static std::string Shown() { return cmdDriverCollect().text(CONSOLE); }
    // The bytes 0, 1, 2, ... count - 1.
    static std::string Counting(uint32_t count)
    {
        std::string bytes;
        for (uint32_t i = 0; i < count; ++i)
            bytes += static_cast<char>(i);
        return bytes;
    }
};

TEST_F(fileHexTest, RowsOfThirtyTwoBytesInGroupsOfFour)
{
    const std::string firstRow =
        "0000: 00010203 04050607 08090a0b 0c0d0e0f 10111213 14151617 18191a1b 1c1d1e1f \r\n";
    struct caseT {
        uint32_t size;
        std::string rows;
    };
    const caseT cases[] = {
        // A full last row ends once; a short one ends where its bytes end.
        {32, firstRow},
        {70, firstRow +
                 "0020: 20212223 24252627 28292a2b 2c2d2e2f 30313233 34353637 38393a3b 3c3d3e3f \r\n"
                 "0040: 40414243 4445\r\n"},
        {3, "0000: 000102\r\n"},
    };
    for (const caseT &c : cases) {
        Make("flash:/dump.dmp", Counting(c.size));
        EXPECT_TRUE(fileHexShow(CONSOLE, "flash:/dump.dmp"));
        EXPECT_EQ(Shown(), "\r\nFile : flash:/dump.dmp\r\n\r\n" + c.rows + "\r\n") << c.size;
    }
}

TEST_F(fileHexTest, HighBytesAndALongFileKeepTheirRows)
{
    std::string bytes(600, '\xff');
    bytes[599] = '\x80';
    Make("flash:/high.dmp", bytes);
    EXPECT_TRUE(fileHexShow(CONSOLE, "flash:/high.dmp"));
    const std::string shown = Shown();
    // 600 bytes: 18 full rows and one of 24 bytes, read in more than one piece.
    EXPECT_NE(shown.find("\r\n0220: ffffffff "), std::string::npos) << shown;
    EXPECT_NE(shown.find("\r\n0240: ffffffff ffffffff ffffffff ffffffff ffffffff ffffff80 \r\n\r\n"),
              std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("ffffffffff"), std::string::npos) << "a group of more than four bytes";
}

TEST_F(fileHexTest, AnEmptyFileSaysSo)
{
    Make("flash:/void.dmp", "");
    EXPECT_TRUE(fileHexShow(CONSOLE, "flash:/void.dmp"));
    EXPECT_EQ(Shown(), "\r\nFile : flash:/void.dmp\r\n\r\n  <empty>\r\n\r\n");
}

TEST_F(fileHexTest, AMissingFileIsReported)
{
    for (const char *name : {"flash:/nofile.dmp", static_cast<const char *>(nullptr)}) {
        EXPECT_FALSE(fileHexShow(CONSOLE, name));
        const std::string shown = Shown();
        EXPECT_NE(shown.find("Error (3056257): The specified file was not found on the system."),
                  std::string::npos)
            << shown;
        EXPECT_EQ(shown.find("File :"), std::string::npos) << shown;
    }
}

}  // namespace

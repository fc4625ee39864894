// The volume display and SHOW FLASH / SHOW NVS, checked against what the
// file server holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>

#include "file_test_unit.h"
#include "shell_cmd_file.h"

namespace {

constexpr uint32_t CONSOLE = 16;

// The figures of one volume display.
struct figuresT {
    bool shown = false;
    std::string label;
    uint64_t filesSize = 0;
    uint64_t files = 0;
    uint64_t used = 0;
    uint64_t free = 0;
    uint64_t total = 0;
};

// Reads a display (after its leading text) line by line; shown stays false
// when the lines are not exactly the display's.
figuresT Figures(const std::string &text)
{
    static const std::regex layout(
        "(Volume label \\.{9}  (.*)\r\n)?"
        "Files total size \\.{5} ([ \\d]{10}) bytes  \\((\\d+) (file|files)\\)\r\n"
        "Used space \\.{11} ([ \\d]{10}) bytes\r\n"
        "Free space \\.{11} ([ \\d]{10}) bytes\r\n"
        "Total space \\.{10} ([ \\d]{10}) bytes\r\n");
    std::smatch match;
    figuresT figures;
    if (!std::regex_match(text, match, layout))
        return figures;
    figures.shown = true;
    figures.label = match[2];
    figures.filesSize = std::stoull(match[3]);
    figures.files = std::stoull(match[4]);
    figures.used = std::stoull(match[6]);
    figures.free = std::stoull(match[7]);
    figures.total = std::stoull(match[8]);
    EXPECT_EQ(match[5] == "file", figures.files == 1) << text;
    return figures;
}

class fileVolumeTest : public fileUnitTest {
protected:
    static std::string Shown() { return cmdDriverCollect().text(CONSOLE); }
    static figuresT Command(const std::string &line)
    {
        const std::string shown = cmdDriverRun(line).text(CONSOLE);
        EXPECT_EQ(shown.substr(0, 2), "\r\n") << shown;
        const figuresT figures = Figures(shown.substr(2));
        EXPECT_TRUE(figures.shown) << shown;
        return figures;
    }
};

TEST_F(fileVolumeTest, FiguresAgreeWithTheFileServer)
{
    for (const char *device : {"flash", "nvs"}) {
        const std::string root = std::string(device) + ":/";
        FileIfaceDelete((root + "vol1.txt").c_str(), nullptr);
        FileIfaceDelete((root + "vol2.txt").c_str(), nullptr);
        ASSERT_TRUE(fileVolumeShow(CONSOLE, device, device));
        const figuresT before = Figures(Shown());
        ASSERT_TRUE(before.shown) << device;
        EXPECT_EQ(before.total, FileIfaceDeviceSizeGet(device, nullptr)) << device;
        EXPECT_EQ(before.free, FileIfaceDeviceFreeSpaceGet(device, nullptr)) << device;
        EXPECT_EQ(before.used + before.free, before.total) << device;

        // Two files in the root and one in a folder: only the root's count.
        Make(root + "vol1.txt", std::string(1000, 'a'));
        Make(root + "vol2.txt", "b");
        FileIfaceDirCreate((root + "voldir").c_str(), nullptr);
        Make(root + "voldir/deep.txt", std::string(3000, 'c'));
        ASSERT_TRUE(fileVolumeShow(CONSOLE, device, device));
        const figuresT after = Figures(Shown());
        ASSERT_TRUE(after.shown) << device;
        EXPECT_EQ(after.files, before.files + 2) << device;
        EXPECT_EQ(after.filesSize, before.filesSize + 1001) << device;
        EXPECT_EQ(after.total, before.total) << device;
        EXPECT_GE(before.free - after.free, 1001u + 3000u) << device;
        EXPECT_EQ(after.free, FileIfaceDeviceFreeSpaceGet(device, nullptr)) << device;
        EXPECT_EQ(after.used + after.free, after.total) << device;

        FileIfaceDelete((root + "voldir/deep.txt").c_str(), nullptr);
        FileIfaceDirRemove((root + "voldir").c_str(), nullptr);
    }
}

TEST_F(fileVolumeTest, ShowFlashAndShowNvsShowTheirDevices)
{
    FileIfaceDelete("nvs:/only.txt", nullptr);
    const figuresT flash = Command("show flash");
    const figuresT nvs = Command("show nvs");
    EXPECT_EQ(flash.total, FileIfaceDeviceSizeGet("flash", nullptr));
    EXPECT_EQ(nvs.total, FileIfaceDeviceSizeGet("nvs", nullptr));
    EXPECT_NE(flash.total, nvs.total);
    Make("nvs:/only.txt", "12345");
    EXPECT_EQ(Command("show nvs").files, nvs.files + 1);
    EXPECT_EQ(Command("show flash").files, flash.files);
    FileIfaceDelete("nvs:/only.txt", nullptr);
}

TEST_F(fileVolumeTest, ADeviceThatIsNotThereIsReportedWithTheTitle)
{
    // The card device exists but no card is in the slot; "ram9" is no device.
    for (const char *device : {"card", "ram9"}) {
        EXPECT_FALSE(fileVolumeShow(CONSOLE, device, "Card"));
        EXPECT_EQ(Shown(), "\r\nError (3056291): Card operation failed. Device is not present.\r\n")
            << device;
    }
    EXPECT_FALSE(fileVolumeShow(CONSOLE, nullptr, nullptr));
    EXPECT_NE(Shown().find("Device is not present"), std::string::npos);
}

TEST_F(fileVolumeTest, ShowFlashTakesNothingAfterIt)
{
    const std::string shown = cmdDriverRun("show flash extra").text(CONSOLE);
    EXPECT_EQ(shown.find("Total space"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Error"), std::string::npos) << shown;
}

}  // namespace

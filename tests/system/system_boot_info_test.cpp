// The launcher as the board's boot loader: a board description made on
// first use (or kept when there is one), the boot information written from
// it before the kernel starts, and the kernel's banner showing its release.
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/wait.h>

#include "system_launch.h"
#include "utl_wire.h"

namespace {

using namespace std::chrono_literals;

constexpr size_t BOOT_INFO_SIZE = 400;
constexpr auto LAUNCHER_END_LIMIT = 10s;

std::string FileText(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void FileWrite(const std::string &path, const std::string &text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
}

uint32_t WordAt(const std::string &block, size_t offset)
{
    return UtlWireGetU32(reinterpret_cast<const uint8_t *>(block.data()) + offset);
}

// The release line the banner prints for the release of a boot information
// block (kind 0, not the fallback image).
std::string ReleaseLine(const std::string &block)
{
    static constexpr const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const uint32_t month = WordAt(block, 0x054);
    if (month < 1 || month > 12)
        return "bad month " + std::to_string(month);
    char line[128];
    std::snprintf(line, sizeof line,
                  "                Quorvalent v%u.%u.%u-A%u, built %02u-%s-%04u\r\n",
                  WordAt(block, 0x030), WordAt(block, 0x034), WordAt(block, 0x038),
                  WordAt(block, 0x03C), WordAt(block, 0x050), months[month - 1],
                  WordAt(block, 0x058));
    return line;
}

// A board directory of the test's own, removed at the end.
class SystemBootInfoTest : public SystemLaunchTest {
protected:
    void SetUp() override
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/boot-info-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        board_ = pattern;
    }
    void TearDown() override
    {
        SystemLaunchTest::TearDown();
        std::filesystem::remove_all(board_);
    }
    std::vector<std::string> BoardVariable() const { return {"QUILLON_BOARD_DIR=" + board_}; }

    std::string board_;
};

TEST_F(SystemBootInfoTest, FirstBootMakesTheBoardAndBannerShowsTheRelease)
{
    Launch(BoardVariable());
    const std::string description = FileText(board_ + "/board.json");
    EXPECT_NE(description.find("\"main_board_type\": 255"), std::string::npos) << description;
    EXPECT_NE(description.find("\"memory_mb\": 256"), std::string::npos) << description;
    const std::string block = FileText(board_ + "/bootinfo.bin");
    ASSERT_EQ(block.size(), BOOT_INFO_SIZE);
    EXPECT_EQ(WordAt(block, 0x000), 1u);
    EXPECT_EQ(WordAt(block, 0x004), 3u);
    EXPECT_EQ(WordAt(block, 0x02C), 1u);  // the preferred installation
    EXPECT_EQ(WordAt(block, 0x040), 0u);  // alpha
    EXPECT_EQ(WordAt(block, 0x164), 256u);
    EXPECT_EQ(WordAt(block, 0x168), 255u);
    EXPECT_EQ(block[0x16C], '\0');
    EXPECT_EQ(WordAt(block, 0x170), 0x424C6901u);
    EXPECT_EQ(WordAt(block, 0x174), 400u);
    EXPECT_EQ(WordAt(block, 0x178), 0u);
    EXPECT_EQ(WordAt(block, 0x180), 0u);

    const std::string rule = std::string(79, '-') + "\r\n";
    const std::string banner = "done\r\n\r\n" + rule + ReleaseLine(block) + rule;
    EXPECT_EQ(SystemOutputCount(&launcher_, banner), 1u) << SystemOutputGet(&launcher_);
    EXPECT_EQ(SystemOutputCount(&launcher_, "Fallback"), 0u);
}

// A description the user wrote is used as it is and never rewritten; a key
// that nothing reads is said on the launcher's standard error, and the unit
// boots all the same.
TEST_F(SystemBootInfoTest, GivenBoardDescriptionIsUsedAndKept)
{
    const std::string description =
        "{ \"memory_mb\": 128, \"main_board_type\": 255,\n"
        "  \"boot_loader_major\": 2, \"boot_loader_minor\": 5, \"serial\": {},\n"
        "  \"devices\": [ {\"name\": \"flash\", \"address\": 4278190080} ],\n"
        "  \"options\": { \"label\": \"bench \\\"A\\\" \\u00e9\", \"fast\": true,\n"
        "               \"none\": null },\n"
        "  \"bell\\u0007\": 1 }\n";
    FileWrite(board_ + "/board.json", description);
    Launch(BoardVariable());
    EXPECT_EQ(FileText(board_ + "/board.json"), description);
    const std::string block = FileText(board_ + "/bootinfo.bin");
    ASSERT_EQ(block.size(), BOOT_INFO_SIZE);
    EXPECT_EQ(WordAt(block, 0x004), 2u);
    EXPECT_EQ(WordAt(block, 0x008), 5u);
    EXPECT_EQ(WordAt(block, 0x164), 128u);
    EXPECT_EQ(WordAt(block, 0x168), 255u);
    // Keys that are missing take their defaults.
    EXPECT_EQ(WordAt(block, 0x00C), 0u);
    EXPECT_EQ(WordAt(block, 0x010), 1u);
    const std::string output = SystemOutputGet(&launcher_);
    const std::string file = "vornak: " + board_ + "/board.json: ";
    EXPECT_EQ(SystemOutputCount(&launcher_, file + "unknown key \"devices\" ignored\n"), 1u) << output;
    EXPECT_EQ(SystemOutputCount(&launcher_, file + "unknown key \"options\" ignored\n"), 1u) << output;
    EXPECT_EQ(SystemOutputCount(&launcher_, file + "unknown key \"bell?\" ignored\n"), 1u) << output;
    EXPECT_EQ(SystemOutputCount(&launcher_, "unknown key"), 3u) << output;
}

// A bad description stops the launcher with the file's name and the reason,
// before any process of the unit starts, and the file stays as it was.
TEST_F(SystemBootInfoTest, BadBoardDescriptionStopsTheLauncher)
{
    struct caseT {
        const char *text;
        const char *reason;
    };
    const caseT cases[] = {
        {"not json", "expected '{' at byte 0"},
        {"{\"memory_mb\": 4096}", "\"memory_mb\" must be a whole number from 1 to 4095"},
        {"{\"memory_mb\": -1}", "\"memory_mb\" must be a whole number"},
        {"{\"memory_mb\": 12.5}", "\"memory_mb\" must be a whole number"},
        {"{\"pll_ratio\": \"8\"}", "\"pll_ratio\" must be a whole number"},
        {"{\"scratch_size\": 99999999999999999999}", "\"scratch_size\" must be a whole number"},
        {"{\"a\": 1, \"a\": 2}", "key \"a\" given twice"},
        {"{\"memory_mb\": 12", "expected ',' or '}'"},
        {"{\"x\": \"open", "unterminated string"},
        {"{\"x\": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[", "nested too deeply"},
        {"{} {}", "text after the object"},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.text);
        FileWrite(board_ + "/board.json", c.text);
        systemProcessT launcher;
        ASSERT_TRUE(SystemProcessStart(&launcher, {VORNAK_PATH, "--unit", unitId_}, unitId_,
                                       BoardVariable()));
        int status = 0;
        ASSERT_TRUE(SystemProcessSignalWait(&launcher, 0, LAUNCHER_END_LIMIT, &status));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;
        // The launcher has ended; its last words may still be on their way
        // through the output pipe.
        EXPECT_TRUE(SystemOutputWait(&launcher, "vornak: " + board_ + "/board.json: " + c.reason,
                                     LAUNCHER_END_LIMIT))
            << SystemOutputGet(&launcher);
        EXPECT_EQ(SystemOutputCount(&launcher, "start-up complete"), 0u);
        EXPECT_EQ(FileText(board_ + "/board.json"), c.text);
        EXPECT_FALSE(std::filesystem::exists(board_ + "/bootinfo.bin"));
        SystemProcessEnd(&launcher);
    }
}

}  // namespace

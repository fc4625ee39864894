// The launcher as the board's boot loader: which installation a boot
// selects from the installation files of the flash volume, the override of
// `boardctl boot-select` for one boot, and the release fields and fallback
// name it hands the kernel in the boot information. Read back from the
// boot information of each boot; the media are changed while the unit is
// off, with the host tools a user has.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "system_launch.h"

namespace {

constexpr uint32_t SELECTION = 0x02C;
constexpr uint32_t RELEASE_VERSION = 0x030;
constexpr uint32_t RELEASE_KIND = 0x040;
constexpr uint32_t RELEASE_BUILT = 0x044;
constexpr uint32_t FALLBACK_NAME = 0x05C;
constexpr size_t RECORD_SIZE = 1048;

uint32_t WordAt(const std::string &block, uint32_t offset)
{
    if (block.size() < offset + 4)
        return 0xFFFFFFFF;
    const auto *bytes = reinterpret_cast<const uint8_t *>(block.data() + offset);
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

int Shell(const std::string &command)
{
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ShellOutput(const std::string &command)
{
    std::string text;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return text;
    char chunk[256];
    for (size_t got; (got = fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        text.append(chunk, got);
    pclose(pipe);
    return text;
}

std::string FileText(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void FileWrite(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class SystemBootSelectTest : public SystemBoardTest {
protected:
    std::string Host(const std::string &name) const { return board_ + "/" + name; }
    // Copies between the host and the flash volume with the host file tool.
    int Files(const std::string &command, const std::string &volumePath,
              const std::string &hostFile) const
    {
        return Shell(std::string(QUILLON_FILES_PATH) + " --board " + board_ + " " + command +
                     " flash:" + volumePath + " " + hostFile);
    }
    int Delete(const std::string &volumePath) const
    {
        return Shell("MTOOLS_SKIP_CHECK=1 mdel -i " + board_ + "/flash.bin ::" + volumePath);
    }
    // Boots, reads the selection of that boot and powers off again.
    uint32_t SelectionOfNextBoot()
    {
        systemProcessT *launcher = Boot();
        const std::string block = BootInfo();
        PowerOff(launcher);
        EXPECT_FALSE(block.empty()) << SystemOutputGet(launcher);
        return WordAt(block, SELECTION);
    }
};

// A new board boots its preferred installation, the build's package, whose
// release description gives the release fields; "prefer.ins" is the
// generator's record naming the package.
TEST_F(SystemBootSelectTest, NewBoardBootsThePreferredPackage)
{
    systemProcessT *launcher = Boot();
    const std::string block = BootInfo();
    PowerOff(launcher);
    ASSERT_FALSE(block.empty()) << SystemOutputGet(launcher);
    EXPECT_EQ(WordAt(block, SELECTION), 1u);
    constexpr uint32_t version[4] = {1, 2, 3, 45};
    for (uint32_t field = 0; field < 4; ++field)
        EXPECT_EQ(WordAt(block, RELEASE_VERSION + 4 * field), version[field]);
    EXPECT_EQ(WordAt(block, RELEASE_KIND), 1u);  // letter B
    // The package's date, "DD/MM/YYYY hh:mm:ss" on the comment's second line.
    const std::string date = ShellOutput("unzip -z " + std::string(QUILLON_PKG_PATH) + " | tail -1");
    ASSERT_GE(date.size(), 19u) << date;
    const uint32_t built[6] = {
        static_cast<uint32_t>(std::stoul(date.substr(11, 2))),
        static_cast<uint32_t>(std::stoul(date.substr(14, 2))),
        static_cast<uint32_t>(std::stoul(date.substr(17, 2))),
        static_cast<uint32_t>(std::stoul(date.substr(0, 2))),
        static_cast<uint32_t>(std::stoul(date.substr(3, 2))),
        static_cast<uint32_t>(std::stoul(date.substr(6, 4)))};
    for (uint32_t field = 0; field < 6; ++field)
        EXPECT_EQ(WordAt(block, RELEASE_BUILT + 4 * field), built[field]) << field;
    EXPECT_EQ(block[FALLBACK_NAME], '\0');

    ASSERT_EQ(Files("get", "prefer.ins", Host("prefer.ins")), 0);
    const std::string record = FileText(Host("prefer.ins"));
    ASSERT_EQ(record.size(), RECORD_SIZE);
    EXPECT_EQ(WordAt(record, 0), 1u);
    // The package's name, and as the third name the build's GUI resource
    // file that the launcher put beside it.
    std::string expected = "flash:/quillon.pkg";
    expected.resize(RECORD_SIZE - 4, '\0');
    expected.replace(2 * 261, 11, "quillon.rez");
    EXPECT_EQ(record.substr(4), expected);
    ASSERT_EQ(Files("get", "quillon.pkg", Host("copy.pkg")), 0);
    EXPECT_EQ(FileText(Host("copy.pkg")), FileText(QUILLON_PKG_PATH));
}

// "fallback.ins" wins over "temp.ins", which wins over "prefer.ins"; with
// none of them the boot is the fallback's.
TEST_F(SystemBootSelectTest, SelectionFollowsTheInstallationFiles)
{
    systemProcessT *first = Boot();
    ASSERT_FALSE(BootInfo().empty());
    PowerOff(first);
    ASSERT_EQ(Files("get", "prefer.ins", Host("prefer.ins")), 0);
    std::string temporary = FileText(Host("prefer.ins"));
    ASSERT_EQ(temporary.size(), RECORD_SIZE);
    temporary[3] = 0;  // the temporary installation's kind
    FileWrite(Host("temp.ins"), temporary);
    FileWrite(Host("fallback.ins"), "marker");

    ASSERT_EQ(Files("put", "temp.ins", Host("temp.ins")), 0);
    EXPECT_EQ(SelectionOfNextBoot(), 0u);
    ASSERT_EQ(Files("put", "fallback.ins", Host("fallback.ins")), 0);
    systemProcessT *fallback = Boot();
    EXPECT_EQ(WordAt(BootInfo(), SELECTION), 2u);
    // No fallback image is stored: the build's kernel starts in its place.
    EXPECT_TRUE(SystemOutputWait(fallback, "no kernel in the selected package \"<fb>\"",
                                 std::chrono::seconds(10)))
        << SystemOutputGet(fallback);
    PowerOff(fallback);
    ASSERT_EQ(Delete("fallback.ins"), 0);
    ASSERT_EQ(Delete("temp.ins"), 0);
    EXPECT_EQ(SelectionOfNextBoot(), 1u);
    ASSERT_EQ(Delete("prefer.ins"), 0);
    EXPECT_EQ(SelectionOfNextBoot(), 2u);
}

// `boardctl boot-select` decides the next boot alone, and only that one.
TEST_F(SystemBootSelectTest, BootSelectOverridesOneBoot)
{
    systemProcessT *launcher = Boot();
    ASSERT_EQ(WordAt(BootInfo(), SELECTION), 1u);
    EXPECT_EQ(Control({"boot-select", "sometimes"}).status, 1);
    const struct {
        const char *choice;
        uint32_t selection;
    } cases[] = {{"temp", 0}, {"fallback", 2}, {"prefer", 1}, {"auto", 1}};
    for (const auto &c : cases) {
        const boardctlRunT select = Control({"boot-select", c.choice});
        EXPECT_EQ(select.status, 0) << select.reply;
        std::filesystem::remove(board_ + "/bootinfo.bin");
        EXPECT_EQ(Control({"reset"}).status, 0);
        EXPECT_EQ(WordAt(BootInfo(), SELECTION), c.selection) << c.choice;
        std::filesystem::remove(board_ + "/bootinfo.bin");
        EXPECT_EQ(Control({"reset"}).status, 0);
        EXPECT_EQ(WordAt(BootInfo(), SELECTION), 1u) << "after " << c.choice;
    }
    PowerOff(launcher);
}

// The board description's options the launcher checks before a boot, and
// the sizes of the areas the package must fit.
TEST_F(SystemBootSelectTest, BadBoardOptionsStopTheLauncher)
{
    const struct {
        const char *text;
        const char *reason;
    } cases[] = {
        {"{\"reboot\": \"sometimes\"}", "\"reboot\" must be \"allow\" or \"refuse\""},
        {"{\"reboot\": 1}", "\"reboot\" must be \"allow\" or \"refuse\""},
        {"{\"fallback_size\": 99999999}", "\"fallback_size\" must be a whole number"},
        // The board's areas must hold the package.
        {"{\"fallback_size\": 32505856}", "do not fit the file-system area"},
        {"{\"scratch_size\": 4096}", "does not fit the download area"},
    };
    for (const auto &c : cases) {
        std::filesystem::remove(Host("flash.bin"));
        FileWrite(Host("board.json"), c.text);
        systemProcessT *launcher = Boot();
        int status = -1;
        EXPECT_TRUE(SystemProcessSignalWait(launcher, 0, END_LIMIT, &status));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == EXIT_FAILURE) << status;
        EXPECT_NE(SystemOutputGet(launcher).find(c.reason), std::string::npos)
            << SystemOutputGet(launcher);
    }
    FileWrite(Host("board.json"), "{\"reboot\": \"refuse\", \"fallback_size\": 262144}");
    systemProcessT *launcher = Boot();
    EXPECT_FALSE(BootInfo().empty()) << SystemOutputGet(launcher);
    PowerOff(launcher);
    EXPECT_EQ(Shell("MTOOLS_SKIP_CHECK=1 mdir -i " + board_ + "/flash.bin ::quillon.pkg"), 0);
}

}  // namespace

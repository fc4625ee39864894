// The EDIT command as an operator types it at the console: every refusal
// with its exact message, the privilege the verb needs, and the buffer and
// storage rules at their boundaries.
#include <string>
#include <vector>

#include "edit_test_unit.h"
#include "file_interface.h"
#include "mono.h"
#include "tty.h"
#include "tty_input.h"

namespace {

using editCmdTest = editUnitTest;

const std::string MSG_SYNTAX = "Error (3036287): Syntax : EDIT [ filename ].";
const std::string MSG_VALUE_EDIT =
    "Error (3036005): A value was given for parameter EDIT, but it does not accept values.";
const std::string MSG_VALUE_FILENAME =
    "Error (3036005): A value was given for parameter filename, but it does not accept values.";
const std::string MSG_NOT_TEXT =
    "Error (3036285): This file is not a text file and can't be edited.";
const std::string MSG_NAME_INVALID = "Error (3036284): The filename given is invalid.";
const std::string MSG_DUMB =
    "Error (3036286): The terminal type for this TTY is set to dumb.";
const std::string MSG_GUI = "Error (3036292): Invalid GUI Command - editing files is not available "
                            "from the GUI Command Line.";
const std::string MSG_NO_BUFFERS = "Error (3036293): Insufficient free buffers to edit this file.";
const std::string MSG_NO_STORAGE = "Error (3036289): Insufficient storage space to edit this file.";

// A text of that many numbered lines, each ended by CR LF.
std::string LinesText(uint32_t count)
{
    std::string text;
    for (uint32_t index = 0; index < count; ++index)
        text += "line " + std::to_string(10000 + index).substr(1) + "\r\n";
    return text;
}

// A text of lines of exactly that many bytes.
std::string SizedText(uint64_t size)
{
    std::string text;
    while (text.size() < size)
        text += "123456789\r\n";
    text.resize(size);
    return text;
}

struct refusalCaseT {
    const char *line;
    const std::string *message;
};

TEST_F(editCmdTest, RefusesWithItsMessage)
{
    Make("flash:x.rel", "release\r\n");
    Make("flash:long.txt", std::string(2500, 'a') + "\r\nshort\r\n");
    Make("flash:zero.txt", std::string("a\0b\r\n", 5));
    const refusalCaseT cases[] = {
        {"EDIT=x", &MSG_VALUE_EDIT},
        {"EDIT a.txt=x", &MSG_VALUE_FILENAME},
        {"EDIT flash:x.rel", &MSG_NOT_TEXT},
        {"EDIT flash:nothing", &MSG_NOT_TEXT},
        {"EDIT flash:long.txt", &MSG_NOT_TEXT},
        {"EDIT flash:zero.txt", &MSG_NOT_TEXT},
        {"EDIT flash:abcdefghijklmnopqrstuvwxyz0123456789.txt", &MSG_NAME_INVALID},
        {"EDIT flash:*.txt", &MSG_NAME_INVALID},
        {"EDIT disk:a.txt", &MSG_NAME_INVALID},
        {"EDIT 2/flash:a.txt", &MSG_NAME_INVALID},
    };
    for (const refusalCaseT &test : cases) {
        const std::string printed = Command(test.line);
        EXPECT_NE(printed.find("\r\n" + *test.message + "\r\n"), std::string::npos)
            << test.line << " printed: " << printed;
        EXPECT_EQ(Editor(), nullptr) << test.line;
        EXPECT_EQ(ttyStateGet(tty_), TTY_STATE_COMMAND) << test.line;
    }
    // Nothing was made or changed on the way.
    EXPECT_EQ(FileIfaceExists("flash:a.txt", nullptr), FALSE);
    EXPECT_EQ(Content("flash:long.txt"), std::string(2500, 'a') + "\r\nshort\r\n");
}

// At the console '?' asks the command line for help before EDIT sees it;
// a "?" that reaches the command, quoted or from a line that is no help
// request, is the request for its syntax.
TEST_F(editCmdTest, QuestionMarkGivesTheSyntax)
{
    for (const char *line : {"EDIT \"?\"", "EDIT \"?\" x.txt"}) {
        cmdDriverLineT how;
        how.handle = static_cast<uint16_t>(tty_);
        cmdDriverRun(line, how);
        const std::string printed = Keys("");
        EXPECT_NE(printed.find("\r\n" + MSG_SYNTAX + "\r\n"), std::string::npos)
            << line << ": " << printed;
        EXPECT_EQ(Editor(), nullptr);
    }
}

TEST_F(editCmdTest, StartsOnTextFilesWhatEverTheirCase)
{
    Make("flash:conf.CFG", "set\r\n");
    Command("EDIT conf.cfg");
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Text(), std::vector<std::string>{"set"});
    EXPECT_EQ(ttyStateGet(tty_), TTY_STATE_HANDLER);
}

TEST_F(editCmdTest, RefusesDumbTerminals)
{
    ttyTerminalTypeSet(tty_, TTY_TERMINAL_DUMB);
    EXPECT_NE(Command("EDIT").find(MSG_DUMB), std::string::npos);
    EXPECT_EQ(Editor(), nullptr);
    ttyTerminalTypeSet(tty_, TTY_TERMINAL_VT100);
    Command("EDIT");
    EXPECT_NE(Editor(), nullptr);
}

TEST_F(editCmdTest, RefusesTheGuiCommandLine)
{
    ttySessionKindSet(tty_, TTY_KIND_GUI);
    // Even the terminal-type refusal comes after it.
    ttyTerminalTypeSet(tty_, TTY_TERMINAL_DUMB);
    EXPECT_NE(Command("EDIT flash:a.txt").find(MSG_GUI), std::string::npos);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(FileIfaceExists("flash:a.txt", nullptr), FALSE);
}

// An ordinary user could otherwise edit the boot configuration, which runs
// with manager privilege at the next start.
TEST_F(editCmdTest, NeedsManagerPrivilege)
{
    Make("flash:boot.cfg", "set\r\n");
    ttyPrivilegeSet(tty_, 0);
    const std::string printed = Command("EDIT flash:none.txt");
    EXPECT_EQ(Editor(), nullptr) << printed;
    EXPECT_NE(printed.find("\r\nError (3035257): Privilege violation.\r\n"), std::string::npos)
        << printed;
    EXPECT_EQ(FileIfaceExists("flash:none.txt", nullptr), FALSE);
    ttyPrivilegeSet(tty_, 1);
    Command("EDIT flash:boot.cfg");
    EXPECT_NE(Editor(), nullptr);
}

// With F free buffers, level 2 L2 and N lines the editor starts exactly
// when N / 2 < F and F - N / 2 >= L2. The typed line and its command hold
// a few buffers of their own while the check runs: a one-line file (N / 2
// = 0) finds how many, then the rule is checked against them.
TEST_F(editCmdTest, BufferRuleAtItsBoundary)
{
    const uint32_t level2 = monoAppBufferLevel2Get();
    ASSERT_GT(level2, 0u);
    Make("flash:one.txt", LinesText(1));
    uint32_t margin = 0;
    for (; margin < 8; ++margin) {
        PoolLeaveFree(level2 + margin);
        Command("EDIT flash:one.txt");
        PoolRelease();
        if (Editor() != nullptr)
            break;
    }
    ASSERT_LT(margin, 8u) << "never started";
    editExit(tty_);
    PoolLeaveFree(level2 + margin - 1);
    EXPECT_NE(Command("EDIT flash:one.txt").find(MSG_NO_BUFFERS), std::string::npos);
    PoolRelease();
    ASSERT_EQ(Editor(), nullptr);

    // 2k and 2k + 1 lines need k buffers, 2k + 2 one more.
    struct linesCaseT {
        uint32_t lines;
        bool starts;
    };
    constexpr uint32_t K = 30;
    const linesCaseT cases[] = {{2 * K, true}, {2 * K + 1, true}, {2 * K + 2, false}};
    for (const linesCaseT &test : cases) {
        Make("flash:many.txt", LinesText(test.lines));
        PoolLeaveFree(level2 + margin + K);
        const std::string printed = Command("EDIT flash:many.txt");
        PoolRelease();
        EXPECT_EQ(Editor() != nullptr, test.starts) << test.lines << " lines: " << printed;
        if (!test.starts) {
            EXPECT_NE(printed.find(MSG_NO_BUFFERS), std::string::npos) << printed;
        }
        if (Editor() != nullptr) {
            EXPECT_EQ(Editor()->lineCount, test.lines);
            editExit(tty_);
        }
    }
}

// A file needs one and a half times its size free on its device. The NVS
// volume is filled until the free space F is a whole number of clusters m
// for which the largest size that fits, 2F / 3, and two bytes more take the
// same clusters, so that only the rule tells them apart.
TEST_F(editCmdTest, StorageRuleAtItsBoundary)
{
    Make("nvs:probe.txt", "x");
    const uint64_t withByte = FileIfaceDeviceFreeSpaceGet("nvs", nullptr);
    Make("nvs:probe.txt", "");
    const uint64_t cluster = FileIfaceDeviceFreeSpaceGet("nvs", nullptr) - withByte;
    ASSERT_GT(cluster, 0u);
    FileIfaceDelete("nvs:probe.txt", nullptr);
    const auto clusters = [cluster](uint64_t size) { return (size + cluster - 1) / cluster; };
    uint64_t room = 0;
    uint64_t fits = 0;
    for (uint64_t m = 1; fits < 1000 || clusters(fits) != clusters(fits + 2); ++m) {
        room = m * cluster;
        fits = room * 2 / 3;
    }
    Make("nvs:e.txt", SizedText(fits));
    const uint64_t free = FileIfaceDeviceFreeSpaceGet("nvs", nullptr);
    ASSERT_GT(free, room);
    Make("nvs:fill.bin", std::string(free - room, 'f'));
    ASSERT_EQ(FileIfaceDeviceFreeSpaceGet("nvs", nullptr), room);

    std::string printed = Command("EDIT nvs:e.txt");
    EXPECT_NE(Editor(), nullptr) << fits << " bytes in " << room << ": " << printed;
    editExit(tty_);
    Make("nvs:e.txt", SizedText(fits + 2));
    ASSERT_EQ(FileIfaceDeviceFreeSpaceGet("nvs", nullptr), room);
    printed = Command("EDIT nvs:e.txt");
    EXPECT_NE(printed.find(MSG_NO_STORAGE), std::string::npos) << printed;
    EXPECT_EQ(Editor(), nullptr);
}

}  // namespace

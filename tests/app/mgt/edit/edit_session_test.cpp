// The editor's session: leaving it with and without saving, the questions
// on the way out, the session's reset, idle logoff and close, the input
// batch dropped after a name prompt opens, and the pool check made before
// line records are taken.
#include <functional>
#include <string>
#include <vector>

#include "edit_test_unit.h"
#include "mono.h"
#include "shim_file.h"
#include "tty.h"
#include "tty_int.h"

namespace {

using editSessionTest = editUnitTest;
using namespace editKeys;

constexpr char LEAVE_SCREEN[] = "\x1b[r\x1b[2J\x1b[?7h\x1b[1;1H";
constexpr char NO_BUFFERS_ROW[] =
    "Insufficent free buffers for operation. Hit ENTER to continue...";

TEST_F(editSessionTest, LeavingGivesTheTerminalAndTheCommandLineBack)
{
    Command("EDIT");
    ASSERT_NE(Editor(), nullptr);
    const ttySessionT *session = ttySessionFind(tty_);
    EXPECT_EQ(ttyStateGet(tty_), TTY_STATE_HANDLER);
    EXPECT_EQ(session->rawInputHandler, &editInput);

    const std::string printed = Keys(Ctrl('C'));
    EXPECT_EQ(Editor(), nullptr);
    const size_t leave = printed.find(LEAVE_SCREEN);
    ASSERT_NE(leave, std::string::npos) << printed;
    // The command prompt follows on a new line.
    const std::string prompt = printed.substr(leave + std::string(LEAVE_SCREEN).size());
    EXPECT_EQ(prompt.substr(0, 10), "\r\nManager ") << printed;
    EXPECT_EQ(prompt.substr(prompt.size() - 2), "> ");
    EXPECT_EQ(screen_.RowText(1), "");
    EXPECT_EQ(screen_.RowText(2).substr(0, 8), "Manager ");
    EXPECT_EQ(screen_.Unknown(), "");
    EXPECT_EQ(ttyStateGet(tty_), TTY_STATE_COMMAND);
    EXPECT_EQ(session->rawInputHandler, nullptr);
    EXPECT_EQ(session->inputHandler, nullptr);

    // Lines go to the command processor again.
    Command("EDIT");
    EXPECT_NE(Editor(), nullptr);
}

TEST_F(editSessionTest, SaveFileYesWritesEveryLineAndLeaves)
{
    Command("EDIT flash:t.txt");
    ASSERT_NE(Editor(), nullptr);
    Keys("abc" + ENTER + "def" + Ctrl('K') + Ctrl('X'));
    EXPECT_EQ(screen_.RowText(24), "Save file ( y/n ) ?");
    Keys("q");
    EXPECT_EQ(Editor()->mode, EDIT_MODE_SAVE_ASK);
    const std::string printed = Keys("y");
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_NE(printed.find(LEAVE_SCREEN), std::string::npos);
    EXPECT_EQ(Content("flash:/t.txt"), "abc\r\ndef\r\n");
}

TEST_F(editSessionTest, SaveFileNoLeavesTheFileAsItWas)
{
    Make("flash:/n.txt", "old\r\n");
    Command("EDIT flash:n.txt");
    Keys("new" + Ctrl('K') + Ctrl('X'));
    Keys("N");
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Content("flash:/n.txt"), "old\r\n");
}

TEST_F(editSessionTest, LoseChangesAsksOnAModifiedText)
{
    EditLines("flash:/lose.txt", {"abc"});
    Keys("X" + Ctrl('C'));
    EXPECT_EQ(screen_.RowText(24), "Lose changes ( y/n ) ?");
    EXPECT_EQ(screen_.CursorRow(), 24);
    EXPECT_EQ(screen_.CursorColumn(), 24);
    Keys("q");
    EXPECT_EQ(Editor()->mode, EDIT_MODE_LOSE_ASK);
    Keys("n");
    EXPECT_EQ(Editor()->mode, EDIT_MODE_EDIT);
    EXPECT_EQ(screen_.Row(24).substr(57, 8), "Modified");
    EXPECT_EQ(Text(), (std::vector<std::string>{"Xabc"}));

    Keys(Ctrl('C'));
    Keys("Y");
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Content("flash:/lose.txt"), "abc\r\n");
}

TEST_F(editSessionTest, NewFileLeftUnsavedIsRemovedAgain)
{
    Command("EDIT flash:new.txt");
    ASSERT_NE(Editor(), nullptr);
    EXPECT_TRUE(fileExists("flash:/new.txt"));
    Keys(Ctrl('C'));
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_FALSE(fileExists("flash:/new.txt"));
}

TEST_F(editSessionTest, ResetAndIdleLogoffLeaveThroughExit)
{
    const std::vector<std::pair<const char *, std::function<void(uint32_t)>>> paths = {
        {"reset", ttySessionReset}, {"idle expiry", ttyIdleTimerExpiry}};
    Make("flash:/kept.txt", "kept\r\n");
    for (const auto &[name, path] : paths) {
        ttySecureSet(tty_, 0);
        ttyPrivilegeSet(tty_, 1);
        Command("EDIT flash:kept.txt");
        ASSERT_NE(Editor(), nullptr) << name;
        Keys("changed");
        path(tty_);
        const std::string printed = Keys("");
        EXPECT_EQ(Editor(), nullptr) << name;
        EXPECT_NE(printed.find(LEAVE_SCREEN), std::string::npos) << name << ": " << printed;
        EXPECT_NE(ttyStateGet(tty_), TTY_STATE_HANDLER) << name;
        EXPECT_EQ(ttySessionFind(tty_)->rawInputHandler, nullptr) << name;
        EXPECT_EQ(Content("flash:/kept.txt"), "kept\r\n") << name;
    }
}

TEST_F(editSessionTest, CloseFreesTheEditorWithoutOutput)
{
    Command("EDIT flash:closed.txt");
    ASSERT_NE(Editor(), nullptr);
    Keys("");
    editFree(tty_);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Keys(""), "");
    // The file created at the start was closed empty, and so removed.
    EXPECT_FALSE(fileExists("flash:/closed.txt"));

    // The session's state is the closing caller's business.
    EXPECT_EQ(ttyStateGet(tty_), TTY_STATE_HANDLER);
    ttyStateSet(tty_, TTY_STATE_COMMAND);
    Command("EDIT");
    ASSERT_NE(Editor(), nullptr);
    ttySessionClose(tty_);
    const std::string printed = Keys("");
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(printed.find("\x1b[2J"), std::string::npos) << printed;
    // The console's session stays after the close, its input back at the
    // command line rather than sent to the editor that is gone.
    EXPECT_EQ(ttyStateGet(tty_), TTY_STATE_COMMAND);
}

TEST_F(editSessionTest, YesThatOpensANamePromptDropsTheRestOfTheBatch)
{
    TypeLines({"abc"});
    Keys(Ctrl('K') + Ctrl('X') + "y" + ENTER + "junk");
    EXPECT_EQ(Editor()->mode, EDIT_MODE_SAVE_NAME);
    EXPECT_EQ(Editor()->promptLength, 0u);
    EXPECT_EQ(screen_.RowText(24), "Enter filename :");
    EXPECT_EQ(screen_.CursorColumn(), 18);
}

TEST_F(editSessionTest, RecordCheckKeepsBufferLevel2)
{
    EditLines("flash:/r.txt", {"one"});
    editSessionT *ed = Editor();
    PoolLeaveFree(monoAppBufferLevel2Get() + 2);
    // Records count 1013 bytes against the pool's 2080-byte stride: four
    // take one buffer, seven three.
    EXPECT_TRUE(editRecordsCheck(ed, 4));
    EXPECT_EQ(ed->mode, EDIT_MODE_EDIT);
    EXPECT_FALSE(editRecordsCheck(ed, 7));
    EXPECT_EQ(ed->mode, EDIT_MODE_NOTICE);
    PoolRelease();
    Keys("");
    EXPECT_EQ(screen_.RowText(24), NO_BUFFERS_ROW);
    Keys("x");
    EXPECT_EQ(ed->mode, EDIT_MODE_EDIT);
    EXPECT_EQ(Text(), (std::vector<std::string>{"one"}));
}

TEST_F(editSessionTest, SplittingBelowBufferLevel2ChangesNothing)
{
    EditLines("flash:/s.txt", {"one"});
    editSessionT *ed = Editor();
    Keys(RIGHT);
    PoolLeaveFree(monoAppBufferLevel2Get() - 1);
    Keys(ENTER);
    EXPECT_EQ(ed->mode, EDIT_MODE_NOTICE);
    EXPECT_EQ(ed->lineCount, 1u);
    PoolRelease();
    Keys("x");
    EXPECT_EQ(ed->mode, EDIT_MODE_EDIT);
    EXPECT_EQ(Text(), (std::vector<std::string>{"one"}));
    EXPECT_EQ(ed->lineNumber, 1u);
    EXPECT_EQ(ed->column, 2u);
}

}  // namespace

// The editing keys at a console session: dispatch, ignored keys, Ctrl+K
// pairs that ask or leave, the escape parser and cursor movement with its
// screen updates, read back from the screen model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit_test_unit.h"

namespace {

using namespace editKeys;
using editKeyTest = editUnitTest;
using editKeyCursorTest = editUnitTest;

// The bytes cut into keys: an escape sequence (ESC [ x, ESC x, CSI x) and a
// Ctrl+K pair are one key each.
std::vector<std::string> keysSplit_f(const std::string &bytes)
{
    std::vector<std::string> keys;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t length = 1;
        if (bytes[at] == '\x0b' && at + 1 < bytes.size())
            length = 2;
        const size_t lead = at + length - 1;
        if (bytes[lead] == '\x1b')
            length += bytes.compare(lead + 1, 1, "[") == 0 ? 2 : 1;
        else if (bytes[lead] == '\x9b')
            length += 1;
        keys.push_back(bytes.substr(at, length));
        at += length;
    }
    return keys;
}

}  // namespace

TEST_F(editKeyTest, EnterSplitsAndDelAtColumnOneJoins)
{
    ASSERT_NE(Command("EDIT"), "");
    ASSERT_NE(Editor(), nullptr);
    Keys("abcdef" + Repeat(LEFT, 3) + ENTER);
    EXPECT_EQ(Text(), (std::vector<std::string>{"abc", "def"}));
    EXPECT_EQ(screen_.RowText(1), "abc");
    EXPECT_EQ(screen_.RowText(2), "def");
    EXPECT_EQ(Editor()->lineNumber, 2u);
    EXPECT_EQ(Editor()->column, 1u);
    EXPECT_EQ(screen_.CursorRow(), 2);
    EXPECT_EQ(screen_.CursorColumn(), 1);
    EXPECT_EQ(screen_.Row(24).substr(57, 8), "Modified");
    EXPECT_EQ(screen_.Row(24).substr(70), "   2:1    ");

    Keys(DEL);
    EXPECT_EQ(Text(), (std::vector<std::string>{"abcdef"}));
    EXPECT_EQ(screen_.RowText(1), "abcdef");
    EXPECT_EQ(screen_.RowText(2), "");
    EXPECT_EQ(Editor()->lineNumber, 1u);
    EXPECT_EQ(Editor()->column, 4u);
    EXPECT_EQ(screen_.CursorRow(), 1);
    EXPECT_EQ(screen_.CursorColumn(), 4);
}

TEST_F(editKeyTest, IgnoredKeysChangeNothing)
{
    EditLines("flash:keys.txt", {"abcdef", "ghi"});
    Keys(RIGHT + RIGHT);
    // Ctrl+K with a plain letter, and every code the editing table ignores.
    std::vector<std::string> keys = {Ctrl('K') + "B", Ctrl('K') + "x", Ctrl('L')};
    for (int code : {0, 7, 8, 10, 14, 16, 17, 18, 19, 28, 29, 30, 31})
        keys.push_back(std::string(1, static_cast<char>(code)));
    for (const std::string &key : keys) {
        SCOPED_TRACE("key code " + std::to_string(static_cast<uint8_t>(key.back())));
        EXPECT_EQ(Keys(key), "");
        EXPECT_EQ(Text(), (std::vector<std::string>{"abcdef", "ghi"}));
        EXPECT_EQ(Editor()->column, 3u);
        EXPECT_EQ(Editor()->lineNumber, 1u);
        EXPECT_EQ(Editor()->modified, 0u);
        EXPECT_EQ(Editor()->blockStartLine, 0u);
        EXPECT_EQ(Editor()->secondKeyPending, 0u);
        EXPECT_EQ(Editor()->mode, EDIT_MODE_EDIT);
    }
    // The key after the pair is typed as usual.
    Keys(Ctrl('K') + "B" + "Z");
    EXPECT_EQ(Text()[0], "abZcdef");
}

TEST_F(editKeyTest, InsertAndOverstrikeSwitchTheModeWord)
{
    EditLines("flash:mode.txt", {"abcdef"});
    Keys(Ctrl('O'));
    EXPECT_EQ(screen_.Row(24).substr(44, 10), "Overstrike");
    EXPECT_EQ(screen_.CursorRow(), 1);
    EXPECT_EQ(screen_.CursorColumn(), 1);
    Keys("XY");
    EXPECT_EQ(Text()[0], "XYcdef");
    Keys(Ctrl('I'));
    EXPECT_EQ(screen_.Row(24).substr(44, 10), "  Insert  ");
    Keys("Z");
    EXPECT_EQ(Text()[0], "XYZcdef");
    EXPECT_EQ(screen_.RowText(1), "XYZcdef");
}

TEST_F(editKeyTest, LeavingAndOpeningAskOnRow24)
{
    struct caseT {
        const char *what;
        bool named;
        bool modify;
        std::string keys;
        std::string question;  // "" : the editor was left
        uint32_t mode;
    };
    const caseT cases[] = {
        {"Ctrl+C on a modified text", true, true, Ctrl('C'), "Lose changes ( y/n ) ? ",
         EDIT_MODE_LOSE_ASK},
        {"Ctrl+C on an unchanged text", true, false, Ctrl('C'), "", 0},
        {"Ctrl+K Ctrl+X on a modified text", false, true, Ctrl('K') + Ctrl('X'),
         "Save file ( y/n ) ? ", EDIT_MODE_SAVE_ASK},
        {"Ctrl+K Ctrl+X on an unchanged text", true, false, Ctrl('K') + Ctrl('X'), "", 0},
        {"Ctrl+K Ctrl+O on an untitled text", false, true, Ctrl('K') + Ctrl('O'),
         "Open a file ( y/n ) ? ", EDIT_MODE_OPEN_ASK},
        {"Ctrl+K Ctrl+O on a named text", true, false, Ctrl('K') + Ctrl('O'),
         "Open another file ( y/n ) ? ", EDIT_MODE_OPEN_ASK},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.named)
            EditLines("flash:ask.txt", {"abc"});
        else
            ASSERT_NE(Command("EDIT"), "");
        ASSERT_NE(Editor(), nullptr);
        if (c.modify)
            Keys("x");
        const std::string printed = Keys(c.keys);
        if (c.question.empty()) {
            EXPECT_EQ(Editor(), nullptr);
            EXPECT_NE(printed.find("\x1b[2J"), std::string::npos);
            continue;
        }
        ASSERT_NE(Editor(), nullptr);
        EXPECT_EQ(Editor()->mode, c.mode);
        EXPECT_EQ(screen_.RowText(24), c.question.substr(0, c.question.size() - 1));
        EXPECT_EQ(screen_.CursorRow(), 24);
        EXPECT_EQ(screen_.CursorColumn(), static_cast<int>(c.question.size()) + 1);
        EXPECT_FALSE(screen_.Cell(24, 1).reverse);
        editExit(tty_);
    }
}

TEST_F(editKeyTest, RefreshRedrawsTheTextArea)
{
    EditLines("flash:refresh.txt", {"first", "second"});
    screen_.Feed("\x1b[1;1Hgarbage\x1b[5;1Hmore");
    Keys(Ctrl('W'));
    EXPECT_EQ(screen_.RowText(1), "first");
    EXPECT_EQ(screen_.RowText(2), "second");
    EXPECT_EQ(screen_.RowText(5), "");
    EXPECT_EQ(screen_.CursorRow(), 1);
    EXPECT_EQ(screen_.CursorColumn(), 1);
}

TEST_F(editKeyTest, EscapeSequences)
{
    struct caseT {
        const char *what;
        std::string keys;
        uint32_t lineNumber;
        uint32_t column;
    };
    const std::string CSI = "\x9b";
    const caseT cases[] = {
        {"ESC B and ESC A move down and up", ESC + "B" + ESC + "B" + ESC + "A", 2, 1},
        {"ESC [ A to D", DOWN + DOWN + RIGHT + RIGHT + RIGHT + UP + LEFT, 2, 3},
        {"CSI as ESC [", CSI + "B" + CSI + "C", 2, 2},
        {"parameters are read and dropped", "\x1b[1;5C\x1b[12B", 2, 2},
        {"ESC ESC and ESC CSI restart the sequence", ESC + ESC + "[C" + ESC + CSI + "B", 2, 2},
        {"a private sequence does nothing", "\x1b[?25h\x1b[?1C", 1, 1},
        {"an unknown final ends the sequence", "\x1b[x\x1bq", 1, 1},
    };
    EditLines("flash:esc.txt", {"abcdef", "ghijkl", "mnopqr"});
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        Keys(Ctrl('B'));
        Keys(c.keys);
        EXPECT_EQ(Editor()->lineNumber, c.lineNumber);
        EXPECT_EQ(Editor()->column, c.column);
        EXPECT_EQ(Editor()->escapeState, 0u);
        EXPECT_EQ(screen_.CursorRow(), static_cast<int>(c.lineNumber));
        EXPECT_EQ(screen_.CursorColumn(), static_cast<int>(c.column));
        EXPECT_EQ(Text(), (std::vector<std::string>{"abcdef", "ghijkl", "mnopqr"}));
    }
    // A sequence split over two received buffers.
    Keys(Ctrl('B') + ESC + "[");
    Keys("B");
    EXPECT_EQ(Editor()->lineNumber, 2u);
}

TEST_F(editKeyTest, ArrowsMoveTheFileNamePromptCursor)
{
    EditLines("flash:prompt.txt", {"abc"});
    Keys(Ctrl('K') + Ctrl('O'));
    Keys("y");
    ASSERT_EQ(Editor()->mode, EDIT_MODE_OPEN_NAME);
    const uint32_t start = Editor()->promptStart;
    Keys("ab" + LEFT + LEFT + LEFT);
    EXPECT_EQ(Editor()->promptCursor, start);
    Keys(RIGHT + UP + DOWN);
    EXPECT_EQ(Editor()->promptCursor, start + 1);
    EXPECT_EQ(Editor()->lineNumber, 1u);
    EXPECT_EQ(Editor()->column, 1u);
}

TEST_F(editKeyCursorTest, RightExtendsTheBlockInReverseAndLeftShrinksIt)
{
    EditLines("flash:block.txt", {"abcdef"});
    Keys(RIGHT + Ctrl('K') + Ctrl('B') + RIGHT + RIGHT + RIGHT);
    EXPECT_EQ(screen_.ReverseText(1), "bcd");
    EXPECT_EQ(Editor()->blockEndColumn, 5u);
    Keys(LEFT);
    EXPECT_EQ(screen_.ReverseText(1), "bc");
    EXPECT_EQ(screen_.RowText(1), "abcdef");
    EXPECT_EQ(screen_.CursorColumn(), 4);
    // Left stops shrinking a one-line block at its start.
    Keys(LEFT + LEFT + LEFT);
    EXPECT_EQ(screen_.ReverseText(1), "");
    EXPECT_EQ(Editor()->blockEndColumn, 2u);
    EXPECT_EQ(Editor()->column, 1u);
}

TEST_F(editKeyCursorTest, TypingAtScreenColumn80ScrollsOneColumnPerCharacter)
{
    ASSERT_NE(Command("EDIT"), "");
    Keys(std::string(79, 'a'));
    EXPECT_EQ(Editor()->screenColumn, 80u);
    Keys("b");
    EXPECT_EQ(Editor()->column, 81u);
    EXPECT_EQ(Editor()->screenColumn, 80u);
    EXPECT_EQ(screen_.RowText(1), std::string(78, 'a') + "b");
    Keys("c");
    EXPECT_EQ(Editor()->column, 82u);
    EXPECT_EQ(screen_.RowText(1), std::string(77, 'a') + "bc");
    EXPECT_EQ(screen_.Row(24).substr(70, 8), "   1:82 ");
    EXPECT_EQ(screen_.CursorColumn(), 80);
    // Back left to screen column 1; each Left more scrolls back a column.
    Keys(Repeat(LEFT, 79));
    EXPECT_EQ(Editor()->column, 3u);
    EXPECT_EQ(Editor()->screenColumn, 1u);
    EXPECT_EQ(screen_.RowText(1), std::string(77, 'a') + "bc");
    Keys(LEFT);
    EXPECT_EQ(Editor()->column, 2u);
    EXPECT_EQ(screen_.RowText(1), std::string(78, 'a') + "bc");
    EXPECT_EQ(screen_.CursorColumn(), 1);
}

TEST_F(editKeyCursorTest, LineEndAndStartWithPaging)
{
    EditLines("flash:wide.txt", {std::string(80, 'x'), std::string(40, 'y') + "z"});
    Keys(Ctrl('E'));
    EXPECT_EQ(Editor()->column, 81u);
    EXPECT_EQ(Editor()->screenColumn, 1u);
    EXPECT_EQ(screen_.RowText(1), "");
    EXPECT_EQ(screen_.CursorRow(), 1);
    EXPECT_EQ(screen_.CursorColumn(), 1);
    // The second line on the same page shows nothing either.
    EXPECT_EQ(screen_.RowText(2), "");
    Keys(Ctrl('A'));
    EXPECT_EQ(Editor()->column, 1u);
    EXPECT_EQ(screen_.RowText(1), std::string(80, 'x'));
    Keys(DOWN + Ctrl('E'));
    EXPECT_EQ(Editor()->column, 42u);
    EXPECT_EQ(screen_.CursorColumn(), 42);
    EXPECT_EQ(screen_.RowText(2), std::string(40, 'y') + "z");
}

TEST_F(editKeyCursorTest, PagesAndScrollingByOneLine)
{
    std::vector<std::string> lines = NumberedLines(100);
    EditLines("flash:long.txt", lines);
    Keys(Ctrl('V'));
    EXPECT_EQ(Editor()->lineNumber, 23u);
    EXPECT_EQ(screen_.CursorRow(), 23);
    EXPECT_EQ(screen_.RowText(1), "line 1");

    // Down on row 23 scrolls the text area up by one line.
    std::string printed = Keys(Repeat(DOWN, 7));
    EXPECT_NE(printed.find("\x1b[23;1H\x1b" "E"), std::string::npos);
    EXPECT_EQ(Editor()->lineNumber, 30u);
    EXPECT_EQ(screen_.RowText(23), "line 30");
    EXPECT_EQ(screen_.RowText(1), "line 8");

    Keys(Ctrl('U'));
    EXPECT_EQ(Editor()->lineNumber, 8u);
    EXPECT_EQ(Editor()->screenRow, 1u);
    EXPECT_EQ(screen_.RowText(1), "line 8");
    EXPECT_EQ(screen_.CursorRow(), 1);

    Keys(Ctrl('V'));
    EXPECT_EQ(Editor()->lineNumber, 30u);
    EXPECT_EQ(screen_.CursorRow(), 23);
    EXPECT_EQ(screen_.RowText(23), "line 30");

    // Up on row 1 scrolls the text area down and draws the line at row 1.
    Keys(Ctrl('U'));
    printed = Keys(UP);
    EXPECT_NE(printed.find("\x1b[1;1H\x1bM"), std::string::npos);
    EXPECT_EQ(Editor()->lineNumber, 7u);
    EXPECT_EQ(screen_.RowText(1), "line 7");
    EXPECT_EQ(screen_.RowText(2), "line 8");
    EXPECT_EQ(screen_.RowText(23), "line 29");
    EXPECT_EQ(screen_.CursorRow(), 1);

    // The ends of the text.
    Keys(Ctrl('D'));
    EXPECT_EQ(Editor()->lineNumber, 100u);
    EXPECT_EQ(Editor()->column, 9u);
    EXPECT_EQ(screen_.RowText(23), "line 100");
    EXPECT_EQ(screen_.CursorRow(), 23);
    EXPECT_EQ(screen_.CursorColumn(), 9);
    EXPECT_EQ(Keys(DOWN + Ctrl('V')), "");
    Keys(Ctrl('B'));
    EXPECT_EQ(Editor()->lineNumber, 1u);
    EXPECT_EQ(screen_.RowText(1), "line 1");
    EXPECT_EQ(screen_.CursorRow(), 1);
    EXPECT_EQ(Keys(UP + Ctrl('Z')), "");
    // Page up near the top stays on the first line.
    Keys(DOWN + DOWN + Ctrl('U'));
    EXPECT_EQ(Editor()->lineNumber, 1u);
    EXPECT_EQ(screen_.CursorRow(), 1);
}

TEST_F(editKeyCursorTest, WordRight)
{
    struct caseT {
        const char *what;
        std::string line;
        uint32_t from;
        uint32_t to;
    };
    const caseT cases[] = {
        {"over a word and its spaces", "one  two three", 1, 6},
        {"from inside a word", "one  two three", 2, 6},
        {"over spaces only", "one  two three", 4, 6},
        {"the last word stops at the end", "one  two three", 10, 15},
        {"control characters count as spaces", std::string("ab\tcd"), 1, 4},
        {"at the end nothing moves", "abc", 4, 4},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        EditLines("flash:word.txt", {c.line});
        Keys(Repeat(RIGHT, static_cast<int>(c.from) - 1) + Ctrl('F'));
        EXPECT_EQ(Editor()->column, c.to);
        EXPECT_EQ(screen_.CursorColumn(), static_cast<int>(c.to));
        editExit(tty_);
    }
}

TEST_F(editKeyCursorTest, WordRightAcrossThePageEdge)
{
    EditLines("flash:wordedge.txt", {std::string(75, 'a') + " " + std::string(20, 'b') + " c"});
    Keys(Repeat(RIGHT, 70) + Ctrl('F'));
    EXPECT_EQ(Editor()->column, 77u);
    EXPECT_EQ(Editor()->screenColumn, 77u);
    Keys(Ctrl('F'));
    EXPECT_EQ(Editor()->column, 98u);
    EXPECT_EQ(Editor()->screenColumn, 18u);
    EXPECT_EQ(screen_.RowText(1), std::string(16, 'b') + " c");
    EXPECT_EQ(screen_.CursorColumn(), 18);
}

TEST_F(editKeyTest, AnEscapeSequenceAsTheSecondKeyIsReadNotTyped)
{
    const std::vector<std::string> seconds = {RIGHT, "\x9b" "C", ESC + "B"};
    for (const std::string &second : seconds) {
        SCOPED_TRACE(second.substr(1));
        EditLines("flash:second.txt", {"abc", "def"});
        Keys(Ctrl('K') + second);
        EXPECT_EQ(Text(), (std::vector<std::string>{"abc", "def"}));
        EXPECT_EQ(Editor()->modified, 0u);
        EXPECT_EQ(Editor()->escapeState, EDIT_ESCAPE_NONE);
        EXPECT_EQ(Editor()->secondKeyPending, 0u);
        EXPECT_EQ(screen_.RowText(1), "abc");
        // The editor takes keys as before afterwards.
        Keys("x");
        EXPECT_EQ(Editor()->current->text[Editor()->column - 2], 'x');
        editExit(tty_);
    }
}

// The block end follows the cursor, and never passes above the block start.
TEST_F(editKeyCursorTest, TheBlockEndFollowsTheCursor)
{
    struct caseT {
        const char *what;
        int lines;
        std::string keys;  // from line 1 column 1
        uint32_t endLine;
        uint32_t endColumn;
    };
    const std::string begin = Ctrl('K') + Ctrl('B');
    const caseT cases[] = {
        {"Up on a block over three lines", 5, DOWN + RIGHT + RIGHT + begin + DOWN + DOWN + UP, 3,
         3},
        {"Up after Enter moved the cursor away from the marks", 3,
         DOWN + begin + Repeat(ENTER, 3) + Repeat(UP, 3), 2, 1},
        {"Left on a block over two lines stops at column 1", 5,
         RIGHT + RIGHT + begin + DOWN + Repeat(LEFT, 4), 2, 1},
        {"Ctrl+A on a line after the start line", 5, RIGHT + RIGHT + begin + DOWN + Ctrl('A'), 2,
         1},
        {"Ctrl+A on the start line of a block from column 1", 5,
         begin + RIGHT + RIGHT + RIGHT + Ctrl('A'), 1, 1},
        {"Ctrl+A on the start line of a block from column 3", 5,
         RIGHT + RIGHT + begin + RIGHT + RIGHT + Ctrl('A'), 1, 3},
        {"Ctrl+B closes the block on its start", 5, DOWN + RIGHT + begin + DOWN + Ctrl('B'), 2, 2},
        {"Ctrl+D takes the end to the end of the text", 5, DOWN + RIGHT + begin + Ctrl('D'), 5, 7},
        {"Ctrl+V takes the end a page down", 50, DOWN + begin + Ctrl('V'), 24, 1},
        {"Ctrl+U below the start takes the end a page up", 50,
         DOWN + begin + Ctrl('V') + Ctrl('V') + Ctrl('U'), 24, 1},
        {"Ctrl+U to above the start closes the block", 50,
         Repeat(DOWN, 30) + RIGHT + begin + DOWN + Ctrl('U'), 31, 2},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        EditLines("flash:marks.txt", NumberedLines(c.lines));
        Keys(c.keys);
        editSessionT *ed = Editor();
        ASSERT_NE(ed, nullptr);
        ASSERT_NE(ed->blockStartLine, 0u);
        EXPECT_GE(ed->blockEndLine, ed->blockStartLine);
        EXPECT_EQ(ed->blockEndLine, c.endLine);
        EXPECT_EQ(ed->blockEndColumn, c.endColumn);
        editExit(tty_);
    }
}

// After every key of a sequence, each sent on its own, the terminal shows
// what a full redraw (Ctrl+W) shows: every in-place update drew the same
// characters and attributes.
TEST_F(editKeyCursorTest, TheScreenMatchesARedrawAfterKeys)
{
    struct caseT {
        const char *what;
        std::vector<std::string> lines;
        std::string keys;  // from line 1 column 1
    };
    const std::string begin = Ctrl('K') + Ctrl('B');
    const std::string wide = std::string(50, 'a') + std::string(50, 'b');
    const caseT cases[] = {
        {"a one-line delete past the line end with the start left of the view", {wide, "next"},
         Repeat(RIGHT, 49) + begin + Repeat(RIGHT, 80) + Ctrl('K') + Ctrl('Y')},
        {"a one-line delete past the line end inside the view", {"abcdefgh", "next"},
         RIGHT + RIGHT + begin + Repeat(RIGHT, 12) + Ctrl('K') + Ctrl('Y')},
        {"typing, splitting and joining", {"one two", "three"},
         RIGHT + RIGHT + RIGHT + "xy" + ENTER + "z" + LEFT + DEL + DEL + DOWN + Ctrl('E') + "!"},
        {"a block over lines marked, shrunk and grown", {"abcdef", "ghijkl", "mnopqr"},
         RIGHT + begin + DOWN + DOWN + RIGHT + UP + LEFT + LEFT + RIGHT},
        {"overstrike over the page edge", {std::string(78, 'o'), "short"},
         Ctrl('O') + Ctrl('E') + "ABCD" + DOWN + UP + Ctrl('A') + "Z"},
        {"words and lines deleted with a block marked", {"aa bb cc", "dd ee", "ff"},
         DOWN + begin + RIGHT + RIGHT + RIGHT + UP + Ctrl('T') + Ctrl('Y') + DOWN},
        {"scrolling by a line at both ends of the view", NumberedLines(40),
         Repeat(DOWN, 25) + RIGHT + begin + DOWN + DOWN + Repeat(UP, 27)},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        EditLines("flash:redraw.txt", c.lines);
        const std::vector<std::string> keys = keysSplit_f(c.keys);
        for (size_t index = 0; index < keys.size(); ++index) {
            Keys(keys[index]);
            ASSERT_NE(Editor(), nullptr);
            ASSERT_EQ(Editor()->mode, EDIT_MODE_EDIT);
            std::vector<std::string> shown;
            for (int row = 1; row <= static_cast<int>(EDIT_TEXT_ROWS); ++row)
                shown.push_back(screen_.Row(row) + "|" + screen_.ReverseText(row));
            const int cursorRow = screen_.CursorRow();
            const int cursorColumn = screen_.CursorColumn();
            Keys(Ctrl('W'));
            for (int row = 1; row <= static_cast<int>(EDIT_TEXT_ROWS); ++row)
                ASSERT_EQ(shown[row - 1], screen_.Row(row) + "|" + screen_.ReverseText(row))
                    << "row " << row << " after key " << index;
            ASSERT_EQ(cursorRow, screen_.CursorRow()) << "after key " << index;
            ASSERT_EQ(cursorColumn, screen_.CursorColumn()) << "after key " << index;
        }
        editExit(tty_);
    }
}

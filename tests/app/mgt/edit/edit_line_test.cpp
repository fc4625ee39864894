// Line editing at a console session: typing in both modes, splitting with
// Enter, deleting left and joining, deleting words and lines, and the pool
// check made before a line record is taken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit_test_unit.h"
#include "mono.h"

namespace {

using namespace editKeys;
using editLineTest = editUnitTest;

}  // namespace

TEST_F(editLineTest, TypingInsideAndBeyondTheLine)
{
    struct caseT {
        const char *what;
        std::string line;
        std::string keys;  // from column 1
        std::string text;
        uint32_t column;
    };
    const caseT cases[] = {
        {"insert inside the line", "abcdef", RIGHT + RIGHT + "XY", "abXYcdef", 5},
        {"insert past the end pads with spaces", "ab", Repeat(RIGHT, 4) + "x", "ab  x", 6},
        {"overstrike replaces", "abcdef", Ctrl('O') + RIGHT + "XY", "aXYdef", 4},
        {"overstrike past the end pads", "ab", Ctrl('O') + Repeat(RIGHT, 3) + "x", "ab x", 5},
        {"a full line takes nothing in insert mode", std::string(1000, 'a'), "x",
         std::string(1000, 'a'), 1},
        {"overstrike still replaces on a full line", std::string(1000, 'a'), Ctrl('O') + "x",
         "x" + std::string(999, 'a'), 2},
        {"nothing is typed at column 1001", std::string(1000, 'a'),
         Ctrl('E') + RIGHT + Ctrl('O') + "x", std::string(1000, 'a'), 1001},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        EditLines("flash:type.txt", {c.line});
        Keys(c.keys);
        ASSERT_EQ(Text().size(), 1u);
        EXPECT_EQ(Text()[0], c.text);
        EXPECT_EQ(Editor()->column, c.column);
        EXPECT_EQ(Editor()->modified, c.text != c.line ? 1u : 0u);
        if (c.text.size() < 80) {
            EXPECT_EQ(screen_.RowText(1), c.text);
            EXPECT_EQ(screen_.CursorColumn(), static_cast<int>(c.column));
        }
        editExit(tty_);
    }
}

TEST_F(editLineTest, EnterSplitsOpensAndScrolls)
{
    EditLines("flash:enter.txt", NumberedLines(30));
    // Inside a line on row 2: the rest moves to a new line opened below.
    Keys(DOWN + Repeat(RIGHT, 4) + ENTER);
    EXPECT_EQ(Editor()->lineCount, 31u);
    EXPECT_EQ(Text()[1], "line");
    EXPECT_EQ(Text()[2], " 2");
    EXPECT_EQ(screen_.RowText(2), "line");
    EXPECT_EQ(screen_.RowText(3), " 2");
    EXPECT_EQ(screen_.RowText(4), "line 3");
    EXPECT_EQ(screen_.RowText(23), "line 22");
    EXPECT_EQ(screen_.CursorRow(), 3);
    EXPECT_EQ(Editor()->lineNumber, 3u);

    // At the end of a line on row 23: the text area scrolls up.
    Keys(Ctrl('V') + Ctrl('E'));
    ASSERT_EQ(Editor()->screenRow, 23u);
    const std::string printed = Keys(ENTER);
    EXPECT_NE(printed.find("\x1b" "E"), std::string::npos);
    EXPECT_EQ(screen_.RowText(22), "line 24");
    EXPECT_EQ(screen_.RowText(23), "");
    EXPECT_EQ(screen_.RowText(1), "line 3");
    EXPECT_EQ(Editor()->lineNumber, 26u);
    EXPECT_EQ(Text()[25], "");
    EXPECT_EQ(screen_.CursorRow(), 23);
    EXPECT_EQ(screen_.CursorColumn(), 1);
}

TEST_F(editLineTest, EnterOnAScrolledViewAndOnAnEmptyText)
{
    EditLines("flash:wideenter.txt", {std::string(90, 'a') + "tail"});
    Keys(Repeat(RIGHT, 90) + ENTER);
    EXPECT_EQ(Text(), (std::vector<std::string>{std::string(90, 'a'), "tail"}));
    EXPECT_EQ(Editor()->column, 1u);
    EXPECT_EQ(Editor()->screenColumn, 1u);
    EXPECT_EQ(screen_.RowText(1), std::string(80, 'a'));
    EXPECT_EQ(screen_.RowText(2), "tail");
    EXPECT_EQ(screen_.CursorRow(), 2);
    editExit(tty_);

    ASSERT_NE(Command("EDIT"), "");
    Keys(ENTER);
    EXPECT_EQ(Text(), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(Editor()->lineNumber, 2u);
    EXPECT_EQ(screen_.CursorRow(), 2);
}

TEST_F(editLineTest, DelLeftAndJoin)
{
    struct caseT {
        const char *what;
        std::vector<std::string> lines;
        std::string keys;  // from line 1, column 1
        std::vector<std::string> text;
        uint32_t lineNumber;
        uint32_t column;
        uint32_t screenColumn;
    };
    const std::string a85(85, 'a');
    const caseT cases[] = {
        {"inside the line", {"abcdef"}, Repeat(RIGHT, 3) + DEL, {"abdef"}, 1, 3, 3},
        {"past the end only moves left", {"ab"}, Repeat(RIGHT, 4) + DEL, {"ab"}, 1, 4, 4},
        {"just after the end removes the last", {"ab"}, Repeat(RIGHT, 2) + DEL, {"a"}, 1, 2, 2},
        {"column 1 of line 1 does nothing", {"ab", "cd"}, DEL, {"ab", "cd"}, 1, 1, 1},
        {"column 1 joins with the line above", {"ab", "cd", "ef"}, DOWN + DEL, {"abcd", "ef"}, 1,
         3, 3},
        {"a join past screen column 80 pages", {a85, "xyz"}, DOWN + DEL, {a85 + "xyz"}, 1, 86, 6},
        {"a join beyond 1000 characters leaves both lines",
         {std::string(600, 'a'), std::string(401, 'b')}, DOWN + DEL,
         {std::string(600, 'a'), std::string(401, 'b')}, 2, 1, 1},
        {"a join of exactly 1000 characters", {std::string(600, 'a'), std::string(400, 'b')},
         DOWN + DEL, {std::string(600, 'a') + std::string(400, 'b')}, 1, 601, 41},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        EditLines("flash:del.txt", c.lines);
        Keys(c.keys);
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(Editor()->lineNumber, c.lineNumber);
        EXPECT_EQ(Editor()->column, c.column);
        EXPECT_EQ(Editor()->screenColumn, c.screenColumn);
        EXPECT_EQ(Editor()->lineCount, c.text.size());
        EXPECT_EQ(Editor()->modified, c.text != c.lines ? 1u : 0u);
        EXPECT_EQ(screen_.CursorColumn(), static_cast<int>(c.screenColumn));
        const uint32_t first = c.column - c.screenColumn;
        const std::string &shown = c.text[c.lineNumber - 1];
        EXPECT_EQ(screen_.RowText(static_cast<int>(c.lineNumber)),
                  shown.size() > first ? shown.substr(first, 80) : "");
        editExit(tty_);
    }
}

TEST_F(editLineTest, JoinOnRow1DrawsTheJoinedLine)
{
    EditLines("flash:joinrow1.txt", NumberedLines(30));
    Keys(Ctrl('D') + Ctrl('U'));
    ASSERT_EQ(Editor()->lineNumber, 8u);
    ASSERT_EQ(Editor()->screenRow, 1u);
    Keys(Ctrl('A') + DEL);
    EXPECT_EQ(Editor()->lineNumber, 7u);
    EXPECT_EQ(Editor()->column, 7u);
    EXPECT_EQ(screen_.RowText(1), "line 7line 8");
    EXPECT_EQ(screen_.RowText(2), "line 9");
    EXPECT_EQ(screen_.CursorRow(), 1);
    EXPECT_EQ(screen_.CursorColumn(), 7);
    EXPECT_EQ(Editor()->lineCount, 29u);
}

TEST_F(editLineTest, DeleteWordRight)
{
    struct caseT {
        const char *what;
        std::string line;
        uint32_t column;
        std::string text;
    };
    const caseT cases[] = {
        {"at a word: the word and its spaces", "one  two", 1, "two"},
        {"at the first space: the spaces join the words", "one  two", 4, "onetwo"},
        {"inside a word: the rest of it", "one  two", 2, "otwo"},
        {"the last word", "one  two", 6, "one  "},
        {"at the end nothing", "one  two", 9, "one  two"},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        EditLines("flash:word.txt", {c.line, "next"});
        Keys(Repeat(RIGHT, static_cast<int>(c.column) - 1) + Ctrl('T'));
        EXPECT_EQ(Text(), (std::vector<std::string>{c.text, "next"}));
        EXPECT_EQ(Editor()->column, c.column);
        EXPECT_EQ(screen_.RowText(1), c.text.substr(0, c.text.find_last_not_of(' ') + 1));
        EXPECT_EQ(screen_.CursorColumn(), static_cast<int>(c.column));
        EXPECT_EQ(Editor()->modified, c.text != c.line ? 1u : 0u);
        editExit(tty_);
    }
}

TEST_F(editLineTest, DeleteLine)
{
    EditLines("flash:dell.txt", {"one", "two", "three"});
    // A line with others after it: the next one takes its place.
    Keys(DOWN + Ctrl('Y'));
    EXPECT_EQ(Text(), (std::vector<std::string>{"one", "three"}));
    EXPECT_EQ(Editor()->lineNumber, 2u);
    EXPECT_EQ(screen_.RowText(2), "three");
    EXPECT_EQ(screen_.RowText(3), "");
    // The last line: the cursor goes up a row.
    Keys(Ctrl('Y'));
    EXPECT_EQ(Text(), (std::vector<std::string>{"one"}));
    EXPECT_EQ(Editor()->lineNumber, 1u);
    EXPECT_EQ(screen_.RowText(2), "");
    EXPECT_EQ(screen_.CursorRow(), 1);
    // The only line: the text is empty and typing starts it again.
    Keys(RIGHT + Ctrl('Y'));
    EXPECT_TRUE(Text().empty());
    EXPECT_EQ(Editor()->current, nullptr);
    EXPECT_EQ(Editor()->column, 1u);
    EXPECT_EQ(screen_.RowText(1), "");
    EXPECT_EQ(Keys(Ctrl('Y') + Ctrl('T') + DEL + Ctrl('E') + Ctrl('F')), "");
    Keys("new");
    EXPECT_EQ(Text(), (std::vector<std::string>{"new"}));
    EXPECT_EQ(screen_.RowText(1), "new");
}

TEST_F(editLineTest, DeleteLastLineOnRow1ScrollsDown)
{
    EditLines("flash:dellast.txt", NumberedLines(30));
    // Empty lines after the last scroll it to row 1; deleting them and
    // "line 30" leaves an empty last line there.
    Keys(Ctrl('D') + Repeat(ENTER, 22) + Ctrl('U') + Repeat(Ctrl('Y'), 22));
    ASSERT_EQ(Editor()->lineNumber, 30u);
    ASSERT_EQ(Editor()->lineCount, 30u);
    ASSERT_EQ(Editor()->screenRow, 1u);
    const std::string printed = Keys(Ctrl('Y'));
    EXPECT_NE(printed.find("\x1b[1;1H\x1bM"), std::string::npos);
    EXPECT_EQ(Editor()->lineNumber, 29u);
    EXPECT_EQ(screen_.RowText(1), "line 29");
    EXPECT_EQ(screen_.RowText(2), "");
    EXPECT_EQ(screen_.CursorRow(), 1);
}

TEST_F(editLineTest, RefusedRecordsChangeNothing)
{
    struct caseT {
        const char *what;
        bool emptyText;
        std::string key;
    };
    const caseT cases[] = {
        {"typing into an empty text", true, "a"},
        {"Enter on an empty text", true, ENTER},
        {"Enter splitting a line", false, RIGHT + ENTER},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.emptyText)
            ASSERT_NE(Command("EDIT"), "");
        else
            EditLines("flash:pool.txt", {"abc"});
        const std::vector<std::string> before = Text();
        const uint32_t lineNumber = Editor()->lineNumber;
        PoolLeaveFree(monoAppBufferLevel2Get() - 1);
        Keys(c.key);
        PoolRelease();
        EXPECT_EQ(Text(), before);
        EXPECT_EQ(Editor()->lineNumber, lineNumber);
        EXPECT_EQ(Editor()->modified, 0u);
        EXPECT_EQ(Editor()->mode, EDIT_MODE_NOTICE);
        // Any key ends the notice and leaves the text as it was.
        Keys("z");
        EXPECT_EQ(Editor()->mode, EDIT_MODE_EDIT);
        EXPECT_EQ(Text(), before);
        editExit(tty_);
    }
}

TEST_F(editLineTest, OverstrikeAtScreenColumn80ScrollsTheView)
{
    EditLines("flash:over.txt", {std::string(79, 'a') + "bc"});
    Keys(Ctrl('O') + Repeat(RIGHT, 79));
    ASSERT_EQ(Editor()->screenColumn, 80u);
    // Over a character of the line: it is replaced and the view moves a column.
    Keys("X");
    EXPECT_EQ(Text(), std::vector<std::string>{std::string(79, 'a') + "Xc"});
    EXPECT_EQ(Editor()->column, 81u);
    EXPECT_EQ(Editor()->screenColumn, 80u);
    EXPECT_EQ(screen_.RowText(1), std::string(78, 'a') + "Xc");
    EXPECT_EQ(screen_.CursorColumn(), 80);
    // Past the end of the line the character is added.
    Keys("YZ");
    EXPECT_EQ(Text(), std::vector<std::string>{std::string(79, 'a') + "XYZ"});
    EXPECT_EQ(Editor()->column, 83u);
    EXPECT_EQ(screen_.RowText(1), std::string(76, 'a') + "XYZ");
    EXPECT_EQ(screen_.Row(24).substr(70, 8), "   1:83 ");
}

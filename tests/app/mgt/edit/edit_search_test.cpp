// Searching and the help screen of the editor, driven by keys at a console
// session and read back from the screen the terminal shows.
#include <string>
#include <vector>

#include "edit_test_unit.h"

using namespace editKeys;

namespace {

const std::string SEARCH = Ctrl('K') + Ctrl('F');

std::string Find(const std::string &text)
{
    return SEARCH + text + ENTER;
}

std::string Trimmed(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

struct findCaseT {
    const char *name;
    std::vector<std::string> lines;
    std::string keys;  // typed with the cursor at line 1 column 1
    uint32_t lineNumber;
    uint32_t column;
    int screenRow;  // where the terminal shows the cursor
    int screenColumn;
};

}  // namespace

using editSearchTest = editUnitTest;
using editHelpTest = editUnitTest;

TEST_F(editSearchTest, ThePromptTakesTheTextOnRow24)
{
    TypeLines({"xxx", "yyy abc"});
    Keys(SEARCH);
    editSessionT *ed = Editor();
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->mode, EDIT_MODE_SEARCH);
    EXPECT_EQ(screen_.RowText(24), "Search for ?");
    EXPECT_EQ(screen_.ReverseText(24), "");
    EXPECT_EQ(screen_.CursorRow(), 24);
    EXPECT_EQ(screen_.CursorColumn(), 14);

    // Ctrl+C and the arrows do nothing here; DEL takes the last character.
    Keys("ABx" + Ctrl('C') + LEFT + DEL + "C");
    EXPECT_EQ(ed->mode, EDIT_MODE_SEARCH);
    EXPECT_EQ(screen_.RowText(24), "Search for ? ABC");
    EXPECT_EQ(screen_.CursorColumn(), 17);

    Keys(ENTER);
    EXPECT_EQ(ed->mode, EDIT_MODE_EDIT);
    EXPECT_EQ(ed->lineNumber, 2u);
    EXPECT_EQ(ed->column, 5u);
    EXPECT_EQ(screen_.RowText(24).rfind("Ctrl+K+H = Help | File = untitled", 0), 0u);
    EXPECT_EQ(screen_.CursorRow(), 2);
    EXPECT_EQ(screen_.CursorColumn(), 5);
}

TEST_F(editSearchTest, TheSearchTextHoldsAtMost63Characters)
{
    TypeLines({"abc"});
    Keys(SEARCH + std::string(70, 'q'));
    editSessionT *ed = Editor();
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(std::string(ed->searchText), std::string(63, 'q'));
    EXPECT_EQ(screen_.RowText(24), "Search for ? " + std::string(63, 'q'));
}

TEST_F(editSearchTest, ACsiArrowIsReadAndOtherHighBytesAreStored)
{
    TypeLines({"abc"});
    Keys(SEARCH + "AB" + "\x9b" "D" + "C\xe9" + ESC + "[C");
    editSessionT *ed = Editor();
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->mode, EDIT_MODE_SEARCH);
    EXPECT_EQ(ed->escapeState, EDIT_ESCAPE_NONE);
    EXPECT_EQ(std::string(ed->searchText), "ABC\xe9");
}

TEST_F(editSearchTest, FindMovesToTheNextMatch)
{
    const std::string longLine = std::string(100, '-') + "find";
    const std::vector<findCaseT> cases = {
        {"ABC finds abc on a later line", {"xxx", "yyy abc"}, Find("ABC"), 2, 5, 2, 5},
        {"a match at the cursor is skipped",
         {"abc one", "x", "abc two abc"},
         Find("abc"),
         3,
         1,
         3,
         1},
        {"Ctrl+L finds the next one",
         {"abc one", "x", "abc two abc"},
         Find("abc") + Ctrl('L'),
         3,
         9,
         3,
         9},
        {"no further match changes nothing",
         {"abc one", "x", "abc two abc"},
         Find("abc") + Ctrl('L') + Ctrl('L'),
         3,
         9,
         3,
         9},
        {"no match changes nothing", {"abc", "def"}, RIGHT + Find("zzz"), 1, 2, 1, 2},
        {"Ctrl+L before any search does nothing", {"abc", "abc"}, Ctrl('L'), 1, 1, 1, 1},
        {"a match on the last character is found from the one before",
         {"xab", "b"},
         RIGHT + Find("b"),
         1,
         3,
         1,
         3},
        {"Enter on an untouched prompt searches again",
         {"ab", "ab", "ab"},
         Find("ab") + SEARCH + ENTER,
         3,
         1,
         3,
         1},
        {"a newly typed text replaces the old one whole",
         {"abcd", "x", "xbcd"},
         Find("abcd") + Find("x"),
         2,
         1,
         2,
         1},
        {"a match past column 80 pages the view", {"a", longLine}, Find("FIND"), 2, 101, 2, 21},
    };
    for (const findCaseT &c : cases) {
        SCOPED_TRACE(c.name);
        TypeLines(c.lines);
        Keys(c.keys);
        editSessionT *ed = Editor();
        ASSERT_NE(ed, nullptr);
        EXPECT_EQ(ed->mode, EDIT_MODE_EDIT);
        EXPECT_EQ(ed->lineNumber, c.lineNumber);
        EXPECT_EQ(ed->column, c.column);
        EXPECT_EQ(ed->current, editLineAt(ed, ed->lineNumber));
        EXPECT_EQ(screen_.CursorRow(), c.screenRow);
        EXPECT_EQ(screen_.CursorColumn(), c.screenColumn);
        EXPECT_EQ(Text(), c.lines);
        editExit(tty_);
        screen_.Reset();
    }
}

TEST_F(editSearchTest, AMatchBelowTheScreenIsShownOnTheLastRow)
{
    std::vector<std::string> lines;
    for (int n = 1; n <= 50; ++n)
        lines.push_back(n == 40 ? "a target" : "line" + std::to_string(n));
    TypeLines(lines);
    Keys(std::string(9, Ctrl('X')[0]));
    ASSERT_EQ(Editor()->lineNumber, 10u);

    Keys(Find("target"));
    EXPECT_EQ(Editor()->lineNumber, 40u);
    EXPECT_EQ(screen_.RowText(23), "a target");
    EXPECT_EQ(screen_.RowText(1), "line18");
    EXPECT_EQ(screen_.CursorRow(), 23);
    EXPECT_EQ(screen_.CursorColumn(), 3);
}

TEST_F(editHelpTest, TheHelpScreenFillsTwoColumnsAndEndsWithEnter)
{
    TypeLines({"first line", "second"});
    Keys(Ctrl('K') + Ctrl('H'));
    ASSERT_EQ(Editor()->mode, EDIT_MODE_HELP);

    // Each row as its left column (1 to 40) and right column (from 41); the
    // title and the last row cross the middle and are compared whole.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {std::string(34, ' ') + "Edit V1.2", ""},
        {"", ""},
        {"Cursor Movement", "Deletion"},
        {"UpArrow ..... cursor up one line", "Ctrl+T ...... delete one word right"},
        {"DownArrow ... cursor down one line", "Ctrl+Y ...... delete line"},
        {"RightArrow .. cursor right one column", ""},
        {"LeftArrow ... cursor left one column", "Block Operations"},
        {"Ctrl+B ...... move to start of file", "Ctrl+K+B .... begin block mark"},
        {"Ctrl+D ...... move to end of file", "Ctrl+K+C .... copy block to paste"},
        {"Ctrl+A ...... move to start of line", "Ctrl+K+D .... unmark block"},
        {"Ctrl+E ...... move to end of line", "Ctrl+K+U .... cut block to paste"},
        {"Ctrl+U ...... move up one screen", "Ctrl+K+V .... paste block"},
        {"Ctrl+V ...... move down one screen", "Ctrl+K+Y .... delete block"},
        {"Ctrl+X ...... move down one line", ""},
        {"Ctrl+Z ...... move up one line", "Search"},
        {"Ctrl+F ...... move one word right", "Ctrl+K+F .... find text"},
        {"", "Ctrl+L ...... find again"},
        {"Miscellaneous", ""},
        {"Ctrl+I ...... insert mode", "Exit"},
        {"Ctrl+O ...... overstrike mode", "Ctrl+K+X .... exit editor, with save"},
        {"Ctrl+W ...... refresh the screen", "Ctrl+C ...... abort the editor"},
        {"Ctrl+K+O .... open a file", ""},
        {"", ""},
        {std::string(27, ' ') + "Press <RETURN> to continue", ""},
    };
    for (size_t index = 0; index < rows.size(); ++index) {
        const int row = static_cast<int>(index) + 1;
        SCOPED_TRACE("row " + std::to_string(row));
        if (rows[index].first.size() > 40) {
            EXPECT_EQ(screen_.RowText(row), rows[index].first);
            continue;
        }
        EXPECT_EQ(Trimmed(screen_.Row(row).substr(0, 40)), rows[index].first);
        EXPECT_EQ(Trimmed(screen_.Row(row).substr(40)), rows[index].second);
    }
    EXPECT_FALSE(screen_.Cell(1, 34).bold);
    EXPECT_TRUE(screen_.Cell(1, 35).bold);
    EXPECT_TRUE(screen_.Cell(1, 43).bold);
    EXPECT_FALSE(screen_.Cell(1, 44).bold);
    EXPECT_TRUE(screen_.Cell(3, 1).bold);
    EXPECT_TRUE(screen_.Cell(3, 41).bold);
    EXPECT_TRUE(screen_.Cell(7, 41).bold);
    EXPECT_FALSE(screen_.Cell(4, 1).bold);
    EXPECT_FALSE(screen_.Cell(8, 41).bold);
    EXPECT_EQ(screen_.Unknown(), "");

    // Other keys are ignored, Ctrl+C among them.
    const std::string before = screen_.Row(1) + screen_.Row(24);
    Keys("x" + Ctrl('C') + UP + DEL + Ctrl('K') + Ctrl('Y'));
    EXPECT_EQ(Editor()->mode, EDIT_MODE_HELP);
    EXPECT_EQ(screen_.Row(1) + screen_.Row(24), before);
    EXPECT_EQ(Text(), (std::vector<std::string>{"first line", "second"}));

    Keys(ENTER);
    EXPECT_EQ(Editor()->mode, EDIT_MODE_EDIT);
    EXPECT_EQ(screen_.RowText(1), "first line");
    EXPECT_EQ(screen_.RowText(2), "second");
    EXPECT_EQ(screen_.RowText(3), "");
    EXPECT_EQ(screen_.RowText(24).rfind("Ctrl+K+H = Help", 0), 0u);
    EXPECT_EQ(screen_.CursorRow(), 1);
    EXPECT_EQ(screen_.CursorColumn(), 1);
}

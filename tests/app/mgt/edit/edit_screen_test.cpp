// The editor's screen: the start screen and status line, lines with control
// characters and the marked block, notices, and the redraw at the end of a
// batch that leaves row 24 to a question or the help screen.
#include <string>
#include <vector>

#include "edit_test_unit.h"

namespace {

using editScreenTest = editUnitTest;
using namespace editKeys;

constexpr char UNTITLED_STATUS[] =
    "Ctrl+K+H = Help | File = untitled         |   Insert   |          |      1:1    ";
constexpr char MODIFIED_STATUS[] =
    "Ctrl+K+H = Help | File = untitled         |   Insert   | Modified |      7:12   ";

TEST_F(editScreenTest, StartClearsSetsTheRegionAndShowsTheStatusRow)
{
    const std::string printed = Command("EDIT");
    ASSERT_NE(Editor(), nullptr) << printed;
    const size_t start = printed.find("\x1b[2J\x1b[1;23r");
    ASSERT_NE(start, std::string::npos) << printed;
    EXPECT_LT(start, printed.find("Ctrl+K+H"));
    ASSERT_EQ(std::string(UNTITLED_STATUS).size(), 80u);
    EXPECT_EQ(screen_.Row(24), UNTITLED_STATUS);
    EXPECT_EQ(screen_.ReverseText(24), UNTITLED_STATUS);
    EXPECT_EQ(screen_.RowText(1), "");
    EXPECT_EQ(screen_.CursorRow(), 1);
    EXPECT_EQ(screen_.CursorColumn(), 1);
    EXPECT_EQ(screen_.Unknown(), "");
}

TEST_F(editScreenTest, StatusOfAModifiedTextAtLine7Column12)
{
    Command("EDIT");
    Keys(ENTER + ENTER + ENTER + ENTER + ENTER + ENTER + "abcdefghijk");
    EXPECT_EQ(screen_.Row(24), MODIFIED_STATUS);
    EXPECT_EQ(screen_.ReverseText(24), MODIFIED_STATUS);
    EXPECT_EQ(screen_.CursorRow(), 7);
    EXPECT_EQ(screen_.CursorColumn(), 12);
    EXPECT_EQ(screen_.RowText(7), "abcdefghijk");
}

TEST_F(editScreenTest, ControlCharactersAreDrawnAsSpacesAndKept)
{
    // 0x9b would start a sequence and 0x85 move the cursor on the terminal.
    EditLines("flash:/ctl.txt", {"a\tb", "x\x01y\x04z", "c\x9b" "2Jd\x85" "e\x7f" "f"});
    EXPECT_EQ(screen_.RowText(1), "a b");
    EXPECT_EQ(screen_.RowText(2), "x y z");
    EXPECT_EQ(screen_.RowText(3), "c 2Jd e f");
    EXPECT_EQ(Text(),
              (std::vector<std::string>{"a\tb", "x\x01y\x04z", "c\x9b" "2Jd\x85" "e\x7f" "f"}));
    EXPECT_EQ(screen_.Row(24).substr(0, 44), "Ctrl+K+H = Help | File = flash:/ctl.txt   | ");
}

TEST_F(editScreenTest, MarkedBlockIsDrawnInReverseRuns)
{
    struct caseT {
        uint32_t startLine, startColumn, endLine, endColumn;
        std::vector<std::string> reverse;  // rows 1 to 3
    };
    const std::vector<caseT> cases = {
        {1, 3, 3, 2, {"cdef", "ghij", "k"}},  // over three lines
        {2, 2, 2, 4, {"", "hi", ""}},         // inside one line
        {2, 3, 2, 9, {"", "ij", ""}},         // ends beyond the text
        {1, 7, 2, 1, {"", "", ""}},           // from the end of a line to a line start
        {2, 3, 2, 3, {"", "", ""}},           // empty
    };
    EditLines("flash:/blk.txt", {"abcdef", "ghij", "klmn"});
    for (const caseT &c : cases) {
        editSessionT *ed = Editor();
        ed->blockStartLine = c.startLine;
        ed->blockStartColumn = c.startColumn;
        ed->blockEndLine = c.endLine;
        ed->blockEndColumn = c.endColumn;
        Keys(Ctrl('W'));
        for (int row = 1; row <= 3; ++row)
            EXPECT_EQ(screen_.ReverseText(row), c.reverse[row - 1])
                << "block " << c.startLine << "." << c.startColumn << " to " << c.endLine << "."
                << c.endColumn << ", row " << row;
        EXPECT_EQ(screen_.RowText(1), "abcdef");
        EXPECT_EQ(screen_.RowText(2), "ghij");
    }
}

TEST_F(editScreenTest, ScrolledViewShowsItsColumnsAndItsPartOfTheBlock)
{
    std::string longLine;
    for (int i = 0; i < 10; ++i)
        longLine += "0123456789";
    EditLines("flash:/wide.txt", {longLine, "short", std::string(81, 'w') + "\x1b"});
    editSessionT *ed = Editor();
    // The view starts at column 81.
    ed->column = 95;
    ed->screenColumn = 15;
    ed->blockStartLine = 1;
    ed->blockStartColumn = 85;
    ed->blockEndLine = 2;
    ed->blockEndColumn = 3;
    Keys(Ctrl('W'));
    EXPECT_EQ(screen_.RowText(1), longLine.substr(80));
    EXPECT_EQ(screen_.ReverseText(1), longLine.substr(84));
    EXPECT_EQ(screen_.RowText(2), "");
    EXPECT_EQ(screen_.Row(3).substr(0, 3), "w  ");
    EXPECT_EQ(screen_.CursorRow(), 1);
    EXPECT_EQ(screen_.CursorColumn(), 15);
    EXPECT_EQ(screen_.Unknown(), "");
}

TEST_F(editScreenTest, NoticeEndsOnAnyKeyAndUnmarksTheBlock)
{
    const std::vector<std::string> keys = {"x", ENTER, UP, DEL};
    EditLines("flash:/note.txt", {"one", "two"});
    for (const std::string &key : keys) {
        Keys(Ctrl('B') + DOWN);
        editSessionT *ed = Editor();
        ed->blockStartLine = 1;
        ed->blockStartColumn = 1;
        ed->blockEndLine = 2;
        ed->blockEndColumn = 2;
        editMessageShow(ed, "Something happened. Hit ENTER to continue... ");
        Keys("");
        EXPECT_EQ(screen_.RowText(24), "Something happened. Hit ENTER to continue...");
        EXPECT_EQ(ed->mode, EDIT_MODE_NOTICE);

        Keys(key);
        EXPECT_EQ(ed->mode, EDIT_MODE_EDIT);
        EXPECT_EQ(ed->blockStartLine, 0u);
        EXPECT_EQ(ed->escapeState, 0u);
        EXPECT_EQ(Text(), (std::vector<std::string>{"one", "two"})) << "key " << key.size();
        EXPECT_EQ(screen_.Row(24).substr(0, 15), "Ctrl+K+H = Help");
        EXPECT_EQ(screen_.ReverseText(1), "");
        EXPECT_EQ(screen_.ReverseText(2), "");
        EXPECT_EQ(ed->modified, 0u);
    }
}

TEST_F(editScreenTest, RedrawAtTheEndOfABatchKeepsAQuestionAndTheHelpScreen)
{
    TypeLines({"abc", "def"});
    // The refresh and the abort key arrive together: the text is redrawn
    // and the cursor stays at the question.
    Keys(Ctrl('W') + Ctrl('C'));
    EXPECT_EQ(screen_.RowText(24), "Lose changes ( y/n ) ?");
    EXPECT_EQ(screen_.CursorRow(), 24);
    EXPECT_EQ(screen_.CursorColumn(), 24);
    EXPECT_EQ(screen_.RowText(1), "abc");
    Keys("n");
    EXPECT_EQ(Editor()->mode, EDIT_MODE_EDIT);

    Keys(Ctrl('W') + Ctrl('K') + Ctrl('H'));
    EXPECT_EQ(Editor()->mode, EDIT_MODE_HELP);
    EXPECT_EQ(screen_.RowText(1), std::string(34, ' ') + "Edit V1.2");
    Keys("x");
    EXPECT_EQ(Editor()->mode, EDIT_MODE_HELP);
    Keys(ENTER);
    EXPECT_EQ(Editor()->mode, EDIT_MODE_EDIT);
    EXPECT_EQ(screen_.RowText(1), "abc");
    EXPECT_EQ(screen_.RowText(2), "def");
    EXPECT_EQ(screen_.Row(24).substr(0, 15), "Ctrl+K+H = Help");
    EXPECT_EQ(screen_.CursorRow(), 1);
    EXPECT_EQ(screen_.CursorColumn(), 1);
}

TEST_F(editScreenTest, ScreenColumnFollowsTheEightyColumnPages)
{
    const std::vector<std::pair<uint32_t, uint32_t>> cases = {
        {1, 1}, {80, 80}, {81, 1}, {160, 80}, {161, 1}, {1001, 41}};
    for (const auto &[column, screen] : cases)
        EXPECT_EQ(editScreenColumnOf(column), screen) << column;
}

}  // namespace

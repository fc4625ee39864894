// Blocks and the paste buffer of the editor, driven by keys at a console
// session: marking, copy, cut, paste and delete, with their buffer checks and
// marks that no longer lie inside the text.
#include <string>
#include <vector>

#include "edit_test_unit.h"
#include "mono.h"

using namespace editKeys;

namespace {

const std::string BLOCK_BEGIN = Ctrl('K') + Ctrl('B');
const std::string BLOCK_COPY = Ctrl('K') + Ctrl('C');
const std::string BLOCK_CUT = Ctrl('K') + Ctrl('U');
const std::string BLOCK_PASTE = Ctrl('K') + Ctrl('V');
const std::string BLOCK_DELETE = Ctrl('K') + Ctrl('Y');

std::string Times(const std::string &key, int count)
{
    std::string keys;
    for (int i = 0; i < count; ++i)
        keys += key;
    return keys;
}

std::vector<std::string> Numbered(int count)
{
    std::vector<std::string> lines;
    for (int n = 1; n <= count; ++n)
        lines.push_back("line" + std::to_string(n));
    return lines;
}

struct blockCaseT {
    const char *name;
    std::vector<std::string> lines;
    std::string keys;  // typed after the text was made, the cursor at line 1 column 1
    std::vector<std::string> text;
    uint32_t lineNumber;
    uint32_t column;
};

}  // namespace

using editBlockTest = editUnitTest;

TEST_F(editBlockTest, MarkingShowsTheBlockInReverseAndPasteRepeatsIt)
{
    TypeLines({"abcdef"});
    Keys(RIGHT + BLOCK_BEGIN + RIGHT + RIGHT + RIGHT);
    EXPECT_EQ(screen_.ReverseText(1), "bcd");
    EXPECT_EQ(screen_.RowText(1), "abcdef");

    Keys(BLOCK_COPY);
    EXPECT_EQ(screen_.ReverseText(1), "") << "the copy unmarks the block";
    Keys(Ctrl('E') + BLOCK_PASTE);
    EXPECT_EQ(screen_.RowText(1), "abcdefbcd");
    EXPECT_EQ(screen_.CursorRow(), 1);
    EXPECT_EQ(screen_.CursorColumn(), 7) << "the cursor stands on the pasted b";

    // The paste buffer keeps its pieces: the same text goes in again.
    Keys(BLOCK_PASTE);
    EXPECT_EQ(Text(), std::vector<std::string>{"abcdefbcdbcd"});
}

TEST_F(editBlockTest, OperationsChangeTheTextAndPlaceTheCursor)
{
    const std::vector<std::string> lines = {"line1", "line2", "line3", "line4", "line5",
                                            "line6", "line7", "xyz"};
    const std::vector<blockCaseT> cases = {
        {"a block from column 3 of line 5 to column 1 of line 7 pasted before xyz",
         lines,
         Times(Ctrl('X'), 4) + RIGHT + RIGHT + BLOCK_BEGIN + Ctrl('X') + Ctrl('X') + LEFT + LEFT +
             BLOCK_COPY + Ctrl('X') + BLOCK_PASTE,
         {"line1", "line2", "line3", "line4", "line5", "line6", "line7", "ne5", "line6", "xyz"},
         8,
         1},
        {"a block from column 3 of hello to column 3 of world deleted",
         {"hello", "world", "after"},
         RIGHT + RIGHT + BLOCK_BEGIN + Ctrl('X') + BLOCK_DELETE,
         {"herld", "after"},
         1,
         3},
        {"a whole-line one-line block cut takes the line out",
         {"one", "hello", "two"},
         Ctrl('X') + BLOCK_BEGIN + Ctrl('E') + BLOCK_CUT,
         {"one", "two"},
         2,
         1},
        {"that cut pasted back goes in without a line break",
         {"one", "hello", "two"},
         Ctrl('X') + BLOCK_BEGIN + Ctrl('E') + BLOCK_CUT + BLOCK_PASTE,
         {"one", "hellotwo"},
         2,
         1},
        {"a paste after beginning a block without a copy does nothing",
         {"abc"},
         BLOCK_BEGIN + RIGHT + BLOCK_PASTE + Ctrl('K') + Ctrl('D'),
         {"abc"},
         1,
         2},
        {"a block ending at column 1 cut and pasted back gives the text back",
         {"aaaa", "hello", "line6", "line7"},
         Ctrl('X') + RIGHT + RIGHT + BLOCK_BEGIN + Ctrl('X') + Ctrl('X') + LEFT + LEFT + BLOCK_CUT,
         {"aaaa", "heline7"},
         2,
         3},
        {"... and pasted back",
         {"aaaa", "hello", "line6", "line7"},
         Ctrl('X') + RIGHT + RIGHT + BLOCK_BEGIN + Ctrl('X') + Ctrl('X') + LEFT + LEFT + BLOCK_CUT +
             BLOCK_PASTE,
         {"aaaa", "hello", "line6", "line7"},
         2,
         3},
        {"a block from the end of a line keeps its line break when pasted",
         {"abc", "defgh"},
         Ctrl('E') + BLOCK_BEGIN + Ctrl('X') + BLOCK_COPY + Ctrl('D') + BLOCK_PASTE,
         {"abc", "defgh", "def"},
         2,
         6},
        {"whole lines cut and pasted back in front of the next line",
         {"a", "b", "c", "d"},
         Ctrl('X') + BLOCK_BEGIN + Ctrl('X') + Ctrl('E') + BLOCK_CUT,
         {"a", "d"},
         2,
         1},
        {"... pasted back",
         {"a", "b", "c", "d"},
         Ctrl('X') + BLOCK_BEGIN + Ctrl('X') + Ctrl('E') + BLOCK_CUT + BLOCK_PASTE,
         {"a", "b", "c", "d"},
         2,
         1},
        {"a one-line block past the end of its line deletes to the end",
         {"abcdef", "x"},
         RIGHT + RIGHT + BLOCK_BEGIN + Times(RIGHT, 8) + BLOCK_DELETE,
         {"ab", "x"},
         1,
         7},
        {"a join past 1000 characters goes on a line of its own",
         {std::string(1000, 'a'), std::string(1000, 'b')},
         Times(RIGHT, 900) + BLOCK_BEGIN + Ctrl('X') + Times(LEFT, 800) + BLOCK_DELETE,
         {std::string(900, 'a') + std::string(100, 'b'), std::string(800, 'b')},
         1,
         901},
        {"the last line covered whole is only emptied",
         {"abc", "last"},
         BLOCK_BEGIN + Ctrl('X') + Ctrl('E') + BLOCK_DELETE,
         {""},
         1,
         1},
    };
    for (const blockCaseT &c : cases) {
        SCOPED_TRACE(c.name);
        TypeLines(c.lines);
        Keys(c.keys);
        EXPECT_EQ(Text(), c.text);
        editSessionT *ed = Editor();
        ASSERT_NE(ed, nullptr);
        EXPECT_EQ(ed->lineNumber, c.lineNumber);
        EXPECT_EQ(ed->column, c.column);
        EXPECT_EQ(ed->current, editLineAt(ed, ed->lineNumber));
        EXPECT_EQ(ed->blockStartLine, 0u) << "every operation ends with the block unmarked";
        editExit(tty_);
        screen_.Reset();
    }
}

TEST_F(editBlockTest, DeletedLinesAreRedrawnWithTheCursorOnTheJoin)
{
    TypeLines({"hello", "world", "after"});
    Keys(RIGHT + RIGHT + BLOCK_BEGIN + Ctrl('X') + BLOCK_DELETE);
    EXPECT_EQ(screen_.RowText(1), "herld");
    EXPECT_EQ(screen_.RowText(2), "after");
    EXPECT_EQ(screen_.RowText(3), "");
    EXPECT_EQ(screen_.ReverseText(1), "");
    EXPECT_EQ(screen_.CursorRow(), 1);
    EXPECT_EQ(screen_.CursorColumn(), 3);
}

TEST_F(editBlockTest, ADeleteInsideOneLineRedrawsOnlyThatLine)
{
    TypeLines({"abcdefgh", "next"});
    Keys(RIGHT + BLOCK_BEGIN + Times(RIGHT, 3));
    const std::string printed = Keys(BLOCK_DELETE);
    EXPECT_EQ(printed.find("\x1b[1;1H"), std::string::npos) << "no full redraw";
    EXPECT_EQ(screen_.RowText(1), "aefgh");
    EXPECT_EQ(screen_.RowText(2), "next");
    EXPECT_EQ(screen_.ReverseText(1), "");
    EXPECT_EQ(screen_.CursorColumn(), 2);

    // A block running past the end of its line: the cursor keeps its place
    // beyond the shortened line.
    const std::string second = Keys(Ctrl('X') + BLOCK_BEGIN + Times(RIGHT, 6) + BLOCK_DELETE);
    EXPECT_EQ(second.find("\x1b[1;1H"), std::string::npos) << "no full redraw";
    EXPECT_EQ(screen_.RowText(2), "n");
    EXPECT_EQ(screen_.CursorRow(), 2);
    EXPECT_EQ(screen_.CursorColumn(), 5);
}

TEST_F(editBlockTest, ADeleteLeavesTheCursorOnALineOfTheText)
{
    // Deleting the last line leaves the cursor inside the block and the end
    // mark past the last line.
    TypeLines(Numbered(40));
    Keys(Times(Ctrl('X'), 19) + BLOCK_BEGIN + Ctrl('D') + Ctrl('Y'));
    editSessionT *ed = Editor();
    ASSERT_NE(ed, nullptr);
    ASSERT_EQ(ed->lineNumber, 39u);
    ASSERT_EQ(ed->blockStartLine, 20u);
    ASSERT_GT(ed->blockEndLine, ed->lineCount);

    Keys(BLOCK_DELETE);
    std::vector<std::string> expected(Numbered(19));
    expected.emplace_back("");
    EXPECT_EQ(Text(), expected);
    ASSERT_NE(ed->current, nullptr);
    EXPECT_EQ(ed->current, editLineAt(ed, ed->lineNumber));
    EXPECT_EQ(ed->lineNumber, 20u);
    EXPECT_LE(ed->screenRow, ed->lineNumber);
    Keys(Ctrl('W'));
    EXPECT_EQ(screen_.RowText(screen_.CursorRow()), "");
    EXPECT_EQ(screen_.RowText(screen_.CursorRow() - 1), "line19");
}

TEST_F(editBlockTest, MarksPastTheTextChangeNothing)
{
    TypeLines({"a", "b", "c"});
    // The block begins on the last line, which then goes.
    Keys(Ctrl('X') + Ctrl('X') + BLOCK_BEGIN + Ctrl('Y'));
    editSessionT *ed = Editor();
    ASSERT_NE(ed, nullptr);
    ASSERT_EQ(ed->blockStartLine, 3u);
    ASSERT_EQ(ed->lineCount, 2u);

    Keys(BLOCK_COPY + BLOCK_PASTE + BLOCK_DELETE + BLOCK_CUT);
    EXPECT_EQ(Text(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ed->current, editLineAt(ed, ed->lineNumber));
    EXPECT_EQ(ed->blockStartLine, 0u);
}

TEST_F(editBlockTest, CopyAndPasteAreRefusedBelowBufferLevelTwo)
{
    TypeLines(Numbered(8));
    Keys(BLOCK_BEGIN + Times(Ctrl('X'), 7) + Ctrl('E'));
    editSessionT *ed = Editor();
    ASSERT_NE(ed, nullptr);

    // Eight pieces need three buffers, which would take the pool under level 2.
    PoolLeaveFree(monoAppBufferLevel2Get() + 2);
    Keys(BLOCK_COPY);
    PoolRelease();
    EXPECT_EQ(ed->mode, EDIT_MODE_NOTICE);
    EXPECT_EQ(ed->pasteCount, 0u);
    EXPECT_EQ(Text(), Numbered(8));
    Keys("x");
    EXPECT_EQ(ed->mode, EDIT_MODE_EDIT);
    EXPECT_EQ(ed->blockStartLine, 0u) << "dismissing the notice unmarks the block";
    EXPECT_EQ(Text(), Numbered(8)) << "the key that ends the notice is not typed";

    // A cut refused the same way keeps the text and the block.
    Keys(Ctrl('B') + BLOCK_BEGIN + Times(Ctrl('X'), 7) + Ctrl('E'));
    PoolLeaveFree(monoAppBufferLevel2Get() + 2);
    Keys(BLOCK_CUT);
    PoolRelease();
    EXPECT_EQ(ed->mode, EDIT_MODE_NOTICE);
    EXPECT_EQ(Text(), Numbered(8));
    Keys(ENTER);

    // With the buffers back the copy is made; the paste is then refused.
    Keys(Ctrl('B') + BLOCK_BEGIN + Times(Ctrl('X'), 7) + Ctrl('E') + BLOCK_COPY);
    ASSERT_EQ(ed->pasteCount, 8u);
    PoolLeaveFree(monoAppBufferLevel2Get() + 2);
    Keys(BLOCK_PASTE);
    PoolRelease();
    EXPECT_EQ(ed->mode, EDIT_MODE_NOTICE);
    EXPECT_EQ(Text(), Numbered(8));
    Keys(ENTER + BLOCK_PASTE);
    EXPECT_EQ(Text().size(), 16u);
}

TEST_F(editBlockTest, UpAfterEnterKeepsTheBlockEndAtItsStart)
{
    EditLines("flash:wrap.txt", {"a", "b", "c"});
    Keys(Ctrl('X') + BLOCK_BEGIN + Times(ENTER, 3) + Times(UP, 3) + BLOCK_DELETE);
    EXPECT_EQ(Text(), (std::vector<std::string>{"a", "", "", "", "b", "c"}));
    EXPECT_EQ(Editor()->blockStartLine, 0u);
}

TEST_F(editBlockTest, DeletesPlaceTheCursorAndMarkOnlyRealChanges)
{
    struct caseT {
        const char *what;
        std::vector<std::string> lines;
        std::string keys;  // from line 1 column 1
        std::vector<std::string> text;
        uint32_t column;
        uint32_t modified;
    };
    const caseT cases[] = {
        {"a block starting beyond the end of its line joins at the line end",
         {"ab", "cdef"},
         Times(RIGHT, 5) + BLOCK_BEGIN + DOWN + Times(LEFT, 3) + BLOCK_DELETE,
         {"abef"},
         3,
         1},
        {"a block ending on the line after its start from line end", {"ab", "cdef"},
         RIGHT + RIGHT + BLOCK_BEGIN + DOWN + Ctrl('A') + BLOCK_DELETE, {"abcdef"}, 3, 1},
        {"an empty block removes nothing", {"abc"}, RIGHT + BLOCK_BEGIN + BLOCK_DELETE, {"abc"}, 2,
         0},
        {"a block wholly beyond the line end removes nothing", {"abc"},
         Times(RIGHT, 5) + BLOCK_BEGIN + RIGHT + RIGHT + BLOCK_DELETE, {"abc"}, 8, 0},
        {"a block on an empty line removes nothing", {"", "x"},
         BLOCK_BEGIN + RIGHT + RIGHT + BLOCK_DELETE, {"", "x"}, 1, 0},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        EditLines("flash:del.txt", c.lines);
        Keys(c.keys);
        editSessionT *ed = Editor();
        ASSERT_NE(ed, nullptr);
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(ed->column, c.column);
        EXPECT_EQ(ed->screenColumn, c.column);
        EXPECT_EQ(screen_.CursorColumn(), static_cast<int>(c.column));
        EXPECT_EQ(ed->modified, c.modified);
        EXPECT_EQ(screen_.Row(24).substr(57, 8), c.modified != 0 ? "Modified" : "        ");
        editExit(tty_);
    }
}

TEST_F(editBlockTest, AJoinThatNeedsALineIsRefusedBelowBufferLevelTwo)
{
    EditLines("flash:join.txt", {std::string(600, 'x'), std::string(600, 'y')});
    // From column 501 of the first line to column 2 of the second: the join
    // of 500 and 599 characters takes a second line record.
    Keys(Times(RIGHT, 500) + BLOCK_BEGIN + DOWN + Ctrl('A') + RIGHT);
    editSessionT *ed = Editor();
    ASSERT_NE(ed, nullptr);
    ASSERT_EQ(ed->blockEndColumn, 2u);
    PoolLeaveFree(monoAppBufferLevel2Get() - 1);
    Keys(BLOCK_DELETE);
    PoolRelease();
    EXPECT_EQ(ed->mode, EDIT_MODE_NOTICE);
    EXPECT_EQ(Text(), (std::vector<std::string>{std::string(600, 'x'), std::string(600, 'y')}));
    EXPECT_EQ(ed->modified, 0u);

    Keys(ENTER + Times(UP, 1) + Ctrl('A') + Times(RIGHT, 500) + BLOCK_BEGIN + DOWN + Ctrl('A') +
         RIGHT + BLOCK_DELETE);
    EXPECT_EQ(ed->mode, EDIT_MODE_EDIT);
    EXPECT_EQ(Text(), (std::vector<std::string>{std::string(500, 'x') + std::string(500, 'y'),
                                                std::string(99, 'y')}));
    EXPECT_EQ(ed->lineNumber, 1u);
    EXPECT_EQ(ed->column, 501u);
}

TEST_F(editBlockTest, PasteIntoAnEmptyText)
{
    struct caseT {
        const char *what;
        std::vector<std::string> lines;
        std::string mark;  // from line 1 column 1, ends with the block marked
        std::vector<std::string> text;
    };
    const caseT cases[] = {
        {"a whole line without its line break", {"abc"}, BLOCK_BEGIN + Ctrl('E'), {"abc"}},
        {"two lines and the break after them", {"ab", "cd"}, BLOCK_BEGIN + DOWN + Ctrl('E'),
         {"ab", "cd", ""}},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        EditLines("flash:paste.txt", c.lines);
        Keys(c.mark + BLOCK_COPY + Ctrl('B') + Times(Ctrl('Y'), static_cast<int>(c.lines.size())));
        editSessionT *ed = Editor();
        ASSERT_NE(ed, nullptr);
        ASSERT_EQ(ed->lineCount, 0u);
        ASSERT_EQ(ed->current, nullptr);
        Keys(BLOCK_PASTE);
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(ed->current, editLineFirst(ed));
        EXPECT_EQ(ed->lineNumber, 1u);
        EXPECT_EQ(ed->column, 1u);
        EXPECT_EQ(screen_.RowText(1), c.text[0]);
        EXPECT_EQ(screen_.CursorRow(), 1);
        EXPECT_EQ(screen_.CursorColumn(), 1);
        editExit(tty_);
    }
}

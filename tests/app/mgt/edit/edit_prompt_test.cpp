// The file-name prompts: the name is typed into a copy that replaces the
// file name only on a valid Enter; invalid names, cancelling, and opening
// another file (again the current one, a new one, or one that is refused).
#include <string>
#include <vector>

#include "edit_test_unit.h"
#include "mono.h"

namespace {

using editPromptTest = editUnitTest;
using namespace editKeys;

constexpr char INVALID_NAME_ROW[] =
    "The filename or file type is invalid.    Press <RETURN> to continue";
constexpr char OPEN_FAILED_ROW[] = "File open of file failed. Hit ENTER to continue...";
constexpr char NO_BUFFERS_ROW[] =
    "Insufficent free buffers for operation. Hit ENTER to continue...";

const std::string OPEN_KEYS = Ctrl('K') + Ctrl('O');

TEST_F(editPromptTest, UntitledSaveAsksForANameAndRefusesAnInvalidOne)
{
    TypeLines({"abc"});
    Keys(Ctrl('K') + Ctrl('X'));
    EXPECT_EQ(screen_.RowText(24), "Save file ( y/n ) ?");
    EXPECT_EQ(screen_.CursorColumn(), 21);
    Keys("y");
    EXPECT_EQ(screen_.RowText(24), "Enter filename :");
    EXPECT_EQ(screen_.CursorRow(), 24);
    EXPECT_EQ(screen_.CursorColumn(), 18);

    Keys("x.rel" + ENTER);
    EXPECT_EQ(screen_.RowText(24), INVALID_NAME_ROW);
    EXPECT_EQ(Editor()->mode, EDIT_MODE_NAME_INVALID);
    Keys("q");
    EXPECT_EQ(Editor()->mode, EDIT_MODE_NAME_INVALID);
    Keys(ENTER);
    EXPECT_EQ(screen_.RowText(24), "Enter filename :");
    EXPECT_EQ(screen_.CursorColumn(), 18);

    Keys("zz" + Ctrl('C'));
    EXPECT_EQ(Editor()->mode, EDIT_MODE_EDIT);
    EXPECT_STREQ(Editor()->fileName, "");
    EXPECT_EQ(screen_.Row(24).substr(0, 42), "Ctrl+K+H = Help | File = untitled         ");
    EXPECT_EQ(Text(), (std::vector<std::string>{"abc"}));

    // Enter at once on an untitled text has no name to take.
    Keys(Ctrl('K') + Ctrl('X'));
    Keys("y");
    Keys(ENTER);
    EXPECT_EQ(screen_.RowText(24), INVALID_NAME_ROW);
    Keys(ENTER);
    Keys("saved.txt" + ENTER);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Content("flash:/saved.txt"), "abc\r\n");
}

TEST_F(editPromptTest, TypingEditsACopyOfTheName)
{
    EditLines("flash:/keep.txt", {"kept"});
    Keys(OPEN_KEYS);
    EXPECT_EQ(screen_.RowText(24), "Open another file ( y/n ) ?");
    EXPECT_EQ(screen_.CursorColumn(), 29);
    Keys("y");
    EXPECT_EQ(screen_.RowText(24), "Open filename :");
    EXPECT_EQ(screen_.CursorColumn(), 17);

    // Insert in the middle, delete before the cursor, arrows within the field.
    Keys("x.txt" + LEFT + LEFT + LEFT + LEFT + "y");
    EXPECT_STREQ(Editor()->promptName, "xy.txt");
    EXPECT_EQ(screen_.RowText(24), "Open filename : xy.txt");
    EXPECT_EQ(screen_.CursorColumn(), 19);
    Keys(DEL + RIGHT + RIGHT + RIGHT + RIGHT + RIGHT + RIGHT + RIGHT + "!");
    EXPECT_STREQ(Editor()->promptName, "x.txt!");
    EXPECT_EQ(Editor()->promptLength, 6u);
    EXPECT_EQ(screen_.RowText(24), "Open filename : x.txt!");
    EXPECT_EQ(screen_.CursorColumn(), 23);
    Keys(LEFT + LEFT + LEFT + LEFT + LEFT + LEFT + LEFT + LEFT + DEL + "w");
    EXPECT_STREQ(Editor()->promptName, "wx.txt!");
    EXPECT_STREQ(Editor()->fileName, "flash:/keep.txt");

    Keys(Ctrl('C'));
    EXPECT_EQ(Editor()->mode, EDIT_MODE_EDIT);
    EXPECT_STREQ(Editor()->fileName, "flash:/keep.txt");
    EXPECT_EQ(Text(), (std::vector<std::string>{"kept"}));

    // The invalid-name notice keeps the old name as well.
    Keys(OPEN_KEYS);
    Keys("y");
    Keys("a.rel" + ENTER);
    EXPECT_EQ(screen_.RowText(24), INVALID_NAME_ROW);
    Keys(ENTER + Ctrl('C'));
    EXPECT_STREQ(Editor()->fileName, "flash:/keep.txt");
}

TEST_F(editPromptTest, EnterAtOnceLoadsTheCurrentFileAgain)
{
    EditLines("flash:/again.txt", {"old"});
    Make("flash:/again.txt", "new one\r\nnew two\r\n");
    Keys(OPEN_KEYS);
    Keys("y");
    Keys(ENTER);
    EXPECT_EQ(Editor()->mode, EDIT_MODE_EDIT);
    EXPECT_STREQ(Editor()->fileName, "flash:/again.txt");
    EXPECT_EQ(Text(), (std::vector<std::string>{"new one", "new two"}));
    EXPECT_EQ(screen_.RowText(1), "new one");
    EXPECT_EQ(screen_.RowText(2), "new two");
    EXPECT_EQ(Editor()->modified, 0u);
}

TEST_F(editPromptTest, OpenAnotherFileByItsShortName)
{
    Make("flash:/other.txt", "first\r\nsecond\r\n");
    EditLines("flash:/one.txt", {"one"});
    Keys(Ctrl('E'));
    Keys(OPEN_KEYS);
    Keys("y");
    Keys("other.txt" + ENTER);
    editSessionT *ed = Editor();
    EXPECT_STREQ(ed->fileName, "flash:/other.txt");
    EXPECT_EQ(Text(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(ed->lineNumber, 1u);
    EXPECT_EQ(ed->column, 1u);
    EXPECT_EQ(ed->current, editLineFirst(ed));
    EXPECT_EQ(screen_.RowText(1), "first");
    EXPECT_EQ(screen_.RowText(3), "");
    EXPECT_EQ(screen_.Row(24).substr(0, 42), "Ctrl+K+H = Help | File = flash:/other.txt ");
    EXPECT_EQ(screen_.CursorRow(), 1);
    EXPECT_EQ(screen_.CursorColumn(), 1);
}

TEST_F(editPromptTest, ModifiedTextIsSavedOrDroppedBeforeOpening)
{
    Make("flash:/next.txt", "next\r\n");
    EditLines("flash:/cur.txt", {"cur"});
    Keys("A");
    Keys(OPEN_KEYS);
    Keys("y");
    EXPECT_EQ(screen_.RowText(24), "Save current file ( y/n ) ?");
    EXPECT_EQ(screen_.CursorColumn(), 29);
    // n gives the text up and goes on to the open prompt.
    Keys("n");
    EXPECT_EQ(screen_.RowText(24), "Open filename :");
    EXPECT_EQ(Text(), std::vector<std::string>{});
    EXPECT_EQ(Content("flash:/cur.txt"), "cur\r\n");
    Keys("next.txt" + ENTER);
    EXPECT_EQ(Text(), (std::vector<std::string>{"next"}));

    // y saves first.
    Keys("B");
    Keys(OPEN_KEYS);
    Keys("y");
    Keys("y");
    EXPECT_EQ(screen_.RowText(24), "Open filename :");
    EXPECT_EQ(Content("flash:/next.txt"), "Bnext\r\n");
    Keys("cur.txt" + ENTER);
    EXPECT_EQ(Text(), (std::vector<std::string>{"cur"}));
}

TEST_F(editPromptTest, UntitledSaveBeforeOpeningDropsTheRestOfTheBatch)
{
    TypeLines({"draft"});
    Keys(OPEN_KEYS);
    EXPECT_EQ(screen_.RowText(24), "Open a file ( y/n ) ?");
    EXPECT_EQ(screen_.CursorColumn(), 23);
    Keys("y");
    Keys("y" + ENTER + "junk");
    EXPECT_EQ(Editor()->mode, EDIT_MODE_SAVE_OPEN_NAME);
    EXPECT_EQ(Editor()->promptLength, 0u);
    EXPECT_EQ(screen_.RowText(24), "Enter filename :");
    Keys("draft.txt" + ENTER);
    EXPECT_EQ(Content("flash:/draft.txt"), "draft\r\n");
    EXPECT_EQ(screen_.RowText(24), "Open filename :");
    EXPECT_STREQ(Editor()->fileName, "flash:/draft.txt");
}

TEST_F(editPromptTest, RefusedOpenKeepsTheTextAndTheName)
{
    Make("flash:/long.txt", std::string(1001, 'L') + "\r\n");
    Make("flash:/many.txt", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n");
    EditLines("flash:/stay.txt", {"stay"});

    Keys(OPEN_KEYS);
    Keys("y");
    Keys("long.txt" + ENTER);
    EXPECT_EQ(screen_.RowText(24), OPEN_FAILED_ROW);
    Keys("x");
    EXPECT_EQ(Editor()->mode, EDIT_MODE_EDIT);
    EXPECT_STREQ(Editor()->fileName, "flash:/stay.txt");
    EXPECT_EQ(Text(), (std::vector<std::string>{"stay"}));

    // Eight lines need four buffers and the one line gives one back: two
    // above level 2 are not enough.
    Keys(OPEN_KEYS);
    Keys("y");
    Keys("many.txt");
    PoolLeaveFree(monoAppBufferLevel2Get() + 2);
    Keys(ENTER);
    PoolRelease();
    Keys("");
    EXPECT_EQ(screen_.RowText(24), NO_BUFFERS_ROW);
    EXPECT_EQ(Editor()->mode, EDIT_MODE_NOTICE);
    EXPECT_STREQ(Editor()->fileName, "flash:/stay.txt");
    EXPECT_EQ(Text(), (std::vector<std::string>{"stay"}));
}

// The buffers of the current text come back before the file is loaded:
// eight lines give four back, as many as eight new lines need.
TEST_F(editPromptTest, OpenCountsTheCurrentTextsBuffersAsComingBack)
{
    const std::vector<std::string> eight = {"1", "2", "3", "4", "5", "6", "7", "8"};
    Make("flash:/other.txt", "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\n");
    EditLines("flash:/eight.txt", eight);
    Keys(OPEN_KEYS);
    Keys("y");
    Keys("other.txt");
    PoolLeaveFree(monoAppBufferLevel2Get() + 1);
    Keys(ENTER);
    PoolRelease();
    EXPECT_EQ(Editor()->mode, EDIT_MODE_EDIT);
    EXPECT_STREQ(Editor()->fileName, "flash:/other.txt");
    EXPECT_EQ(Text(), (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h"}));
}

// Both prompts take what EDIT takes: a name with wildcards, of another unit
// or of an unknown device gets the invalid-name notice and changes nothing.
TEST_F(editPromptTest, NamesEditRefusesAreRefusedAtBothPrompts)
{
    const char *const names[] = {"a*.txt", "a?.txt", "2/flash:a.txt", "disk:a.txt"};
    // Each name at the prompt of that mode: the notice, then the prompt again
    // with the name as it was.
    const auto refused = [&](uint32_t mode, const char *kept) {
        for (const char *name : names) {
            Keys(std::string(name) + ENTER);
            EXPECT_EQ(screen_.RowText(24), INVALID_NAME_ROW) << name;
            Keys(ENTER);
            EXPECT_EQ(Editor()->mode, mode) << name;
            EXPECT_STREQ(Editor()->fileName, kept) << name;
        }
    };
    TypeLines({"abc"});
    Keys(Ctrl('K') + Ctrl('X') + "y");
    refused(EDIT_MODE_SAVE_NAME, "");
    Keys("named.txt" + ENTER);
    ASSERT_EQ(Editor(), nullptr);

    Command("EDIT flash:named.txt");
    ASSERT_NE(Editor(), nullptr);
    Keys(OPEN_KEYS + "y");
    refused(EDIT_MODE_OPEN_NAME, "flash:/named.txt");
    Keys(Ctrl('C'));
    EXPECT_EQ(Text(), std::vector<std::string>{"abc"});
    EXPECT_STREQ(Editor()->fileName, "flash:/named.txt");
}

TEST_F(editPromptTest, OpeningANameThatDoesNotExistGivesAnEmptyText)
{
    EditLines("flash:/was.txt", {"was"});
    Keys(OPEN_KEYS);
    Keys("y");
    Keys("nothing.txt" + ENTER);
    EXPECT_EQ(Editor()->mode, EDIT_MODE_EDIT);
    EXPECT_STREQ(Editor()->fileName, "flash:/nothing.txt");
    EXPECT_EQ(Text(), std::vector<std::string>{});
    EXPECT_EQ(screen_.RowText(1), "");
    EXPECT_EQ(Content("flash:/was.txt"), "was\r\n");
}

}  // namespace

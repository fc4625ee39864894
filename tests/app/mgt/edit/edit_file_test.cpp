// Loading and saving: the file on the volume is checked byte for byte, a
// loaded file is kept as it is or refused whole, and a save that fails
// leaves the file as it was and the text in the editor.
#include <cstdio>
#include <string>
#include <vector>

#include "edit_test_unit.h"
#include "file_interface.h"
#include "tty.h"
#include "tty_int.h"

namespace {

using namespace editKeys;

class editFileTest : public editUnitTest {
protected:
    // A file that fills the NVS volume but for `room` bytes (rounded to its
    // clusters).
    static void Fill(uint64_t room)
    {
        const uint64_t free = FileIfaceDeviceFreeSpaceGet("nvs", nullptr);
        ASSERT_GT(free, room);
        Make("nvs:fill.bin", std::string(free - room, 'f'));
    }
};

const std::string SAVE = Ctrl('K') + Ctrl('X');
const std::string NOTICE_NO_SPACE =
    "Insufficent free storage space for operation. Hit ENTER to continue... ";
const std::string NOTICE_OPEN_FAILED = "File open of file failed. Hit ENTER to continue... ";
const std::string NOTICE_WRITE_FAILED = "File write failed. Hit ENTER to continue... ";

// The names on the device, for leftovers.
std::vector<std::string> Names(const std::string &device)
{
    std::vector<std::string> names;
    fileDirListT listing{};
    if (FileIfaceDirOpen((device + ":/*.*").c_str(), &listing, nullptr) == FALSE)
        return names;
    for (const fileDirEntryT *entry = FileIfaceDirRead(&listing, nullptr); entry != nullptr;
         entry = FileIfaceDirRead(&listing, nullptr)) {
        if (entry->kind == FILE_ENTRY_FILE && entry->fullName != nullptr)
            names.emplace_back(entry->fullName);
    }
    FileIfaceDirClose(&listing, nullptr);
    return names;
}

TEST_F(editFileTest, SaveWritesEveryLineWithItsLineEnd)
{
    Command("EDIT flash:t.txt");
    ASSERT_NE(Editor(), nullptr);
    Keys("abc" + ENTER + "def");
    Keys(SAVE);
    EXPECT_EQ(screen_.RowText(24), "Save file ( y/n ) ?");
    Keys("y");
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Content("flash:t.txt"), "abc\r\ndef\r\n");
    EXPECT_EQ(Names("flash"), std::vector<std::string>{"flash:/t.txt"});
}

// Control characters stay as they are, and a save writes them back: a
// tab-indented script comes back unchanged.
TEST_F(editFileTest, ControlCharactersSurviveLoadAndSave)
{
    const std::string bytes = "\tset a\r\n  \x01x\x1b\r\n\r\nend\r\n";
    EditLines("flash:s.scp", {"\tset a", "  \x01x\x1b", "", "end"});
    EXPECT_EQ(Text(), (std::vector<std::string>{"\tset a", "  \x01x\x1b", "", "end"}));
    ASSERT_TRUE(editFileSave(Editor()));
    EXPECT_EQ(Editor()->file, nullptr);
    EXPECT_EQ(Content("flash:s.scp"), bytes);
}

// A line the text cannot hold refuses the file whole: nothing is loaded and
// the file is not kept open.
TEST_F(editFileTest, LoadRefusesALineOverTheLimit)
{
    struct loadCaseT {
        std::string bytes;
        bool loads;
    };
    const loadCaseT cases[] = {
        {std::string(1000, 'a') + "\r\nb", true},
        {std::string(1000, 'a'), true},
        {std::string(1001, 'a') + "\r\n", false},
        {"a\r\n" + std::string(2500, 'a') + "\r\nb\r\n", false},
        {std::string("a\0b\r\n", 5), false},
    };
    Command("EDIT");
    editSessionT *ed = Editor();
    ASSERT_NE(ed, nullptr);
    for (const loadCaseT &test : cases) {
        Make("flash:l.txt", test.bytes);
        EXPECT_EQ(editFileLoad(ed, "flash:l.txt"), test.loads) << test.bytes.size();
        if (test.loads) {
            EXPECT_EQ(Text().front(), std::string(1000, 'a'));
            EXPECT_NE(ed->file, nullptr);
            EXPECT_STREQ(ed->fileName, "flash:l.txt");
        } else {
            EXPECT_EQ(ed->lineCount, 0u);
            EXPECT_EQ(ed->file, nullptr);
            EXPECT_STREQ(ed->fileName, "");
        }
        editFileClose(ed);
        editTextClear(ed);
        editFileNameSet(ed, "");
    }
}

// A file that cannot be opened changes nothing: not the text, its name or
// the file kept open.
TEST_F(editFileTest, LoadThatCannotOpenKeepsTheText)
{
    EditLines("flash:/stay.txt", {"stay"});
    editSessionT *ed = Editor();
    fileDescT *const file = ed->file;
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(editFileLoad(ed, "flash:/none.txt"));
    EXPECT_EQ(Text(), std::vector<std::string>{"stay"});
    EXPECT_STREQ(ed->fileName, "flash:/stay.txt");
    EXPECT_EQ(ed->file, file);
}

// The editor does not start on a file it cannot load, rather than showing
// an empty text under the file's name that a save would write over it.
TEST_F(editFileTest, StartOnAFileThatCannotBeLoadedTakesNothingOver)
{
    EXPECT_EQ(editStart(tty_, "flash:/none.txt", 0), 0u);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(ttyStateGet(tty_), TTY_STATE_COMMAND);
    EXPECT_EQ(ttySessionFind(tty_)->rawInputHandler, nullptr);
    EXPECT_EQ(Keys(""), "");
}

TEST_F(editFileTest, NewFileIsMadeAtOnceAndGoesWhenLeftUnsaved)
{
    Command("EDIT flash:new.txt");
    ASSERT_NE(Editor(), nullptr);
    EXPECT_NE(FileIfaceExists("flash:new.txt", nullptr), FALSE);
    Keys(Ctrl('C'));
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(FileIfaceExists("flash:new.txt", nullptr), FALSE);
}

TEST_F(editFileTest, EmptyFileIsKeptAndAnEmptyTextNotWritten)
{
    Make("flash:empty.txt", "");
    Command("EDIT flash:empty.txt");
    editSessionT *ed = Editor();
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->lineCount, 0u);
    EXPECT_NE(FileIfaceExists("flash:empty.txt", nullptr), FALSE);
    EXPECT_FALSE(editFileSave(ed));
    EXPECT_EQ(ed->mode, EDIT_MODE_EDIT);
    Keys(Ctrl('C'));
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_NE(FileIfaceExists("flash:empty.txt", nullptr), FALSE);
    EXPECT_EQ(Names("flash"), std::vector<std::string>{"flash:/empty.txt"});
}

// No room for the text beside the file: the file stays as it was, the
// notice tells why, and the text waits in the editor for another try.
TEST_F(editFileTest, SaveOnAFullVolumeKeepsTheFileAndTheText)
{
    EditLines("nvs:keep.txt", {"one", "two"});
    Keys("new ");
    Fill(0);
    Keys(SAVE + "y");
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(screen_.Row(24).substr(0, NOTICE_NO_SPACE.size()), NOTICE_NO_SPACE);
    EXPECT_EQ(Editor()->mode, EDIT_MODE_NOTICE);
    EXPECT_EQ(Content("nvs:keep.txt"), "one\r\ntwo\r\n");
    EXPECT_EQ(Text(), (std::vector<std::string>{"new one", "two"}));
    // Any key ends the notice; with room again the same text is saved.
    Keys("x");
    EXPECT_EQ(Editor()->mode, EDIT_MODE_EDIT);
    FileIfaceDelete("nvs:fill.bin", nullptr);
    Keys(SAVE + "y");
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Content("nvs:keep.txt"), "new one\r\ntwo\r\n");
    EXPECT_EQ(Names("nvs"), std::vector<std::string>{"nvs:/keep.txt"});
}

// The space check counts (length + 2) per line and 128 bytes more, and
// needs less than the free space: at its boundary a save goes through whole.
TEST_F(editFileTest, SaveSpaceCheckAtItsBoundary)
{
    EditLines("nvs:b.txt", {"x"});
    Fill(4096);
    const uint64_t room = FileIfaceDeviceFreeSpaceGet("nvs", nullptr);
    ASSERT_GT(room, 1024u);
    // Lines of 500 characters and a shorter last one: room bytes
    // counted as the save counts them.
    editSessionT *ed = Editor();
    editTextClear(ed);
    uint64_t needed = 128;
    const std::string piece(500, 'z');
    while (room - 1 - needed >= piece.size() + 2 + 2) {
        editLineInsertAfter(ed, editLineLast(ed), editLineMake(ed, piece.c_str(), piece.size()));
        needed += piece.size() + 2;
    }
    const std::string last(room - 1 - needed - 2 + 1, 'q');
    editLineInsertAfter(ed, editLineLast(ed), editLineMake(ed, last.c_str(), last.size()));
    ed->current = editLineFirst(ed);
    // One byte too many: refused with the notice, the file as it was.
    EXPECT_FALSE(editFileSave(ed));
    EXPECT_EQ(ed->mode, EDIT_MODE_NOTICE);
    EXPECT_EQ(Content("nvs:b.txt"), "x\r\n");
    ed->mode = EDIT_MODE_EDIT;
    editLineT *tail = editLineLast(ed);
    tail->text[--tail->length] = '\0';
    EXPECT_TRUE(editFileSave(ed));
    EXPECT_EQ(ed->mode, EDIT_MODE_EDIT);
    EXPECT_EQ(ed->file, nullptr);
    EXPECT_EQ(Content("nvs:b.txt").size(), room - 1 - 128);
}

// A save that cannot put the text in the file's place: the file stays
// whole, the text written beside it is removed again, the notice of the
// failing step shows and the editor keeps the text. A read-only file is
// not replaced at all; a held name for setting the older file aside (a
// read-only file of that name) makes the rename fail once the text is
// written.
TEST_F(editFileTest, SaveThatCannotReplaceKeepsTheFileWhole)
{
    struct protectedCaseT {
        const char *readOnly;
        const std::string *notice;
        std::vector<std::string> names;
    };
    const protectedCaseT cases[] = {
        {"flash:/keep.txt", &NOTICE_OPEN_FAILED, {"flash:/keep.txt"}},
        {"flash:/keep.txt$$~", &NOTICE_WRITE_FAILED, {"flash:/keep.txt", "flash:/keep.txt$$~"}},
    };
    for (const protectedCaseT &test : cases) {
        EditLines("flash:/keep.txt", {"one", "two"});
        if (!fileExists(test.readOnly))
            Make(test.readOnly, "held");
        ASSERT_NE(FileIfaceAttributesSet(test.readOnly, 1, nullptr), FALSE);
        Keys("new ");
        Keys(SAVE + "y");
        ASSERT_NE(Editor(), nullptr) << test.readOnly;
        EXPECT_EQ(screen_.Row(24).substr(0, test.notice->size()), *test.notice) << test.readOnly;
        EXPECT_EQ(Content("flash:/keep.txt"), "one\r\ntwo\r\n") << test.readOnly;
        EXPECT_EQ(Names("flash"), test.names) << test.readOnly;
        EXPECT_EQ(Text(), (std::vector<std::string>{"new one", "two"})) << test.readOnly;
        FileIfaceAttributesSet(test.readOnly, 0, nullptr);
        FileIfaceDelete(test.readOnly, nullptr);
        Keys(ENTER + Ctrl('C') + "y");
        ASSERT_EQ(Editor(), nullptr) << test.readOnly;
    }
}

}  // namespace

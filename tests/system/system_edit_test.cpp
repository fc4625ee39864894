// The full-screen editor at the console of a booted unit, seen in a real
// 80 x 24 terminal: the screen it draws, the editing keys, blocks in reverse
// video, search and help, saving and leaving, the files it leaves behind
// and the EDIT command's refusals.
#include <memory>
#include <string>
#include <vector>

#include "file_interface.h"
#include "system_client.h"
#include "system_files.h"
#include "system_tmux.h"

namespace {

constexpr char PROMPT[] = "\r\nManager > ";
// What the terminal gets when the editor ends: the whole screen scrolls
// again, is cleared, autowrap is on and the cursor home.
constexpr char REGION_RESET[] = "\x1b[r";
constexpr char LEAVE[] = "\x1b[2J\x1b[?7h\x1b[1;1H";
constexpr auto CLIENT_LIMIT = std::chrono::seconds(20);

// The status line of an untitled text: the mode word, whether it was
// changed, the position field.
std::string status_f(const char *mode, bool modified, const char *position)
{
    return std::string("Ctrl+K+H = Help | File = untitled         | ") + mode + " | " +
           (modified ? "Modified" : "        ") + " |   " + position;
}

// One unit for the suite in its pane, started by the first test and
// logged in as manager; each test leaves the editor and puts back the
// terminal type it changes, so that the next finds the manager's prompt.
class SystemEditTest : public SystemTmuxTest {
protected:
    static void TearDownTestSuite()
    {
        if (shared_ != nullptr)
            SystemTmuxUnitEnd(shared_.get());
        shared_.reset();
    }
    void SetUp() override
    {
        if (shared_ == nullptr)
            shared_ = std::make_unique<systemTmuxUnitT>();
        tmux_ = shared_.get();
        SystemTmuxTest::SetUp();
        if (!tmux_->started)
            LaunchAndLogin();
    }

    static inline std::unique_ptr<systemTmuxUnitT> shared_;

    // Runs the command line that starts the editor and waits for its
    // status line.
    void Edit(const std::string &line)
    {
        Text(line);
        Keys({"Enter"});
        ASSERT_TRUE(ScreenHas("Ctrl+K+H = Help | File = ")) << line;
    }
    // The keys leave the editor: the terminal is given back and the prompt
    // follows.
    ::testing::AssertionResult Leaves(const std::vector<std::string> &keys)
    {
        const size_t from = Mark();
        Keys(keys);
        if (::testing::AssertionResult left = Shows(LEAVE, from); !left)
            return left;
        if (::testing::AssertionResult reset = Shows(REGION_RESET, from); !reset)
            return reset;
        return Shows(PROMPT, Output().find(LEAVE, from));
    }
    // The file on the unit holds exactly these bytes (read through a client
    // of the unit's file server).
    ::testing::AssertionResult FileHolds(const std::string &name, const std::string &bytes)
    {
        const int result = SystemClientRun(
            UnitId(),
            [&] {
                ASSERT_TRUE(FileInterfaceInitialise());
                const fileHandleT handle = FileIfaceOpen(name.c_str(), FILE_MODE_READ, nullptr);
                ASSERT_FALSE(FileIfaceHandleIsInvalid(handle)) << name;
                std::string content;
                char chunk[FILE_CHUNK_SIZE];
                uint32_t got = 0;
                while ((got = FileIfaceRead(handle, chunk, sizeof chunk, nullptr)) != 0)
                    content.append(chunk, got);
                FileIfaceClose(handle, nullptr);
                EXPECT_EQ(content, bytes) << name;
            },
            CLIENT_LIMIT);
        if (result != 0)
            return ::testing::AssertionFailure() << name << ": the client ended with " << result;
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult FileAbsent(const std::string &name)
    {
        const int result = SystemClientRun(
            UnitId(),
            [&] {
                ASSERT_TRUE(FileInterfaceInitialise());
                EXPECT_FALSE(FileIfaceExists(name.c_str(), nullptr)) << name;
            },
            CLIENT_LIMIT);
        if (result != 0)
            return ::testing::AssertionFailure() << name << ": the client ended with " << result;
        return ::testing::AssertionSuccess();
    }
};

TEST_F(SystemEditTest, UntitledTextKeysBlockSearchHelpAndAbort)
{
    const size_t from = Mark();
    Edit("EDIT");
    EXPECT_TRUE(Shows("\x1b[2J\x1b[1;23r", from));
    EXPECT_TRUE(RowIs(24, status_f("  Insert  ", false, "   1:1    ")));
    EXPECT_TRUE(AttributesHave(24, "\x1b[7mCtrl+K+H = Help"));
    EXPECT_TRUE(CursorAt("1,1"));
    for (int row = 1; row <= 23; ++row)
        EXPECT_EQ(Row(row), std::string(COLUMNS, ' ')) << "row " << row;

    // Typing, three Left keys and Enter split the line.
    Text("abcdef");
    Keys({"Left", "Left", "Left", "Enter"});
    EXPECT_TRUE(RowIs(1, "abc"));
    EXPECT_TRUE(RowIs(2, "def"));
    EXPECT_TRUE(RowIs(24, status_f("  Insert  ", true, "   2:1    ")));
    EXPECT_TRUE(CursorAt("2,1"));
    // DEL at column 1 joins the lines again; BS and LF do nothing.
    Keys({"BSpace"});
    EXPECT_TRUE(RowIs(1, "abcdef"));
    EXPECT_TRUE(RowIs(2, ""));
    Bytes("\x08\x0a");
    Keys({"C-o"});
    EXPECT_TRUE(RowIs(24, status_f("Overstrike", true, "   1:4    ")));
    EXPECT_TRUE(RowIs(1, "abcdef"));
    EXPECT_TRUE(RowIs(2, ""));
    EXPECT_TRUE(CursorAt("1,4"));
    Keys({"C-i"});
    EXPECT_TRUE(RowIs(24, status_f("  Insert  ", true, "   1:4    ")));

    // Ctrl+K and a plain letter do nothing; Ctrl+K Ctrl+B begins a block
    // that the Right keys show in reverse video.
    Keys({"C-k"});
    Text("B");
    Keys({"C-a", "Right"});
    EXPECT_TRUE(CursorAt("1,2"));
    EXPECT_TRUE(RowIs(1, "abcdef"));
    Keys({"C-k", "C-b", "Right", "Right", "Right"});
    EXPECT_TRUE(CursorAt("1,5"));
    EXPECT_TRUE(AttributesHave(1, "a\x1b[7mbcd\x1b["));
    // Copy, end of line, paste: the cursor stands on the pasted b.
    Keys({"C-k", "C-c", "C-e", "C-k", "C-v"});
    EXPECT_TRUE(RowIs(1, "abcdefbcd"));
    EXPECT_TRUE(CursorAt("1,7"));
    EXPECT_EQ(Attributes(1).find("\x1b[7m"), std::string::npos) << Visible(Attributes(1));

    // Search without case from the start of the line, then find again.
    Keys({"C-a", "C-k", "C-f"});
    EXPECT_TRUE(RowIs(24, "Search for ? "));
    EXPECT_TRUE(CursorAt("24,14"));
    Text("BCD");
    Keys({"Enter"});
    EXPECT_TRUE(CursorAt("1,2"));
    EXPECT_TRUE(RowIs(24, status_f("  Insert  ", true, "   1:2    ")));
    Keys({"C-l"});
    EXPECT_TRUE(CursorAt("1,7"));

    // The help screen ignores every key but Enter.
    Keys({"C-k", "C-h"});
    EXPECT_TRUE(RowIs(1, std::string(34, ' ') + "Edit V1.2"));
    EXPECT_TRUE(AttributesHave(1, "\x1b[1mEdit V1.2"));
    EXPECT_TRUE(RowIs(24, std::string(27, ' ') + "Press <RETURN> to continue"));
    EXPECT_EQ(Row(3).substr(0, 15), "Cursor Movement");
    EXPECT_EQ(Row(3).substr(40, 8), "Deletion");
    EXPECT_EQ(Row(4).substr(40, 35), "Ctrl+T ...... delete one word right");
    EXPECT_EQ(Row(22).substr(0, 25), "Ctrl+K+O .... open a file");
    Text("x");
    Keys({"C-y", "Enter"});
    EXPECT_TRUE(RowIs(1, "abcdefbcd"));
    EXPECT_TRUE(RowIs(24, status_f("  Insert  ", true, "   1:7    ")));

    // Ctrl+C on a modified text asks first; n keeps editing, y leaves.
    Keys({"C-c"});
    EXPECT_TRUE(RowIs(24, "Lose changes ( y/n ) ? "));
    EXPECT_TRUE(CursorAt("24,24"));
    Text("n");
    EXPECT_TRUE(RowIs(24, status_f("  Insert  ", true, "   1:7    ")));
    EXPECT_TRUE(CursorAt("1,7"));
    Keys({"C-c"});
    EXPECT_TRUE(RowIs(24, "Lose changes ( y/n ) ? "));
    EXPECT_TRUE(Leaves({"y"}));
}

TEST_F(SystemEditTest, SavedFilesHoldTheirLinesAndUnsavedChangesAreLost)
{
    // Saved with Ctrl+K Ctrl+X and y: every line ends in CR LF.
    Edit("EDIT flash:t.txt");
    Text("abc");
    Keys({"Enter"});
    Text("def");
    Keys({"C-k", "C-x"});
    EXPECT_TRUE(RowIs(24, "Save file ( y/n ) ? "));
    EXPECT_TRUE(CursorAt("24,21"));
    ASSERT_TRUE(Leaves({"y"}));
    const std::string shown = Command("SHOW FILE=flash:t.txt");
    EXPECT_NE(shown.find("1:abc\r\n2:def\r\n"), std::string::npos) << Visible(shown);
    EXPECT_TRUE(FileHolds("flash:t.txt", "abc\r\ndef\r\n"));

    // Opening the same file again from the editor: Enter on the empty name
    // keeps the current one.
    Edit("EDIT flash:t.txt");
    EXPECT_TRUE(RowIs(1, "abc"));
    EXPECT_TRUE(RowIs(2, "def"));
    Keys({"C-k", "C-o"});
    EXPECT_TRUE(RowIs(24, "Open another file ( y/n ) ? "));
    EXPECT_TRUE(CursorAt("24,29"));
    Text("y");
    EXPECT_TRUE(RowIs(24, "Open filename : "));
    EXPECT_TRUE(CursorAt("24,17"));
    Keys({"Enter"});
    EXPECT_TRUE(ScreenHas("Ctrl+K+H = Help"));
    EXPECT_TRUE(RowIs(1, "abc"));
    // On a changed text opening a file asks about saving first; n drops the
    // change, and the file read again is as it was.
    Text("x");
    EXPECT_TRUE(RowIs(1, "xabc"));
    Keys({"C-k", "C-o"});
    EXPECT_TRUE(RowIs(24, "Open another file ( y/n ) ? "));
    Text("y");
    EXPECT_TRUE(RowIs(24, "Save current file ( y/n ) ? "));
    EXPECT_TRUE(CursorAt("24,29"));
    Text("n");
    EXPECT_TRUE(RowIs(24, "Open filename : "));
    Keys({"Enter"});
    EXPECT_TRUE(RowIs(1, "abc"));
    // A change left with Ctrl+C and y is lost as well.
    Text("x");
    EXPECT_TRUE(RowIs(1, "xabc"));
    Keys({"C-c"});
    EXPECT_TRUE(RowIs(24, "Lose changes ( y/n ) ? "));
    ASSERT_TRUE(Leaves({"y"}));
    EXPECT_TRUE(FileHolds("flash:t.txt", "abc\r\ndef\r\n"));

    // A new file is made at once and gone again when nothing was saved.
    Edit("EDIT flash:new.txt");
    ASSERT_TRUE(Leaves({"C-c"}));
    EXPECT_TRUE(FileAbsent("flash:new.txt"));

    // An untitled text asks for a name; a name that is no text file is
    // refused and asked again, Ctrl+C keeps the text untitled.
    Edit("EDIT");
    Text("q");
    Keys({"C-k", "C-x"});
    EXPECT_TRUE(RowIs(24, "Save file ( y/n ) ? "));
    Text("y");
    EXPECT_TRUE(RowIs(24, "Enter filename : "));
    EXPECT_TRUE(CursorAt("24,18"));
    Text("x.rel");
    Keys({"Enter"});
    EXPECT_TRUE(RowIs(24, "The filename or file type is invalid.    Press <RETURN> to continue"));
    Keys({"Enter"});
    EXPECT_TRUE(RowIs(24, "Enter filename : "));
    Keys({"C-c"});
    EXPECT_TRUE(RowIs(24, status_f("  Insert  ", true, "   1:2    ")));
    Keys({"C-k", "C-x"});
    EXPECT_TRUE(RowIs(24, "Save file ( y/n ) ? "));
    Text("y");
    EXPECT_TRUE(RowIs(24, "Enter filename : "));
    Text("flash:u.txt");
    ASSERT_TRUE(Leaves({"Enter"}));
    EXPECT_TRUE(FileHolds("flash:u.txt", "q\r\n"));

    // A tab is shown as a blank and written back as it was; an empty file
    // is kept when nothing was saved.
    ASSERT_TRUE(
        SystemFilesPut(UnitId(), {{"flash:/tab.txt", "a\tb\r\n"}, {"flash:/empty.txt", ""}}));
    Edit("EDIT flash:tab.txt");
    EXPECT_TRUE(RowIs(1, "a b"));
    Keys({"C-e"});
    Text("c");
    EXPECT_TRUE(RowIs(1, "a bc"));
    Keys({"C-k", "C-x"});
    EXPECT_TRUE(RowIs(24, "Save file ( y/n ) ? "));
    ASSERT_TRUE(Leaves({"y"}));
    EXPECT_TRUE(FileHolds("flash:tab.txt", "a\tbc\r\n"));
    Edit("EDIT flash:empty.txt");
    ASSERT_TRUE(Leaves({"C-c"}));
    EXPECT_TRUE(FileHolds("flash:empty.txt", ""));
}

TEST_F(SystemEditTest, TheTextAreaScrollsAndPagesBelowTheStatusLine)
{
    std::string text;
    for (int line = 1; line <= 100; ++line)
        text += "line " + std::to_string(line) + "\r\n";
    ASSERT_TRUE(SystemFilesPut(UnitId(), {{"flash:/long.txt", text}}));
    Edit("EDIT flash:long.txt");
    EXPECT_TRUE(RowIs(1, "line 1"));
    EXPECT_TRUE(RowIs(23, "line 23"));
    // The status line on the file, changed or not, with the position.
    const auto status = [](bool modified, const std::string &position) {
        return std::string("Ctrl+K+H = Help | File = flash:/long.txt  |   Insert   | ") +
               (modified ? "Modified" : "        ") + " |   " + position;
    };

    // Down from row 23 scrolls the text area up by one line; the status
    // line stays.
    Keys(std::vector<std::string>(23, "Down"));
    EXPECT_TRUE(RowIs(23, "line 24"));
    EXPECT_TRUE(RowIs(1, "line 2"));
    EXPECT_TRUE(CursorAt("23,1"));
    EXPECT_TRUE(RowIs(24, status(false, "  24:1    ")));
    // Page down and up: 22 lines each way.
    Keys({"C-v"});
    EXPECT_TRUE(RowIs(23, "line 46"));
    EXPECT_TRUE(RowIs(1, "line 24"));
    Keys({"C-u"});
    EXPECT_TRUE(CursorAt("1,1"));
    EXPECT_TRUE(RowIs(1, "line 24"));
    EXPECT_TRUE(RowIs(24, status(false, "  24:1    ")));
    // Up on row 1 scrolls the text area down and draws the line at row 1.
    size_t from = Mark();
    Keys({"Up"});
    EXPECT_TRUE(RowIs(1, "line 23"));
    EXPECT_TRUE(RowIs(2, "line 24"));
    EXPECT_TRUE(RowIs(23, "line 45"));
    EXPECT_TRUE(Shows("\x1b[1;1H\x1bM", from));
    EXPECT_TRUE(RowIs(24, status(false, "  23:1    ")));
    // Ctrl+Z and Ctrl+X move by one line: the launcher hands them over as
    // keys, it is not suspended.
    Keys({"C-x", "C-x", "C-z"});
    EXPECT_TRUE(CursorAt("2,1"));
    EXPECT_TRUE(RowIs(24, status(false, "  24:1    ")));

    // Typing at screen column 80 moves the view one column to the right.
    Keys({"C-d"});
    EXPECT_TRUE(RowIs(23, "line 100"));
    EXPECT_TRUE(RowIs(1, "line 78"));
    Text(std::string(72, 'x'));
    EXPECT_TRUE(RowIs(23, "ine 100" + std::string(72, 'x')));
    EXPECT_TRUE(CursorAt("23,80"));
    EXPECT_TRUE(RowIs(24, status(true, " 100:81   ")));
    // Ctrl+E on the 80-character line: column 81 on the second page. Ctrl+A
    // reaches the unit as it is.
    Keys({"C-a"});
    EXPECT_TRUE(RowIs(23, "line 100" + std::string(72, 'x')));
    Keys({"C-e"});
    EXPECT_TRUE(RowIs(23, ""));
    EXPECT_TRUE(CursorAt("23,1"));
    EXPECT_TRUE(RowIs(24, status(true, " 100:81   ")));

    // Left without saving, for the suite's next test.
    Keys({"C-c"});
    EXPECT_TRUE(RowIs(24, "Lose changes ( y/n ) ? "));
    EXPECT_TRUE(Leaves({"y"}));
}

TEST_F(SystemEditTest, TheCommandRefusesWhatCannotBeEdited)
{
    // At the console '?' is the help key: the line goes to the parser's
    // help and comes back for more typing, and no editor starts.
    size_t from = Mark();
    Text("EDIT ?");
    EXPECT_TRUE(Shows("\r\n Options : none\r\n", from));
    EXPECT_TRUE(Shows(std::string(PROMPT) + "EDIT ", from));
    Keys({"C-u"});
    // A script line reaches the command's own syntax message.
    ASSERT_TRUE(SystemFilesPut(UnitId(), {{"flash:/q.scp", "edit ? x\r\n"},
                                         {"flash:/wide.txt", std::string(1001, 'w') + "\r\n"}}));
    from = Mark();
    Command("ACTIVATE SCRIPT=flash:q.scp");
    EXPECT_TRUE(Shows("\r\nError (3036287): Syntax : EDIT [ filename ].\r\n", from));
    EXPECT_TRUE(Shows("Script complete.", from));

    struct caseT {
        const char *line;
        const char *message;
    };
    const caseT cases[] = {
        {"EDIT=x", "Error (3036005): A value was given for parameter EDIT, but it does not accept "
                   "values."},
        {"EDIT a.txt=x", "Error (3036005): A value was given for parameter filename, but it does "
                         "not accept values."},
        {"EDIT flash:x.rel", "Error (3036285): This file is not a text file and can't be edited."},
        {"EDIT flash:a*.txt", "Error (3036284): The filename given is invalid."},
        // A line longer than the editor holds would come back broken up.
        {"EDIT flash:wide.txt", "Error (3036285): This file is not a text file and can't be "
                                "edited."},
    };
    for (const caseT &c : cases) {
        const std::string shown = Command(c.line);
        EXPECT_NE(shown.find(std::string("\r\n") + c.message + "\r\n"), std::string::npos)
            << c.line << ":\n" << Visible(shown);
    }
    std::string shown = Command("SET ASYN TYPE=DUMB");
    EXPECT_NE(shown.find("\r\nInfo ("), std::string::npos) << Visible(shown);
    shown = Command("EDIT");
    EXPECT_NE(shown.find("\r\nError (3036286): The terminal type for this TTY is set to dumb.\r\n"),
              std::string::npos)
        << Visible(shown);
    // The terminal's type back for the suite's next test.
    shown = Command("SET ASYN TYPE=VT100");
    EXPECT_NE(shown.find("\r\nInfo ("), std::string::npos) << Visible(shown);
}

}  // namespace

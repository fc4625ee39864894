// The line editor as a terminal's user sees it: keys typed on a session at
// the command line, what the terminal is sent back for them, the line they
// leave, history recall, help hand-over, aliases, and the editor's limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cmd.h"
#include "cmd_driver.h"
#include "mono.h"
#include "shim_thread.h"
#include "mib_ii.h"
#include "sysmod.h"
#include "tty.h"
#include "tty_alias.h"
#include "tty_input.h"
#include "tty_int.h"
#include "tty_owner.h"
#include "utllist.h"
#include "utlpkt.h"
#include "utlprint.h"

namespace {

constexpr char PROMPT[] = "Manager sw1> ";  // 13 columns
constexpr uint32_t PROMPT_COLUMNS = sizeof PROMPT - 1;

// The owner's end: every write as it came, and the lines a dialogue got.
std::vector<std::string> writes_f;
std::vector<std::string> lines_f;

uint32_t ownerWrite(uint32_t, switchPktT *chain)
{
    writes_f.push_back(TtyChainTake(chain));
    return 1;
}

uint32_t lineTake(uint32_t, const char *line)
{
    lines_f.emplace_back(line);
    return 0;
}

class ttyInputTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        // Lines run as soon as they are queued.
        shell_ = cmdThreadRecord_g;
        cmdThreadRecord_g = nullptr;
        ttyModuleInit();
        sysGroupTextSet(&sysGroup_g.sysName, "sw1", 3);
        writes_f.clear();
        lines_f.clear();
        ttySessionParamsT params{};
        params.state = TTY_STATE_COMMAND;
        params.ownerModule = TTY_OWNER_TERMINAL_SERVER;
        params.kind = TTY_KIND_ASYN;
        params.writeFn = ownerWrite;
        tty_ = ttyAttach(&params);
        ttySecureSet(tty_, 0);
        ttyPrivilegeSet(tty_, 1);
        ttyPromptPrint(tty_);
        Written();
    }
    void TearDown() override
    {
        ttyReset();
        cmdThreadRecord_g = shell_;
    }

    // Delivers the bytes in one buffer, as an owner does, and runs the main
    // loop's service until the output is written.
    void Type(const std::string &bytes) const
    {
        ASSERT_LE(bytes.size() + sizeof(switchPktT), MONO_APP_BUFFER_USER_SIZE);
        ttyReceive(tty_, TtyReceivedMake(bytes));
        Serve();
    }
    static void Serve()
    {
        TtyServe();
    }
    static std::string Written()
    {
        Serve();
        std::string joined;
        for (const std::string &chunk : writes_f)
            joined += chunk;
        writes_f.clear();
        return joined;
    }
    // The line being edited and how many of its characters follow the cursor.
    struct lineT {
        std::string text;
        uint32_t afterCursor;
        bool operator==(const lineT &) const = default;
    };
    lineT Line() const
    {
        ttyInputStateT *state = ttyInputStateGet(tty_);
        lineT line{state->line, state->end - state->cursor};
        monoAppBufferFree(state);
        return line;
    }
    ttySessionT *Session() const { return ttySessionFind(tty_); }

    uint32_t tty_ = 0;
    threadRecordT *shell_ = nullptr;
};

TEST_F(ttyInputTest, EditingKeysChangeTheLineAndMoveTheCursor)
{
    struct caseT {
        const char *typed;
        const char *echo;
        const char *line;
        uint32_t afterCursor;
    };
    const caseT cases[] = {
        {"abc\b", "abc\b \b", "ab", 0},
        {"abc\x7f", "abc\b \b", "ab", 0},
        {"\b\x7f", "", "", 0},
        {"abc\x01", "abc\r\r\x1b[13C", "abc", 3},
        {"abc\x1b[2~", "abc\r\r\x1b[13C", "abc", 3},
        {"abc\x01\x05", "abc\r\r\x1b[13C\r\r\x1b[16C", "abc", 0},
        {"abc\x01\x1b[5~", "abc\r\r\x1b[13C\r\r\x1b[16C", "abc", 0},
        {"abc\x1b[3~\x1b[6~", "abc", "abc", 0},
        {"abc\x1b[D\x1b[D", "abc\b\b", "abc", 2},
        {"abc\x1b[D\x1b[D\x1b[C", "abc\b\bb", "abc", 1},
        {"abc\x1b[C", "abc", "abc", 0},
        {"abc\x1b[DX", "abc\bX\x1b" "7c\x1b" "8", "abXc", 1},
        {"abc\x1b[D\x0fX", "abc\bX", "abX", 0},
        {"abc\x1b[D\x0f\x0fX", "abc\bX\x1b" "7c\x1b" "8", "abXc", 1},
        {"ab\x1b[D\b", "ab\b\b\x1b[K\x1b" "7b\x1b" "8", "b", 1},
        {"abc\x15", "abc\x1b[2K\rManager sw1> ", "", 0},
        {"\x9b" "Dab\x9b" "D", "ab\b", "ab", 1},
    };
    for (const caseT &c : cases) {
        Type(c.typed);
        EXPECT_EQ(Written(), c.echo) << c.typed;
        EXPECT_EQ(Line(), (lineT{c.line, c.afterCursor})) << c.typed;
        Type("\x15");  // a fresh line for the next case
        Written();
        Session()->editMode = 1;
    }
}

TEST_F(ttyInputTest, RowBoundariesOnBothTerminalTypes)
{
    const std::string full(80 - PROMPT_COLUMNS, 'a');  // fills the prompt row
    struct caseT {
        uint8_t terminal;
        std::string typed;
        std::string echo;
    };
    const std::string rest = full.substr(0, full.size() - 1);
    const caseT cases[] = {
        {1, full + "b", full + "\r\nb"},
        {0, full + "b", full + "\r\nb"},
        // Back over the row boundary: column 80 of the row above.
        {1, full + "\b", full + "\r\n\r\x1b[A\r\x1b[80C \r\x1b[80C"},
        // A dumb terminal cannot go up: prompt and line again.
        {0, full + "\b", full + "\r\n\r\n" + PROMPT + rest},
        {0, "ab\b", "ab\b \b"},
        // Cursor right and left across the boundary.
        {1, full + "b\x1b[D\x1b[D\x1b[C\x1b[C",
         full + "\r\nb\b\r\x1b[A\r\x1b[80C\r\nb"},
        // Insert before the boundary pushes a character onto the next row:
        // the rows are written out and the cursor goes back up.
        {1, full + "b\x1b[D\x1b[D\x1b[DX",
         full + "\r\nb\b\r\x1b[A\r\x1b[80C\b" "Xa\r\nab\r\x1b[A\r\x1b[79C"},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.typed));
        ttyTerminalTypeSet(tty_, c.terminal);
        Type(c.typed);
        EXPECT_EQ(Written(), c.echo);
        Type("\x15");
        Written();
    }
}

TEST_F(ttyInputTest, DeleteInsideATwoRowLineRedrawsBothRows)
{
    const std::string full(80 - PROMPT_COLUMNS, 'a');
    Type(full + "bcd");
    // The cursor on the last 'a' of the first row, then delete the one
    // before it: 'b' moves up into column 80.
    Type("\x1b[D\x1b[D\x1b[D\x1b[D");
    Written();
    Type("\x7f");
    EXPECT_EQ(Written(), "\b\x1b[K\x1b" "7ab\r\n\x1b[Kcd\x1b" "8");
    EXPECT_EQ(Line(), (lineT{full.substr(1) + "bcd", 4}));
}

TEST_F(ttyInputTest, ALineKeepsAThousandCharactersAndOverwritesWhenFull)
{
    ttyPromptModeSet(tty_, TTY_PROMPT_NONE);
    Type("\x15");
    Written();
    Type(std::string(999, 'a'));
    Written();
    Type("bc");
    EXPECT_EQ(Written(), "b") << "the 1001st character is neither echoed";
    EXPECT_EQ(Line().text, std::string(999, 'a') + "b") << "nor stored";
    Type("\x1b[DX");
    EXPECT_EQ(Written(), "\b") << "insert into a full line is refused";
    Type("\x0fZ");
    EXPECT_EQ(Written(), "Z");
    EXPECT_EQ(Line().text, std::string(999, 'a') + "Z");
}

TEST_F(ttyInputTest, BufferIsEditedInSlicesEachEchoedAsOneWrite)
{
    // Without a prompt the line starts in column 1.
    ttyPromptModeSet(tty_, TTY_PROMPT_NONE);
    Type("\x15");
    Written();
    Type(std::string(1900, 'a') + std::string(6, '\x7f'));
    Serve();
    std::string first;
    for (uint32_t i = 1; i <= 997; ++i)
        first += i % 80 == 0 ? "a\r\n" : "a";
    std::string last;
    for (int i = 0; i < 6; ++i)
        last += "\b \b";
    // The second slice holds the rest of the letters and the deletes: one write.
    EXPECT_EQ(writes_f, (std::vector<std::string>{first, "aaa" + last}));
    EXPECT_EQ(Line().text, std::string(994, 'a'));
}

TEST_F(ttyInputTest, IdentifiedVt100EditsLikeOne)
{
    ttyTerminalTypeSet(tty_, 0);
    Type("abc\x01");
    EXPECT_EQ(Written(), "abc") << "a dumb terminal has no cursor control";
    Type("\x1b[?1;2c\x01");
    EXPECT_EQ(Written(), "\r\r\x1b[13C");
    uint8_t type = 0;
    ttyTerminalTypeGet(tty_, &type);
    EXPECT_EQ(type, 1u);
}

TEST_F(ttyInputTest, HistoryRecallWalksNewestToOldestAndBack)
{
    for (const char *command : {"one\r", "two\r", "three\r", "THREE\r"})
        Type(command);
    ASSERT_EQ(Session()->historyCount, 3u) << "the same command in other case is kept once";
    Written();
    for (const char *previous : {"\x02", "\x1b" "A", "\x1b[A", "\x9b" "A"}) {
        SCOPED_TRACE(::testing::PrintToString(previous));
        Type(previous);
        EXPECT_EQ(Written(), std::string("\x1b[2K\r") + PROMPT + "three");
        EXPECT_EQ(Line().text, "three");
        Type(previous);
        EXPECT_EQ(Line().text, "two");
        Type(previous);
        EXPECT_EQ(Line().text, "one");
        Type(previous);
        EXPECT_EQ(Line().text, "") << "past the oldest";
        Written();
        Type(previous);
        EXPECT_EQ(Written(), "") << "nothing further back";
        Type("\x06");
        EXPECT_EQ(Written(), std::string("\x1b[2K\r") + PROMPT + "one");
        Type("\x06\x06\x06");
        EXPECT_EQ(Line().text, "") << "past the newest";
        EXPECT_EQ(Session()->historyPosition, nullptr);
        Type("\x15");
        Written();
    }
}

TEST_F(ttyInputTest, HistorySelectionListsNumberedEntriesAndPutsTheChosenOneOnTheLine)
{
    for (const char *command : {"one\r", "two\r"})
        Type(command);
    Written();
    ttyHistorySelect(tty_, tty_, 10);
    const std::string listing = Written();
    const size_t one = listing.find("  one\r\n");
    const size_t two = listing.find("  two\r\n");
    ASSERT_NE(one, std::string::npos) << listing;
    ASSERT_NE(two, std::string::npos) << listing;
    EXPECT_LT(one, two) << "oldest first";
    EXPECT_NE(listing.find("Enter command number> ", two), std::string::npos) << listing;
    // The number in front of "one" chooses it.
    const size_t lineStart = listing.rfind('\n', one) + 1;
    Type(listing.substr(lineStart, one - lineStart) + "\r");
    EXPECT_EQ(Line().text, "one");
    Type("\x15");
    Written();
    Type("99\r");
    EXPECT_EQ(Line().text, "") << "an unknown number puts nothing on the line";
}

TEST_F(ttyInputTest, HistoryListingMasksSecretValuesButRecallsTheLineWhole)
{
    Type("add user=alice password=secret1 privilege=user\r");
    Type("set user=alice pa=\"secret 2\"\r");
    Written();
    ttyHistorySelect(tty_, tty_, 10);
    const std::string listing = Written();
    EXPECT_EQ(listing.find("secret"), std::string::npos) << listing;
    EXPECT_NE(listing.find("  add user=alice password=******** privilege=user\r\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("  set user=alice pa=********\r\n"), std::string::npos) << listing;
    const size_t entry = listing.find("  add user=alice");
    const size_t lineStart = listing.rfind('\n', entry) + 1;
    Type(listing.substr(lineStart, entry - lineStart) + "\r");
    EXPECT_EQ(Line().text, "add user=alice password=secret1 privilege=user");
    Type("\x15");
    Written();
}

TEST_F(ttyInputTest, HistorySearchFindsTheNewestEntryBeginningWithTheLine)
{
    for (const char *command : {"tab\r", "three\r", "two\r", "other\r"})
        Type(command);
    Written();
    Type("TH\x12");
    EXPECT_EQ(Written(), std::string("TH\x1b[2K\r") + PROMPT + "three");
    EXPECT_EQ(Line().text, "three");
    Type("\x15x\x12");
    EXPECT_EQ(Line().text, "x") << "no match leaves the line";
    // A dialogue has no recall.
    Type("\x15");
    ttyInputHandlerSet(tty_, lineTake, 0);
    Type("t\x12\x02");
    EXPECT_EQ(Line().text, "t");
}

TEST_F(ttyInputTest, HelpHandsTheLineOverAndGivesItBack)
{
    // A verb whose options fit one page.
    Type("stop ?");
    const std::string output = Written();
    const std::string back = std::string("\r\n") + PROMPT + "stop ";
    ASSERT_GE(output.size(), back.size());
    EXPECT_EQ(output.rfind("stop \r\n", 0), 0u) << output;
    EXPECT_EQ(output.substr(output.size() - back.size()), back) << output;
    EXPECT_GT(output.size(), std::string("stop \r\n").size() + back.size()) << "help was printed";
    EXPECT_EQ(Line(), (lineT{"stop ", 0}));

    // At the password prompt '?' is a character like any other.
    Type("\x15");
    ttyInputHandlerSet(tty_, lineTake, 0);
    ttyPromptModeSet(tty_, 4);
    ttyEchoSet(tty_, 0);
    Written();
    Type("a?b\t\r");
    EXPECT_EQ(Written(), "");
    EXPECT_EQ(lines_f, std::vector<std::string>{"a?b\t\r"});
}

TEST_F(ttyInputTest, EmptyEnterGivesANewPromptWithoutTheCommandProcessor)
{
    Type("\r\r");
    EXPECT_EQ(Written(), std::string("\r\n\r\n") + PROMPT + "\r\n\r\n" + PROMPT);
}

TEST_F(ttyInputTest, ControlQDropsQueuedOutputAndShowsThePrompt)
{
    ttyCommandBusySet(tty_, 1);
    utlPrint(tty_, "waiting output");
    utlPrintFlush();
    ttyCommandBusySet(tty_, 0);
    ASSERT_EQ(ttyOutputQueueEmpty(tty_), 0u);
    Type("\x11");
    EXPECT_EQ(Written(), std::string("\r\n") + PROMPT);
}

// Aliases as the alias commands leave them in the list.
class ttyAliasExpandTest : public ttyInputTest {
protected:
    void Add(const char *name, const char *string)
    {
        auto &alias = aliases_.emplace_back();
        alias.nameLength = static_cast<uint32_t>(std::strlen(name));
        alias.stringLength = static_cast<uint32_t>(std::strlen(string));
        std::strcpy(alias.name, name);
        std::strcpy(alias.string, string);
    }
    void TearDown() override
    {
        for (ttyAliasT &alias : aliases_)
            utlListFindRemove(ttyAliasList_g, reinterpret_cast<uintptr_t>(&alias));
        ttyAliasCount_g = 0;
        ttyInputTest::TearDown();
    }
    std::string Expand(const std::string &line)
    {
        for (ttyAliasT &alias : aliases_) {
            if (utlListFindMatch(ttyAliasList_g, reinterpret_cast<uintptr_t>(&alias)) == 0) {
                utlListAdd(ttyAliasList_g, reinterpret_cast<uintptr_t>(&alias));
                ++ttyAliasCount_g;
            }
        }
        auto *record = static_cast<cmdQueuedCommandT *>(monoAppBufferGet());
        std::memset(record, 0, sizeof(*record));
        std::memcpy(record->text, line.data(), line.size());
        record->text[line.size()] = '\r';
        record->textStart = record->text;
        record->length = static_cast<uint16_t>(line.size() + 1);
        record->writePosition = record->text + line.size();
        ttyAliasExpand(record);
        std::string expanded(record->text, record->length);
        EXPECT_EQ(record->text[record->length], '\0');
        EXPECT_EQ(record->writePosition, record->text + record->length - 1);
        monoAppBufferFree(record);
        return expanded;
    }
    std::vector<ttyAliasT> aliases_ = std::vector<ttyAliasT>();
};

TEST_F(ttyAliasExpandTest, NamesStandingAsWordsAreReplaced)
{
    aliases_.reserve(4);
    Add("x", "ip=");
    Add("sh", "show");
    Add("long", std::string(990, 'L').c_str());
    struct caseT {
        const char *line;
        std::string expanded;
    };
    const caseT cases[] = {
        {"x1.2.3.4", "ip=1.2.3.4\r"},
        {"sh ip", "show ip\r"},
        {"SH", "show\r"},
        {"shx", "shx\r"},
        {"a sh", "a show\r"},
        {"ash", "ash\r"},
        {"shx sh", "shx sh\r"},  // only the first occurrence counts
        {"long", std::string(990, 'L') + "\r"},
        {"long 1234567890", "long 1234567890\r"},  // would pass 1000 characters
    };
    for (const caseT &c : cases)
        EXPECT_EQ(Expand(c.line), c.expanded) << c.line;
}

// A dialogue's handler that ends the session, as a network login does
// once its last attempt fails.
uint32_t endingHandler(uint32_t tty, const char *line)
{
    lines_f.emplace_back(line);
    ttySessionDestroy(tty);
    return 0;
}

TEST_F(ttyInputTest, ASessionEndedByItsHandlerIsNotTouchedAgain)
{
    ttyInputHandlerSet(tty_, endingHandler, 0);
    const uint32_t before = monoAppBufferFreeCountGet();
    Type("bad\rmore");
    EXPECT_EQ(lines_f, std::vector<std::string>{"bad\r"}) << "the rest of the buffer is not edited";
    EXPECT_EQ(ttySessionFind(tty_), nullptr);
    // The received buffer, the line and its echo all went back (and what
    // the session held with them).
    EXPECT_GE(monoAppBufferFreeCountGet(), before);
}

// A dialogue that keeps where its line was.
const char *passwordSeen_f = nullptr;
uint32_t passwordHandler(uint32_t, const char *line)
{
    passwordSeen_f = line;
    return 0;
}

TEST_F(ttyInputTest, APasswordLeavesNothingInThePool)
{
    ttyInputHandlerSet(tty_, passwordHandler, 0);
    ttyEchoSet(tty_, 0);
    Type("secret");
    const char *edited = Session()->lineBuffer->text;
    Type("\r");
    ASSERT_NE(passwordSeen_f, nullptr);
    EXPECT_EQ(std::string(edited, 6), std::string(6, '\0')) << "the line buffer was zeroed";
    EXPECT_EQ(std::string(passwordSeen_f, 6), std::string(6, '\0')) << "the handed-on record was zeroed";
}

TEST_F(ttyInputTest, ARestoredLineIsCutAtAThousandCharacters)
{
    const std::string longText(1500, 'r');
    ttyInputLineRestore(tty_, longText.c_str());
    const std::string shown = Written();
    EXPECT_EQ(Line().text, std::string(1000, 'r'));
    const std::string prompt = std::string("\r\n") + PROMPT;
    ASSERT_EQ(shown.rfind(prompt, 0), 0u);
    EXPECT_EQ(std::count(shown.begin() + prompt.size(), shown.end(), 'r'), 1000);
}

TEST(ttyEchoTest, TheEchoBufferIsNeverOverrun)
{
    ttyEchoDiscard();
    const std::string text(1000, 'e');
    ttyEchoAdd(text.data(), 1000);
    EXPECT_TRUE(ttyEchoRoom());
    ttyEchoAdd(text.data(), 400);
    EXPECT_FALSE(ttyEchoRoom()) << "actions stop adding past 1017 bytes";
    ttyEchoAdd(text.data(), 10);
    EXPECT_EQ(ttyEchoPosition_g, TTY_ECHO_SIZE);
    ttyEchoString("more");
    EXPECT_EQ(ttyEchoPosition_g, TTY_ECHO_SIZE);
    ttyEchoDiscard();
}

}  // namespace

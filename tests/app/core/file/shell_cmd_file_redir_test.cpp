// CREATE FILE, ADD FILE, RESET FILE and SHOW FILE PERMANENTREDIRECT typed at
// the console, with the redirection's terminal session served as the main
// loop would and its file on the file server's real flash volume.
#include <gtest/gtest.h>

#include <string>

#include "file_test_secure.h"
#include "file_test_unit.h"
#include "shell_cmd_file_redir.h"
#include "sys.h"
#include "tty.h"
#include "tty_owner.h"
#include "utltimer.h"

namespace {

// The session commands are typed at: a number above those the redirections'
// own sessions take (the lowest free ones from 16).
constexpr uint16_t ISSUER = 100;
const std::string SUCCESS = "\r\nInfo (1056003): Operation successful.\r\n";
const std::string NOTHING = "\r\nInfo (1056060): Nothing to display.\r\n";
const std::string RULE = std::string(79, '-') + "\r\n";
// What SHOW TIME prints begins with its message's code.
const std::string TIME_SHOWN = "Info (1034";

class redirTest : public fileUnitTest {
protected:
    void SetUp() override
    {
        fileUnitTest::SetUp();
        // The File module's start: the empty list and its timer queue.
        redirInit();
        FileIfaceDeleteMatching("flash:/*.*", nullptr);
    }
    void TearDown() override
    {
        // No redirection outlives its test.
        Run("reset file");
        fileUnitTest::TearDown();
    }

    static std::string Run(const std::string &line)
    {
        return cmdDriverRun(line, {ISSUER}).text(ISSUER);
    }
    // The main loop: sessions' output written, then `ticks` ticks of the
    // redirections' timer queue; what the console got meanwhile.
    static std::string Serve(uint32_t ticks = 2)
    {
        TtyServe();
        for (uint32_t i = 0; i < ticks; ++i) {
            sysTimerFlagsSet(UTL_TIMER_FLAG_TICK_20MS);
            utlTimerProcess();
            for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0;
                 ++pass)
                utlTimerProcess();
            TtyServe();
        }
        return cmdDriverCollect().text(ISSUER);
    }
};

// Counts the times `part` occurs in `text`.
size_t Count(const std::string &text, const std::string &part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(redirTest, CreateFileWritesTheOutputAndClosesOneTickLater)
{
    EXPECT_EQ(Run("CREATE FILE FILE=out.txt COMMAND=\"show time\""), SUCCESS);
    // Until the close timer has run the redirection is open.
    EXPECT_NE(Run("show file permanentredirect").find("out.txt"), std::string::npos);
    EXPECT_EQ(Serve(), "");
    EXPECT_EQ(Run("show file permanentredirect"), NOTHING);
    const std::string written = Content("flash:/out.txt");
    EXPECT_NE(written.find(TIME_SHOWN), std::string::npos) << written;
    EXPECT_EQ(written.find('\x1a'), std::string::npos);
    EXPECT_EQ(written.find("Operation successful"), std::string::npos) << written;
}

TEST_F(redirTest, CreateFileRefusals)
{
    Make("flash:/old.txt", "kept");
    struct caseT {
        const char *line;
        std::string shown;
    };
    const caseT cases[] = {
        {"create file=out.cfg command=\"show time\"",
         "\r\nError (3056061): .TXT extension not found.\r\n"},
        {"create file=out.txt script=x.txt",
         "\r\nError (3056061): .SCP or .CFG extension not found.\r\n"},
        {"create file=out.txt command=\"show time\" script=x.scp",
         "\r\nError (3056093): Parameters COMMAND and SCRIPT are mutually exclusive.\r\n"},
        {"create file=out.txt", "\r\nError (3056059): Parameter COMMAND was required in the "
                                "command line but not given.\r\n"},
        {"create file=old.txt command=\"show time\"",
         "\r\nError (3056063): old.txt already exists.\r\n"},
        {"create file=out.txt script=none.scp", "\r\nError (3056061): none.scp not found.\r\n"},
    };
    for (const caseT &c : cases) {
        EXPECT_EQ(Run(c.line), c.shown) << c.line;
        EXPECT_EQ(Run("show file permanentredirect"), NOTHING) << c.line;
    }
    Serve();
    EXPECT_EQ(Content("flash:/old.txt"), "kept");
    // A start that failed leaves no file behind.
    EXPECT_FALSE(FileIfaceExists("flash:/out.txt", nullptr));

    EXPECT_EQ(Run("create file=old.txt command=\"show time\" force"), SUCCESS);
    Serve();
    const std::string recreated = Content("flash:/old.txt");
    EXPECT_EQ(recreated.find("kept"), std::string::npos) << recreated;
    EXPECT_NE(recreated.find(TIME_SHOWN), std::string::npos) << recreated;
}

// ADD FILE appends without rewriting what the file holds, and refuses a
// file already at its limit, quoting the real size and leaving it alone.
TEST_F(redirTest, AddFileAppendsAndRefusesAFileAtItsLimit)
{
    Make("flash:/log.txt", "earlier\r\n");
    EXPECT_EQ(Run("add file=log.txt command=\"show time\""), SUCCESS);
    Serve();
    const std::string appended = Content("flash:/log.txt");
    EXPECT_EQ(appended.rfind("earlier\r\n", 0), 0u) << appended;
    EXPECT_NE(appended.find(TIME_SHOWN), std::string::npos) << appended;

    const std::string full(204800, 'x');
    Make("flash:/full.txt", full);
    EXPECT_EQ(
        Run("add file=full.txt command=\"show time\""),
        "\r\nError (3056291): full.txt operation failed. The file is already 204800 bytes.\r\n");
    EXPECT_EQ(Run("add file=log.txt command=\"show time\" limit=5"),
              "\r\nError (3056291): log.txt operation failed. The file is already " +
                  std::to_string(appended.size()) + " bytes.\r\n");
    Serve();
    EXPECT_EQ(Content("flash:/full.txt"), full);
    EXPECT_EQ(Content("flash:/log.txt"), appended);
}

// Output past the limit is dropped and the file ends exactly at it, also
// when the limit falls inside an append.
TEST_F(redirTest, OutputIsCutAtTheLimit)
{
    EXPECT_EQ(Run("create file=cut.txt command=\"show time\" limit=10"), SUCCESS);
    Serve();
    const std::string cut = Content("flash:/cut.txt");
    EXPECT_EQ(cut.size(), 10u) << cut;

    Make("flash:/more.txt", "1234");
    EXPECT_EQ(Run("add file=more.txt command=\"show time\" limit=7"), SUCCESS);
    Serve();
    EXPECT_EQ(Content("flash:/more.txt"), "1234" + cut.substr(0, 3));
}

// Every line of the script runs into the file; a line of 335 characters
// runs as one command, a longer one is cut there and its rest skipped.
TEST_F(redirTest, ScriptRunsEachLineIntoTheFile)
{
    std::string longLine = "show time";
    longLine += std::string(335 - longLine.size() - 1, ' ') + "x";
    ASSERT_EQ(longLine.size(), 335u);
    const std::string cutLine = "show time" + std::string(326, ' ') + "reset file";
    ASSERT_EQ(cutLine.substr(0, 335).find("reset"), std::string::npos);
    Make("flash:/x.scp",
         "show time\n\n" + longLine + "\nshow file permanentredirect\n" + cutLine + "\n");
    EXPECT_EQ(Run("create file=out.txt script=x.scp"), SUCCESS);
    EXPECT_NE(Run("show file permanentredirect").find("out.txt"), std::string::npos);
    Serve();
    const std::string written = Content("flash:/out.txt");
    const size_t first = written.find(TIME_SHOWN);
    ASSERT_NE(first, std::string::npos) << written;
    // The long line reached the parser whole: its last word is refused as
    // a parameter of SHOW TIME, which therefore ran only once.
    EXPECT_NE(written.find("The string \"x\" was not recognised as a parameter for this command."),
              std::string::npos)
        << written;
    // The first line and the cut line ran SHOW TIME; the cut-off RESET FILE
    // did not run, the redirection stayed open to its timer.
    EXPECT_EQ(Count(written, TIME_SHOWN), 2u) << written;
    // The redirection listed itself while it ran.
    EXPECT_NE(written.find("Device  Current  Limit    File\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("  204800  out.txt\r\n"), std::string::npos) << written;
    EXPECT_EQ(Run("show file permanentredirect"), NOTHING);
}

TEST_F(redirTest, PermanentRedirectionStaysOpenUntilReset)
{
    EXPECT_EQ(Run("create file=out.txt command=\"show time\" permanentredirect limit=5000"),
              SUCCESS);
    Serve();
    EXPECT_EQ(Run("add file=out.txt command=\"show time\" permanentredirect"), SUCCESS);
    EXPECT_EQ(Run("add file=out.txt command=\"show time\""),
              "\r\nInfo (1056063): Redirection to out.txt already exists.\r\n");
    EXPECT_EQ(Run("create file=out.txt command=\"show time\" permanentredirect"),
              "\r\nInfo (1056063): Redirection to out.txt already exists.\r\n");
    Serve();
    const std::string written = Content("flash:/out.txt");
    const size_t first = written.find(TIME_SHOWN);
    ASSERT_NE(first, std::string::npos) << written;
    EXPECT_NE(written.find(TIME_SHOWN, first + 1), std::string::npos) << written;

    const std::string table = Run("show file permanentredirect");
    const std::string size = std::to_string(written.size());
    EXPECT_EQ(
        table.rfind(
            "\r\nDevice  Current  Limit    File\r\nIndex   Size                  \r\n" + RULE, 0),
        0u)
        << table;
    EXPECT_NE(
        table.find(std::string(7 - size.size(), ' ') + size + "     5000  out.txt\r\n" + RULE),
        std::string::npos)
        << table;

    const std::string detail = Run("show file=out.txt permanentredirect");
    EXPECT_NE(detail.find("File............ out.txt\r\n"), std::string::npos) << detail;
    EXPECT_NE(detail.find("Current size.... " + size + "\r\nLimit........... 5000\r\n"),
              std::string::npos)
        << detail;
    EXPECT_NE(
        detail.find(
            "Input(s)........ COMMAND=\"show time\"\r\n                 COMMAND=\"show time\"\r\n"),
        std::string::npos)
        << detail;

    EXPECT_EQ(Run("reset file=other.txt"), "\r\nError (3056061): other.txt not found.\r\n");
    EXPECT_EQ(Run("RESET FILE FILE=OUT.TXT"),
              "\r\nInfo (1056278): out.txt redirection - operation complete.\r\n");
    EXPECT_EQ(Run("show file permanentredirect"), NOTHING);
    EXPECT_EQ(
        Run("reset file"),
        "\r\nError (3056291): RESET FILE operation failed. No files are currently redirected.\r\n");
    // Closed: later output goes nowhere near the file.
    EXPECT_EQ(Content("flash:/out.txt"), written);
}

// Joined inputs are listed until the next would not fit in the text, which
// then ends with "+ More commands" and lists nothing more.
TEST_F(redirTest, InputsTextEndsWithMoreCommandsWhenFull)
{
    EXPECT_EQ(Run("create file=out.txt command=\"show time\" permanentredirect"), SUCCESS);
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(Run("add file=out.txt command=\"show file permanentredirect\" permanentredirect"),
                  SUCCESS);
    Serve();
    const std::string detail = Run("show file=out.txt permanentredirect");
    const std::string more = "+ More commands\r\n\r\n";
    ASSERT_GE(detail.size(), more.size());
    EXPECT_EQ(detail.substr(detail.size() - more.size()), more) << detail;
    EXPECT_EQ(detail.find("+ More"), detail.rfind("+ More"));
    const size_t inputs = detail.find("Input(s)........ ");
    ASSERT_NE(inputs, std::string::npos);
    EXPECT_LE(detail.size() - inputs - 17 - 2, 1000u);
}

// An ordinary redirection joined by ADD FILE before it closed waits for
// the end of both inputs.
TEST_F(redirTest, JoinedOrdinaryRedirectionClosesAfterItsLastInput)
{
    EXPECT_EQ(Run("create file=out.txt command=\"show time\""), SUCCESS);
    EXPECT_EQ(Run("add file=out.txt command=\"show time\""), SUCCESS);
    EXPECT_EQ(Serve(), "");
    EXPECT_EQ(Run("show file permanentredirect"), NOTHING);
    const std::string written = Content("flash:/out.txt");
    const size_t first = written.find(TIME_SHOWN);
    ASSERT_NE(first, std::string::npos) << written;
    EXPECT_NE(written.find(TIME_SHOWN, first + 1), std::string::npos) << written;
}

// A line of the input may end its own redirection: the rest of the script
// is not run and nothing more is written.
TEST_F(redirTest, AnInputMayEndItsOwnRedirection)
{
    Make("flash:/x.scp", "show time\nreset file=out.txt\nshow time\n");
    EXPECT_EQ(Run("create file=out.txt script=x.scp"), SUCCESS);
    EXPECT_EQ(Run("show file permanentredirect"), NOTHING);
    EXPECT_EQ(Serve(), "");
    const std::string written = Content("flash:/out.txt");
    const size_t first = written.find(TIME_SHOWN);
    ASSERT_NE(first, std::string::npos) << written;
    EXPECT_EQ(written.find(TIME_SHOWN, first + 1), std::string::npos) << written;
}

// A file that cannot take the output (its device is full) is reported once
// to the command that made the redirection, with the file's name.
TEST_F(redirTest, WriteErrorReachesTheIssuingSession)
{
    FileIfaceDeleteMatching("nvs:/*.*", nullptr);
    // Fill the NVS volume to its last bytes.
    const fileHandleT filler =
        FileIfaceOpen("nvs:/fill.bin", FILE_MODE_WRITE | FILE_MODE_CREATE, nullptr);
    ASSERT_FALSE(FileIfaceHandleIsInvalid(filler));
    const std::string chunk(512, 'f');
    while (FileIfaceWrite(filler, chunk.data(), chunk.size(), nullptr) == chunk.size()) {
    }
    FileIfaceClose(filler, nullptr);

    Make("nvs:/out.txt", "");
    EXPECT_EQ(Run("add file=nvs:out.txt script=x.scp"),
              "\r\nError (3056061): x.scp not found.\r\n");
    Make("flash:/x.scp", "show file permanentredirect\nshow file permanentredirect\n");
    // The output is written while the command runs: the error is its answer,
    // in place of the success.
    const std::string reported = Run("add file=nvs:out.txt script=x.scp");
    EXPECT_EQ(reported.rfind(
                  "\r\nError (3056291): nvs:out.txt operation failed. fileWrite() failed with ", 0),
              0u)
        << reported;
    EXPECT_EQ(Count(reported, "operation failed"), 1u) << reported;
    EXPECT_EQ(reported.find("successful"), std::string::npos) << reported;
    EXPECT_EQ(Serve(), "");
    EXPECT_EQ(Run("show file permanentredirect"), NOTHING);
    FileIfaceDeleteMatching("nvs:/*.*", nullptr);
}

// One file is one redirection whatever the spelling of its name: with or
// without the device, the root and in any case.
TEST_F(redirTest, EverySpellingOfANameIsOneRedirection)
{
    const std::string exists = "\r\nInfo (1056063): Redirection to out.txt already exists.\r\n";
    EXPECT_EQ(Run("create file=out.txt command=\"show time\" permanentredirect"), SUCCESS);
    EXPECT_EQ(Run("add file=FLASH:/OUT.TXT command=\"show time\" permanentredirect"), SUCCESS);
    EXPECT_EQ(Run("create file=flash:out.txt command=\"show time\" force"), exists);
    EXPECT_EQ(Run("add file=flash:/out.txt command=\"show time\""), exists);
    const std::string detail = Run("show file=flash:/out.txt permanentredirect");
    EXPECT_NE(detail.find("File............ out.txt\r\n"), std::string::npos) << detail;
    EXPECT_EQ(Run("reset file=flash:out.txt"),
              "\r\nInfo (1056278): out.txt redirection - operation complete.\r\n");
    EXPECT_EQ(Run("show file permanentredirect"), NOTHING);
    EXPECT_EQ(Count(Content("flash:/out.txt"), TIME_SHOWN), 2u);
}

// An input that fails on a joined redirection is not listed and ends as the
// others do: the redirection closes after the input it joined.
TEST_F(redirTest, AFailedJoinedInputKeepsTheCountBalanced)
{
    EXPECT_EQ(Run("create file=out.txt command=\"show time\""), SUCCESS);
    EXPECT_EQ(Run("add file=out.txt script=none.scp"),
              "\r\nError (3056061): none.scp not found.\r\n");
    const std::string detail = Run("show file=out.txt permanentredirect");
    EXPECT_NE(detail.find("Input(s)........ COMMAND=\"show time\"\r\n"), std::string::npos)
        << detail;
    EXPECT_EQ(detail.find("SCRIPT"), std::string::npos) << detail;
    EXPECT_EQ(Serve(), "");
    EXPECT_EQ(Run("show file permanentredirect"), NOTHING);
    EXPECT_NE(Content("flash:/out.txt").find(TIME_SHOWN), std::string::npos);
}

// A script whose output is far more than the session queues unasked (512
// buffers of up to 1000 bytes) loses none of it: the file fills to its
// limit, and the redirection closes.
TEST_F(redirTest, LongOutputReachesTheLimitAndCloses)
{
    std::string script;
    for (int i = 0; i < 2400; ++i)
        script += "show time\nshow file permanentredirect\n";
    Make("flash:/long.scp", script);
    EXPECT_EQ(Run("create file=out.txt script=long.scp limit=700000"), SUCCESS);
    EXPECT_EQ(Serve(), "");
    EXPECT_EQ(Run("show file permanentredirect"), NOTHING);
    EXPECT_EQ(Content("flash:/out.txt").size(), 700000u);
}

// A session the TTY module destroys itself (its purge) takes the
// redirection with it: the output is kept, the record goes, and a new
// redirection of the file is made.
TEST_F(redirTest, APurgedSessionClosesItsRedirection)
{
    EXPECT_EQ(Run("create file=out.txt command=\"show time\" permanentredirect"), SUCCESS);
    ttyModulePurge();
    EXPECT_EQ(Run("show file permanentredirect"), NOTHING);
    EXPECT_NE(Content("flash:/out.txt").find(TIME_SHOWN), std::string::npos);
    EXPECT_EQ(Serve(), "");
    EXPECT_EQ(Run("create file=out.txt command=\"show time\" force"), SUCCESS);
    Serve();
    EXPECT_EQ(Run("show file permanentredirect"), NOTHING);
}

// In secure mode the input runs with every privilege, so only a security
// officer may start a redirection.
class redirSecureTest : public redirTest {
protected:
    void SetUp() override
    {
        redirTest::SetUp();
        manager_ = fileTestSecureManagerLogin(ISSUER);
        ASSERT_NE(manager_, nullptr);
        cmdDriverCollect();
    }
    void TearDown() override
    {
        fileTestSecureManagerLogoff(ISSUER);
        redirTest::TearDown();
    }
    userRecordT *manager_ = nullptr;
};

TEST_F(redirSecureTest, OnlyASecurityOfficerRedirects)
{
    const std::string refused = "\r\nError (3056064): Switch is in secure mode.\r\n"
                                " Command needs Security Officer privilege.\r\n";
    EXPECT_EQ(Run("create file=out.txt command=\"show time\""), refused);
    Make("flash:/log.txt", "earlier\r\n");
    EXPECT_EQ(Run("add file=log.txt command=\"show time\""), refused);
    EXPECT_EQ(Run("show file permanentredirect"), NOTHING);
    EXPECT_FALSE(FileIfaceExists("flash:/out.txt", nullptr));
    EXPECT_EQ(Content("flash:/log.txt"), "earlier\r\n");

    manager_->securityOfficer = 1;
    EXPECT_EQ(Run("create file=out.txt command=\"show time\""), SUCCESS);
    Serve();
    EXPECT_NE(Content("flash:/out.txt").find(TIME_SHOWN), std::string::npos);
}

}  // namespace

// The script commands and the interpreter, driven as a manager at the
// console: ADD, SET, DELETE, SHOW, ACTIVATE and DEACTIVATE SCRIPT with their
// messages, and activated scripts stepping on the 100 ms tick with their
// echo, control statements, waits and end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "scr_files_fake.h"
#include "scrint.h"
#include "sys.h"
#include "tty.h"
#include "tty_int.h"
#include "user.h"
#include "utltimer.h"

namespace {

constexpr uint32_t CONSOLE = 16;
using linesT = std::vector<std::string>;

class scrCmdTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        scrFake::Install();
        scrModuleInit();
    }
    void TearDown() override
    {
        scrModuleInit();
        scrFileOpsSet(nullptr);
    }

    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(CONSOLE); }
    // `count` ticks of 100 ms, every expiry delivered; what they produced.
    static cmdDriverResultT Steps(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i) {
            sysTimerFlagsSet(UTL_TIMER_FLAG_TICK_100MS);
            utlTimerProcess();
            for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
                utlTimerProcess();
        }
        return cmdDriverCollect();
    }
    // The same; what the console got.
    static std::string Ticks(uint32_t count) { return Steps(count).text(CONSOLE); }
    // Steps the running scripts until all have ended; what the console got.
    static std::string Finish()
    {
        std::string output;
        for (int step = 0; step < 200 && scrRunningCount() != 0; ++step)
            output += Ticks(2);
        return output;
    }
    static std::string RunToEnd(const std::string &activation)
    {
        const std::string output = Run(activation);
        return output + Finish();
    }
};

TEST_F(scrCmdTest, AddShowsTheScriptAndStoresIt)
{
    EXPECT_EQ(Run("add script=t text=\"show tty\""), "\r\nFile : t.scp\r\n\r\n1:show tty\r\n\r\n");
    EXPECT_EQ(scrFake::files["t.scp"], linesT{"show tty"});
    // LINE places the text; a LINE past the end appends.
    Run("add script=t text=first line=1");
    Run("add script=t text=last line=9");
    EXPECT_EQ(scrFake::files["t.scp"], (linesT{"first", "show tty", "last"}));
}

TEST_F(scrCmdTest, AddWithoutTextOrFileCreatesNothingAndAFailedSaveKeepsTheFile)
{
    EXPECT_EQ(Run("add script=new"),
              "\r\nFile : new.scp\r\n\r\n  <empty>\r\n\r\n"
              "\r\nError (3054257): An error occurred while writing the script new.scp to storage.\r\n");
    EXPECT_EQ(scrFake::files.count("new.scp"), 0u);

    scrFake::files["t.scp"] = {"one", "two"};
    scrFake::writeRoom = 1;
    const std::string output = Run("add script=t text=three");
    EXPECT_NE(output.find("\r\nError (3054257): An error occurred while writing the script t.scp to storage."),
              std::string::npos);
    EXPECT_EQ(scrFake::files["t.scp"], (linesT{"one", "two"}));

    // A reserved device name gets the file system's own message, as CREATE
    // CONFIG gives it, not the storage error.
    scrFake::writeRoom = -1;
    scrFake::reserved.insert("con.scp");
    const std::string reserved = Run("add script=con text=x");
    EXPECT_NE(reserved.find("\r\nError (3056294): The filename given is reserved and cannot be used.\r\n"),
              std::string::npos)
        << reserved;
    EXPECT_EQ(reserved.find("writing the script"), std::string::npos) << reserved;
    EXPECT_EQ(scrFake::files.count("con.scp"), 0u);
}

TEST_F(scrCmdTest, NameRuleAndRepeatedParametersAreRefused)
{
    const std::string badName = "\r\nError (3054258): The file name given for the script is invalid.\r\n";
    EXPECT_EQ(Run("activate script=flash:abcdefghij.txt"), badName);
    EXPECT_EQ(Run("add script=flash:abcdefghij.txt text=x"), badName);
    EXPECT_EQ(Run("activate script=nosuch"), "\r\nError (3054256): No script file with that name was found.\r\n");
    EXPECT_EQ(Run("add script=a script=b"),
              "\r\nError (3054000): Parameter SCRIPT was incorrectly entered twice on the command line.\r\n");
    EXPECT_TRUE(scrFake::files.empty());
}

TEST_F(scrCmdTest, SetReplacesAndMovesLines)
{
    struct caseT {
        const char *command;
        linesT expected;
    };
    const caseT cases[] = {
        {"set script=x line=3 after=1", {"1", "3", "2", "4"}},
        {"set script=x line=1 before=3", {"2", "1", "3", "4"}},
        {"set script=x line=4 before=1", {"4", "1", "2", "3"}},
        {"set script=x line=1 after=9", {"2", "3", "4", "1"}},
        {"set script=x line=2 after=3 before=1 text=ignored", {"1", "3", "2", "4"}},
        {"set script=x line=9 after=1", {"1", "2", "3", "4"}},
        {"set script=x line=2 text=new", {"1", "new", "3", "4"}},
        {"set script=x line=5 text=new", {"1", "2", "3", "4", "new"}},
        {"set script=x line=6 text=new", {"1", "2", "3", "4"}},
    };
    for (const caseT &c : cases) {
        scrFake::files["x.scp"] = {"1", "2", "3", "4"};
        const std::string output = Run(c.command);
        EXPECT_EQ(scrFake::files["x.scp"], c.expected) << c.command;
        EXPECT_EQ(output.rfind("\r\nFile : x.scp\r\n\r\n1:", 0), 0u) << c.command << output;
    }
}

TEST_F(scrCmdTest, SetAndDeleteReportWhatIsMissing)
{
    scrFake::files["y.scp"] = {"only"};
    struct caseT {
        const char *command;
        const char *expected;
    };
    const caseT cases[] = {
        {"set script=y text=x", "\r\nError (3054262): The parameter LINE must be specified.\r\n"},
        {"set script=y line=1",
         "\r\nError (3054263): The parameter TEXT must be given if LINE has been specified.\r\n"},
        {"set script=none line=1 text=x", "\r\nError (3054256): No script file with that name was found.\r\n"},
        {"delete script=y line=1",
         "\r\nError (3054257): An error occurred while writing the script y.scp to storage.\r\n"},
        {"delete script=y line=2", "\r\nError (3054260): Line number 2 can't be deleted from script y.scp.\r\n"},
        {"delete script=none line=1", "\r\nError (3054256): No script file with that name was found.\r\n"},
        {"delete script=none", "\r\nError (3054256): No script file with that name was found.\r\n"},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(Run(c.command), c.expected) << c.command;
    EXPECT_EQ(scrFake::files["y.scp"], linesT{"only"});
    EXPECT_EQ(Run("delete script=y"), "\r\nInfo (1054261): Script y.scp has been successfully deleted.\r\n");
    EXPECT_EQ(scrFake::files.count("y.scp"), 0u);
}

TEST_F(scrCmdTest, DeleteLineShowsAShortScriptAndNamesTheLineOfALongOne)
{
    scrFake::files["s.scp"] = {"a", "b"};
    EXPECT_EQ(Run("delete script=s line=1"), "\r\nFile : s.scp\r\n\r\n1:b\r\n\r\n");
    linesT many;
    for (int n = 1; n <= 13; ++n)
        many.push_back("line " + std::to_string(n));
    scrFake::files["l.scp"] = many;
    EXPECT_EQ(Run("delete script=l line=13"),
              "\r\nInfo (1054259): Line number 13 has been deleted from script l.scp.\r\n");
    EXPECT_EQ(scrFake::files["l.scp"].size(), 12u);
}

TEST_F(scrCmdTest, ShowListsBothKindsOrShowsOneFile)
{
    EXPECT_EQ(Run("show script"),
              "\r\nConfiguration Scripts:\r\n[list *.cfg]\r\n\r\nGeneral Scripts:\r\n[list *.scp]\r\n");
    EXPECT_EQ(Run("show script=t"), "[text t.scp]\r\n");
}

TEST_F(scrCmdTest, AnActivatedScriptRunsALineEveryTwoTicksThenCompletes)
{
    scrFake::files["t.scp"] = {"show time"};
    EXPECT_EQ(Run("activate script=t"), "");
    EXPECT_EQ(Ticks(1), "");
    const std::string first = Ticks(1);
    EXPECT_EQ(first.rfind("SCR, show time\r\n", 0), 0u) << first;
    EXPECT_GT(first.size(), std::string("SCR, show time\r\n").size());
    EXPECT_EQ(first.find("Script complete."), std::string::npos);
    EXPECT_EQ(Ticks(1), "");
    EXPECT_EQ(Ticks(1), "Script complete.\r\n");
    EXPECT_EQ(scrRunningCount(), 0u);
    EXPECT_EQ(Ticks(4), "");
}

TEST_F(scrCmdTest, ArgumentsAreExpandedInTheEcho)
{
    scrFake::files["x.scp"] = {"# %1-%2-%3-%9-%x"};
    EXPECT_EQ(RunToEnd("activate script=x a b"), "SCR, # a-b--%9-%x\r\nScript complete.\r\n");
}

TEST_F(scrCmdTest, OutputToTheLogLeavesTheConsoleQuiet)
{
    scrFake::files["l.scp"] = {"# note"};
    EXPECT_EQ(Run("activate script=l output=log"), "");
    const cmdDriverResultT result = Steps(6);
    EXPECT_EQ(result.text(CONSOLE), "");
    EXPECT_EQ(scrRunningCount(), 0u);
    std::vector<std::string> logged;
    for (const logRecordedT &log : result.logs)
        logged.push_back(log.text);
    EXPECT_EQ(logged, linesT{"SCR, # note"});
}

TEST_F(scrCmdTest, WaitDelaysTheNextLineBySeconds)
{
    scrFake::files["w.scp"] = {"wait 2", "add script=r text=done"};
    Run("activate script=w");
    Ticks(2);  // the WAIT line
    uint32_t ticks = 0;
    while (scrFake::files.count("r.scp") == 0 && ticks < 100) {
        Ticks(1);
        ++ticks;
    }
    EXPECT_EQ(ticks, 20u);
}

TEST_F(scrCmdTest, WaitLoadAndWaitFlashHoldWhileBusy)
{
    for (const char *statement : {"waitload", "waitflash"}) {
        scrFake::files.erase("r.scp");
        scrFake::files["w.scp"] = {statement, "add script=r text=done"};
        scrFake::loading = true;
        scrFake::flashBusy = true;
        Run("activate script=w");
        Ticks(20);
        EXPECT_EQ(scrFake::files.count("r.scp"), 0u) << statement;
        scrFake::loading = false;
        scrFake::flashBusy = false;
        Ticks(6);
        EXPECT_EQ(scrFake::files.count("r.scp"), 1u) << statement;
        Finish();
    }
}

TEST_F(scrCmdTest, IfElseEndifChooseTheirBranches)
{
    const linesT withElse = {"IF %1 EQ yes",          "add script=r text=then", "ELSE",
                             "add script=r text=else", "ENDIF",                  "add script=r text=after"};
    const linesT withoutElse = {"if %1 eq yes", "add script=r text=then", "endif", "add script=r text=after"};
    const linesT nested = {"IF %1 EQ yes",           "IF %2 NE yes",          "add script=r text=a", "ELSE",
                           "add script=r text=b",    "ENDIF",                 "ELSE",
                           "IF %2 EQ yes",           "add script=r text=c",   "ENDIF",
                           "add script=r text=d",    "ENDIF",                 "add script=r text=after"};
    struct caseT {
        const linesT *script;
        const char *args;
        linesT expected;
    };
    const caseT cases[] = {
        {&withElse, "YES", {"then", "after"}},
        {&withElse, "no", {"else", "after"}},
        {&withoutElse, "yes", {"then", "after"}},
        {&withoutElse, "no", {"after"}},
        {&nested, "yes no", {"a", "after"}},
        {&nested, "yes yes", {"b", "after"}},
        {&nested, "no yes", {"c", "d", "after"}},
        {&nested, "no no", {"d", "after"}},
    };
    for (const caseT &c : cases) {
        scrFake::files.erase("r.scp");
        scrFake::files["c.scp"] = *c.script;
        const std::string output = RunToEnd(std::string("activate script=c ") + c.args);
        EXPECT_EQ(scrFake::files["r.scp"], c.expected) << c.args;
        EXPECT_NE(output.find("Script complete."), std::string::npos) << c.args;
    }
}

TEST_F(scrCmdTest, AnInvalidIfEndsTheScriptSilently)
{
    for (const linesT &script : {linesT{"IF a GT b", "add script=r text=x"}, linesT{"IF a EQ", "add script=r text=x"},
                                 linesT{"IF a EQU a", "add script=r text=x"},
                                 linesT{"IF a EQ b", "add script=r text=x"}}) {
        scrFake::files["c.scp"] = script;
        const std::string output = RunToEnd("activate script=c");
        EXPECT_EQ(output, "SCR, " + script[0] + "\r\n") << script[0];
        EXPECT_EQ(scrFake::files.count("r.scp"), 0u) << script[0];
    }
}

TEST_F(scrCmdTest, DeactivateStopsARunningScript)
{
    scrFake::files["w.scp"] = {"wait 60", "add script=r text=x"};
    Run("activate script=w");
    Run("activate script=w");
    Ticks(2);
    EXPECT_EQ(Run("deactivate script=W.SCP"), "\r\nInfo (1054264): The script W.SCP has been deactivated.\r\n");
    EXPECT_EQ(scrRunningCount(), 1u);
    EXPECT_EQ(Run("deactivate script=w"), "\r\nInfo (1054264): The script w.scp has been deactivated.\r\n");
    EXPECT_EQ(Run("deactivate script=w"), "\r\nWarning (2054265): The script w.scp is not currently active.\r\n");
    Ticks(400);
    EXPECT_EQ(scrFake::files.count("r.scp"), 0u);
}

// A session that ends, or whose user logs off, takes its scripts with it;
// the scripts of other sessions run on.
TEST_F(scrCmdTest, ScriptsOfAnEndedSessionStop)
{
    ttyModuleInit();
    const uint32_t ended = ttySessionAllocate(40);
    const uint32_t loggedOff = ttySessionAllocate(41);
    ASSERT_EQ(ended, 40u);
    ASSERT_EQ(loggedOff, 41u);
    ttyLoggedInSet(loggedOff, 1);
    scrFake::files["w.scp"] = {"wait 1", "add script=r text=x"};
    EXPECT_EQ(scrScriptActivate(ended, "w.scp", nullptr), 1u);
    EXPECT_EQ(scrScriptActivate(loggedOff, "w.scp", nullptr), 1u);
    EXPECT_EQ(scrScriptActivate(CONSOLE, "w.scp", nullptr), 1u);
    ttySessionDestroy(ended);
    EXPECT_EQ(scrRunningCount(), 2u);
    userLogoff(loggedOff);
    EXPECT_EQ(scrRunningCount(), 1u);
    scrScriptsOfTtyStop(CONSOLE);
    EXPECT_EQ(scrRunningCount(), 0u);
    Ticks(20);
    EXPECT_EQ(scrFake::files.count("r.scp"), 0u);
}

TEST_F(scrCmdTest, AQuitDisplaySilencesTheRestAndTheEndGivesTheCommandLineBack)
{
    ttyModuleInit();
    const uint32_t tty = ttySessionAllocate(40);
    ASSERT_EQ(tty, 40u);
    ttySecureSet(tty, 0);
    scrFake::files["q.scp"] = {"# one", "# two"};
    ASSERT_EQ(scrScriptActivate(tty, "q.scp", nullptr), 1u);
    ttySessionFind(tty)->outputAborted = 1;
    Ticks(2);
    EXPECT_EQ(ttyStateGet(tty), TTY_STATE_BUSY);
    ttyOutputAbortedClear(tty);
    Ticks(6);
    EXPECT_EQ(scrRunningCount(), 0u);
    EXPECT_EQ(ttyStateGet(tty), TTY_STATE_COMMAND);

    // A script that did not silence its session leaves the state alone.
    ASSERT_EQ(scrScriptActivate(tty, "q.scp", nullptr), 1u);
    ttyStateSet(tty, TTY_STATE_HANDLER);
    Ticks(8);
    EXPECT_EQ(scrRunningCount(), 0u);
    EXPECT_EQ(ttyStateGet(tty), TTY_STATE_HANDLER);
    ttySessionDestroy(tty);
}

TEST_F(scrCmdTest, ALoginScriptThatHandsTheUserOverEndsWithoutCompleteOrPrompt)
{
    ttyModuleInit();
    const uint32_t tty = ttySessionAllocate(40);
    ASSERT_EQ(tty, 40u);
    ttySecureSet(tty, 0);
    struct caseT {
        const char *name;
        bool handedOver;
    };
    // Only the login script hands over, and only with TELNET or CONNECT.
    const caseT cases[] = {{"flash:autoexec.scp", true}, {"flash:other.scp", false}};
    for (const caseT &c : cases) {
        ttySessionFind(tty)->scriptConnected = 0;
        scrFake::files[c.name] = {"telnet remote.example"};
        ASSERT_EQ(scrScriptActivate(tty, c.name, nullptr), 1u);
        std::string all;
        for (int step = 0; step < 10; ++step) {
            for (const auto &[number, chunks] : Steps(2).chunks) {
                for (const std::string &chunk : chunks)
                    all += chunk;
            }
        }
        EXPECT_EQ(scrRunningCount(), 0u) << c.name;
        EXPECT_EQ(ttySessionFind(tty)->scriptConnected, c.handedOver ? 1u : 0u) << c.name;
        EXPECT_EQ(all.find("Script complete.") == std::string::npos, c.handedOver) << c.name << all;
    }
    ttySessionDestroy(tty);
}

}  // namespace

namespace {

// An ordinary user's login starts the login script on the user's session;
// a manager's does not, and without the file nothing runs.
TEST_F(scrCmdTest, AnOrdinaryUsersLoginRunsTheLoginScript)
{
    ttyModuleInit();
    const uint32_t tty = ttySessionAllocate(42);
    ASSERT_EQ(tty, 42u);
    userRecordT user{};
    std::strcpy(user.name, "clerk");
    userRecordT manager = user;
    manager.manager = 1;

    userLoginSuccess(tty, "clerk", 0);
    EXPECT_EQ(scrRunningCount(), 0u) << "no user record";
    ttySetUserEntry(tty, &user);
    userLoginSuccess(tty, "clerk", 0);
    EXPECT_EQ(scrRunningCount(), 0u) << "no login script";

    scrFake::files[USER_LOGIN_SCRIPT] = {"# hello"};
    ttySetUserEntry(tty, &manager);
    userLoginSuccess(tty, "clerk", 0);
    EXPECT_EQ(scrRunningCount(), 0u) << "a manager runs none";
    ttySetUserEntry(tty, &user);
    userLoginSuccess(tty, "clerk", 0);
    EXPECT_EQ(scrRunningCount(), 1u);
    ttySetUserEntry(tty, nullptr);
    ttySessionDestroy(tty);
    EXPECT_EQ(scrRunningCount(), 0u);
}

}  // namespace

// The command processor's step for one line: what the user sees, what is
// logged, what goes to the stack and what comes back for editing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd_driver.h"
#include "curcomm.h"
#include "mono.h"
#include "sysmod.h"
#include "tty.h"
#include "utlcmd.h"

namespace {

constexpr uint16_t SESSION = 20;
constexpr uint16_t CONSOLE = 16;
constexpr uint16_t GUI_COMMANDS = 9;
constexpr uint16_t REMOTE = 0x100;

class curcommTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        utlCmdAssignOperator_g = UTL_CMD_ASSIGN_EQUAL;
        // Output for remote devices goes to the stack; the capture shows it.
        utlPrintCaptureSet(true);
        utlPrintCaptureTake(REMOTE);
    }
    void TearDown() override
    {
        utlPrintCaptureSet(false);
        stkApiEnabledSet(false);
        utlCmdAssignOperator_g = UTL_CMD_ASSIGN_EQUAL;
    }

    // Runs a line as a queued record before CLI_Shell exists: at once, on
    // this thread, with the enqueuer's privilege.
    static cmdDriverResultT enqueue(const std::string &line, uint32_t tty, uint32_t privilege,
                                    uint32_t nonInteractive)
    {
        threadRecordT *shell = cmdThreadRecord_g;
        cmdThreadRecord_g = nullptr;
        auto *record = static_cast<cmdQueuedCommandT *>(monoAppBufferGet());
        curcommRecordFill(record, line.data(), line.size());
        cmdEnqueuePrivilege_g = privilege;
        cmdCommandEnqueue(tty, record, nonInteractive);
        cmdThreadRecord_g = shell;
        return cmdDriverCollect();
    }

    // The processor's own log records of the collected result.
    static std::vector<logRecordedT> lineLogs(const cmdDriverResultT &result)
    {
        std::vector<logRecordedT> logs;
        for (const logRecordedT &log : result.logs) {
            if (log.source == "curcomm")
                logs.push_back(log);
        }
        return logs;
    }
};

TEST_F(curcommTest, TopLevelReportsUseTheModulesTexts)
{
    struct caseT {
        const char *line;
        uint32_t privilege;
        uint32_t nonInteractive;
        const char *expected;
    };
    const caseT cases[] = {
        {"xyzzy", 1, 0, "\r\nError (3035256): Unknown command \"xyzzy\".\r\n"},
        // The enqueuer's privilege decides, for script and GUI lines too.
        {"add", 0, 0, "\r\nError (3035257): Privilege violation.\r\n"},
        {"add", 0, 1, "\r\nError (3035257): Privilege violation.\r\n"},
        {"xyzzy=\"abc", 1, 0,
         "\r\nError (3035006): The following syntax error was detected while parsing a parameter:\r\n"
         " \"no closing quote\".\r\n"},
        {"=abc", 1, 0,
         "\r\nError (3035006): The following syntax error was detected while parsing a parameter:\r\n"
         " \"leading separator character (=, !, <, >)\".\r\n"},
        {"", 1, 0, ""},
        {"   ", 0, 0, ""},
    };
    for (const caseT &c : cases) {
        const cmdDriverResultT result = enqueue(c.line, SESSION, c.privilege, c.nonInteractive);
        EXPECT_EQ(result.text(SESSION), c.expected) << c.line;
        EXPECT_EQ(cmdEnqueuePrivilege_g, 0u) << "the enqueuer's privilege is used once";
    }
}

TEST_F(curcommTest, QueuedBeforeTheThreadRunsAtOnceAndFreesItsBuffer)
{
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    const cmdDriverResultT result = enqueue("xyzzy", SESSION, 1, 0);
    EXPECT_NE(result.text(SESSION).find("Unknown command"), std::string::npos);
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore);
    EXPECT_EQ(cmdPending_g, 0u);
    EXPECT_EQ(cmdCurrentTtyGet(), 0u);
}

TEST_F(curcommTest, EachLineIsLoggedWithItsPrivilegeAndDevice)
{
    struct caseT {
        uint16_t tty;
        uint8_t privilege;
        uint32_t subtype;
        uint32_t severity;
    };
    for (const caseT &c : {caseT{SESSION, 2, 1, 0x22}, caseT{CONSOLE, 0, 2, 1}}) {
        cmdDriverLineT how;
        how.handle = c.tty;
        how.privilege = c.privilege;
        const std::vector<logRecordedT> logs = lineLogs(cmdDriverRun("show time", how));
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_EQ(logs[0].module, 35u);
        EXPECT_EQ(logs[0].type, 20u);
        EXPECT_EQ(logs[0].subtype, c.subtype);
        EXPECT_EQ(logs[0].severity, c.severity);
        EXPECT_EQ(logs[0].referenceNumber, c.tty);
        EXPECT_EQ(logs[0].reference, "");
        EXPECT_EQ(logs[0].origin, 0u);
        EXPECT_EQ(logs[0].text, "show time");
    }
}

TEST_F(curcommTest, SecretsAreMaskedInTheLog)
{
    struct caseT {
        const char *line;
        const char *logged;
    };
    const caseT cases[] = {
        {"SET USER=bob PASSWORD=abc PRIV=USER", "SET USER=bob PASSWORD=******** PRIV=USER"},
        {"set stack password=\"two words\" x=1", "set stack password=******** x=1"},
        {"CREATE LOG OUTPUT=2 TYPE=SYSLOG SERVER=1.2.3.4 PASSWORD = pw",
         "CREATE LOG OUTPUT=2 TYPE=SYSLOG SERVER=1.2.3.4 PASSWORD = ********"},
        {"SET ENCO KEY=3 PRIVATEKEY=x SharedSecret=y", "SET ENCO KEY=******** PRIVATEKEY=******** SharedSecret=********"},
        // A community string is a credential of the SNMP agent.
        {"add snmp community=public manager=198.18.0.2", "add snmp community=******** manager=198.18.0.2"},
        // A value that only mentions a secret's name is no secret's value.
        {"SET SYSTEM NAME=\"PASSWORD=x\"", "SET SYSTEM NAME=\"PASSWORD=x\""},
        {"SET PASSWORD", "SET PASSWORD"},
        {"SET USER PASSWORD=", "SET USER PASSWORD="},
    };
    for (const caseT &c : cases) {
        const std::vector<logRecordedT> logs = lineLogs(cmdDriverRun(c.line));
        ASSERT_EQ(logs.size(), 1u) << c.line;
        EXPECT_EQ(logs[0].text, c.logged);
    }
    // With SPACEOREQUAL the value may follow after a blank.
    utlCmdAssignOperator_g = UTL_CMD_ASSIGN_SPACE_OR_EQUAL;
    const std::vector<logRecordedT> logs = lineLogs(cmdDriverRun("SET USER PASSWORD abc"));
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].text, "SET USER PASSWORD ********");
}

TEST_F(curcommTest, HelpAndCompletionGiveTheLineBackForEditing)
{
    // Stacking does not change help and completion: they run here.
    stkApiEnabledSet(true);
    struct caseT {
        const char *line;
        const char *givenBack;
    };
    for (const caseT &c : {caseT{"show time?", "show time"}, caseT{"show ti\t", "show ti"}}) {
        cmdDriverLineT how;
        how.handle = SESSION;
        const cmdDriverResultT result = cmdDriverRun(c.line, how);
        EXPECT_EQ(result.text(SESSION).find("System time"), std::string::npos) << "not executed: " << c.line;
        EXPECT_EQ(result.text(SESSION).find("Error"), std::string::npos) << result.text(SESSION);
        EXPECT_EQ(lineLogs(result).size(), 1u) << c.line;
        ttyInputStateT *state = ttyInputStateGet(SESSION);
        ASSERT_NE(state, nullptr);
        const std::string line = state->line;
        monoAppBufferFree(state);
        // Completion may have finished the word; the TAB and CR are gone.
        EXPECT_EQ(line.rfind(c.givenBack, 0), 0u) << line;
        EXPECT_EQ(line.find_first_of("?\t\r"), std::string::npos) << line;
    }
}

TEST_F(curcommTest, StackingSendsOnlyPrivilegedRunTimeSessionLines)
{
    stkApiEnabledSet(true);
    struct caseT {
        uint16_t tty;
        uint8_t privilege;
        const char *line;
        bool sent;
    };
    const caseT cases[] = {
        {SESSION, 2, "show time", true},
        {GUI_COMMANDS, 2, "show time", true},
        {CONSOLE, 2, "show time", false},  // the console runs its lines here only
        {SESSION, 0, "show time", false},
        {SESSION, 2, "help", false},    // a local command
        {SESSION, 2, "xyzzy", false},   // an unknown word
        {REMOTE, 2, "show time", false},  // already forwarded
        {SESSION, 2, " ", false},  // nothing to run anywhere
    };
    // A line for the stack is not run here: this unit's answer comes back
    // through the stacked engine like every other unit's.
    for (const caseT &c : cases) {
        cmdDriverLineT how;
        how.handle = c.tty;
        how.privilege = c.privilege;
        const cmdDriverResultT result = cmdDriverRun(c.line, how);
        const std::string local = c.tty >= REMOTE ? utlPrintCaptureTake(c.tty) : result.text(c.tty);
        if (c.sent)
            EXPECT_EQ(local, "") << c.tty << " " << c.line;
        else if (std::string(c.line) == "show time")
            EXPECT_NE(local, "") << c.tty << " runs here";
    }
}

TEST_F(curcommTest, RemoteDeviceOutputEndsWithTheMarkerWhileStacking)
{
    // Output for a remote device goes back to the unit that forwarded the line.
    const auto answer = [] {
        cmdDriverLineT how;
        how.handle = REMOTE;
        cmdDriverRun("xyzzy", how);
        return utlPrintCaptureTake(REMOTE);
    };
    EXPECT_EQ(answer(), "\r\nError (3035256): Unknown command \"xyzzy\".\r\n");
    stkApiEnabledSet(true);
    EXPECT_EQ(answer(), "\r\nError (3035256): Unknown command \"xyzzy\".\r\nENDOFOUTPUT");
}

TEST_F(curcommTest, BadRecordsAreCutInsideTheirTextField)
{
    // A builder that forgot the CR, or gave a length beyond the field: the
    // line ends inside the record.
    auto *record = static_cast<cmdQueuedCommandT *>(monoAppBufferGet());
    curcommRecordFill(record, "xyzzy", 5);
    record->text[5] = 'Q';
    record->length = 6;
    cmdProccessor(SESSION, record, 0, 1);
    EXPECT_NE(cmdDriverCollect().text(SESSION).find("\"xyzzyQ\""), std::string::npos);
    std::fill(std::begin(record->text), std::end(record->text), 'x');
    record->length = 0xFFFF;
    cmdProccessor(SESSION, record, 0, 1);
    EXPECT_EQ(record->text[CMD_QUEUED_TEXT_MAX], '\r');
    EXPECT_NE(cmdDriverCollect().text(SESSION).find("Unknown command"), std::string::npos);
    monoAppBufferFree(record);
}

TEST_F(curcommTest, ExecuteEchoesAndRunsPrivileged)
{
    cmdCommandExecute(SESSION, "add", 1);
    const std::string text = cmdDriverCollect().text(SESSION);
    EXPECT_EQ(text.rfind("add\r\n", 0), 0u) << text;
    EXPECT_EQ(text.find("Privilege violation"), std::string::npos) << text;
}

}  // namespace

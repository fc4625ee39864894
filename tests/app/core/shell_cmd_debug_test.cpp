// SHOW DEBUG and DISABLE DEBUG at the console: a module's registered show
// function printing its two-column table, its disable function and
// disable commands, the refusals, and the support display's sections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd_driver.h"
#include "file/file_test_secure.h"
#include "log.h"
#include "mailint.h"
#include "shell_cmd_config.h"
#include "shell_cmd_debug.h"
#include "shell_cmd_system_ctl_int.h"
#include "sho.h"
#include "sys.h"
#include "sysmod.h"

namespace {

constexpr uint32_t CONSOLE = 16;
constexpr uint32_t TEST_MODULE = 18;  // short name "Test", ACTIVE=TEST

uint32_t yields_f = 0;
BOOL yield_f()
{
    ++yields_f;
    return FALSE;
}

// The configuration writers of SHOW CONFIGURATION DYNAMIC: one line, and
// their own yields.
void writer_f(uint16_t handle, uint8_t)
{
    utlPrint(handle, "set system name=unit\r\n");
}
std::vector<moduleEntryT> writerTable_f = [] {
    std::vector<moduleEntryT> table(MODULE_COUNT);
    table[MODULE_ID_SYSTEM].configWriter = writer_f;
    return table;
}();
BOOL writerYield_f()
{
    return FALSE;
}
const shellConfigWriteOpsT writeOps_f{writerTable_f.data(), writerYield_f};
// No CPU or memory measurement yet.
BOOL cpuQuery_f(smsCpuUtilisationT *)
{
    return FALSE;
}
BOOL memoryQuery_f(smsMemoryInfoT *)
{
    return FALSE;
}

// The test module: a titled table whose one item gets three values, a
// value switched off, then a second table.
bool debugOn_f = true;
uint32_t disables_f = 0;
uint32_t show_f(uint32_t)
{
    shellDebugShowStart("Option", "Setting");
    shellDebugShowItem("Ports", "PORT11", debugOn_f ? 1 : 0);
    shellDebugShowItem("Ports", "PORT12", debugOn_f ? 1 : 0);
    shellDebugShowItem("Ports", "PORT13", debugOn_f ? 1 : 0);
    shellDebugShowItem("Hidden", "X", 0);
    shellDebugShowStart("Timer", "State");
    shellDebugShowItem("Retry", "ON", debugOn_f ? 1 : 0);
    return 0;
}
// A table without titles: its values fill 22 columns, up to the heading's rule.
uint32_t untitledShow_f(uint32_t)
{
    for (const char *value : {"PORT11", "PORT12", "PORT13", "A", "B"})
        shellDebugShowItem("Ports", value, 1);
    shellDebugShowItem("Debug Selected", "YES", 1);
    return 0;
}
void disable_f()
{
    ++disables_f;
}
constexpr char DISABLE_TEXT[] = "show debug full active\r\nshow debug active=stp";

class shellDebugTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        sysMessagesInstall();
        shellDebugYieldSet(yield_f);
        shellConfigWriteOpsSet(&writeOps_f);
        shoCpuQuerySet(cpuQuery_f);
        sysMemoryQuerySet(memoryQuery_f);
        yields_f = 0;
        disables_f = 0;
        debugOn_f = true;
    }
    void TearDown() override
    {
        shellDebugModuleUnregister(TEST_MODULE);
        shellDebugYieldSet(nullptr);
        shellConfigWriteOpsSet(nullptr);
        shoCpuQuerySet(nullptr);
        sysMemoryQuerySet(nullptr);
        cmdDriverDiscard();
    }
    static void Register()
    {
        shellDebugModuleRegister(TEST_MODULE, disable_f, show_f, DISABLE_TEXT);
    }
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(CONSOLE); }
    static bool Has(const std::string &text, const std::string &part)
    {
        return text.find(part) != std::string::npos;
    }
    // The debug log records of a line's result.
    static std::vector<logRecordedT> DebugLogs(const cmdDriverResultT &result)
    {
        std::vector<logRecordedT> logs;
        for (const logRecordedT &log : result.logs)
            if (log.source == "shell_cmd_debug")
                logs.push_back(log);
        return logs;
    }
};

std::string Row(const std::string &name, const std::string &value)
{
    return "\r\n    " + name + std::string(50 - name.size(), ' ') + value;
}

TEST_F(shellDebugTest, ActiveModulePrintsItsTablesWithTheThirdValueOnAContinuationLine)
{
    Register();
    const std::string expected = "\r\n  Test\r\n  " + std::string(76, '-') +
                                 Row("Option", "Setting") + "\r\n    " + std::string(68, '-') +
                                 Row("Ports", "PORT11,PORT12") + "\r\n" + std::string(54, ' ') +
                                 "PORT13" + "\r\n" + Row("Timer", "State") + "\r\n    " +
                                 std::string(68, '-') + Row("Retry", "ON") + "\r\n";
    for (const char *line : {"show debug active=test", "sh deb acti"}) {
        yields_f = 0;
        const std::string text = Run(line);
        EXPECT_TRUE(Has(text, expected)) << line << "\n" << text;
        EXPECT_FALSE(Has(text, "Hidden")) << line;
        EXPECT_FALSE(Has(text, "not enabled")) << line;
        EXPECT_EQ(yields_f, 1u) << line;
    }

    // With its debug off the module prints nothing, and 265 names it.
    debugOn_f = false;
    EXPECT_TRUE(
        Has(Run("show debug active=test"), "Info (1034265): Test debugging is not enabled."))
        << yields_f;
}

TEST_F(shellDebugTest, UntitledTableFillsTwentyTwoColumnsUnderTheHeadingRule)
{
    shellDebugModuleRegister(TEST_MODULE, disable_f, untitledShow_f, nullptr);
    const std::string text = Run("show debug active=test");
    const std::string expected = "\r\n  Test\r\n  " + std::string(76, '-') +
                                 Row("Ports", "PORT11,PORT12,PORT13,A") + "\r\n" +
                                 std::string(54, ' ') + "B" + Row("Debug Selected", "YES") +
                                 "\r\n";
    // The rows follow the heading's rule directly: no titles, no table rule.
    EXPECT_TRUE(Has(text, expected)) << text;
}

// The mailer's show: one untitled row while its debugging is on, nothing
// (and 265 with its short name) while it is off.
TEST_F(shellDebugTest, MailShowsOneUntitledRowWhileItsDebugIsOn)
{
    shellDebugModuleRegister(MAIL_MODULE_ID, nullptr, mailDebugShow, "DIS MAIL DEB");
    mailConfig_g.debug = 1;
    const std::string text = Run("show debug active=mail");
    EXPECT_TRUE(Has(text, "\r\n  " + std::string(76, '-') + Row("Debug Selected", "YES") + "\r\n")) << text;
    EXPECT_FALSE(Has(text, "Enabled")) << text;
    mailConfig_g.debug = 0;
    const std::string off = Run("show debug active=mail");
    EXPECT_TRUE(Has(off, "debugging is not enabled")) << off;
    EXPECT_FALSE(Has(off, "Debug Selected")) << off;
    shellDebugModuleUnregister(MAIL_MODULE_ID);
}

TEST_F(shellDebugTest, DisableRunsTheFunctionAndEachCommandLineOnTheSameHandleThenLogs)
{
    Register();
    const cmdDriverResultT one = cmdDriverRun("disable debug active=test");
    EXPECT_EQ(disables_f, 1u);
    const std::string text = one.text(CONSOLE);
    const size_t first =
        text.find("Error (3034008): More parameters were found on the command line than expected.");
    const size_t second =
        text.find("\r\nInfo (1034346): STP debug cannot be displayed using this command,.\r\n");
    const size_t done = text.find("Info (1034003): Operation successful.");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    ASSERT_NE(done, std::string::npos) << text;
    EXPECT_LT(first, second);
    EXPECT_LT(second, done);
    EXPECT_EQ(one.chunks.size(), 1u) << "every line answers on the console";
    std::vector<logRecordedT> logs = DebugLogs(one);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].module, MODULE_ID_SYSTEM);
    EXPECT_EQ(logs[0].type, 80u);
    EXPECT_EQ(logs[0].subtype, 2u);
    EXPECT_EQ(logs[0].severity & LOG_SEVERITY_MASK, 3u);
    EXPECT_EQ(logs[0].text, "All enabled Test debug has been disabled.");

    // Every module: the registered one among them, logged as subtype 1.
    const cmdDriverResultT all = cmdDriverRun("disable debug active");
    EXPECT_EQ(disables_f, 2u);
    EXPECT_TRUE(Has(all.text(CONSOLE), "Info (1034003): Operation successful."));
    logs = DebugLogs(all);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].subtype, 1u);
    EXPECT_EQ(logs[0].text, "All enabled debug has been disabled.");
}

TEST_F(shellDebugTest, RefusalsChangeNothing)
{
    // A module that can be switched off but shows nothing: a refused
    // DISABLE DEBUG must not reach it.
    shellDebugModuleRegister(TEST_MODULE, disable_f, nullptr, nullptr);
    struct caseT {
        const char *line;
        const char *answer;
    };
    const caseT cases[] = {
        {"show debug full active",
         "Error (3034008): More parameters were found on the command line than expected."},
        {"show debug active", "Info (1034265): MODULE debugging is not enabled."},
        // The text ends with a comma and the print engine adds the full stop.
        {"show debug active=stp",
         "\r\nInfo (1034346): STP debug cannot be displayed using this command,.\r\n"},
        {"disable debug active=stp",
         "\r\nInfo (1034346): STP debug cannot be disabled using this command,.\r\n"},
        {"show debug full full",
         "Error (3039000): Parameter FULL was incorrectly entered twice on the command line."},
        {"disable debug",
         "Error (3034059): Parameter ACTIVE was required in the command line but not given."},
    };
    for (const caseT &entry : cases) {
        const cmdDriverResultT result = cmdDriverRun(entry.line);
        EXPECT_TRUE(Has(result.text(CONSOLE), entry.answer)) << entry.line << "\n"
                                                             << result.text(CONSOLE);
        EXPECT_TRUE(DebugLogs(result).empty()) << entry.line;
    }
    EXPECT_EQ(disables_f, 0u);
}

const std::vector<std::string> SECTIONS = {
    "SHOW SYSTEM",
    "SHOW FILE",
    "SHOW INSTALL",
    "SHOW SYSTEM PACKAGE",
    "SHOW CONFIGURATION DYNAMIC",
    "SHOW SYSTEM MEMORY",
    "SHOW BUFFER SCAN",
    "SHOW SYSTEM BOARDS",
    "SHOW SYSTEM CPU UTILISATION",
    "SHOW LOG",
    "SHOW SYSTEM COREDUMP",
    "SHOW SYSTEM EXCEPTION",
    "SHOW SYSTEM ENVIRONMENT",
};
const std::vector<std::string> FULL_SECTIONS = {
    "SHOW INTERFACE",
    "SHOW IP INTERFACE",
    "SHOW IP ARP",
    "SHOW IP ROUTE FULL",
    "SHOW IP COUNT",
    "SHOW SWITCH",
    "SHOW SWITCH COUNTER",
    "SHOW SWITCH FDB",
    "SHOW FLASH",
    "SHOW NVS",
    "\r\nSHOW SWITCH PORT=ALL",
    "SHOW SWITCH PORT=ALL COUNTER",
};
constexpr size_t FULL_AFTER = 5;  // FULL's sections follow the first five

// Where each title line starts, in the order given; npos for a title missing
// or out of order.
std::vector<size_t> TitlesAt(const std::string &text, const std::vector<std::string> &titles)
{
    std::vector<size_t> at;
    size_t from = 0;
    for (const std::string &title : titles) {
        const size_t found = text.find("\r\n" + title + "\r\n", from);
        at.push_back(found);
        if (found != std::string::npos)
            from = found + title.size() + 2;
    }
    return at;
}

TEST_F(shellDebugTest, SupportDisplayYieldsAfterEachSectionAndFullAddsItsOwn)
{
    const std::string plain = Run("show debug");
    for (size_t at : TitlesAt(plain, SECTIONS))
        EXPECT_NE(at, std::string::npos) << plain;
    for (const std::string &title : FULL_SECTIONS)
        EXPECT_FALSE(Has(plain, "\r\n" + title + "\r\n")) << title;
    EXPECT_EQ(yields_f, SECTIONS.size());
    const std::vector<size_t> config =
        TitlesAt(plain, {"SHOW CONFIGURATION DYNAMIC", "set system name=unit"});
    EXPECT_NE(config[1], std::string::npos) << "the configuration follows its title";

    yields_f = 0;
    std::vector<std::string> all = SECTIONS;
    all.insert(all.begin() + FULL_AFTER, FULL_SECTIONS.begin(), FULL_SECTIONS.end());
    const std::string full = Run("show debug full");
    for (size_t at : TitlesAt(full, all))
        EXPECT_NE(at, std::string::npos) << full;
    EXPECT_EQ(yields_f, all.size());
}

TEST_F(shellDebugTest, RefusedSecurityOfficerCheckLeavesTheConfigurationSectionAtItsTitle)
{
    ASSERT_NE(fileTestSecureManagerLogin(CONSOLE), nullptr);
    const std::string text = Run("show debug");
    fileTestSecureManagerLogoff(CONSOLE);
    const std::vector<size_t> at =
        TitlesAt(text, {"SHOW CONFIGURATION DYNAMIC", "SHOW SYSTEM MEMORY"});
    ASSERT_NE(at[0], std::string::npos) << text;
    ASSERT_NE(at[1], std::string::npos) << text;
    // The refusal tells the operator why the section is empty; nothing else follows.
    EXPECT_EQ(text.substr(at[0], at[1] - at[0]),
              "\r\nSHOW CONFIGURATION DYNAMIC\r\n"
              "\r\nError (3034064): Switch is in secure mode.\r\n"
              " Command needs Security Officer privilege.\r\n");
    EXPECT_EQ(yields_f, SECTIONS.size());
}

}  // namespace

// The log's commands through the command processor: creating, changing
// and destroying output definitions, filters and reception entries with
// their refusals, the switches, FLUSH, PURGE and the UTC offset, the
// configuration writer's lines, sealed passwords, and the security-officer
// check on everything that removes or silences log data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "ip.h"
#include "log.h"
#include "logcmd.h"
#include "logint.h"
#include "mono_app_main.h"
#include "tty.h"
#include "user.h"
#include "userint.h"
#include "utllayout.h"

namespace {

constexpr uint32_t CONSOLE = 16;
// A TTY number without a session: the configuration output is read there.
constexpr uint32_t CONFIG_HANDLE = 40;

class LogCmd : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        ipEnabledSet(0);
        logModuleInit();
        cmdDriverCollect();
    }
    void TearDown() override { logModuleInit(); }
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(CONSOLE); }
    // The Log module's configuration lines, without the module header.
    static std::vector<std::string> Config()
    {
        logConfigWrite(CONFIG_HANDLE, 1);
        const std::string text = cmdDriverCollect().text(CONFIG_HANDLE);
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
            const std::string line = text.substr(start, end - start);
            if (!line.empty() && line[0] != '#')
                lines.push_back(line);
            start = end + 2;
        }
        return lines;
    }
    static void Generate(const char *text)
    {
        logMessageGenerate("logcmd.cpp", 7, LOG_MODULE_LOG, 2, 2, 3, "", 1, 0, "%s", text);
    }
};

bool Has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

struct caseT {
    std::string setup;  // a line run first, or ""
    std::string line;
    const char *expected;
};

TEST_F(LogCmd, RefusalsNameTheirReason)
{
    const caseT cases[] = {
        {"", "create log output=3 destination=memory",
         "Error (3057264): DESTINATION=MEMORY only permitted when OUTPUT=TEMPORARY."},
        {"", "create log output=3", "Required parameter(s) missing, OUTPUT and DESTINATION are required"},
        {"", "create log output=3 destination=syslog", "Error (3057262): Required parameter(s) missing, SERVER required"},
        {"", "create log output=3 destination=syslog server=198.18.0.1 format=full",
         "Error (3057290): Parameter(s) invalid for DESTINATION=SYSLOG"},
        {"", "create log output=te destination=memory", "Error (3057263)"},
        {"", "create log output=4 destination=asyn", "Required parameter(s) missing, ASYN required"},
        {"", "create log output=4 destination=email facility=local1", "DESTINATION=SYSLOG"},
        {"", "destroy log output=9", "Error (3057261)"},
        {"create log output=4 destination=asyn asyn=1", "create log output=5 destination=asyn asyn=1",
         "Error (3057294): Asyn 1 is already in use."},
        {"", "create log output=4 destination=syslog server=198.18.0.1 local=3", "Error (3057300)"},
        {"create log output=3 destination=syslog server=198.18.0.1", "add log output=3 filter=5 severity=3",
         "Error (3057272): New filter number for output definition 3 cannot exceed 1"},
        {"", "add log output=te all module=log", "Error (3057271): ALL cannot be specified with other conditions"},
        {"", "add log output=te mask=255.0.0.0", "Error (3057270): Cannot specify MASK without ORIGIN"},
        {"", "add log output=te origin=10.1.0.0 mask=255.0.0.0", "Error (3057269)"},
        {"", "add log output=te action=ignore", "Error (3057297)"},
        {"", "add log output=te subtype=1 type=2", "Error (3057289)"},
        {"", "add log output=te date=30-feb-2001", "Error (3057283): Illegal date: 30-feb-2001"},
        {"", "add log output=te date=29-feb-2088", "Illegal date: 29-feb-2088"},
        {"", "add log receive=any mask=255.0.0.0", "Error (3057286): Cannot specify MASK when RECEIVE=ANY"},
        {"", "add log receive=10.0.0.0 password=secret protocol=old",
         "Error (3057288): Cannot specify PASSWORD when PROTOCOL=OLD"},
        {"add log receive=10.0.0.0", "add log receive=10.0.0.0", "Error (3057285)"},
        {"", "delete log receive=10.0.0.0", "Error (3057287)"},
        {"", "delete log output=te filter=4", "Error (3057268)"},
        {"", "set log utcoffset=25:00", "Error (3057284): Illegal time: 25:00"},
        {"", "set log output=te filter=1", "Error (3057267)"},
        // Malformed values are refused by name and change nothing.
        {"", "create log output=3 destination=syslog server=300.1.1.1",
         "Parameter SERVER was given a value \"300.1.1.1\" which was not recognised"},
        {"", "create log output=3 destination=router server=198.18.0.1 password=seventeen-chars-x", "PASSWORD"},
        {"", "create log output=3 destination=syslog server=198.18.0.1 messages=5001", "MESSAGES"},
        {"", "add log output=te msgtext=\"" + std::string(90, 'x') + "\"", "MSGTEXT"},
        {"", "create log output=3 destination=syslog server=198.18.0.1 zone=+9:99", "Illegal time: +9:99"},
    };
    for (const caseT &one : cases) {
        logModuleInit();
        if (!one.setup.empty())
            Run(one.setup);
        const uint32_t definitions = logOutputCount();
        const std::string text = Run(one.line);
        EXPECT_TRUE(Has(text, one.expected)) << one.line << "\n" << text;
        EXPECT_EQ(logOutputCount(), definitions) << one.line;
    }
}

TEST_F(LogCmd, SyslogDefinitionIsCreatedWithTheIpWarning)
{
    const std::string text = Run("create log output=3 destination=syslog server=198.18.0.1 messages=20");
    EXPECT_TRUE(Has(text, "Info (1057265): Output definition successfully created.")) << text;
    EXPECT_TRUE(Has(text, "Warning (2057295): The IP module is disabled, cannot send/receive ROUTER/SYSLOG messages."))
        << text;
    const logOutputDefT *definition = logOutputGet(3);
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->type, LOG_DEST_SYSLOG);
    EXPECT_EQ(definition->server, 0xc6120001u);
    EXPECT_TRUE(Has(Run("destroy log output=3"), "Output definition successfully destroyed"));
    EXPECT_EQ(logOutputGet(3), nullptr);
}

TEST_F(LogCmd, FiltersAreAddedChangedAndDeleted)
{
    EXPECT_TRUE(Has(Run("add log output=te filter=1 module=log severity=>5 action=ignore"), "Filter added successfully"));
    ASSERT_EQ(logFilterCount(LOG_OUTPUT_TEMPORARY), 2u);
    const logFilterT *filter = logFilterGet(LOG_OUTPUT_TEMPORARY, 1);
    EXPECT_EQ(filter->module, LOG_MODULE_LOG);
    EXPECT_EQ(filter->severity, 5);
    EXPECT_EQ(filter->severityOperator, LOG_FILTER_OP_AT_LEAST);
    EXPECT_EQ(filter->action, LOG_FILTER_IGNORE);
    EXPECT_TRUE(Has(Run("add log output=te origin=10.0.0.0"), "added"));
    EXPECT_EQ(logFilterGet(LOG_OUTPUT_TEMPORARY, 3)->mask, 0xff000000u);
    EXPECT_TRUE(Has(Run("set log output=te filter=3 all action=ignore"), "Error (3057298)"));
    EXPECT_TRUE(Has(Run("set log output=te filter=1 severity=2"), "Operation successful"));
    EXPECT_EQ(logFilterGet(LOG_OUTPUT_TEMPORARY, 1)->severity, 2);
    EXPECT_TRUE(Has(Run("delete log output=te filter=1"), "Filter deleted successfully"));
    EXPECT_EQ(logFilterCount(LOG_OUTPUT_TEMPORARY), 2u);
    EXPECT_TRUE(Has(Run("delete log output=te filter=all"), "Filter deleted successfully"));
    EXPECT_EQ(logFilterCount(LOG_OUTPUT_TEMPORARY), 0u);
    EXPECT_TRUE(Has(Run("delete log output=te filter=all"), "Error (3057275)"));
}

TEST_F(LogCmd, SwitchesFlushPurgeAndUtcOffset)
{
    EXPECT_TRUE(Has(Run("enable log"), "Error (3057257): The log module is already enabled."));
    EXPECT_TRUE(Has(Run("disable log generation"), "Log message generation has been disabled"));
    EXPECT_EQ(logGlobal_g.generationEnabled, 0u);
    EXPECT_TRUE(Has(Run("enable log generation"), "Log message generation has been enabled"));
    EXPECT_TRUE(Has(Run("disable log output=te"), "Output definition has been disabled"));
    EXPECT_TRUE(Has(Run("enable log output=te"), "Output definition has been enabled"));

    Generate("one");
    Generate("two");
    uint32_t ram = 0;
    logStoreCounts(LOG_OUTPUT_TEMPORARY, &ram, nullptr, nullptr, nullptr);
    EXPECT_GE(ram, 2u);
    EXPECT_TRUE(Has(Run("flush log output=temporary"), "Operation successful"));
    logStoreCounts(LOG_OUTPUT_TEMPORARY, &ram, nullptr, nullptr, nullptr);
    EXPECT_EQ(ram, 0u);

    // NONE needs no clock service: the log's copy alone goes back to unset.
    logUtcOffsetStore(3600);
    EXPECT_TRUE(Has(Run("set log utcoffset=none"), "Info (1057296): The UTC offset has been set."));
    EXPECT_EQ(logUtcOffsetGet(), LOG_UTC_OFFSET_NONE);

    Run("create log output=3 destination=syslog server=198.18.0.1");
    Run("add log receive=198.18.0.0");
    EXPECT_TRUE(Has(Run("purge log"), "Info (1057278): The log module configuration has been reset to defaults."));
    EXPECT_EQ(logOutputGet(3), nullptr);
    EXPECT_EQ(logReceiveAt(0), nullptr);
    EXPECT_NE(logOutputGet(LOG_OUTPUT_TEMPORARY), nullptr);

    EXPECT_TRUE(Has(Run("disable log"), "The log module has been disabled"));
    EXPECT_TRUE(Has(Run("flush log"), "Error (3057277)"));
}

// A saved DISABLE LOG RECEPTION runs before the start has opened
// reception: it withdraws the opening and stays in the configuration; only
// a user's DISABLE is saved, not the closed state a PURGE LOG leaves.
TEST_F(LogCmd, ReceptionDisabledBeforeTheStartOpensItStaysOffAndIsSaved)
{
    const std::string saved = "disable log reception";
    auto savedHere = [&saved] {
        const std::vector<std::string> lines = Config();
        return std::find(lines.begin(), lines.end(), saved) != lines.end();
    };
    ASSERT_NE(logWork_g & LOG_WORK_RECEPTION_OPEN, 0u);
    EXPECT_FALSE(savedHere()) << "reception the start will open is on";
    EXPECT_TRUE(Has(Run(saved), "Info (1057260): Log message reception has been disabled."));
    EXPECT_TRUE(savedHere());
    logTenSecondWord_g = 1;
    logMainLoopStep();
    EXPECT_EQ(logGlobal_g.receptionEnabled, 0u) << "the withdrawn opening does not switch it on";
    EXPECT_TRUE(Has(Run(saved), "Error (3057259)"));

    EXPECT_TRUE(Has(Run("enable log reception"), "Log message reception has been enabled"));
    EXPECT_EQ(logGlobal_g.receptionEnabled, 1u);
    EXPECT_FALSE(savedHere());
    Run(saved);
    EXPECT_TRUE(savedHere());
    Run("purge log");
    EXPECT_EQ(logGlobal_g.receptionEnabled, 0u);
    EXPECT_FALSE(savedHere()) << "PURGE LOG is no user's DISABLE";
}

TEST_F(LogCmd, ReceptionEntriesTakeClassMasksAndChanges)
{
    EXPECT_TRUE(Has(Run("add log receive=172.16.0.0 protocol=syslog"), "Log reception entry added successfully"));
    const logReceiveEntryT *entry = logReceiveGet(0xac100000);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->mask, 0xffff0000u);
    EXPECT_EQ(entry->protocols, LOG_PROTOCOL_SYSLOG);
    EXPECT_EQ(entry->allow, 1u);
    EXPECT_TRUE(Has(Run("set log receive=172.16.0.0 protocol=old password=abc"), "Error (3057288)"));
    // The refusal keeps what was changed before it.
    EXPECT_EQ(entry->protocols, LOG_PROTOCOL_OLD);
    EXPECT_TRUE(Has(Run("set log receive=172.16.0.0 allow=no"), "Operation successful"));
    EXPECT_EQ(entry->allow, 0u);
    EXPECT_TRUE(Has(Run("delete log receive=172.16.0.0"), "Log reception entry deleted successfully"));
    EXPECT_EQ(logReceiveGet(0xac100000), nullptr);
}

TEST_F(LogCmd, ConfigurationWritesWhatDiffersFromTheDefaults)
{
    EXPECT_TRUE(Config().empty());
    Run("set log output=te messages=100");
    Run("delete log output=te filter=1");
    Run("create log output=3 destination=syslog server=198.18.0.1");
    Run("add log output=3 severity=<2 module=log");
    Run("add log receive=198.18.0.0 mask=255.255.0.0 protocol=syslog");
    Run("disable log output=3");
    const std::vector<std::string> expected = {
        "set log out=te dest=memory mess=100",
        "del log out=te filt=1",
        "cre log out=3 dest=syslog server=198.18.0.1 secure=no mess=20",
        "dis log out=3",
        "add log out=3 filt=1 module=log severity=<2",
        "add log receive=198.18.0.0 mask=255.255.0.0 protocol=syslog",
    };
    std::vector<std::string> lines = Config();
    // The standing definitions come last by number; compare as sets of lines.
    std::sort(lines.begin(), lines.end());
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(lines, sorted);
}

TEST_F(LogCmd, ConfigurationRunsBackToTheSameState)
{
    Run("create log output=5 destination=email to=ops@example.com format=full messages=5 queueonly=yes "
        "maxqueueseverity=4 zone=-05:00");
    Run("add log output=5 type=2 subtype=2 date=>01-mar-2024");
    Run("add log output=5 time=<06:30 msgtext=\"%link down\" reference=\"!port1\" sourceline=>12 device=3 "
        "action=ignore");
    Run("add log output=5 all");
    const std::vector<std::string> first = Config();
    ASSERT_EQ(logFilterCount(5), 3u);
    const logFilterT *texts = logFilterGet(5, 2);
    EXPECT_STREQ(texts->text, "link down");
    EXPECT_EQ(texts->textOperator, LOG_FILTER_OP_CONTAINS);
    EXPECT_EQ(texts->referenceOperator, LOG_FILTER_OP_NOT_EQUAL);
    EXPECT_EQ(texts->time, 6u * 3600 + 30 * 60);
    EXPECT_EQ(texts->action, LOG_FILTER_IGNORE);
    logModuleInit();
    for (const std::string &line : first)
        Run(line);
    EXPECT_EQ(Config(), first);
}

TEST_F(LogCmd, PasswordsAreWrittenSealedAndTakenBack)
{
    Run("create log output=4 destination=router server=198.18.0.9 password=Hush4711");
    Run("add log receive=10.0.0.0 password=Quiet99");
    const std::vector<std::string> lines = Config();
    std::string all;
    for (const std::string &line : lines)
        all += line + "\n";
    EXPECT_FALSE(Has(all, "Hush4711")) << all;
    EXPECT_FALSE(Has(all, "Quiet99")) << all;
    EXPECT_TRUE(Has(all, "pass=enc:")) << all;
    EXPECT_TRUE(Has(all, "password=enc:")) << all;

    logModuleInit();
    for (const std::string &line : lines)
        Run(line);
    ASSERT_NE(logOutputGet(4), nullptr);
    EXPECT_STREQ(logOutputGet(4)->password, "Hush4711");
    ASSERT_NE(logReceiveGet(0x0a000000), nullptr);
    EXPECT_STREQ(logReceiveGet(0x0a000000)->password, "Quiet99");

    // A damaged sealed text is refused, not taken as a password.
    char clear[LOG_PASSWORD_SIZE];
    EXPECT_FALSE(logCmdPasswordOpen("enc:00112233445566778899", 22, clear, sizeof clear));
    EXPECT_FALSE(logCmdPasswordOpen("enc:zz", 6, clear, sizeof clear));
}

// A manager logged in at the console of a unit in secure mode, not a
// security officer.
class LogCmdSecure : public LogCmd {
protected:
    void SetUp() override
    {
        LogCmd::SetUp();
        unsetenv(USER_MANAGER_PASSWORD_ENV);
        ttyModuleInit();
        userModuleInit();
        ASSERT_EQ(ttySessionAllocate(CONSOLE), CONSOLE);
        // The console port's session, where secure mode takes security commands.
        ttySessionKindSet(CONSOLE, TTY_KIND_ASYN);
        ttySessionContextSet(CONSOLE, 0);
        manager_ = userFindByName(USER_MANAGER_NAME);
        ASSERT_NE(manager_, nullptr);
        ttySetUserEntry(CONSOLE, manager_);
        ttyLoggedInSet(CONSOLE, 1);
        ttySecOffActiveSet(CONSOLE, 1);
        Run("create log output=3 destination=syslog server=198.18.0.1");
        Run("add log output=3 all");
        Run("add log receive=10.0.0.0");
        monoAppSecurityMode_g = 1;
        cmdDriverCollect();
    }
    void TearDown() override
    {
        monoAppSecurityMode_g = 0;
        ttySessionDestroy(CONSOLE);
        userPurge();
        LogCmd::TearDown();
    }
    userRecordT *manager_ = nullptr;
};

TEST_F(LogCmdSecure, OnlyASecurityOfficerRemovesOrSilencesLogData)
{
    const char *const lines[] = {
        "disable log", "disable log output=3", "destroy log output=3", "delete log output=3 filter=1",
        "delete log receive=10.0.0.0", "flush log", "purge log", "add log output=3 severity=3",
    };
    for (const char *line : lines)
        EXPECT_TRUE(Has(Run(line), "Command needs Security Officer privilege")) << line;
    EXPECT_EQ(logGlobal_g.logEnabled, 1u);
    ASSERT_NE(logOutputGet(3), nullptr);
    EXPECT_EQ(logOutputGet(3)->enabled, 1u);
    EXPECT_EQ(logFilterCount(3), 1u);
    EXPECT_NE(logReceiveGet(0x0a000000), nullptr);

    manager_->securityOfficer = 1;
    EXPECT_TRUE(Has(Run("destroy log output=3"), "successfully destroyed"));
}

}  // namespace

// The trigger commands driven as a manager at the console: the module and
// trigger switches, CREATE and SET TRIGGER with their refusals, the script
// positions of ADD and DELETE TRIGGER, ACTIVATE, DESTROY, PURGE and the
// choices of SHOW TRIGGER.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "trgcmdint.h"
#include "trgint.h"

namespace {

constexpr uint32_t CONSOLE = 16;
// 17 December 2026, 10:25.
constexpr utlDateTimeT NOW = {0, 10, 25, 0, 12, 17, 26, 4, UTL_DATE_TIME_KIND_DATE_TIME};

std::vector<std::string> runs_f;

uint32_t clockRead_f(utlDateTimeT *now)
{
    *now = NOW;
    return 1;
}
uint32_t causeGet_f(uint32_t *cause)
{
    *cause = 0;
    return 1;
}
uint32_t cpuGet_f(uint32_t *percent)
{
    *percent = 10;
    return 1;
}
uint32_t buffersGet_f(uint32_t *freeCount, uint32_t *total)
{
    *freeCount = 50;
    *total = 100;
    return 1;
}
bool exists_f(const char *) { return true; }
void activate_f(utlPrintHandleT, const char *name, const trgArgsT *) { runs_f.emplace_back(name); }
void removed_f(uint32_t, uint32_t, uint32_t) {}

// The file server's answer for a script name: no wildcard, type scp or cfg.
bool scriptNameCheck_f(const char *name)
{
    const std::string text = name;
    const auto dot = text.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : text.substr(dot + 1);
    return text.find_first_of("*?") == std::string::npos && (extension == "scp" || extension == "cfg");
}

constexpr trgOpsT ops_f = {clockRead_f, causeGet_f, cpuGet_f, buffersGet_f, exists_f, activate_f, removed_f};

class TrgCmdTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        runs_f.clear();
        trgOpsSet(&ops_f);
        trgCmdScriptNameCheckSet(scriptNameCheck_f);
        trgInit();
        trgState_g.rebootCheckPending = 0;
    }
    void TearDown() override
    {
        trgModuleDisable();
        trgTriggersPurge();
        trgOpsSet(nullptr);
        trgCmdScriptNameCheckSet(nullptr);
    }

    // What the console got, without the line end every answer starts with.
    static std::string Run(const std::string &line)
    {
        const std::string text = cmdDriverRun(line).text(CONSOLE);
        return text.rfind("\r\n", 0) == 0 ? text.substr(2) : text;
    }
    static std::vector<std::string> Scripts(uint32_t n)
    {
        std::vector<std::string> names;
        const trgTriggerT *record = trgTriggerGet(n);
        for (uint32_t i = 0; record != nullptr && i < record->scriptCount; ++i)
            names.emplace_back(record->scripts[i]);
        return names;
    }
    // Adds trigger n of a type and interface kind without the command line.
    static void InterfaceTriggerAdd(uint32_t n, uint32_t ifId)
    {
        trgTriggerT record{};
        record.enabled = 1;
        record.type = TRG_TYPE_INTERFACE;
        trgRepeatSet(&record, TRG_REPEAT_FOREVER);
        record.params.interface = {TRG_TIME_NOT_SET, TRG_TIME_NOT_SET, TRG_DAYS_ALL, ifId, TRG_EVENT_ANY, 0,
                                   TRG_DLCI_NONE, {}};
        std::strcpy(record.name, "old");
        ASSERT_EQ(trgTriggerAdd(n, &record), 1u);
    }
};

TEST_F(TrgCmdTest, ModuleSwitchAnswersEachStateOnce)
{
    EXPECT_EQ(Run("enable trigger"), "Info (1053268): The trigger module has been enabled.\r\n");
    EXPECT_EQ(trgModuleEnabledGet(), 1u);
    EXPECT_EQ(Run("enable trigger"), "Error (3053266): The trigger module is already enabled.\r\n");
    EXPECT_EQ(Run("disable trigger"), "Info (1053269): The trigger module has been disabled.\r\n");
    EXPECT_EQ(trgModuleEnabledGet(), 0u);
    EXPECT_EQ(Run("disable trigger"), "Error (3053267): The trigger module is already disabled.\r\n");

    cmdDriverLineT user;
    user.privilege = 0;
    EXPECT_NE(cmdDriverRun("enable trigger", user).text(CONSOLE).find("Error ("), std::string::npos);
    EXPECT_EQ(trgModuleEnabledGet(), 0u) << "the trigger commands are a manager's";
}

TEST_F(TrgCmdTest, CreateBuildsEachTypeFromItsParameters)
{
    EXPECT_EQ(Run("create trigger=1 periodic=60 script=p.scp"), "Info (1053262): Trigger successfully added.\r\n");
    const trgTriggerT *periodic = trgTriggerGet(1);
    ASSERT_NE(periodic, nullptr);
    EXPECT_EQ(periodic->type, TRG_TYPE_PERIODIC);
    EXPECT_EQ(periodic->enabled, 1u);
    EXPECT_EQ(periodic->repeat, TRG_REPEAT_FOREVER);
    EXPECT_EQ(periodic->params.periodic.interval, 60u);
    EXPECT_EQ(periodic->params.periodic.phase, 25u) << "created at 10:25";
    EXPECT_EQ(periodic->params.periodic.days, TRG_DAYS_ALL);
    EXPECT_EQ(periodic->params.periodic.after, TRG_TIME_NOT_SET);
    EXPECT_EQ(Scripts(1), std::vector<std::string>{"p.scp"});

    Run("create trigger=2 time=07:05 days=weekdays name=tape script=tape.scp script=b.cfg state=disabled test=on");
    const trgTriggerT *time = trgTriggerGet(2);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->params.time.time, 7u * 3600 + 5 * 60);
    EXPECT_EQ(time->params.time.days, 0x3Eu);
    EXPECT_STREQ(time->name, "tape");
    EXPECT_EQ(time->enabled, 0u);
    EXPECT_EQ(time->test, 1u);
    EXPECT_EQ(Scripts(2), (std::vector<std::string>{"tape.scp", "b.cfg"}));

    Run("create trigger=3 cpu=90 repeat=2 after=22:00 before=06:00");
    const trgTriggerT *cpu = trgTriggerGet(3);
    ASSERT_NE(cpu, nullptr);
    EXPECT_EQ(cpu->params.resource.threshold, 90u);
    EXPECT_EQ(cpu->params.resource.direction, TRG_DIRECTION_BOTH);
    EXPECT_EQ(cpu->params.resource.after, 22u * 3600);
    EXPECT_EQ(cpu->params.resource.before, 6u * 3600);
    EXPECT_EQ(cpu->repeat, 2u);
    EXPECT_EQ(cpu->repeatLeft, 2u);

    Run("create trigger=4 reboot=crash date=1-jan-2027 script=r.scp");
    const trgTriggerT *reboot = trgTriggerGet(4);
    ASSERT_NE(reboot, nullptr);
    EXPECT_EQ(reboot->params.reboot.rebootTypes, TRG_REBOOT_CRASH);
    EXPECT_EQ(reboot->params.reboot.days, trgDaysOfDate(1, 1, 27));

    EXPECT_EQ(Run("create trigger=1 memory=50"), "Error (3053259): Trigger 1 is already defined.\r\n");
    EXPECT_EQ(trgTriggerGet(1)->type, TRG_TYPE_PERIODIC);
}

struct refusalT {
    const char *line;
    const char *answer;
};

TEST_F(TrgCmdTest, RefusedCommandsCreateAndChangeNothing)
{
    Run("create trigger=1 cpu=80 name=keep");
    const trgTriggerT before = *trgTriggerGet(1);
    const std::vector<refusalT> cases = {
        {"create trigger=5 time=07:30 name=a name=b",
         "Error (3053000): Parameter NAME was incorrectly entered twice on the command line.\r\n"},
        {"create trigger=5 time=07:30 days=mon date=1-jan-2027",
         "Error (3053287): Parameters DAYS and DATE not allowed together.\r\n"},
        {"create trigger=5 time=07:30 date=1-jan-2027 days=mon",
         "Error (3053287): Parameters DAYS and DATE not allowed together.\r\n"},
        {"create trigger=5 time=07:30 script=start",
         "Error (3053275): Parameter SCRIPT must specify a single valid filename.\r\n"},
        {"create trigger=5 time=07:30 script=*.scp",
         "Error (3053275): Parameter SCRIPT must specify a single valid filename.\r\n"},
        {"create trigger=5 time=07:30 script=a.scp script=b.scp script=c.scp script=d.scp script=e.scp "
         "script=f.scp",
         "Error (3053273): Maximum number of 5 scripts on trigger exceeded.\r\n"},
        {"create trigger=5 time=7:05", "illegal time value - must be HH:MM"},
        {"create trigger=5 time=24:00", "illegal time value - out of range"},
        {"create trigger=5 cpu=0", "Error (30"},
        {"create trigger=5", "Error (30"},
        {"create trigger=5 cpu=80 cpu=90",
         "Error (3053000): Parameter CPU was incorrectly entered twice on the command line.\r\n"},
        {"set trigger=1", "Error (30"},
        {"set trigger=99 name=x", "Error (3053258): Trigger 99 does not exist.\r\n"},
        {"set trigger=1 time=10:00", "Error (30"},
        {"set trigger=1 cpu", "Error (3053277): No settings specified.\r\n"},
        {"set trigger=1 name=x name=y",
         "Error (3053000): Parameter NAME was incorrectly entered twice on the command line.\r\n"},
        // The name is saved between double quotes.
        {"create trigger=5 cpu=80 name=a\"b", "Error (3053006): The following syntax error was detected while "
                                              "parsing a parameter:\r\n \"imbedded double quote\".\r\n"},
        {"set trigger=1 name=a\"b", "\"imbedded double quote\""},
    };
    for (const refusalT &refusal : cases) {
        const std::string answer = Run(refusal.line);
        EXPECT_NE(answer.find(refusal.answer), std::string::npos) << refusal.line << " gave " << answer;
        EXPECT_EQ(trgTriggerExists(5), 0u) << refusal.line;
        EXPECT_EQ(std::memcmp(&before, trgTriggerGet(1), sizeof before), 0) << refusal.line;
    }
    EXPECT_EQ(Run("set trigger=1 cpu=0"), "Info (1053272): Trigger 1 configuration updated.\r\n");
    EXPECT_EQ(trgTriggerGet(1)->params.resource.threshold, 0u);
}

TEST_F(TrgCmdTest, SetOfATypeWithoutItsOwnRecord)
{
    trgTriggerT record{};
    record.enabled = 1;
    record.type = TRG_TYPE_USER;
    record.params.user = {TRG_TIME_NOT_SET, TRG_TIME_NOT_SET, TRG_DAYS_ALL, {}};
    ASSERT_EQ(trgTriggerAdd(8, &record), 1u);
    EXPECT_EQ(Run("set trigger=8 name=x"), "Error (3053274): Trigger type cannot be changed.\r\n");

    record.type = TRG_TYPE_MODULE;
    record.params.module = {TRG_TIME_NOT_SET, TRG_TIME_NOT_SET, TRG_DAYS_ALL, 58, 1};
    ASSERT_EQ(trgTriggerAdd(9, &record), 1u);
    // A module trigger's settings follow MODULE= and the owning module's keyword.
    EXPECT_NE(Run("set trigger=9 name=x").find("Error ("), std::string::npos);
    EXPECT_STREQ(trgTriggerGet(9)->name, "");
}

TEST_F(TrgCmdTest, SetChangesInPlaceAndRestartsTheRepeatCount)
{
    Run("create trigger=2 periodic=60 repeat=5 script=p.scp");
    trgTriggerT *record = trgTriggerGet(2);
    record->repeatLeft = 1;
    const uint32_t phase = record->params.periodic.phase;
    EXPECT_EQ(Run("set trigger=2 periodic=15 repeat=3 name=every days=sat"),
              "Info (1053272): Trigger 2 configuration updated.\r\n");
    EXPECT_EQ(record->params.periodic.interval, 15u);
    EXPECT_EQ(record->params.periodic.phase, phase);
    EXPECT_EQ(record->params.periodic.days, 0x40u);
    EXPECT_EQ(record->repeat, 3u);
    EXPECT_EQ(record->repeatLeft, 3u);
    EXPECT_STREQ(record->name, "every");
    EXPECT_EQ(Scripts(2), std::vector<std::string>{"p.scp"});
}

TEST_F(TrgCmdTest, SetChecksSubAddressesBeforeChangingAnything)
{
    constexpr uint32_t ETH0 = 0x0200;
    constexpr uint32_t FR0 = 0x0400;
    InterfaceTriggerAdd(6, ETH0);
    InterfaceTriggerAdd(7, FR0);
    const trgTriggerT before = *trgTriggerGet(6);
    EXPECT_EQ(Run("set trigger=6 name=x dlci=100"),
              "Error (3053279): Invalid parameters: DLCI can only be used with FR interface triggers.\r\n");
    EXPECT_EQ(Run("set trigger=6 name=x cp=ipcp"),
              "Error (3053279): Invalid parameters: CP can only be used with PPP interface triggers.\r\n");
    EXPECT_EQ(Run("set trigger=6 name=x circuit=c1"),
              "Error (3053279): Invalid parameters: CIRCUIT can only be used with X25T interface triggers.\r\n");
    EXPECT_EQ(std::memcmp(&before, trgTriggerGet(6), sizeof before), 0);

    EXPECT_EQ(Run("create trigger=8 interface=eth0 dlci=16"),
              "Error (3053279): Invalid parameters: DLCI/CP/CIRCUIT cannot be used with BRI, PRI, ETH, SYN or DS3 "
              "interfaces.\r\n");
    EXPECT_EQ(trgTriggerExists(8), 0u);
    EXPECT_EQ(Run("create trigger=8 interface=fr0 script=p.scp"), "Info (1053262): Trigger successfully added.\r\n");
    EXPECT_EQ(trgTriggerGet(8)->params.interface.ifId, FR0);
    EXPECT_EQ(trgTriggerGet(8)->params.interface.dlci, TRG_DLCI_NONE);
    EXPECT_EQ(trgTriggerGet(8)->params.interface.events, TRG_EVENT_ANY);
    EXPECT_EQ(Run("set trigger=6 interface=fr0 dlci=100"), "Info (1053272): Trigger 6 configuration updated.\r\n");
    EXPECT_EQ(trgTriggerGet(6)->params.interface.dlci, 100u);

    EXPECT_EQ(Run("set trigger=7 dlci=100 event=up"), "Info (1053272): Trigger 7 configuration updated.\r\n");
    EXPECT_EQ(trgTriggerGet(7)->params.interface.dlci, 100u);
    EXPECT_EQ(trgTriggerGet(7)->params.interface.events, TRG_EVENT_UP);
}

struct positionCaseT {
    const char *line;
    std::vector<std::string> scripts;
    const char *answer;
};

TEST_F(TrgCmdTest, AddAndDeletePlaceScriptsByPosition)
{
    const char *const updated = "Info (1053272): Trigger 1 configuration updated.\r\n";
    const std::vector<positionCaseT> adds = {
        {"add trigger=1 script=a.scp script=b.scp number=1", {"a.scp", "b.scp", "x.scp", "y.scp"}, updated},
        {"add trigger=1 script=a.scp script=b.scp number=2", {"x.scp", "a.scp", "b.scp", "y.scp"}, updated},
        {"add trigger=1 script=a.scp script=b.scp number=3", {"x.scp", "y.scp", "a.scp", "b.scp"}, updated},
        {"add trigger=1 script=a.scp script=b.scp", {"x.scp", "y.scp", "a.scp", "b.scp"}, updated},
        {"add trigger=1 script=a.scp script=b.scp number=4", {"x.scp", "y.scp"},
         "Error (3053276): Bad position number (4) for trigger 1.\r\n"},
        {"add trigger=1 script=a.scp script=b.scp script=c.scp script=d.scp", {"x.scp", "y.scp"},
         "Error (3053273): Maximum number of 5 scripts on trigger exceeded.\r\n"},
        {"add trigger=1 number=1", {"x.scp", "y.scp"},
         "Error (3053256): Required parameters missing, ACTION is required.\r\n"},
    };
    for (const positionCaseT &add : adds) {
        Run("create trigger=1 time=08:00 script=x.scp script=y.scp");
        EXPECT_EQ(Run(add.line), add.answer) << add.line;
        EXPECT_EQ(Scripts(1), add.scripts) << add.line;
        Run("destroy trigger=1");
    }

    Run("create trigger=1 time=08:00 script=a.scp script=b.scp script=c.scp");
    EXPECT_EQ(Run("delete trigger=1 number=4"), "Error (3053276): Bad position number (4) for trigger 1.\r\n");
    EXPECT_EQ(Run("delete trigger=1 number=1"), updated);
    EXPECT_EQ(Scripts(1), (std::vector<std::string>{"b.scp", "c.scp"}));
    EXPECT_EQ(Run("delete trigger=1"), "Error (3053256): Required parameters missing, NUMBER is required.\r\n");
    EXPECT_EQ(Run("delete trigger=9 number=1"), "Error (3053258): Trigger 9 does not exist.\r\n");
}

TEST_F(TrgCmdTest, ActivateRunsADisabledTriggerOnlyWithTheModuleEnabled)
{
    Run("create trigger=3 time=08:00 script=p.scp state=disabled");
    EXPECT_EQ(Run("activate trigger=3"), "Error (3053265): The trigger module is not enabled.\r\n");
    EXPECT_TRUE(runs_f.empty());
    Run("enable trigger");
    EXPECT_EQ(Run("activate trigger=3"), "Info (1053264): Trigger 3 has been activated.\r\n");
    EXPECT_EQ(runs_f, std::vector<std::string>{"p.scp"});
    EXPECT_EQ(trgActivationCountGet(3), 0u);
    EXPECT_EQ(Run("activate trigger=4"), "Error (3053258): Trigger 4 does not exist.\r\n");
}

TEST_F(TrgCmdTest, EnablingATriggerRestartsItsRepeatCount)
{
    Run("create trigger=3 periodic=1 repeat=2 script=p.scp");
    trgTriggerT *record = trgTriggerGet(3);
    // As after its two automatic runs.
    record->enabled = 0;
    record->repeatLeft = 0;
    EXPECT_EQ(Run("disable trigger=3"), "Error (3053271): Trigger 3 is already disabled.\r\n");
    EXPECT_EQ(Run("enable trigger=3"), "Info (1053272): Trigger 3 configuration updated.\r\n");
    EXPECT_EQ(record->enabled, 1u);
    EXPECT_EQ(record->repeatLeft, 2u);
    EXPECT_EQ(Run("enable trigger=3"), "Error (3053270): Trigger 3 is already enabled.\r\n");
    EXPECT_EQ(Run("disable trigger=3"), "Info (1053272): Trigger 3 configuration updated.\r\n");
    EXPECT_EQ(record->enabled, 0u);
    EXPECT_EQ(trgModuleEnabledGet(), 0u) << "one trigger's switch leaves the module's alone";
}

TEST_F(TrgCmdTest, DestroyAndPurgeRemoveTriggers)
{
    Run("create trigger=3 time=08:00 script=p.scp");
    Run("create trigger=4 time=09:00 script=p.scp");
    EXPECT_EQ(Run("destroy trigger=3"), "Info (1053261): Trigger successfully deleted.\r\n");
    EXPECT_EQ(trgTriggerExists(3), 0u);
    EXPECT_EQ(Run("destroy trigger=3"), "Error (3053258): Trigger 3 does not exist.\r\n");
    EXPECT_EQ(Run("purge trigger"), "Info (1053286): Trigger module configuration has been erased.\r\n");
    EXPECT_EQ(trgTriggerExists(4), 0u);
}

TEST_F(TrgCmdTest, ShowChoosesTheDisplay)
{
    EXPECT_EQ(Run("show trigger"), "Info (1053283): No triggers found.\r\n");
    EXPECT_EQ(Run("show trigger full counter"),
              "Error (3053279): Invalid parameters: SUMMARY, FULL and COUNTERS are mutually exclusive.\r\n");
    EXPECT_NE(Run("show trigger=2 status").find("Error (3053011): "), std::string::npos);
    EXPECT_EQ(Run("show trigger=2"), "Error (3053258): Trigger 2 does not exist.\r\n");

    Run("create trigger=1 time=07:05 days=weekdays name=tape script=tape.scp");
    const std::string rule = " " + std::string(79, '-') + "\r\n";
    const std::string rows = Run("show trigger");
    EXPECT_NE(rows.find(" TR# Type & Details"), std::string::npos) << rows;
    EXPECT_EQ(rows.substr(rows.size() - rule.size()), rule);
    EXPECT_NE(Run("show trigger=all full").find("Trigger Configuration Details"), std::string::npos);
    EXPECT_NE(Run("show trigger status").find("Trigger Module Configuration"), std::string::npos);
    EXPECT_NE(Run("show trigger counter").find("Trigger Module Counters"), std::string::npos);
}

}  // namespace

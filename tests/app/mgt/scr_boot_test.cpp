// The boot configuration run: the choice of the configuration, the name
// rule, the loader's lines, and a run through the real command processor
// with only errors reaching the console. Files, waits and the console line
// come from in-memory tables; SET TIME goes to a time service stand-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "scrint.h"
#include "sho.h"
#include "svr_api.h"
#include "svr_interface.h"
#include "sys.h"
#include "utldate.h"
#include "test_unit.h"
#include "mono.h"
#include "tty.h"
#include "tty_int.h"
#include "time_interface.h"
#include "utl_calendar.h"

namespace {

constexpr uint32_t CONSOLE = 16;

// ---------------------------------------------------------------- files and waits in memory

struct openFileT {
    std::string data;
    size_t position = 0;
    bool open = true;
};

std::map<std::string, std::string> files_g;
// Files whose size the stand-in says no script can have.
std::set<std::string> tooLarge_g;
std::vector<openFileT> opened_g;
std::vector<uint32_t> waits_g;
std::vector<uint32_t> flagDuringWait_g;
// What happened to the console line and when the run waited, in order.
std::vector<std::string> events_g;
// The stand-in hands out its data in small chunks, so lines cross reads.
constexpr size_t READ_CHUNK = 7;

bool Exists(const char *name)
{
    return files_g.count(name) != 0;
}

uint32_t Open(const char *name, uintptr_t *file)
{
    if (tooLarge_g.count(name) != 0)
        return SCR_BOOT_OPEN_TOO_LARGE;
    const auto found = files_g.find(name);
    if (found == files_g.end())
        return 1;
    opened_g.push_back({found->second});
    *file = opened_g.size();
    return 0;
}

uint32_t Read(uintptr_t file, char *buffer, uint32_t count)
{
    openFileT &opened = opened_g.at(file - 1);
    const size_t chunk = std::min({static_cast<size_t>(count), READ_CHUNK, opened.data.size() - opened.position});
    std::memcpy(buffer, opened.data.data() + opened.position, chunk);
    opened.position += chunk;
    return static_cast<uint32_t>(chunk);
}

void Close(uintptr_t file)
{
    opened_g.at(file - 1).open = false;
}

void Wait(uint32_t seconds)
{
    waits_g.push_back(seconds);
    flagDuringWait_g.push_back(uint32_t{scrBootConfigActive_g});
    events_g.push_back("wait " + std::to_string(seconds));
}

const scrBootOpsT memoryOps_g = {Exists, Open, Read, Close, Wait};

// ---------------------------------------------------------------- a console line that detects its speed

// The console found 115200 bit/s, 7 data bits, even parity, 2 stop bits.
bool consoleDetecting_g = true;
bool consoleReadable_g = true;

bool AutobaudGet(bool *detecting)
{
    *detecting = consoleDetecting_g;
    return true;
}

bool FormatGet(uint32_t *parity, uint32_t *dataBits, uint32_t *stopBits)
{
    *parity = 3;
    *dataBits = 2;
    *stopBits = 2;
    return consoleReadable_g;
}

bool SpeedGet(uint32_t *speed)
{
    *speed = 18;
    return true;
}

// What the console showed before a change of its line went out at the old settings.
void ShownBeforeChange()
{
    const std::string shown = cmdDriverCollect().text(16);
    if (!shown.empty())
        events_g.push_back("shown " + shown);
}

void FormatSet(uint32_t parity, uint32_t dataBits, uint32_t stopBits)
{
    ShownBeforeChange();
    events_g.push_back("format " + std::to_string(parity) + "/" + std::to_string(dataBits) + "/" +
                       std::to_string(stopBits));
}

void SpeedConfigure(uint32_t speed)
{
    ShownBeforeChange();
    events_g.push_back("speed " + std::to_string(speed));
}

const shoConsoleOpsT consoleOps_g = {AutobaudGet, FormatGet, SpeedGet, FormatSet, SpeedConfigure};

// ---------------------------------------------------------------- a time service that takes settings

struct timeStandInT {
    const svrApiV2T *api = nullptr;
    svrHandleT component = 0;
    std::mutex lock;
    std::vector<utlCalendarTimeT> sets;
};
timeStandInT service_g;

void Reply(svrHandleT transaction, svrHandleT reply)
{
    if (service_g.api->MsgSend(transaction, reply) != SVR_STATUS_SUCCESS)
        service_g.api->messages.MsgClose(reply);
    service_g.api->transactions.TransactionStop(transaction);
}

void SystemTimeSet(svrHandleT transaction, svrHandleT request)
{
    uint8_t image[TIME_RECORD_SIZE] = {};
    service_g.api->messages.MsgRemoveStructure(request, image, sizeof image);
    service_g.api->messages.MsgClose(request);
    utlCalendarTimeT record{};
    TimeRecordDecode(image, &record);
    {
        std::lock_guard hold(service_g.lock);
        service_g.sets.push_back(record);
    }
    svrHandleT reply = 0;
    service_g.api->messages.MsgCreate(&reply);
    service_g.api->messages.MsgAddValue(reply, TIME_SUCCESS);
    Reply(transaction, reply);
}

// Readings: a clock that was never set, at offset 0.
void LocalTimeGet(svrHandleT transaction, svrHandleT request)
{
    service_g.api->messages.MsgClose(request);
    uint8_t image[TIME_RECORD_SIZE] = {};
    svrHandleT reply = 0;
    service_g.api->messages.MsgCreate(&reply);
    service_g.api->messages.MsgAddStructure(reply, image, sizeof image);
    service_g.api->messages.MsgAddValue(reply, TIME_NOT_SET);
    Reply(transaction, reply);
}

void UtcOffsetGet(svrHandleT transaction, svrHandleT request)
{
    service_g.api->messages.MsgClose(request);
    svrHandleT reply = 0;
    service_g.api->messages.MsgCreate(&reply);
    service_g.api->messages.MsgAddValue(reply, 0);
    service_g.api->messages.MsgAddValue(reply, TIME_SUCCESS);
    Reply(transaction, reply);
}

void TimeStandInStartup(const void *api)
{
    service_g.api = static_cast<const svrApiV2T *>(api);
    const auto &transactions = service_g.api->transactions;
    EXPECT_EQ(transactions.TransactionRegisterTwoWay(service_g.component, TIME_PRIM_SYSTEM_TIME_SET, SystemTimeSet),
              SVR_STATUS_SUCCESS);
    EXPECT_EQ(transactions.TransactionRegisterTwoWay(service_g.component, TIME_PRIM_LOCAL_TIME_GET, LocalTimeGet),
              SVR_STATUS_SUCCESS);
    EXPECT_EQ(transactions.TransactionRegisterTwoWay(service_g.component, TIME_PRIM_UTC_OFFSET_GET, UtcOffsetGet),
              SVR_STATUS_SUCCESS);
}

const svrRequiredInterfaceT timeStandIn_f = {TimeStandInStartup, nullptr, nullptr, nullptr, nullptr};

std::vector<utlCalendarTimeT> ServiceSetsTake()
{
    std::lock_guard hold(service_g.lock);
    std::vector<utlCalendarTimeT> taken;
    taken.swap(service_g.sets);
    return taken;
}

// ---------------------------------------------------------------- the fixture

class ScrBoot : public cmdDriverTest {
protected:
    static void SetUpTestSuite()
    {
        cmdDriverTest::SetUpTestSuite();
        static bool started = false;
        if (started)
            return;
        started = true;
        ASSERT_TRUE(TestFrameworkStart());
        uint32_t thread = 0;
        ASSERT_EQ(SvrThreadCreate("Time_Service", 127, 0, 0, 20, 10, &thread), SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrComponentCreateV2(thread, TIME_INTERFACE_NAME, TIME_INTERFACE_VERSION, &timeStandIn_f,
                                       &service_g.component),
                  SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
        ASSERT_EQ(TimeInitialise(), TIME_SUCCESS);
        ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 16, 10, nullptr), SVR_STATUS_SUCCESS);
    }

    void SetUp() override
    {
        cmdDriverTest::SetUp();
        files_g.clear();
        tooLarge_g.clear();
        opened_g.clear();
        waits_g.clear();
        flagDuringWait_g.clear();
        events_g.clear();
        consoleDetecting_g = false;
        consoleReadable_g = true;
        ServiceSetsTake();
        scrBootOpsSet(&memoryOps_g);
        shoConsoleOpsSet(&consoleOps_g);
    }

    void TearDown() override
    {
        scrBootOpsSet(nullptr);
        shoConsoleOpsSet(nullptr);
    }

    // Chooses the configuration as the application start does; what the
    // console showed.
    static cmdDriverResultT SelectCollect(const std::string &name)
    {
        char buffer[SCR_NAME_SIZE] = {};
        name.copy(buffer, SCR_NAME_SIZE - 1);
        scrBootConfigSelect(buffer, sizeof buffer);
        return cmdDriverCollect();
    }
    static std::string Select(const std::string &name) { return SelectCollect(name).text(CONSOLE); }

    static bool AllClosed()
    {
        return std::none_of(opened_g.begin(), opened_g.end(), [](const openFileT &f) { return f.open; });
    }
};

std::vector<std::string> ConsoleLines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// ---------------------------------------------------------------- choosing the configuration

TEST_F(ScrBoot, NoneInAnyCaseAndAnEmptyNameRunNothingAndSayNothing)
{
    // A file that NONE would name after the name rule is not run either.
    files_g["none.scp"] = "xyzzy\n";
    for (const char *name : {"none", "NONE", "NoNe", ""}) {
        const cmdDriverResultT result = SelectCollect(name);
        EXPECT_EQ(result.text(CONSOLE), "") << name;
        EXPECT_TRUE(result.logs.empty()) << name;
    }
    EXPECT_TRUE(opened_g.empty());
    EXPECT_EQ(scrBootConfigActive_g, 0u);
}

TEST_F(ScrBoot, MissingConfigurationKeepsTheConsoleQuietButIsLogged)
{
    const std::pair<const char *, const char *> cases[] = {
        {"missing.cfg", "Configuration script missing.cfg not found"},
        // The name rule comes first: the log names the file that was looked for.
        {"missing", "Configuration script missing.scp not found"},
    };
    for (const auto &[name, logged] : cases) {
        const cmdDriverResultT result = SelectCollect(name);
        EXPECT_EQ(result.text(CONSOLE), "") << name;
        const std::vector<logRecordedT> &logs = result.logs;
        ASSERT_EQ(logs.size(), 1u) << name;
        EXPECT_EQ(logs[0].module, 54u);
        EXPECT_EQ(logs[0].type, 1u);
        EXPECT_EQ(logs[0].subtype, 4u);
        EXPECT_EQ(logs[0].severity, 4u);
        EXPECT_EQ(logs[0].format, "Configuration script %s not found ");
        EXPECT_EQ(logs[0].text, logged);
    }
    EXPECT_TRUE(opened_g.empty());
    EXPECT_EQ(scrBootConfigActive_g, 0u);
}

TEST_F(ScrBoot, ExistingFileWithALongNameOfAnotherTypeIsRefusedByName)
{
    files_g["flash:abcdefghij.txt"] = "xyzzy\n";
    const cmdDriverResultT result = SelectCollect("flash:abcdefghij.txt");
    EXPECT_EQ(result.text(CONSOLE), "ERR : Invalid name for configuration script <flash:abcdefghij.txt>\r\n");
    const std::vector<logRecordedT> &logs = result.logs;
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].text, "Configuration script flash:abcdefghij.txt is not a valid script name");
    EXPECT_TRUE(opened_g.empty());
}

TEST_F(ScrBoot, NameWithoutTypeFindsAndRunsItsScpFile)
{
    files_g["start.scp"] = "# nothing but a comment\n";
    EXPECT_EQ(Select("start"), " Executing configuration script <start.scp>\r\n");
    EXPECT_EQ(opened_g.size(), 1u);
    EXPECT_TRUE(AllClosed());
}

TEST_F(ScrBoot, RunReportsAFileThatCannotBeOpenedAndAnInvalidName)
{
    struct caseT {
        const char *name;
        const char *console;
        const char *format;
        const char *logged;
    };
    // One line more than a script can number, and a file whose size no
    // script can have: refused before a line runs.
    files_g["many.cfg"] = std::string(SCR_LINE_NUMBER_MAX, '\n') + "set time=10:00:00\n";
    files_g["huge.cfg"] = "set time=10:00:00\n";
    tooLarge_g.insert("huge.cfg");
    const caseT cases[] = {
        {"gone.cfg", "ERR : Configuration script <gone.cfg> not found\r\n", SCR_LOG_NOT_FOUND,
         "Configuration script gone.cfg not found"},
        {"many.cfg", "ERR : Configuration script <many.cfg> is too large\r\n", SCR_LOG_TOO_LARGE,
         "Configuration script many.cfg is too large"},
        {"huge.cfg", "ERR : Configuration script <huge.cfg> is too large\r\n", SCR_LOG_TOO_LARGE,
         "Configuration script huge.cfg is too large"},
        {"a_name_of_twenty_one", "ERR : Invalid name for configuration script <a_name_of_twenty_one>\r\n",
         SCR_LOG_INVALID_NAME, "Configuration script a_name_of_twenty_one is not a valid script name"},
    };
    for (const caseT &c : cases) {
        char buffer[SCR_NAME_SIZE] = {};
        std::strcpy(buffer, c.name);
        EXPECT_EQ(scrBootConfigRun(UTL_PRINT_HANDLE_ECHO, buffer, sizeof buffer), 0u);
        const cmdDriverResultT result = cmdDriverCollect();
        EXPECT_EQ(result.text(CONSOLE), c.console);
        ASSERT_EQ(result.logs.size(), 1u) << c.name;
        const logRecordedT &log = result.logs[0];
        EXPECT_EQ(log.source, "scrmain.c");
        EXPECT_EQ(log.module, 54u);
        EXPECT_EQ(log.type, 1u);
        EXPECT_EQ(log.subtype, 4u);
        EXPECT_EQ(log.severity, 4u);
        EXPECT_EQ(log.reference, "SCR");
        EXPECT_EQ(log.format, c.format);
        EXPECT_EQ(log.text, c.logged);
        EXPECT_EQ(scrBootConfigActive_g, 0u);
    }
}

// ---------------------------------------------------------------- running lines

TEST_F(ScrBoot, CommandsRunInOrderAndOnlyTheirErrorsReachTheConsole)
{
    utlDateTimeT clock{0, 8, 0, 0, 6, 15, 23, 4, UTL_DATE_TIME_KIND_DATE_TIME};
    rtcFixtureSet(&clock, 0);
    // The script's control statements are no commands of a boot run.
    files_g["boot.cfg"] = "set time=10:00:00 date=01-jan-2024\r\nxyzzy\r\nENDIF\r\nshow time\r\n";
    const std::vector<std::string> lines = ConsoleLines(Select("boot.cfg"));
    rtcFixtureSet(nullptr, 0);

    EXPECT_EQ(lines, (std::vector<std::string>{" Executing configuration script <boot.cfg>",
                                               "ERR : Error (3035256): Unknown command \"xyzzy\".",
                                               "ERR : Error (3035256): Unknown command \"ENDIF\"."}));
    const std::vector<utlCalendarTimeT> sets = ServiceSetsTake();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].year, 2024);
    EXPECT_EQ(sets[0].month, 1u);
    EXPECT_EQ(sets[0].day, 1);
    EXPECT_EQ(sets[0].hour, 10);
    EXPECT_EQ(sets[0].minute, 0);
    EXPECT_EQ(sets[0].second, 0);
    EXPECT_EQ(scrBootConfigActive_g, 0u);
    EXPECT_TRUE(AllClosed());
}

TEST_F(ScrBoot, WaitLinesBlockOnlyForOneTo99999SecondsAndCommentsAreSkipped)
{
    files_g["waits.cfg"] = "WAIT 3\n"
                           "wait\t 7x\n"
                           "WAIT 0\n"
                           "WAIT 100000\n"
                           "WAIT 4294967299\n"
                           "WAITING\n"
                           "WAIT\n"
                           "Wait 99999\n"
                           "# a comment\n"
                           "! another\n"
                           "\n";
    EXPECT_EQ(Select("waits.cfg"), " Executing configuration script <waits.cfg>\r\n");
    EXPECT_EQ(waits_g, (std::vector<uint32_t>{3, 7, 99999}));
    EXPECT_EQ(flagDuringWait_g, (std::vector<uint32_t>{1, 1, 1}));
    EXPECT_EQ(scrBootConfigActive_g, 0u);
}

TEST_F(ScrBoot, DetectingConsoleShowsTheRunAt9600AndDetectsAgainBeforeTheFirstLine)
{
    consoleDetecting_g = true;
    files_g["boot.cfg"] = "WAIT 1\n";
    EXPECT_EQ(Select("boot.cfg"), "");
    EXPECT_EQ(events_g, (std::vector<std::string>{"format 1/3/1", "speed 12",
                                                  "shown  Executing configuration script <boot.cfg>\r\n",
                                                  "format 3/2/2", "speed 18", "wait 1"}));

    // A run that cannot start gives the settings back after its error line.
    events_g.clear();
    char name[SCR_NAME_SIZE] = "gone.cfg";
    scrBootConfigRun(UTL_PRINT_HANDLE_ECHO, name, sizeof name);
    EXPECT_EQ(events_g, (std::vector<std::string>{"format 1/3/1", "speed 12",
                                                  "shown ERR : Configuration script <gone.cfg> not found\r\n",
                                                  "format 3/2/2", "speed 18"}));
    EXPECT_EQ(scrBootConfigActive_g, 0u);
}

TEST_F(ScrBoot, ConsoleAtAFixedSpeedOrUnreadableIsLeftAlone)
{
    files_g["boot.cfg"] = "WAIT 1\n";
    Select("boot.cfg");
    consoleDetecting_g = true;
    consoleReadable_g = false;
    Select("boot.cfg");
    EXPECT_EQ(events_g, (std::vector<std::string>{"wait 1", "wait 1"}));
}

// The console's line takes a few buffers and then no more, as a console
// does once the run prints faster than it sends.
uint32_t consoleRoom_g = 0;
std::string consoleSent_g;

uint32_t ConsoleWrite(uint32_t, switchPktT *chain)
{
    if (consoleRoom_g == 0)
        return 0;
    --consoleRoom_g;
    for (const switchPktT *buffer = chain; buffer != nullptr; buffer = buffer->nextBuffer)
        consoleSent_g.append(reinterpret_cast<const char *>(buffer->data), buffer->length);
    monoAppBufferChainFree(chain);
    return 1;
}

// The lines the console sent once it has room again and its retry is due.
std::vector<std::string> ConsoleSent()
{
    consoleRoom_g = 1000;
    ttyOutputRetry(CONSOLE);
    ttyOutputDrain(CONSOLE);
    std::vector<std::string> lines = ConsoleLines(consoleSent_g);
    consoleSent_g.clear();
    std::erase(lines, "");
    return lines;
}

// Once the console holds output it could not write, the rest of the run's
// errors are counted, not queued: the queue stays short, the count comes
// last, and shown plus counted is every failing line.
TEST_F(ScrBoot, ErrorsTheConsoleCannotTakeAreCountedAfterTheRun)
{
    ttyModuleInit();
    ttySessionParamsT params{};
    params.state = TTY_STATE_COMMAND;
    params.kind = TTY_KIND_ASYN;
    params.writeFn = ConsoleWrite;
    ASSERT_EQ(ttyAttach(&params), CONSOLE);
    // The start message and two errors go out; the third stays queued.
    consoleRoom_g = 3;
    consoleSent_g.clear();
    std::string script;
    for (int line = 0; line < 10; ++line)
        script += "xyzzy\r\n";
    files_g["many.cfg"] = script;
    Select("many.cfg");
    const ttySessionT *console = ttySessionFind(CONSOLE);
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->outputBuffers, 2u) << "the unwritten error and the count";
    const std::string error = "ERR : Error (3035256): Unknown command \"xyzzy\".";
    EXPECT_EQ(ConsoleSent(), (std::vector<std::string>{" Executing configuration script <many.cfg>", error, error,
                                                        error, "ERR : ... 7 more errors, see SHOW LOG"}));

    // The next run shows its errors again.
    files_g["one.cfg"] = "xyzzy\r\n";
    Select("one.cfg");
    EXPECT_EQ(ConsoleSent(), (std::vector<std::string>{" Executing configuration script <one.cfg>", error}));
    ttyReset();
}

TEST_F(ScrBoot, ActivatedScriptRunsWholeBeforeTheNextConfigurationLine)
{
    files_g["boot.cfg"] = "activate script=inner\nWAIT 2\n";
    files_g["inner.scp"] = "WAIT 1\n";
    EXPECT_EQ(ConsoleLines(Select("boot.cfg")),
              (std::vector<std::string>{" Executing configuration script <boot.cfg>",
                                        " Executing configuration script <inner.scp>"}));
    EXPECT_EQ(waits_g, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(flagDuringWait_g, (std::vector<uint32_t>{1, 1}));
    EXPECT_EQ(scrBootConfigActive_g, 0u);
    EXPECT_TRUE(AllClosed());
}

TEST_F(ScrBoot, NestedRunLeavesTheFlagToTheOutermostRun)
{
    files_g["inner.scp"] = "WAIT 1\n";
    char name[SCR_NAME_SIZE] = "inner";
    scrBootConfigActive_g = 1;
    EXPECT_EQ(scrBootConfigRun(UTL_PRINT_HANDLE_ECHO, name, sizeof name), 1u);
    EXPECT_STREQ(name, "inner.scp");
    EXPECT_EQ(scrBootConfigActive_g, 1u);
    scrBootConfigActive_g = 0;
}

// ---------------------------------------------------------------- the loader and the name rule

TEST_F(ScrBoot, LoaderCutsLinesAtLineFeedsDropsCarriageReturnsAndSplitsOverLongLines)
{
    struct caseT {
        std::string data;
        std::vector<std::string> lines;
    };
    const std::string full(SCR_LINE_MAX, 'x');
    caseT cases[] = {
        {"a\r\nb\n\nc", {"a", "b", "", "c"}},
        {"one\rtwo\n", {"onetwo"}},
        {std::string("ab\0cd\n", 6), {std::string("ab\0cd", 5)}},
        {full + "yz\n", {full, "yz"}},
        {full + "\n", {full}},
        {"", {}},
        {std::string(SCR_LINE_NUMBER_MAX - 1, '\n') + "last", std::vector<std::string>(SCR_LINE_NUMBER_MAX - 1, "")},
    };
    cases[std::size(cases) - 1].lines.push_back("last");
    for (const caseT &c : cases) {
        files_g["x.scp"] = c.data;
        scrScriptT script;
        ASSERT_EQ(scrScriptLoad("x.scp", &script), scrLoadT::Loaded);
        EXPECT_EQ(script.lines, c.lines) << c.data.substr(0, 20);
    }
    EXPECT_TRUE(AllClosed());
    scrScriptT script;
    EXPECT_EQ(scrScriptLoad("absent.scp", &script), scrLoadT::NotOpened);
    files_g["x.scp"] = std::string(SCR_LINE_NUMBER_MAX, '\n') + "one too many";
    EXPECT_EQ(scrScriptLoad("x.scp", &script), scrLoadT::TooLarge);
    EXPECT_TRUE(script.lines.empty());
    EXPECT_TRUE(AllClosed());
}

TEST_F(ScrBoot, NameRuleAcceptsScpAndCfgAndAppendsScpToShortNames)
{
    struct caseT {
        const char *name;
        uint32_t accepted;
        const char *after;
    };
    const caseT cases[] = {
        {"boot.cfg", 1, "boot.cfg"},
        {"BOOT.SCP", 1, "BOOT.SCP"},
        {"start", 1, "start.scp"},
        {"flash:/start", 1, "flash:/start.scp"},
        {"notes.txt", 1, "notes.txt.scp"},
        {"dir.d/name", 1, "dir.d/name.scp"},
        {"eighteen_chars_abc", 1, "eighteen_chars_abc.scp"},
        {"nineteen_chars_abcd", 0, "nineteen_chars_abcd"},
        {"a_very_long_configuration.cfg", 1, "a_very_long_configuration.cfg"},
    };
    for (const caseT &c : cases) {
        char buffer[SCR_NAME_SIZE] = {};
        std::strcpy(buffer, c.name);
        EXPECT_EQ(scrScriptNameCheck(buffer, sizeof buffer), c.accepted) << c.name;
        EXPECT_STREQ(buffer, c.after);
    }
    // No room for the type: refused, the buffer untouched.
    char tight[8] = "start";
    EXPECT_EQ(scrScriptNameCheck(tight, sizeof tight), 0u);
    EXPECT_STREQ(tight, "start");
    // A name that fills its buffer without an end is refused.
    char unterminated[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(scrScriptNameCheck(unterminated, sizeof unterminated), 0u);
}

}  // namespace

// SHOW CONFIG through the command processor: the boot configuration lines,
// the complete configuration in configuration order with its passes, the
// stack channel's module markers, and a single module's writer.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cmd_driver.h"
#include "shell_cmd_config.h"
#include "shim_inststk.h"
#include "shim_thread.h"
#include "stkint.h"
#include "sysmod.h"
#include "utlprint.h"

namespace {

constexpr uint32_t CONSOLE = 16;
constexpr uint16_t STACK_HANDLE = 253;

// One event of an output: a writer call (module, pass, handle) or a yield
// (module 0).
struct eventT {
    uint32_t module;
    uint32_t pass;
    uint32_t handle;
    bool operator==(const eventT &) const = default;
};
std::vector<eventT> events_f;

template <uint32_t MODULE>
void writer_f(uint16_t handle, uint8_t pass)
{
    events_f.push_back({MODULE, pass, handle});
    utlPrint(handle, "w%u/%u\r\n", MODULE, static_cast<uint32_t>(pass));
}

BOOL yield_f()
{
    events_f.push_back({0, 0, 0});
    return FALSE;
}

// The modules that have a writer, each once.
constexpr std::array WRITER_MODULES{35u, 34u, 48u, 45u, 36u, 43u, 23u, 87u, 91u, 89u, 92u, 124u,
                                    100u, 120u, 70u, 5u, 66u, 97u, 105u, 98u, 50u, 59u, 71u, 51u,
                                    33u, 39u, 40u, 58u, 117u, 73u, 75u, 108u, 57u, 76u, 78u, 95u,
                                    84u, 88u, 93u, 99u, 103u, 111u, 112u, 118u, 122u, 136u, 53u};

template <std::size_t... I>
std::array<moduleEntryT, MODULE_COUNT> writerTableMake_f(std::index_sequence<I...>)
{
    std::array<moduleEntryT, MODULE_COUNT> table{};
    ((table[WRITER_MODULES[I]].configWriter = writer_f<WRITER_MODULES[I]>), ...);
    return table;
}

const std::array<moduleEntryT, MODULE_COUNT> writerTable_f =
    writerTableMake_f(std::make_index_sequence<WRITER_MODULES.size()>{});
const shellConfigWriteOpsT writeOps_f{writerTable_f.data(), yield_f};

// The configuration output's writer calls, in order, as (module, pass).
const std::vector<std::pair<uint32_t, uint32_t>> expectedOrder_f{
    {35, 1},  {34, 1},  {48, 1},  {45, 1},  {36, 1},  {43, 1},  {23, 1},  {87, 1},  {91, 1},
    {89, 1},  {92, 1},  {89, 2},  {92, 2},  {124, 1}, {100, 1}, {120, 1}, {87, 2},  {70, 1},
    {5, 1},   {66, 1},  {97, 1},  {105, 1}, {98, 1},  {50, 1},  {59, 1},  {71, 1},  {51, 1},
    {33, 1},  {39, 1},  {40, 1},  {58, 1},  {70, 2},  {117, 1}, {73, 1},  {75, 1},  {108, 1},
    {57, 1},  {76, 1},  {78, 1},  {95, 1},  {84, 1},  {88, 1},  {93, 1},  {91, 2},  {99, 1},
    {103, 1}, {111, 1}, {112, 1}, {118, 1}, {122, 1}, {136, 1}, {53, 1},
};

// The boot configuration names the fake software manager holds.
struct bootFakeT {
    const char *boot;
    const char *current;
    bool answers;
    std::set<std::string> files;
};
bootFakeT boot_f;

bool nameCopy_f(const char *name, char *buffer, uint32_t size)
{
    if (!boot_f.answers)
        return false;
    std::strncpy(buffer, name, size);
    return true;
}
bool bootNameGet_f(char *buffer, uint32_t size) { return nameCopy_f(boot_f.boot, buffer, size); }
bool currentNameGet_f(char *buffer, uint32_t size) { return nameCopy_f(boot_f.current, buffer, size); }
bool fileExists_f(const char *name) { return boot_f.files.count(name) != 0; }
// SHOW CONFIG never sets the boot script.
const shellConfigBootOpsT bootOps_f{bootNameGet_f, currentNameGet_f, fileExists_f, nullptr};

class shellConfigTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        monoAppMainTaskSet();  // every test runs on gtest's main thread
        events_f.clear();
        boot_f = {"", "", true, {}};
        shellConfigWriteOpsSet(&writeOps_f);
        shellConfigBootOpsSet(&bootOps_f);
    }
    void TearDown() override
    {
        shellConfigWriteOpsSet(nullptr);
        shellConfigBootOpsSet(nullptr);
        stkApiEnabledSet(false);
        instStkCommandOpsSet(nullptr);
        stkMain_g.ownHostId = 0;
        utlPrintCaptureSet(false);
        cmdDriverDiscard();
    }
};

// The commands run for a stacked request of host 2 on this unit, host 1:
// their output goes to the stack configuration channel.
bool requestId_f(uint32_t *id) { *id = 5; return true; }
bool originator_f(uint32_t *host) { *host = 2; return true; }
bool noTty_f(uint32_t *tty) { *tty = 0; return false; }
const instStkCommandOpsT stackedOps_f{requestId_f, originator_f, noTty_f};

void stackedRequestRun_f()
{
    stkApiEnabledSet(true);
    stkMain_g.ownHostId = 1;
    instStkCommandOpsSet(&stackedOps_f);
    utlPrintCaptureTake(STACK_HANDLE);
    utlPrintCaptureSet(true);
}

std::string stackTextTake_f()
{
    cmdDriverCollect();
    return utlPrintCaptureTake(STACK_HANDLE);
}

std::size_t countOf_f(const std::string &text, const std::string &word)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

TEST_F(shellConfigTest, BootDisplayNamesBothConfigurations)
{
    struct caseT {
        bootFakeT fake;
        const char *expected;
    };
    const caseT cases[] = {
        {{"", "", true, {}}, "\r\nBoot configuration file: None\r\nCurrent configuration: None\r\n\r\n"},
        {{"flash:x.cfg", "flash:x.cfg", true, {"flash:x.cfg"}},
         "\r\nBoot configuration file: flash:x.cfg (exists)\r\nCurrent configuration: flash:x.cfg\r\n\r\n"},
        {{"nvs:gone.cfg", "", true, {}},
         "\r\nBoot configuration file: nvs:gone.cfg (doesn't exist)\r\nCurrent configuration: None\r\n\r\n"},
        {{"flash:x.cfg", "flash:x.cfg", false, {"flash:x.cfg"}},
         "\r\nBoot configuration file: None\r\nCurrent configuration: None\r\n\r\n"},
    };
    for (const caseT &c : cases) {
        boot_f = c.fake;
        const cmdDriverResultT result = cmdDriverRun("show config");
        EXPECT_EQ(result.text(CONSOLE), c.expected) << c.fake.boot;
        EXPECT_TRUE(events_f.empty()) << "no writer runs for the boot display";
    }
}

TEST_F(shellConfigTest, BootNameOfFullLengthIsCut)
{
    const std::string longName(400, 'a');
    boot_f = {longName.c_str(), "", true, {}};
    const std::string text = cmdDriverRun("show config").text(CONSOLE);
    EXPECT_NE(text.find(std::string(SHELL_CONFIG_NAME_SIZE - 1, 'a') + " (doesn't exist)"), std::string::npos);
}

TEST_F(shellConfigTest, DynamicCallsEveryWriterInOrderWithItsPassAndYieldsBetween)
{
    const cmdDriverResultT result = cmdDriverRun("show config dynamic");
    std::vector<eventT> expected;
    std::string expectedText;
    for (const auto &[module, pass] : expectedOrder_f) {
        expected.push_back({module, pass, CONSOLE});
        expected.push_back({0, 0, 0});
        expectedText += "w" + std::to_string(module) + "/" + std::to_string(pass) + "\r\n";
    }
    EXPECT_EQ(events_f, expected);
    EXPECT_EQ(result.text(CONSOLE), expectedText) << "no marker lines without stacking";
}

TEST_F(shellConfigTest, DynamicClearsThePassCountersOfEachOutput)
{
    std::array<uint8_t, SHELL_CONFIG_PASS_COUNTERS> counters{};
    counters.fill(7);
    shellConfigDynamicWrite(CONSOLE, counters);
    ASSERT_FALSE(events_f.empty());
    EXPECT_EQ(events_f.front(), (eventT{35, 1, CONSOLE}));
    EXPECT_EQ(counters[89], 2);
    EXPECT_EQ(counters[3], 0) << "a module without a writer keeps no count";
    cmdDriverDiscard();
}

TEST_F(shellConfigTest, StackingFramesEveryModuleOnTheStackChannel)
{
    stackedRequestRun_f();
    std::array<uint8_t, SHELL_CONFIG_PASS_COUNTERS> counters{};
    shellConfigDynamicWrite(CONSOLE, counters);
    const std::string text = stackTextTake_f();
    EXPECT_EQ(countOf_f(text, "# STARTOFMODULE"), expectedOrder_f.size());
    EXPECT_EQ(countOf_f(text, "# ENDOFMODULE"), expectedOrder_f.size());
    EXPECT_NE(text.find("# STARTOFMODULE891\r\nw89/1\r\n# ENDOFMODULE891\r\n"), std::string::npos);
    EXPECT_NE(text.find("# STARTOFMODULE892\r\nw89/2\r\n# ENDOFMODULE892\r\n"), std::string::npos);
    EXPECT_EQ(text.rfind("# STARTOFMODULE351\r\nw35/1\r\n", 0), 0u);
    for (const eventT &event : events_f) {
        if (event.module != 0) {
            EXPECT_EQ(event.handle, STACK_HANDLE);
        }
    }
}

TEST_F(shellConfigTest, DynamicModuleCallsThatWriterAloneWithPassZero)
{
    const cmdDriverResultT result = cmdDriverRun("sh con dyn=vlan");
    EXPECT_EQ(events_f, (std::vector<eventT>{{89, 0, CONSOLE}}));
    EXPECT_EQ(result.text(CONSOLE), "w89/0\r\n");

    events_f.clear();
    stackedRequestRun_f();
    cmdDriverRun("show config dynamic=trg");
    EXPECT_EQ(events_f, (std::vector<eventT>{{53, 0, STACK_HANDLE}}));
    EXPECT_EQ(stackTextTake_f(), "w53/0\r\n") << "no marker lines for a single module";
}

TEST_F(shellConfigTest, DynamicModuleWithoutWriterFailsSilently)
{
    const cmdDriverResultT result = cmdDriverRun("show config dynamic=tcp");
    EXPECT_TRUE(events_f.empty());
    EXPECT_EQ(result.text(CONSOLE), "");
}

TEST_F(shellConfigTest, BadParametersAreRefusedBeforeAnyWriter)
{
    for (const char *line : {"show config dynamic=nosuch", "show config dynamic dynamic", "show config=x",
                             "show config dynamic=v"}) {
        const cmdDriverResultT result = cmdDriverRun(line);
        EXPECT_NE(result.text(CONSOLE).find("Error"), std::string::npos) << line;
        EXPECT_TRUE(events_f.empty()) << line;
        cmdDriverDiscard();
    }
}

TEST_F(shellConfigTest, DynamicWithStackHostDirectionIsRefused)
{
    stackedRequestRun_f();
    const cmdDriverResultT result = cmdDriverRun("1: show config dynamic");
    EXPECT_NE(result.text(CONSOLE).find("Error (3034102): Command is local, do not use host direction"),
              std::string::npos)
        << result.text(CONSOLE);
    EXPECT_TRUE(events_f.empty());
    EXPECT_EQ(stackTextTake_f(), "");
}

TEST_F(shellConfigTest, UnitWritersRunOnMainWithoutYielding)
{
    shellConfigWriteOpsSet(nullptr);
    const std::string text = cmdDriverRun("show config dynamic").text(CONSOLE);
    const std::size_t commandHandler = text.find("# Command Handler configuration");
    const std::size_t triggers = text.find("# TRIGGER Configuration");
    ASSERT_NE(commandHandler, std::string::npos) << text;
    ASSERT_NE(triggers, std::string::npos) << text;
    EXPECT_LT(commandHandler, triggers) << "Triggers come last in the configuration order";
    EXPECT_EQ(text.find("STARTOFMODULE"), std::string::npos);
    EXPECT_EQ(text.find("Error"), std::string::npos);
}

}  // namespace

// ENABLE, DISABLE, RESET and SET GUI through the command processor: the
// debug options and their session, the module switched off and on, the
// refusals, and SET GUI's variables with their limits.
#include <cstring>
#include <string>
#include <vector>

#include "gui.h"
#include "gui_cmd_fixture.h"
#include "guidebug.h"
#include "mono.h"
#include "shell_cmd_debug.h"
#include "shim_thread.h"
#include "utlprint.h"

namespace {

constexpr char OK[] = "Operation successful";
constexpr uint16_t SESSION = 20;

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

constexpr uint16_t CONSOLE = 16;

std::string ConfigLines()
{
    cmdDriverDiscard();
    guiConfigWrite(CONSOLE, 1);
    return cmdDriverCollect().text(CONSOLE);
}

TEST_F(guiCmdTest, DebugOptionsGoToTheEnablingSessionAndComeOffOneByOne)
{
    EXPECT_TRUE(Has(Command("enable gui debug=if,command", SESSION), OK));
    EXPECT_TRUE(guiDebugEnabled(GUI_DEBUG_IF));
    EXPECT_TRUE(guiDebugEnabled(GUI_DEBUG_COMMAND));
    guiDebugPrint(GUI_DEBUG_IF, "trace");
    EXPECT_EQ(cmdDriverCollect().text(SESSION), "trace");

    // DISABLE leaves the session; COMMAND goes, IF stays.
    EXPECT_TRUE(Has(Command("disable gui debug=command"), OK));
    EXPECT_FALSE(guiDebugEnabled(GUI_DEBUG_COMMAND));
    EXPECT_TRUE(guiDebugEnabled(GUI_DEBUG_IF));
    guiDebugPrint(GUI_DEBUG_IF, "still");
    EXPECT_EQ(cmdDriverCollect().text(SESSION), "still");

    // SHOW DEBUG names the option that is on; DISABLE DEBUG switches the
    // module's options off through DISABLE GUI DEBUG=ALL. (Off CLI_Shell
    // the debug display must not hand control to a main loop.)
    shellDebugYieldSet([]() -> BOOL { return TRUE; });
    const std::string active = Command("show debug active=gui");
    EXPECT_TRUE(Has(active, "Selected Debug Options for Module")) << active;
    EXPECT_TRUE(Has(active, "IF ")) << active;
    EXPECT_FALSE(Has(active, "COMMAND")) << active;
    Command("disable debug active=gui");
    EXPECT_FALSE(guiDebugEnabled(GUI_DEBUG_ALL));
    const std::string none = Command("show debug active=gui");
    EXPECT_FALSE(Has(none, "Selected Debug Options")) << none;
    shellDebugYieldSet(nullptr);

    EXPECT_TRUE(Has(Command("ena gui deb=all"), OK));
    for (uint32_t bit = GUI_DEBUG_VARIABLE; bit <= GUI_DEBUG_STATS; bit <<= 1)
        EXPECT_TRUE(guiDebugEnabled(bit)) << bit;
    EXPECT_TRUE(Has(Command("disable gui debug=all"), OK));
    EXPECT_FALSE(guiDebugEnabled(GUI_DEBUG_ALL));
    // Neither line touched the module.
    EXPECT_TRUE(guiIsEnabled());
}

TEST_F(guiCmdTest, RefusalsNameWhatIsWrongAndChangeNothing)
{
    struct caseT {
        std::string line;
        const char *expected;
    };
    // Names and values longer than the command keeps are the parser's to refuse.
    const caseT cases[] = {
        {"set gui variable=a value=" + std::string(100, 'v'), "Parameter VALUE, string too long; maximum length is 99"},
        {"set gui variable=" + std::string(22, 'n') + " value=1", "Parameter VARIABLE, string too long; maximum length is 21"},
        {"show gui page=" + std::string(50, 'p'), "Parameter PAGE, string too long; maximum length is 49"},
        {"enable gui debug", "Parameter DEBUG requires a value"},
        {"disable gui debug", "Parameter DEBUG requires a value"},
        {"enable gui debug=bogus", "bogus"},
        {"reset gui element", "More parameters were found on the command line than expected"},
        {"reset gui page=MAIN", "More parameters were found on the command line than expected"},
        {"show gui page page", "Parameter PAGE was incorrectly entered twice"},
        {"set gui value=1", "Parameter VARIABLE was required in the command line but not given"},
        {"set gui variable=a", "Parameter VALUE was required in the command line but not given"},
        {"set gui variable value=1", "Parameter VARIABLE requires a value"},
        {"set gui variable=a value", "Parameter VALUE requires a value"},
        {"set gui variable=a value=1 page", "Parameter PAGE requires a value"},
        {"show gui variable=a page", "Parameter PAGE requires a value"},
        {"show gui variable page=MAIN", "Parameter VARIABLE requires a value"},
    };
    for (const caseT &c : cases) {
        const std::string shown = Command(c.line);
        EXPECT_TRUE(Has(shown, c.expected)) << c.line << "\n" << shown;
        EXPECT_FALSE(Has(shown, OK)) << c.line;
    }
    EXPECT_FALSE(guiDebugEnabled(GUI_DEBUG_ALL));
    EXPECT_TRUE(guiIsEnabled());
}

TEST_F(guiCmdTest, DisabledModuleWritesItsLineRefusesResetAndEnablesAgain)
{
    EXPECT_EQ(ConfigLines().find("disable gui"), std::string::npos);
    EXPECT_TRUE(Has(Command("disable gui"), OK));
    EXPECT_FALSE(guiIsEnabled());
    EXPECT_EQ(guiStatus_g.resourceStatus, GUI_RESOURCE_DISABLED);
    EXPECT_TRUE(Has(ConfigLines(), "disable gui\r\n"));

    EXPECT_TRUE(Has(Command("reset gui"), "No action taken as the GUI module is currently disabled"));
    const std::string shown = Command("show gui");
    EXPECT_TRUE(Has(shown, "Module Status         : Disabled\r\n"));
    // A disabled module's display ends with the status line.
    EXPECT_TRUE(shown.size() >= 2 && shown.rfind("Status                : ") > shown.rfind("Name"));
    EXPECT_FALSE(Has(shown, "Header Info"));

    // No install names a resource file here: the module is enabled with
    // the load's error, which a second ENABLE does not try again.
    EXPECT_TRUE(Has(Command("enable gui"), "No resource file specified"));
    EXPECT_TRUE(guiIsEnabled());
    EXPECT_EQ(guiStatus_g.resourceStatus, GUI_RESOURCE_NO_NAME);
    EXPECT_EQ(ConfigLines().find("disable gui"), std::string::npos);
    EXPECT_TRUE(Has(Command("enable gui"), OK));
    EXPECT_TRUE(Has(Command("show gui"), "Error Type            : No resource file specified\r\n"));
}

TEST_F(guiCmdTest, EnableOnLowMemoryRefusesAndLeavesTheModuleAsItWas)
{
    ASSERT_TRUE(Has(Command("disable gui"), OK));
    std::vector<void *> taken;
    while (monoAppBufferFreeCountGet() > monoAppBufferLevel1Get())
        taken.push_back(monoAppBufferGet());
    const std::string shown = Command("enable gui");
    for (void *buffer : taken)
        monoAppBufferFree(buffer);
    EXPECT_TRUE(Has(shown, "The available memory on the device is low.")) << shown;
    EXPECT_FALSE(guiIsEnabled());
    EXPECT_EQ(guiStatus_g.resourceStatus, GUI_RESOURCE_DISABLED);
}

TEST_F(guiCmdTest, SetGuiGivesGlobalAndPageVariablesTheirValues)
{
    guiVariableT *global = Variable(nullptr, "greeting", 1, 5, "hello");
    guiPageT *page = Page("home");
    guiVariableT *onPage = Variable(page, "title", 1, 8, "Home");
    Page("bare");
    Variable(nullptr, "upload", 2, 20, "", GUI_VARIABLE_FILE);
    Variable(nullptr, "items", 3, 20, "", GUI_VARIABLE_LIST);

    struct caseT {
        const char *line;
        const char *expected;
    };
    const caseT cases[] = {
        {"set gui variable=missing value=1", "Variable 'missing' not found"},
        {"set gui variable=title value=1", "Variable 'title' not found"},
        {"set gui variable=greeting value=1 page=nowhere", "Page 'nowhere' not found"},
        {"set gui variable=greeting value=1 page=bare", "Page 'bare' has no variables"},
        {"set gui variable=upload value=x", "Variable 'upload' is a LIST or FILE type"},
        {"set gui variable=items value=x", "Variable 'items' is a LIST or FILE type"},
        {"set gui variable=greeting value=toolong", "Value 'toolong' too long for variable 'greeting'. Max. length 5"},
    };
    for (const caseT &c : cases)
        EXPECT_TRUE(Has(Command(c.line), c.expected)) << c.line;
    EXPECT_STREQ(global->text, "hello");

    // Exactly the maximum is taken; (default) in any case restores.
    EXPECT_TRUE(Has(Command("set gui variable=greeting value=howdy"), OK));
    EXPECT_STREQ(global->text, "howdy");
    EXPECT_TRUE(Has(Command("set gui variable=greeting value=(DeFault)"), OK));
    EXPECT_STREQ(global->text, "hello");
    EXPECT_TRUE(Has(Command("set gui variable=title value=Start page=home"), OK));
    EXPECT_STREQ(onPage->text, "Start");
    EXPECT_TRUE(Has(Command("show gui variable=title page=home"), "  Data : [Start]\r\n"));
}

TEST_F(guiCmdTest, CommandsOnMainDoNotWaitForTheGuiTask)
{
    // Main cannot yield to the GUI task, and the task never runs beside
    // Main: a command entered there goes on and ends its hand-over.
    ASSERT_EQ(monoAppMainTaskSet(), TRUE);
    guiMain_g.agentBusy = 1;
    EXPECT_TRUE(Has(Command("reset gui"), "No resource file specified"));
    EXPECT_TRUE(Has(Command("disable gui"), OK));
    guiMain_g.agentBusy = 0;
    EXPECT_EQ(guiMain_g.commandPending, 0u);
}

}  // namespace

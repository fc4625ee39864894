// SHOW GUI's displays as the console shows them: the configuration with
// the header and settings, the debug options, the statistics, and the
// page, variable, element and file tables with their messages when empty.
#include <cstring>
#include <string>

#include "gui.h"
#include "gui_cmd_fixture.h"
#include "guidebug.h"
#include "guitext.h"

namespace {

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

std::string Rule(char c, size_t count) { return std::string(count, c); }

TEST_F(guiCmdTest, ConfigurationShowsTheFileItsHeaderAndSettings)
{
    guiStatus_g.loaded = 1;
    guiStatus_g.resourceStatus = GUI_RESOURCE_OK;
    std::strcpy(guiMain_g.resourceFileName, "quillon.rez");
    std::strcpy(guiMain_g.headerModelName, "Quillon QL-24");
    std::strcpy(guiMain_g.builderVersion, "1.0");
    std::strcpy(guiMain_g.releaseCode, "B1");
    guiMain_g.guiType = 2;
    guiMain_g.language = 2;
    guiMain_g.formatNumber = 1;
    guiMain_g.creationDay = 4;
    guiMain_g.creationMonth = 1;
    guiMain_g.creationYear = 2027;
    guiMain_g.fileSize = 4096;
    Setting("Vendor", "Quillon");
    EXPECT_EQ(Command("show gui"),
              "\r\nGUI Configuration\r\n-------------------\r\n"
              "Module Status         : Enabled\r\n"
              "\r\nResource File\r\n-----------------------\r\n"
              "Name                  : quillon.rez\r\n"
              "Status                : Good\r\n"
              "\r\nHeader Info\r\n-----------------------\r\n"
              "Type                  : Layer 3 Switch\r\n"
              "Model                 : Quillon QL-24\r\n"
              "Gui Builder Version   : 1.0\r\n"
              "Resource File Format  : 1\r\n"
              "Language              : German\r\n"
              "Version               : B1\r\n"
              "File Creation Date    : 4/1/2027\r\n"
              "File Size             : 4096\r\n"
              "Vendor                : Quillon\r\n");

    // A settings pair named Version replaces the header's text.
    Setting("Version", "2.4");
    const std::string shown = Command("show gui");
    EXPECT_TRUE(Has(shown, "Version               : 2.4\r\n"));
    EXPECT_EQ(shown.find("Version               : B1"), std::string::npos);
    guiStatus_g.loaded = 0;
    guiMain_g.resourceFileName[0] = '\0';
}

TEST_F(guiCmdTest, ConfigurationOfAFileThatDidNotLoad)
{
    struct caseT {
        uint32_t status;
        std::string lines;
    };
    const caseT cases[] = {
        {GUI_RESOURCE_CHECKSUM, "Status                : Error\r\nError Type            : Resource file checksum is invalid\r\n"},
        {GUI_RESOURCE_LOADING, "Status                : Loading\r\n"},
        {GUI_RESOURCE_NOT_FOUND, "Specified resource file not found\r\n"},
    };
    guiStatus_g.loaded = 0;
    for (const caseT &c : cases) {
        guiStatus_g.resourceStatus = c.status;
        const std::string shown = Command("show gui");
        EXPECT_TRUE(Has(shown, c.lines)) << c.status << "\n" << shown;
        EXPECT_FALSE(Has(shown, "Header Info")) << c.status;
    }
}

TEST_F(guiCmdTest, DebugModesListTheTracesThatAreOn)
{
    const std::string rule = Rule('-', 70) + "\r\n";
    const std::string head = "\r\nEnabled GUI Debug Modes\r\n" + rule;
    EXPECT_EQ(Command("show gui debug"), head + "  None\r\n" + rule);
    guiDebugOptionsAdd(GUI_DEBUG_STATS, CONSOLE);
    EXPECT_EQ(Command("show gui debug"), head + "\r\n" + rule);
    guiDebugOptionsAdd(GUI_DEBUG_SELECT | GUI_DEBUG_VARIABLE | GUI_DEBUG_COMMAND, CONSOLE);
    EXPECT_EQ(Command("show gui debug"), head + "VARIABLE, SELECT/LIST, COMMAND, \r\n" + rule);
}

TEST_F(guiCmdTest, StatisticsShowEveryCounter)
{
    guiStatsT &stats = guiStatus_g.statistics;
    stats = guiStatsT{};
    stats.sentEvents = 1;
    stats.queuedEvents = 2;
    stats.notFoundEvents = 3;
    stats.errorEvents = 4;
    stats.maxQueued = 5;
    stats.maxSelectTime = 6;
    stats.maxSelectModule = 87;
    stats.maxSelectObjectType = 3;
    stats.elementTime = 90;
    stats.elementCount = 9;
    stats.threadEntries = 11;
    stats.commandBusyEntries = 12;
    stats.totalSuspends = 13;
    stats.lastPageSuspends = 14;
    stats.lastPageTicks = 15;
    stats.requestMatches = 16;
    stats.noJobEntries = 17;
    EXPECT_EQ(Command("show gui stats"),
              "\r\nGUI Statistics\r\n" + Rule('-', 20) +
                  "\r\nEvents\r\n  Sent Events................1\r\n  Queued Events..............2\r\n"
                  "  Not Found Events...........3\r\n  Error Events...............4\r\n"
                  "Queue\r\n  Max requests queued........5\r\n"
                  "Selects\r\n  Max selection time.........6us\r\n  Object.....................87.3\r\n"
                  "Elements\r\n  Average element time.......10us\r\n"
                  "Thread\r\n  Total thread entries.......11\r\n  Command busy entries.......12\r\n"
                  "  Total suspends.............13\r\n  Last page suspends.........14\r\n"
                  "  Last page ticks............15\r\n"
                  "HTTP-GUI\r\n  Request matches............16\r\n  No job thread entries......17\r\n");
    stats = guiStatsT{};
    EXPECT_TRUE(Has(Command("show gui stats"), "  Average element time.......0us\r\n"));
}

TEST_F(guiCmdTest, EmptyTablesAnswerTheirMessages)
{
    struct caseT {
        const char *line;
        const char *expected;
    };
    const caseT cases[] = {
        {"show gui page", "No pages found"},
        {"show gui page=MAIN", "No pages found"},
        {"show gui element", "No elements found"},
        {"show gui file", "No files found"},
        {"show gui variable", "No global variables found"},
        {"show gui variable=x page=MAIN", "No pages found"},
    };
    for (const caseT &c : cases)
        EXPECT_TRUE(Has(Command(c.line), c.expected)) << c.line;
    // TEXT and FULL print nothing; FULL with another display changes nothing.
    EXPECT_EQ(Command("show gui text"), "");
    EXPECT_EQ(Command("show gui full"), "");
    EXPECT_TRUE(Has(Command("show gui full element"), "No elements found"));
}

TEST_F(guiCmdTest, PageTableWithOnePagesVariables)
{
    Page("MAIN", 120, 300);
    guiPageT *ports = Page("ports", 4000, 1200);
    ports->privilege = 1;
    ports->access = 1;
    ports->mode = 1;
    ports->type = 4;
    guiVariableT *port = Variable(ports, "port", 7, 4, "1");
    port->insertModule = 87;
    port->insertObjectType = 2;
    port->insertField = 5;
    const std::string head = "\r\n  Page Name              Size  Offset  Mode    Privilege     Access  Type  \r\n  " +
                             Rule('-', 77) + "\r\n";
    const std::string mainLine = "  MAIN                    120     300  None    Manager       Multi   Content\r\n";
    const std::string portsLine = "  ports                  4000    1200  Non_lo  User          Single  Control\r\n";
    EXPECT_EQ(Command("show gui page"), head + portsLine + mainLine);
    EXPECT_EQ(Command("show gui page=ports"),
              head + portsLine +
                  "  Variables (1)\r\n"
                  "Name : port                  \r\n  ID   : 007\r\n  Type : String\r\n  Requirements : Optional \r\n"
                  "  Error String: \r\n  Default Value: 1\r\n"
                  "  Valid Chars : " + std::string(guiCharClassName(0x40)) + "\r\n"
                  "  Check Type : None\r\n  min  : 0\r\n  max  : 0\r\n  max Length : 4\r\n"
                  "  Server Insert : 87.2.5\r\n  Data : [1]\r\n");
    EXPECT_TRUE(Has(Command("show gui page=nowhere"), "Page 'nowhere' not found"));
    EXPECT_TRUE(Has(Command("show gui variable=none page=MAIN"), "Variable 'none' not found"));
    EXPECT_TRUE(Has(Command("show gui variable=port page=ports"), "  Server Insert : 87.2.5\r\n"));
}

TEST_F(guiCmdTest, GlobalVariablesShowTheirKindsAndMaskSecrets)
{
    guiVariableT *name = Variable(nullptr, "sysName", 1, 20, "switch");
    name->nonVolatile = 1;
    Variable(nullptr, "adminPassword", 2, 20, "friend");
    Variable(nullptr, "items", 3, 20, "", GUI_VARIABLE_LIST);
    const std::string all = Command("show gui variable");
    EXPECT_TRUE(Has(all, "\r\nGlobal Variables:\r\n" + Rule('-', 52) + "\r\n"));
    EXPECT_TRUE(Has(all, "  NON_VOLATILE\r\n  Data : [switch]\r\n"));
    EXPECT_TRUE(Has(all, "  List Length : 0\r\n"));
    EXPECT_TRUE(Has(all, "  Data : [********]\r\n"));
    EXPECT_FALSE(Has(all, "friend"));
    EXPECT_FALSE(Has(all, "Server Insert"));
    EXPECT_TRUE(Has(Command("show gui variable=sysName"), "Name : sysName               \r\n"));
    EXPECT_TRUE(Has(Command("show gui variable=other"), "Variable 'other' not found"));
}

TEST_F(guiCmdTest, ElementAndFileTablesAndAll)
{
    Element(3, 42, 5000, 2);
    File("quillon.css", 812, 9000);
    EXPECT_EQ(Command("show gui element"),
              "\r\n  Element ID    Size      Offset   Attributes\r\n  " + Rule('-', 52) +
                  "\r\n       3      000042      5000        2\r\n");
    EXPECT_EQ(Command("show gui file"), "\r\n  File Name            Size      Offset\r\n  " + Rule('-', 37) +
                                            "\r\n  quillon.css          000812    9000\r\n");
    // ALL on a file without pages: the message, then the other tables.
    const std::string all = Command("show gui all");
    const size_t pages = all.find("No pages found");
    const size_t elements = all.find("Element ID");
    const size_t files = all.find("File Name");
    EXPECT_NE(pages, std::string::npos);
    EXPECT_LT(pages, elements);
    EXPECT_LT(elements, files);
}

}  // namespace

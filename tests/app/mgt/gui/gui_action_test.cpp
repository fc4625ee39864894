// Page actions on a resource file made by mkrez and loaded from flash: the
// action loop's conditions, loops and early ends, the page it chooses, the
// statements that stop it with the data error or low memory, the list
// statements, the GUI settings, WRITE_FILE, CREATE_CONFIG, WRITE_CONFIG_GUI
// and CALL in pages and actions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "file_test_unit.h"
#include "gui.h"
#include "guiaction.h"
#include "guicbuf.h"
#include "guicmdrun.h"
#include "guidebug.h"
#include "guierr.h"
#include "guiget.h"
#include "guimain.h"
#include "guiobject.h"
#include "guivar.h"
#include "guipagerun.h"
#include "guirez.h"
#include "guitext.h"
#include "httpint.h"
#include "httpmain_req.h"
#include "mono.h"
#include "shim_file.h"
#include "sysmod.h"
#include "utldtmsg.h"
#include "utlprint.h"
#include "utltimer.h"
#include "utltimerint.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t CONSOLE = 16;
constexpr char REZ[] = "flash:/action.rez";
constexpr char NONE[] = "(none)";

std::string Block(const std::string &head, const std::vector<std::string> &lines)
{
    std::string text = head + "\n";
    for (const std::string &line : lines)
        text += line + "\n";
    return text + "end\n";
}

// The bytes of a page name operand as BYTES text.
std::string PageField(const std::string &name)
{
    std::string out;
    char hex[4];
    for (size_t i = 0; i < 50; ++i) {
        std::snprintf(hex, sizeof hex, "%02x ", i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
        out += hex;
    }
    return out;
}

std::string Repeat(const std::string &piece, uint32_t times)
{
    std::string out;
    for (uint32_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// An action and the page it chooses (NONE for none).
struct choiceCaseT {
    const char *action;
    std::vector<std::string> lines;
    const char *chosen;
};
const std::vector<choiceCaseT> &Choices()
{
    static const std::vector<choiceCaseT> cases = {
        {"empty", {}, NONE},
        {"gotomain", {"GOTO_PAGE"}, "MAIN"},
        {"gotolost", {"GOTO_PAGE other", "BYTES 0e " + PageField("nosuch")}, NONE},
        {"ifelse", {"IF 1 = 2", "GOTO_PAGE other", "ELSE", "GOTO_PAGE MAIN", "END_IF"}, "MAIN"},
        // Level 0 runs again after END_IF.
        {"afterif", {"IF 1 = 2", "GOTO_PAGE other", "END_IF", "GOTO_PAGE form"}, "form"},
        // A skipped CHECK_INPUTS checks nothing (the required name is
        // absent); a skipped SET reads its operands.
        {"skipped", {"IF 1 = 2", "CHECK_INPUTS", "SET {count} := 5", "END_IF", "GOTO_PAGE other"}, "other"},
        {"backempty", {"GOTO_PAGE other", "PAGE_BACK"}, NONE},
        {"pushback", {"PAGE_PUSH", "GOTO_PAGE other", "PAGE_BACK"}, "form"},
        {"remember", {"REMEMBER_PAGE", "GOTO_PAGE other"}, "other"},
        // The body of a loop over nothing is skipped; the level after it runs.
        {"loopempty", {"FOR_EACH {none}", "GOTO_PAGE other", "END_LOOP", "IF 1 = 1", "GOTO_PAGE MAIN", "END_IF"},
         "MAIN"},
        {"endloopalone", {"BYTES 08", "GOTO_PAGE other"}, "other"},
        // CHECK_INPUTS with the required name absent ends the action at
        // once on the page before: the GOTO after it does not run.
        {"checkback", {"PAGE_PUSH", "CHECK_INPUTS", "GOTO_PAGE other"}, "form"},
        {"checkempty", {"CHECK_INPUTS", "GOTO_PAGE other"}, NONE},
        {"errorsback",
         {"PAGE_PUSH", "MAKE_COMMAND refused here", "COMMAND_ERROR", "RETURN_IF_ERRORS", "GOTO_PAGE other"}, "form"},
        {"errorscleared",
         {"MAKE_COMMAND refused here", "COMMAND_ERROR", "CLEAR_ERRORS", "RETURN_IF_ERRORS", "GOTO_PAGE other"},
         "other"},
    };
    return cases;
}

// An action that stops with a data error, from its bytes.
struct stopCaseT {
    const char *action;
    std::string bytes;
};
std::string IfTrue() { return "04 00 05 31 20 3d 20 31 00 "; }  // IF 1 = 1
const std::vector<stopCaseT> &Stops()
{
    static const std::vector<stopCaseT> cases = {
        {"code00", "00"},
        {"element", "0a 00 01"},
        {"code27", "27"},
        {"levels21", Repeat(IfTrue(), 21)},  // the first takes level 0
        {"gotocut", "0e 4d 41"},
        {"settingkind4", "17 04 00"},
        {"writelong", "18 27 " + Repeat("61 ", 39) + "00"},
        {"createlong", "22 27 " + Repeat("61 ", 39) + "03"},
        {"calllong", "0f 09 03 e9"},  // an argument of 1001 bytes
        {"listcut", "1d 00 5d 00 01"},
    };
    return cases;
}

std::string Source()
{
    std::string source = "global count type=text number=1 length=10 init=\"0\"\n"
                         "global none type=list number=2\n"
                         "global outer type=list number=3\n"
                         "global inner type=list number=4\n"
                         "global ports type=list number=5\n"
                         "global plain type=text number=6 length=10\n";
    source += Block("page MAIN", {"|main"});
    source += Block("page other", {"|other"});
    std::string form = "page form\nvar name type=text number=1 length=8 chars=all require=required\n";
    for (const choiceCaseT &choice : Choices())
        form += Block("action " + std::string(choice.action), choice.lines);
    for (const stopCaseT &stop : Stops())
        form += Block("action " + std::string(stop.action), {"BYTES " + stop.bytes});
    const std::vector<std::pair<std::string, std::vector<std::string>>> actions = {
        {"nested", {"CREATE 57.1", "CREATE 57.2", "FOR_EACH {57.1}", "FOR_EACH {57.2}", "SET {count} := {count} + 1",
                    "END_LOOP", "END_LOOP"}},
        // FOR_EACH {outer}, {inner}, {ports}, three END_LOOP.
        {"loops3", {"BYTES 07 00 5d 00 03 06 07 00 5d 00 04 06 07 00 5d 00 05 06 08 08 08"}},
        {"levels20", {"BYTES " + Repeat(IfTrue(), 20)}},
        {"storeskipped", {"IF 1 = 2", "STORE_INPUTS", "END_IF"}},
        {"listadd", {"MAKE_COMMAND port1 = up", "LIST_ADD {ports}", "MAKE_COMMAND port2", "LIST_ADD {ports}",
                     "MAKE_COMMAND port1", "LIST_REMOVE {ports}", "MAKE_COMMAND nothing",
                     "BYTES 1b 00 5d 00 06 06", "PRINT_DEBUG"}},  // LIST_ADD {plain}
        {"listnames", {"MAKE_COMMAND set ports=", "LIST_NAMES {ports} \"1\"", "PRINT_DEBUG keep",
                       "LIST_NAMES {ports} \"3\"", "PRINT_DEBUG"}},
        {"contains1", {"LIST_CONTAINS {ports} \"2\""}},
        {"contains3", {"LIST_CONTAINS {ports} \"3\""}},
        {"containsbuffer", {"MAKE_COMMAND 1", "LIST_CONTAINS {ports} \"3\"", "PRINT_DEBUG"}},
        {"containsplain", {"BYTES 24 00 5d 00 06 06 01 31"}},  // LIST_CONTAINS {plain} "1"
        {"localon", {"GUI_SETTING local_data on"}},
        {"localoff", {"GUI_SETTING local_data off"}},
        {"option", {"GUI_SETTING option 7"}},
        {"content", {"MAKE_COMMAND text/plain", "GUI_SETTING content_type"}},
        {"login", {"GUI_SETTING login"}},
        // MAKE_COMMAND "text/html\rX: y" (a CR inside the line), GUI_SETTING content_type.
        {"contentcr", {"BYTES 14 00 0f 74 65 78 74 2f 68 74 6d 6c 0d 58 3a 20 79 00 17 06 00"}},
        {"pushonly", {"PAGE_PUSH"}},
        {"append", {"MAKE_COMMAND new one\\nnew two", "WRITE_FILE \"w.txt\" append"}},
        {"replace", {"MAKE_COMMAND only", "WRITE_FILE \"w.txt\" replace"}},
        {"create", {"MAKE_COMMAND kept", "WRITE_FILE \"w.txt\" create", "PRINT_DEBUG"}},
        {"writeskipped", {"IF 1 = 2", "MAKE_COMMAND x", "WRITE_FILE \"w.txt\" replace", "END_IF"}},
        {"configgui", {"WRITE_CONFIG_GUI"}},
        {"runnow", {"MAKE_COMMAND set gui variable=plain value=ran", "RUN_COMMANDS"}},
        {"runrefused", {"MAKE_COMMAND set gui variable=count value={plain}", "RUN_COMMANDS",
                        "MAKE_COMMAND set gui variable=count value={plain}", "RUN_COMMANDS_DELAYED 0",
                        "MAKE_COMMAND {plain}", "WRITE_FILE \"w.txt\" replace", "MAKE_COMMAND {plain}",
                        "CREATE_CONFIG \"given.cfg\"", "MAKE_COMMAND {plain}", "SHOW_COMMAND_OUTPUT"}},
        {"printsecret", {"MAKE_COMMAND set user=jo password=hunter2", "PRINT_DEBUG"}},
        {"runblocked", {"MAKE_COMMAND earlier", "COMMAND_ERROR", "MAKE_COMMAND set gui variable=plain value=ran",
                        "RUN_COMMANDS"}},
        {"delayednow", {"MAKE_COMMAND earlier", "COMMAND_ERROR", "MAKE_COMMAND set gui variable=plain value=ran",
                        "RUN_COMMANDS_DELAYED 0"}},
        {"delayed", {"MAKE_COMMAND set gui variable=plain value=later", "RUN_COMMANDS_DELAYED 5"}},
        {"delayedagain", {"MAKE_COMMAND set gui variable=plain value=again", "RUN_COMMANDS_DELAYED 5"}},
        {"createnamed", {"MAKE_COMMAND {plain}", "CREATE_CONFIG \"given.cfg\""}},
        {"call0", {"CALL 0 \"3,ports\""}},
        {"callbuffer", {"MAKE_COMMAND 5,vlans", "CALL 0 \"3,ports\"", "PRINT_DEBUG"}},
        {"callpast", {"CALL 200 \"x\""}},
        {"callskipped", {"IF 1 = 2", "CALL 9 \"\"", "END_IF"}},
    };
    for (const auto &[name, lines] : actions)
        form += Block("action " + name, lines);
    source += form + "|form\nend\n";
    source += Block("page calls", {"CALL 9 \"\"", "|calls"});
    return source;
}

// Module 57: object type 1 has two objects, type 2 three.
uint32_t rows_f(uint8_t type)
{
    if (type != 1 && type != 2)
        return 0;
    for (uint32_t i = 0; i < (type == 1 ? 2u : 3u); ++i) {
        guiStartObject(57, type);
        guiAddTextf(1, "%u", i + 1);
        guiEndObject();
    }
    return 1;
}
moduleEntryT table_f[MODULE_COUNT] = {};

class guiActionTest : public fileUnitTest {
protected:
    static void SetUpTestSuite()
    {
        fileUnitTest::SetUpTestSuite();
        utlPrintCaptureSet(true);
        for (auto [list, size] : {std::pair{&httpParamFreeList_g, uint32_t(sizeof(httpParamT))},
                                  std::pair{&httpParamListFreeList_g, uint32_t(sizeof(httpParamListT))}})
            if (list->magic != UTL_FREE_MAGIC)
                utlFreeListCreate(list, size);
        table_f[57].guiPage = rows_f;
        guiObjectModuleTable_g = table_f;
        guiMainRecordInit();
        guiGetInitialise();
        guiErrorListsInit();
        guiCmdBufferInit();
        guiCommandInit();
        guiTokenInit();
        const fs::path dir = fs::temp_directory_path() / ("gui_action_test." + std::to_string(getpid()));
        fs::create_directories(dir);
        std::ofstream(dir / "pages.src") << Source();
        const std::string command = std::string(MKREZ_PATH) + " " + (dir / "action.rez").string() +
                                    " --model-name Test --model-code \"\" " + (dir / "pages.src").string() +
                                    " >" + (dir / "errors").string() + " 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream errors(dir / "errors");
        ASSERT_EQ(status, 0) << std::string(std::istreambuf_iterator<char>(errors), {});
        std::ifstream file(dir / "action.rez", std::ios::binary);
        Make(REZ, std::string(std::istreambuf_iterator<char>(file), {}));
        fs::remove_all(dir);
        guiResourceFileNameSet(REZ);
        ASSERT_EQ(guiResourceFileLoad(1), 0u);
    }
    static void TearDownTestSuite()
    {
        utlPrintCaptureSet(false);
        guiResourceUnload();
        guiObjectModuleTable_g = moduleTable_g;
    }
    void SetUp() override
    {
        utlPrintCaptureTake(CONSOLE);
        guiCommandErrorsClear();
        guiInputErrorsClear();
        while (utlListRemoveFirst(guiMain_g.pageHistory) != 0) {
        }
        freeBefore_ = monoAppBufferFreeCountGet();
    }
    void TearDown() override
    {
        guiDebugOptionsRemove(GUI_DEBUG_ALL);
        guiCommandErrorsClear();
        guiInputErrorsClear();
        utlPrintCaptureTake(CONSOLE);  // the capture holds what was printed
        guiStatus_g.pageError = 0;
        guiStatus_g.pageErrorKind = 0;
        guiMain_g.forceLocalData = 0;
        guiActionInputsPageTake();
        EXPECT_EQ(guiCmdBufferHasText(), 0u) << "the command buffer is clear after an action";
        EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore_) << "pool buffers not given back";
        const guiObjectCountsT counts = guiObjectCountsGet();
        EXPECT_EQ(counts.lists + counts.objects + counts.fields, 0u) << "object records left";
    }

    static guiVariableT *Global(const char *name) { return guiGlobalVariableFindName(name); }
    static void ListSet(const char *name, const char *items)
    {
        guiVariableT *variable = Global(name);
        ASSERT_NE(variable, nullptr) << name;
        guiListValueClear(variable->list);
        guiGetListFieldParse(variable->list, items, nullptr);
    }
    static std::string Items(const char *name)
    {
        std::string text;
        for (const guiListItemT *item = Global(name)->list->first; item != nullptr; item = item->next)
            text += std::string(item->name) + "=" + item->value + "#" + std::to_string(item->order) + ";";
        return text;
    }

    // Runs an action of the page "form" for a request with the query's
    // parameters: the page chosen (NONE for none) and the stop reason.
    static std::string Act(const char *action, uint32_t *kind = nullptr, const std::string &query = "")
    {
        guiPageT *page = guiPageFind("form");
        page->currentAction = guiActionFind(page, action);
        EXPECT_NE(page->currentAction, nullptr) << action;
        guiMain_g.currentPage = page;
        httpRequestT request{};
        request.method = HTTP_METHOD_POST;
        utlDtmsgT *text = nullptr;
        if (!query.empty()) {
            request.params = httpParamListNew();
            text = utlDtmsgStringPut(utlDtmsgCreate(), query.c_str());
            utlDtmsgReaderT *reader = utlDtmsgReaderCreate(text);
            httpUrlParamsParse(reader, request.params, ' ');
            utlDtmsgReaderFree(reader);
        }
        guiStatus_g.pageError = 0;
        guiStatus_g.pageErrorKind = 0;
        guiPageT *chosen = guiProcessAction(&request, page);
        page->currentAction = nullptr;
        if (kind != nullptr)
            *kind = guiStatus_g.pageError != 0 ? guiStatus_g.pageErrorKind : GUI_PAGE_DONE;
        if (request.params != nullptr)
            httpParamListFree(request.params);
        utlDtmsgFree(text);
        guiMain_g.currentPage = nullptr;
        return chosen != nullptr ? chosen->name : NONE;
    }

    uint32_t freeBefore_ = 0;
};

TEST_F(guiActionTest, TheActionsStatementsChooseTheNextPage)
{
    for (const choiceCaseT &choice : Choices()) {
        guiCommandErrorsClear();
        guiInputErrorsClear();
        uint32_t kind = 0;
        EXPECT_EQ(Act(choice.action, &kind), choice.chosen) << choice.action;
        EXPECT_EQ(kind, GUI_PAGE_DONE) << choice.action;
        EXPECT_EQ(Global("count")->text, std::string("0")) << choice.action << ": a skipped SET assigns nothing";
    }
}

TEST_F(guiActionTest, AnEarlyEndGoesBackWithTheValuesEnteredAndListsWhy)
{
    EXPECT_EQ(Act("checkback"), "form");
    EXPECT_EQ(guiMain_g.forceLocalData, 1u);
    EXPECT_EQ(guiInputErrorCount(), 1u);
    const auto *item = reinterpret_cast<const guiErrorItemT *>(utlListGetFirst(guiInputErrorList()));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->kind, GUI_ERROR_MISSING);

    // The value given: the check passes and the action goes on.
    guiInputErrorsClear();
    guiMain_g.forceLocalData = 0;
    EXPECT_EQ(Act("checkback", nullptr, "name=jo"), "other");
    EXPECT_EQ(guiMain_g.forceLocalData, 0u);

    EXPECT_EQ(Act("errorsback"), "form");
    ASSERT_EQ(guiCommandErrorCount(), 1u);
    item = reinterpret_cast<const guiErrorItemT *>(utlListGetFirst(guiCommandErrorList()));
    EXPECT_STREQ(item->text3, "refused here");
}

TEST_F(guiActionTest, NestedLoopsRunTheInnerBodyForEveryOuterItem)
{
    uint32_t kind = 0;
    EXPECT_EQ(Act("nested", &kind), NONE);
    EXPECT_EQ(kind, GUI_PAGE_DONE);
    EXPECT_STREQ(Global("count")->text, "6");
    // A third loop inside two running ones has no slot: a data error.
    ListSet("outer", "a=1,b=2");
    ListSet("inner", "x=1");
    ListSet("ports", "p=1");
    Act("loops3", &kind);
    EXPECT_EQ(kind, GUI_PAGE_ERROR_DATA);
    std::strcpy(Global("count")->text, "0");
    guiListValueClear(Global("outer")->list);
    guiListValueClear(Global("inner")->list);
    guiListValueClear(Global("ports")->list);
    EXPECT_EQ(guiObjectCountsGet().lists, 0u) << "the action's object lists go with it";
}

TEST_F(guiActionTest, IncorrectStatementsAndOperandsStopTheActionWithTheDataError)
{
    guiDebugOptionsAdd(GUI_DEBUG_STATEMENT, CONSOLE);
    for (const stopCaseT &stop : Stops()) {
        uint32_t kind = 0;
        Act(stop.action, &kind);
        EXPECT_EQ(kind, GUI_PAGE_ERROR_DATA) << stop.action;
    }
    const std::string printed = utlPrintCaptureTake(CONSOLE);
    for (const char *code : {"[0]", "[10]", "[39]"})
        EXPECT_NE(printed.find(std::string("GUI Error: Incorrect statement ") + code), std::string::npos) << printed;
    uint32_t kind = 0;
    Act("levels20", &kind);
    EXPECT_EQ(kind, GUI_PAGE_DONE) << "levels 0 to 19";
}

// The main loop's work at the check after the first statement: it takes
// the pool down to buffer level 2.
std::vector<void *> held_f;
void poolDrain_f()
{
    while (monoAppBufferFreeCountGet() > monoAppBufferLevel2Get())
        held_f.push_back(monoAppBufferGet());
}

TEST_F(guiActionTest, AStatementThatLeavesThePoolAtLevelTwoStopsTheAction)
{
    const uint32_t base = monoAppBufferPool_g.levelBase;
    monoAppBufferLevelsCompute(40);
    for (const char *action : {"gotomain", "code27"}) {
        guiYieldWork_g = poolDrain_f;
        uint32_t kind = 0;
        Act(action, &kind);
        guiYieldWork_g = nullptr;
        // Also in place of the incorrect statement's data error.
        EXPECT_EQ(kind, GUI_PAGE_ERROR_LOW_MEMORY) << action;
        for (void *buffer : held_f)
            monoAppBufferFree(buffer);
        held_f.clear();
    }
    monoAppBufferLevelsCompute(base);
}

// An action that pushes on every submit and never goes back keeps the
// history to its 32 most recent pages.
TEST_F(guiActionTest, ThePageHistoryKeepsItsMostRecentPages)
{
    for (int submit = 0; submit < 40; ++submit)
        Act("pushonly");
    EXPECT_EQ(utlListCountGet(guiMain_g.pageHistory), 32u);
    EXPECT_EQ(Act("pushback"), "form");
    while (utlListRemoveFirst(guiMain_g.pageHistory) != 0) {
    }
}

TEST_F(guiActionTest, StoreInputsStoresInASkippedBranchAndMarksThePageForItsReset)
{
    guiVariableT *name = guiVariableListFindName(guiPageFind("form")->variables, "name");
    Act("storeskipped", nullptr, "name=typed");
    EXPECT_STREQ(name->text, "typed");
    EXPECT_EQ(guiActionInputsPageTake(), guiPageFind("form"));
    EXPECT_EQ(guiActionInputsPageTake(), nullptr);
    guiPageVariablesReset(guiPageFind("form"));
}

TEST_F(guiActionTest, ListStatementsKeepItemsInOrderFromTheCommandBuffer)
{
    guiDebugOptionsAdd(GUI_DEBUG_STATEMENT, CONSOLE);
    ListSet("ports", "a=0");
    utlPrintCaptureTake(CONSOLE);
    Act("listadd");
    EXPECT_EQ(Items("ports"), "a=0#0;port2=port2#2;") << "port1 = up was added as #1 and removed";
    EXPECT_NE(utlPrintCaptureTake(CONSOLE).find("PRINT_DEBUG: [nothing]"), std::string::npos)
        << "a text variable takes no item and leaves the line";

    ListSet("ports", "a=1,b=2,c=1");
    Act("listnames");
    const std::string printed = utlPrintCaptureTake(CONSOLE);
    EXPECT_NE(printed.find("PRINT_DEBUG: [set ports=a,c]"), std::string::npos) << printed;
    EXPECT_NE(printed.find("PRINT_DEBUG: [set ports=a,c]\r\nPRINT_DEBUG: [set ports=a,c]"), std::string::npos)
        << "nothing has the value 3: " << printed;

    struct containsCaseT {
        const char *action;
        const char *result;
    };
    for (const containsCaseT &check : {containsCaseT{"contains1", "1"}, containsCaseT{"contains3", "0"},
                                       containsCaseT{"containsbuffer", "1"}, containsCaseT{"containsplain", "0"}}) {
        std::strcpy(guiMain_g.callResultText, "x");
        Act(check.action);
        EXPECT_STREQ(guiMain_g.callResultText, check.result) << check.action;
    }
    EXPECT_EQ(utlPrintCaptureTake(CONSOLE).find("PRINT_DEBUG: ["), std::string::npos) << "LIST_CONTAINS took the line";
    guiListValueClear(Global("ports")->list);
}

TEST_F(guiActionTest, GuiSettingsChangeTheMainRecord)
{
    Act("localon");
    EXPECT_EQ(guiMain_g.useLocalData, 15u);
    Act("localoff");
    EXPECT_EQ(guiMain_g.useLocalData, 16u);
    guiMain_g.useLocalData = 0;
    Act("option");
    EXPECT_EQ(guiMain_g.optionWord, 7u);
    guiMain_g.optionWord = 0;
    Act("content");
    EXPECT_STREQ(guiMain_g.contentType, "text/plain");
    guiMain_g.contentType[0] = '\0';
    Act("contentcr");
    EXPECT_STREQ(guiMain_g.contentType, "") << "a line break would start another header";
    utlListAdd(guiMain_g.loggedInClients, 0xC6120001);
    Act("login");
    EXPECT_EQ(utlListCountGet(guiMain_g.loggedInClients), 0u);
    EXPECT_EQ(guiMain_g.pageBeforeLogin, guiPageFind("form"));
    guiMain_g.pageBeforeLogin = nullptr;
}

TEST_F(guiActionTest, WriteFileAppendsToTheFirstBytesReplacesOrCreatesOnly)
{
    const std::string old(3000, 'o');
    Make("flash:/w.txt", old);
    Act("append");
    EXPECT_EQ(Content("flash:/w.txt"), old.substr(0, 2032) + "new one\r\nnew two\r\n");
    Act("replace");
    EXPECT_EQ(Content("flash:/w.txt"), "only\r\n");
    guiDebugOptionsAdd(GUI_DEBUG_STATEMENT, CONSOLE);
    utlPrintCaptureTake(CONSOLE);
    Act("create");
    EXPECT_EQ(Content("flash:/w.txt"), "only\r\n") << "an existing file stays";
    EXPECT_NE(utlPrintCaptureTake(CONSOLE).find("PRINT_DEBUG: [kept]"), std::string::npos)
        << "and so do the buffer's lines";
    fileDelete("flash:/w.txt");
    Act("create");
    utlPrintCaptureTake(CONSOLE);
    EXPECT_EQ(Content("flash:/w.txt"), "kept\r\n");
    Act("writeskipped");
    EXPECT_EQ(Content("flash:/w.txt"), "kept\r\n");
    fileDelete("flash:/w.txt");
}

TEST_F(guiActionTest, WriteConfigGuiReportsItsOutcome)
{
    guiMain_g.configWritten = 0;
    Act("configgui");
    EXPECT_EQ(guiMain_g.configWritten, 1u);
    EXPECT_EQ(guiCommandErrorCount(), 0u) << "success is no command error";
    fileDelete("flash:config.gui");
}

// Tick queue 0 moved on by n ticks, with the callbacks that come due.
void Ticks(uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i) {
        utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_100MS]);
        while (utlTimerProcess() != 0) {
        }
    }
}

TEST_F(guiActionTest, CommandLinesRunNowWhileNoErrorIsListedOrLaterInABatch)
{
    char *plain = Global("plain")->text;
    struct runCaseT {
        const char *action;
        const char *value;
    };
    for (const runCaseT &run : {runCaseT{"runnow", "ran"}, runCaseT{"runblocked", ""}, runCaseT{"delayednow", "ran"}}) {
        plain[0] = '\0';
        guiCommandErrorsClear();
        Act(run.action);
        utlPrintFlush();
        EXPECT_STREQ(plain, run.value) << run.action;
    }
    plain[0] = '\0';
    guiCommandErrorsClear();
    Act("delayed");
    EXPECT_STREQ(plain, "") << "the batch waits for the page to be served";
    guiDelayedStart();
    Act("delayedagain");
    guiDelayedStart();
    EXPECT_EQ(guiCommandErrorCount(), 0u) << "a batch asked for while the timer runs is queued behind it";
    Ticks(4);
    EXPECT_STREQ(plain, "");
    Ticks(1);
    utlPrintFlush();
    EXPECT_STREQ(plain, "later");
    Ticks(4);
    EXPECT_STREQ(plain, "later");
    Ticks(1);
    utlPrintFlush();
    EXPECT_STREQ(plain, "again");
    plain[0] = '\0';
}

// A value MAKE_COMMAND refused (a blank where the template has no quotes
// could add a parameter) leaves lines that nothing runs or writes; the page
// is shown again.
TEST_F(guiActionTest, AfterARefusedValueNoLineRunsOrIsWritten)
{
    std::strcpy(Global("plain")->text, "1 x=2");
    guiDebugOptionsAdd(GUI_DEBUG_COMMAND, CONSOLE);
    utlPrintCaptureTake(CONSOLE);
    EXPECT_EQ(Act("runrefused"), "form");
    utlPrintFlush();
    EXPECT_EQ(utlPrintCaptureTake(CONSOLE).find("Command:- ["), std::string::npos);
    EXPECT_STREQ(Global("count")->text, "0");
    EXPECT_FALSE(fileExists("flash:/w.txt"));
    EXPECT_GT(guiInputErrorCount(), 0u);
    Global("plain")->text[0] = '\0';
}

TEST_F(guiActionTest, PrintDebugMasksSecretValues)
{
    Act("printsecret");
    const std::string printed = utlPrintCaptureTake(CONSOLE);
    EXPECT_NE(printed.find("PRINT_DEBUG: [set user=jo password=********]"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("hunter2"), std::string::npos);
}

// CREATE_CONFIG takes a file name a form filled in only when it names a
// configuration file the file store takes. The line it queues is read from
// the COMMAND trace of a GET being served, which runs no line.
TEST_F(guiActionTest, CreateConfigTakesOnlyAConfigurationFileNameFromTheForm)
{
    char *plain = Global("plain")->text;
    struct nameCaseT {
        const char *line;
        const char *command;  // nullptr for none
    };
    const nameCaseT cases[] = {
        {"formed.cfg", "create conf=formed.cfg"},
        {"", "create conf=given.cfg"},  // no line: the statement's own name
        {"formed.txt", nullptr},
        {"../formed.cfg", nullptr},
        {"a*.cfg", nullptr},
        {"a.cfg", "create conf=a.cfg"},
    };
    guiDebugOptionsAdd(GUI_DEBUG_COMMAND, CONSOLE);
    guiMain_g.pageState = 2;
    guiMain_g.requestMethod = HTTP_METHOD_GET;
    for (const nameCaseT &c : cases) {
        std::strcpy(plain, c.line);
        utlPrintCaptureTake(CONSOLE);
        Act("createnamed");
        const std::string printed = utlPrintCaptureTake(CONSOLE);
        if (c.command != nullptr)
            EXPECT_NE(printed.find(std::string("Command:- [") + c.command + "]"), std::string::npos)
                << c.line << ": " << printed;
        else
            EXPECT_EQ(printed.find("Command:- ["), std::string::npos) << c.line << ": " << printed;
    }
    guiMain_g.pageState = 0;
    guiMain_g.requestMethod = 0;
    plain[0] = '\0';
}

TEST_F(guiActionTest, CallAnswersFromTheBufferOrItsArgumentInActionsAndPages)
{
    struct callCaseT {
        const char *action;
        const char *result;
    };
    guiDebugOptionsAdd(GUI_DEBUG_STATEMENT, CONSOLE);
    for (const callCaseT &call : {callCaseT{"call0", "There are 3 ports"}, callCaseT{"callbuffer", "There are 5 vlans"},
                                  callCaseT{"callpast", ""}, callCaseT{"callskipped", "unchanged"}}) {
        std::strcpy(guiMain_g.callResultText, "unchanged");
        uint32_t kind = 0;
        Act(call.action, &kind);
        EXPECT_EQ(kind, GUI_PAGE_DONE) << call.action;
        EXPECT_STREQ(guiMain_g.callResultText, call.result) << call.action;
    }
    EXPECT_EQ(utlPrintCaptureTake(CONSOLE).find("PRINT_DEBUG: ["), std::string::npos) << "CALL took the line";

    std::strcpy(guiMain_g.callResultText, "unchanged");
    guiPageT *page = guiPageFind("calls");
    guiMain_g.currentPage = page;
    utlDtmsgT *body = nullptr;
    EXPECT_EQ(guiProcessRequest(page, &body), GUI_PAGE_DONE);
    utlDtmsgFree(body);
    guiGetPageEnd(page->name);
    guiMain_g.currentPage = nullptr;
    EXPECT_STREQ(guiMain_g.callResultText, "1");
}

}  // namespace

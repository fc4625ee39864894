// The statement interpreter on pages of a resource file made by mkrez and
// loaded from flash: conditions and their nesting, loops over object lists,
// list fields and joins, ORDER, CREATE_SELECT, SET and CLEAR, elements with
// attributes, PRINT_DEBUG, and the statements that stop a page with the
// data error page.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "file_test_unit.h"
#include "gui.h"
#include "guidebug.h"
#include "guiget.h"
#include "guimain.h"
#include "guiobject.h"
#include "guipagerun.h"
#include "guirez.h"
#include "mono.h"
#include "sysmod.h"
#include "utldtmsg.h"
#include "utlprint.h"

namespace {

namespace fs = std::filesystem;

constexpr uint16_t PARENTS = 57;  // object type 1: three rows, type 2: none
constexpr uint16_t CHILDREN = 58;
constexpr uint32_t CONSOLE = 16;
constexpr uint32_t SESSION = 20;
constexpr char REZ[] = "flash:/stmt.rez";

// Module 57: rows 1 "one", 2 "two", 3 "three", each with the list field 3
// "a=1,b=2" and the data message field 4; type 2 builds no row. Module 58: children of rows 1 and 3
// (field 1 names the parent's number) and one of a row that does not exist.
uint32_t parents_f(uint8_t type)
{
    if (type == 2)
        return 1;
    if (type != 1)
        return 0;
    const char *names[] = {"one", "two", "three"};
    for (uint32_t i = 0; i < 3; ++i) {
        guiStartObject(PARENTS, type);
        guiAddTextf(1, "%u", i + 1);
        guiAddText(2, names[i]);
        guiAddField(3, 7, GUI_FIELD_LIST, "a=1,b=2", 0);
        utlDtmsgT *message = utlDtmsgStringPut(utlDtmsgCreate(), "<b>message</b>");
        guiAddField(4, utlDtmsgLengthGet(message), GUI_FIELD_DATA_MESSAGE, message, 0);
        utlDtmsgFree(message);
        guiEndObject();
    }
    return 1;
}

uint32_t children_f(uint8_t type)
{
    if (type != 1)
        return 0;
    const char *rows[][2] = {{"1", "x"}, {"3", "y"}, {"4", "lost"}};
    for (const auto &row : rows) {
        guiStartObject(CHILDREN, type);
        guiAddText(1, row[0]);
        guiAddText(2, row[1]);
        guiEndObject();
    }
    return 1;
}

moduleEntryT table_f[MODULE_COUNT] = {};

// A page whose statements and HTML lines are the given lines.
std::string Page(const std::string &name, const std::vector<std::string> &lines)
{
    std::string page = "page " + name + "\n";
    for (const std::string &line : lines)
        page += line + "\n";
    return page + "end\n";
}

// A page that shows T or F by a condition.
std::string ConditionPage(const std::string &name, const std::string &condition)
{
    return Page(name, {"IF " + condition, "|T", "ELSE", "|F", "END_IF"});
}

struct conditionCaseT {
    const char *condition;
    const char *shown;
};
// Global name is "ABC", count "10".
const conditionCaseT conditions_f[] = {
    {"{name} = abc", "T"},            // case is ignored
    {"{name} != abc", "F"},
    {"{name} $CONTAINS$ B", "T"},
    {"{name} $contains$ b", "F"},     // contains counts case
    {"2 < 10", "T"},                  // numbers compare as numbers
    {"a < b", "F"},                   // texts are no numbers
    {"{count} > 9", "T"},
    {"1 = TRUE", "T"},                // named constants
    {"{empty} = NULLSTRING", "T"},
    {"1 = 1 or 1 = 2 and 1 = 3", "F"}, // left to right: (T or F) and F
    {"1 = 2 and 1 = 3 or 1 = 1", "T"}, // (F and F) or T
    {"1 = 1 && 2 = 2", "T"},
    {"1 = 2 || 2 = 2", "T"},
    {"1 ~ 1", "F"},                   // no operator: false
    {"192.168.1.0 $CHECKMASK$ 255.255.255.0", "T"},
    {"192.168.1.1 $CHECKMASK$ 255.255.255.0", "F"},
};

struct setCaseT {
    const char *variable;
    const char *expression;
    const char *value;  // of the variable after CLEAR and SET
};
// Global out takes 10 characters, two 2.
const setCaseT sets_f[] = {
    {"out", "{count} + 5", "15"},
    {"out", "{count} . abc", "10abc"},
    {"out", "{count} + abc", ""},      // a text in arithmetic: unchanged
    {"out", "1 + 2 . 3", ""},          // mixed modes: unchanged
    {"out", "7 / 0", "7"},             // division by 0 leaves the accumulator
    {"out", "7 % 0", "7"},
    {"out", "4294967295 + 2", "1"},    // 32-bit arithmetic wraps
    {"two", "50 * 2", ""},             // 3 digits do not fit two's 2
    {"two", "ab . c", ""},             // nor 3 characters
    {"two", "abc", ""},
    {"two", "9 + 1", "10"},
    {"out", "12 & 10 | 1", "9"},
    {"out", "20 - 5 * 2", "30"},       // left to right
    {"out", "{count}", "10"},
    {"out", "x + 1", "1"},             // the first operand counts only when a number
};

std::string Source()
{
    std::string source = "define PARENT 57.1\ndefine CHILD 58.1\n"
                         "global name type=text number=1 length=20 init=\"ABC\"\n"
                         "global count type=text number=2 length=4 init=\"10\"\n"
                         "global out type=text number=3 length=10\n"
                         "global two type=text number=6 length=2\n"
                         "global colours type=list number=7 init=\"r=red,g=green\"\n"
                         "global empty type=text number=4 length=8\n"
                         "global password type=text number=5 length=10\n"
                         "element cell a:insert b:literal c:literal\n"
                         "<td class=\"{b}\">{a}{c}</td>\n"
                         "end\n";
    source += Page("MAIN", {"|main"});
    for (size_t i = 0; i < std::size(conditions_f); ++i)
        source += ConditionPage("if" + std::to_string(i), conditions_f[i].condition);
    for (size_t i = 0; i < std::size(sets_f); ++i) {
        const std::string target = std::string("{") + sets_f[i].variable + "}";
        source += Page("set" + std::to_string(i),
                       {"CLEAR " + target, "SET " + target + " := " + sets_f[i].expression, "|" + target});
    }
    source += Page("nesting", {"IF 1 = 2", "|a", "ELSE", "|b", "IF 1 = 1", "|c", "END_IF", "END_IF",
                               "IF 1 = 2", "IF 1 = 1", "|d", "ELSE", "|e", "END_IF", "ELSE", "|f", "END_IF", "|g"});
    source += Page("join", {"CREATE PARENT", "JOIN {CHILD.1} {PARENT.1}", "FOR_EACH {PARENT}",
                            "|{PARENT.2}:{CHILD.2}", "END_LOOP", "|after {PARENT.2}"});
    source += Page("empty", {"CREATE 57.2", "FOR_EACH {57.2}", "|body", "END_LOOP", "CREATE PARENT",
                             "FOR_EACH {PARENT}", "|{PARENT.1}", "END_LOOP"});
    source += Page("same", {"CREATE PARENT", "FOR_EACH {PARENT}", "FOR_EACH {PARENT}", "|inner", "END_LOOP",
                            "|{PARENT.1}", "END_LOOP"});
    source += Page("inner", {"CREATE PARENT", "CREATE CHILD", "FOR_EACH {PARENT}", "FOR_EACH {CHILD}",
                             "|{PARENT.1}{CHILD.2}", "END_LOOP", "END_LOOP", "|{CHILD.2}"});
    source += Page("listfield", {"CREATE PARENT", "ORDER {PARENT.3} b,a", "FOR_EACH {PARENT.3}", "|[{PARENT.3}]",
                                 "END_LOOP", "ORDER {PARENT.3} b", "|{PARENT.3}{PARENT.3}{PARENT.3}{PARENT.3}"});
    source += Page("listvariable", {"FOR_EACH {colours}", "|{colours}", "END_LOOP",
                                    "|{colours}{colours}{colours}{colours}", "CLEAR {colours}", "FOR_EACH {colours}",
                                    "|never", "END_LOOP", "|end"});
    source += Page("select", {"CREATE_SELECT PARENT 1=\"3,1\"", "FOR_EACH {PARENT}", "|{PARENT.2}", "END_LOOP"});
    source += Page("selectinsert", {"CREATE_SELECT PARENT 2={count}", "FOR_EACH {PARENT}", "|{PARENT.2}",
                                    "END_LOOP", "|done"});
    source += Page("element", {"ELEMENT cell a={name} b=\"wide\" c=@\"kept in the file\""});
    source += Page("long", {"ELEMENT cell a={name} b=\"x\" c=@\"" + std::string(2000, 'z') + "\""});
    source += Page("message", {"CREATE PARENT", "ELEMENT cell a={PARENT.4} b=\"m\" c=\"\"",
                               "IF {PARENT.4} $CONTAINS$ sage", "|contains", "END_IF", "IF {PARENT.4} = x", "|equal",
                               "END_IF"});
    source += Page("secret", {"SET {password} := hunter2", "SET {out} := visible"});
    source += Page("secretsource", {"SET {password} := hunter2", "SET {out} := 1 + {password}"});
    source += Page("secrettarget", {"SET {password} := 1 + {name}"});
    source += Page("secretif", {"SET {password} := hunter2", "IF {password} != {name}", "END_IF"});
    source += Page("secretelement", {"SET {password} := hunter2", "ELEMENT cell a={password} b=\"x\" c=\"\""});
    source += Page("missing", {"CREATE PARENT", "|[{PARENT.9}]"});
    source += Page("debug", {"IF 1 = 2", "PRINT_DEBUG", "END_IF"});
    source += Page("showout", {"|{out}"});
    const std::string huge = "ELEMENT cell a={name} b=\"x\" c=@\"" + std::string(60000, 'z') + "\"";
    source += Page("huge", {huge, "|after"});
    source += Page("hugeskipped", {"IF 1 = 2", huge, "END_IF", "|after"});
    return source;
}

// Pages of raw statement bytes, each with what guiProcessRequest answers.
struct bytesCaseT {
    const char *name;
    std::string bytes;
    uint32_t kind;
};
std::string IfTrue() { return "04 00 05 31 20 3d 20 31 00 "; }  // IF 1 = 1
std::string Repeat(const std::string &piece, uint32_t times)
{
    std::string out;
    for (uint32_t i = 0; i < times; ++i)
        out += piece;
    return out;
}
std::string ForEach(uint16_t module, uint8_t type)
{
    char text[32];
    std::snprintf(text, sizeof text, "07 %02x %02x 00 00 %02x ", module >> 8, module & 0xFF, type);
    return text;
}
const std::vector<bytesCaseT> &BytesCases()
{
    static const std::vector<bytesCaseT> cases = {
        {"unknown", "0b", GUI_PAGE_ERROR_DATA},
        {"call", "0f 00 03 e9", GUI_PAGE_ERROR_DATA},  // an argument past 1000 bytes
        {"command", "14 08 14", GUI_PAGE_ERROR_DATA},  // a template of 2068 bytes
        {"levels20", Repeat(IfTrue(), 20), GUI_PAGE_DONE},  // levels 0 to 19
        {"levels21", Repeat(IfTrue(), 21), GUI_PAGE_ERROR_DATA},
        {"loops2", "01 00 39 01 01 00 3a 01 " + ForEach(PARENTS, 1) + ForEach(CHILDREN, 1), GUI_PAGE_DONE},
        {"loops3", "01 00 39 01 01 00 3a 01 01 00 39 02 " + ForEach(PARENTS, 1) + ForEach(CHILDREN, 1) +
                       ForEach(PARENTS, 2), GUI_PAGE_ERROR_DATA},
        {"select3", "02 00 39 01 03 00 00 01 00 00 00 02 00 00 00 03 00", GUI_PAGE_DONE},
        {"select4", "02 00 39 01 04", GUI_PAGE_ERROR_DATA},
        {"iflong", "04 01 00", GUI_PAGE_ERROR_DATA},
        {"setlong", "0d 01 00", GUI_PAGE_ERROR_DATA},
        {"orderlong", "09 00 39 01 00 03 00 21", GUI_PAGE_ERROR_DATA},
        {"ifcut", "04 00 05 31 20", GUI_PAGE_ERROR_DATA},  // the block ends inside the text
        {"insertcut", "04 00 02 25 73 02 00 5d 00 01 06", GUI_PAGE_ERROR_DATA},
        // SET {out} := 5 whose second insert is cut: refused before assigning.
        {"setcut", "0d 00 07 25 73 20 3a 3d 20 35 02 00 5d 00 03 06", GUI_PAGE_ERROR_DATA},
        {"foreachcut", "07 00 39", GUI_PAGE_ERROR_DATA},
        {"elementcut", "0a 00 01 00 5d", GUI_PAGE_ERROR_DATA},  // element 1's first attribute cut
    };
    return cases;
}

class guiStmtTest : public fileUnitTest {
protected:
    static void SetUpTestSuite()
    {
        fileUnitTest::SetUpTestSuite();
        utlPrintCaptureSet(true);
        table_f[PARENTS].guiPage = parents_f;
        table_f[CHILDREN].guiPage = children_f;
        guiObjectModuleTable_g = table_f;
        guiMainRecordInit();
        guiGetInitialise();
        const fs::path dir = fs::temp_directory_path() / ("gui_stmt_test." + std::to_string(getpid()));
        fs::create_directories(dir);
        std::string source = Source();
        for (const bytesCaseT &page : BytesCases())
            source += Page(page.name, {"BYTES " + page.bytes});
        std::ofstream(dir / "pages.src") << source;
        const std::string command = std::string(MKREZ_PATH) + " " + (dir / "stmt.rez").string() +
                                    " --model-name Test --model-code \"\" " + (dir / "pages.src").string() +
                                    " >" + (dir / "errors").string() + " 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream errors(dir / "errors");
        ASSERT_EQ(status, 0) << std::string(std::istreambuf_iterator<char>(errors), {});
        std::ifstream file(dir / "stmt.rez", std::ios::binary);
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
        for (uint32_t handle : {CONSOLE, SESSION})
            utlPrintCaptureTake(handle);
        freeBefore_ = monoAppBufferFreeCountGet();
    }
    void TearDown() override
    {
        guiDebugOptionsRemove(GUI_DEBUG_ALL);
        EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore_) << "pool buffers not given back";
        const guiObjectCountsT counts = guiObjectCountsGet();
        EXPECT_EQ(counts.lists + counts.objects + counts.fields, 0u) << "object records left";
    }

    // Runs the page: its body, and the stop reason in *kind.
    static std::string Run(const char *name, uint32_t *kind = nullptr)
    {
        guiPageT *page = guiPageFind(name);
        EXPECT_NE(page, nullptr) << name;
        if (page == nullptr)
            return "<no page>";
        guiMain_g.currentPage = page;
        utlDtmsgT *body = nullptr;
        const uint32_t result = guiProcessRequest(page, &body);
        if (kind != nullptr)
            *kind = result;
        EXPECT_EQ(guiStatus_g.pageErrorKind, result);
        EXPECT_EQ(guiStatus_g.pageError, result != GUI_PAGE_DONE ? 1u : 0u);
        std::string text;
        for (const utlDtmsgBlockT *block = body != nullptr ? body->first : nullptr; block != nullptr;
             block = block->next)
            text.append(reinterpret_cast<const char *>(block->data), block->length);
        utlDtmsgFree(body);
        guiGetPageEnd(page->name);
        guiListVariablesRewind();
        guiMain_g.currentPage = nullptr;
        return text;
    }

    uint32_t freeBefore_ = 0;
};

TEST_F(guiStmtTest, ConditionsCompareAndJoinLeftToRight)
{
    for (size_t i = 0; i < std::size(conditions_f); ++i)
        EXPECT_EQ(Run(("if" + std::to_string(i)).c_str()), std::string(conditions_f[i].shown) + "\n")
            << conditions_f[i].condition;
}

TEST_F(guiStmtTest, IfElseNestingRunsOnlyTheTakenBranches)
{
    // An IF met in a skipped branch opens a level that its ELSE cannot run.
    EXPECT_EQ(Run("nesting"), "b\nc\nf\ng\n");
}

TEST_F(guiStmtTest, SetAssignsArithmeticOrConcatenationAndFailuresChangeNothing)
{
    for (size_t i = 0; i < std::size(sets_f); ++i)
        EXPECT_EQ(Run(("set" + std::to_string(i)).c_str()), std::string(sets_f[i].value) + "\n")
            << sets_f[i].expression;
}

TEST_F(guiStmtTest, ForEachWalksAnObjectListWithItsJoinedList)
{
    // Row 2 has no child; the list is back at its first row after the loop.
    EXPECT_EQ(Run("join"), "one:x\ntwo:\nthree:y\nafter one\n");
    // An empty list skips the body and a later loop still starts.
    EXPECT_EQ(Run("empty"), "1\n2\n3\n");
    // A loop over the list it runs in does not start.
    EXPECT_EQ(Run("same"), "1\n2\n3\n");
    // An inner loop over another list; after it the list stands where it
    // stood before.
    EXPECT_EQ(Run("inner"), "1x\n1y\n1lost\n2x\n2y\n2lost\n3x\n3y\n3lost\nx\n");
}

TEST_F(guiStmtTest, ListFieldsLoopInTheirOrderAndStepWhenRead)
{
    // ORDER naming every item reorders; naming one leaves the order. Read
    // outside a loop the field steps: b, a, none, then b again.
    EXPECT_EQ(Run("listfield"), "[2]\n[1]\n21" "2\n");
}

TEST_F(guiStmtTest, ListVariablesLoopAndStepWhenReadAndClearEmptiesThem)
{
    // Read outside a loop a list variable gives its items, then "", then
    // starts again; a cleared list does not loop.
    EXPECT_EQ(Run("listvariable"), "red\ngreen\nredgreenred\nend\n");
}

TEST_F(guiStmtTest, CreateSelectKeepsAndOrdersTheSelectedObjects)
{
    EXPECT_EQ(Run("select"), "three\none\n");
    // An insert's text as the items: "10" names no row.
    EXPECT_EQ(Run("selectinsert"), "done\n");
}

TEST_F(guiStmtTest, ElementsFillTheirSlotsFromInsertsLiteralsAndTheFile)
{
    EXPECT_EQ(Run("element"), "<td class=\"wide\">ABCkept in the file</td>\n");
    // A stored value longer than a pool buffer holds comes whole.
    EXPECT_EQ(Run("long"), "<td class=\"x\">ABC" + std::string(2000, 'z') + "</td>\n");
    // A data message field is written whole and compares by its bytes.
    EXPECT_EQ(Run("message"), "<td class=\"m\"><b>message</b></td>\ncontains\n");
}

TEST_F(guiStmtTest, AnElementNeverTakesThePoolBelowLevelTwo)
{
    // Levels low enough, and free buffers held down to a few above level 2,
    // that the 60000-byte stored value (59 buffers) would empty the pool.
    const uint32_t base = monoAppBufferPool_g.levelBase;
    monoAppBufferLevelsCompute(40);
    const uint32_t level2 = monoAppBufferLevel2Get();
    std::vector<void *> held;
    while (monoAppBufferFreeCountGet() > level2 + 8)
        held.push_back(monoAppBufferGet());
    uint32_t kind = 0;
    EXPECT_EQ(Run("hugeskipped", &kind), "after\n") << "a skipped element reads nothing";
    EXPECT_EQ(kind, GUI_PAGE_DONE);
    Run("huge", &kind);
    EXPECT_EQ(kind, GUI_PAGE_ERROR_LOW_MEMORY);
    // Literals take no buffer: the element is written at level 2 plus 5.
    while (monoAppBufferFreeCountGet() > level2 + 5)
        held.push_back(monoAppBufferGet());
    EXPECT_EQ(Run("element", &kind), "<td class=\"wide\">ABCkept in the file</td>\n");
    EXPECT_EQ(kind, GUI_PAGE_DONE);
    for (void *buffer : held)
        monoAppBufferFree(buffer);
    monoAppBufferLevelsCompute(base);
}

TEST_F(guiStmtTest, VariableTracesMaskSecretValues)
{
    guiDebugOptionsAdd(GUI_DEBUG_VARIABLE, SESSION);
    Run("secret");
    const std::string trace = utlPrintCaptureTake(SESSION);
    EXPECT_NE(trace.find("\r\nAssigned value [********] to variable [password]"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("hunter2"), std::string::npos) << trace;
    EXPECT_NE(trace.find("\r\nAssigned value [visible] to variable [out]"), std::string::npos) << trace;
}

// A secret's value is masked wherever a trace would print it: an operand
// SET cannot use, taken from a secret or meant for one; an IF operand or an
// ELEMENT insert read from a secret; a list item stored for a secret list.
TEST_F(guiStmtTest, OperandInsertAndListTracesMaskSecretValues)
{
    struct caseT {
        const char *page;
        uint32_t option;
        const char *trace;
        const char *hidden;
    };
    const caseT cases[] = {
        {"secretsource", GUI_DEBUG_VARIABLE, "\r\nIncorrect operator for this type of data [********]", "hunter2"},
        {"secrettarget", GUI_DEBUG_VARIABLE, "\r\nIncorrect operator for this type of data [********]", "[ABC]"},
        {"secretif", GUI_DEBUG_IF, "\r\n[********] [!=] [ABC] - [TRUE] [finish]", "hunter2"},
        {"secretelement", GUI_DEBUG_ELEMENT, "inserting = [********]", "hunter2"},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.page);
        guiDebugOptionsAdd(c.option, SESSION);
        Run(c.page);
        const std::string trace = utlPrintCaptureTake(SESSION);
        EXPECT_NE(trace.find(c.trace), std::string::npos) << trace;
        EXPECT_EQ(trace.find(c.hidden), std::string::npos) << trace;
        guiDebugOptionsRemove(GUI_DEBUG_ALL);
    }
    guiDebugOptionsAdd(GUI_DEBUG_VARIABLE, SESSION);
    guiListValueT list{};
    guiGetListFieldParse(&list, "ro=hunter2,rw=hunter3", "snmpCommunity");
    guiGetListFieldParse(&list, "x=shown", "colours");
    guiListValueClear(&list);
    const std::string trace = utlPrintCaptureTake(SESSION);
    EXPECT_NE(trace.find("item=[ro], value=[********]"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("hunter"), std::string::npos) << trace;
    EXPECT_NE(trace.find("item=[x], value=[shown]"), std::string::npos) << trace;
}

TEST_F(guiStmtTest, ConditionAndInsertTracesShowWhatWasCompared)
{
    guiDebugOptionsAdd(GUI_DEBUG_IF | GUI_DEBUG_SERVERINSERT, SESSION);
    Run("if0");
    EXPECT_NE(utlPrintCaptureTake(SESSION).find("\r\n[ABC] [=] [abc] - [TRUE] [finish]"), std::string::npos);
    // A field the current object lacks reads as "".
    EXPECT_EQ(Run("missing"), "[]\n");
    EXPECT_NE(utlPrintCaptureTake(SESSION).find("\r\nguiGetRetrieveField: item [9] not found in object [57].[1]"),
              std::string::npos);
}

TEST_F(guiStmtTest, PrintDebugPrintsInASkippedBranchToTheConsoleOrTheDebugSession)
{
    Run("debug");
    EXPECT_EQ(utlPrintCaptureTake(CONSOLE), "\r\nPRINT_DEBUG ERROR: No string to print");
    guiDebugOptionsAdd(GUI_DEBUG_IF, SESSION);
    Run("debug");
    EXPECT_NE(utlPrintCaptureTake(SESSION).find("\r\nPRINT_DEBUG ERROR: No string to print"), std::string::npos);
}

TEST_F(guiStmtTest, IncorrectStatementsAndOperandsStopThePageWithTheDataError)
{
    for (const bytesCaseT &page : BytesCases()) {
        uint32_t kind = 0;
        Run(page.name, &kind);
        EXPECT_EQ(kind, page.kind) << page.name;
    }
    // The refused SET left {out} as the page before set it.
    EXPECT_EQ(Run("set13"), "10\n");
    Run("setcut");
    EXPECT_EQ(Run("showout"), "10\n");
    guiDebugOptionsAdd(GUI_DEBUG_ELEMENT, SESSION);
    Run("unknown");
    EXPECT_NE(utlPrintCaptureTake(SESSION).find("GUI Error: Incorrect statement [11]"), std::string::npos);
}

}  // namespace

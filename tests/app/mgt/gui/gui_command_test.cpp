// Command lines from pages: the responses that fill the command error list,
// the rules of who may run a line (POST only, the request's privilege),
// page commands on the GUI's own session, WAIT on a stepped clock,
// MAKE_COMMAND's escapes, limits and refusals of unsafe values, and the
// delayed batches on a stepped timer.
#include <cstring>
#include <string>
#include <vector>

#include "gui.h"
#include "gui_cmd_fixture.h"
#include "guiagent.h"
#include "guicbuf.h"
#include "guicmdrun.h"
#include "guierr.h"
#include "guipagerun.h"
#include "guistmtint.h"
#include "http.h"
#include "mono.h"
#include "tty.h"
#include "user.h"
#include "utldtmsg.h"
#include "utlmsg.h"
#include "utlpkt.h"
#include "utlprint.h"
#include "utltimerint.h"

namespace {

constexpr uint8_t PAGE_STATE_ACTION = 2;

std::string MessageText(const utlDtmsgT *message)
{
    std::string text;
    for (const utlDtmsgBlockT *block = message != nullptr ? message->first : nullptr; block != nullptr;
         block = block->next)
        text.append(reinterpret_cast<const char *>(block->data), block->length);
    return text;
}

std::vector<std::string> ErrorTexts(utlListT list)
{
    std::vector<std::string> texts;
    utlListIterT iterator{};
    utlListIterInit(&iterator, list);
    while (const uintptr_t item = utlListIterNext(&iterator))
        texts.push_back(reinterpret_cast<const guiErrorItemT *>(item)->text3);
    return texts;
}

std::vector<std::string> BufferLines()
{
    std::vector<std::string> lines;
    for (uint32_t k = 0; k < guiCmdBufferLineCount(); ++k)
        lines.emplace_back(guiCmdBufferLineGet(k));
    return lines;
}

// A MAKE_COMMAND statement: the template and one insert per global
// variable number given.
std::string MakeCommand(const std::string &text, const std::vector<uint8_t> &globals = {})
{
    std::string bytes = "\x14";
    bytes += static_cast<char>(text.size() >> 8);
    bytes += static_cast<char>(text.size() & 0xFF);
    bytes += text;
    bytes += static_cast<char>(globals.size());
    for (uint8_t number : globals)
        bytes += std::string("\x00\x5d\x00", 3) + static_cast<char>(number) + "\x06";
    return bytes;
}

// One piece of output as the TTY layer hands it to its owner.
switchPktT *piece(const std::string &text)
{
    auto *buffer = static_cast<switchPktT *>(monoAppBufferGet());
    std::memset(buffer, 0, sizeof *buffer);
    buffer->data = reinterpret_cast<uint8_t *>(buffer + 1);
    std::memcpy(buffer->data, text.data(), text.size());
    buffer->length = static_cast<uint16_t>(text.size());
    return buffer;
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

class guiCommandTest : public guiCmdTest {
protected:
    void SetUp() override
    {
        guiCmdTest::SetUp();
        page_ = Page("form");
        guiMain_g.currentPage = page_;
    }
    void TearDown() override
    {
        guiYieldWork_g = nullptr;
        guiMain_g.pageState = 0;
        guiMain_g.currentPage = nullptr;
        guiCurrentRequest_g = nullptr;
        guiRequestState_g = 0;
        guiPageCommandEnd();
        guiCmdBufferActionEnd();
        guiDelayedInit();
        guiCommandErrorsClear();
        guiInputErrorsClear();
        cmdDriverDiscard();
        guiCmdTest::TearDown();
    }

    // A request being served: its method and its user's privilege class.
    static void Request(uint32_t method, uint32_t privilege)
    {
        guiMain_g.pageState = PAGE_STATE_ACTION;
        guiMain_g.requestMethod = method;
        guiMain_g.requestPrivilege = privilege;
    }

    // Runs MAKE_COMMAND statements one after the other at the condition
    // state given, as the statement loop would: the stop reason. (The page
    // loop clears the buffer when its block ends.)
    uint32_t Run(const std::string &bytes, uint32_t state = GUI_LEVEL_OPEN)
    {
        utlDtmsgT *block = utlDtmsgBytesPut(utlDtmsgCreate(), bytes.data(), static_cast<uint32_t>(bytes.size()));
        guiPageRunT run{};
        run.page = page_;
        run.block = block;
        run.reader = utlDtmsgReaderCreate(block);
        run.conditions[0] = state;
        uint8_t code = 0;
        while (run.errorKind == GUI_PAGE_DONE && guiCodeByte(run.reader, &code) != 0) {
            EXPECT_EQ(code, GUI_CODE_MAKE_COMMAND);
            guiCStmtMakeCommand(&run);
        }
        utlDtmsgReaderFree(run.reader);
        utlDtmsgFree(block);
        return run.errorKind;
    }

    guiVariableT *Global(const char *name, uint8_t number, const std::string &value)
    {
        guiVariableT *variable = Variable(nullptr, name, number, 2100, "");
        std::memcpy(variable->text, value.c_str(), value.size() + 1);
        return variable;
    }

    guiPageT *page_ = nullptr;
};

struct responseCaseT {
    uint32_t severity;
    uint32_t module;
    uint32_t number;
    bool listed;
};

TEST_F(guiCommandTest, ErrorResponsesAreListedInOrderAndCounted)
{
    const responseCaseT cases[] = {
        {3, 89, 256, true},     // an error of another module
        {2, 89, 257, false},    // a warning
        {1, 35, 3, false},      // an info
        {3, 5, 0x11B, false},   // "already enabled" is no error
        {3, 5, 0x11C, false},   // nor "already disabled"
        {3, 5, 0x11D, true},    // any other IP error is
    };
    for (const responseCaseT &c : cases) {
        SCOPED_TRACE(c.number);
        guiCommandErrorsClear();
        guiCommandResponse(utlMsgCodeMake(c.severity, c.module, c.number), c.severity, c.module, c.number, "text");
        EXPECT_EQ(guiCommandErrorCount(), c.listed ? 1u : 0u);
        EXPECT_STREQ(guiMain_g.lastCommandFailed, c.listed ? "1" : "0");
    }
    guiCommandErrorsClear();
    guiCommandResponse(0, 3, 89, 256, "first");
    guiCommandResponse(0, 3, 35, 61, "second");
    EXPECT_EQ(ErrorTexts(guiCommandErrorList()), (std::vector<std::string>{"first", "second"}));
    EXPECT_STREQ(guiMain_g.commandErrorCount, "2");
    const auto *first = reinterpret_cast<const guiErrorItemT *>(utlListGetFirst(guiCommandErrorList()));
    EXPECT_EQ(first->kind, GUI_ERROR_COMMAND);
    EXPECT_EQ(first->number1, 3u);
    EXPECT_EQ(first->number3, 256u);
    guiCommandErrorsClear();
    EXPECT_STREQ(guiMain_g.commandErrorCount, "0");
}

TEST_F(guiCommandTest, ErrorItemsRunOutInsteadOfTakingThePool)
{
    for (uint32_t i = 0; i < GUI_ERROR_ITEMS_MAX + 5; ++i)
        guiCommandResponse(0, 3, 89, 256, "flood");
    EXPECT_EQ(guiCommandErrorCount(), GUI_ERROR_ITEMS_MAX);
    EXPECT_EQ(guiErrorItemTake(), nullptr);
    guiCommandErrorsClear();
    guiErrorItemT *item = guiErrorItemTake();
    ASSERT_NE(item, nullptr);
    guiErrorItemGive(item);
}

// SET GUI VARIABLE needs Manager privilege: it shows whether a line ran and
// with which privilege.
TEST_F(guiCommandTest, LinesRunOnlyForAPostWithTheRequestsPrivilege)
{
    guiVariableT *variable = Variable(nullptr, "colour", 1, 10, "red");
    struct caseT {
        bool served;
        uint32_t method;
        uint32_t privilege;
        uint32_t result;
        const char *value;
        const char *error;
    };
    const caseT cases[] = {
        {true, HTTP_METHOD_GET, USER_CLASS_MANAGER, 0, "red", GUI_COMMAND_NOT_POST_TEXT},
        {true, HTTP_METHOD_POST, USER_CLASS_USER, 1, "red", "requires a higher privilege"},
        {true, HTTP_METHOD_POST, USER_CLASS_MANAGER, 1, "blue", nullptr},
        {true, HTTP_METHOD_POST, USER_CLASS_SECURITY_OFFICER, 1, "blue", nullptr},
        {false, HTTP_METHOD_GET, USER_CLASS_NONE, 1, "blue", nullptr},  // no request: the update check, a timer
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(std::to_string(c.method) + "/" + std::to_string(c.privilege));
        std::strcpy(variable->text, "red");
        guiCommandErrorsClear();
        guiMain_g.pageState = 0;
        if (c.served)
            Request(c.method, c.privilege);
        for (uint32_t queued : {0u, 1u}) {
            std::strcpy(variable->text, "red");
            guiCommandErrorsClear();
            EXPECT_EQ(guiRunCommand(GUI_COMMAND_TTY, "set gui variable=colour value=blue", queued), c.result);
            utlPrintFlush();
            EXPECT_STREQ(variable->text, c.value) << "queued " << queued;
            const std::vector<std::string> errors = ErrorTexts(guiCommandErrorList());
            if (c.error == nullptr) {
                EXPECT_TRUE(errors.empty()) << errors.front();
            } else {
                ASSERT_EQ(errors.size(), 1u);
                EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
            }
        }
    }
}

TEST_F(guiCommandTest, TextsALineCannotTakeAreRefusedNeverCut)
{
    EXPECT_EQ(GUI_COMMAND_TEXT_MAX, CMD_QUEUED_TEXT_MAX < 1956 ? CMD_QUEUED_TEXT_MAX : 1956u);
    Variable(nullptr, "colour", 1, 10, "red");
    const std::string longest = "set gui variable=colour value=red" + std::string(GUI_COMMAND_TEXT_MAX - 33, ' ');
    ASSERT_EQ(longest.size(), GUI_COMMAND_TEXT_MAX);
    EXPECT_EQ(guiRunSystemCommand(longest.c_str()), 1u);
    EXPECT_EQ(guiCommandErrorCount(), 0u) << ErrorTexts(guiCommandErrorList()).front();
    const std::string over = longest + "x";
    EXPECT_EQ(guiRunSystemCommand(over.c_str()), 0u);
    EXPECT_EQ(ErrorTexts(guiCommandErrorList()),
              (std::vector<std::string>{"Command not run: the line is longer than " +
                                        std::to_string(GUI_COMMAND_TEXT_MAX) + " characters"}));
    guiCommandErrorsClear();
    EXPECT_EQ(guiRunSystemCommand("show gui\rset gui variable=colour value=blue"), 0u);
    EXPECT_EQ(ErrorTexts(guiCommandErrorList()), (std::vector<std::string>{GUI_COMMAND_LINE_BREAK_TEXT}));
}

TEST_F(guiCommandTest, CheckedLinesWaitForAnEmptyErrorList)
{
    guiVariableT *variable = Variable(nullptr, "colour", 1, 10, "red");
    guiCommandResponse(0, 3, 89, 256, "earlier");
    EXPECT_EQ(guiRunCommandChecked("set gui variable=colour value=blue"), 0u);
    EXPECT_STREQ(variable->text, "red");
    guiCommandErrorsClear();
    EXPECT_EQ(guiRunCommandChecked("set gui variable=colour value=blue"), 1u);
    EXPECT_STREQ(variable->text, "blue");
}

// The page command's session delivers its output piece by piece on the TTY
// service: the page gets exactly what the console prints, without the end
// marker, and the session goes with the page.
TEST_F(guiCommandTest, APageCommandsOutputIsTheConsolesWithoutTheMarker)
{
    const std::string console = Command("show gui");
    ASSERT_FALSE(console.empty());
    guiRequestItemT item{};
    guiCurrentRequest_g = &item;
    Request(HTTP_METHOD_POST, USER_CLASS_USER);
    ASSERT_EQ(guiRunPageCommand(nullptr, "show gui"), GUI_PAGE_COMMAND_STARTED);
    EXPECT_NE(guiRequestState_g & GUI_EVENT_COMMAND, 0u);
    const uint32_t tty = guiMain_g.pageCommandSession;
    ASSERT_NE(tty, 0u);
    for (int pass = 0; pass < 100 && (guiRequestState_g & GUI_EVENT_OUTPUT_DONE) == 0; ++pass) {
        utlPrintFlush();
        ttyService();
    }
    EXPECT_NE(guiRequestState_g & GUI_EVENT_OUTPUT_DONE, 0u);
    EXPECT_EQ(MessageText(guiMain_g.commandOutput), console);
    guiPageCommandEnd();
    EXPECT_EQ(ttySessionOwnerGet(tty, nullptr, nullptr, nullptr), 0u) << "the session is gone";
    EXPECT_EQ(guiMain_g.pageCommandSession, 0u);
    EXPECT_EQ(utlDtmsgLengthGet(guiMain_g.commandOutput), 0u);
}

// Pieces handed straight to the output routine: the marker cut between two
// pieces, text after it, and output of a page command already over.
TEST_F(guiCommandTest, TheEndMarkerIsFoundAcrossPieces)
{
    guiRequestItemT item{};
    guiCurrentRequest_g = &item;
    ASSERT_EQ(guiRunPageCommand(nullptr, "show gui debug"), GUI_PAGE_COMMAND_STARTED);
    const uint32_t tty = guiMain_g.pageCommandSession;
    // The GUI's own session, its output named by the owner context.
    uint32_t context = 0;
    uint16_t kind = 0;
    uint32_t owner = 0;
    ASSERT_EQ(ttySessionOwnerGet(tty, &context, &kind, &owner), tty);
    EXPECT_EQ(kind, TTY_KIND_GUI);
    EXPECT_EQ(owner, 93u);
    guiHandleCliOutput(context + 1, piece("another's ENDOFOUTPUT"));
    EXPECT_EQ(guiRequestState_g & GUI_EVENT_OUTPUT_DONE, 0u);
    utlDtmsgClear(guiMain_g.commandOutput);
    guiRequestState_g = GUI_EVENT_COMMAND;
    guiHandleCliOutput(context, piece("line one\r\nEND"));
    guiHandleCliOutput(context, piece("OF"));
    EXPECT_EQ(guiRequestState_g & GUI_EVENT_OUTPUT_DONE, 0u);
    guiHandleCliOutput(context, piece("OUTPUT\r\nafter"));
    EXPECT_NE(guiRequestState_g & GUI_EVENT_OUTPUT_DONE, 0u);
    EXPECT_EQ(MessageText(guiMain_g.commandOutput), "line one\r\n");
    // A held tail that was no marker after all goes out with what follows.
    guiRequestState_g = GUI_EVENT_COMMAND;
    utlDtmsgClear(guiMain_g.commandOutput);
    guiHandleCliOutput(context, piece("x ENDO"));
    guiHandleCliOutput(context, piece("K\r\n"));
    EXPECT_EQ(MessageText(guiMain_g.commandOutput), "x ENDOK\r\n");
    guiPageCommandEnd();
    EXPECT_EQ(ttySessionOwnerGet(tty, nullptr, nullptr, nullptr), 0u) << "the session is gone";
    guiHandleCliOutput(context, piece("late ENDOFOUTPUT"));
    EXPECT_EQ(utlDtmsgLengthGet(guiMain_g.commandOutput), 0u);
}

// While a page command runs the GUI_Agent thread takes no request: each
// pass that finds one waiting behind it is a command busy entry. A page
// command whose request went (a reload freed it) ends with its session.
TEST_F(guiCommandTest, APageCommandHoldsTheQueueUntilItEnds)
{
    guiWorkFlags_g = 0;
    guiStatisticsClear();
    guiRequestItemT current{};
    guiCurrentRequest_g = &current;
    ASSERT_EQ(guiRunPageCommand(nullptr, "show gui"), GUI_PAGE_COMMAND_STARTED);
    const uint32_t tty = guiMain_g.pageCommandSession;
    guiAgentPass();
    EXPECT_EQ(guiStatus_g.statistics.commandBusyEntries, 0u) << "nobody waits";
    httpRequestT waiting{};
    ASSERT_NE(guiRequestEnqueue(&waiting), nullptr);
    guiWorkFlags_g = GUI_WORK_REQUESTS;
    guiAgentPass();
    guiAgentPass();
    EXPECT_EQ(guiStatus_g.statistics.commandBusyEntries, 2u);
    EXPECT_EQ(guiRequestQueueCount(), 1u);
    guiRequestItemFree(guiRequestTake());
    guiWorkFlags_g = 0;

    guiCurrentRequest_g = nullptr;
    guiAgentPass();
    EXPECT_EQ(guiRequestState_g, 0u);
    EXPECT_EQ(guiMain_g.pageCommandSession, 0u);
    EXPECT_EQ(ttySessionOwnerGet(tty, nullptr, nullptr, nullptr), 0u);
}

// A display longer than the pool can spare is cut at level 2 plus what it
// needs; its end is still found.
TEST_F(guiCommandTest, APageCommandsOutputNeverTakesThePoolBelowLevelTwo)
{
    guiRequestItemT item{};
    guiCurrentRequest_g = &item;
    ASSERT_EQ(guiRunPageCommand(nullptr, "show gui debug"), GUI_PAGE_COMMAND_STARTED);
    uint32_t context = 0;
    ASSERT_NE(ttySessionOwnerGet(guiMain_g.pageCommandSession, &context, nullptr, nullptr), 0u);
    utlDtmsgClear(guiMain_g.commandOutput);
    guiRequestState_g = GUI_EVENT_COMMAND;
    const uint32_t base = monoAppBufferPool_g.levelBase;
    monoAppBufferLevelsCompute(40);
    const uint32_t level2 = monoAppBufferLevel2Get();
    std::vector<void *> held;
    while (monoAppBufferFreeCountGet() > level2 + 8)
        held.push_back(monoAppBufferGet());
    for (int i = 0; i < 40; ++i)
        guiHandleCliOutput(context, piece(std::string(1000, 'x')));
    EXPECT_GT(monoAppBufferFreeCountGet(), level2);
    EXPECT_LT(utlDtmsgLengthGet(guiMain_g.commandOutput), 40000u);
    guiHandleCliOutput(context, piece("ENDOFOUTPUT\r\n"));
    EXPECT_NE(guiRequestState_g & GUI_EVENT_OUTPUT_DONE, 0u);
    guiPageCommandEnd();
    for (void *buffer : held)
        monoAppBufferFree(buffer);
    monoAppBufferLevelsCompute(base);
}

TEST_F(guiCommandTest, APageCommandWithoutASessionIsAnErrorEventAndClearsItsBit)
{
    std::vector<uint32_t> taken;
    while (const uint32_t tty = ttySessionAllocateNext())
        taken.push_back(tty);
    const uint32_t errors = guiStatus_g.statistics.errorEvents;
    EXPECT_EQ(guiRunPageCommand(nullptr, "show gui"), GUI_PAGE_COMMAND_NO_SESSION);
    EXPECT_EQ(guiRequestState_g & GUI_EVENT_COMMAND, 0u);
    EXPECT_EQ(guiStatus_g.statistics.errorEvents, errors + 1);
    for (uint32_t tty : taken)
        ttySessionDestroy(tty);

    // A GET starts nothing and says why.
    Request(HTTP_METHOD_GET, USER_CLASS_MANAGER);
    EXPECT_EQ(guiRunPageCommand(nullptr, "show gui"), GUI_PAGE_COMMAND_REFUSED);
    EXPECT_EQ(guiRequestState_g, 0u);
    EXPECT_EQ(guiMain_g.pageCommandSession, 0u);
    EXPECT_EQ(ErrorTexts(guiCommandErrorList()), (std::vector<std::string>{GUI_COMMAND_NOT_POST_TEXT}));
}

// WAIT on a clock the test steps: each yield of the GUI thread is one tick
// of 100 ms.
TEST_F(guiCommandTest, WaitEndsByResponseOrTimeOnTheSteppedClock)
{
    static uint32_t yields = 0;
    static uint32_t answerAt = 0;
    yields = 0;
    answerAt = 0;
    guiYieldWork_g = [] {
        ++yields;
        if (yields == answerAt)
            guiCommandResponse(0, 1, 35, 3, "Operation successful");
        Ticks(1);
    };
    // Parameter 2: the time, 50 ticks.
    guiWait(0, 2, 50);
    EXPECT_EQ(yields, 50u);
    EXPECT_EQ(guiWaitDoneGet(), 1u);
    EXPECT_EQ(guiMain_g.waitResult, 2u);

    // Parameter 1 with the response already in: after the first yield,
    // the result untouched.
    yields = 0;
    guiMain_g.waitResult = 0;
    guiMain_g.responseReceived = 1;
    guiWait(0, 1, 0);
    EXPECT_EQ(yields, 1u);
    EXPECT_EQ(guiMain_g.waitResult, 0u);

    // A response during the wait ends it; the timer still runs out later.
    Ticks(300);
    yields = 0;
    answerAt = 3;
    guiMain_g.responseReceived = 0;
    guiWait(0, 1, 0);
    EXPECT_EQ(yields, 3u);
    EXPECT_EQ(guiMain_g.waitResult, 1u);
    guiMain_g.waitParameter = 0;
    Ticks(300);
    EXPECT_EQ(guiMain_g.waitResult, 2u);

    // A type other than 0 does not wait, and a WAIT meanwhile returns at once.
    yields = 0;
    guiWait(1, 3, 0);
    EXPECT_EQ(guiWaitDoneGet(), 0u);
    guiWait(0, 2, 10);
    EXPECT_EQ(yields, 0u);
}

struct makeCaseT {
    const char *name;
    std::vector<std::string> templates;  // one MAKE_COMMAND each
    std::vector<std::string> lines;
};

TEST_F(guiCommandTest, MakeCommandEscapesBuildTheLines)
{
    std::string twentyOne;
    for (int i = 1; i <= 21; ++i)
        twentyOne += std::to_string(i) + (i < 21 ? "\n" : "");
    std::vector<std::string> twenty;
    for (int i = 1; i <= 19; ++i)
        twenty.push_back(std::to_string(i));
    twenty.push_back("20\n21");
    const makeCaseT cases[] = {
        {"a later statement continues the last line", {"a\nb", "c"}, {"a", "bc"}},
        {"a % at the end adds nothing", {"x%"}, {"x"}},
        {"%% is one %", {"100%%"}, {"100%"}},
        {"% drops itself before another character", {"a%b"}, {"ab"}},
        {"\\l restarts the line", {"x\\lyz"}, {"yz"}},
        {"\\b drops the line", {"one\ntwo\\bthree"}, {"three"}},
        {"\\s clears earlier statements' lines", {"a\nb", "c\\sd"}, {"d"}},
        {"\\\\ is one backslash", {"a\\\\b"}, {"a\\b"}},
        {"\\ and another character stay", {"a\\qb"}, {"a\\qb"}},
        {"the 21st line does not start", {twentyOne}, twenty},
        {"a buffer of 20 lines takes no statement", {twentyOne, "more"}, twenty},
        {"an insert's text", {"vlan=%s vid=10"}, {"vlan=sales vid=10"}},
        {"an insert past the inserts given is empty", {"a%s%sb"}, {"asalesb"}},
    };
    Global("NAME", 1, "sales");
    for (const makeCaseT &c : cases) {
        SCOPED_TRACE(c.name);
        guiCmdBufferActionEnd();
        std::string bytes;
        for (const std::string &text : c.templates)
            bytes += MakeCommand(text, text.find("%s") != std::string::npos ? std::vector<uint8_t>{1}
                                                                             : std::vector<uint8_t>{});
        EXPECT_EQ(Run(bytes), GUI_PAGE_DONE);
        EXPECT_EQ(BufferLines(), c.lines);
    }
}

TEST_F(guiCommandTest, MakeCommandKeepsToTwoThousandBytes)
{
    Global("BIG", 1, std::string(20, 'v'));
    // A value that would pass the limit is left out; the template goes on.
    EXPECT_EQ(Run(MakeCommand(std::string(1990, 'a')) + MakeCommand("%s tail", {1})), GUI_PAGE_DONE);
    EXPECT_EQ(BufferLines(), (std::vector<std::string>{std::string(1990, 'a') + " tail"}));
    // Text is cut where it reaches 2000 bytes, the NULs of earlier lines counted.
    guiCmdBufferActionEnd();
    EXPECT_EQ(Run(MakeCommand(std::string(999, 'a') + "\n" + std::string(600, 'b')) +
                  MakeCommand(std::string(600, 'b'))),
              GUI_PAGE_DONE);
    EXPECT_EQ(BufferLines(), (std::vector<std::string>{std::string(999, 'a'), std::string(1000, 'b')}));
    // Appending stops at the limit too.
    EXPECT_EQ(guiCmdBufferAppend("c"), 0u);

    // A template of 2068 bytes or more stops the page; a skipped statement
    // is read past and changes nothing.
    guiCmdBufferActionEnd();
    EXPECT_EQ(Run(std::string("\x14\x08\x14", 3) + std::string(2068, 'a') + std::string(1, '\0')),
              GUI_PAGE_ERROR_DATA);
    EXPECT_EQ(Run(MakeCommand("skipped %s", {1}), GUI_LEVEL_FALSE), GUI_PAGE_DONE);
    EXPECT_EQ(Run(MakeCommand("run")), GUI_PAGE_DONE);
    EXPECT_EQ(BufferLines(), (std::vector<std::string>{"run"}));
    EXPECT_EQ(Run(MakeCommand("cut").substr(0, 4)), GUI_PAGE_ERROR_DATA);
}

struct unsafeCaseT {
    const char *templateText;
    const char *value;
    bool refused;
};

TEST_F(guiCommandTest, MakeCommandRefusesValuesThatWouldChangeTheCommand)
{
    const unsafeCaseT cases[] = {
        {"create vlan=%s vid=5", "sales", false},
        {"add vlan=5 port=%s", "1,2,3-4", false},
        {"create vlan=%s vid=5", "a b", true},       // a second parameter
        {"create vlan=%s vid=5", "a=b", true},
        {"create vlan=%s vid=5", "a\"b", true},      // opens a quote
        {"create vlan=\"%s\" vid=5", "a b=c", false}, // quoted: blanks and "=" are text
        {"create vlan=\"%s\" vid=5", "a\" vid=6 \"", true},  // closes the quote
        {"create vlan=\"%s\" vid=5", "a\rshow", true},
        {"create vlan=\"%s\" vid=5", "a\nb", true},
        {"create vlan=\"%s\" vid=5", "tab\there", true},
        {"create vlan=\"%s\" vid=5", "del\x7f", true},
        {"set a=\"x\" b=%s", "c d", true},           // a quote closed before it
    };
    guiVariableT *variable = Global("NAME", 1, "");
    std::strcpy(variable->errorString, "Bad name");
    variable->validChars = 0x40;
    variable->maximum = 32;
    for (const unsafeCaseT &c : cases) {
        SCOPED_TRACE(c.value);
        guiCmdBufferActionEnd();
        guiInputErrorsClear();
        std::strcpy(variable->text, c.value);
        EXPECT_EQ(Run(MakeCommand(c.templateText, {1})), GUI_PAGE_DONE);
        EXPECT_EQ(guiCmdBufferRefused(), c.refused ? 1u : 0u);
        ASSERT_EQ(guiInputErrorCount(), c.refused ? 1u : 0u);
        const std::string line = guiCmdBufferLineGet(0);
        if (!c.refused) {
            EXPECT_NE(line.find(c.value), std::string::npos) << line;
            continue;
        }
        EXPECT_EQ(line.find(c.value), std::string::npos) << line;
        const auto *item = reinterpret_cast<const guiErrorItemT *>(utlListGetFirst(guiInputErrorList()));
        EXPECT_EQ(item->kind, GUI_ERROR_CHARACTERS);
        EXPECT_STREQ(item->text1, "Bad name");
        EXPECT_STREQ(item->text2, "form");
        EXPECT_STREQ(item->text3, c.value);
        EXPECT_EQ(item->number2, 0x40u);
        EXPECT_EQ(item->number4, 32u);
    }
    // A secret's value is never shown; the flag lasts until the action ends.
    guiCmdBufferActionEnd();
    guiInputErrorsClear();
    Global("PASSWORD", 2, "pass word");
    EXPECT_EQ(Run(MakeCommand("set user=u password=%s", {2}) + MakeCommand("\nnext")), GUI_PAGE_DONE);
    ASSERT_EQ(guiInputErrorCount(), 1u);
    EXPECT_STREQ(reinterpret_cast<const guiErrorItemT *>(utlListGetFirst(guiInputErrorList()))->text3, "********");
    EXPECT_EQ(guiCmdBufferRefused(), 1u);
    guiCmdBufferActionEnd();
    EXPECT_EQ(guiCmdBufferRefused(), 0u);
    EXPECT_EQ(guiCmdBufferLineCount(), 0u);
}

// Two batches queued by one action: the first runs 5 s after the page has
// been served, the second 2 s after the first; a third, queued by another
// request while the first waits, 0.1 s after the second. Each with the
// privilege of its request.
TEST_F(guiCommandTest, DelayedBatchesRunInOrderAfterTheirDelays)
{
    guiVariableT *variable = Variable(nullptr, "colour", 1, 10, "red");
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    Request(HTTP_METHOD_POST, USER_CLASS_MANAGER);
    ASSERT_EQ(Run(MakeCommand("set gui variable=colour value=one")), GUI_PAGE_DONE);
    EXPECT_EQ(guiDelayedQueue(50), 1u);
    guiCmdBufferClear();
    ASSERT_EQ(Run(MakeCommand("set gui variable=colour value=two")), GUI_PAGE_DONE);
    EXPECT_EQ(guiDelayedQueue(20), 1u);
    guiCmdBufferActionEnd();
    guiMain_g.pageState = 0;

    Ticks(60);
    EXPECT_STREQ(variable->text, "red") << "nothing runs before the page is served";
    guiDelayedStart();
    Ticks(10);
    Request(HTTP_METHOD_POST, USER_CLASS_MANAGER);
    ASSERT_EQ(Run(MakeCommand("set gui variable=colour value=three")), GUI_PAGE_DONE);
    EXPECT_EQ(guiDelayedQueue(1), 1u);
    EXPECT_EQ(guiCommandErrorCount(), 0u);
    guiCmdBufferActionEnd();
    guiMain_g.pageState = 0;
    guiDelayedStart();
    Ticks(39);
    EXPECT_STREQ(variable->text, "red") << "the waiting batch's delay is not started again";
    Ticks(1);
    EXPECT_STREQ(variable->text, "one");
    Ticks(19);
    EXPECT_STREQ(variable->text, "one");
    Ticks(1);
    EXPECT_STREQ(variable->text, "two");
    Ticks(1);
    EXPECT_STREQ(variable->text, "three");
    Ticks(100);
    EXPECT_STREQ(variable->text, "three");
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore) << "the store goes with the last batch";
}

TEST_F(guiCommandTest, DelayedBatchesKeepTheirRequestsRules)
{
    guiVariableT *variable = Variable(nullptr, "colour", 1, 10, "red");
    // A User's batch runs as a User: refused by the command processor, also
    // when it waits behind a Manager's.
    Request(HTTP_METHOD_POST, USER_CLASS_MANAGER);
    ASSERT_EQ(Run(MakeCommand("set gui variable=colour value=green")), GUI_PAGE_DONE);
    EXPECT_EQ(guiDelayedQueue(1), 1u);
    guiCmdBufferActionEnd();
    Request(HTTP_METHOD_POST, USER_CLASS_USER);
    ASSERT_EQ(Run(MakeCommand("set gui variable=colour value=blue")), GUI_PAGE_DONE);
    EXPECT_EQ(guiDelayedQueue(1), 1u);
    guiCmdBufferActionEnd();
    guiMain_g.pageState = 0;
    guiDelayedStart();
    Ticks(2);
    utlPrintFlush();
    EXPECT_STREQ(variable->text, "green");
    ASSERT_EQ(guiCommandErrorCount(), 1u);
    EXPECT_NE(ErrorTexts(guiCommandErrorList())[0].find("requires a higher privilege"), std::string::npos);
    guiCommandErrorsClear();

    // A GET queues nothing.
    Request(HTTP_METHOD_GET, USER_CLASS_MANAGER);
    ASSERT_EQ(Run(MakeCommand("set gui variable=colour value=blue")), GUI_PAGE_DONE);
    EXPECT_EQ(guiDelayedQueue(1), 0u);
    EXPECT_EQ(ErrorTexts(guiCommandErrorList()), (std::vector<std::string>{GUI_COMMAND_NOT_POST_TEXT}));
}

// The store holds 20 lines and GUI_CMD_BUFFER_TEXT_MAX bytes across the
// waiting batches: a batch past either is refused with a command error and
// leaves the waiting ones whole; once the first batch has run its room is
// free again, and the batch behind it still runs its own lines.
TEST_F(guiCommandTest, DelayedBatchesRefusedWhenTheStoreIsFull)
{
    struct fillCaseT {
        const char *name;
        std::string first;  // fills the store
        std::string refused;
    };
    std::string fifteen;
    for (int i = 0; i < 15; ++i)
        fifteen += "show gui\n";
    fifteen.pop_back();
    const std::string wide = "show gui " + std::string(1400, 'x');
    const fillCaseT cases[] = {
        {"lines", fifteen, "show gui\nshow gui\nshow gui\nshow gui\nshow gui\nshow gui"},
        {"bytes", wide, "show gui " + std::string(560, 'y')},
    };
    guiVariableT *variable = Variable(nullptr, "colour", 1, 10, "red");
    for (const fillCaseT &fill : cases) {
        SCOPED_TRACE(fill.name);
        std::strcpy(variable->text, "red");
        Request(HTTP_METHOD_POST, USER_CLASS_MANAGER);
        ASSERT_EQ(Run(MakeCommand(fill.first)), GUI_PAGE_DONE);
        EXPECT_EQ(guiDelayedQueue(5), 1u);
        guiCmdBufferActionEnd();
        ASSERT_EQ(Run(MakeCommand("set gui variable=colour value=waited\nshow gui\nshow gui\nshow gui")),
                  GUI_PAGE_DONE);
        EXPECT_EQ(guiDelayedQueue(5), 1u);
        guiCmdBufferActionEnd();
        ASSERT_EQ(Run(MakeCommand(fill.refused)), GUI_PAGE_DONE);
        EXPECT_EQ(guiDelayedQueue(5), 0u);
        EXPECT_EQ(ErrorTexts(guiCommandErrorList()), (std::vector<std::string>{GUI_DELAYED_FULL_TEXT}));
        EXPECT_EQ(reinterpret_cast<const guiErrorItemT *>(utlListGetFirst(guiCommandErrorList()))->number1, 3u);
        guiCommandErrorsClear();
        guiCmdBufferActionEnd();
        guiMain_g.pageState = 0;
        guiDelayedStart();

        Ticks(5);
        utlPrintFlush();
        guiCommandErrorsClear();  // the processor's answers to the lines that ran
        Request(HTTP_METHOD_POST, USER_CLASS_MANAGER);
        ASSERT_EQ(Run(MakeCommand(fill.refused + "\nset gui variable=colour value=last")), GUI_PAGE_DONE);
        EXPECT_EQ(guiDelayedQueue(5), 1u) << "the batch that ran has left the store";
        EXPECT_EQ(guiCommandErrorCount(), 0u);
        guiCmdBufferActionEnd();
        guiMain_g.pageState = 0;
        Ticks(5);
        EXPECT_STREQ(variable->text, "waited");
        Ticks(5);
        utlPrintFlush();
        EXPECT_STREQ(variable->text, "last");
        guiCommandErrorsClear();
        guiDelayedInit();
    }
}

}  // namespace

// The processor's line helpers, the stack action of a line and the yes/no
// confirmation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd_driver.h"
#include "curcomm.h"
#include "sysmod.h"
#include "tty.h"
#include "utlcmd.h"

namespace {

TEST(curcommLine, LengthStopsAtTheCrOrTheLimit)
{
    const std::string crAt300 = std::string(300, 'x') + "\r" + std::string(50, 'x');
    EXPECT_EQ(cmdLineLengthGet(crAt300.c_str()), 300u);
    EXPECT_EQ(cmdLineLengthGet(std::string(400, 'x').c_str()), 301u);
    EXPECT_EQ(cmdLineLengthGet("\r"), 0u);
    EXPECT_EQ(cmdLineLengthGet("ab"), 2u);  // a NUL ends the line too
}

TEST(curcommLine, StripRemovesCrsThenOneQuestionMarkOrTab)
{
    struct caseT {
        const char *line;
        const char *stripped;
    };
    const caseT cases[] = {
        {"x??\r\r", "x?"}, {"show ip?\r\r", "show ip"}, {"show ip\t\r", "show ip"},
        {"show\r", "show"}, {"?", ""},                  {"", ""},
    };
    for (const caseT &c : cases) {
        std::string line = c.line;
        cmdLineStrip(line.data());
        EXPECT_STREQ(line.c_str(), c.stripped) << c.line;
    }
}

// ----------------------------------------------------------------- stack actions

constexpr utlCmdEntryT END{nullptr, 0, 0, 0, 0, nullptr, nullptr};
const utlCmdEntryT setTable[] = {
    {"\002IP", 1, 0x02, UTL_CMD_KIND_HANDLER, 0, "", nullptr},
    {"\002DHCP", 1, 0x62, UTL_CMD_KIND_HANDLER, 0, "", nullptr},
    {"\002STACK", 1, 0x52, UTL_CMD_KIND_HANDLER, 0, "", nullptr},
    {"\002PASSWORD", 1, 0x62, UTL_CMD_KIND_HANDLER, 0, "", nullptr},
    END,
};
const utlCmdEntryT disableTable[] = {
    {"\002STACK", 1, 0x32, UTL_CMD_KIND_HANDLER, 0, "", nullptr},
    END,
};
const utlCmdEntryT showTable[] = {
    {"\002SYSTEM", 1, 0x00, UTL_CMD_KIND_HANDLER, 0, "", nullptr},
    END,
};
const utlCmdEntryT verbs[] = {
    {"\003COPY", 1, 0x82, UTL_CMD_KIND_HANDLER, 0, "", nullptr},
    {"\003DISABLE", 1, 0x02, UTL_CMD_KIND_TABLE, 0, "", disableTable},
    {"\001HELP", 1, 0x50, UTL_CMD_KIND_HANDLER, 0, "", nullptr},
    {"\004PING", 1, 0x60, UTL_CMD_KIND_RECORD, 0, "", nullptr},
    {"\003SET", 1, 0x00, UTL_CMD_KIND_TABLE, 0, "", setTable},
    {"\002SHOW", 1, 0x00, UTL_CMD_KIND_TABLE, 0, "", showTable},
    END,
};

uint32_t actionOf(const char *text, const utlCmdEntryT *table = verbs)
{
    std::string line = std::string(text) + "\r";
    cmdContextT context{};
    context.line = line.data();
    const uint32_t action = curcommStackActionOf(&context, table);
    EXPECT_EQ(context.line, line.data()) << "the walk starts at the beginning";
    return action;
}

TEST(curcommStackAction, TheVerbOrItsSecondWordDecides)
{
    struct caseT {
        const char *line;
        uint32_t action;
    };
    const caseT cases[] = {
        {"copy a b", 0x80},        {"HELP", 0x50},           {"ping 1.2.3.4", 0x60},
        {"set ip address=1.1.1.1", 0}, {"set dhcp", 0x60},   {"set stack", 0x50},
        {"set password", 0x60},    {"disable stack", 0x30},  {"xyzzy", 1},
        {"set xyzzy", 1},          {"set", 0},               {"", 0},
        {"1-3: show system", 0},   {"1-3: copy a b", 0x80},  {"2: xyzzy", 1},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(actionOf(c.line), c.action) << c.line;
}

TEST(curcommStackAction, TheImagesVerbsCarryTheirActions)
{
    struct caseT {
        const char *line;
        uint32_t action;
    };
    const caseT cases[] = {
        {"COPY", 0x80},   {"EDIT", 0x50},  {"HELP", 0x50},  {"LOGIN", 0x50},  {"LOGOFF", 0x50},
        {"LOGON", 0x50},  {"LOGOUT", 0x50}, {"TELNET", 0x50}, {"PING", 0x60},  {"TRACE", 0x60},
        {"UPLOAD", 0x60}, {"SHOW TIME", 0}, {"SHOW XYZZY", 1}, {"XYZZY", 1},
        {"SET IP ADDRESS=1.2.3.4", 0}, {"SET DHCP", 0x60}, {"SET STACK", 0x50},
        {"SET PASSWORD", 0x60}, {"DISABLE STACK", 0x30}, {"1-3: SET STACK", 0x50},
    };
    for (const caseT &c : cases) {
        std::string line = std::string(c.line) + "\r";
        cmdContextT context{};
        context.line = line.data();
        EXPECT_EQ(cmdStackActionGet(&context), c.action) << c.line;
    }
}

// ----------------------------------------------------------------- confirmation

struct answerT {
    uint32_t answer;
    uintptr_t argument1;
    uintptr_t argument2;
};
std::vector<answerT> answers_f;
void record_f(uint32_t answer, uintptr_t argument1, uintptr_t argument2)
{
    answers_f.push_back({answer, argument1, argument2});
}

class curcommConfirm : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        answers_f.clear();
    }
    void TearDown() override { stkApiEnabledSet(false); }
};

constexpr uint32_t SESSION = 22;
constexpr uint32_t OTHER = 23;
constexpr char QUESTION[] = "Delete file? (Y/N) ";

TEST_F(curcommConfirm, YesNoAndAnythingElseAsksAgain)
{
    struct caseT {
        const char *reply;
        uint32_t answer;
    };
    for (const caseT &c : {caseT{"y\r", 1}, caseT{"Y", 1}, caseT{"n\r", 0}, caseT{"No\r", 0}}) {
        answers_f.clear();
        cmdConfirmRequest(SESSION, QUESTION, record_f, 7, 8);
        EXPECT_EQ(cmdDriverCollect().text(SESSION), QUESTION);
        for (const char *other : {"\r", "", "maybe\r", " y\r"}) {
            EXPECT_EQ(cmdConfirmAnswer(SESSION, other), 0u);
            EXPECT_EQ(cmdDriverCollect().text(SESSION), QUESTION) << "asked again after [" << other << "]";
        }
        EXPECT_TRUE(answers_f.empty());
        cmdConfirmAnswer(SESSION, c.reply);
        ASSERT_EQ(answers_f.size(), 1u) << c.reply;
        EXPECT_EQ(answers_f[0].answer, c.answer) << c.reply;
        EXPECT_EQ(answers_f[0].argument1, 7u);
        EXPECT_EQ(answers_f[0].argument2, 8u);
        // Answered: a further line is no answer.
        cmdConfirmAnswer(SESSION, "y\r");
        EXPECT_EQ(answers_f.size(), 1u);
    }
}

TEST_F(curcommConfirm, EachTtyAnswersOnlyItsOwnQuestion)
{
    cmdConfirmRequest(SESSION, QUESTION, record_f, 1, 0);
    cmdConfirmAnswer(OTHER, "y\r");
    EXPECT_TRUE(answers_f.empty()) << "another TTY does not answer";
    cmdConfirmRequest(OTHER, "Other? ", record_f, 2, 0);
    cmdConfirmAnswer(OTHER, "n\r");
    cmdConfirmAnswer(SESSION, "y\r");
    ASSERT_EQ(answers_f.size(), 2u);
    EXPECT_EQ(answers_f[0].argument1, 2u);
    EXPECT_EQ(answers_f[0].answer, 0u);
    EXPECT_EQ(answers_f[1].argument1, 1u) << "the first question was not replaced";
    EXPECT_EQ(answers_f[1].answer, 1u);
}

TEST_F(curcommConfirm, StackingStillAsksLocallyAndRemoteDevicesAreRefused)
{
    stkApiEnabledSet(true);
    cmdConfirmRequest(SESSION, QUESTION, record_f, 1, 0);
    EXPECT_TRUE(answers_f.empty()) << "a local TTY is asked";
    EXPECT_EQ(cmdDriverCollect().text(SESSION), QUESTION);
    cmdConfirmAnswer(SESSION, "y\r");

    answers_f.clear();
    // The remote user learns that the command needs that unit's console;
    // the answer travels back to the stack, not to a TTY of this unit.
    utlPrintCaptureSet(true);
    for (uint32_t device : {0x100u, 0x305u, 0x2011u}) {
        cmdConfirmRequest(device, QUESTION, record_f, 3, 0);
        EXPECT_EQ(cmdDriverCollect().text(device), "");
        const std::string notice = utlPrintCaptureTake(device);
        EXPECT_NE(notice.find("give it at this unit's own console"), std::string::npos) << device;
        EXPECT_EQ(notice.find(QUESTION), std::string::npos);
    }
    utlPrintCaptureSet(false);
    // Nor can a TTY without a session (a script's, a closed one) answer.
    ttySessionSet(OTHER, false);
    cmdConfirmRequest(OTHER, QUESTION, record_f, 3, 0);
    cmdConfirmRequest(14, QUESTION, record_f, 3, 0);
    ASSERT_EQ(answers_f.size(), 5u);
    for (const answerT &answer : answers_f)
        EXPECT_EQ(answer.answer, 0u) << "never a guessed yes";
    EXPECT_EQ(cmdDriverCollect().text(OTHER), "");
}

}  // namespace

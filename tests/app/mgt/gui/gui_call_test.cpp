// The GUI's CALL/CHECK table and its CALL step table: the answers of the
// rows that need no other module, their argument checks and traces, the
// two generic step sequencers, and who may drive the update check's entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd_driver.h"
#include "guicall.h"
#include "guidebug.h"
#include "guimain.h"
#include "guitext.h"
#include "guiupd.h"
#include "guiupdint.h"
#include "http.h"
#include "user.h"

namespace {

constexpr uint32_t TRACE_SESSION = 20;

std::vector<std::string> commands_f;
uint32_t commandRecord_f(const char *text)
{
    commands_f.emplace_back(text);
    return 1;
}
uint32_t loadRefused_f(const char *, const char *, uint32_t, void (*)(uint32_t, uint32_t))
{
    return 0;
}
uint32_t packageGood_f(const char *)
{
    return 1;
}
const guiUpdateOpsT recordingOps_f = {commandRecord_f, commandRecord_f, loadRefused_f, packageGood_f};

class guiCallTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        guiTokenInit();
        guiDebugInit();
        guiUpdateInit();
        guiUpdateOpsSet(&recordingOps_f);
        commands_f.clear();
        guiMain_g.pageState = 0;
    }
    void TearDown() override
    {
        guiUpdateOpsSet(nullptr);
        guiMain_g.pageState = 0;
        guiMain_g.requestMethod = 0;
        guiMain_g.requestPrivilege = 0;
        guiDebugInit();
    }
    static std::string Call(uint32_t row, const char *argument)
    {
        EXPECT_EQ(guiCallRun(row, argument), 1u);
        return guiMain_g.callResultText;
    }
    static std::string Traced(uint32_t row, const char *argument)
    {
        guiDebugOptionsAdd(GUI_DEBUG_STATEMENT, TRACE_SESSION);
        Call(row, argument);
        guiDebugOptionsRemove(GUI_DEBUG_ALL);
        return cmdDriverCollect().text(TRACE_SESSION);
    }
    static void Serving(uint32_t method, uint32_t privilege)
    {
        guiMain_g.pageState = 2;
        guiMain_g.requestMethod = method;
        guiMain_g.requestPrivilege = privilege;
    }
};

TEST_F(guiCallTest, RowsWithAnArgumentRefuseNoneAndAnEmptyOne)
{
    for (uint32_t row : {0u, 1u, 2u, 3u, 5u, 6u, 7u, 8u}) {
        EXPECT_EQ(Call(row, nullptr), "paramString is NULL") << row;
        EXPECT_EQ(Call(row, ""), "paramString is empty") << row;
    }
    EXPECT_EQ(Call(9, nullptr), "1");
    EXPECT_EQ(guiCallRun(GUI_CALL_ROWS, "x"), 0u);
    EXPECT_STREQ(guiMain_g.callResultText, "");
}

TEST_F(guiCallTest, ParameterFormAnswersTheCountedText)
{
    EXPECT_EQ(Call(0, "3,ports"), "There are 3 ports");
    EXPECT_EQ(Call(0, ",,3,,ports"), "There are 3 ports") << "runs of separators give no empty fields";
    EXPECT_EQ(Call(0, "4294967295,x"), "There are 4294967295 x");
    EXPECT_EQ(Call(0, "three,ports"), "");
    EXPECT_EQ(Call(0, "4294967296,ports"), "");
    // The answer is cut to 49 characters.
    const std::string longText(80, 'p');
    EXPECT_EQ(Call(0, ("1," + longText).c_str()), ("There are 1 " + longText).substr(0, 49));
    EXPECT_EQ(Traced(0, "3,ports"), "\r\nDoing 'CALL' param1 = 3, param2 = ports");
}

TEST_F(guiCallTest, StepEventAnswersSuccessOrFailed)
{
    const struct {
        const char *argument;
        const char *answer;
    } cases[] = {
        {"19,0", "Success"}, {"0,0", "Success"}, {"20,0", "Failed"},
        {"x,0", "Failed"},   {"0,x", "Failed"},  {"0", "Failed"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Call(1, c.argument), c.answer) << c.argument;
    EXPECT_EQ(guiCallTable_g[0].state, 1u) << "entry 0 took event 0";
    EXPECT_EQ(guiCallTable_g[19].state, 0u) << "entry 19 takes no events";
    EXPECT_EQ(Traced(1, "1,12"), "\r\nDoing 'CALL' index = [1], event = [12]\r\n");
    EXPECT_EQ(guiCallTable_g[1].kind, 2u);
}

TEST_F(guiCallTest, GenericSequencersFollowTheirTransitions)
{
    struct expectT {
        std::vector<uint32_t> events;
        uint32_t kind, state, step;
    };
    const expectT cases[] = {
        {{0, 1, 4, 8, 10}, 1, 3, 5},    // the whole way to completion
        {{12, 4, 8, 5}, 1, 2, 10},      // started the second way, ended at step 4
        {{0, 2}, 1, 2, 6},
        {{0, 1, 3}, 1, 2, 7},
        {{0, 1, 4, 9}, 1, 2, 8},
        {{0, 7, 1}, 1, 1, 2},           // an event the step does not take changes nothing but the kind
        {{0, 1, 4, 100}, 1, 2, 3},      // abandoned keeps its step
        {{0, 1, 4, 8, 10, 0, 1}, 1, 3, 5},  // a completed entry takes no events
        {{0, 1, 99}, 1, 0, 0},
        {{0, 1, 99, 12}, 2, 1, 2},
    };
    for (const expectT &c : cases) {
        for (uint32_t entry : {0u, 1u}) {
            guiCallTable_g[entry] = {};
            for (uint32_t event : c.events)
                guiCallEvent(entry, event);
            const guiCallEntryT &got = guiCallTable_g[entry];
            EXPECT_EQ(got.kind, c.kind) << entry << " " << ::testing::PrintToString(c.events);
            EXPECT_EQ(got.state, c.state) << entry << " " << ::testing::PrintToString(c.events);
            EXPECT_EQ(got.step, c.step) << entry << " " << ::testing::PrintToString(c.events);
            EXPECT_EQ(got.flag, 0u);
        }
    }
    for (uint32_t entry = 3; entry < GUI_CALL_ENTRIES; ++entry) {
        guiCallEvent(entry, 0);
        EXPECT_EQ(guiCallTable_g[entry].state, 0u) << entry;
    }
}

// The update check and the NVS log change the unit: a page drives them
// only from a form a Manager or a Security Officer submitted.
TEST_F(guiCallTest, UnitChangingRowsActOnlyForASubmittedFormOfAManager)
{
    const struct {
        uint32_t method, privilege;
        bool allowed;
    } cases[] = {
        {HTTP_METHOD_GET, USER_CLASS_MANAGER, false},
        {HTTP_METHOD_POST, USER_CLASS_USER, false},
        {HTTP_METHOD_POST, USER_CLASS_MANAGER, true},
        {HTTP_METHOD_POST, USER_CLASS_SECURITY_OFFICER, true},
    };
    for (const auto &c : cases) {
        guiUpdateInit();
        Serving(c.method, c.privilege);
        EXPECT_EQ(Call(1, "2,101"), c.allowed ? "Success" : "Failed") << c.method << " " << c.privilege;
        EXPECT_EQ(guiCallTable_g[2].state, c.allowed ? GUI_UPDATE_INDEX : GUI_UPDATE_IDLE);
        EXPECT_EQ(Call(1, "0,0"), "Success") << "the generic entries change nothing of the unit";
        if (!c.allowed)
            EXPECT_EQ(Call(4, nullptr), "0");
    }
    guiMain_g.pageState = 0;
    guiUpdateInit();
    guiCallEvent(2, GUI_UPDATE_EVENT_START);
    EXPECT_EQ(guiCallTable_g[2].state, GUI_UPDATE_INDEX) << "the check's own timer and loader are no request";
}

}  // namespace

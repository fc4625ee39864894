// The GUI_Agent thread and the time slice of long GUI work: the slice is
// measured from the main loop's pass start across the clock's wrap; a pass
// does the work word's start-up bits, then the hold, the wait for a page
// command or the next request; the thread itself runs a pass per resume.
#include <gtest/gtest.h>

#include <cstring>

#include "app_utilities_ready.h"
#include "gui.h"
#include "guiagent.h"
#include "guimain.h"
#include "mono_app_int.h"
#include "mono_app_main.h"
#include "shell_cmd_install.h"
#include "shim_thread.h"
#include "sys.h"

namespace {

uint32_t clockNow_f = 0;
uint32_t stepWork_f = 0;

// The install records the temporary-name clear writes to.
uint32_t setKind_f = 99;
smsInstallInfoT setRecord_f{};
const installSourceT recordingSource_f{
    [](uint32_t, smsInstallInfoT *) -> smsStatusT { return 0; },
    [](uint32_t kind, const smsInstallInfoT *record, uint32_t *) -> smsStatusT {
        setKind_f = kind;
        setRecord_f = *record;
        return 0;
    },
    [] { return INSTALL_PREFERRED; },
};

class guiAgentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { appTestUtilitiesReady(); }
    void SetUp() override
    {
        ASSERT_EQ(monoAppMainTaskSet(), TRUE);
        guiModuleInit();
        guiStatisticsClear();
        guiPageSuspend_g = guiPageSuspendT{};
        guiWorkFlags_g = 0;
        guiMain_g.commandPending = 0;
        guiRequestState_g = 0;
        stepWork_f = 0;
        guiYieldWork_g = [] { ++stepWork_f; };
        guiYieldClock_g = [] { return clockNow_f; };
    }
    void TearDown() override
    {
        monoAppMainLoopStarted_g = 0;
        guiYieldWork_g = nullptr;
        guiYieldClock_g = sysMicrosecondsGet;
        installSourceSet(nullptr);
        guiWorkFlags_g = 0;
        guiMain_g.commandPending = 0;
    }
};

TEST_F(guiAgentTest, TheCheckYieldsOnceMoreThanTheSliceOfThePassHasGone)
{
    struct caseT {
        uint32_t start;
        uint32_t now;
        uint32_t yields;
    };
    // The last two straddle the 32-bit clock's wrap.
    const caseT cases[] = {
        {1000, 1000, 0}, {1000, 6000, 0}, {1000, 6001, 1}, {0xFFFFFF00u, 0x00001288u, 0}, {0xFFFFFF00u, 0x00001289u, 1},
    };
    monoAppMainLoopStarted_g = 1;
    for (const caseT &c : cases) {
        monoAppPassStartTime_g = c.start;
        clockNow_f = c.now;
        stepWork_f = 0;
        EXPECT_EQ(guiYieldCheck(), 1u);
        EXPECT_EQ(stepWork_f, c.yields) << std::hex << c.start << " to " << c.now;
    }
    // Off the agent's thread nothing is counted for the page.
    EXPECT_EQ(guiPageSuspend_g.count, 0u);
    EXPECT_EQ(guiPageSuspend_g.time, 0u);
}

TEST_F(guiAgentTest, BeforeTheMainLoopRunsEveryCheckStandsInForAYield)
{
    monoAppPassStartTime_g = 0;
    clockNow_f = 10;
    guiYieldCheck();
    guiYieldCheck();
    EXPECT_EQ(stepWork_f, 2u);
}

TEST_F(guiAgentTest, APassWithNothingQueuedEndsTheRequestsBitAndCountsNoJob)
{
    guiWorkFlags_g = GUI_WORK_REQUESTS;
    guiAgentPass();
    EXPECT_EQ(guiWorkFlags_g, 0u);
    EXPECT_EQ(guiStatus_g.statistics.threadEntries, 1u);
    EXPECT_EQ(guiStatus_g.statistics.noJobEntries, 1u);
    EXPECT_EQ(guiStatus_g.statistics.commandBusyEntries, 0u);
}

// A GUI command changing the definitions holds the queue: the pass is
// counted and the requests bit stays for the pass after the hold.
TEST_F(guiAgentTest, AHeldPassLeavesTheQueueAlone)
{
    guiWorkFlags_g = GUI_WORK_REQUESTS;
    guiMain_g.commandPending = 1;
    guiAgentPass();
    EXPECT_EQ(guiWorkFlags_g, GUI_WORK_REQUESTS);
    EXPECT_EQ(guiStatus_g.statistics.commandBusyEntries, 1u);
    EXPECT_EQ(guiStatus_g.statistics.noJobEntries, 0u);
}

TEST_F(guiAgentTest, TheStartUpBitsClearTheTemporaryNameAndLoadOnce)
{
    installSourceSet(&recordingSource_f);
    std::strcpy(setRecord_f.guiFileName, "old.rez");
    guiResourceFileNameSet("");
    guiWorkFlags_g = GUI_WORK_INSTALL_CLEAR | GUI_WORK_LOAD;
    guiAgentPass();
    EXPECT_EQ(guiWorkFlags_g, 0u);
    EXPECT_EQ(setKind_f, INSTALL_TEMPORARY - 1);
    EXPECT_EQ(setRecord_f.firstWord, INSTALL_FLAG_GUI);
    EXPECT_STREQ(setRecord_f.guiFileName, "");
    // The load ran: with no name configured it ends with that status.
    EXPECT_EQ(guiStatus_g.resourceStatus, GUI_RESOURCE_NO_NAME);
}

// The thread itself: each resume is one pass that yields back to Main.
TEST_F(guiAgentTest, TheThreadRunsOnePassPerResume)
{
    guiAgentCreate();
    ASSERT_NE(guiThread_g, nullptr);
    guiWorkFlags_g = GUI_WORK_REQUESTS;
    ASSERT_EQ(threadResume(guiThread_g), TRUE);
    EXPECT_EQ(guiStatus_g.statistics.threadEntries, 1u);
    EXPECT_EQ(guiStatus_g.statistics.noJobEntries, 1u);
    EXPECT_EQ(guiWorkFlags_g, 0u);
    ASSERT_EQ(threadResume(guiThread_g), TRUE);
    EXPECT_EQ(guiStatus_g.statistics.threadEntries, 2u);
}

}  // namespace

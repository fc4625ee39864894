// The DEVICEDOWN and DEVICEUP triggers of the polls: CREATE and SET
// TRIGGER MODULE=PING with their refusals, the events a poll raises when it
// goes down and up, and the trigger handler's operations.
#include <string>
#include <vector>

#include "../../../mgt/trg_test_ops.h"
#include "cmd.h"
#include "ping_poll_fixture.h"
#include "pingpoll.h"
#include "trgcmd.h"
#include "trgcmdint.h"
#include "trgint.h"
#include "trgmodtrg.h"

namespace {

const utlCmdEntryT createTop_f[] = {
    {"\003MODULE", 1, 0, UTL_CMD_KIND_VALUE_ENTRY, 0, "Module specific triggers", trgModuleCreateList_g},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr}};
const utlCmdEntryT setTop_f[] = {{"\003MODULE", 1, 0, UTL_CMD_KIND_VALUE_ENTRY, 0, nullptr, trgModuleSetList_g},
                                 {nullptr, 0, 0, 0, 0, nullptr, nullptr}};

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class pingPollTriggerTest : public pingPollTest {
protected:
    void SetUp() override
    {
        pingPollTest::SetUp();
        trgOpsSet(&trgTestOps_g);
        trgInit();
        trgState_g.rebootCheckPending = 0;
        trgCmdScriptNameCheckSet([](const char *) { return true; });  // no file server here
        pingPollInit();  // registers MODULE=PING again after the trigger module's start
        Poll(1, "failcount=2 samplesize=3 upcount=2");
        Poll(2, "");
        cmdDriverCollect();
        trgModuleEventsTake();
    }
    void TearDown() override
    {
        // Stops the trigger module's poll timer, which the next start of the
        // module would otherwise set up again while it is on its queue.
        trgModuleDisable();
        trgTriggersPurge();
        trgCmdScriptNameCheckSet(nullptr);
        trgOpsSet(nullptr);
        pingPollTest::TearDown();
    }
    // The rest of a CREATE or SET TRIGGER=n line from MODULE on; what it printed.
    std::string Trigger(uint32_t n, const utlCmdEntryT *top, std::string line)
    {
        line += "\r";
        cmdContextT context{};
        context.line = line.data();
        context.lineLimit = line.data() + line.size();
        context.handle = PING_POLL_TEST_TTY;
        context.privilege = 2;
        context.mode = CMD_MODE_EXECUTE;
        context.valueArea = &params_;
        params_ = {};
        params_.triggerNumber = n;
        params_.seenCount[TRG_PARAM_TRIGGER] = 1;
        utlCmdItemT item{};
        cmdServiceSelectTable(&context, top, &item);
        return cmdDriverCollect().text(PING_POLL_TEST_TTY);
    }
    trgCmdParamsT params_{};
};

TEST_F(pingPollTriggerTest, CreateStoresTheTriggerInThePollAndRefusesWhatItMust)
{
    const std::string created = Trigger(1, createTop_f, "module=ping event=devicedown poll=1 script=down.scp");
    EXPECT_TRUE(has(created, "Operation successful")) << created;
    EXPECT_EQ(pingPollGet(1)->downTrigger, 1u);
    const trgTriggerT *record = trgTriggerGet(1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->params.module.moduleId, PING_MODULE_ID);
    EXPECT_EQ(record->params.module.event, PING_POLL_EVENT_DOWN);

    struct caseT {
        uint32_t n;
        const char *line;
        const char *message;
    };
    const caseT refusals[] = {
        {2, "module=ping event=deviceup script=up.scp",
         "Parameter POLL was required in the command line but not given"},
        {3, "module=ping event=devicedown poll=1", "PING poll instance already has this trigger defined"},
        {4, "module=ping event=deviceup poll=1 poll=2", "was incorrectly entered twice"},
        {5, "module=ping event=deviceup poll=9", "Specified PING poll instance not found"},
        {6, "module=ping event=deviceup poll", "Parameter POLL requires a value"},
        {1, "module=ping event=deviceup poll=2", "already exists"},
    };
    for (const caseT &c : refusals) {
        const std::string text = Trigger(c.n, createTop_f, c.line);
        EXPECT_TRUE(has(text, c.message)) << c.line << ": " << text;
        if (c.n != 1)
            EXPECT_EQ(trgTriggerGet(c.n), nullptr) << c.line;
    }
    EXPECT_EQ(pingPollGet(2)->upTrigger, 0u);
    EXPECT_EQ(pingPollGet(2)->downTrigger, 0u);
    EXPECT_TRUE(has(Trigger(7, createTop_f, "module=ping event=deviceup poll=1"), "Operation successful"));
    EXPECT_EQ(pingPollGet(1)->upTrigger, 7u);
}

TEST_F(pingPollTriggerTest, GoingDownAndUpRaisesTheTriggersWithThePollNumber)
{
    Trigger(4, createTop_f, "module=ping event=devicedown poll=1 script=down.scp");
    Trigger(5, createTop_f, "module=ping event=deviceup poll=1 script=up.scp");
    Trigger(6, createTop_f, "module=ping event=devicedown poll=2 script=other.scp");
    trgModuleEnable();
    Samples(1, "F");
    EXPECT_TRUE(trgModuleEventsTake().empty()) << "one failure of two leaves the poll up";
    Samples(1, "F");
    std::vector<trgModuleEventT> events = trgModuleEventsTake();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].trigger, 4u);
    EXPECT_EQ(events[0].module, PING_MODULE_ID);
    EXPECT_EQ(events[0].event, PING_POLL_EVENT_DOWN);
    EXPECT_EQ(events[0].argument, 1u);
    EXPECT_EQ(trgLastActivatedGet(), 4u);
    Samples(1, "FRF");
    EXPECT_TRUE(trgModuleEventsTake().empty()) << "no consecutive replies: still down";
    Samples(1, "RR");
    events = trgModuleEventsTake();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].trigger, 5u);
    EXPECT_EQ(events[0].event, PING_POLL_EVENT_UP);
    EXPECT_EQ(trgLastActivatedGet(), 5u);

    // A poll without triggers changes state without raising any.
    Run("add ping poll=3 ipaddress=198.18.1.4 failcount=1 samplesize=1");
    Run("enable ping poll=3");
    Samples(3, "F");
    EXPECT_TRUE(trgModuleEventsTake().empty());
}

TEST_F(pingPollTriggerTest, SetMovesATriggerBetweenPollsOfTheSameEvent)
{
    Run("add ping poll=3 ipaddress=198.18.1.4");
    Trigger(1, createTop_f, "module=ping event=deviceup poll=1");
    Trigger(2, createTop_f, "module=ping event=devicedown poll=2");
    Trigger(3, createTop_f, "module=ping event=deviceup poll=3");
    EXPECT_TRUE(has(Trigger(9, setTop_f, "module=ping event=deviceup poll=2"), "Trigger not found"));
    EXPECT_TRUE(has(Trigger(1, setTop_f, "module=ping event=devicedown poll=2"),
                    "Cannot change trigger module and/or event"));
    EXPECT_TRUE(has(Trigger(1, setTop_f, "module=ping event=deviceup poll=3"), "already has this trigger defined"));
    EXPECT_EQ(pingPollGet(1)->upTrigger, 1u);
    EXPECT_TRUE(has(Trigger(1, setTop_f, "module=ping event=deviceup poll=2 name=moved"), "Operation successful"));
    EXPECT_EQ(pingPollGet(1)->upTrigger, 0u);
    EXPECT_EQ(pingPollGet(2)->upTrigger, 1u);
    EXPECT_EQ(pingPollGet(2)->downTrigger, 2u);
    EXPECT_STREQ(trgTriggerGet(1)->name, "moved");
    EXPECT_TRUE(has(Trigger(1, setTop_f, "module=ping event=deviceup poll=2"), "Operation successful"))
        << "the same poll again";
}

TEST_F(pingPollTriggerTest, HandlerNamesShowsWritesAndForgets)
{
    Trigger(3, createTop_f, "module=ping event=deviceup poll=2");
    char name[TRG_EVENT_NAME_SIZE] = "";
    EXPECT_EQ(pingTriggerHandler(TRG_HANDLER_EVENT_NAME, 0u, 3u, name, uint32_t{sizeof name}), 1u);
    EXPECT_STREQ(name, "DEVICEDOWN");
    EXPECT_EQ(pingTriggerHandler(TRG_HANDLER_EVENT_NAME, 1u, 3u, name, uint32_t{sizeof name}), 1u);
    EXPECT_STREQ(name, "DEVICEUP");
    EXPECT_EQ(pingTriggerHandler(TRG_HANDLER_EVENT_NAME, 2u, 3u, name, uint32_t{sizeof name}), 0u);
    EXPECT_EQ(pingTriggerHandler(TRG_HANDLER_SHOW_PARAMS, uint32_t{PING_POLL_TEST_TTY}, 1u, 3u), 1u);
    EXPECT_EQ(cmdDriverCollect().text(PING_POLL_TEST_TTY), "POLL=2\r\n");
    EXPECT_EQ(pingTriggerHandler(TRG_HANDLER_WRITE_PARAMS, uint32_t{PING_POLL_TEST_TTY}, 1u, 3u), 1u);
    EXPECT_EQ(cmdDriverCollect().text(PING_POLL_TEST_TTY), " poll=2");
    EXPECT_EQ(pingTriggerHandler(TRG_HANDLER_SHOW_PARAMS, uint32_t{PING_POLL_TEST_TTY}, 0u, 3u), 0u);
    EXPECT_EQ(pingTriggerHandler(9u, 0u, 3u), 0u);
    EXPECT_EQ(pingTriggerHandler(TRG_HANDLER_REMOVED, 2u, 3u), 0u) << "no event 2";
    EXPECT_EQ(pingPollGet(2)->upTrigger, 3u);
    EXPECT_EQ(pingTriggerHandler(TRG_HANDLER_REMOVED, 1u, 3u), 1u);
    EXPECT_EQ(pingPollGet(2)->upTrigger, 0u);
    EXPECT_EQ(pingTriggerHandler(TRG_HANDLER_REMOVED, 1u, 3u), 1u) << "also when no poll holds it";
    // The trigger is free for the poll again.
    trgTriggerDelete(3);
    EXPECT_TRUE(has(Trigger(3, createTop_f, "module=ping event=deviceup poll=2"), "Operation successful"));
}

}  // namespace

// The switch module's port triggers through the trigger facility's
// MODULE=SWITCH lists on the reference board: CREATE and SET TRIGGER lines,
// their refusals, and the trigger handler's operations.
#include <gtest/gtest.h>

#include <string>

#include "../../mgt/trg_test_ops.h"
#include "cmd.h"
#include "cmd_driver.h"
#include "swiporttrg.h"
#include "switch_unit.h"
#include "trgcmd.h"
#include "trgint.h"
#include "trgmodtrg.h"

namespace {

constexpr uint16_t OUT = 16;

const utlCmdEntryT createTop_f[] = {
    {"\003MODULE", 1, 0, UTL_CMD_KIND_VALUE_ENTRY, 0, "Module specific triggers", trgModuleCreateList_g},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr}};
const utlCmdEntryT setTop_f[] = {{"\003MODULE", 1, 0, UTL_CMD_KIND_VALUE_ENTRY, 0, nullptr, trgModuleSetList_g},
                                 {nullptr, 0, 0, 0, 0, nullptr, nullptr}};

class SwitchTriggers : public switchUnitTest {
protected:
    void SetUp() override
    {
        switchUnitTest::SetUp();
        Boot(255);
        trgOpsSet(&trgTestOps_g);
        trgInit();
        trgState_g.rebootCheckPending = 0;
        Console();
    }
    void TearDown() override
    {
        trgTriggersPurge();
        trgOpsSet(nullptr);
        switchUnitTest::TearDown();
    }
    // The rest of a CREATE or SET TRIGGER=n line from MODULE on; what it printed.
    std::string Walk(uint32_t n, const utlCmdEntryT *top, std::string line)
    {
        line += "\r";
        cmdContextT context{};
        context.line = line.data();
        context.lineLimit = line.data() + line.size();
        context.handle = OUT;
        context.privilege = 2;
        context.mode = CMD_MODE_EXECUTE;
        context.valueArea = &params_;
        params_ = {};
        params_.triggerNumber = n;
        params_.seenCount[TRG_PARAM_TRIGGER] = 1;
        utlCmdItemT item{};
        cmdServiceSelectTable(&context, top, &item);
        return Console();
    }
    static switchPortT *Display(uint32_t display) { return switchPortGet(switchPortGetAbsPortNum(display)); }
    trgCmdParamsT params_{};
};

TEST_F(SwitchTriggers, CreateStoresTheTriggerInThePortAndRefusesWhatItMust)
{
    EXPECT_NE(Walk(1, createTop_f, "module=switch event=linkdown port=2 script=down.scp").find("Operation successful"),
              std::string::npos);
    EXPECT_EQ(Display(2)->linkDownTrigger, 1u);
    const trgTriggerT *record = trgTriggerGet(1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->params.module.moduleId, SWITCH_MODULE_ID);

    struct caseT {
        uint32_t n;
        const char *line;
        const char *message;
    };
    const caseT refusals[] = {
        {2, "module=switch event=linkup script=up.scp",
         "Parameter PORT was required in the command line but not given"},
        {3, "module=switch event=linkdown port=2", "switch port has another trigger already for this event"},
        {4, "module=switch event=linkup port=2 port=3", "was incorrectly entered twice"},
        {5, "module=switch event=linkup port=25", "Port 25 does not exist; maximum port is 24"},
        {6, "module=switch event=linkup port=0", "Port 0 does not exist; minimum port is 1"},
        {1, "module=switch event=linkup port=3", "already exists"},
    };
    for (const caseT &c : refusals) {
        const std::string text = Walk(c.n, createTop_f, c.line);
        EXPECT_NE(text.find(c.message), std::string::npos) << c.line << ": " << text;
        if (c.n != 1)
            EXPECT_EQ(trgTriggerGet(c.n), nullptr) << c.line;
    }
    EXPECT_EQ(Display(3)->linkUpTrigger, 0u);
    Display(7)->capability |= SWITCH_KIND_20000;
    EXPECT_NE(Walk(6, createTop_f, "module=switch event=linkup port=7").find("Port 7 has not been installed"),
              std::string::npos);
    Display(7)->capability &= ~SWITCH_KIND_20000;
    EXPECT_NE(Walk(7, createTop_f, "module=switch event=linkup port=2").find("Operation successful"),
              std::string::npos);
    EXPECT_EQ(Display(2)->linkUpTrigger, 7u);
}

TEST_F(SwitchTriggers, HandlerNamesShowsWritesAndForgets)
{
    Walk(1, createTop_f, "module=switch event=linkdown port=2");
    char name[TRG_EVENT_NAME_SIZE] = "";
    EXPECT_EQ(switchLinkTriggerHandler(TRG_HANDLER_EVENT_NAME, 0u, 1u, name, uint32_t{sizeof name}), 1u);
    EXPECT_STREQ(name, "LINKDOWN");
    EXPECT_EQ(switchLinkTriggerHandler(TRG_HANDLER_EVENT_NAME, 1u, 1u, name, uint32_t{sizeof name}), 1u);
    EXPECT_STREQ(name, "LINKUP");
    EXPECT_EQ(switchLinkTriggerHandler(TRG_HANDLER_EVENT_NAME, 2u, 1u, name, uint32_t{sizeof name}), 0u);
    EXPECT_EQ(switchLinkTriggerHandler(TRG_HANDLER_SHOW_PARAMS, uint32_t{OUT}, 0u, 1u), 1u);
    EXPECT_EQ(Console(), "PORT=2\r\n");
    EXPECT_EQ(switchLinkTriggerHandler(TRG_HANDLER_WRITE_PARAMS, uint32_t{OUT}, 0u, 1u), 1u);
    EXPECT_EQ(Console(), " port=2");
    EXPECT_EQ(switchLinkTriggerHandler(TRG_HANDLER_SHOW_PARAMS, uint32_t{OUT}, 1u, 1u), 0u);
    EXPECT_EQ(switchLinkTriggerHandler(9u, 0u, 1u), 0u);
    EXPECT_EQ(switchLinkTriggerHandler(TRG_HANDLER_REMOVED, 0u, 1u), 1u);
    EXPECT_EQ(Display(2)->linkDownTrigger, 0u);
    EXPECT_EQ(switchLinkTriggerHandler(TRG_HANDLER_REMOVED, 0u, 1u), 1u) << "also when no port holds it";
}

TEST_F(SwitchTriggers, SetMovesATriggerBetweenPortsOfTheSameEvent)
{
    Walk(1, createTop_f, "module=switch event=linkup port=2");
    Walk(2, createTop_f, "module=switch event=linkdown port=4");
    EXPECT_NE(Walk(9, setTop_f, "module=switch event=linkup port=3").find("Trigger not found"), std::string::npos);
    EXPECT_NE(Walk(1, setTop_f, "module=switch event=linkdown port=3").find("Cannot change trigger module and/or event"),
              std::string::npos);
    EXPECT_NE(Walk(1, setTop_f, "module=switch event=linkup port=2").find("Operation successful"), std::string::npos);
    EXPECT_EQ(Display(2)->linkUpTrigger, 1u);
    EXPECT_NE(Walk(1, setTop_f, "module=switch event=linkup port=5 name=moved").find("Operation successful"),
              std::string::npos);
    EXPECT_EQ(Display(2)->linkUpTrigger, 0u);
    EXPECT_EQ(Display(5)->linkUpTrigger, 1u);
    EXPECT_STREQ(trgTriggerGet(1)->name, "moved");
    Walk(3, createTop_f, "module=switch event=linkup port=6");
    EXPECT_NE(Walk(1, setTop_f, "module=switch event=linkup port=6").find("another trigger already"),
              std::string::npos);
    EXPECT_EQ(Display(5)->linkUpTrigger, 1u);
}

}  // namespace

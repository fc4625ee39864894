// Module triggers with a test module hung under MODULE=PING: the module
// lists and registration, a CREATE and SET line parsed through the lists
// into the test module's record, and the create and set operations'
// refusals and settings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cmd.h"
#include "cmd_driver.h"
#include "trgcmd.h"
#include "trgint.h"
#include "trg_test_ops.h"
#include "trgmodtrg.h"

namespace {

constexpr uint16_t OUT = 16;
constexpr utlDateTimeT NOW = TRG_TEST_NOW;
constexpr uint32_t EVENT_DEVICE_DOWN = 2;
constexpr uint8_t TYPE_DECIMAL = 0;
constexpr uint8_t TYPE_STRING = 2;
constexpr uint8_t TYPE_KEYWORD = 9;
// The test module's own parameter.
constexpr uint8_t PARAM_COUNT = 49;

// The test module: its area in the parameter record and its handler's view.
struct areaT {
    uint32_t countSeen;
    uint32_t count;
};
areaT *area_f(cmdContextT *context) { return reinterpret_cast<areaT *>(trgCmdParamsGet(context)->moduleArea); }
uint32_t handled_f = 0;

int32_t begin_f(cmdContextT *context, const utlCmdRecordT *)
{
    *area_f(context) = {};
    return 1;
}
int32_t store_f(cmdContextT *context, const utlCmdParamT *param, int32_t given, const void *value, uint32_t size,
                uint32_t op)
{
    if (param->id >= PARAM_COUNT) {
        area_f(context)->countSeen = 1;
        std::memcpy(&area_f(context)->count, value, sizeof(uint32_t));
        return 1;
    }
    return trgCmdParameterCheck(context, param, given, value, size, op);
}
int32_t create_f(cmdContextT *context, const utlCmdRecordT *)
{
    trgCmdParamsGet(context)->moduleIdValue = TRG_OWNER_PING;
    handled_f = trgModuleTriggerCreate(context);
    return 1;
}
int32_t set_f(cmdContextT *context, const utlCmdRecordT *)
{
    trgCmdParamsT *params = trgCmdParamsGet(context);
    params->moduleIdValue = TRG_OWNER_PING;
    handled_f = trgModuleTriggerMatch(params->triggerNumber, TRG_OWNER_PING, params->moduleEventValue) != 0
                    ? trgModuleTriggerSet(context)
                    : 2;
    return 1;
}

const utlKeywordT events_f[] = {{"\003DEVICEDOWN", 1, 0, EVENT_DEVICE_DOWN}, {nullptr, 0, 0, 0}};
const utlCmdParamT params_f[] = {
    {"\002EVENT", 1, 0, TYPE_KEYWORD, TRG_PARAM_MODULE_EVENT, UTL_CMD_PARAM_VALUE_REQUIRED, events_f, 0, 0, nullptr,
     nullptr},
    {"\003COUNT", 1, 0, TYPE_DECIMAL, PARAM_COUNT, UTL_CMD_PARAM_VALUE_REQUIRED, {}, 0, 0, nullptr, nullptr},
    {"\003NAME", 1, 0, TYPE_STRING, TRG_PARAM_NAME, UTL_CMD_PARAM_VALUE_REQUIRED, {}, 0, 0, nullptr, nullptr},
    {"\003REPEAT", 1, 0, TYPE_DECIMAL, TRG_PARAM_REPEAT, UTL_CMD_PARAM_VALUE_REQUIRED, {}, 0, 0, nullptr, nullptr},
    {"\002SCRIPT", 1, 0, TYPE_STRING, TRG_PARAM_SCRIPT, UTL_CMD_PARAM_VALUE_REQUIRED, {}, 0, 0, nullptr, nullptr},
    {nullptr, 0, 0, 0, 0, 0, {}, 0, 0, nullptr, nullptr},
};
const utlCmdRecordT createRecord_f = {"CREATE TRIGGER MODULE=PING", params_f, begin_f, store_f, create_f, nullptr};
const utlCmdRecordT setRecord_f = {"SET TRIGGER MODULE=PING", params_f, begin_f, store_f, set_f, nullptr};
const utlCmdEntryT createEvents_f[] = {{"\003DEVICEDOWN", 1, 0, UTL_CMD_KIND_RECORD, 0, "", &createRecord_f},
                                       {nullptr, 0, 0, 0, 0, nullptr, nullptr}};
const utlCmdEntryT setEvents_f[] = {{"\003DEVICEDOWN", 1, 0, UTL_CMD_KIND_RECORD, 0, "", &setRecord_f},
                                    {nullptr, 0, 0, 0, 0, nullptr, nullptr}};
const utlCmdEntryT createTable_f[] = {{"\002EVENT", 1, 0, UTL_CMD_KIND_VALUE_ENTRY, 0, "Ping event", createEvents_f},
                                      {nullptr, 0, 0, 0, 0, nullptr, nullptr}};
const utlCmdEntryT setTable_f[] = {{"\002EVENT", 1, 0, UTL_CMD_KIND_VALUE_ENTRY, 0, "Ping event", setEvents_f},
                                   {nullptr, 0, 0, 0, 0, nullptr, nullptr}};
// What the CREATE type table's MODULE entry and SET's MODULE entry do.
const utlCmdEntryT createTop_f[] = {
    {"\003MODULE", 1, 0, UTL_CMD_KIND_VALUE_ENTRY, 0, "Module specific triggers", trgModuleCreateList_g},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr}};
const utlCmdEntryT setTop_f[] = {{"\003MODULE", 1, 0, UTL_CMD_KIND_VALUE_ENTRY, 0, nullptr, trgModuleSetList_g},
                                 {nullptr, 0, 0, 0, 0, nullptr, nullptr}};

class TrgModuleTriggerTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        trgOpsSet(&trgTestOps_g);
        trgInit();
        trgState_g.rebootCheckPending = 0;
        trgModuleRegistrationsClear();
        ASSERT_EQ(trgModuleRegister(TRG_OWNER_PING, createTable_f, setTable_f, nullptr), 1u);
        handled_f = 0;
        cmdDriverDiscard();
    }
    void TearDown() override
    {
        trgTriggersPurge();
        trgModuleRegistrationsClear();
        trgOpsSet(nullptr);
    }

    // Walks the rest of a CREATE or SET TRIGGER=n line from its MODULE item;
    // gives what the context's TTY printed.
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
        return cmdDriverCollect().text(OUT);
    }
    cmdContextT Context()
    {
        cmdContextT context{};
        context.handle = OUT;
        context.valueArea = &params_;
        return context;
    }

    trgCmdParamsT params_{};
};

TEST_F(TrgModuleTriggerTest, ListsNameTheOwningModules)
{
    const std::string keywords[] = {"BGP", "PING", "SWITCH", "VRRP"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(utlCmdKeywordText(trgModuleCreateList_g[i].keyword), keywords[i]);
        EXPECT_EQ(utlCmdKeywordText(trgModuleSetList_g[i].keyword), keywords[i]);
    }
    EXPECT_EQ(trgModuleCreateList_g[4].keyword, nullptr);
    EXPECT_STREQ(trgModuleCreateList_g[1].help, "PING polling");
    EXPECT_EQ(trgModuleCreateList_g[1].target.table, createTable_f);
    EXPECT_EQ(trgModuleSetList_g[1].target.table, setTable_f);
    EXPECT_EQ(trgModuleCreateList_g[0].target.table, nullptr);
    EXPECT_STREQ(trgModuleKeywordGet(TRG_OWNER_VRRP), "VRRP");
    EXPECT_EQ(trgModuleKeywordGet(TRG_MODULE_ID), nullptr);
    EXPECT_EQ(trgModuleRegister(TRG_MODULE_ID, createTable_f, setTable_f, nullptr), 0u);
    char name[TRG_EVENT_NAME_SIZE] = "x";
    EXPECT_EQ(trgModuleEventNameGet(TRG_OWNER_PING, EVENT_DEVICE_DOWN, 1, name, sizeof name), 0u);  // no handler
    EXPECT_STREQ(name, "");
}

TEST_F(TrgModuleTriggerTest, CreateLineThroughTheModuleList)
{
    EXPECT_EQ(Walk(10, createTop_f, "module=ping event=devicedown count=3 name=x"), "");
    EXPECT_EQ(handled_f, 1u);
    EXPECT_EQ(reinterpret_cast<const areaT *>(params_.moduleArea)->count, 3u);
    const trgTriggerT *record = trgTriggerGet(10);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->type, TRG_TYPE_MODULE);
    EXPECT_EQ(record->params.module.moduleId, TRG_OWNER_PING);
    EXPECT_EQ(record->params.module.event, EVENT_DEVICE_DOWN);
    EXPECT_EQ(record->params.module.days, TRG_DAYS_ALL);
    EXPECT_EQ(record->params.module.after, TRG_TIME_NOT_SET);
    EXPECT_EQ(record->params.module.before, TRG_TIME_NOT_SET);
    EXPECT_EQ(record->enabled, 1u);
    EXPECT_EQ(record->repeat, TRG_REPEAT_FOREVER);
    EXPECT_STREQ(record->name, "x");
    EXPECT_EQ(record->scriptCount, 0u);
    EXPECT_EQ(record->modified.day, NOW.day);
    EXPECT_EQ(record->lastActivation.kind, UTL_DATE_TIME_KIND_NONE);

    // The same number again is refused and the record stays.
    EXPECT_EQ(Walk(10, createTop_f, "module=ping event=devicedown name=y"),
              "\r\nError (3053259): Trigger 10 is already defined.\r\n");
    EXPECT_EQ(handled_f, 0u);
    EXPECT_STREQ(trgTriggerGet(10)->name, "x");
}

TEST_F(TrgModuleTriggerTest, SetLineChangesOnlyTheCommonSettingsGiven)
{
    Walk(10, createTop_f, "module=ping event=devicedown name=x");
    trgTriggerT *record = trgTriggerGet(10);
    ASSERT_NE(record, nullptr);
    record->modified = {};
    // Only the module's own parameter: nothing changes.
    EXPECT_EQ(Walk(10, setTop_f, "module=ping event=devicedown count=4"), "");
    EXPECT_EQ(handled_f, 1u);
    EXPECT_EQ(record->modified.kind, UTL_DATE_TIME_KIND_NONE);
    // REPEAT restarts the count of activations left with it.
    EXPECT_EQ(Walk(10, setTop_f, "module=ping event=devicedown repeat=2 name=renamed"), "");
    EXPECT_EQ(record->repeat, 2u);
    EXPECT_EQ(record->repeatLeft, 2u);
    EXPECT_STREQ(record->name, "renamed");
    EXPECT_EQ(record->modified.day, NOW.day);
    EXPECT_EQ(record->params.module.event, EVENT_DEVICE_DOWN);
    // A module that has not registered its tables is an unknown value.
    const std::string refused = Walk(10, setTop_f, "module=vrrp event=devicedown name=other");
    EXPECT_NE(refused.find("MODULE"), std::string::npos) << refused;
    EXPECT_NE(refused.find("vrrp"), std::string::npos) << refused;
    EXPECT_STREQ(record->name, "renamed");
}

TEST_F(TrgModuleTriggerTest, OperationsRefuseWhatTheTableRefuses)
{
    cmdContextT context = Context();
    params_ = {};
    params_.triggerNumber = 3;
    params_.seenCount[TRG_PARAM_NAME] = 1;
    std::strcpy(params_.nameText, "n");
    EXPECT_EQ(trgModuleTriggerSet(&context), 0u);
    EXPECT_EQ(cmdDriverCollect().text(OUT), "\r\nError (3053258): Trigger 3 does not exist.\r\n");

    params_.triggerNumber = TRG_TRIGGER_MAX + 1;
    params_.moduleIdValue = TRG_OWNER_PING;
    EXPECT_EQ(trgModuleTriggerCreate(&context), 0u);
    EXPECT_EQ(cmdDriverCollect().text(OUT),
              "\r\nError (3053260): Internal error: Unable to add trigger - check log for details.\r\n");

    // A date and a window, disabled, in test mode.
    params_.triggerNumber = 4;
    params_.seenCount[TRG_PARAM_DATE] = 1;
    params_.dateValue = {0, 0, 0, 0, 12, 24, 26, 0, UTL_DATE_TIME_KIND_DATE_TIME};
    params_.seenCount[TRG_PARAM_AFTER] = 1;
    params_.afterValue = 3600;
    params_.seenCount[TRG_PARAM_STATE] = 1;
    params_.stateValue = 0;
    params_.seenCount[TRG_PARAM_TEST] = 1;
    params_.testValue = 1;
    const char scripts[] = "down.scp up.scp";
    params_.seenCount[TRG_PARAM_SCRIPT] = 2;
    params_.scriptRefs[0] = {scripts, 8};
    params_.scriptRefs[1] = {scripts + 9, 6};
    EXPECT_EQ(trgModuleTriggerCreate(&context), 1u);
    const trgTriggerT *record = trgTriggerGet(4);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->params.module.days, trgDaysOfDate(24, 12, 26));
    EXPECT_EQ(record->params.module.after, 3600u);
    EXPECT_EQ(record->enabled, 0u);
    EXPECT_EQ(record->test, 1u);
    ASSERT_EQ(record->scriptCount, 2u);
    EXPECT_STREQ(record->scripts[0], "down.scp");
    EXPECT_STREQ(record->scripts[1], "up.scp");
}

}  // namespace

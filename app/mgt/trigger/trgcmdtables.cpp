// The trigger commands as the command parser sees them: the parameter
// descriptors, the value keyword tables, the command records, the CREATE
// type table and the SET table rewritten for each SET TRIGGER.
#include "trgcmdint.h"
#include "trgmodtrg.h"

namespace {

constexpr uint8_t EXACT_f = 1;
constexpr uint8_t TYPE_DECIMAL_f = 0;
constexpr uint8_t TYPE_STRING_f = 2;
constexpr uint8_t TYPE_KEYWORD_f = 9;
constexpr uint8_t TYPE_CUSTOM_f = 10;
constexpr uint8_t TYPE_INTERFACE_f = 11;
constexpr uint8_t TYPE_DECIMAL_OR_KEYWORD_f = 13;
constexpr uint8_t TYPE_UNUSED_f = 20;

constexpr uint32_t REQUIRED_f = UTL_CMD_PARAM_VALUE_REQUIRED;
constexpr uint32_t RANGE_f = UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX;
// Interface kinds eth, ppp, fr, x25t, bri, pri, syn and vlan, and the
// flag the INTERFACE descriptors carry besides.
constexpr uint32_t INTERFACE_FLAG_f = 0x20;
constexpr uint32_t INTERFACE_KINDS_CREATE_f = 0x7E30F;
constexpr uint32_t INTERFACE_KINDS_SET_f = 0xE30F;

constexpr uint32_t TRIGGER_MAX_f = TRG_TRIGGER_MAX;
constexpr uint32_t PERCENT_MAX_f = 100;
constexpr uint32_t INTERVAL_MAX_f = 1439;
constexpr uint32_t DLCI_MAX_f = 1023;
constexpr uint32_t CIRCUIT_MAX_f = TRG_CMD_CIRCUIT_SIZE - 1;
constexpr uint32_t SCRIPT_MAX_f = TRG_SCRIPT_NAME_SIZE - 1;
constexpr uint32_t NAME_MAX_f = TRG_CMD_NAME_SIZE - 1;
constexpr uint32_t REPEAT_MAX_f = 0xFFFFFFFE;

constexpr utlKeywordT KEYWORD_END_f{nullptr, 0, 0, 0};

const utlKeywordT eventKeywords_f[] = {
    {"\002UP", EXACT_f, 0, TRG_EVENT_UP},
    {"\004DOWN", EXACT_f, 0, TRG_EVENT_DOWN},
    {"\004FAIL", EXACT_f, 0, TRG_EVENT_FAIL},
    {"\003ANY", EXACT_f, 0, TRG_EVENT_ANY},
    KEYWORD_END_f,
};

const utlKeywordT directionKeywords_f[] = {
    {"\002UP", EXACT_f, 0, TRG_DIRECTION_UP},
    {"\004DOWN", EXACT_f, 0, TRG_DIRECTION_DOWN},
    {"\003ANY", EXACT_f, 0, TRG_DIRECTION_BOTH},
    KEYWORD_END_f,
};

}  // namespace

// The PPP control protocols by number; the displays name them from here.
const utlKeywordT trgCpKeywords_g[] = {
    {"\003LCP", EXACT_f, 0, 0},  {"\002IPCP", EXACT_f, 0, 1}, {"\003IPXCP", EXACT_f, 0, 2},
    {"\004DNCP", EXACT_f, 0, 3}, {"\003DCP", EXACT_f, 0, 3},  {"\003CCP", EXACT_f, 0, 4},
    {"\003BCP", EXACT_f, 0, 6},  {"\004ATCP", EXACT_f, 0, 9}, {"\005APPLE", EXACT_f, 0, 9},
    KEYWORD_END_f,
};

namespace {

const utlKeywordT repeatKeywords_f[] = {
    {"\001YES", EXACT_f, 0, TRG_REPEAT_FOREVER},        {"\001NO", EXACT_f, 0, 1},
    {"\003INDEFINITE", EXACT_f, 0, TRG_REPEAT_FOREVER}, {"\003FOREVER", EXACT_f, 0, TRG_REPEAT_FOREVER},
    {"\003ONCE", EXACT_f, 0, 1},                        {"\002ON", EXACT_f, 0, TRG_REPEAT_FOREVER},
    {"\003OFF", EXACT_f, 0, 1},                         KEYWORD_END_f,
};

const utlKeywordT showTriggerKeywords_f[] = {
    {"\003ALL", EXACT_f, 0, TRG_CMD_ALL},
    KEYWORD_END_f,
};

const utlKeywordT stateKeywords_f[] = {
    {"\002DISABLED", EXACT_f, 0, 0},
    {"\003ENABLED", EXACT_f, 0, 1},
    KEYWORD_END_f,
};

const utlKeywordT onOffKeywords_f[] = {
    {"\003OFF", EXACT_f, 0, 0}, {"\002NO", EXACT_f, 0, 0},  {"\001FALSE", EXACT_f, 0, 0},
    {"\002ON", EXACT_f, 0, 1},  {"\003YES", EXACT_f, 0, 1}, {"\001TRUE", EXACT_f, 0, 1},
    KEYWORD_END_f,
};

constexpr utlCmdParamT param_f(const char *keyword, uint8_t type, uint32_t id, uint32_t flags,
                               utlCmdParamArgT arg = {}, uint32_t min = 0, uint32_t max = 0)
{
    return {keyword, EXACT_f, 0, type, static_cast<uint8_t>(id), flags, arg, min, max, nullptr, nullptr};
}

constexpr utlCmdParamT PARAM_END_f{nullptr, 0, 0, 0, 0, 0, {}, 0, 0, nullptr, nullptr};

// TRIGGER as each record takes it.
constexpr utlCmdParamT TRIGGER_REQUIRED_f =
    param_f("\004TRIGGER", TYPE_DECIMAL_f, TRG_PARAM_TRIGGER, REQUIRED_f | RANGE_f, {}, 1, TRIGGER_MAX_f);
constexpr utlCmdParamT TRIGGER_OPTIONAL_f =
    param_f("\004TRIGGER", TYPE_DECIMAL_f, TRG_PARAM_TRIGGER, RANGE_f, {}, 1, TRIGGER_MAX_f);
const utlCmdParamT TRIGGER_SHOW_f = param_f("\004TRIGGER", TYPE_DECIMAL_OR_KEYWORD_f, TRG_PARAM_TRIGGER, RANGE_f,
                                            showTriggerKeywords_f, 1, TRIGGER_MAX_f);

// The type parameters; CREATE requires their value, SET does not.
constexpr utlCmdParamT cpu_f(uint32_t flags, uint32_t min)
{
    return param_f("\003CPU", TYPE_DECIMAL_f, TRG_PARAM_CPU, flags | RANGE_f, {}, min, PERCENT_MAX_f);
}
constexpr utlCmdParamT memory_f(uint32_t flags, uint32_t min)
{
    return param_f("\003MEMORY", TYPE_DECIMAL_f, TRG_PARAM_MEMORY, flags | RANGE_f, {}, min, PERCENT_MAX_f);
}
constexpr utlCmdParamT periodic_f(uint32_t flags)
{
    return param_f("\003PERIODIC", TYPE_DECIMAL_f, TRG_PARAM_PERIODIC, flags | RANGE_f, {}, 1, INTERVAL_MAX_f);
}
constexpr utlCmdParamT reboot_f(uint32_t flags)
{
    return param_f("\003REBOOT", TYPE_CUSTOM_f, TRG_PARAM_REBOOT, flags, trgRebootTypesConvert);
}
constexpr utlCmdParamT time_f(uint32_t flags)
{
    return param_f("\002TIME", TYPE_CUSTOM_f, TRG_PARAM_TIME, flags, trgTimeConvert);
}
constexpr utlCmdParamT interface_f(uint32_t flags, uint32_t kinds)
{
    return param_f("\003INTERFACE", TYPE_INTERFACE_f, TRG_PARAM_INTERFACE, flags | INTERFACE_FLAG_f, {}, 0, kinds);
}

constexpr utlCmdParamT CPU_CREATE_f = cpu_f(REQUIRED_f, 1);
constexpr utlCmdParamT CPU_SET_f = cpu_f(0, 0);
constexpr utlCmdParamT MEMORY_CREATE_f = memory_f(REQUIRED_f, 1);
constexpr utlCmdParamT MEMORY_SET_f = memory_f(0, 0);
constexpr utlCmdParamT PERIODIC_CREATE_f = periodic_f(REQUIRED_f);
constexpr utlCmdParamT PERIODIC_SET_f = periodic_f(0);
constexpr utlCmdParamT REBOOT_CREATE_f = reboot_f(REQUIRED_f);
constexpr utlCmdParamT REBOOT_SET_f = reboot_f(0);
constexpr utlCmdParamT TIME_CREATE_f = time_f(REQUIRED_f);
constexpr utlCmdParamT TIME_SET_f = time_f(0);
constexpr utlCmdParamT INTERFACE_CREATE_f = interface_f(REQUIRED_f, INTERFACE_KINDS_CREATE_f);
constexpr utlCmdParamT INTERFACE_SET_f = interface_f(0, INTERFACE_KINDS_SET_f);

// The settings, the same in CREATE and SET.
const utlCmdParamT EVENT_f = param_f("\002EVENT", TYPE_KEYWORD_f, TRG_PARAM_EVENT, REQUIRED_f, eventKeywords_f);
constexpr utlCmdParamT CIRCUIT_f =
    param_f("\004CIRCUIT", TYPE_STRING_f, TRG_PARAM_CIRCUIT, REQUIRED_f | RANGE_f, {}, 1, CIRCUIT_MAX_f);
const utlCmdParamT CP_f = param_f("\002CP", TYPE_KEYWORD_f, TRG_PARAM_CP, REQUIRED_f, trgCpKeywords_g);
constexpr utlCmdParamT DLCI_f =
    param_f("\003DLCI", TYPE_DECIMAL_f, TRG_PARAM_DLCI, REQUIRED_f | RANGE_f, {}, 0, DLCI_MAX_f);
const utlCmdParamT DIRECTION_f =
    param_f("\002DIRECTION", TYPE_KEYWORD_f, TRG_PARAM_DIRECTION, REQUIRED_f, directionKeywords_f);
constexpr utlCmdParamT DATE_f = param_f("\002DATE", TYPE_CUSTOM_f, TRG_PARAM_DATE, REQUIRED_f, trgDateConvert);
constexpr utlCmdParamT DAYS_f = param_f("\003DAYS", TYPE_CUSTOM_f, TRG_PARAM_DAYS, REQUIRED_f, trgDaysConvert);
constexpr utlCmdParamT AFTER_f = param_f("\003AFTER", TYPE_CUSTOM_f, TRG_PARAM_AFTER, REQUIRED_f, trgTimeConvert);
constexpr utlCmdParamT BEFORE_f =
    param_f("\003BEFORE", TYPE_CUSTOM_f, TRG_PARAM_BEFORE, REQUIRED_f, trgTimeConvert);
constexpr utlCmdParamT SCRIPT_f =
    param_f("\002SCRIPT", TYPE_STRING_f, TRG_PARAM_SCRIPT, REQUIRED_f | RANGE_f, {}, 1, SCRIPT_MAX_f);
constexpr utlCmdParamT NAME_f =
    param_f("\003NAME", TYPE_STRING_f, TRG_PARAM_NAME, REQUIRED_f | RANGE_f, {}, 1, NAME_MAX_f);
const utlCmdParamT REPEAT_f = param_f("\003REPEAT", TYPE_DECIMAL_OR_KEYWORD_f, TRG_PARAM_REPEAT,
                                      REQUIRED_f | RANGE_f, repeatKeywords_f, 1, REPEAT_MAX_f);
const utlCmdParamT STATE_f = param_f("\003STATE", TYPE_KEYWORD_f, TRG_PARAM_STATE, REQUIRED_f, stateKeywords_f);
const utlCmdParamT TEST_f = param_f("\004TEST", TYPE_KEYWORD_f, TRG_PARAM_TEST, REQUIRED_f, onOffKeywords_f);
constexpr utlCmdParamT NUMBER_f =
    param_f("\003NUMBER", TYPE_DECIMAL_f, TRG_PARAM_NUMBER, REQUIRED_f | UTL_CMD_PARAM_MIN, {}, 1);
constexpr utlCmdParamT FULL_f = param_f("\003FULL", TYPE_UNUSED_f, TRG_PARAM_FULL, UTL_CMD_PARAM_NO_VALUE);
constexpr utlCmdParamT COUNTER_f = param_f("\003COUNTER", TYPE_UNUSED_f, TRG_PARAM_COUNTER, UTL_CMD_PARAM_NO_VALUE);
constexpr utlCmdParamT SUMMARY_f = param_f("\003SUMMARY", TYPE_UNUSED_f, TRG_PARAM_SUMMARY, UTL_CMD_PARAM_NO_VALUE);
constexpr utlCmdParamT STATUS_f = param_f("\003STATUS", TYPE_UNUSED_f, TRG_PARAM_STATUS, UTL_CMD_PARAM_NO_VALUE);

// CREATE records.
const utlCmdParamT createCpuParams_f[] = {
    CPU_CREATE_f, DIRECTION_f, DATE_f, DAYS_f, AFTER_f, BEFORE_f, SCRIPT_f, NAME_f, REPEAT_f, STATE_f, TEST_f,
    PARAM_END_f,
};
const utlCmdParamT createInterfaceParams_f[] = {
    INTERFACE_CREATE_f, EVENT_f, CIRCUIT_f, CP_f, DLCI_f, DATE_f, DAYS_f, AFTER_f, BEFORE_f, SCRIPT_f, NAME_f,
    REPEAT_f, STATE_f, TEST_f, PARAM_END_f,
};
const utlCmdParamT createMemoryParams_f[] = {
    MEMORY_CREATE_f, DIRECTION_f, DATE_f, DAYS_f, AFTER_f, BEFORE_f, SCRIPT_f, NAME_f, REPEAT_f, STATE_f,
    TEST_f, PARAM_END_f,
};
const utlCmdParamT createPeriodicParams_f[] = {
    PERIODIC_CREATE_f, DATE_f, DAYS_f, AFTER_f, BEFORE_f, SCRIPT_f, NAME_f, REPEAT_f, STATE_f, TEST_f,
    PARAM_END_f,
};
const utlCmdParamT createRebootParams_f[] = {
    REBOOT_CREATE_f, DATE_f, DAYS_f, AFTER_f, BEFORE_f, SCRIPT_f, NAME_f, REPEAT_f, STATE_f, TEST_f, PARAM_END_f,
};
const utlCmdParamT createTimeParams_f[] = {
    TIME_CREATE_f, DATE_f, DAYS_f, SCRIPT_f, NAME_f, REPEAT_f, STATE_f, TEST_f, PARAM_END_f,
};

constexpr utlCmdRecordT createRecord_f(const char *name, const utlCmdParamT *params)
{
    return {name, params, nullptr, trgCmdParameterCheck, trgCmdCreate, nullptr};
}
const utlCmdRecordT createCpu_f = createRecord_f("CREATE TRIGGER CPU", createCpuParams_f);
const utlCmdRecordT createInterface_f = createRecord_f("CREATE TRIGGER INTERFACE", createInterfaceParams_f);
const utlCmdRecordT createMemory_f = createRecord_f("CREATE TRIGGER MEMORY", createMemoryParams_f);
const utlCmdRecordT createPeriodic_f = createRecord_f("CREATE TRIGGER PERIODIC", createPeriodicParams_f);
const utlCmdRecordT createReboot_f = createRecord_f("CREATE TRIGGER REBOOT", createRebootParams_f);
const utlCmdRecordT createTime_f = createRecord_f("CREATE TRIGGER TIME", createTimeParams_f);

// SET records: no SCRIPT and no STATE.
const utlCmdParamT setCpuParams_f[] = {
    CPU_SET_f, DIRECTION_f, DATE_f, DAYS_f, AFTER_f, BEFORE_f, NAME_f, REPEAT_f, TEST_f, PARAM_END_f,
};
const utlCmdParamT setInterfaceParams_f[] = {
    INTERFACE_SET_f, EVENT_f, CIRCUIT_f, CP_f, DLCI_f, DATE_f, DAYS_f, AFTER_f, BEFORE_f, NAME_f, REPEAT_f,
    TEST_f, PARAM_END_f,
};
const utlCmdParamT setMemoryParams_f[] = {
    MEMORY_SET_f, DIRECTION_f, DATE_f, DAYS_f, AFTER_f, BEFORE_f, NAME_f, REPEAT_f, TEST_f, PARAM_END_f,
};
const utlCmdParamT setPeriodicParams_f[] = {
    PERIODIC_SET_f, DATE_f, DAYS_f, AFTER_f, BEFORE_f, NAME_f, REPEAT_f, TEST_f, PARAM_END_f,
};
const utlCmdParamT setRebootParams_f[] = {
    REBOOT_SET_f, DATE_f, DAYS_f, AFTER_f, BEFORE_f, NAME_f, REPEAT_f, TEST_f, PARAM_END_f,
};
const utlCmdParamT setTimeParams_f[] = {
    TIME_SET_f, DATE_f, DAYS_f, NAME_f, REPEAT_f, TEST_f, PARAM_END_f,
};

constexpr utlCmdRecordT setRecord_f(const char *name, const utlCmdParamT *params)
{
    return {name, params, nullptr, trgCmdParameterCheck, trgCmdSet, nullptr};
}
const utlCmdRecordT setCpu_f = setRecord_f("SET TRIGGER CPU", setCpuParams_f);
const utlCmdRecordT setInterface_f = setRecord_f("SET TRIGGER INTERFACE", setInterfaceParams_f);
const utlCmdRecordT setMemory_f = setRecord_f("SET TRIGGER MEMORY", setMemoryParams_f);
const utlCmdRecordT setPeriodic_f = setRecord_f("SET TRIGGER PERIODIC", setPeriodicParams_f);
const utlCmdRecordT setReboot_f = setRecord_f("SET TRIGGER REBOOT", setRebootParams_f);
const utlCmdRecordT setTime_f = setRecord_f("SET TRIGGER TIME", setTimeParams_f);

// The SET record of each trigger type that has one.
struct setTypeT {
    uint32_t type;
    const utlCmdRecordT *record;
};
const setTypeT setTypes_f[] = {
    {TRG_TYPE_TIME, &setTime_f},           {TRG_TYPE_REBOOT, &setReboot_f}, {TRG_TYPE_PERIODIC, &setPeriodic_f},
    {TRG_TYPE_INTERFACE, &setInterface_f}, {TRG_TYPE_CPU, &setCpu_f},       {TRG_TYPE_MEMORY, &setMemory_f},
};

// Entry 1 of trgSetTypeTable before SET TRIGGER points it at a record: a
// catch-all that hands whatever token comes next to the record.
constexpr utlCmdEntryT SET_TEMPLATE_f{"", 0, 0, UTL_CMD_KIND_RECORD, 0, nullptr, nullptr};
constexpr utlCmdEntryT ENTRY_END_f{nullptr, 0, 0, 0, 0, nullptr, nullptr};

// The plain records.
const utlCmdParamT activateParams_f[] = {
    TRIGGER_REQUIRED_f, PARAM_END_f,
};
const utlCmdParamT addParams_f[] = {
    TRIGGER_REQUIRED_f, NUMBER_f, SCRIPT_f, PARAM_END_f,
};
const utlCmdParamT deleteParams_f[] = {
    TRIGGER_REQUIRED_f, NUMBER_f, PARAM_END_f,
};
const utlCmdParamT destroyParams_f[] = {
    TRIGGER_REQUIRED_f, PARAM_END_f,
};
const utlCmdParamT switchParams_f[] = {
    TRIGGER_OPTIONAL_f, PARAM_END_f,
};
const utlCmdParamT showParams_f[] = {
    TRIGGER_SHOW_f, FULL_f, COUNTER_f, SUMMARY_f, STATUS_f, PARAM_END_f,
};

constexpr utlCmdRecordT plainRecord_f(const char *name, const utlCmdParamT *params, utlCmdExecuteT handler)
{
    return {name, params, trgCmdParamsBegin, trgCmdParameterCheck, handler, nullptr};
}

}  // namespace

// The common settings a module's CREATE and SET records end with.
const utlCmdParamT trgModuleCreateCommon_g[TRG_MODULE_CREATE_COMMON] = {DATE_f,   DAYS_f,   AFTER_f,
                                                                         BEFORE_f, SCRIPT_f, NAME_f,
                                                                         REPEAT_f, STATE_f,  TEST_f};
const utlCmdParamT trgModuleSetCommon_g[TRG_MODULE_SET_COMMON] = {DATE_f,   DAYS_f,   AFTER_f, BEFORE_f,
                                                                   NAME_f, REPEAT_f, TEST_f};

utlCmdEntryT trgSetTypeTable[2] = {SET_TEMPLATE_f, ENTRY_END_f};

const utlCmdEntryT trgCmdCreateTypeTable_g[] = {
    {"\003CPU", EXACT_f, 0, UTL_CMD_KIND_RECORD, 0, "CPU utilisation triggers", &createCpu_f},
    {"\003INTERFACE", EXACT_f, 0, UTL_CMD_KIND_RECORD, 0, "Interface state change trigger", &createInterface_f},
    {"\003MEMORY", EXACT_f, 0, UTL_CMD_KIND_RECORD, 0, "Memory use trigger", &createMemory_f},
    {"\003PERIODIC", EXACT_f, 0, UTL_CMD_KIND_RECORD, 0, "Trigger periodically", &createPeriodic_f},
    {"\003REBOOT", EXACT_f, 0, UTL_CMD_KIND_RECORD, 0, "Trigger on device reboot", &createReboot_f},
    {"\002TIME", EXACT_f, 0, UTL_CMD_KIND_RECORD, 0, "Time based triggers", &createTime_f},
    {"\003MODULE", EXACT_f, 0, UTL_CMD_KIND_VALUE_ENTRY, 0, "Module specific triggers", trgModuleCreateList_g},
    ENTRY_END_f,
};

const utlCmdValueTableT trgCmdCreateValues_g{"CREATE TRIGGER", &TRIGGER_REQUIRED_f, trgCmdCreateFirstParam,
                                             trgCmdCreateTypeTable_g};
const utlCmdValueTableT trgCmdSetValues_g{"SET TRIGGER", &TRIGGER_REQUIRED_f, trgCmdSetFirstParam, trgSetTypeTable};

const utlCmdRecordT trgCmdActivateRecord_g = plainRecord_f("ACTIVATE TRIGGER", activateParams_f, trgCmdActivate);
const utlCmdRecordT trgCmdAddRecord_g = plainRecord_f("ADD TRIGGER", addParams_f, trgCmdAddScript);
const utlCmdRecordT trgCmdDeleteRecord_g = plainRecord_f("DELETE TRIGGER", deleteParams_f, trgCmdDeleteScript);
const utlCmdRecordT trgCmdDestroyRecord_g = plainRecord_f("DESTROY TRIGGER", destroyParams_f, trgCmdDestroy);
const utlCmdRecordT trgCmdDisableRecord_g = plainRecord_f("DISABLE TRIGGER", switchParams_f, trgCmdDisable);
const utlCmdRecordT trgCmdEnableRecord_g = plainRecord_f("ENABLE TRIGGER", switchParams_f, trgCmdEnable);
const utlCmdRecordT trgCmdShowRecord_g = plainRecord_f("SHOW TRIGGER", showParams_f, trgCmdShow);

uint32_t trgCmdSetTypeTablePrepare(uint32_t type)
{
    trgSetTypeTable[0] = SET_TEMPLATE_f;
    trgSetTypeTable[1] = ENTRY_END_f;
    if (type == TRG_TYPE_MODULE) {
        // MODULE=<the owning module's keyword>, then that module's SET table.
        trgSetTypeTable[0].keyword = "\003MODULE";
        trgSetTypeTable[0].kind = UTL_CMD_KIND_VALUE_ENTRY;
        trgSetTypeTable[0].target = trgModuleSetList_g;
        return 1;
    }
    for (const setTypeT &entry : setTypes_f) {
        if (entry.type == type) {
            trgSetTypeTable[0].target = entry.record;
            return 1;
        }
    }
    return 0;
}

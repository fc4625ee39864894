// The TEST commands' tables: the keyword-value tables, the parameter
// descriptors, the command records (the keyword that selects a record is
// its first parameter) and the tables under the verbs' TEST entries.
#include "tmcmd.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t TM_f = TM_MODULE_ID;
constexpr uint8_t RECORD_f = UTL_CMD_KIND_RECORD;
constexpr uint8_t ALONE_f = UTL_CMD_KIND_HANDLER_END;
constexpr uint8_t MANAGER_f = 0x02;
constexpr uint8_t USER_f = 0x00;
constexpr uint32_t SIZE_MIN_f = 2;
constexpr uint32_t SIZE_MAX_f = 4294967;

constexpr utlKeywordT END_K{nullptr, 0, 0, 0};
constexpr utlCmdEntryT END_f{nullptr, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

const utlKeywordT ledTypes_f[] = {{"\007ELEMENT1", EXACT, 0, 0}, {"\007ELEMENT2", EXACT, 0, 1}, END_K};
const utlKeywordT devices_f[] = {{"\004CARD", EXACT, 0, 3}, END_K};
const utlKeywordT deviceTypes_f[] = {{"\004SLOTTEST", EXACT, 0, 0}, END_K};

constexpr utlCmdParamT flag_f(const char *keyword, uint8_t id, const char *help)
{
    return {keyword, EXACT, 0, T_FLAG, id, NO_VALUE, 0, 0, 0, help, nullptr};
}
constexpr utlCmdParamT keyword_f(const char *keyword, uint8_t id, const utlKeywordT *table, const char *help)
{
    return {keyword, EXACT, 0, T_KEYWORD, id, REQUIRED, table, 0, 0, help, nullptr};
}
// An interface name or group; the store refuses what names neither.
constexpr utlCmdParamT interface_f(uint8_t id, uint32_t flags, const char *help)
{
    return {"\001INTERFACE", EXACT, 0, T_STRING, id, flags | UTL_CMD_PARAM_MIN, 0, 1, 0, help, nullptr};
}

const utlCmdParamT INTERFACE_ENABLE_P =
    interface_f(TM_P_INTERFACE_ENABLE, REQUIRED, "The interface or group of interfaces to test");
const utlCmdParamT INTERFACE_DISABLE_P =
    interface_f(TM_P_INTERFACE_DISABLE, REQUIRED, "The interface or group of interfaces to stop testing");
const utlCmdParamT INTERFACE_SHOW_P = interface_f(TM_P_INTERFACE_SHOW, 0, "The interface or group to display");
const utlCmdParamT INTERFACE_RESET_P = flag_f("\001INTERFACE", TM_P_INTERFACE_RESET, "The interface tests' results");
const utlCmdParamT TYPE_P = keyword_f("\002TYPE", TM_P_TYPE, tmCmdTypes_g, "FULL or BASIC tests");
const utlCmdParamT TIME_P{"\002TIME",
                          EXACT,
                          0,
                          T_KEYWORD_OR_DECIMAL,
                          TM_P_TIME,
                          REQUIRED | RANGE,
                          tmCmdContinuous_g,
                          0,
                          TM_CMD_TIME_MAX,
                          "The test's duration in minutes, or CONTINUOUS",
                          nullptr};
const utlCmdParamT MORE_P = flag_f("\001MORE", TM_P_MORE, "Print more about the test's progress");
const utlCmdParamT COUNTERS_P = flag_f("\002COUNTERS", TM_P_COUNTERS, "The counters of each mode");
const utlCmdParamT FULL_P = flag_f("\001FULL", TM_P_COUNTERS, "The counters of each mode");
const utlCmdParamT CABLE_P = flag_f("\002CABLE", TM_P_CABLE, "The cable diagnostic of the switch ports");
const utlCmdParamT PORT_P{"\001PORT",
                          EXACT,
                          0,
                          T_KEYWORD_OR_DECIMAL,
                          TM_P_PORT,
                          REQUIRED,
                          tmCmdPortAll_g,
                          0,
                          0,
                          "A switch port, or ALL",
                          nullptr};
const utlCmdParamT RAM_P = flag_f("\001RAM", TM_P_RAM, "The RAM stress test");
const utlCmdParamT PCI_P = flag_f("\001PCI", TM_P_PCI, "The PCI stress test");
const utlCmdParamT DMA_P = flag_f("\002DMA", TM_P_DMA, "The DMA stress test");
const utlCmdParamT SIZE_P{"\001SIZE",      EXACT,      0, T_DECIMAL, TM_P_SIZE, REQUIRED | RANGE, 0, SIZE_MIN_f,
                          SIZE_MAX_f, "The kilobytes of RAM to test", nullptr};
const utlCmdParamT LED_ENABLE_P = flag_f("\001LED", TM_P_LED, "The LED test");
const utlCmdParamT LED_DISABLE_P = flag_f("\001LED", TM_P_CABLE, "The LED test");
const utlCmdParamT LED_TYPE_P = keyword_f("\002TYPE", TM_P_TYPE, ledTypes_f, "ELEMENT1 or ELEMENT2");
const utlCmdParamT DEVICE_P = keyword_f("\002DEVICE", TM_P_DEVICE, devices_f, "The device to test");
const utlCmdParamT DEVICE_TYPE_P = keyword_f("\002TYPE", TM_P_TYPE, deviceTypes_f, "SLOTTEST");
const utlCmdParamT AUTOBURNIN_P = flag_f("\012AUTOBURNIN", TM_P_AUTOBURNIN, nullptr);
const utlCmdParamT PASSWORD_P{"\001PASSWORD", EXACT, 0, T_STRING, TM_P_PASSWORD, REQUIRED | RANGE, 0, 1,
                              TM_CMD_PASSWORD_MAX, nullptr, nullptr};
const utlCmdParamT FABRIC_P =
    keyword_f("\001FABRIC", TM_P_FABRIC, tmCmdFabrics_g, "The side of the fabric to test: FRONT, LEFT, RIGHT or BOTH");

const utlCmdParamT ENABLE_INTERFACE_PARAMS_f[] = {INTERFACE_ENABLE_P, TYPE_P, TIME_P, MORE_P, END_P};
const utlCmdParamT DISABLE_INTERFACE_PARAMS_f[] = {INTERFACE_DISABLE_P, END_P};
const utlCmdParamT RESET_INTERFACE_PARAMS_f[] = {INTERFACE_RESET_P, END_P};
const utlCmdParamT SHOW_INTERFACE_PARAMS_f[] = {INTERFACE_SHOW_P, COUNTERS_P, END_P};
const utlCmdParamT SHOW_COUNTERS_PARAMS_f[] = {COUNTERS_P, INTERFACE_SHOW_P, END_P};
const utlCmdParamT SHOW_FULL_PARAMS_f[] = {FULL_P, INTERFACE_SHOW_P, END_P};
const utlCmdParamT CABLE_PORT_PARAMS_f[] = {CABLE_P, PORT_P, END_P};
const utlCmdParamT CABLE_PARAMS_f[] = {CABLE_P, END_P};
const utlCmdParamT ENABLE_RAM_PARAMS_f[] = {RAM_P, TIME_P, SIZE_P, END_P};
const utlCmdParamT ENABLE_PCI_PARAMS_f[] = {PCI_P, TIME_P, END_P};
const utlCmdParamT ENABLE_DMA_PARAMS_f[] = {DMA_P, TIME_P, END_P};
const utlCmdParamT RAM_PARAMS_f[] = {RAM_P, END_P};
const utlCmdParamT PCI_PARAMS_f[] = {PCI_P, END_P};
const utlCmdParamT DMA_PARAMS_f[] = {DMA_P, END_P};
const utlCmdParamT ENABLE_LED_PARAMS_f[] = {LED_ENABLE_P, LED_TYPE_P, END_P};
const utlCmdParamT DISABLE_LED_PARAMS_f[] = {LED_DISABLE_P, END_P};
const utlCmdParamT DEVICE_PARAMS_f[] = {DEVICE_P, DEVICE_TYPE_P, END_P};
const utlCmdParamT ENABLE_AUTOBURNIN_PARAMS_f[] = {AUTOBURNIN_P, TIME_P, PASSWORD_P, END_P};
const utlCmdParamT DISABLE_AUTOBURNIN_PARAMS_f[] = {AUTOBURNIN_P, END_P};
const utlCmdParamT FABRIC_PARAMS_f[] = {FABRIC_P, END_P};

constexpr utlCmdRecordT record_f(const char *name, const utlCmdParamT *params, utlCmdExecuteT handler)
{
    return {name, params, tmCmdBegin, tmCmdParam, handler, tmCmdEnd};
}

const utlCmdRecordT ENABLE_INTERFACE_f =
    record_f("ENABLE TEST INTERFACE", ENABLE_INTERFACE_PARAMS_f, tmCmdEnableInterface);
const utlCmdRecordT ENABLE_CABLE_f = record_f("ENABLE TEST CABLE", CABLE_PORT_PARAMS_f, tmCmdEnableCable);
const utlCmdRecordT ENABLE_RAM_f = record_f("ENABLE TEST RAM", ENABLE_RAM_PARAMS_f, tmCmdEnableStress);
const utlCmdRecordT ENABLE_PCI_f = record_f("ENABLE TEST PCI", ENABLE_PCI_PARAMS_f, tmCmdEnableStress);
const utlCmdRecordT ENABLE_DMA_f = record_f("ENABLE TEST DMA", ENABLE_DMA_PARAMS_f, tmCmdEnableStress);
const utlCmdRecordT ENABLE_LED_f = record_f("ENABLE TEST LED", ENABLE_LED_PARAMS_f, tmCmdEnableLed);
const utlCmdRecordT ENABLE_DEVICE_f = record_f("ENABLE TEST DEVICE", DEVICE_PARAMS_f, tmCmdEnableDevice);
const utlCmdRecordT ENABLE_AUTOBURNIN_f =
    record_f("ENABLE TEST AUTOBURNIN", ENABLE_AUTOBURNIN_PARAMS_f, tmCmdEnableAutoburnin);

const utlCmdRecordT DISABLE_INTERFACE_f =
    record_f("DISABLE TEST INTERFACE", DISABLE_INTERFACE_PARAMS_f, tmCmdDisableInterface);
const utlCmdRecordT DISABLE_CABLE_f = record_f("DISABLE TEST CABLE", CABLE_PARAMS_f, tmCmdDisableCable);
const utlCmdRecordT DISABLE_RAM_f = record_f("DISABLE TEST RAM", RAM_PARAMS_f, tmCmdDisableStress);
const utlCmdRecordT DISABLE_PCI_f = record_f("DISABLE TEST PCI", PCI_PARAMS_f, tmCmdDisableStress);
const utlCmdRecordT DISABLE_DMA_f = record_f("DISABLE TEST DMA", DMA_PARAMS_f, tmCmdDisableStress);
const utlCmdRecordT DISABLE_LED_f = record_f("DISABLE TEST LED", DISABLE_LED_PARAMS_f, tmCmdDisableLed);
const utlCmdRecordT DISABLE_AUTOBURNIN_f =
    record_f("DISABLE TEST AUTOBURNIN", DISABLE_AUTOBURNIN_PARAMS_f, tmCmdDisableAutoburnin);

const utlCmdRecordT RESET_INTERFACE_f =
    record_f("RESET TEST INTERFACE", RESET_INTERFACE_PARAMS_f, tmCmdResetInterface);
const utlCmdRecordT RESET_CABLE_f = record_f("RESET TEST CABLE", CABLE_PARAMS_f, tmCmdResetCable);
const utlCmdRecordT RESET_RAM_f = record_f("RESET TEST RAM", RAM_PARAMS_f, tmCmdResetStress);
const utlCmdRecordT RESET_PCI_f = record_f("RESET TEST PCI", PCI_PARAMS_f, tmCmdResetStress);
const utlCmdRecordT RESET_DMA_f = record_f("RESET TEST DMA", DMA_PARAMS_f, tmCmdResetStress);

const utlCmdRecordT SHOW_INTERFACE_f = record_f("SHOW TEST INTERFACE", SHOW_INTERFACE_PARAMS_f, tmCmdShowInterface);
const utlCmdRecordT SHOW_COUNTERS_f = record_f("SHOW TEST COUNTERS", SHOW_COUNTERS_PARAMS_f, tmCmdShowInterface);
const utlCmdRecordT SHOW_FULL_f = record_f("SHOW TEST FULL", SHOW_FULL_PARAMS_f, tmCmdShowInterface);
const utlCmdRecordT SHOW_CABLE_f = record_f("SHOW TEST CABLE", CABLE_PORT_PARAMS_f, tmCmdShowCable);
const utlCmdRecordT SHOW_RAM_f = record_f("SHOW TEST RAM", RAM_PARAMS_f, tmCmdShowStressRecord);
const utlCmdRecordT SHOW_PCI_f = record_f("SHOW TEST PCI", PCI_PARAMS_f, tmCmdShowStressRecord);
const utlCmdRecordT SHOW_DMA_f = record_f("SHOW TEST DMA", DMA_PARAMS_f, tmCmdShowStressRecord);

const utlCmdRecordT SET_FABRIC_f = record_f("SET TEST FABRIC", FABRIC_PARAMS_f, tmCmdSetFabric);

constexpr utlCmdEntryT entry_f(const char *keyword, uint8_t access, const char *help, const utlCmdRecordT *record)
{
    return {keyword, EXACT, access, RECORD_f, TM_f, help, record};
}

}  // namespace

const utlKeywordT tmCmdGroups_g[] = {
    {"\003BASE", EXACT, 0, TM_CMD_GROUP_BASE}, {"\003EXPANSION", EXACT, 0, TM_CMD_GROUP_EXPANSION},
    {"\003MAC", EXACT, 0, TM_CMD_GROUP_ENCO},  {"\003PAC", EXACT, 0, TM_CMD_GROUP_ENCO},
    {"\003ENCO", EXACT, 0, TM_CMD_GROUP_ENCO}, {"\003ALL", EXACT, 0, TM_CMD_GROUP_ALL},
    END_K,
};
const utlKeywordT tmCmdTypes_g[] = {
    {"\001FULL", EXACT, 0, TM_CMD_TYPE_FULL}, {"\001BASIC", EXACT, 0, TM_CMD_TYPE_BASIC}, END_K};
const utlKeywordT tmCmdContinuous_g[] = {{"\004CONTINUOUS", EXACT, 0, TM_CMD_TIME_CONTINUOUS}, END_K};
const utlKeywordT tmCmdPortAll_g[] = {{"\003ALL", EXACT, 0, TM_CMD_PORT_ALL}, END_K};
const utlKeywordT tmCmdFabrics_g[] = {
    {"\002FRONT", EXACT, 0, TM_CMD_FABRIC_FRONT}, {"\002LEFT", EXACT, 0, TM_CMD_FABRIC_LEFT},
    {"\002RIGHT", EXACT, 0, TM_CMD_FABRIC_RIGHT}, {"\002BOTH", EXACT, 0, TM_CMD_FABRIC_BOTH},
    END_K,
};

const utlCmdEntryT tmCmdEnableTable_g[] = {
    entry_f("\012AUTOBURNIN", MANAGER_f, nullptr, &ENABLE_AUTOBURNIN_f),
    entry_f("\002CABLE", MANAGER_f, "Run the cable diagnostic of switch ports", &ENABLE_CABLE_f),
    entry_f("\002DEVICE", MANAGER_f, "Test a device slot", &ENABLE_DEVICE_f),
    entry_f("\002DMA", MANAGER_f, "Start the DMA stress test", &ENABLE_DMA_f),
    entry_f("\001INTERFACE", MANAGER_f, "Start loopback tests of an interface or group", &ENABLE_INTERFACE_f),
    entry_f("\001LED", MANAGER_f, "Drive the LEDs with a test pattern", &ENABLE_LED_f),
    entry_f("\001PCI", MANAGER_f, "Start the PCI stress test", &ENABLE_PCI_f),
    entry_f("\001RAM", MANAGER_f, "Start the RAM stress test", &ENABLE_RAM_f),
    END_f,
};

const utlCmdEntryT tmCmdDisableTable_g[] = {
    entry_f("\012AUTOBURNIN", MANAGER_f, "Cancel the automated factory test", &DISABLE_AUTOBURNIN_f),
    entry_f("\002CABLE", MANAGER_f, "Stop the cable diagnostics", &DISABLE_CABLE_f),
    entry_f("\002DMA", MANAGER_f, "Stop the DMA stress test", &DISABLE_DMA_f),
    entry_f("\001INTERFACE", MANAGER_f, "Stop the tests of an interface or group", &DISABLE_INTERFACE_f),
    entry_f("\001LED", MANAGER_f, "Stop the LED test", &DISABLE_LED_f),
    entry_f("\001PCI", MANAGER_f, "Stop the PCI stress test", &DISABLE_PCI_f),
    entry_f("\001RAM", MANAGER_f, "Stop the RAM stress test", &DISABLE_RAM_f),
    END_f,
};

const utlCmdEntryT tmCmdResetTable_g[] = {
    entry_f("\002CABLE", MANAGER_f, "Clear the cable diagnostics' results", &RESET_CABLE_f),
    entry_f("\002DMA", MANAGER_f, "Clear the DMA stress test's results", &RESET_DMA_f),
    entry_f("\001INTERFACE", MANAGER_f, "Clear the interface tests' results", &RESET_INTERFACE_f),
    entry_f("\001PCI", MANAGER_f, "Clear the PCI stress test's results", &RESET_PCI_f),
    entry_f("\001RAM", MANAGER_f, "Clear the RAM stress test's results", &RESET_RAM_f),
    END_f,
};

const utlCmdEntryT tmCmdShowTable_g[] = {
    {"\000", EXACT, USER_f, ALONE_f, TM_f, "Display the state of the interface tests", tmCmdShowAll},
    entry_f("\002CABLE", USER_f, "Display the cable diagnostics' results", &SHOW_CABLE_f),
    entry_f("\002COUNTERS", USER_f, "Display the interface tests' counters", &SHOW_COUNTERS_f),
    entry_f("\002DMA", USER_f, "Display the DMA stress test", &SHOW_DMA_f),
    entry_f("\001FULL", USER_f, "Display the interface tests' counters", &SHOW_FULL_f),
    entry_f("\001INTERFACE", USER_f, "Display the tests of an interface or group", &SHOW_INTERFACE_f),
    entry_f("\001PCI", USER_f, "Display the PCI stress test", &SHOW_PCI_f),
    entry_f("\001RAM", USER_f, "Display the RAM stress test", &SHOW_RAM_f),
    END_f,
};

const utlCmdEntryT tmCmdSetTable_g[] = {
    entry_f("\001FABRIC", MANAGER_f, "Run the self test of the switch fabric", &SET_FABRIC_f),
    END_f,
};

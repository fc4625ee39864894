// The ring protection commands' tables: the parameter descriptors and
// their keyword values, the records of ADD, CREATE, DELETE, DESTROY,
// DISABLE and PURGE ZOLT, and the tables that follow ZOLT= under ENABLE,
// SET and SHOW.
#include "swicmd.h"
#include "utlval.h"
#include "zolt.h"
#include "zoltcmd.h"
#include "zoltcmdint.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t RECORD = UTL_CMD_KIND_RECORD;
constexpr uint8_t STRICT = UTL_CMD_KIND_HANDLER_END;
constexpr uint8_t T_PERIOD = 46;
constexpr uint32_t CLASSES = UTL_CMD_PARAM_CHAR_CLASSES;
// Letters, digits, "-" and "_": the word characters of a name.
constexpr uint32_t NAME_CLASS = 0x100;
constexpr uint32_t TEXT_MAX = 256;
constexpr utlCmdEntryT END{nullptr, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlKeywordT END_K{nullptr, 0, 0, 0};

constexpr utlKeywordT MODE_VALUES[] = {{"\004MASTER", EXACT, 0, ZOLT_MODE_MASTER},
                                       {"\004TRANSIT", EXACT, 0, ZOLT_MODE_TRANSIT}, END_K};
constexpr utlKeywordT TYPE_VALUES[] = {{"\004PRIMARY", EXACT, 0, ZOLT_CMD_TYPE_PRIMARY},
                                       {"\004SECONDARY", EXACT, 0, ZOLT_CMD_TYPE_SECONDARY}, END_K};
constexpr utlKeywordT TRAP_VALUES[] = {{"\003ENABLED", EXACT, 0, ZOLT_TRAP_ENABLED},
                                       {"\002DISABLED", EXACT, 0, ZOLT_TRAP_DISABLED}, END_K};
constexpr utlKeywordT DEBUG_VALUES[] = {{"\003INFO", EXACT, 0, ZOLT_DEBUG_INFO},  {"\003MSG", EXACT, 0, ZOLT_DEBUG_MSG},
                                        {"\003PKT", EXACT, 0, ZOLT_DEBUG_PKT},    {"\003STATE", EXACT, 0, ZOLT_DEBUG_STATE},
                                        {"\003ALL", EXACT, 0, ZOLT_DEBUG_ALL},    END_K};
constexpr utlKeywordT OUTPUT_VALUES[] = {{"\003CONSOLE", EXACT, 0, ZOLT_DEBUG_OUTPUT_DEFAULT}, END_K};
constexpr utlKeywordT TIMEOUT_VALUES[] = {{"\004NONE", EXACT, 0, 0}, END_K};

constexpr utlCmdPeriodLimitsT HELLO_LIMITS{UTL_CMD_PERIOD_MS, 100, 32767000};
constexpr utlCmdPeriodLimitsT FAILOVER_LIMITS{UTL_CMD_PERIOD_MS, 200, 65535000};

constexpr const char *NAME_HELP = "The name of the ZOLT instance";

constexpr utlCmdParamT ZOLT_P{"\004ZOLT", EXACT, 0, T_STRING, ZOLT_ITEM_NAME, REQUIRED | CLASSES, NAME_CLASS, 0,
                              TEXT_MAX, NAME_HELP, nullptr};
constexpr utlCmdParamT ZOLT_OPTIONAL_P{"\004ZOLT", EXACT, 0, T_STRING, ZOLT_ITEM_NAME, CLASSES, NAME_CLASS, 0,
                                       TEXT_MAX, NAME_HELP, nullptr};
constexpr utlCmdParamT PURGE_ZOLT_P{"\004ZOLT", EXACT, 0, T_FLAG, ZOLT_ITEM_NAME, NO_VALUE, 0, 0, 0,
                                    "Destroy all ZOLT instances", nullptr};
constexpr utlCmdParamT DATAVLAN_P{"\004DATAVLAN", EXACT, 0, T_STRING, ZOLT_ITEM_VLAN, REQUIRED, 0, 0, TEXT_MAX,
                                  "A VLAN that requires protection from loops", nullptr};
constexpr utlCmdParamT CONTROLVLAN_P{"\003CONTROLVLAN", EXACT, 0, T_STRING, ZOLT_ITEM_VLAN, REQUIRED, 0, 0,
                                     TEXT_MAX, "A VLAN that passes ZOLT messages between Master and Transit nodes",
                                     nullptr};
constexpr utlCmdParamT MODE_P{"\003MODE", EXACT, 0, T_KEYWORD, ZOLT_ITEM_MODE, REQUIRED, MODE_VALUES, 0, 0,
                              "Whether the ZOLT instance is a Master node or a Transit node", nullptr};
constexpr utlCmdParamT PRIMARYPORT_P{"\003PRIMARYPORT", EXACT, 0, T_CUSTOM, ZOLT_ITEM_PORT, REQUIRED,
                                     switchCmdPortListParse, 0, 0,
                                     "A ring port on Master that transmits the health check packets", nullptr};
constexpr utlCmdParamT HELLOTIME_P{"\002HELLOTIME", EXACT, 0, T_PERIOD, ZOLT_ITEM_HELLOTIME, REQUIRED, &HELLO_LIMITS,
                                   0, 0, "Time(secs|ms) between transmission of health check packets", nullptr};
constexpr utlCmdParamT FAILOVERTIME_P{"\002FAILOVERTIME", EXACT, 0, T_PERIOD, ZOLT_ITEM_FAILOVERTIME, REQUIRED,
                                      &FAILOVER_LIMITS, 0, 0,
                                      "Time(secs|ms) between sending HC packet and declaring ring break", nullptr};
constexpr utlCmdParamT RINGFLAPTIME_P{"\002RINGFLAPTIME", EXACT, 0, T_DECIMAL, ZOLT_ITEM_RINGFLAPTIME,
                                      RANGE | REQUIRED, 0, 0, 65535,
                                      "Time(secs) Master node must stay in a failed state", nullptr};
constexpr utlCmdParamT TRAP_P{"\002TRAP", EXACT, 0, T_KEYWORD, ZOLT_ITEM_TRAP, REQUIRED, TRAP_VALUES, 0, 0,
                              "Whether send SNMP trap when the ZOLT instance changes state", nullptr};
constexpr utlCmdParamT DEBUG_P{"\003DEBUG", EXACT, 0, T_KEYWORD_LIST, ZOLT_ITEM_DEBUG, REQUIRED, DEBUG_VALUES, 0, 0,
                               "Debugging mode for ZOLT instance", nullptr};
constexpr utlCmdParamT OUTPUT_P{"\003OUTPUT", EXACT, 0, T_KEYWORD, ZOLT_ITEM_OUTPUT, REQUIRED, OUTPUT_VALUES, 0, 0,
                                "Device that receives debugging information", nullptr};
constexpr utlCmdParamT TIMEOUT_P{"\005TIMEOUT", EXACT, 0, T_KEYWORD_OR_DECIMAL, ZOLT_ITEM_TIMEOUT, RANGE | REQUIRED,
                                 TIMEOUT_VALUES, 1, 4000000000u, "Time(secs) for debugging enabled", nullptr};
constexpr utlCmdParamT PORT_P{"\002PORT", EXACT, 0, T_CUSTOM, ZOLT_ITEM_PORT, REQUIRED, switchCmdPortListParse, 0, 0,
                              "An Ethernet switch port", nullptr};
constexpr utlCmdParamT TYPE_P{"\002TYPE", EXACT, 0, T_KEYWORD, ZOLT_ITEM_TYPE, REQUIRED, TYPE_VALUES, 0, 0,
                              "Whether a primary port or a secondary port", nullptr};

constexpr utlCmdParamT ADD_PARAMS[] = {ZOLT_P, DATAVLAN_P, END_P};
constexpr utlCmdParamT CREATE_PARAMS[] = {ZOLT_P,      MODE_P,         CONTROLVLAN_P,  PRIMARYPORT_P,
                                          HELLOTIME_P, FAILOVERTIME_P, RINGFLAPTIME_P, TRAP_P,
                                          END_P};
constexpr utlCmdParamT NAME_PARAMS[] = {ZOLT_P, END_P};
constexpr utlCmdParamT DISABLE_PARAMS[] = {ZOLT_P, DEBUG_P, END_P};
constexpr utlCmdParamT PURGE_PARAMS[] = {PURGE_ZOLT_P, END_P};
constexpr utlCmdParamT ENABLE_DEBUG_PARAMS[] = {DEBUG_P, OUTPUT_P, TIMEOUT_P, END_P};
constexpr utlCmdParamT SET_PARAMS[] = {HELLOTIME_P, FAILOVERTIME_P, RINGFLAPTIME_P, TRAP_P, END_P};
constexpr utlCmdParamT SET_PORT_PARAMS[] = {PORT_P, TYPE_P, END_P};

constexpr utlCmdRecordT ENABLE_DEBUG{"", ENABLE_DEBUG_PARAMS, zoltCmdParamsKeepName, zoltCmdItemHandler,
                                     zoltCmdEnableDebug, nullptr};
constexpr utlCmdRecordT SET{"", SET_PARAMS, zoltCmdParamsKeepName, zoltCmdItemHandler, zoltCmdSet, nullptr};
constexpr utlCmdRecordT SET_PORT{"", SET_PORT_PARAMS, zoltCmdParamsKeepName, zoltCmdItemHandler, zoltCmdSetPortType,
                                 nullptr};

constexpr utlCmdEntryT handler(const char *name, utlCmdHandlerT target)
{
    return {name, EXACT, 0, STRICT, 0, nullptr, target};
}
constexpr utlCmdEntryT record(const char *name, const utlCmdRecordT *target)
{
    return {name, EXACT, 0, RECORD, 0, nullptr, target};
}

// ENABLE ZOLT=name [DEBUG=modes [OUTPUT=CONSOLE] [TIMEOUT=...]]
constexpr utlCmdEntryT ENABLE_NEXT[] = {handler("", zoltCmdEnable), record("\003DEBUG", &ENABLE_DEBUG),
                                        record("\003OUTPUT", &ENABLE_DEBUG), record("\005TIMEOUT", &ENABLE_DEBUG),
                                        END};

// SET ZOLT=name {HELLOTIME|FAILOVERTIME|RINGFLAPTIME|TRAP}=... or PORT=... TYPE=...
constexpr utlCmdEntryT SET_NEXT[] = {
    handler("", zoltCmdSetBare),          record("\002HELLOTIME", &SET), record("\002FAILOVERTIME", &SET),
    record("\002RINGFLAPTIME", &SET),     record("\002TRAP", &SET),      record("\002PORT", &SET_PORT),
    record("\002TYPE", &SET_PORT),        END,
};

// SHOW ZOLT[=name] [COUNTER|DEBUG]
constexpr utlCmdEntryT SHOW_NEXT[] = {handler("", zoltCmdShow), handler("\003COUNTER", zoltCmdShowCounter),
                                      handler("\003DEBUG", zoltCmdShowDebug), END};

}  // namespace

const utlCmdRecordT zoltCmdAddRecord_g{"ADD ZOLT", ADD_PARAMS, zoltCmdParamsInit, zoltCmdItemHandler,
                                       zoltCmdAddDataVlan, nullptr};
const utlCmdRecordT zoltCmdCreateRecord_g{"CREATE ZOLT", CREATE_PARAMS, zoltCmdParamsInit, zoltCmdItemHandler,
                                          zoltCmdCreate, nullptr};
const utlCmdRecordT zoltCmdDeleteRecord_g{"DELETE ZOLT", ADD_PARAMS, zoltCmdParamsInit, zoltCmdItemHandler,
                                          zoltCmdDeleteDataVlan, nullptr};
const utlCmdRecordT zoltCmdDestroyRecord_g{"DESTROY ZOLT", NAME_PARAMS, zoltCmdParamsInit, zoltCmdItemHandler,
                                           zoltCmdDestroy, nullptr};
const utlCmdRecordT zoltCmdDisableRecord_g{"DISABLE ZOLT", DISABLE_PARAMS, zoltCmdParamsInit, zoltCmdItemHandler,
                                           zoltCmdDisable, nullptr};
const utlCmdRecordT zoltCmdPurgeRecord_g{"PURGE ZOLT", PURGE_PARAMS, zoltCmdParamsInit, zoltCmdItemHandler,
                                         zoltCmdPurge, nullptr};
const utlCmdValueTableT zoltCmdEnableValue_g{"ENABLE ZOLT", &ZOLT_P, zoltCmdNameStore, ENABLE_NEXT};
const utlCmdValueTableT zoltCmdSetValue_g{"SET ZOLT", &ZOLT_P, zoltCmdNameStore, SET_NEXT};
const utlCmdValueTableT zoltCmdShowValue_g{"SHOW ZOLT", &ZOLT_OPTIONAL_P, zoltCmdNameStore, SHOW_NEXT};

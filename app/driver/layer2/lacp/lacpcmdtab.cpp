// The LACP commands' tables: parameter descriptors and keyword values, the
// records of ADD, DELETE, DISABLE, ENABLE, PURGE, RESET and SET LACP, and
// the keyword tables under SET LACP and SHOW LACP.
#include "lacp.h"
#include "lacpcmdint.h"
#include "swicmd.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t RECORD = UTL_CMD_KIND_RECORD;
constexpr uint8_t STRICT = UTL_CMD_KIND_HANDLER_END;
constexpr utlCmdEntryT END{nullptr, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlKeywordT END_K{nullptr, 0, 0, 0};

constexpr utlKeywordT DEBUG_VALUES[] = {
    {"\003ALL", EXACT, 0, LACP_DEBUG_OPT_ALL},         {"\003PACKET", EXACT, 0, LACP_DEBUG_OPT_PACKET},
    {"\003STATE", EXACT, 0, LACP_DEBUG_OPT_STATE},     {"\003MSG", EXACT, 0, LACP_DEBUG_OPT_MSG},
    {"\003TRACE", EXACT, 0, LACP_DEBUG_OPT_TRACE},     {"\003DEV", EXACT, 0, LACP_DEBUG_OPT_DEV},
    {"\003PERSISTENT", EXACT, 0, LACP_DEBUG_OPT_PERSISTENT}, END_K};
constexpr utlKeywordT THRASHACTION_VALUES[] = {{"\004NONE", EXACT, 0, 0},        {"\002LEARNDISABLE", EXACT, 0, 1},
                                               {"\002PORTDISABLE", EXACT, 0, 2}, {"\004VLANDISABLE", EXACT, 0, 3},
                                               {"\005LINKDOWN", EXACT, 0, 4},    END_K};
constexpr utlKeywordT THRASHTIMEOUT_VALUES[] = {{"\004NONE", EXACT, 0, 0}, END_K};

constexpr utlCmdParamT PORT_P{"\002PORT", EXACT, 0, T_CUSTOM, LACP_P_PORT, REQUIRED, switchCmdPortListParse, 0, 0,
                              "Specifies the ports whose parameters are to be modified", nullptr};
constexpr utlCmdParamT DELETE_PORT_P{"\002PORT", EXACT, 0, T_CUSTOM, LACP_P_PORT, REQUIRED, switchCmdPortListParse,
                                     0, 0, "Specifies switch ports to be deleted from LACP's control", nullptr};
constexpr utlCmdParamT SET_PORT_P{"\002PORT", EXACT, 0, T_CUSTOM, LACP_P_PORT, 0, switchCmdPortListParse, 0, 0,
                                  "Specifies the ports whose parameters are to be modified", nullptr};
constexpr utlCmdParamT RESET_PORT_P{"\002PORT", EXACT, 0, T_CUSTOM, LACP_P_PORT, 0, switchCmdPortListParse, 0, 0,
                                    "Specifies the ports whose parameters are to be reset", nullptr};
constexpr utlCmdParamT SHOW_PORT_P{"\002PORT", EXACT, 0, T_CUSTOM, LACP_P_PORT, 0, switchCmdPortListParse, 0, 0,
                                   "Displays LACP information about specific or all switch ports", nullptr};
constexpr utlCmdParamT ADMINKEY_P{"\003ADMINKEY", EXACT, 0, T_DECIMAL, LACP_P_ADMINKEY, RANGE | REQUIRED, 0, 0,
                                  65535, "Specifies the Admin LACP port key", nullptr};
constexpr utlCmdParamT PORT_PRIORITY_P{"\004PRIORITY", EXACT, 0, T_DECIMAL, LACP_P_PRIORITY, RANGE | REQUIRED, 0, 0,
                                       65535, "Specifies the LACP port priority", nullptr};
constexpr utlCmdParamT SYSTEM_PRIORITY_P{"\004PRIORITY", EXACT, 0, T_DECIMAL, LACP_P_PRIORITY, RANGE | REQUIRED, 0,
                                         0, 65535, "Specifies the LACP system priority", nullptr};
constexpr utlCmdParamT MODE_P{"\003MODE", EXACT, 0, T_KEYWORD, LACP_P_MODE, REQUIRED, lacpCmdModeKeywords_g, 0, 0,
                              "Whether port runs in LACP passive or active mode", nullptr};
constexpr utlCmdParamT PERIODIC_P{"\003PERIODIC", EXACT, 0, T_KEYWORD, LACP_P_PERIODIC, REQUIRED,
                                  lacpCmdPeriodicKeywords_g, 0, 0,
                                  "Rate LACP port receives LACPDU update messages from partner port", nullptr};
constexpr utlCmdParamT THRASHACTION_P{"\007THRASHACTION", EXACT, 0, T_KEYWORD, LACP_P_THRASHACTION, REQUIRED,
                                      THRASHACTION_VALUES, 0, 0,
                                      "The address learn thrash action of LACP's trunk groups", nullptr};
constexpr utlCmdParamT THRASHTIMEOUT_P{"\007THRASHTIMEOUT", EXACT, 0, T_KEYWORD_OR_DECIMAL, LACP_P_THRASHTIMEOUT,
                                       RANGE | REQUIRED, THRASHTIMEOUT_VALUES, 1, 86400,
                                       "The address learn thrash timeout of LACP's trunk groups", nullptr};
constexpr utlCmdParamT RESET_COUNTER_P{"\003COUNTER", EXACT, 0, T_FLAG, LACP_P_COUNTER, NO_VALUE, 0, 0, 0,
                                       "Reset LACP counters for specified ports", nullptr};
constexpr utlCmdParamT SHOW_COUNTER_P{"\003COUNTER", EXACT, 0, T_FLAG, LACP_P_COUNTER, NO_VALUE, 0, 0, 0,
                                      "Displays LACP counters for specified or all switch ports", nullptr};
constexpr utlCmdParamT ENABLE_DEBUG_P{"\003DEBUG", EXACT, 0, T_KEYWORD_LIST, LACP_P_DEBUG, REQUIRED, DEBUG_VALUES, 0,
                                      0, "Enable the LACP debugging process", nullptr};
constexpr utlCmdParamT DISABLE_DEBUG_P{"\003DEBUG", EXACT, 0, T_KEYWORD_LIST, LACP_P_DEBUG, REQUIRED, DEBUG_VALUES, 0,
                                       0, "Disable the LACP debugging process", nullptr};

// A record's line starts at the keyword that chose it: LACP itself.
constexpr utlCmdParamT LACP_KEYWORD_P{"\004LACP", EXACT, 0, T_FLAG, LACP_P_LACP, NO_VALUE, 0, 0, 0,
                                      "Link aggregation (LACP)", nullptr};

constexpr utlCmdParamT ADD_PARAMS[] = {LACP_KEYWORD_P, PORT_P, ADMINKEY_P, PORT_PRIORITY_P, MODE_P, PERIODIC_P, END_P};
constexpr utlCmdParamT DELETE_PARAMS[] = {LACP_KEYWORD_P, DELETE_PORT_P, END_P};
constexpr utlCmdParamT ENABLE_PARAMS[] = {LACP_KEYWORD_P, ENABLE_DEBUG_P, END_P};
constexpr utlCmdParamT DISABLE_PARAMS[] = {LACP_KEYWORD_P, DISABLE_DEBUG_P, END_P};
constexpr utlCmdParamT PURGE_PARAMS[] = {LACP_KEYWORD_P, END_P};
constexpr utlCmdParamT RESET_PARAMS[] = {LACP_KEYWORD_P, RESET_PORT_P, RESET_COUNTER_P, END_P};
constexpr utlCmdParamT SET_PORT_PARAMS[] = {SET_PORT_P, ADMINKEY_P, PORT_PRIORITY_P, MODE_P, PERIODIC_P, END_P};
constexpr utlCmdParamT SET_PARAMS[] = {SYSTEM_PRIORITY_P, THRASHACTION_P, THRASHTIMEOUT_P, END_P};
constexpr utlCmdParamT SHOW_PORT_PARAMS[] = {SHOW_PORT_P, SHOW_COUNTER_P, END_P};

constexpr utlCmdRecordT SET_PORT{"SET LACP PORT", SET_PORT_PARAMS, lacpCmdParamsInit, lacpCmdItemHandler,
                                 lacpCmdSetPortPostHandler, nullptr};
constexpr utlCmdRecordT SET{"SET LACP", SET_PARAMS, lacpCmdParamsInit, lacpCmdItemHandler, lacpCmdSetPostHandler,
                            nullptr};
constexpr utlCmdRecordT SHOW_PORT{"SHOW LACP PORT", SHOW_PORT_PARAMS, lacpCmdParamsInit, lacpCmdItemHandler,
                                  lacpCmdShowPortPostHandler, nullptr};

constexpr utlCmdEntryT record(const char *name, const utlCmdRecordT *target, const char *help)
{
    return {name, EXACT, 0, RECORD, 0, help, target};
}
constexpr utlCmdEntryT handler(const char *name, utlCmdHandlerT target, const char *help)
{
    return {name, EXACT, 0, STRICT, 0, help, target};
}

}  // namespace

const utlKeywordT lacpCmdModeKeywords_g[] = {{"\003PASSIVE", EXACT, 0, 0}, {"\004ACTIVE", EXACT, 0, 1}, END_K};
const utlKeywordT lacpCmdPeriodicKeywords_g[] = {{"\003FAST", EXACT, 0, 0}, {"\003SLOW", EXACT, 0, 1}, END_K};

const utlCmdRecordT lacpCmdAddRecord_g{"ADD LACP", ADD_PARAMS, lacpCmdParamsInit, lacpCmdItemHandler,
                                       lacpCmdAddPostHandler, nullptr};
const utlCmdRecordT lacpCmdDeleteRecord_g{"DELETE LACP", DELETE_PARAMS, lacpCmdParamsInit, lacpCmdItemHandler,
                                          lacpCmdDeletePostHandler, nullptr};
const utlCmdRecordT lacpCmdDisableRecord_g{"DISABLE LACP", DISABLE_PARAMS, lacpCmdParamsInit, lacpCmdItemHandler,
                                           lacpCmdDisablePostHandler, nullptr};
const utlCmdRecordT lacpCmdEnableRecord_g{"ENABLE LACP", ENABLE_PARAMS, lacpCmdParamsInit, lacpCmdItemHandler,
                                          lacpCmdEnablePostHandler, nullptr};
const utlCmdRecordT lacpCmdPurgeRecord_g{"PURGE LACP", PURGE_PARAMS, lacpCmdParamsInit, lacpCmdItemHandler,
                                         lacpCmdPurgePostHandler, nullptr};
const utlCmdRecordT lacpCmdResetRecord_g{"RESET LACP", RESET_PARAMS, lacpCmdParamsInit, lacpCmdItemHandler,
                                         lacpCmdResetPortPostHandler, nullptr};

// SET LACP PORT[=list] ... and SET LACP {PRIORITY|THRASHACTION|THRASHTIMEOUT}=...
const utlCmdEntryT lacpCmdSetTable_g[] = {
    record("\002PORT", &SET_PORT, "Modify LACP port parameters"),
    record("\004PRIORITY", &SET, "Set the LACP system priority"),
    record("\007THRASHACTION", &SET, "Set the address learn thrash action of LACP's trunk groups"),
    record("\007THRASHTIMEOUT", &SET, "Set the address learn thrash timeout of LACP's trunk groups"),
    END,
};

// SHOW LACP, SHOW LACP PORT[=list] [COUNTER], SHOW LACP TRUNK
const utlCmdEntryT lacpCmdShowTable_g[] = {
    handler("", lacpCmdShowPostHandler, "Display LACP status, ports, counters or current trunks"),
    record("\002PORT", &SHOW_PORT, "Displays LACP information about specific or all switch ports"),
    handler("\002TRUNK", lacpCmdShowTrunkPostHandler, "Displays currently dynamically configured trunks"),
    END,
};

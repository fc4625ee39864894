// The STP commands' tables: the parameter descriptors and their keyword
// values, the records of ADD, CREATE, DELETE, DESTROY, PURGE and RESET STP,
// and the keyword tables that follow STP= under DISABLE, ENABLE, SET and
// SHOW.
#include "stp.h"
#include "stpcmdint.h"
#include "swicmd.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t STP = STP_MODULE_ID;
constexpr uint8_t RECORD = UTL_CMD_KIND_RECORD;
constexpr uint8_t VALUE = UTL_CMD_KIND_VALUE_TABLE;
constexpr uint8_t STRICT = UTL_CMD_KIND_HANDLER_END;
constexpr uint32_t CLASSES = UTL_CMD_PARAM_CHAR_CLASSES;
// Letters, digits, "-" and "_": the word characters of a name.
constexpr uint32_t NAME_CLASS = 0x100;
constexpr utlCmdEntryT END{nullptr, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlKeywordT END_K{nullptr, 0, 0, 0};

constexpr utlKeywordT DEBUG_VALUES[] = {{"\003ALL", EXACT, 0, 7},
                                        {"\003MSG", EXACT, 0, 1},
                                        {"\003PKT", EXACT, 0, 2},
                                        {"\003STATE", EXACT, 0, 4},
                                        {"\002PCTEST", EXACT, 0, 0x8000},
                                        END_K};
constexpr utlKeywordT OUTPUT_VALUES[] = {{"\003CONSOLE", EXACT, 0, 16}, END_K};
constexpr utlKeywordT TIMEOUT_VALUES[] = {{"\004NONE", EXACT, 0, 0}, END_K};
constexpr utlKeywordT MODE_VALUES[] = {{"\003STANDARD", EXACT, 0, 0}, {"\003RAPID", EXACT, 0, 1}, END_K};
constexpr utlKeywordT RSTPTYPE_VALUES[] = {{"\004NORMAL", EXACT, 0, 2}, {"\004STPCOMPATIBLE", EXACT, 0, 0}, END_K};
constexpr utlKeywordT EDGEPORT_VALUES[] = {{"\002NO", EXACT, 0, 0},  {"\003YES", EXACT, 0, 1},
                                           {"\001FALSE", EXACT, 0, 0}, {"\001TRUE", EXACT, 0, 1},
                                           {"\003OFF", EXACT, 0, 0}, {"\002ON", EXACT, 0, 1},
                                           END_K};
constexpr utlKeywordT PTP_VALUES[] = {{"\001AUTO", EXACT, 0, 2}, {"\002NO", EXACT, 0, 0},  {"\003YES", EXACT, 0, 1},
                                      {"\001FALSE", EXACT, 0, 0}, {"\001TRUE", EXACT, 0, 1}, {"\003OFF", EXACT, 0, 0},
                                      {"\002ON", EXACT, 0, 1},   END_K};

constexpr const char *STP_HELP = "The name of the STP";

// STP=: required under ADD, CREATE, DELETE, DESTROY and RESET, optional
// (ALL when left out) under DISABLE, ENABLE, SET and SHOW.
constexpr utlCmdParamT STP_P{"\003STP", EXACT, 0, T_STRING, STP_P_STP, REQUIRED | CLASSES, NAME_CLASS, 0, 256,
                             STP_HELP, nullptr};
constexpr utlCmdParamT STP_OPTIONAL_P{"\003STP", EXACT, 0, T_STRING, STP_P_STP, CLASSES, NAME_CLASS, 0, 256,
                                      STP_HELP, nullptr};
constexpr utlCmdParamT PURGE_STP_P{"\003STP", EXACT, 0, T_DECIMAL, STP_P_STP, NO_VALUE, 0, 0, 0,
                                   "Destroy all user created STPs, and reinitialise the default STP", nullptr};
constexpr utlCmdParamT VLAN_P{"\004VLAN", EXACT, 0, T_STRING, STP_P_VLAN, REQUIRED | CLASSES, NAME_CLASS, 0, 0,
                              "The name or VID of the VLAN", nullptr};
constexpr utlCmdParamT PORT_P{"\002PORT", EXACT, 0, T_CUSTOM, STP_P_PORT, REQUIRED, switchCmdPortListParse, 0, 0,
                              "The ports, or ALL", nullptr};
constexpr utlCmdParamT SHOW_PORT_P{"\002PORT", EXACT, 0, T_CUSTOM, STP_P_PORT, 0, switchCmdPortListParse, 0, 0,
                                   "The ports to display, or ALL", nullptr};
constexpr utlCmdParamT DEBUG_P{"\003DEBUG", EXACT, 0, T_KEYWORD, STP_P_DEBUG, REQUIRED, DEBUG_VALUES, 0, 0,
                               "The STP debugging options", nullptr};
constexpr utlCmdParamT OUTPUT_P{"\003OUTPUT", EXACT, 0, T_KEYWORD, STP_P_OUTPUT, REQUIRED, OUTPUT_VALUES, 0, 0,
                                "Send the debugging output to the console", nullptr};
constexpr utlCmdParamT TIMEOUT_P{"\005TIMEOUT", EXACT, 0, T_KEYWORD_OR_DECIMAL, STP_P_TIMEOUT, RANGE | REQUIRED,
                                 TIMEOUT_VALUES, 1, 4000000000u, "Seconds after which debugging stops", nullptr};

constexpr utlCmdParamT number(const char *keyword, uint8_t id, uint32_t low, uint32_t high, const char *help)
{
    return {keyword, EXACT, 0, T_DECIMAL, id, RANGE | REQUIRED, 0, low, high, help, nullptr};
}
constexpr utlCmdParamT keyword(const char *name, uint8_t id, const utlKeywordT *values, const char *help)
{
    return {name, EXACT, 0, T_KEYWORD, id, REQUIRED, values, 0, 0, help, nullptr};
}

constexpr utlCmdParamT FORWARDDELAY_P =
    number("\002FORWARDDELAY", STP_P_FORWARDDELAY, 4, 30, "Seconds spent in each of Listening and Learning");
constexpr utlCmdParamT HELLOTIME_P =
    number("\002HELLOTIME", STP_P_HELLOTIME, 1, 10, "Seconds between configuration BPDUs of the root");
constexpr utlCmdParamT MAXAGE_P = number("\002MAXAGE", STP_P_MAXAGE, 6, 40, "Seconds a BPDU's information is kept");
constexpr utlCmdParamT PRIORITY_P = number("\004PRIORITY", STP_P_PRIORITY, 0, 65535, "The bridge priority");
constexpr utlCmdParamT PATHCOST_P = number("\002PATHCOST", STP_P_PATHCOST, 1, 200000000, "The port's path cost");
constexpr utlCmdParamT PORTPRIORITY_P =
    number("\007PORTPRIORITY", STP_P_PORTPRIORITY, 0, 255, "The port's priority");
constexpr utlCmdParamT MODE_P = keyword("\003MODE", STP_P_MODE, MODE_VALUES, "Standard or rapid spanning tree");
constexpr utlCmdParamT RSTPTYPE_P =
    keyword("\004RSTPTYPE", STP_P_RSTPTYPE, RSTPTYPE_VALUES, "The protocol version of a rapid STP");
constexpr utlCmdParamT EDGEPORT_P =
    keyword("\004EDGEPORT", STP_P_EDGEPORT, EDGEPORT_VALUES, "Whether the port is an edge port");
constexpr utlCmdParamT PTP_P = keyword("\003PTP", STP_P_PTP, PTP_VALUES, "Whether the port's link is point to point");

constexpr utlCmdParamT ADD_PARAMS[] = {STP_P, VLAN_P, END_P};
constexpr utlCmdParamT NAME_PARAMS[] = {STP_P, END_P};
constexpr utlCmdParamT PURGE_PARAMS[] = {PURGE_STP_P, END_P};
constexpr utlCmdParamT ENABLE_DEBUG_PARAMS[] = {DEBUG_P, PORT_P, OUTPUT_P, TIMEOUT_P, END_P};
constexpr utlCmdParamT SET_PARAMS[] = {FORWARDDELAY_P, HELLOTIME_P, MAXAGE_P, PRIORITY_P, MODE_P, RSTPTYPE_P, END_P};
constexpr utlCmdParamT SET_PORT_PARAMS[] = {PATHCOST_P, PORTPRIORITY_P, EDGEPORT_P, PTP_P, END_P};

constexpr utlCmdRecordT ENABLE_DEBUG{"", ENABLE_DEBUG_PARAMS, stpCmdEnableDebugBegin, stpCmdParamStore,
                                     stpCmdEnableDebug, nullptr};
constexpr utlCmdRecordT SET{"", SET_PARAMS, stpCmdSetBegin, stpCmdParamStore, stpCmdSet, nullptr};
constexpr utlCmdRecordT SET_PORT{"", SET_PORT_PARAMS, stpCmdSetPortBegin, stpCmdParamStore, stpCmdSetPort, nullptr};

constexpr utlCmdEntryT handler(const char *name, utlCmdHandlerT target)
{
    return {name, EXACT, 0, STRICT, 0, nullptr, target};
}
constexpr utlCmdEntryT record(const char *name, const utlCmdRecordT *target)
{
    return {name, EXACT, 0, RECORD, 0, nullptr, target};
}
constexpr utlCmdEntryT value(const char *name, const utlCmdValueTableT *target)
{
    return {name, EXACT, 0, VALUE, 0, nullptr, target};
}

// DISABLE STP[=name] ...
constexpr utlCmdEntryT DISABLE_PORT_NEXT[] = {handler("", stpCmdDisablePort), END};
constexpr utlCmdEntryT DISABLE_DEBUG_PORT_NEXT[] = {handler("", stpCmdDisableDebugPort), END};
constexpr utlCmdValueTableT DISABLE_PORT{"", &PORT_P, stpCmdPortStore, DISABLE_PORT_NEXT};
constexpr utlCmdValueTableT DISABLE_DEBUG_PORT{"", &PORT_P, stpCmdPortStore, DISABLE_DEBUG_PORT_NEXT};
constexpr utlCmdEntryT DISABLE_DEBUG_NEXT[] = {handler("", stpCmdDisableDebug), value("\002PORT", &DISABLE_DEBUG_PORT),
                                               END};
constexpr utlCmdValueTableT DISABLE_DEBUG{"", &DEBUG_P, stpCmdDebugStore, DISABLE_DEBUG_NEXT};
constexpr utlCmdEntryT DISABLE_NEXT[] = {handler("", stpCmdDisable), value("\002PORT", &DISABLE_PORT),
                                         value("\003DEBUG", &DISABLE_DEBUG), END};

// ENABLE STP[=name] ...
constexpr utlCmdEntryT ENABLE_PORT_NEXT[] = {handler("", stpCmdEnablePort), END};
constexpr utlCmdValueTableT ENABLE_PORT{"", &PORT_P, stpCmdPortStore, ENABLE_PORT_NEXT};
constexpr utlCmdEntryT ENABLE_NEXT[] = {handler("", stpCmdEnable), value("\002PORT", &ENABLE_PORT),
                                        record("\003DEBUG", &ENABLE_DEBUG), END};

// SET STP[=name] ...
constexpr utlCmdEntryT SET_PORT_NEXT[] = {
    handler("", stpCmdSetPortBare),          handler("\003DEFAULT", stpCmdSetPortDefault),
    record("\002PATHCOST", &SET_PORT),       record("\007PORTPRIORITY", &SET_PORT),
    record("\004EDGEPORT", &SET_PORT),       record("\003PTP", &SET_PORT),
    END,
};
constexpr utlCmdValueTableT SET_PORT_VALUE{"", &PORT_P, stpCmdPortStore, SET_PORT_NEXT};
constexpr utlCmdEntryT SET_NEXT[] = {
    handler("", stpCmdSetBare),         handler("\003DEFAULT", stpCmdSetDefault), value("\002PORT", &SET_PORT_VALUE),
    record("\002FORWARDDELAY", &SET),   record("\002HELLOTIME", &SET),            record("\002MAXAGE", &SET),
    record("\004PRIORITY", &SET),       record("\003MODE", &SET),                 record("\004RSTPTYPE", &SET),
    END,
};

// SHOW STP[=name] ...
constexpr utlCmdEntryT SHOW_PORT_NEXT[] = {handler("", stpShowPort), handler("\004RSTPSTATE", stpShowRstpState), END};
constexpr utlCmdValueTableT SHOW_PORT{"", &SHOW_PORT_P, stpCmdPortStore, SHOW_PORT_NEXT};
constexpr utlCmdEntryT SHOW_NEXT[] = {handler("", stpShow),
                                      handler("\003COUNTER", stpShowCounter),
                                      handler("\003DEBUG", stpShowDebug),
                                      value("\002PORT", &SHOW_PORT),
                                      handler("\003SUMMARY", stpShowSummary),
                                      END};

}  // namespace

const utlCmdRecordT stpCmdAddRecord_g{"ADD STP", ADD_PARAMS, stpCmdParamsClear, stpCmdParamStore, stpCmdAddVlan,
                                      nullptr};
const utlCmdRecordT stpCmdCreateRecord_g{"CREATE STP", NAME_PARAMS, stpCmdParamsClear, stpCmdParamStore,
                                         stpCmdCreate, nullptr};
const utlCmdRecordT stpCmdDeleteRecord_g{"DELETE STP", ADD_PARAMS, stpCmdParamsClear, stpCmdParamStore,
                                         stpCmdDeleteVlan, nullptr};
const utlCmdRecordT stpCmdDestroyRecord_g{"DESTROY STP", NAME_PARAMS, stpCmdParamsClear, stpCmdParamStore,
                                          stpCmdDestroy, nullptr};
const utlCmdRecordT stpCmdPurgeRecord_g{"PURGE STP", PURGE_PARAMS, stpCmdParamsClear, stpCmdParamStore, stpCmdPurge,
                                        nullptr};
const utlCmdRecordT stpCmdResetRecord_g{"RESET STP", NAME_PARAMS, stpCmdParamsClear, stpCmdParamStore, stpCmdReset,
                                        nullptr};
const utlCmdValueTableT stpCmdDisableValue_g{"DISABLE STP", &STP_OPTIONAL_P, stpCmdNameStore, DISABLE_NEXT};
const utlCmdValueTableT stpCmdEnableValue_g{"ENABLE STP", &STP_OPTIONAL_P, stpCmdNameStore, ENABLE_NEXT};
const utlCmdValueTableT stpCmdSetValue_g{"SET STP", &STP_OPTIONAL_P, stpCmdNameStore, SET_NEXT};
const utlCmdValueTableT stpCmdShowValue_g{"SHOW STP", &STP_OPTIONAL_P, stpCmdNameStore, SHOW_NEXT};

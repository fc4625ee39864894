// The GARP commands' tables: the parameter descriptors and their keyword
// values, the records of each command form, and the tables that follow
// GARP= under ENABLE, DISABLE, RESET, SET and SHOW.
#include "garpcmd.h"
#include "garpcmdint.h"
#include "garptest.h"
#include "swicmd.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t RECORD = UTL_CMD_KIND_RECORD;
constexpr uint8_t TABLE = UTL_CMD_KIND_TABLE;
constexpr uint8_t STRICT = UTL_CMD_KIND_HANDLER_END;
constexpr uint32_t TEXT_MAX = 256;
constexpr utlCmdEntryT END{nullptr, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlKeywordT END_K{nullptr, 0, 0, 0};

constexpr utlKeywordT GARP_VALUES[] = {{"\004GVRP", EXACT, 0, GARP_CMD_GVRP}, END_K};
constexpr utlKeywordT MODE_VALUES[] = {{"\004NONE", EXACT, 0, GARP_MODE_NONE},
                                       {"\004NORMAL", EXACT, 0, GARP_MODE_NORMAL},
                                       {"\004PCON", EXACT, 0, GARP_PORT_STATE_ENABLE},
                                       {"\005PCOFF", EXACT, 0, GARP_PORT_STATE_DISABLE}, END_K};
constexpr utlKeywordT SHOWDEBUG_VALUES[] = {{"\002ON", EXACT, 0, GARP_CMD_SHOWDEBUG_ON},
                                            {"\003OFF", EXACT, 0, GARP_CMD_SHOWDEBUG_OFF}, END_K};
constexpr utlKeywordT DEBUG_VALUES[] = {{"\003ALL", EXACT, 0, GARP_CMD_DEBUG_ALL},
                                        {"\003MSG", EXACT, 0, GARP_DEBUG_MSG},
                                        {"\003PKT", EXACT, 0, GARP_DEBUG_PKT},
                                        {"\003STATE", EXACT, 0, GARP_DEBUG_STATE},
                                        {"\002PCTEST", EXACT, 0, GARP_DEBUG_PCTEST}, END_K};
constexpr utlKeywordT OUTPUT_VALUES[] = {{"\003CONSOLE", EXACT, 0, GARP_OUTPUT_DEFAULT}, END_K};
constexpr utlKeywordT TIMEOUT_VALUES[] = {{"\004NONE", EXACT, 0, 0}, END_K};

constexpr const char *GARP_HELP = "The GARP application";

constexpr utlCmdParamT GARP_P{"\004GARP", EXACT, 0, T_KEYWORD, GARP_ITEM_GARP, REQUIRED, GARP_VALUES, 0, 0,
                              GARP_HELP, nullptr};
constexpr utlCmdParamT GARP_OPTIONAL_P{"\004GARP", EXACT, 0, T_KEYWORD, GARP_ITEM_GARP, 0, GARP_VALUES, 0, 0,
                                       GARP_HELP, nullptr};
constexpr utlCmdParamT STP_P{"\003STP", EXACT, 0, T_STRING, GARP_ITEM_STP, REQUIRED, 0, 0, TEXT_MAX,
                             "The STP instance of the GARP application, or ALL", nullptr};
constexpr utlCmdParamT JOINTIME_P{"\004JOINTIME", EXACT, 0, T_DECIMAL, GARP_ITEM_JOINTIME, RANGE | REQUIRED, 0, 4,
                                  40, "The join time in tenths of a second", nullptr};
constexpr utlCmdParamT LEAVETIME_P{"\006LEAVETIME", EXACT, 0, T_DECIMAL, GARP_ITEM_LEAVETIME, RANGE | REQUIRED, 0,
                                   12, 120, "The leave time in tenths of a second", nullptr};
constexpr utlCmdParamT LEAVEALLTIME_P{"\006LEAVEALLTIME", EXACT, 0, T_DECIMAL, GARP_ITEM_LEAVEALLTIME,
                                      RANGE | REQUIRED, 0, 96, 6000, "The leave all time in tenths of a second",
                                      nullptr};
constexpr utlCmdParamT PORT_P{"\002PORT", EXACT, 0, T_CUSTOM, GARP_ITEM_PORT, REQUIRED, switchCmdPortListParse, 0, 0,
                              "The switch ports, or ALL", nullptr};
constexpr utlCmdParamT MODE_P{"\003MODE", EXACT, 0, T_KEYWORD, GARP_ITEM_MODE, REQUIRED, MODE_VALUES, 0, 0,
                              "Whether the ports take part in GARP", nullptr};
constexpr utlCmdParamT SHOWDEBUG_P{"\004SHOWDEBUG", EXACT, 0, T_KEYWORD, GARP_ITEM_SHOWDEBUG, REQUIRED,
                                   SHOWDEBUG_VALUES, 0, 0, "Whether debugging output is shown for the ports",
                                   nullptr};
constexpr utlCmdParamT GIP_P{"\003GIP", EXACT, 0, T_FLAG, GARP_ITEM_GIP, NO_VALUE, 0, 0, 0,
                             "GARP Information Propagation", nullptr};
constexpr utlCmdParamT DEFAULT_P{"\003DEFAULT", EXACT, 0, T_FLAG, GARP_ITEM_DEFAULT, NO_VALUE, 0, 0, 0,
                                 "The default timer values", nullptr};
constexpr utlCmdParamT COUNTER_P{"\003COUNTER", EXACT, 0, T_FLAG, GARP_ITEM_COUNTER, NO_VALUE, 0, 0, 0,
                                 "The GARP counters", nullptr};
constexpr utlCmdParamT SHOW_DEBUG_P{"\003DEBUG", EXACT, 0, T_FLAG, GARP_ITEM_DEBUG, NO_VALUE, 0, 0, 0,
                                    "The GARP debug settings", nullptr};
constexpr utlCmdParamT DEBUG_P{"\003DEBUG", EXACT, 0, T_KEYWORD, GARP_ITEM_DEBUG, REQUIRED, DEBUG_VALUES, 0, 0,
                               "Debugging mode for the GARP application", nullptr};
constexpr utlCmdParamT OUTPUT_P{"\003OUTPUT", EXACT, 0, T_KEYWORD, GARP_ITEM_OUTPUT, REQUIRED, OUTPUT_VALUES, 0, 0,
                                "Device that receives debugging information", nullptr};
constexpr utlCmdParamT TIMEOUT_P{"\005TIMEOUT", EXACT, 0, T_KEYWORD_OR_DECIMAL, GARP_ITEM_TIMEOUT, RANGE | REQUIRED,
                                 TIMEOUT_VALUES, 1, 4000000000u, "Time(secs) for debugging enabled", nullptr};

constexpr utlCmdParamT STP_PARAMS[] = {STP_P, END_P};
constexpr utlCmdParamT GIP_PARAMS[] = {GIP_P, STP_P, END_P};
constexpr utlCmdParamT ENABLE_DEBUG_PARAMS[] = {DEBUG_P, STP_P, OUTPUT_P, TIMEOUT_P, END_P};
constexpr utlCmdParamT DISABLE_DEBUG_PARAMS[] = {DEBUG_P, STP_P, END_P};
constexpr utlCmdParamT SET_PORT_PARAMS[] = {PORT_P, MODE_P, SHOWDEBUG_P, STP_P, END_P};
constexpr utlCmdParamT SET_TIMER_PARAMS[] = {JOINTIME_P, LEAVETIME_P, LEAVEALLTIME_P, STP_P, END_P};
constexpr utlCmdParamT SET_TIMER_DEFAULT_PARAMS[] = {DEFAULT_P, STP_P, END_P};
constexpr utlCmdParamT SHOW_COUNTER_PARAMS[] = {COUNTER_P, STP_P, END_P};
constexpr utlCmdParamT SHOW_DEBUG_PARAMS[] = {SHOW_DEBUG_P, STP_P, END_P};

constexpr utlCmdRecordT rec(const utlCmdParamT *params, utlCmdExecuteT execute)
{
    return {"", params, garpCmdParamsKeepGarp, garpCmdItemHandler, execute, nullptr};
}

constexpr utlCmdRecordT ENABLE = rec(STP_PARAMS, garpCmdEnable);
constexpr utlCmdRecordT ENABLE_GIP = rec(GIP_PARAMS, garpCmdEnableGip);
constexpr utlCmdRecordT ENABLE_DEBUG = rec(ENABLE_DEBUG_PARAMS, garpCmdEnableDebug);
constexpr utlCmdRecordT DISABLE = rec(STP_PARAMS, garpCmdDisable);
constexpr utlCmdRecordT DISABLE_GIP = rec(GIP_PARAMS, garpCmdDisableGip);
constexpr utlCmdRecordT DISABLE_DEBUG = rec(DISABLE_DEBUG_PARAMS, garpCmdDisableDebug);
constexpr utlCmdRecordT RESET = rec(STP_PARAMS, garpCmdReset);
constexpr utlCmdRecordT SET_PORT = rec(SET_PORT_PARAMS, garpCmdSetPort);
constexpr utlCmdRecordT SET_TIMER = rec(SET_TIMER_PARAMS, garpCmdSetTimer);
constexpr utlCmdRecordT SET_TIMER_DEFAULT = rec(SET_TIMER_DEFAULT_PARAMS, garpCmdSetTimerDefault);
constexpr utlCmdRecordT SHOW_STP = rec(STP_PARAMS, garpCmdShowStp);
constexpr utlCmdRecordT SHOW_COUNTER = rec(SHOW_COUNTER_PARAMS, garpCmdShowCounter);
constexpr utlCmdRecordT SHOW_DEBUG = rec(SHOW_DEBUG_PARAMS, garpCmdShowDebug);
constexpr utlCmdRecordT SHOW_PCTEST = rec(garpCmdPctestParams_g, garpTestPostHandler);

// A form with nothing after its keyword runs its handler on the record
// the GARP value filled.
template <utlCmdExecuteT execute>
int32_t bare_f(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    return execute(context, nullptr);
}

constexpr utlCmdEntryT handler(const char *name, utlCmdHandlerT target)
{
    return {name, EXACT, 0, STRICT, 0, nullptr, target};
}
constexpr utlCmdEntryT record(const char *name, const utlCmdRecordT *target)
{
    return {name, EXACT, 0, RECORD, 0, nullptr, target};
}
constexpr utlCmdEntryT table(const char *name, const utlCmdEntryT *target)
{
    return {name, EXACT, 0, TABLE, 0, nullptr, target};
}

// ENABLE GARP=GVRP [STP=stp] | GIP [STP=stp] | DEBUG=debug [STP=stp] [OUTPUT=CONSOLE] [TIMEOUT=...]
constexpr utlCmdEntryT ENABLE_NEXT[] = {handler("", bare_f<garpCmdEnable>), record("\003STP", &ENABLE),
                                        record("\003GIP", &ENABLE_GIP), record("\003DEBUG", &ENABLE_DEBUG), END};

// DISABLE GARP=GVRP [STP=stp] | GIP [STP=stp] | DEBUG=debug [STP=stp]
constexpr utlCmdEntryT DISABLE_NEXT[] = {handler("", bare_f<garpCmdDisable>), record("\003STP", &DISABLE),
                                         record("\003GIP", &DISABLE_GIP), record("\003DEBUG", &DISABLE_DEBUG), END};

// RESET GARP=GVRP [STP=stp]
constexpr utlCmdEntryT RESET_NEXT[] = {handler("", bare_f<garpCmdReset>), record("\003STP", &RESET), END};

// SET GARP=GVRP TIMER [JOINTIME=..] [LEAVETIME=..] [LEAVEALLTIME=..] [STP=stp] | TIMER DEFAULT [STP=stp]
constexpr utlCmdEntryT TIMER_NEXT[] = {handler("", bare_f<garpCmdSetTimer>),
                                       record("\004JOINTIME", &SET_TIMER),
                                       record("\006LEAVETIME", &SET_TIMER),
                                       record("\006LEAVEALLTIME", &SET_TIMER),
                                       record("\003STP", &SET_TIMER),
                                       record("\003DEFAULT", &SET_TIMER_DEFAULT),
                                       END};

// SET GARP=GVRP PORT=ports [MODE=..] [SHOWDEBUG=..] [STP=stp] | TIMER ...
constexpr utlCmdEntryT SET_NEXT[] = {record("\002PORT", &SET_PORT), table("\003TIMER", TIMER_NEXT), END};

// SHOW GARP[=GVRP] [STP=stp | COUNTER [STP=stp] | DEBUG [STP=stp] | DB | MACHINE | GIP | PCTEST ...]
constexpr utlCmdEntryT SHOW_NEXT[] = {
    handler("", bare_f<garpCmdShow>),
    record("\003STP", &SHOW_STP),
    record("\003COUNTER", &SHOW_COUNTER),
    record("\003DEBUG", &SHOW_DEBUG),
    handler("\002DB", bare_f<garpCmdShowDb>),
    handler("\004MACHINE", bare_f<garpCmdShowMachine>),
    handler("\003GIP", bare_f<garpCmdShowGip>),
    record("\002PCTEST", &SHOW_PCTEST),
    END,
};

}  // namespace

const utlCmdParamT garpCmdPctestParams_g[] = {
    {"\002PCTEST", EXACT, 0, T_DECIMAL, GARP_ITEM_PCTEST, 0, 0, 0, 0, "The GARP self test to run", nullptr},
    {"\001V", EXACT, 0, T_DECIMAL, GARP_ITEM_V, RANGE | REQUIRED, 0, 2, 4094, "The VID the test uses", nullptr},
    {"\001P", EXACT, 0, T_DECIMAL, GARP_ITEM_P, REQUIRED, 0, 0, 0, "The port the test uses", nullptr},
    {"\001E", EXACT, 0, T_STRING, GARP_ITEM_E, REQUIRED, 0, 0, TEXT_MAX, "The GARP event the test uses", nullptr},
    {"\004GMRP", EXACT, 0, T_FLAG, GARP_ITEM_GMRP, NO_VALUE, 0, 0, 0, "The GMRP information", nullptr},
    {"\001ATTACH", EXACT, 0, T_FLAG, GARP_ITEM_ATTACH, NO_VALUE, 0, 0, 0, "The VLAN attachments of GARP", nullptr},
    END_P,
};

const utlCmdValueTableT garpCmdEnableValue_g{"ENABLE GARP", &GARP_P, garpCmdGarpStore, ENABLE_NEXT};
const utlCmdValueTableT garpCmdDisableValue_g{"DISABLE GARP", &GARP_P, garpCmdGarpStore, DISABLE_NEXT};
const utlCmdValueTableT garpCmdResetValue_g{"RESET GARP", &GARP_P, garpCmdGarpStore, RESET_NEXT};
const utlCmdValueTableT garpCmdSetValue_g{"SET GARP", &GARP_P, garpCmdGarpStore, SET_NEXT};
const utlCmdValueTableT garpCmdShowValue_g{"SHOW GARP", &GARP_OPTIONAL_P, garpCmdGarpStore, SHOW_NEXT};

// The TACPLUS command tables: keyword-value tables, parameter descriptors,
// the records of ADD, DELETE and SET TACPLUS SERVER, SET TACPLUS KEY,
// TELNET and TIMEOUTACTION, ENABLE and DISABLE TACPLUS, and the SHOW
// TACPLUS options.
#include "tacp_cmdint.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t MANAGER_f = 0x02;
constexpr uint32_t PRINTABLE_f = 0x80;
constexpr uint32_t TEXT_f = UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX | UTL_CMD_PARAM_CHAR_CLASSES;
constexpr uint32_t PORT_MAX_f = 65535;
constexpr uint32_t TIMEOUT_MAX_f = 10;
constexpr uint32_t LOCAL_MAX_f = 15;
constexpr uint32_t LEVEL_MAX_f = 15;
constexpr uint32_t LEVEL_NONE_f = 0xFFFFFFFF;

constexpr utlKeywordT END_K{nullptr, 0, 0, 0};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlCmdEntryT END_E{nullptr, 0, 0, 0, 0, nullptr, nullptr};

constexpr utlKeywordT SINGLE_CONNECTION_f[] = {
    {"\001YES", EXACT, 0, TACP_SINGLE_CONNECTION_YES},
    {"\001NO", EXACT, 0, 0},
    {"\002ON", EXACT, 0, TACP_SINGLE_CONNECTION_ON},
    {"\002OFF", EXACT, 0, 0},
    END_K,
};
constexpr utlKeywordT LOCAL_NONE_f[] = {{"\004NONE", EXACT, 0, TACP_LOCAL_INTERFACE_NONE}, END_K};
constexpr utlKeywordT TELNET_NONE_f[] = {{"\001NONE", EXACT, 0, LEVEL_NONE_f}, END_K};
constexpr utlKeywordT TIMEOUT_ACTIONS_f[] = {
    {"\002DISCONNECT", EXACT, 0, 0},
    {"\002REDUCEPRIVILEGE", EXACT, 0, 1},
    END_K,
};
constexpr utlKeywordT DEBUG_OPTIONS_f[] = {
    {"\003PKT", EXACT, 0, TACP_DEBUG_PKT},       {"\003TRACE", EXACT, 0, TACP_DEBUG_TRACE},
    {"\003DECODE", EXACT, 0, TACP_DEBUG_DECODE}, {"\003ERROR", EXACT, 0, TACP_DEBUG_ERROR},
    {"\003ALL", EXACT, 0, TACP_DEBUG_ALL},       END_K,
};

constexpr utlCmdParamT param_f(const char *keyword, uint8_t type, uint8_t id, uint32_t flags, utlCmdParamArgT arg,
                               uint32_t min, uint32_t max, const char *help)
{
    return {keyword, EXACT, 0, type, id, flags, arg, min, max, help, nullptr};
}

constexpr const char *SERVER_KW_f = "\006SERVER";
constexpr const char *KEY_HELP_f = "The key of the TACACS+ body obfuscation, 1 to 64 characters";

constexpr utlCmdParamT SERVER_P =
    param_f(SERVER_KW_f, T_ADDRESS, TACP_P_SERVER, REQUIRED, {}, 0, 0, "The IP address of a TACACS+ server");
constexpr utlCmdParamT SERVER_KEY_P =
    param_f("\001KEY", T_STRING, TACP_P_KEY, TEXT_f, PRINTABLE_f, 1, TACP_KEY_MAX, KEY_HELP_f);
constexpr utlCmdParamT GLOBAL_KEY_P =
    param_f("\003KEY", T_STRING, TACP_P_KEY, REQUIRED | TEXT_f, PRINTABLE_f, 1, TACP_KEY_MAX, KEY_HELP_f);
constexpr utlCmdParamT PORT_P = param_f("\004PORT", T_DECIMAL, TACP_P_PORT, REQUIRED | RANGE, {}, 1, PORT_MAX_f,
                                        "The TCP port of the server");
constexpr utlCmdParamT TIMEOUT_P = param_f("\007TIMEOUT", T_DECIMAL, TACP_P_TIMEOUT, REQUIRED | RANGE, {}, 1,
                                           TIMEOUT_MAX_f, "Seconds to wait for the server's answer");
constexpr utlCmdParamT SINGLE_CONNECTION_P =
    param_f("\006SINGLECONNECTION", T_KEYWORD, TACP_P_SINGLECONNECTION, REQUIRED, SINGLE_CONNECTION_f, 0, 0,
            "Whether all sessions to the server share one TCP connection");
constexpr utlCmdParamT LOCAL_P = param_f("\003LOCAL", T_KEYWORD_OR_DECIMAL, TACP_P_LOCAL, REQUIRED | RANGE,
                                         LOCAL_NONE_f, 1, LOCAL_MAX_f,
                                         "The local interface whose address the connections come from");
constexpr utlCmdParamT TELNET_P = param_f("\003TELNET", T_KEYWORD_OR_DECIMAL, TACP_P_TELNET, REQUIRED | RANGE,
                                          TELNET_NONE_f, 0, LEVEL_MAX_f,
                                          "The privilege level a TACACS+ user needs for TELNET");
constexpr utlCmdParamT TIMEOUT_ACTION_P =
    param_f("\004TIMEOUTACTION", T_KEYWORD, TACP_P_TIMEOUTACTION, REQUIRED, TIMEOUT_ACTIONS_f, 0, 0,
            "What happens to a TACACS+ session when its timeout runs out");
constexpr utlCmdParamT TACPLUS_P =
    param_f("\004TACPLUS", T_FLAG, TACP_P_TACPLUS, NO_VALUE, {}, 0, 0, "The TACACS+ client");
constexpr utlCmdParamT DEBUG_P = param_f("\003DEBUG", T_KEYWORD_LIST, TACP_P_DEBUG, REQUIRED, DEBUG_OPTIONS_f, 0, 0,
                                         "The debug modes: PKT, TRACE, DECODE, ERROR or ALL");

constexpr utlCmdParamT SERVER_PARAMS_f[] = {SERVER_P, SERVER_KEY_P, PORT_P, TIMEOUT_P, SINGLE_CONNECTION_P,
                                            LOCAL_P,  END_P};
constexpr utlCmdParamT DELETE_PARAMS_f[] = {SERVER_P, END_P};
constexpr utlCmdParamT KEY_PARAMS_f[] = {GLOBAL_KEY_P, END_P};
constexpr utlCmdParamT TELNET_PARAMS_f[] = {TELNET_P, END_P};
constexpr utlCmdParamT TIMEOUT_ACTION_PARAMS_f[] = {TIMEOUT_ACTION_P, END_P};
constexpr utlCmdParamT SWITCH_PARAMS_f[] = {TACPLUS_P, DEBUG_P, END_P};

constexpr utlCmdRecordT record_f(const char *name, const utlCmdParamT *params, utlCmdExecuteT execute)
{
    return {name, params, tacpParamInit, tacpParamStore, execute, nullptr};
}

constexpr utlCmdRecordT ADD_f = record_f("ADD TACPLUS SERVER", SERVER_PARAMS_f, tacpCmdServerAdd);
constexpr utlCmdRecordT DELETE_f = record_f("DELETE TACPLUS SERVER", DELETE_PARAMS_f, tacpCmdServerDelete);
constexpr utlCmdRecordT SET_SERVER_f = record_f("SET TACPLUS SERVER", SERVER_PARAMS_f, tacpCmdServerSet);
constexpr utlCmdRecordT SET_KEY_f = record_f("SET TACPLUS KEY", KEY_PARAMS_f, tacpCmdKeySet);
constexpr utlCmdRecordT SET_TELNET_f = record_f("SET TACPLUS TELNET", TELNET_PARAMS_f, tacpCmdTelnetSet);
constexpr utlCmdRecordT SET_TIMEOUT_ACTION_f =
    record_f("SET TACPLUS TIMEOUTACTION", TIMEOUT_ACTION_PARAMS_f, tacpCmdTimeoutActionSet);

constexpr utlCmdEntryT record_entry_f(const char *keyword, const char *help, const utlCmdRecordT *record)
{
    return {keyword, EXACT, MANAGER_f, UTL_CMD_KIND_RECORD, TACP_MODULE_ID, help, record};
}
constexpr utlCmdEntryT show_entry_f(const char *keyword, const char *help, utlCmdHandlerT handler)
{
    return {keyword, EXACT, MANAGER_f, UTL_CMD_KIND_HANDLER_END, TACP_MODULE_ID, help, handler};
}

}  // namespace

const utlCmdEntryT tacpAddTable_g[] = {
    record_entry_f(SERVER_KW_f, "Add a TACACS+ server to the list of TACACS+ servers", &ADD_f),
    END_E,
};
const utlCmdEntryT tacpDeleteTable_g[] = {
    record_entry_f(SERVER_KW_f, "Delete a TACACS+ server from the list of known TACACS+ servers", &DELETE_f),
    END_E,
};
const utlCmdEntryT tacpSetTable_g[] = {
    record_entry_f(SERVER_KW_f, "Change the port, timeout, connection, key or local interface of a server",
                   &SET_SERVER_f),
    record_entry_f("\003KEY", "Set the global key new servers take", &SET_KEY_f),
    record_entry_f("\003TELNET", "Set the privilege level TACACS+ users need for TELNET", &SET_TELNET_f),
    record_entry_f("\004TIMEOUTACTION", "Disconnect or reduce the privilege of a session whose timeout ran out",
                   &SET_TIMEOUT_ACTION_f),
    END_E,
};
const utlCmdEntryT tacpShowTable_g[] = {
    show_entry_f("\000", "Display whether TACACS+ is enabled and its numbers of servers and users",
                 tacpShowSummary),
    show_entry_f("\003KEY", "Display the global key (masked)", tacpShowKey),
    show_entry_f(SERVER_KW_f, "Display the TACACS+ servers", tacpShowServer),
    show_entry_f("\002USER", "Display the TACACS+ login entries", tacpShowUser),
    show_entry_f("\003DEBUG", "Display the enabled TACACS+ debug modes", tacpShowDebug),
    show_entry_f("\003SESSIONTIMERS", "Display the timers of the sessions logged in through TACACS+",
                 tacpShowSessionTimers),
    show_entry_f("\003TELNET", "Display the privilege level TACACS+ users need for TELNET", tacpShowTelnet),
    END_E,
};
const utlCmdRecordT tacpEnableRecord_g = record_f("ENABLE TACPLUS", SWITCH_PARAMS_f, tacpCmdEnable);
const utlCmdRecordT tacpDisableRecord_g = record_f("DISABLE TACPLUS", SWITCH_PARAMS_f, tacpCmdDisable);

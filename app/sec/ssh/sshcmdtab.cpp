// The SSH commands' tables: the keyword-value lists, the parameter
// descriptors and the records the verb tables' SSH entries select. The
// keyword SSH that selects a record is its first parameter; the keyword
// after it (USER, SERVER, CLIENT, DEBUG, SESSION, COUNTER) is a parameter
// too, so that one record per verb takes every command of that verb.
#include "sshcmd.h"
#include "sshint.h"

namespace {

using namespace utlCmdRow;

constexpr uint32_t KEY_NUMBER_MAX = 65535;
constexpr uint32_t EXPIRY_HOURS_MAX = 168;
constexpr uint32_t LOGIN_TIMEOUT_MIN = 1;
constexpr uint32_t LOGIN_TIMEOUT_MAX = 600;
constexpr uint32_t TIMEOUT_MAX = 0xFFFFFFFF / 100;  // seconds the 10 ms tick arithmetic holds
constexpr uint32_t MAX_SESSIONS_MAX = 6;

constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlKeywordT END_K{nullptr, 0, 0, 0};

constexpr utlKeywordT DEBUG_OPTIONS_f[] = {
    {"\003ALL", EXACT, 0, SSH_DEBUG_ALL},
    {"\003SSH", EXACT, 0, SSH_DEBUG_SSH},
    {"\003SCP", EXACT, 0, SSH_DEBUG_SCP},
    END_K,
};
constexpr utlKeywordT ON_OFF_f[] = {
    {"\001ENABLED", EXACT, 0, 1}, {"\001DISABLED", EXACT, 0, 0}, {"\002ON", EXACT, 0, 1}, {"\002OFF", EXACT, 0, 0},
    END_K,
};
constexpr utlKeywordT SELECTORS_f[] = {
    {"\003ALL", EXACT, 0, SSH_SHOW_ALL},
    {"\003SSH", EXACT, 0, SSH_SHOW_SSH},
    {"\003SCP", EXACT, 0, SSH_SHOW_SCP},
    END_K,
};

constexpr utlCmdParamT flag_f(const char *keyword, uint32_t id, const char *help)
{
    return {keyword, EXACT, 0, T_FLAG, static_cast<uint8_t>(id), NO_VALUE, 0, 0, 0, help, nullptr};
}
constexpr utlCmdParamT number_f(const char *keyword, uint32_t id, uint32_t min, uint32_t max, const char *help)
{
    return {keyword, EXACT, 0, T_DECIMAL, static_cast<uint8_t>(id), REQUIRED | RANGE, 0, min, max, help, nullptr};
}
constexpr utlCmdParamT keyword_f(const char *keyword, uint32_t id, uint32_t flags, const utlKeywordT *values,
                                 const char *help)
{
    return {keyword, EXACT, 0, T_KEYWORD, static_cast<uint8_t>(id), flags, values, 0, 0, help, nullptr};
}
constexpr utlCmdParamT text_f(const char *keyword, uint32_t id, uint32_t flags, uint32_t min, uint32_t max,
                              const char *help)
{
    return {keyword, EXACT, 0, T_STRING, static_cast<uint8_t>(id), flags | RANGE, 0, min, max, help, nullptr};
}

constexpr utlCmdParamT SSH_P = flag_f("\003SSH", SSH_PARAM_SSH, "Secure Shell");
constexpr utlCmdParamT SERVER_P = flag_f("\003SERVER", SSH_PARAM_SERVER, "The SSH server");
constexpr utlCmdParamT CLIENT_P = flag_f("\003CLIENT", SSH_PARAM_CLIENT, "The SSH client");
// USER takes no value on SHOW SSH USER (the list); the other commands need one.
constexpr utlCmdParamT USER_P =
    text_f("\004USER", SSH_PARAM_USER, 0, 1, SSH_CMD_NAME_MAX, "The name of an SSH user, 1 to 15 characters");
// PASSWORD and KEYID without a value get messages of their own (260, 262).
constexpr utlCmdParamT PASSWORD_P =
    text_f("\004PASSWORD", SSH_PARAM_PASSWORD, 0, 1, SSH_CMD_PASSWORD_MAX, "The user's password");
constexpr utlCmdParamT KEYID_P{"\003KEYID", EXACT, 0, T_DECIMAL, SSH_PARAM_KEYID, RANGE, 0, 0, KEY_NUMBER_MAX,
                               "The key number of the user's RSA public key", nullptr};
constexpr utlCmdParamT IPADDRESS_P{"\002IPADDRESS", EXACT,         0, T_CUSTOM,
                                   SSH_PARAM_IPADDRESS, REQUIRED, sshCmdIpAddressParse,
                                   0, 0, "The address the user may log in from", SSH_ADDRESS_VALUE_HELP};
constexpr utlCmdParamT MASK_P{"\004MASK", EXACT, 0, T_ADDRESS, SSH_PARAM_MASK, REQUIRED, 0, 0, 0,
                              "The IPv4 mask of the address", nullptr};
constexpr utlCmdParamT HOSTKEY_P =
    number_f("\005HOSTKEY", SSH_PARAM_HOSTKEY, 0, KEY_NUMBER_MAX, "The key number of the host key");
constexpr utlCmdParamT SERVERKEY_P =
    number_f("\007SERVERKEY", SSH_PARAM_SERVERKEY, 0, KEY_NUMBER_MAX, "The key number of the server key");
constexpr utlCmdParamT EXPIRYTIME_P = number_f("\003EXPIRYTIME", SSH_PARAM_EXPIRYTIME, 0, EXPIRY_HOURS_MAX,
                                               "Hours after which the server key is made again, 0 never");
constexpr utlCmdParamT LOGINTIMEOUT_P = number_f("\003LOGINTIMEOUT", SSH_PARAM_LOGINTIMEOUT, LOGIN_TIMEOUT_MIN,
                                                 LOGIN_TIMEOUT_MAX, "Seconds a login may take");
constexpr utlCmdParamT IDLETIMEOUT_P = number_f("\004IDLETIMEOUT", SSH_PARAM_IDLETIMEOUT, 0, TIMEOUT_MAX,
                                                "Seconds without input before a session ends, 0 never");
constexpr utlCmdParamT MAXSESSIONS_P = number_f("\004MAXSESSIONS", SSH_PARAM_MAXSESSIONS, 0, MAX_SESSIONS_MAX,
                                                "The most SSH connections at a time");
constexpr utlCmdParamT SCP_P = keyword_f("\003SCP", SSH_PARAM_SCP, REQUIRED, ON_OFF_f, "The SCP service");
constexpr utlCmdParamT PRESERVEMTIME_P = keyword_f("\003PRESERVEMTIME", SSH_PARAM_PRESERVEMTIME, REQUIRED, ON_OFF_f,
                                                   "SCP keeps the modification time of files");
constexpr utlCmdParamT DEBUG_P =
    keyword_f("\003DEBUG", SSH_PARAM_DEBUG, 0, DEBUG_OPTIONS_f, "The SSH debugging options, SSH when none");
constexpr utlCmdParamT DELETE_SESSION_P{"\002SESSION",  EXACT, 0, T_CUSTOM, SSH_PARAM_SESSION, REQUIRED,
                                        sshCmdSessionParse, 0, 0, "ALL, or session numbers and ranges from 2 to 7",
                                        nullptr};
constexpr utlCmdParamT SHOW_SESSION_P =
    keyword_f("\002SESSION", SSH_PARAM_SESSION, 0, SELECTORS_f, "The SSH or SCP sessions, or ALL");
constexpr utlCmdParamT SHOW_COUNTER_P =
    keyword_f("\003COUNTER", SSH_PARAM_COUNTER, 0, SELECTORS_f, "The SSH or SCP counters, or ALL");
constexpr utlCmdParamT COMMAND_P =
    text_f("\003COMMAND", SSH_PARAM_COMMAND, REQUIRED, 1, SSH_CMD_COMMAND_MAX, "One command the remote host runs");
constexpr utlCmdParamT CLIENT_PASSWORD_P =
    text_f("\004PASSWORD", SSH_PARAM_PASSWORD, 0, 0, SSH_CMD_PASSWORD_MAX, "The password on the remote host");
constexpr utlCmdParamT CLIENT_KEYID_P =
    number_f("\003KEYID", SSH_PARAM_KEYID, 0, KEY_NUMBER_MAX, "The key number of the RSA key to log in with");
constexpr utlCmdParamT HOST_P{"", 0, 0, T_CUSTOM, SSH_PARAM_HOST, 0, sshCmdIpAddressParse, 0, 0,
                              "The remote host", SSH_ADDRESS_VALUE_HELP};

constexpr utlCmdParamT ADD_PARAMS_f[] = {SSH_P, USER_P, PASSWORD_P, KEYID_P, IPADDRESS_P, MASK_P, END_P};
constexpr utlCmdParamT DELETE_PARAMS_f[] = {SSH_P, DELETE_SESSION_P, USER_P, END_P};
constexpr utlCmdParamT DISABLE_PARAMS_f[] = {SSH_P, SERVER_P, USER_P, DEBUG_P, END_P};
constexpr utlCmdParamT ENABLE_PARAMS_f[] = {SSH_P,     SERVER_P,     USER_P,         DEBUG_P, HOSTKEY_P,
                                            SERVERKEY_P, EXPIRYTIME_P, LOGINTIMEOUT_P, SCP_P,   END_P};
constexpr utlCmdParamT SET_PARAMS_f[] = {SSH_P,          SERVER_P,      CLIENT_P,        USER_P,    PASSWORD_P,
                                         KEYID_P,        IPADDRESS_P,   MASK_P,          HOSTKEY_P, SERVERKEY_P,
                                         EXPIRYTIME_P,   IDLETIMEOUT_P, LOGINTIMEOUT_P,  MAXSESSIONS_P,
                                         SCP_P,          PRESERVEMTIME_P, END_P};
constexpr utlCmdParamT SHOW_PARAMS_f[] = {SSH_P, SHOW_SESSION_P, USER_P, SHOW_COUNTER_P, END_P};
constexpr utlCmdParamT CLIENT_PARAMS_f[] = {SSH_P, USER_P, CLIENT_PASSWORD_P, CLIENT_KEYID_P, COMMAND_P, HOST_P,
                                            END_P};

constexpr utlCmdRecordT record_f(const char *name, const utlCmdParamT *params, utlCmdExecuteT action)
{
    return {name, params, sshCmdDefaults, sshCmdStore, action, nullptr};
}

}  // namespace

const utlCmdRecordT sshCmdAddRecord_g = record_f("ADD SSH", ADD_PARAMS_f, sshCmdAdd);
const utlCmdRecordT sshCmdDeleteRecord_g = record_f("DELETE SSH", DELETE_PARAMS_f, sshCmdDelete);
const utlCmdRecordT sshCmdDisableRecord_g = record_f("DISABLE SSH", DISABLE_PARAMS_f, sshCmdDisable);
const utlCmdRecordT sshCmdEnableRecord_g = record_f("ENABLE SSH", ENABLE_PARAMS_f, sshCmdEnable);
const utlCmdRecordT sshCmdSetRecord_g = record_f("SET SSH", SET_PARAMS_f, sshCmdSet);
const utlCmdRecordT sshCmdShowRecord_g = record_f("SHOW SSH", SHOW_PARAMS_f, sshCmdShow);
const utlCmdRecordT sshCmdClientRecord_g = record_f("SSH", CLIENT_PARAMS_f, sshCliCommand);

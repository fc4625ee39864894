// The PORTAUTH command tree: the selector each verb's PORTAUTH takes, the
// sub-keywords that follow it, the records with their parameters, and the
// records' execute callbacks that hand the filled block to the handlers.
#include "pacmd.h"
#include "pacmdint.h"

namespace {

using namespace utlCmdRow;

constexpr uint32_t LETTERS_DIGITS_f = 0x2C;  // upper case, digits, lower case
constexpr uint32_t WORD_CHARACTERS_f = 0x100;  // letters, digits, "-" and "_"
constexpr uint32_t TEXT_f = UTL_CMD_PARAM_CHAR_CLASSES | RANGE;
constexpr uint8_t MANAGER_f = 0x02;

constexpr utlKeywordT END_K{nullptr, 0, 0, 0};
constexpr utlKeywordT SELECTOR_f[] = {{"\0058021X", EXACT, 0, PA_SELECT_8021X},
                                      {"\003MACBASED", EXACT, 0, PA_SELECT_MACBASED}, END_K};
constexpr utlKeywordT CONTROL_f[] = {{"\002UNAUTHORISED", EXACT, 0, PA_CONTROL_FORCE_UNAUTH},
                                     {"\004AUTO", EXACT, 0, PA_CONTROL_AUTO},
                                     {"\004AUTHORISED", EXACT, 0, PA_CONTROL_FORCE_AUTH}, END_K};
constexpr utlKeywordT MODE_f[] = {{"\002SINGLE", EXACT, 0, PA_MODE_SINGLE}, {"\002MULTI", EXACT, 0, PA_MODE_MULTI},
                                  END_K};
constexpr utlKeywordT TRUE_FALSE_f[] = {{"\002TRUE", EXACT, 0, PA_TRUE}, {"\002FALSE", EXACT, 0, PA_FALSE}, END_K};
constexpr utlKeywordT PIGGYBACK_f[] = {{"\002TRUE", EXACT, 0, 1}, {"\002FALSE", EXACT, 0, 0}, END_K};
constexpr utlKeywordT TYPE_f[] = {{"\002AUTHENTICATOR", EXACT, 0, PA_ROLE_AUTHENTICATOR},
                                  {"\002SUPPLICANT", EXACT, 0, PA_ROLE_SUPPLICANT},
                                  {"\002BOTH", EXACT, 0, PA_ROLE_BOTH}, END_K};
constexpr utlKeywordT METHOD_f[] = {{"\002STANDARD", EXACT, 0, PA_METHOD_STANDARD},
                                    {"\003OTP", EXACT, 0, PA_METHOD_OTP}, END_K};
constexpr utlKeywordT ENCRYPTION_f[] = {{"\003MD4", EXACT, 0, PA_OTP_MD4}, {"\003MD5", EXACT, 0, PA_OTP_MD5}, END_K};
constexpr utlKeywordT DEBUG_f[] = {{"\002PACKET", EXACT, 0, PA_DEBUG_PACKET},
                                   {"\002STATE", EXACT, 0, PA_DEBUG_STATE},
                                   {"\003ALL", EXACT, 0, PA_DEBUG_PACKET | PA_DEBUG_STATE}, END_K};
constexpr utlKeywordT ON_OFF_f[] = {
    {"\003OFF", EXACT, 0, PA_OFF}, {"\002NO", EXACT, 0, PA_OFF},  {"\001FALSE", EXACT, 0, PA_OFF},
    {"\002DISABLED", EXACT, 0, PA_OFF}, {"\002ON", EXACT, 0, PA_ON}, {"\003YES", EXACT, 0, PA_ON},
    {"\001TRUE", EXACT, 0, PA_ON}, {"\003ENABLED", EXACT, 0, PA_ON}, END_K,
};
constexpr utlKeywordT TRAP_f[] = {{"\003SUCCESS", EXACT, 0, PA_TRAP_SUCCESS}, {"\003FAILURE", EXACT, 0, PA_TRAP_FAILURE},
                                  {"\003BOTH", EXACT, 0, PA_TRAP_BOTH}, {"\003NONE", EXACT, 0, PA_TRAP_NONE}, END_K};
constexpr utlKeywordT IDTOGGLE_f[] = {{"\003OFF", EXACT, 0, 0}, {"\002ON", EXACT, 0, 1}, END_K};

constexpr utlCmdParamT param_f(const char *keyword, uint8_t type, uint8_t id, uint32_t flags, utlCmdParamArgT arg,
                               uint32_t min, uint32_t max, const char *help)
{
    return {keyword, EXACT, 0, type, id, flags, arg, min, max, help, nullptr};
}
constexpr utlCmdParamT number_f(const char *keyword, uint8_t id, uint32_t min, uint32_t max, const char *help)
{
    return param_f(keyword, T_DECIMAL, id, REQUIRED | RANGE, {}, min, max, help);
}
constexpr utlCmdParamT keyword_f(const char *keyword, uint8_t id, const utlKeywordT *values, const char *help)
{
    return param_f(keyword, T_KEYWORD, id, REQUIRED, values, 0, 0, help);
}
constexpr utlCmdParamT flag_f(const char *keyword, uint8_t id, const char *help)
{
    return param_f(keyword, T_FLAG, id, NO_VALUE, {}, 0, 0, help);
}

constexpr utlCmdParamT SELECTOR_P =
    param_f("\005PORTAUTH", T_KEYWORD, PA_P_PORTAUTH, 0, SELECTOR_f, 0, 0, "8021X (the default) or MACBASED");
constexpr utlCmdParamT PORT_P = param_f("\002PORT", T_CUSTOM, PA_P_PORT, REQUIRED, paCmdPortParse, 0, 0,
                                        "The ports: a list of switch ports, an eth interface, or ALL");
constexpr utlCmdParamT AUTHPERIOD_P = number_f("\005AUTHPERIOD", PA_P_AUTHPERIOD, 1, 60, "Supplicant authWhile seconds");
constexpr utlCmdParamT CONTROL_P =
    keyword_f("\004CONTROL", PA_P_CONTROL, CONTROL_f, "The port control: UNAUTHORISED, AUTO or AUTHORISED");
constexpr utlCmdParamT HELDPERIOD_P = number_f("\005HELDPERIOD", PA_P_HELDPERIOD, 0, 65535, "Supplicant held seconds");
constexpr utlCmdParamT MAXREQ_P = number_f("\004MAXREQ", PA_P_MAXREQ, 1, 10, "Requests to a supplicant at most");
constexpr utlCmdParamT MAXSTART_P = number_f("\004MAXSTART", PA_P_MAXSTART, 1, 10, "EAPOL-Starts at most");
constexpr utlCmdParamT MODE_P = keyword_f("\003MODE", PA_P_MODE, MODE_f, "SINGLE or MULTI supplicant");
constexpr utlCmdParamT QUIETPERIOD_P =
    number_f("\005QUIETPERIOD", PA_P_QUIETPERIOD, 0, 65535, "Seconds held after a failed authentication");
constexpr utlCmdParamT REAUTHENABLED_P =
    keyword_f("\011REAUTHENABLED", PA_P_REAUTHENABLED, TRUE_FALSE_f, "Periodic reauthentication: TRUE or FALSE");
constexpr utlCmdParamT REAUTHENTICATE_P =
    flag_f("\011REAUTHENTICATE", PA_P_REAUTHENABLED, "Reauthenticate the supplicants now");
constexpr utlCmdParamT REAUTHMAX_P = number_f("\007REAUTHMAX", PA_P_REAUTHMAX, 1, 10, "Reauthentications at most");
constexpr utlCmdParamT REAUTHPERIOD_P =
    number_f("\007REAUTHPERIOD", PA_P_REAUTHPERIOD, 1, 86400, "Seconds between reauthentications");
constexpr utlCmdParamT SERVERTIMEOUT_P =
    number_f("\007SERVERTIMEOUT", PA_P_SERVERTIMEOUT, 1, 60, "Seconds to wait for the server");
constexpr utlCmdParamT STARTPERIOD_P = number_f("\005STARTPERIOD", PA_P_STARTPERIOD, 1, 60, "Seconds between EAPOL-Starts");
constexpr utlCmdParamT SUPPTIMEOUT_P =
    number_f("\005SUPPTIMEOUT", PA_P_SUPPTIMEOUT, 1, 60, "Seconds to wait for the supplicant");
constexpr utlCmdParamT TYPE_P =
    keyword_f("\002TYPE", PA_P_TYPE, TYPE_f, "The port's role: AUTHENTICATOR, SUPPLICANT or BOTH");
constexpr utlCmdParamT TXPERIOD_P = number_f("\002TXPERIOD", PA_P_TXPERIOD, 1, 65535, "Seconds between Requests");
// Without a value under the port commands: the way to clear the port's own.
constexpr utlCmdParamT USERNAME_P = param_f("\005USERNAME", T_STRING, PA_P_USERNAME, TEXT_f, LETTERS_DIGITS_f, 1,
                                            PA_USER_NAME_MAX, "The supplicant's user name");
constexpr utlCmdParamT PASSWORD_P = param_f("\004PASSWORD", T_STRING, PA_P_PASSWORD, TEXT_f, LETTERS_DIGITS_f, 1,
                                            PA_PASSWORD_MAX, "The supplicant's password");
constexpr utlCmdParamT USERNAME_REQUIRED_P = param_f("\005USERNAME", T_STRING, PA_P_USERNAME, TEXT_f | REQUIRED,
                                                     LETTERS_DIGITS_f, 1, PA_USER_NAME_MAX, "The global user name");
constexpr utlCmdParamT PASSWORD_REQUIRED_P = param_f("\004PASSWORD", T_STRING, PA_P_PASSWORD, TEXT_f | REQUIRED,
                                                     LETTERS_DIGITS_f, 1, PA_PASSWORD_MAX, "The global password");
constexpr utlCmdParamT METHOD_P = keyword_f("\003METHOD", PA_P_METHOD, METHOD_f, "The password method: STANDARD or OTP");
constexpr utlCmdParamT ENCRYPTION_P = keyword_f("\003ENCRYPTION", PA_P_ENCRYPTION, ENCRYPTION_f, "OTP hash: MD4 or MD5");
constexpr utlCmdParamT DEBUG_P = keyword_f("\003DEBUG", PA_P_DEBUG, DEBUG_f, "PACKET, STATE or ALL");
constexpr utlCmdParamT SUPPLICANTMAC_P =
    param_f("\005SUPPLICANTMAC", T_MAC, PA_P_SUPPLICANTMAC, REQUIRED, {}, 0, 0, "The supplicant's MAC address");
constexpr utlCmdParamT DEFAULT_P = flag_f("\003DEFAULT", PA_P_DEFAULT, "Drop the per-supplicant settings");
constexpr utlCmdParamT MULTIMIB_P = flag_f("\005MULTIMIB", PA_P_MULTIMIB, "Drop unauthenticated supplicants");
constexpr utlCmdParamT PIGGYBACK_P =
    keyword_f("\003PIGGYBACK", PA_P_PIGGYBACK, PIGGYBACK_f, "Others may use an authorised port: TRUE or FALSE");
constexpr utlCmdParamT SECUREVLAN_P = keyword_f("\003SECUREVLAN", PA_P_SECUREVLAN, ON_OFF_f, "Secure VLAN: ON or OFF");
constexpr utlCmdParamT MIBRESET_P = keyword_f("\004MIBRESET", PA_P_MIBRESET, ON_OFF_f, "MIB reset: ON or OFF");
constexpr utlCmdParamT TRAP_P =
    keyword_f("\002TRAP", PA_P_TRAP, TRAP_f, "Notifications: SUCCESS, FAILURE, BOTH or NONE");
constexpr utlCmdParamT VLANASSIGNMENT_P =
    keyword_f("\005VLANASSIGNMENT", PA_P_VLANASSIGNMENT, ON_OFF_f, "RADIUS-assigned VLANs: ON or OFF");
constexpr utlCmdParamT GUESTVLAN_P =
    param_f("\003GUESTVLAN", T_STRING, PA_P_GUESTVLAN, REQUIRED | UTL_CMD_PARAM_CHAR_CLASSES, WORD_CHARACTERS_f, 0, 0,
            "The guest VLAN: its name, its VID, or None");
constexpr utlCmdParamT IDTOGGLE_P = keyword_f("\003IDTOGGLE", PA_P_IDTOGGLE, IDTOGGLE_f, "Random EAP identifiers: ON or OFF");
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

constexpr utlCmdParamT ACTIVATE_PARAMS_f[] = {PORT_P, REAUTHENTICATE_P, SUPPLICANTMAC_P, END_P};
constexpr utlCmdParamT PORT_PARAMS_f[] = {PORT_P, END_P};
constexpr utlCmdParamT DEBUG_PARAMS_f[] = {DEBUG_P, PORT_P, END_P};
constexpr utlCmdParamT ENABLE_PORT_PARAMS_f[] = {
    PORT_P,         TYPE_P,          AUTHPERIOD_P,  CONTROL_P,       HELDPERIOD_P,   MAXREQ_P,     MAXSTART_P,
    MODE_P,         QUIETPERIOD_P,   PIGGYBACK_P,   REAUTHENABLED_P, REAUTHMAX_P,    REAUTHPERIOD_P,
    SERVERTIMEOUT_P, STARTPERIOD_P,  SUPPTIMEOUT_P, TXPERIOD_P,      USERNAME_P,     PASSWORD_P,   METHOD_P,
    ENCRYPTION_P,   SECUREVLAN_P,    VLANASSIGNMENT_P, GUESTVLAN_P,  MIBRESET_P,     TRAP_P,       END_P,
};
constexpr utlCmdParamT RESET_PARAMS_f[] = {PORT_P, MULTIMIB_P, SUPPLICANTMAC_P, END_P};
constexpr utlCmdParamT SET_TYPE_PARAMS_f[] = {
    TYPE_P,          DEFAULT_P,       AUTHPERIOD_P,  CONTROL_P,     HELDPERIOD_P,   MAXREQ_P,         MAXSTART_P,
    MODE_P,          QUIETPERIOD_P,   PIGGYBACK_P,   REAUTHENABLED_P, REAUTHMAX_P,  REAUTHPERIOD_P,
    SERVERTIMEOUT_P, STARTPERIOD_P,   SUPPTIMEOUT_P, TXPERIOD_P,    USERNAME_P,     PASSWORD_P,       METHOD_P,
    ENCRYPTION_P,    SECUREVLAN_P,    VLANASSIGNMENT_P, GUESTVLAN_P, MIBRESET_P,    TRAP_P,           END_P,
};
constexpr utlCmdParamT SET_SUPPLICANT_PARAMS_f[] = {
    CONTROL_P,     DEFAULT_P,       MAXREQ_P,       QUIETPERIOD_P, REAUTHENABLED_P, REAUTHMAX_P,
    REAUTHPERIOD_P, SERVERTIMEOUT_P, SUPPLICANTMAC_P, SUPPTIMEOUT_P, TXPERIOD_P,    SECUREVLAN_P,
    VLANASSIGNMENT_P, MIBRESET_P,   TRAP_P,         END_P,
};
constexpr utlCmdParamT SET_SHORT_PARAMS_f[] = {
    CONTROL_P, DEFAULT_P, QUIETPERIOD_P, REAUTHENABLED_P, REAUTHPERIOD_P, SECUREVLAN_P, VLANASSIGNMENT_P,
    MIBRESET_P, TRAP_P, END_P,
};
constexpr utlCmdParamT SET_USER_PARAMS_f[] = {USERNAME_REQUIRED_P, PASSWORD_REQUIRED_P, METHOD_P, ENCRYPTION_P, END_P};
constexpr utlCmdParamT SET_IDTOGGLE_PARAMS_f[] = {IDTOGGLE_P, END_P};

template <paCmdHandlerT handler>
int32_t execute_f(cmdContextT *context, const utlCmdRecordT *)
{
    return static_cast<int32_t>(handler(context, paCmdParams(context)));
}

// The verb and PORTAUTH alone.
template <paCmdHandlerT handler>
int32_t alone_f(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    return static_cast<int32_t>(handler(context, paCmdParams(context)));
}

template <paCmdHandlerT handler>
constexpr utlCmdRecordT record_f(const char *name, const utlCmdParamT *params)
{
    return {name, params, nullptr, paCmdParamStore, execute_f<handler>, nullptr};
}

constexpr utlCmdRecordT ACTIVATE_PORT_f = record_f<paCmdActivatePort>("ACTIVATE PORTAUTH PORT", ACTIVATE_PARAMS_f);
constexpr utlCmdRecordT DISABLE_PORT_f = record_f<paCmdDisablePort>("DISABLE PORTAUTH PORT", PORT_PARAMS_f);
constexpr utlCmdRecordT DISABLE_DEBUG_f = record_f<paCmdDisableDebug>("DISABLE PORTAUTH DEBUG", DEBUG_PARAMS_f);
constexpr utlCmdRecordT ENABLE_PORT_f = record_f<paCmdEnablePort>("ENABLE PORTAUTH PORT", ENABLE_PORT_PARAMS_f);
constexpr utlCmdRecordT ENABLE_DEBUG_f = record_f<paCmdEnableDebug>("ENABLE PORTAUTH DEBUG", DEBUG_PARAMS_f);
constexpr utlCmdRecordT PURGE_PORT_f = record_f<paCmdPurgePort>("PURGE PORTAUTH PORT", PORT_PARAMS_f);
constexpr utlCmdRecordT RESET_PORT_f = record_f<paCmdResetPort>("RESET PORTAUTH PORT", RESET_PARAMS_f);
constexpr utlCmdRecordT SET_TYPE_f = record_f<paCmdSetPort>("SET PORTAUTH PORT TYPE", SET_TYPE_PARAMS_f);
constexpr utlCmdRecordT SET_SUPPLICANT_f =
    record_f<paCmdSetPortSupplicant>("SET PORTAUTH PORT SUPPLICANTMAC", SET_SUPPLICANT_PARAMS_f);
constexpr utlCmdRecordT SET_SHORT_f = record_f<paCmdSetPort>("SET PORTAUTH PORT", SET_SHORT_PARAMS_f);
constexpr utlCmdRecordT SET_USER_f = record_f<paCmdSetGlobalUser>("SET PORTAUTH USERNAME", SET_USER_PARAMS_f);
constexpr utlCmdRecordT SET_IDTOGGLE_f = record_f<paCmdSetIdToggle>("SET PORTAUTH IDTOGGLE", SET_IDTOGGLE_PARAMS_f);

constexpr uint8_t RECORD_f = UTL_CMD_KIND_RECORD;
constexpr utlCmdEntryT END_E{nullptr, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlCmdEntryT record_e(const char *keyword, const char *help, const utlCmdRecordT *record)
{
    return {keyword, EXACT, 0, RECORD_f, 0, help, record};
}
constexpr utlCmdEntryT alone_e(const char *help, utlCmdHandlerT handler)
{
    return {"", EXACT, 0, UTL_CMD_KIND_HANDLER_END, 0, help, handler};
}

constexpr const char *PORT_HELP_f = "The ports of the command";
constexpr const char *DEBUG_HELP_f = "Port authentication debugging";

constexpr utlCmdEntryT ACTIVATE_f[] = {record_e("\002PORT", PORT_HELP_f, &ACTIVATE_PORT_f), END_E};
constexpr utlCmdEntryT DISABLE_f[] = {
    record_e("\002PORT", PORT_HELP_f, &DISABLE_PORT_f),
    record_e("\003DEBUG", DEBUG_HELP_f, &DISABLE_DEBUG_f),
    alone_e("Stop 802.1X (or with MACBASED, MAC-based) port authentication", alone_f<paCmdDisable>),
    END_E,
};
constexpr utlCmdEntryT ENABLE_f[] = {
    record_e("\002PORT", PORT_HELP_f, &ENABLE_PORT_f),
    record_e("\003DEBUG", DEBUG_HELP_f, &ENABLE_DEBUG_f),
    alone_e("Start 802.1X (or with MACBASED, MAC-based) port authentication", alone_f<paCmdEnable>),
    END_E,
};
constexpr utlCmdEntryT PURGE_f[] = {record_e("\002PORT", PORT_HELP_f, &PURGE_PORT_f), END_E};
constexpr utlCmdEntryT RESET_f[] = {record_e("\002PORT", PORT_HELP_f, &RESET_PORT_f), END_E};
// After SET PORTAUTH PORT=..: TYPE, SUPPLICANTMAC, or the short record's first parameter.
constexpr utlCmdEntryT SET_PORT_f[] = {
    record_e("\002TYPE", "Change the port's role and settings", &SET_TYPE_f),
    record_e("\005SUPPLICANTMAC", "Settings for one supplicant MAC", &SET_SUPPLICANT_f),
    record_e("\004CONTROL", "Change the port's settings", &SET_SHORT_f),
    record_e("\003DEFAULT", "Change the port's settings", &SET_SHORT_f),
    record_e("\005QUIETPERIOD", "Change the port's settings", &SET_SHORT_f),
    record_e("\011REAUTHENABLED", "Change the port's settings", &SET_SHORT_f),
    record_e("\007REAUTHPERIOD", "Change the port's settings", &SET_SHORT_f),
    record_e("\003SECUREVLAN", "Change the port's settings", &SET_SHORT_f),
    record_e("\005VLANASSIGNMENT", "Change the port's settings", &SET_SHORT_f),
    record_e("\004MIBRESET", "Change the port's settings", &SET_SHORT_f),
    record_e("\002TRAP", "Change the port's settings", &SET_SHORT_f),
    END_E,
};
// PORT under SET stores into the block the selector cleared.
constexpr utlCmdValueTableT SET_PORT_VALUES_f{"SET PORTAUTH PORT", &PORT_P, paCmdParamStore, SET_PORT_f};
constexpr utlCmdEntryT SET_f[] = {
    {"\002PORT", EXACT, 0, UTL_CMD_KIND_VALUE_TABLE, 0, PORT_HELP_f, &SET_PORT_VALUES_f},
    record_e("\005USERNAME", "The global supplicant credentials", &SET_USER_f),
    record_e("\003IDTOGGLE", "Random EAP identifiers", &SET_IDTOGGLE_f),
    END_E,
};

}  // namespace

const utlCmdValueTableT paCmdActivateValues_g{"ACTIVATE PORTAUTH", &SELECTOR_P, paCmdParamsStart, ACTIVATE_f};
const utlCmdValueTableT paCmdDisableValues_g{"DISABLE PORTAUTH", &SELECTOR_P, paCmdParamsStart, DISABLE_f};
const utlCmdValueTableT paCmdEnableValues_g{"ENABLE PORTAUTH", &SELECTOR_P, paCmdParamsStart, ENABLE_f};
const utlCmdValueTableT paCmdPurgeValues_g{"PURGE PORTAUTH", &SELECTOR_P, paCmdParamsStart, PURGE_f};
const utlCmdValueTableT paCmdResetValues_g{"RESET PORTAUTH", &SELECTOR_P, paCmdParamsStart, RESET_f};
const utlCmdValueTableT paCmdSetValues_g{"SET PORTAUTH", &SELECTOR_P, paCmdParamsStart, SET_f};

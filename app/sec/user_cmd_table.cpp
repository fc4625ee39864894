// The User commands' tables: the keyword-value tables, the parameter
// descriptors and the command records of ADD, DELETE, DISABLE, ENABLE,
// PURGE, RESET and SET USER, each of which the keyword USER selects and
// takes as its first parameter.
#include "user_cmdint.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t T_HEX = 1;
constexpr uint8_t T_IP_OR_KEYWORD = 16;
constexpr uint32_t PRINTABLE = 0x80;
constexpr uint32_t DIGITS = 0x08;
constexpr uint32_t TEXT = UTL_CMD_PARAM_MAX | UTL_CMD_PARAM_CHAR_CLASSES;
constexpr uint32_t APPLE_NETWORK_MAX = 65535;

constexpr utlKeywordT END_K{nullptr, 0, 0, 0};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

constexpr utlKeywordT PRIVILEGES_f[] = {
    {"\002MANAGER", EXACT, 0, USER_PRIVILEGE_MANAGER},
    {"\002USER", EXACT, 0, USER_PRIVILEGE_USER},
    {"\002SECURITYOFFICER", EXACT, 0, USER_PRIVILEGE_SECURITY_OFFICER},
    END_K,
};
constexpr utlKeywordT YES_NO_f[] = {
    {"\001YES", EXACT, 0, 1}, {"\001NO", EXACT, 0, 0},   {"\002ON", EXACT, 0, 1},
    {"\002OFF", EXACT, 0, 0}, {"\001TRUE", EXACT, 0, 1}, {"\001FALSE", EXACT, 0, 0}, END_K,
};
// ALL first: COUNTERS without a value is ALL.
constexpr utlKeywordT COUNTERS_f[] = {
    {"\001ALL", EXACT, 0, USER_COUNTERS_ALL},
    {"\001GLOBAL", EXACT, 0, USER_COUNTERS_GLOBAL},
    {"\001USER", EXACT, 0, USER_COUNTERS_USER},
    END_K,
};
constexpr utlKeywordT NO_MASK_f[] = {{"\002OFF", EXACT, 0, 0}, {"\001NONE", EXACT, 0, 0}, END_K};

constexpr utlCmdParamT param_f(const char *keyword, uint8_t type, uint8_t id, uint32_t flags, utlCmdParamArgT arg,
                               uint32_t min, uint32_t max, const char *help)
{
    return {keyword, EXACT, 0, type, id, flags, arg, min, max, help, nullptr};
}
constexpr utlCmdParamT number_f(const char *keyword, uint8_t id, uint32_t min, uint32_t max, const char *help)
{
    return param_f(keyword, T_DECIMAL, id, REQUIRED | RANGE, {}, min, max, help);
}
constexpr utlCmdParamT yesNo_f(const char *keyword, uint8_t id, const char *help)
{
    return param_f(keyword, T_KEYWORD, id, REQUIRED, YES_NO_f, 0, 0, help);
}
constexpr utlCmdParamT flag_f(const char *keyword, uint8_t id, const char *help)
{
    return param_f(keyword, T_FLAG, id, NO_VALUE, {}, 0, 0, help);
}

constexpr utlCmdParamT USER_P = param_f("\003USER", T_STRING, USER_P_USER, TEXT, PRINTABLE, 0, USER_NAME_MAX,
                                        "The login name of the account");
constexpr utlCmdParamT PASSWORD_P =
    param_f("\002PASSWORD", T_STRING, USER_P_PASSWORD, REQUIRED | TEXT, PRINTABLE, 0, USER_PASSWORD_FORM_MAX,
            "The password of the account");
constexpr utlCmdParamT DESCRIPTION_P = param_f("\001DESCRIPTION", T_STRING, USER_P_DESCRIPTION, TEXT, PRINTABLE, 0,
                                               USER_DESCRIPTION_MAX, "A description of the account");
constexpr utlCmdParamT PRIVILEGE_P = param_f("\002PRIVILEGE", T_KEYWORD, USER_P_PRIVILEGE, REQUIRED, PRIVILEGES_f, 0,
                                             0, "The privilege class of the account");
constexpr utlCmdParamT IPADDRESS_P = param_f("\001IPADDRESS", T_CUSTOM, USER_P_IPADDRESS, REQUIRED,
                                             userParamAddressParse, 0, 0, "An IP address, range or prefix");
constexpr utlCmdParamT MASK_P = param_f("\003MASK", T_IP_OR_KEYWORD, USER_P_MASK, REQUIRED, NO_MASK_f, 0, 0,
                                        "The netmask of the IP address");
constexpr utlCmdParamT NETMASK_P = param_f("\001NETMASK", T_IP_OR_KEYWORD, USER_P_MASK, REQUIRED, NO_MASK_f, 0, 0,
                                           "The netmask of the IP address");
constexpr utlCmdParamT MTU_P =
    number_f("\002MTU", USER_P_MTU, USER_MTU_MIN, USER_MTU_DEFAULT, "The MTU of the account's connections");
constexpr utlCmdParamT LOGINFAIL_P = number_f("\006LOGINFAIL", USER_P_LOGINFAIL, USER_LOGINFAIL_MIN,
                                              USER_LOGINFAIL_MAX, "Failed logins before a device is locked out");
constexpr utlCmdParamT LOCKOUTPD_P = number_f("\003LOCKOUTPD", USER_P_LOCKOUTPD, USER_LOCKOUTPD_MIN,
                                              USER_LOCKOUTPD_MAX, "Seconds a locked-out device stays locked");
constexpr utlCmdParamT MANPWDFAIL_P = number_f("\003MANPWDFAIL", USER_P_MANPWDFAIL, USER_MANPWDFAIL_MIN,
                                               USER_MANPWDFAIL_MAX, "Failed passwords before the login-failure notice");
constexpr utlCmdParamT SECUREDELAY_P = number_f("\001SECUREDELAY", USER_P_SECUREDELAY, USER_SECUREDELAY_MIN,
                                                USER_SECUREDELAY_MAX, "Seconds security commands need no new password");
constexpr utlCmdParamT MINPWDLEN_P = number_f("\002MINPWDLEN", USER_P_MINPWDLEN, USER_MINPWDLEN_MIN,
                                              USER_MINPWDLEN_MAX, "The least length of a new password");
constexpr utlCmdParamT TACRETRIES_P = number_f("\004TACRETRIES", USER_P_TACRETRIES, USER_TACRETRIES_MIN,
                                               USER_TACRETRIES_MAX, "Transmissions to each TACACS server");
constexpr utlCmdParamT TACTIMEOUT_P = number_f("\004TACTIMEOUT", USER_P_TACTIMEOUT, USER_TACTIMEOUT_MIN,
                                               USER_TACTIMEOUT_MAX, "Seconds to wait for a TACACS answer");
constexpr utlCmdParamT COUNTERS_P =
    param_f("\001COUNTERS", T_KEYWORD, USER_P_COUNTERS, 0, COUNTERS_f, 0, 0, "The counters to reset");
constexpr utlCmdParamT TELNET_P = yesNo_f("\002TELNET", USER_P_TELNET, "Whether the account may use TELNET");
constexpr utlCmdParamT CBNUMBER_P = param_f("\005CBNUMBER", T_STRING, USER_P_CBNUMBER, REQUIRED | TEXT, DIGITS, 0,
                                            USER_CALLBACK_NUMBER_MAX, "The number to call the user back on");
constexpr utlCmdParamT IPXNETWORK_P = param_f("\003IPXNETWORK", T_HEX, USER_P_IPXNETWORK, REQUIRED | RANGE, {}, 1,
                                              0xFFFFFFFF, "The IPX network of the account");
constexpr utlCmdParamT APPLENETWORK_P = number_f("\006APPLENETWORK", USER_P_APPLENETWORK, 1, APPLE_NETWORK_MAX,
                                                 "The AppleTalk network of the account");
constexpr utlCmdParamT APPLEZONE_P =
    param_f("\006APPLEZONE", T_STRING, USER_P_APPLEZONE, REQUIRED | TEXT | UTL_CMD_PARAM_MIN, PRINTABLE, 1,
            USER_APPLE_ZONE_MAX, "The AppleTalk zone of the account");
constexpr utlCmdParamT RSO_P = flag_f("\003RSO", USER_P_RSO, "The remote security officer's addresses");
constexpr utlCmdParamT CALLINGNUMBER_P =
    param_f("\004CALLINGNUMBER", T_STRING, USER_P_CALLINGNUMBER, TEXT, PRINTABLE, 0, USER_CALLING_NUMBER_MAX,
            "The number the user must call from");
constexpr utlCmdParamT LOGIN_P = yesNo_f("\002LOGIN", USER_P_LOGIN, "Whether the account may log in on a terminal");
constexpr utlCmdParamT RADIUSBACKUP_P =
    yesNo_f("\002RADIUSBACKUP", USER_P_RADIUSBACKUP, "Whether the account is used only while RADIUS is silent");

constexpr utlCmdParamT ADD_PARAMS_f[] = {
    USER_P,      PASSWORD_P,   DESCRIPTION_P,   IPADDRESS_P,  MASK_P,         NETMASK_P,
    MTU_P,       PRIVILEGE_P,  TELNET_P,        LOGIN_P,      RADIUSBACKUP_P, CBNUMBER_P,
    CALLINGNUMBER_P, IPXNETWORK_P, APPLENETWORK_P, APPLEZONE_P, RSO_P,          END_P,
};
constexpr utlCmdParamT DELETE_PARAMS_f[] = {USER_P, RSO_P, IPADDRESS_P, END_P};
constexpr utlCmdParamT SWITCH_PARAMS_f[] = {USER_P, RSO_P, END_P};
constexpr utlCmdParamT PURGE_PARAMS_f[] = {USER_P, END_P};
constexpr utlCmdParamT RESET_PARAMS_f[] = {USER_P, COUNTERS_P, END_P};
constexpr utlCmdParamT SET_PARAMS_f[] = {
    USER_P,       DESCRIPTION_P, IPADDRESS_P,  MASK_P,       NETMASK_P,       MTU_P,          PASSWORD_P,
    PRIVILEGE_P,  TELNET_P,      LOGIN_P,      RADIUSBACKUP_P, CBNUMBER_P,    CALLINGNUMBER_P, IPXNETWORK_P,
    APPLENETWORK_P, APPLEZONE_P, LOGINFAIL_P,  LOCKOUTPD_P,  MANPWDFAIL_P,    SECUREDELAY_P,  MINPWDLEN_P,
    TACRETRIES_P, TACTIMEOUT_P,  END_P,
};

constexpr utlCmdRecordT record_f(const char *name, const utlCmdParamT *params, utlCmdExecuteT handler)
{
    return {name, params, userParamInit, userParamStore, handler, nullptr};
}

}  // namespace

const utlCmdRecordT userAddRecord_g = record_f("ADD USER", ADD_PARAMS_f, userAddCmd);
const utlCmdRecordT userDeleteRecord_g = record_f("DELETE USER", DELETE_PARAMS_f, userDeleteCmd);
const utlCmdRecordT userDisableRecord_g = record_f("DISABLE USER", SWITCH_PARAMS_f, userDisableCmd);
const utlCmdRecordT userEnableRecord_g = record_f("ENABLE USER", SWITCH_PARAMS_f, userEnableCmd);
const utlCmdRecordT userPurgeRecord_g = record_f("PURGE USER", PURGE_PARAMS_f, userPurgeCmd);
const utlCmdRecordT userResetRecord_g = record_f("RESET USER", RESET_PARAMS_f, userResetCmd);
const utlCmdRecordT userSetRecord_g = record_f("SET USER", SET_PARAMS_f, userSetCmd);

// The VRRP commands' tables: the keyword-value tables, the parameter
// descriptors and the eight command records, each of which the keyword
// VRRP selects and takes as its first parameter.
#include "vrrpcmd.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t T_L2_INTERFACE = 11;
constexpr uint32_t PRINTABLE_f = 0x80;  // TAB, space and "!" to "~"
// Interface kinds of the Layer 2 interface type: eth and vlan for OVER;
// eth, ppp, fr, x25t, syn, asyn and vlan for MONITOREDINTERFACE.
constexpr uint32_t OVER_KINDS_f = 0x4001;
constexpr uint32_t MONITORED_KINDS_f = 0x460F;
constexpr uint32_t VRID_MAX_f = VRRP_VRID_MAX;
constexpr uint32_t PRIORITY_MAX_f = VRRP_PRIORITY_OWNER - 1;
constexpr uint32_t ADINTERVAL_MAX_f = 255;
constexpr auto ALL_f = static_cast<uint32_t>(VRRP_CMD_ALL);

constexpr utlKeywordT END_K{nullptr, 0, 0, 0};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

constexpr utlKeywordT ON_OFF_f[] = {{"\002ON", EXACT, 0, 1}, {"\003OFF", EXACT, 0, 0}, END_K};
constexpr utlKeywordT YES_NO_f[] = {
    {"\002ON", EXACT, 0, 1},  {"\003OFF", EXACT, 0, 0},  {"\003YES", EXACT, 0, 1},
    {"\001TRUE", EXACT, 0, 1}, {VRRP_KW_NO, EXACT, 0, 0}, {"\001FALSE", EXACT, 0, 0}, END_K,
};
constexpr utlKeywordT AUTHENTICATION_f[] = {
    {"\004NONE", EXACT, 0, VRRP_AUTH_NONE},
    {"\005PLAINTEXT", EXACT, 0, VRRP_AUTH_PLAINTEXT},
    {"\004HMAC", EXACT, 0, VRRP_AUTH_HMAC},
    END_K,
};
constexpr utlKeywordT PROPORTIONAL_f[] = {{"\002PROPORTIONAL", EXACT, 0, VRRP_STEP_PROPORTIONAL}, END_K};
constexpr utlKeywordT ALL_K[] = {{"\003ALL", EXACT, 0, ALL_f}, END_K};

constexpr utlCmdParamT param_f(const char *keyword, uint8_t type, uint8_t id, uint32_t flags, utlCmdParamArgT arg,
                               uint32_t min, uint32_t max, const char *help)
{
    return {keyword, EXACT, 0, type, id, flags, arg, min, max, help, nullptr};
}
constexpr utlCmdParamT onOff_f(const char *keyword, uint8_t id, const char *help)
{
    return param_f(keyword, T_KEYWORD, id, REQUIRED, ON_OFF_f, 0, 0, help);
}

// VRRP without a value is the handlers' to refuse or to read.
constexpr utlCmdParamT VRRP_P =
    param_f(VRRP_KW_VRRP, T_DECIMAL, VRRP_P_VRRP, RANGE, {}, 1, VRID_MAX_f, nullptr);
constexpr utlCmdParamT VRRP_ALL_P =
    param_f(VRRP_KW_VRRP, T_KEYWORD_OR_DECIMAL, VRRP_P_VRRP, RANGE, ALL_K, 1, VRID_MAX_f, nullptr);
constexpr utlCmdParamT OVER_P =
    param_f("\004OVER", T_L2_INTERFACE, VRRP_P_OVER, REQUIRED, {}, 0, OVER_KINDS_f, nullptr);
constexpr utlCmdParamT IPADDRESS_CREATE_P = param_f("\002IPADDRESS", T_ADDRESS, VRRP_P_IPADDRESS, REQUIRED, {}, 0, 0,
                                                    "Specifies the primary IP address backed up by virtual router");
constexpr utlCmdParamT IPADDRESS_ADD_P = param_f("\002IPADDRESS", T_ADDRESS, VRRP_P_IPADDRESS, REQUIRED, {}, 0, 0,
                                                 "To be added to the group of addresses backed up by virtual router");
constexpr utlCmdParamT IPADDRESS_DELETE_P =
    param_f("\002IPADDRESS", T_ADDRESS, VRRP_P_IPADDRESS, REQUIRED, {}, 0, 0,
            "IP address to be deleted from group backed up by virtual router");
constexpr utlCmdParamT ADINTERVAL_CREATE_P =
    param_f("\005ADINTERVAL", T_DECIMAL, VRRP_P_ADINTERVAL, REQUIRED | RANGE, {}, 1, ADINTERVAL_MAX_f,
            "Time interval between advertisement packets");
constexpr utlCmdParamT ADINTERVAL_SET_P =
    param_f("\005ADINTERVAL", T_DECIMAL, VRRP_P_ADINTERVAL, REQUIRED | RANGE, {}, 1, ADINTERVAL_MAX_f,
            "Interval in seconds between advertisement packets");
constexpr utlCmdParamT ADOPTVRIP_P =
    onOff_f("\005ADOPTVRIP", VRRP_P_ADOPTVRIP, "If VRRP master, switch responds to requests at all IP addresses");
constexpr utlCmdParamT AUTHENTICATION_CREATE_P =
    param_f("\004AUTHENTICATION", T_KEYWORD, VRRP_P_AUTHENTICATION, REQUIRED, AUTHENTICATION_f, 0, 0,
            "Type of authentication to be used by VRRP");
constexpr utlCmdParamT AUTHENTICATION_SET_P =
    param_f("\004AUTHENTICATION", T_KEYWORD, VRRP_P_AUTHENTICATION, REQUIRED, AUTHENTICATION_f, 0, 0,
            "Specifies the type of authentication to be used by VRRP");
// The length is the handlers' check: the limit depends on AUTHENTICATION.
constexpr utlCmdParamT PASSWORD_P =
    param_f("\004PASSWORD", T_STRING, VRRP_P_PASSWORD, REQUIRED | UTL_CMD_PARAM_CHAR_CLASSES, PRINTABLE_f, 0, 0,
            "Character string used to authenticate VRRP packets");
constexpr utlCmdParamT PREEMPT_P =
    onOff_f("\004PREEMPT", VRRP_P_PREEMPT, "Whether a higher priority switch preempts a lower priority switch");
constexpr utlCmdParamT DELAY_P = param_f("\003DELAY", T_DECIMAL, VRRP_P_DELAY, REQUIRED | RANGE, {}, 0, VRRP_DELAY_MAX,
                                         "Time high priority switch waits before preempting low priority one");
constexpr utlCmdParamT PRIORITY_P = param_f("\004PRIORITY", T_DECIMAL, VRRP_P_PRIORITY, REQUIRED | RANGE, {}, 1,
                                            PRIORITY_MAX_f,
                                            "The switch's priority for becoming the master of virtual router");
constexpr utlCmdParamT PORTMONITORING_P =
    onOff_f("\006PORTMONITORING", VRRP_P_PORTMONITORING, "Specifies whether the VRRP monitors the ports of the vlan");
constexpr utlCmdParamT STEPVALUE_P =
    param_f("\007STEPVALUE", T_KEYWORD_OR_DECIMAL, VRRP_P_STEPVALUE, REQUIRED | RANGE, PROPORTIONAL_f, 1,
            PRIORITY_MAX_f, "To decrement VR priority each time VLAN port fails or is disabled");
constexpr utlCmdParamT ADVERTISEMENTS_P =
    param_f(VRRP_KW_ADVERTISEMENTS, T_KEYWORD, VRRP_P_ADVERTISEMENTS, REQUIRED, YES_NO_f, 0, 0, nullptr);
constexpr utlCmdParamT MONITORED_ADD_P =
    param_f("\003MONITOREDINTERFACE", T_L2_INTERFACE, VRRP_P_MONITOREDINTERFACE, REQUIRED, {}, 0, MONITORED_KINDS_f,
            "Specifies the interface that the VR is dependent upon");
constexpr utlCmdParamT MONITORED_DELETE_P =
    param_f("\003MONITOREDINTERFACE", T_L2_INTERFACE, VRRP_P_MONITOREDINTERFACE, REQUIRED, {}, 0, MONITORED_KINDS_f,
            "Deletes a monitored interface from a virtual router");
constexpr utlCmdParamT NEWPRIORITY_P = param_f("\001NEWPRIORITY", T_DECIMAL, VRRP_P_NEWPRIORITY, REQUIRED | RANGE, {},
                                               1, PRIORITY_MAX_f,
                                               "Value to use as priority if MONitoredint becomes inoperative");
constexpr utlCmdParamT DEBUG_P = param_f("\003DEBUG", T_FLAG, VRRP_P_DEBUG, NO_VALUE, {}, 0, 0,
                                         "Disables display of debugging data for the specified VR");

constexpr utlCmdParamT CREATE_PARAMS_f[] = {
    VRRP_P,        OVER_P,           IPADDRESS_CREATE_P, ADINTERVAL_CREATE_P, ADOPTVRIP_P,      AUTHENTICATION_CREATE_P,
    PASSWORD_P,    PREEMPT_P,        DELAY_P,            PRIORITY_P,          PORTMONITORING_P, STEPVALUE_P,
    ADVERTISEMENTS_P, END_P,
};
constexpr utlCmdParamT ADD_PARAMS_f[] = {VRRP_P, IPADDRESS_ADD_P, MONITORED_ADD_P, NEWPRIORITY_P, END_P};
constexpr utlCmdParamT DELETE_PARAMS_f[] = {VRRP_P, IPADDRESS_DELETE_P, MONITORED_DELETE_P, END_P};
constexpr utlCmdParamT DESTROY_PARAMS_f[] = {VRRP_ALL_P, END_P};
constexpr utlCmdParamT ENABLE_PARAMS_f[] = {VRRP_ALL_P, DEBUG_P, END_P};
constexpr utlCmdParamT SET_PARAMS_f[] = {
    VRRP_P,    ADINTERVAL_SET_P, ADOPTVRIP_P,      AUTHENTICATION_SET_P, PASSWORD_P,       PREEMPT_P,
    DELAY_P,   PRIORITY_P,       PORTMONITORING_P, STEPVALUE_P,          ADVERTISEMENTS_P, END_P,
};
constexpr utlCmdParamT SHOW_PARAMS_f[] = {VRRP_P, END_P};

constexpr utlCmdRecordT record_f(const char *name, const utlCmdParamT *params, utlCmdExecuteT handler)
{
    return {name, params, vrrpCmdParamsInit, vrrpCmdParamStore, handler, nullptr};
}

}  // namespace

const utlCmdRecordT vrrpCmdAddRecord_g = record_f("ADD VRRP", ADD_PARAMS_f, vrrpCmdAdd);
const utlCmdRecordT vrrpCmdCreateRecord_g = record_f("CREATE VRRP", CREATE_PARAMS_f, vrrpCmdCreate);
const utlCmdRecordT vrrpCmdDeleteRecord_g = record_f("DELETE VRRP", DELETE_PARAMS_f, vrrpCmdDelete);
const utlCmdRecordT vrrpCmdDestroyRecord_g = record_f("DESTROY VRRP", DESTROY_PARAMS_f, vrrpCmdDestroy);
const utlCmdRecordT vrrpCmdDisableRecord_g = record_f("DISABLE VRRP", ENABLE_PARAMS_f, vrrpCmdDisable);
const utlCmdRecordT vrrpCmdEnableRecord_g = record_f("ENABLE VRRP", ENABLE_PARAMS_f, vrrpCmdEnable);
const utlCmdRecordT vrrpCmdSetRecord_g = record_f("SET VRRP", SET_PARAMS_f, vrrpCmdSet);
const utlCmdRecordT vrrpCmdShowRecord_g = record_f("SHOW VRRP", SHOW_PARAMS_f, vrrpCmdShow);

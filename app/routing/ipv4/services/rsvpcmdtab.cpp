// The RSVP commands' tables: the keyword-value tables, the parameter
// descriptors and the seven command records, each of which the keyword
// RSVP selects and takes as its first parameter.
#include "rsvpcmd.h"

namespace {

using namespace utlCmdRow;

constexpr utlKeywordT END_K{nullptr, 0, 0, 0};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

constexpr uint32_t TIMEOUT_MIN_f = RSVP_PROXY_TIMEOUT_MIN;
constexpr uint32_t TIMEOUT_MAX_f = RSVP_PROXY_TIMEOUT_MAX;
constexpr uint32_t PERCENT_MAX_f = 100;
constexpr uint32_t NAME_MAX_f = RSVP_PROXY_NAME_MAX;

constexpr utlKeywordT DEBUG_VALUES_f[] = {
    {"\003ALL", EXACT, 0, RSVP_DEBUG_ALL},      {"\002PACKET", EXACT, 0, RSVP_DEBUG_PACKET},
    {"\003PKT", EXACT, 0, RSVP_DEBUG_PACKET},   {"\003STATE", EXACT, 0, RSVP_DEBUG_STATE},
    {"\003EVENT", EXACT, 0, RSVP_DEBUG_EVENT},  {"\003RESV", EXACT, 0, RSVP_DEBUG_RESV},
    END_K,
};
constexpr utlKeywordT ENCAPSULATION_f[] = {{"\003UDP", EXACT, 0, 1}, {"\003RAW", EXACT, 0, 0}, END_K};
constexpr utlKeywordT TYPE_f[] = {
    {"\004PATH", EXACT, 0, RSVP_PROXY_TYPE_PATH},
    {"\004RESV", EXACT, 0, RSVP_PROXY_TYPE_RESV},
    {"\003RESERVATION", EXACT, 0, RSVP_PROXY_TYPE_RESV},
    END_K,
};
constexpr utlKeywordT STYLE_f[] = {
    {"\002WF", EXACT, 0, RSVP_STYLE_WF}, {"\002FF", EXACT, 0, RSVP_STYLE_FF}, {"\002SE", EXACT, 0, RSVP_STYLE_SE},
    END_K,
};

constexpr utlCmdParamT param_f(const char *keyword, uint8_t type, uint8_t id, uint32_t flags, utlCmdParamArgT arg,
                               uint32_t min, uint32_t max, const char *help)
{
    return {keyword, EXACT, 0, type, id, flags, arg, min, max, help, nullptr};
}
constexpr utlCmdParamT custom_f(const char *keyword, uint8_t id, uint32_t flags, utlCmdTypeParserT parser,
                                const char *help)
{
    return param_f(keyword, T_CUSTOM, id, flags, parser, 0, 0, help);
}
constexpr utlCmdParamT flag_f(const char *keyword, uint8_t id, const char *help)
{
    return param_f(keyword, T_FLAG, id, NO_VALUE, {}, 0, 0, help);
}

constexpr utlCmdParamT RSVP_P = flag_f("\004RSVP", RSVP_P_RSVP, "RSVP");
constexpr utlCmdParamT DEBUG_P = param_f("\003DEBUG", T_KEYWORD_LIST, RSVP_P_DEBUG, 0, DEBUG_VALUES_f, 0, 0,
                                         "RSVP debugging options, ALL when none is given");
constexpr utlCmdParamT INTERFACE_P = custom_f("\003INTERFACE", RSVP_P_INTERFACE, 0, rsvpCmdInterfaceParse,
                                              "An IP interface, or DYNAMIC for interfaces created later");
// PROXY is a name of 1 to 15 characters; without one it names the agent.
constexpr utlCmdParamT PROXY_P =
    param_f("\004PROXY", T_STRING, RSVP_P_PROXY, RANGE, {}, 1, NAME_MAX_f, "The RSVP proxy agent, or one entry");
constexpr utlCmdParamT PROXY_NAMED_P =
    param_f("\004PROXY", T_STRING, RSVP_P_PROXY, REQUIRED | RANGE, {}, 1, NAME_MAX_f, "The RSVP proxy entry");
constexpr utlCmdParamT ENCAPSULATION_P = param_f("\003ENCAPSULATION", T_KEYWORD, RSVP_P_ENCAPSULATION, REQUIRED,
                                                 ENCAPSULATION_f, 0, 0, "Also send RSVP inside UDP, or raw only");
constexpr utlCmdParamT MAXBANDWIDTH_P =
    param_f("\003MAXBANDWIDTH", T_DECIMAL, RSVP_P_MAXBANDWIDTH, REQUIRED | RANGE, {}, 0, PERCENT_MAX_f,
            "Percentage of the interface's bandwidth that reservations may use");
constexpr utlCmdParamT TYPE_P =
    param_f("\002TYPE", T_KEYWORD, RSVP_P_TYPE, REQUIRED, TYPE_f, 0, 0, "PATH for senders, RESV for receivers");
constexpr utlCmdParamT SESSION_P = custom_f("\002SESSION", RSVP_P_SESSION, REQUIRED, rsvpCmdSessionParse,
                                            "protocol,address[/port[-port]] of the sessions");
constexpr utlCmdParamT SMASK_P =
    param_f("\002SMASK", T_ADDRESS, RSVP_P_SMASK, REQUIRED, {}, 0, 0, "The mask of the session address");
constexpr utlCmdParamT PATH_P =
    custom_f("\004PATH", RSVP_P_PATH, REQUIRED, rsvpCmdSenderParse, "address[/port] of the senders");
constexpr utlCmdParamT PMASK_P =
    param_f("\002PMASK", T_ADDRESS, RSVP_P_PMASK, REQUIRED, {}, 0, 0, "The mask of the sender address");
constexpr utlCmdParamT TSPEC_P =
    custom_f("\005TSPEC", RSVP_P_TSPEC, REQUIRED, rsvpCmdTspecParse, "[T,r,b,p,m,M] of the senders' traffic");
constexpr utlCmdParamT TIMEOUT_P =
    param_f("\003TIMEOUT", T_DECIMAL, RSVP_P_TIMEOUT, REQUIRED | RANGE, {}, TIMEOUT_MIN_f, TIMEOUT_MAX_f,
            "Seconds without matching traffic after which a sender's proxy session ends");
constexpr utlCmdParamT STYLE_P =
    param_f("\003STYLE", T_KEYWORD, RSVP_P_STYLE, REQUIRED, STYLE_f, 0, 0, "The reservation style");
constexpr utlCmdParamT FLOWSPEC_P =
    custom_f("\004FLOWSPEC", RSVP_P_FLOWSPEC, REQUIRED, rsvpCmdFlowspecParse, "[CL,r,b,p,m,M] of the reservation");
// SHOW's choices; COUNTER refuses a value in the store callback.
constexpr utlCmdParamT COUNTER_P =
    param_f("\003COUNTER", T_STRING, RSVP_P_COUNTER, 0, {}, 0, 0, "The RSVP counters");
constexpr utlCmdParamT SHOW_PATH_P = flag_f("\004PATH", RSVP_P_PATH, "The path state");
constexpr utlCmdParamT SHOW_RESV_P = flag_f("\004RESV", RSVP_P_RESV, "The reservation state");
constexpr utlCmdParamT SHOW_RESERVATION_P = flag_f("\003RESERVATION", RSVP_P_RESV, "The reservation state");

constexpr utlCmdParamT ENABLE_PARAMS_f[] = {RSVP_P, DEBUG_P, INTERFACE_P, PROXY_P, END_P};
constexpr utlCmdParamT SET_PARAMS_f[] = {
    RSVP_P, INTERFACE_P, ENCAPSULATION_P, MAXBANDWIDTH_P, PROXY_NAMED_P, SESSION_P, SMASK_P,
    PATH_P, PMASK_P,     TSPEC_P,         TIMEOUT_P,      FLOWSPEC_P,    END_P,
};
constexpr utlCmdParamT CREATE_PARAMS_f[] = {
    RSVP_P, PROXY_NAMED_P, TYPE_P,    SESSION_P,   SMASK_P,    PATH_P, PMASK_P,
    TSPEC_P, TIMEOUT_P,    INTERFACE_P, STYLE_P, FLOWSPEC_P, END_P,
};
constexpr utlCmdParamT DESTROY_PARAMS_f[] = {RSVP_P, PROXY_NAMED_P, END_P};
constexpr utlCmdParamT RESET_PARAMS_f[] = {RSVP_P, PROXY_P, END_P};
constexpr utlCmdParamT SHOW_PARAMS_f[] = {
    RSVP_P, COUNTER_P, INTERFACE_P, SHOW_PATH_P, SHOW_RESV_P, SHOW_RESERVATION_P, PROXY_P, END_P,
};

constexpr utlCmdRecordT record_f(const char *name, const utlCmdParamT *params, utlCmdExecuteT handler)
{
    return {name, params, rsvpCmdParamsInit, rsvpCmdParamStore, handler, nullptr};
}

}  // namespace

const utlCmdRecordT rsvpCmdCreateRecord_g = {"CREATE RSVP", CREATE_PARAMS_f, rsvpCmdParamsInitCreate,
                                             rsvpCmdParamStore,  rsvpCmdCreate,   nullptr};
const utlCmdRecordT rsvpCmdDestroyRecord_g = record_f("DESTROY RSVP", DESTROY_PARAMS_f, rsvpCmdDestroy);
const utlCmdRecordT rsvpCmdDisableRecord_g = record_f("DISABLE RSVP", ENABLE_PARAMS_f, rsvpCmdDisable);
const utlCmdRecordT rsvpCmdEnableRecord_g = record_f("ENABLE RSVP", ENABLE_PARAMS_f, rsvpCmdEnable);
const utlCmdRecordT rsvpCmdResetRecord_g = record_f("RESET RSVP", RESET_PARAMS_f, rsvpCmdReset);
const utlCmdRecordT rsvpCmdSetRecord_g = record_f("SET RSVP", SET_PARAMS_f, rsvpCmdSet);
const utlCmdRecordT rsvpCmdShowRecord_g = record_f("SHOW RSVP", SHOW_PARAMS_f, rsvpCmdShow);

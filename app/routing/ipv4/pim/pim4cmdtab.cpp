// The PIM commands' tables: keyword values, parameter descriptors, the
// records of the ADD, DELETE, DISABLE, ENABLE, PURGE, RESET, SET and SHOW
// PIM commands and the tables under each verb's PIM entry. The keyword that
// selects a record is its first parameter.
#include "pim4bsr.h"
#include "pim4cmd.h"
#include "pim4int.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t RECORD_f = UTL_CMD_KIND_RECORD;
constexpr uint8_t ALONE_f = UTL_CMD_KIND_HANDLER_END;
constexpr uint8_t MANAGER_f = 0x02;
constexpr uint8_t USER_f = 0x00;
constexpr uint8_t PIM_f = PIM4_MODULE_ID;

constexpr utlCmdEntryT END_f{nullptr, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlKeywordT END_K{nullptr, 0, 0, 0};

constexpr utlKeywordT MODE_VALUES_f[] = {{"\001SPARSE", EXACT, 0, PIM4_MODE_SPARSE},
                                         {"\001DENSE", EXACT, 0, PIM4_MODE_DENSE}, END_K};
constexpr utlKeywordT ELECTBY_VALUES_f[] = {{"\003DRPRIORITY", EXACT, 0, PIM4_ELECTBY_DRPRIORITY},
                                            {"\002IPADDRESS", EXACT, 0, PIM4_ELECTBY_IPADDRESS}, END_K};
constexpr utlKeywordT YES_NO_VALUES_f[] = {
    {"\001NO", EXACT, 0, 0},       {"\001YES", EXACT, 0, 1},     {"\002OFF", EXACT, 0, 0},
    {"\002ON", EXACT, 0, 1},       {"\002DISABLE", EXACT, 0, 0}, {"\002ENABLE", EXACT, 0, 1},
    {"\001FALSE", EXACT, 0, 0},    {"\001TRUE", EXACT, 0, 1},    END_K};
constexpr utlKeywordT LOG_VALUES_f[] = {{"\004NONE", EXACT, 0, 0}, {"\003STATUS", EXACT, 0, PIM4_LOG_OPT_STATUS},
                                        {"\003ERROR", EXACT, 0, PIM4_LOG_OPT_ERROR},
                                        {"\003ALL", EXACT, 0, PIM4_LOG_OPT_ALL}, END_K};
}  // namespace

const utlKeywordT pim4CmdDebugKeywords_g[] = {
    {"\003ALL", EXACT, 0, PIM4_DEBUG_ALL},
    {"\003HELLO", EXACT, 0, PIM4_DEBUG_HELLO},
    {"\003REGISTER", EXACT, 0, PIM4_DEBUG_REGISTER},
    {"\003JOINT", EXACT, 0, PIM4_DEBUG_JOIN},
    {"\003ASSERT", EXACT, 0, PIM4_DEBUG_ASSERT},
    {"\003C-RP-ADV", EXACT, 0, PIM4_DEBUG_C_RP_ADV},
    {"\003BSR", EXACT, 0, PIM4_DEBUG_BSR},
    {"\003GRAFT", EXACT, 0, PIM4_DEBUG_GRAFT},
    {"\004STATEREFRESH", EXACT, 0, PIM4_DEBUG_STATE_REFRESH},
    {"\003DEVELOPER", EXACT, 0, PIM4_DEBUG_DEVELOP},
    {"\003MROUTE", EXACT, 0, PIM4_DEBUG_MROUTE},
    END_K};

namespace {

constexpr utlKeywordT DEFAULT_5_f[] = {{"\007DEFAULT", EXACT, 0, PIM4_DEFAULT_REGISTER_PROBE_TIME}, END_K};
constexpr utlKeywordT DEFAULT_30_f[] = {{"\007DEFAULT", EXACT, 0, PIM4_DEFAULT_HELLO_INTERVAL}, END_K};
constexpr utlKeywordT DEFAULT_60_f[] = {{"\007DEFAULT", EXACT, 0, PIM4_DEFAULT_JOIN_PRUNE_INTERVAL}, END_K};
constexpr utlKeywordT DEFAULT_210_f[] = {{"\007DEFAULT", EXACT, 0, PIM4_DEFAULT_KEEPALIVE_TIME}, END_K};

constexpr utlCmdParamT param_f(const char *keyword, uint8_t type, uint8_t slot, uint32_t flags, utlCmdParamArgT arg,
                               uint32_t min, uint32_t max, const char *help)
{
    return {keyword, EXACT, 0, type, slot, flags, arg, min, max, help, nullptr};
}
constexpr utlCmdParamT timer_f(const char *keyword, uint8_t slot, uint32_t min, uint32_t max,
                               const utlKeywordT *defaultValue, const char *help)
{
    return param_f(keyword, T_KEYWORD_OR_DECIMAL, slot, RANGE | REQUIRED, defaultValue, min, max, help);
}

// The interface commands.
constexpr utlCmdParamT INTERFACE_P = param_f("\003INTERFACE", T_INTERFACE, PIM4_P_INTERFACE, 0, 0, 0, 0,
                                             "The IP interface PIM runs on");
constexpr utlCmdParamT DLCI_P = param_f("\003DLCI", T_DECIMAL, PIM4_P_DLCI, RANGE | REQUIRED, 0, 1, 1023,
                                        "The DLCI of a Frame Relay interface");
constexpr utlCmdParamT MODE_P = param_f("\003MODE", T_KEYWORD, PIM4_P_MODE, REQUIRED, MODE_VALUES_f, 0, 0,
                                        "PIM sparse or dense mode on the interface");
constexpr utlCmdParamT DRPRIORITY_P = param_f("\003DRPRIORITY", T_DECIMAL, PIM4_P_DRPRIORITY, REQUIRED, 0, 0, 0,
                                              "The priority of this router in the DR election");
constexpr utlCmdParamT ELECTBY_P = param_f("\002ELECTBY", T_KEYWORD, PIM4_P_ELECTBY, REQUIRED, ELECTBY_VALUES_f, 0,
                                           0, "Whether the DR election uses priorities or addresses only");
constexpr utlCmdParamT SRCAPABLE_P = param_f("\003SRCAPABLE", T_KEYWORD, PIM4_P_SRCAPABLE, REQUIRED,
                                             YES_NO_VALUES_f, 0, 0, "Whether the interface sends State Refresh");
constexpr utlCmdParamT HELLOINTERVAL_P = timer_f("\002HELLOINTERVAL", PIM4_P_HELLOINTERVAL, 10, 65535,
                                                 DEFAULT_30_f, "Seconds between Hellos; 65535 sends none");

// The candidate commands.
constexpr utlCmdParamT BSRCANDIDATE_P = param_f("\004BSRCANDIDATE", T_FLAG, PIM4_P_BSRCANDIDATE, NO_VALUE, 0, 0,
                                                0, "This router as candidate bootstrap router");
constexpr utlCmdParamT PREFERENCE_P = param_f("\004PREFERENCE", T_DECIMAL, PIM4_P_PREFERENCE, RANGE | REQUIRED, 0,
                                              0, 255, "The preference of the candidate BSR");
constexpr utlCmdParamT HASHMASKLENGTH_P = param_f("\003HASHMASKLENGTH", T_DECIMAL, PIM4_P_HASHMASKLENGTH,
                                                  RANGE | REQUIRED, 0, 0, 32, "The hash mask length of the BSR");
constexpr utlCmdParamT BSMINTERVAL_P = timer_f("\003BSMINTERVAL", PIM4_P_BSMINTERVAL, 10, 15000, DEFAULT_60_f,
                                               "Seconds between bootstrap messages");
constexpr utlCmdParamT CANDIDATE_INTERFACE_P = param_f("\003INTERFACE", T_CUSTOM, PIM4_P_CANDIDATE_INTERFACE,
                                                       REQUIRED, pim4CmdCandidateIntParse, 0, 0,
                                                       "The interface whose address the candidate uses");
constexpr utlCmdParamT RPCANDIDATE_P = param_f("\003RPCANDIDATE", T_ADDRESS, PIM4_P_RPCANDIDATE, 0, 0, 0, 0,
                                               "A static RP address, or this router as candidate RP");
constexpr utlCmdParamT SET_RPCANDIDATE_P = param_f("\003RPCANDIDATE", T_FLAG, PIM4_P_KEYWORD, NO_VALUE, 0, 0, 0,
                                                   "This router as candidate RP");
constexpr utlCmdParamT GROUP_P = param_f("\003GROUP", T_ADDRESS, PIM4_P_GROUP, REQUIRED, 0, 0, 0,
                                         "The multicast group address");
constexpr utlCmdParamT MASK_P = param_f("\004MASK", T_ADDRESS, PIM4_P_MASK, REQUIRED, 0, 0, 0,
                                        "The mask of the group prefix");
constexpr utlCmdParamT PRIORITY_P = param_f("\004PRIORITY", T_DECIMAL, PIM4_P_PRIORITY, RANGE | REQUIRED, 0, 0, 255,
                                            "The priority of the candidate RP");
constexpr utlCmdParamT ADVINTERVAL_P = timer_f("\003ADVINTERVAL", PIM4_P_ADVINTERVAL, 10, 15000, DEFAULT_60_f,
                                               "Seconds between C-RP-Advertisements");

// The module's own settings.
constexpr utlCmdParamT DEBUG_P = param_f("\003DEBUG", T_CUSTOM, PIM4_P_DEBUG, 0, pim4CmdDebugParse, 0,
                                         PIM4_DEBUG_OPTIONS_MAX, "The PIM debugging options");
constexpr utlCmdParamT JPINTERVAL_P = timer_f("\003JPINTERVAL", PIM4_P_JPINTERVAL, 1, 65535, DEFAULT_60_f,
                                              "Seconds between periodic Join/Prune messages");
constexpr utlCmdParamT PROBETIME_P = timer_f("\003PROBETIME", PIM4_P_PROBETIME, 1, 65535, DEFAULT_5_f,
                                             "The register probe time");
constexpr utlCmdParamT SUPPRESSIONTIME_P = timer_f("\004SUPPRESSIONTIME", PIM4_P_SUPPRESSIONTIME, 1, 65535,
                                                   DEFAULT_60_f, "The register suppression time");
constexpr utlCmdParamT KEEPALIVETIME_P = timer_f("\004KEEPALIVETIME", PIM4_P_KEEPALIVETIME, 10, 65535,
                                                 DEFAULT_210_f, "The keep-alive time of (S,G) state");
constexpr utlCmdParamT SOURCEALIVETIME_P = timer_f("\005SOURCEALIVETIME", PIM4_P_SOURCEALIVETIME, 10, 65535,
                                                   DEFAULT_210_f, "The source alive time of dense mode");
constexpr utlCmdParamT PRUNEHOLDTIME_P = timer_f("\005PRUNEHOLDTIME", PIM4_P_PRUNEHOLDTIME, 1, 65535,
                                                 DEFAULT_210_f, "The prune hold time of dense mode");
constexpr utlCmdParamT SRINTERVAL_P = timer_f("\004SRINTERVAL", PIM4_P_SRINTERVAL, 10, 255, DEFAULT_60_f,
                                              "Seconds between State Refresh messages");
constexpr utlCmdParamT LOG_P = param_f("\003LOG", T_KEYWORD, PIM4_P_LOG, 0, LOG_VALUES_f, 0, 0,
                                       "The PIM events logged");
constexpr utlCmdParamT TRAP_P = param_f("\002TRAP", T_KEYWORD, PIM4_P_TRAP, REQUIRED, LOG_VALUES_f, 0, 0,
                                        "The PIM events trapped");

constexpr utlCmdParamT ADD_INTERFACE_PARAMS_f[] = {INTERFACE_P, DLCI_P,      MODE_P,          DRPRIORITY_P,
                                                   ELECTBY_P,   SRCAPABLE_P, HELLOINTERVAL_P, END_P};
constexpr utlCmdParamT INTERFACE_DLCI_PARAMS_f[] = {INTERFACE_P, DLCI_P, END_P};
constexpr utlCmdParamT ADD_BSR_PARAMS_f[] = {BSRCANDIDATE_P, PREFERENCE_P,          HASHMASKLENGTH_P,
                                             BSMINTERVAL_P,  CANDIDATE_INTERFACE_P, END_P};
constexpr utlCmdParamT SET_BSR_PARAMS_f[] = {BSRCANDIDATE_P, PREFERENCE_P, HASHMASKLENGTH_P, CANDIDATE_INTERFACE_P,
                                             END_P};
constexpr utlCmdParamT DELETE_BSR_PARAMS_f[] = {BSRCANDIDATE_P, END_P};
constexpr utlCmdParamT ADD_RP_PARAMS_f[] = {RPCANDIDATE_P, GROUP_P,       MASK_P, PRIORITY_P,
                                            ADVINTERVAL_P, CANDIDATE_INTERFACE_P, END_P};
constexpr utlCmdParamT DELETE_RP_PARAMS_f[] = {RPCANDIDATE_P, GROUP_P, MASK_P, END_P};
constexpr utlCmdParamT SET_RP_PARAMS_f[] = {SET_RPCANDIDATE_P, GROUP_P, MASK_P, PRIORITY_P, CANDIDATE_INTERFACE_P,
                                            END_P};
constexpr utlCmdParamT DEBUG_PARAMS_f[] = {DEBUG_P, END_P};
constexpr utlCmdParamT TIMER_PARAMS_f[] = {JPINTERVAL_P,    PROBETIME_P,       SUPPRESSIONTIME_P,
                                           KEEPALIVETIME_P, BSMINTERVAL_P,     ADVINTERVAL_P,
                                           SOURCEALIVETIME_P, PRUNEHOLDTIME_P, SRINTERVAL_P, END_P};
constexpr utlCmdParamT LOG_PARAMS_f[] = {LOG_P, TRAP_P, END_P};

constexpr utlCmdRecordT record_f(const char *name, const utlCmdParamT *params, utlCmdExecuteT handler)
{
    return {name, params, pim4CmdParamsReset, pim4CmdParamStore, handler, nullptr};
}

constexpr utlCmdRecordT ADD_BSR_f = record_f("ADD PIM BSRCANDIDATE", ADD_BSR_PARAMS_f,
                                             pim4CmdAddBSRCandidatePostHandler);
constexpr utlCmdRecordT ADD_INTERFACE_f = record_f("ADD PIM INTERFACE", ADD_INTERFACE_PARAMS_f,
                                                   pim4CmdAddInterfacePostHandler);
constexpr utlCmdRecordT ADD_RP_f = record_f("ADD PIM RPCANDIDATE", ADD_RP_PARAMS_f, pim4CmdAddRPCandidatePostHandler);
constexpr utlCmdRecordT DELETE_BSR_f = record_f("DELETE PIM BSRCANDIDATE", DELETE_BSR_PARAMS_f,
                                                pim4CmdDeleteBSRCandidatePostHandler);
constexpr utlCmdRecordT DELETE_INTERFACE_f = record_f("DELETE PIM INTERFACE", INTERFACE_DLCI_PARAMS_f,
                                                      pim4CmdDeleteInterfacePostHandler);
constexpr utlCmdRecordT DELETE_RP_f = record_f("DELETE PIM RPCANDIDATE", DELETE_RP_PARAMS_f,
                                               pim4CmdDeleteRPCandidatePostHandler);
constexpr utlCmdRecordT DISABLE_DEBUG_f = record_f("DISABLE PIM DEBUG", DEBUG_PARAMS_f,
                                                   pim4CmdDisableDebugPostHandler);
constexpr utlCmdRecordT ENABLE_DEBUG_f = record_f("ENABLE PIM DEBUG", DEBUG_PARAMS_f, pim4CmdEnableDebugPostHandler);
constexpr utlCmdRecordT RESET_INTERFACE_f = record_f("RESET PIM INTERFACE", INTERFACE_DLCI_PARAMS_f,
                                                     pim4CmdResetInterfacePostHandler);
constexpr utlCmdRecordT SET_BSR_f = record_f("SET PIM BSRCANDIDATE", SET_BSR_PARAMS_f,
                                             pim4CmdSetBSRCandidatePostHandler);
constexpr utlCmdRecordT SET_INTERFACE_f = record_f("SET PIM INTERFACE", ADD_INTERFACE_PARAMS_f,
                                                   pim4CmdSetInterfacePostHandler);
constexpr utlCmdRecordT SET_RP_f = record_f("SET PIM RPCANDIDATE", SET_RP_PARAMS_f, pim4CmdSetRPCandidatePostHandler);
constexpr utlCmdRecordT SET_TIMERS_f = record_f("SET PIM timers", TIMER_PARAMS_f, pim4CmdSetTimersPostHandler);
constexpr utlCmdRecordT SET_LOG_f = record_f("SET PIM LOG", LOG_PARAMS_f, pim4CmdSetLogPostHandler);

// A command that takes nothing after its keywords.
template <utlCmdExecuteT handler>
int32_t alone_f(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    if (pim4CmdParamsReset(context, nullptr) == 0)
        return 0;
    return handler(context, nullptr);
}

constexpr utlCmdEntryT record_entry_f(const char *keyword, uint8_t access, const char *help,
                                      const utlCmdRecordT *record)
{
    return {keyword, EXACT, access, RECORD_f, PIM_f, help, record};
}
constexpr utlCmdEntryT alone_entry_f(const char *keyword, uint8_t access, const char *help, utlCmdHandlerT handler)
{
    return {keyword, EXACT, access, ALONE_f, PIM_f, help, handler};
}

}  // namespace

const utlCmdEntryT pim4CmdAddTable_g[] = {
    record_entry_f("\004BSRCANDIDATE", MANAGER_f, "Make this router a candidate BSR", &ADD_BSR_f),
    record_entry_f("\003INTERFACE", MANAGER_f, "Add an interface to the PIM list", &ADD_INTERFACE_f),
    record_entry_f("\003RPCANDIDATE", MANAGER_f, "Add a static RP, or a group for this router as candidate RP",
                   &ADD_RP_f),
    END_f,
};

const utlCmdEntryT pim4CmdDeleteTable_g[] = {
    record_entry_f("\004BSRCANDIDATE", MANAGER_f, "Stop this router being a candidate BSR", &DELETE_BSR_f),
    record_entry_f("\003INTERFACE", MANAGER_f, "Delete an interface from the PIM list", &DELETE_INTERFACE_f),
    record_entry_f("\003RPCANDIDATE", MANAGER_f, "Delete a static RP group, or a candidate RP group", &DELETE_RP_f),
    END_f,
};

const utlCmdEntryT pim4CmdDisableTable_g[] = {
    record_entry_f("\003DEBUG", MANAGER_f, "Disable PIM debugging", &DISABLE_DEBUG_f),
    alone_entry_f("\004BSMSECURITYCHECK", MANAGER_f, "Accept bootstrap messages from any router",
                  alone_f<pim4CmdDisableBsmSecurityCheckPostHandler>),
    alone_entry_f("\000", MANAGER_f, "Stop PIM multicast routing", alone_f<pim4CmdDisablePostHandler>),
    END_f,
};

const utlCmdEntryT pim4CmdEnableTable_g[] = {
    record_entry_f("\003DEBUG", MANAGER_f, "Enable PIM debugging", &ENABLE_DEBUG_f),
    alone_entry_f("\004BSMSECURITYCHECK", MANAGER_f, "Accept bootstrap messages from PIM neighbours only",
                  alone_f<pim4CmdEnableBsmSecurityCheckPostHandler>),
    alone_entry_f("\000", MANAGER_f, "Start PIM multicast routing", alone_f<pim4CmdEnablePostHandler>),
    END_f,
};

const utlCmdEntryT pim4CmdPurgeTable_g[] = {
    alone_entry_f("\000", MANAGER_f, "Remove all PIM configuration and disable PIM", alone_f<pim4CmdPurgePostHandler>),
    END_f,
};

const utlCmdEntryT pim4CmdResetTable_g[] = {
    record_entry_f("\003INTERFACE", MANAGER_f, "Restore a PIM interface to its stored configuration",
                   &RESET_INTERFACE_f),
    END_f,
};

const utlCmdEntryT pim4CmdSetTable_g[] = {
    record_entry_f("\003ADVINTERVAL", MANAGER_f, "Set the C-RP-Advertisement interval", &SET_TIMERS_f),
    record_entry_f("\004BSRCANDIDATE", MANAGER_f, "Change the candidate BSR", &SET_BSR_f),
    record_entry_f("\003BSMINTERVAL", MANAGER_f, "Set the bootstrap interval", &SET_TIMERS_f),
    record_entry_f("\003INTERFACE", MANAGER_f, "Change a PIM interface", &SET_INTERFACE_f),
    record_entry_f("\003JPINTERVAL", MANAGER_f, "Set the Join/Prune interval", &SET_TIMERS_f),
    record_entry_f("\004KEEPALIVETIME", MANAGER_f, "Set the keep-alive time", &SET_TIMERS_f),
    record_entry_f("\003LOG", MANAGER_f, "Set the PIM logging and trapping options", &SET_LOG_f),
    record_entry_f("\003PROBETIME", MANAGER_f, "Set the register probe time", &SET_TIMERS_f),
    record_entry_f("\005PRUNEHOLDTIME", MANAGER_f, "Set the prune hold time", &SET_TIMERS_f),
    record_entry_f("\003RPCANDIDATE", MANAGER_f, "Change the candidate RP", &SET_RP_f),
    record_entry_f("\005SOURCEALIVETIME", MANAGER_f, "Set the source alive time", &SET_TIMERS_f),
    record_entry_f("\004SRINTERVAL", MANAGER_f, "Set the State Refresh interval", &SET_TIMERS_f),
    record_entry_f("\004SUPPRESSIONTIME", MANAGER_f, "Set the register suppression time", &SET_TIMERS_f),
    END_f,
};

const utlCmdEntryT pim4CmdShowTable_g[] = {
    alone_entry_f("\004BSRCANDIDATE", USER_f, "Display the candidate BSR", alone_f<pim4CmdShowBSRPostHandler>),
    alone_entry_f("\004CONFIG", USER_f, "Display the PIM configuration", alone_f<pim4CmdShowConfigPostHandler>),
    alone_entry_f("\003COUNTERS", USER_f, "Display the PIM counters", alone_f<pim4CmdShowCountersPostHandler>),
    alone_entry_f("\003DEBUG", USER_f, "Display the PIM debugging options", alone_f<pim4CmdShowDebugPostHandler>),
    alone_entry_f("\003INTERFACE", USER_f, "Display the PIM interfaces", alone_f<pim4CmdShowInterfacePostHandler>),
    alone_entry_f("\003NEIGHBOUR", USER_f, "Display the PIM neighbours", alone_f<pim4CmdShowNeighbourPostHandler>),
    alone_entry_f("\003ROUTE", USER_f, "Display the PIM tree information base", alone_f<pim4CmdShowRoutePostHandler>),
    alone_entry_f("\003RPCANDIDATE", USER_f, "Display the candidate RP", alone_f<pim4CmdShowRPCPostHandler>),
    alone_entry_f("\003RPSET", USER_f, "Display the static RPs and the RP set", alone_f<pim4CmdShowRPSetPostHandler>),
    alone_entry_f("\004STATEREFRESH", USER_f, "Display the dense mode State Refresh state",
                  alone_f<pim4CmdShowStateRefreshPostHandler>),
    alone_entry_f("\003TIMER", USER_f, "Display the PIM timers", alone_f<pim4CmdShowTimersPostHandler>),
    alone_entry_f("\000", USER_f, "Display PIM status, settings and counters", alone_f<pim4CmdShowPostHandler>),
    END_f,
};

// The BGP subtrees of the command tables under ADD, DELETE, DISABLE, ENABLE,
// RESET and SET: the parameter descriptors, the command records and the
// object keywords under each verb's "BGP".
#include "bgpcmd.h"
#include "bgpdamp.h"
#include "cmd.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t T_IP_OR_KEYWORD = 16;
constexpr uint8_t T_IP_CIDR = 32;
constexpr uint8_t T_STRING_OR_KEYWORD = 22;
constexpr uint8_t RECORD_f = UTL_CMD_KIND_RECORD;
constexpr uint8_t PLAIN_f = UTL_CMD_KIND_HANDLER_END;
constexpr uint8_t MANAGER_f = 0x02;

constexpr utlKeywordT END_K{nullptr, 0, 0, 0};

constexpr utlKeywordT onOff_f[] = {
    {"\003OFF", EXACT, 0, 0}, {"\002NO", EXACT, 0, 0},  {"\005FALSE", EXACT, 0, 0},
    {"\002ON", EXACT, 0, 1},  {"\003YES", EXACT, 0, 1}, {"\004TRUE", EXACT, 0, 1}, END_K,
};
constexpr utlKeywordT yesNo_f[] = {{"\002NO", EXACT, 0, 0}, {"\003YES", EXACT, 0, 1}, END_K};
constexpr utlKeywordT all_f[] = {{"\003ALL", EXACT, 0, BGP_CMD_PEER_ALL}, END_K};
constexpr utlKeywordT none0_f[] = {{"\001NONE", EXACT, 0, 0}, END_K};
constexpr utlKeywordT medNone_f[] = {{"\001NONE", EXACT, 0, BGP_MED_NONE}, END_K};
constexpr utlKeywordT pathNone_f[] = {{"\001NONE", EXACT, 0, BGP_NO_PATH_FILTER}, END_K};
constexpr utlKeywordT off0_f[] = {{"\003OFF", EXACT, 0, 0}, END_K};
constexpr utlKeywordT localPrefDefault_f[] = {{"\001DEFAULT", EXACT, 0, 100}, END_K};
constexpr utlKeywordT prefDefault_f[] = {{"\001DEFAULT", EXACT, 0, BGP_PREF_DEFAULT}, END_K};
constexpr utlKeywordT selectionDefault_f[] = {{"\001DEFAULT", EXACT, 0, BGP_SELECTION_TIMER_DEFAULT}, END_K};
constexpr utlKeywordT ehopsDefault_f[] = {{"\001DEFAULT", EXACT, 0, 1}, END_K};
constexpr utlKeywordT retryDefault_f[] = {{"\001DEFAULT", EXACT, 0, 120}, END_K};
constexpr utlKeywordT holdDefault_f[] = {{"\001DEFAULT", EXACT, 0, 90}, END_K};
constexpr utlKeywordT keepAliveDefault_f[] = {{"\001DEFAULT", EXACT, 0, 30}, END_K};
constexpr utlKeywordT minAsDefault_f[] = {{"\001DEFAULT", EXACT, 0, 15}, END_K};
constexpr utlKeywordT minAdvertDefault_f[] = {{"\001DEFAULT", EXACT, 0, 30}, END_K};
constexpr utlKeywordT authentication_f[] = {{"\001NONE", EXACT, 0, 0}, {"\001MD5", EXACT, 0, 1}, END_K};
constexpr utlKeywordT matching_f[] = {{"\001STRICT", EXACT, 0, 1}, {"\001LOOSE", EXACT, 0, 0}, END_K};
constexpr utlKeywordT prefixAction_f[] = {{"\001TERMINATE", EXACT, 0, 1}, {"\001WARNING", EXACT, 0, 0}, END_K};
constexpr utlKeywordT soft_f[] = {
    {"\001IN", EXACT, 0, BGP_CMD_SOFT_IN}, {"\001OUT", EXACT, 0, BGP_CMD_SOFT_OUT},
    {"\001ALL", EXACT, 0, BGP_CMD_SOFT_ALL}, END_K,
};
constexpr utlKeywordT import_f[] = {
    {"\003STATIC", EXACT, 0, 0}, {"\004OSPF", EXACT, 0, 1}, {"\003RIP", EXACT, 0, 2},
    {"\003INTERFACE", EXACT, 0, 3}, END_K,
};
constexpr utlKeywordT debug_f[] = {
    {"\003STATE", EXACT, 0, BGP_DEBUG_STATE},
    {"\003MSG", EXACT, 0, BGP_DEBUG_MSG},
    {"\002UPDATE", EXACT, 0, BGP_DEBUG_UPDATE},
    {"\003TRACE", EXACT, 0, BGP_DEBUG_TRACE},
    {"\010UPDATE_ALL", EXACT, 0, BGP_DEBUG_UPDATE_ALL},
    {"\003RIB", EXACT, 0, BGP_DEBUG_RIB},
    {"\003SELECTION", EXACT, 0, BGP_DEBUG_SELECTION},
    {"\011SELECTION_ALL", EXACT, 0, BGP_DEBUG_SELECTION_ALL},
    {"\003DAMPING", EXACT, 0, BGP_DEBUG_DAMPING},
    {"\003ALL", EXACT, 0, BGP_DEBUG_ALL},
    {"\003EXTENDED", EXACT, 0, BGP_DEBUG_EXTENDED},
    END_K,
};

constexpr utlCmdParamT number_f(const char *keyword, uint8_t id, uint32_t min, uint32_t max, const char *help)
{
    return {keyword, EXACT, 0, T_DECIMAL, id, RANGE | REQUIRED, 0, min, max, help, nullptr};
}
// A number or the keywords of the table, which stand for fixed numbers.
constexpr utlCmdParamT numberOr_f(const char *keyword, uint8_t id, const utlKeywordT *words, uint32_t min,
                                  uint32_t max, const char *help)
{
    return {keyword, EXACT, 0, T_KEYWORD_OR_DECIMAL, id, RANGE | REQUIRED, words, min, max, help, nullptr};
}
constexpr utlCmdParamT keyword_f(const char *keyword, uint8_t id, const utlKeywordT *values, const char *help)
{
    return {keyword, EXACT, 0, T_KEYWORD, id, REQUIRED, values, 0, 0, help, nullptr};
}
constexpr utlCmdParamT address_f(const char *keyword, uint8_t id, const char *help)
{
    return {keyword, EXACT, 0, T_ADDRESS, id, REQUIRED, 0, 0, 0, help, nullptr};
}
// A text of up to max characters; a missing value is allowed.
constexpr utlCmdParamT text_f(const char *keyword, uint8_t id, uint32_t max, const char *help)
{
    return {keyword, EXACT, 0, T_STRING, id, UTL_CMD_PARAM_MAX, 0, 0, max, help, nullptr};
}
// A text of up to 15 or 63 characters, or NONE.
constexpr utlCmdParamT textOrNone_f(const char *keyword, uint8_t id, uint32_t max, const char *help)
{
    return {keyword, EXACT, 0, T_STRING_OR_KEYWORD, id, UTL_CMD_PARAM_MAX, none0_f, 0, max, help, nullptr};
}

// Global parameters (SET BGP).
constexpr utlCmdParamT CLUSTER_P = address_f("\004CLUSTER", BGP_CMD_P_CLUSTER, "The route-reflector cluster ID");
constexpr utlCmdParamT CONFEDERATIONID_P = numberOr_f("\003CONFEDERATIONID", BGP_CMD_P_CONFEDERATIONID, none0_f,
                                                      1, 65534, "The confederation ID, or NONE");
constexpr utlCmdParamT LOCALPREF_P = numberOr_f("\003LOCALPREF", BGP_CMD_P_LOCALPREF, localPrefDefault_f, 0,
                                                4294967295u, "The default local preference");
constexpr utlCmdParamT MED_P = numberOr_f("\003MED", BGP_CMD_P_MED, medNone_f, 0, 4294967294u,
                                          "The multi-exit discriminator sent, or NONE");
constexpr utlCmdParamT MEMLIMIT_P = number_f("\003MEMLIMIT", BGP_CMD_P_MEMLIMIT, 0, 100,
                                             "Per cent of BGP's buffers it may use");
constexpr utlCmdParamT PREFEXT_P = numberOr_f("\005PREFEXT", BGP_CMD_P_PREFEXT, prefDefault_f, 1, 255,
                                              "The route-table preference of external BGP routes");
constexpr utlCmdParamT PREFINT_P = numberOr_f("\005PREFINT", BGP_CMD_P_PREFINT, prefDefault_f, 1, 255,
                                              "The route-table preference of internal BGP routes");
constexpr utlCmdParamT PROCESSES_P = number_f("\004PROCESSES", BGP_CMD_P_PROCESSES, 0, 10,
                                              "The pacing factor of BGP's background processing");
constexpr utlCmdParamT SELECTION_TIMER_P = numberOr_f("\004SELECTION_TIMER", BGP_CMD_P_SELECTION_TIMER,
                                                      selectionDefault_f, 3, 60,
                                                      "Seconds between route selections");
constexpr utlCmdParamT TABLEMAP_P = text_f("\003TABLEMAP", BGP_CMD_P_TABLEMAP, 15,
                                           "The route map of routes entering the route table");
constexpr utlCmdParamT ROUTERID_P = address_f("\002ROUTERID", BGP_CMD_P_ROUTERID, "The BGP router ID");

// Memory back-off (SET BGP BACKOFF).
constexpr utlCmdParamT BACKOFF_P{"\003BACKOFF", EXACT, 0, T_DECIMAL, BGP_CMD_P_BACKOFF, RANGE, 0, 20, 100,
                                 "The upper threshold, per cent", nullptr};
constexpr utlCmdParamT LOW_P = number_f("\003LOW", BGP_CMD_P_LOW, 15, 99, "The lower threshold, per cent");
constexpr utlCmdParamT CONSECUTIVE_P = number_f("\004CONSECUTIVE", BGP_CMD_P_CONSECUTIVE, 0, 1000,
                                                "The consecutive back-off limit");
constexpr utlCmdParamT MULTIPLIER_P = number_f("\004MULTIPLIER", BGP_CMD_P_MULTIPLIER, 1, 1000,
                                               "Per cent applied to the back-off time at each lengthening");
constexpr utlCmdParamT BASETIME_P = number_f("\004BASETIME", BGP_CMD_P_BASETIME, 0, 100,
                                             "The base back-off time, seconds");
constexpr utlCmdParamT TOTALLIMIT_P = number_f("\005TOTALLIMIT", BGP_CMD_P_TOTALLIMIT, 0, 1000,
                                               "The total back-off limit");
constexpr utlCmdParamT STEP_P = number_f("\004STEP", BGP_CMD_P_STEP, 1, 1000, "Steps between lengthenings");

constexpr utlCmdParamT CONFEDPEER_P = number_f("\006CONFEDERATIONPEER", BGP_CMD_P_CONFEDERATIONPEER, 1, 65534,
                                               "The AS of a confederation peer");

// Peers and templates.
constexpr utlCmdParamT PEER_P = address_f("\002PEER", BGP_CMD_P_PEER, "The address of the peer");
constexpr utlCmdParamT PEER_ALL_P{"\002PEER", EXACT, 0, T_IP_OR_KEYWORD, BGP_CMD_P_PEER, REQUIRED, all_f, 0, 0,
                                  "The address of the peer, or ALL", nullptr};
constexpr utlCmdParamT REMOTEAS_P = number_f("\003REMOTEAS", BGP_CMD_P_REMOTEAS, 1, 65534, "The peer's AS");
constexpr utlCmdParamT AUTHENTICATION_P = keyword_f("\002AUTHENTICATION", BGP_CMD_P_AUTHENTICATION,
                                                    authentication_f, "The TCP authentication: NONE or MD5");
constexpr utlCmdParamT PASSWORD_P = text_f("\004PASSWORD", BGP_CMD_P_PASSWORD, 80, "The MD5 key");
constexpr utlCmdParamT EHOPS_P = numberOr_f("\003EHOPS", BGP_CMD_P_EHOPS, ehopsDefault_f, 1, 255,
                                            "The TTL of an external peer's packets");
constexpr utlCmdParamT DESCRIPTION_P = textOrNone_f("\004DESCRIPTION", BGP_CMD_P_DESCRIPTION, 63,
                                                    "A description of the peer, or NONE");
constexpr utlCmdParamT TEMPLATE_DESCRIPTION_P = textOrNone_f("\004DESCRIPTION", BGP_CMD_P_TEMPLATE_DESCRIPTION, 63,
                                                             "A description of the template, or NONE");
constexpr utlCmdParamT FASTFALLOVER_P = keyword_f("\005FASTFALLOVER", BGP_CMD_P_FASTFALLOVER, yesNo_f,
                                                  "Whether the session ends when its interface goes down");
constexpr utlCmdParamT DEFAULTORIGINATE_P = keyword_f("\003DEFAULTORIGINATE", BGP_CMD_P_DEFAULTORIGINATE, onOff_f,
                                                      "Whether a default route is sent to the peer");
constexpr utlCmdParamT CAPABILITYMATCHING_P = keyword_f("\004CAPABILITYMATCHING", BGP_CMD_P_CAPABILITYMATCHING,
                                                        matching_f, "STRICT or LOOSE capability matching");
constexpr utlCmdParamT POLICYTEMPLATE_P{"\007POLICYTEMPLATE", EXACT, 0, T_DECIMAL, BGP_CMD_P_PEERTEMPLATE, RANGE,
                                        0, 1, BGP_TEMPLATE_MAX, "The template whose policy the peer uses", nullptr};
constexpr utlCmdParamT PEERTEMPLATE_P = number_f("\005PEERTEMPLATE", BGP_CMD_P_PEERTEMPLATE, 1, BGP_TEMPLATE_MAX,
                                                 "The number of the template");
constexpr utlCmdParamT PEERTEMPLATE_TEXT_P{"\005PEERTEMPLATE", EXACT, 0, T_STRING, BGP_CMD_P_PEERTEMPLATE,
                                           RANGE | REQUIRED, 0, 1, 3, "The number of the template, or ALL", nullptr};
constexpr utlCmdParamT CONNECTRETRY_P = numberOr_f("\003CONNECTRETRY", BGP_CMD_P_CONNECTRETRY, retryDefault_f, 0,
                                                   4294967295u, "Seconds between connection attempts");
constexpr utlCmdParamT HOLDTIME_P = numberOr_f("\003HOLDTIME", BGP_CMD_P_HOLDTIME, holdDefault_f, 0, 65535,
                                               "The hold time offered, seconds");
constexpr utlCmdParamT KEEPALIVE_P = numberOr_f("\003KEEPALIVE", BGP_CMD_P_KEEPALIVE, keepAliveDefault_f, 1, 21845,
                                                "Seconds between KEEPALIVEs");
constexpr utlCmdParamT INFILTER_P = textOrNone_f("\003INFILTER", BGP_CMD_P_INFILTER, 15,
                                                 "The routing filter or prefix list of received routes");
constexpr utlCmdParamT OUTFILTER_P = textOrNone_f("\004OUTFILTER", BGP_CMD_P_OUTFILTER, 15,
                                                  "The routing filter or prefix list of sent routes");
constexpr utlCmdParamT INPATHFILTER_P = numberOr_f("\003INPATHFILTER", BGP_CMD_P_INPATHFILTER, pathNone_f, 1, 99,
                                                   "The AS-path list of received routes");
constexpr utlCmdParamT OUTPATHFILTER_P = numberOr_f("\004OUTPATHFILTER", BGP_CMD_P_OUTPATHFILTER, pathNone_f, 1,
                                                    99, "The AS-path list of sent routes");
constexpr utlCmdParamT INROUTEMAP_P = textOrNone_f("\003INROUTEMAP", BGP_CMD_P_INROUTEMAP, 15,
                                                   "The route map of received routes");
constexpr utlCmdParamT OUTROUTEMAP_P = textOrNone_f("\004OUTROUTEMAP", BGP_CMD_P_OUTROUTEMAP, 15,
                                                    "The route map of sent routes");
// SET BGP PEERTEMPLATE: an outbound route map is named or NONE, never empty.
constexpr utlCmdParamT OUTROUTEMAP_NAMED_P{"\004OUTROUTEMAP", EXACT, 0, T_STRING_OR_KEYWORD, BGP_CMD_P_OUTROUTEMAP,
                                          RANGE | REQUIRED, none0_f, 1, 15, "The route map of sent routes, or NONE",
                                          nullptr};
constexpr utlCmdParamT MAXPREFIX_P = numberOr_f("\011MAXPREFIX", BGP_CMD_P_MAXPREFIX, off0_f, 1, 4294967295u,
                                                "The most prefixes accepted, or OFF");
constexpr utlCmdParamT MAXPREFIXACTION_P = keyword_f("\012MAXPREFIXACTION", BGP_CMD_P_MAXPREFIXACTION,
                                                     prefixAction_f, "TERMINATE or WARNING past MAXPREFIX");
constexpr utlCmdParamT MINASORIGINATED_P = numberOr_f("\004MINASORIGINATED", BGP_CMD_P_MINASORIGINATED,
                                                      minAsDefault_f, 0, 3600,
                                                      "Seconds between advertisements of own routes");
constexpr utlCmdParamT MINROUTEADVERT_P = numberOr_f("\004MINROUTEADVERT", BGP_CMD_P_MINROUTEADVERT,
                                                     minAdvertDefault_f, 0, 3600,
                                                     "Seconds between route advertisements");
constexpr utlCmdParamT NEXTHOPSELF_P = keyword_f("\003NEXTHOPSELF", BGP_CMD_P_NEXTHOPSELF, yesNo_f,
                                                 "Whether the router gives itself as next hop");
constexpr utlCmdParamT SENDCOMMUNITY_P = keyword_f("\003SENDCOMMUNITY", BGP_CMD_P_SENDCOMMUNITY, yesNo_f,
                                                   "Whether communities are sent");
constexpr utlCmdParamT CLIENT_P = keyword_f("\004CLIENT", BGP_CMD_P_CLIENT, yesNo_f,
                                            "Whether the peer is a route-reflector client");
constexpr utlCmdParamT PRIVATEASFILTER_P = keyword_f("\004PRIVATEASFILTER", BGP_CMD_P_PRIVATEASFILTER, yesNo_f,
                                                     "Whether private ASes are removed from sent paths");
constexpr utlCmdParamT LOCAL_P = numberOr_f("\003LOCAL", BGP_CMD_P_LOCAL, none0_f, 1, 15,
                                            "The local interface giving the session's address, or NONE");
constexpr utlCmdParamT SOFT_P = keyword_f("\004SOFT", BGP_CMD_P_SOFT, soft_f, "Soft reset: IN, OUT or ALL");

// Networks and imports.
constexpr utlCmdParamT NETWORK_P{"\003NETWORK", EXACT, 0, T_IP_CIDR, BGP_CMD_P_NETWORK, REQUIRED, 0, 0, 0,
                                 "The network, address[/length]", nullptr};
constexpr utlCmdParamT MASK_P = address_f("\004MASK", BGP_CMD_P_MASK, "The network's mask");
constexpr utlCmdParamT ROUTEMAP_P = text_f("\006ROUTEMAP", BGP_CMD_P_ROUTEMAP, 15, "The route map applied");
constexpr utlCmdParamT IMPORT_P = keyword_f("\003IMPORT", BGP_CMD_P_IMPORT, import_f,
                                            "The routes imported: STATIC, OSPF, RIP or INTERFACE");

// Damping parameter sets: the table holds 0 to 100, set 0 from start-up.
constexpr utlKeywordT suppressionDefault_f[] = {{"\001DEFAULT", EXACT, 0, BGP_DAMP_SUPPRESSION_DEFAULT}, END_K};
constexpr utlKeywordT reuseDefault_f[] = {{"\001DEFAULT", EXACT, 0, BGP_DAMP_REUSE_DEFAULT}, END_K};
constexpr utlKeywordT halfLifeDefault_f[] = {{"\001DEFAULT", EXACT, 0, BGP_DAMP_HALF_LIFE_DEFAULT}, END_K};
constexpr utlKeywordT maxHoldDefault_f[] = {{"\001DEFAULT", EXACT, 0, BGP_DAMP_MAX_HOLD_DEFAULT}, END_K};
constexpr utlCmdParamT setOrAll_f(uint32_t min, uint32_t max)
{
    return {"\003PARAMETERSET", EXACT, 0, T_CUSTOM, BGP_CMD_P_PARAMETERSET, RANGE | REQUIRED, bgpCmdParamSetParse,
            min, max, "The damping parameter set, or ALL", "ALL or a decimal number"};
}
// The object keyword, taken as the record's first parameter.
constexpr utlCmdParamT DAMPING_P{"\003DAMPING", EXACT, 0, T_FLAG, BGP_CMD_P_DAMPING, NO_VALUE, 0, 0, 0,
                                 "Route flap damping", nullptr};
constexpr utlCmdParamT PARAMSET_CREATE_P = number_f("\003PARAMETERSET", BGP_CMD_P_PARAMETERSET, 1,
                                                    BGP_DAMP_SET_MAX, "The damping parameter set");
constexpr utlCmdParamT PARAMSET_SET_P = number_f("\003PARAMETERSET", BGP_CMD_P_PARAMETERSET, 0, BGP_DAMP_SET_MAX,
                                                 "The damping parameter set");
constexpr utlCmdParamT PARAMSET_DESTROY_P = setOrAll_f(1, BGP_DAMP_SET_MAX);
constexpr utlCmdParamT PARAMSET_SWITCH_P = setOrAll_f(0, BGP_DAMP_SET_MAX);
constexpr utlCmdParamT DAMP_DESCRIPTION_P = text_f("\004DESCRIPTION", BGP_CMD_P_DESCRIPTION,
                                                   BGP_DAMP_DESCRIPTION_BYTES - 1, "A description of the set");
constexpr utlCmdParamT SUPPRESSION_P = numberOr_f("\003SUPPRESSION", BGP_CMD_P_SUPPRESSION, suppressionDefault_f, 1,
                                                  BGP_DAMP_THRESHOLD_MAX, "The figure of merit that suppresses");
constexpr utlCmdParamT REUSE_P = numberOr_f("\003REUSE", BGP_CMD_P_REUSE, reuseDefault_f, 1, BGP_DAMP_THRESHOLD_MAX,
                                            "The figure of merit at which a route is used again");
constexpr utlCmdParamT HALFLIFE_P = numberOr_f("\003HALFLIFE", BGP_CMD_P_HALFLIFE, halfLifeDefault_f, 1,
                                               BGP_DAMP_HALF_LIFE_MAX, "The half-life of the figure of merit, minutes");
constexpr utlCmdParamT MAXHOLD_P = numberOr_f("\003MAXHOLD", BGP_CMD_P_MAXHOLD, maxHoldDefault_f, 1,
                                              BGP_DAMP_MAX_HOLD_MAX, "The longest suppression, in half-lives");

// Debugging.
constexpr utlCmdParamT DEBUG_P{"\003DEBUG", EXACT, 0, T_KEYWORD_LIST, BGP_CMD_P_DEBUG, REQUIRED, debug_f, 0, 0,
                               "The debug options", nullptr};
constexpr utlCmdParamT DEBUG_OPT_P{"\003DEBUG", EXACT, 0, T_KEYWORD_LIST, BGP_CMD_P_DEBUG, 0, debug_f, 0, 0,
                                   "The debug options; ALL without a value", nullptr};
constexpr utlCmdParamT TRACE_P = text_f("\003TRACE", BGP_CMD_P_TRACE, 64, "The filter text of extended debug");
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

constexpr utlCmdParamT globalParams_f[] = {
    CLUSTER_P, CONFEDERATIONID_P, LOCALPREF_P, MED_P, MEMLIMIT_P, PREFEXT_P, PREFINT_P, PROCESSES_P,
    SELECTION_TIMER_P, TABLEMAP_P, ROUTERID_P, END_P,
};
constexpr utlCmdParamT backOffParams_f[] = {
    BACKOFF_P, LOW_P, CONSECUTIVE_P, MULTIPLIER_P, BASETIME_P, TOTALLIMIT_P, STEP_P, END_P,
};
constexpr utlCmdParamT confedParams_f[] = {CONFEDPEER_P, END_P};
constexpr utlCmdParamT networkAddParams_f[] = {NETWORK_P, MASK_P, ROUTEMAP_P, END_P};
constexpr utlCmdParamT networkDeleteParams_f[] = {NETWORK_P, MASK_P, END_P};
constexpr utlCmdParamT importParams_f[] = {IMPORT_P, ROUTEMAP_P, END_P};
constexpr utlCmdParamT importDeleteParams_f[] = {IMPORT_P, END_P};

// The policy parameters come last in both peer lists and the template lists.
#define BGP_POLICY_PARAMS(outRouteMap)                                                                             \
    CONNECTRETRY_P, HOLDTIME_P, KEEPALIVE_P, INFILTER_P, OUTFILTER_P, INPATHFILTER_P, OUTPATHFILTER_P,             \
        INROUTEMAP_P, outRouteMap, MAXPREFIX_P, MAXPREFIXACTION_P, MINASORIGINATED_P, MINROUTEADVERT_P,            \
        NEXTHOPSELF_P, SENDCOMMUNITY_P, CLIENT_P, PRIVATEASFILTER_P, LOCAL_P

constexpr utlCmdParamT peerAddParams_f[] = {
    PEER_P,           REMOTEAS_P,           AUTHENTICATION_P, PASSWORD_P, EHOPS_P, DESCRIPTION_P, FASTFALLOVER_P,
    DEFAULTORIGINATE_P, CAPABILITYMATCHING_P, POLICYTEMPLATE_P, BGP_POLICY_PARAMS(OUTROUTEMAP_P), END_P,
};
constexpr utlCmdParamT peerSetParams_f[] = {
    PEER_ALL_P,       REMOTEAS_P,           AUTHENTICATION_P, PASSWORD_P, EHOPS_P, DESCRIPTION_P, FASTFALLOVER_P,
    DEFAULTORIGINATE_P, CAPABILITYMATCHING_P, POLICYTEMPLATE_P, BGP_POLICY_PARAMS(OUTROUTEMAP_P), END_P,
};
constexpr utlCmdParamT templateAddParams_f[] = {
    PEERTEMPLATE_P, TEMPLATE_DESCRIPTION_P, BGP_POLICY_PARAMS(OUTROUTEMAP_P), END_P,
};
constexpr utlCmdParamT templateSetParams_f[] = {
    PEERTEMPLATE_P, TEMPLATE_DESCRIPTION_P, BGP_POLICY_PARAMS(OUTROUTEMAP_NAMED_P), END_P,
};

#undef BGP_POLICY_PARAMS

constexpr utlCmdParamT peerDeleteParams_f[] = {PEER_P, END_P};
constexpr utlCmdParamT peerOnOffParams_f[] = {PEER_ALL_P, END_P};
constexpr utlCmdParamT peerResetParams_f[] = {PEER_ALL_P, SOFT_P, END_P};
constexpr utlCmdParamT templateDeleteParams_f[] = {PEERTEMPLATE_TEXT_P, END_P};
constexpr utlCmdParamT debugEnableParams_f[] = {DEBUG_P, PEER_P, TRACE_P, END_P};
constexpr utlCmdParamT debugDisableParams_f[] = {DEBUG_OPT_P, PEER_P, END_P};
constexpr utlCmdParamT dampCreateParams_f[] = {DAMPING_P, PARAMSET_CREATE_P, DAMP_DESCRIPTION_P, SUPPRESSION_P,
                                               REUSE_P,   HALFLIFE_P,        MAXHOLD_P,          END_P};
constexpr utlCmdParamT dampSetParams_f[] = {DAMPING_P, PARAMSET_SET_P, DAMP_DESCRIPTION_P, SUPPRESSION_P,
                                            REUSE_P,   HALFLIFE_P,     MAXHOLD_P,          END_P};
constexpr utlCmdParamT dampDestroyParams_f[] = {DAMPING_P, PARAMSET_DESTROY_P, END_P};
constexpr utlCmdParamT dampSwitchParams_f[] = {DAMPING_P, PARAMSET_SWITCH_P, END_P};

#define BGP_RECORD(name, params, store, handler, end) \
    constexpr utlCmdRecordT name{#name, params, bgpCmdParamsInit, store, handler, end}

BGP_RECORD(globalSetRec_f, globalParams_f, bgpCmdParamStore, bgpCmdSet, nullptr);
BGP_RECORD(backOffSetRec_f, backOffParams_f, bgpCmdParamStore, bgpCmdSetBackOff, nullptr);
BGP_RECORD(confedAddRec_f, confedParams_f, bgpCmdParamStore, bgpCmdConfedPeerAdd, nullptr);
BGP_RECORD(confedDeleteRec_f, confedParams_f, bgpCmdParamStore, bgpCmdConfedPeerDelete, nullptr);
BGP_RECORD(networkAddRec_f, networkAddParams_f, bgpCmdNetworkStore, bgpCmdNetworkAdd, nullptr);
BGP_RECORD(networkDeleteRec_f, networkDeleteParams_f, bgpCmdNetworkStore, bgpCmdNetworkDelete, nullptr);
BGP_RECORD(importAddRec_f, importParams_f, bgpCmdImportStore, bgpCmdImportAdd, nullptr);
BGP_RECORD(importSetRec_f, importParams_f, bgpCmdImportStore, bgpCmdImportSet, nullptr);
BGP_RECORD(importDeleteRec_f, importDeleteParams_f, bgpCmdImportStore, bgpCmdImportDelete, nullptr);
BGP_RECORD(peerAddRec_f, peerAddParams_f, bgpCmdPeerAddStore, bgpCmdPeerAdd, bgpCmdPeerParamsEnd);
BGP_RECORD(peerSetRec_f, peerSetParams_f, bgpCmdPeerSetStore, bgpCmdPeerSet, bgpCmdPeerParamsEnd);
BGP_RECORD(peerDeleteRec_f, peerDeleteParams_f, bgpCmdParamStore, bgpCmdPeerDelete, nullptr);
BGP_RECORD(peerEnableRec_f, peerOnOffParams_f, bgpCmdParamStore, bgpCmdPeerEnable, nullptr);
BGP_RECORD(peerDisableRec_f, peerOnOffParams_f, bgpCmdParamStore, bgpCmdPeerDisable, nullptr);
BGP_RECORD(peerResetRec_f, peerResetParams_f, bgpCmdParamStore, bgpCmdPeerReset, nullptr);
BGP_RECORD(templateAddRec_f, templateAddParams_f, bgpCmdTemplateAddStore, bgpCmdTemplateAdd, nullptr);
BGP_RECORD(templateSetRec_f, templateSetParams_f, bgpCmdTemplateSetStore, bgpCmdTemplateSet, nullptr);
BGP_RECORD(templateDeleteRec_f, templateDeleteParams_f, bgpCmdParamStore, bgpCmdTemplateDelete, nullptr);
BGP_RECORD(debugEnableRec_f, debugEnableParams_f, bgpCmdParamStore, bgpCmdDebugEnable, nullptr);
BGP_RECORD(debugDisableRec_f, debugDisableParams_f, bgpCmdParamStore, bgpCmdDebugDisable, nullptr);
BGP_RECORD(dampCreateRec_f, dampCreateParams_f, bgpCmdDampStore, bgpCmdDampCreate, nullptr);
BGP_RECORD(dampSetRec_f, dampSetParams_f, bgpCmdDampStore, bgpCmdDampSet, nullptr);
BGP_RECORD(dampDestroyRec_f, dampDestroyParams_f, bgpCmdDampStore, bgpCmdDampDestroy, nullptr);
BGP_RECORD(dampEnableRec_f, dampSwitchParams_f, bgpCmdDampStore, bgpCmdDampEnable, nullptr);
BGP_RECORD(dampDisableRec_f, dampSwitchParams_f, bgpCmdDampStore, bgpCmdDampDisable, nullptr);
BGP_RECORD(dampResetRec_f, dampSwitchParams_f, bgpCmdDampStore, bgpCmdDampReset, nullptr);

#undef BGP_RECORD

// A bare switch (ENABLE BGP AUTOSUMMARY): the handler runs with a fresh block.
template <utlCmdExecuteT handler>
int32_t bare_f(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    if (bgpCmdParamsInit(context, nullptr) == 0)
        return 0;
    return handler(context, nullptr);
}

constexpr utlCmdEntryT END_f{nullptr, 0, 0, 0, 0, nullptr, nullptr};

constexpr utlCmdEntryT entry_f(const char *keyword, const char *help, const utlCmdRecordT *record)
{
    return {keyword, EXACT, MANAGER_f, RECORD_f, BGP_MODULE_ID, help, record};
}
constexpr utlCmdEntryT bare_entry_f(const char *keyword, const char *help, utlCmdHandlerT handler)
{
    return {keyword, EXACT, MANAGER_f, PLAIN_f, BGP_MODULE_ID, help, handler};
}

}  // namespace

const utlCmdEntryT bgpAddTable_g[] = {
    entry_f("\003AGGREGATE", "Add a BGP aggregate", &bgpCmdAggregateAddRec_g),
    entry_f("\006CONFEDERATIONPEER", "Add a confederation peer AS", &confedAddRec_f),
    entry_f("\003IMPORT", "Import the routes of a protocol into BGP", &importAddRec_f),
    entry_f("\003NETWORK", "Add a network BGP originates", &networkAddRec_f),
    entry_f("\002PEER", "Add a BGP peer", &peerAddRec_f),
    entry_f("\005PEERTEMPLATE", "Add a BGP peer template", &templateAddRec_f),
    END_f,
};

const utlCmdEntryT bgpCreateTable_g[] = {
    entry_f("\003DAMPING", "Create a damping parameter set", &dampCreateRec_f),
    END_f,
};

const utlCmdEntryT bgpDestroyTable_g[] = {
    entry_f("\003DAMPING", "Destroy a damping parameter set or all but the default", &dampDestroyRec_f),
    END_f,
};

const utlCmdEntryT bgpPurgeTable_g[] = {
    bare_entry_f("\003DAMPING", "Remove every damping parameter set and restore the default",
                 bare_f<bgpCmdDampPurge>),
    END_f,
};

const utlCmdEntryT bgpDeleteTable_g[] = {
    entry_f("\003AGGREGATE", "Delete a BGP aggregate", &bgpCmdAggregateDeleteRec_g),
    entry_f("\006CONFEDERATIONPEER", "Delete a confederation peer AS", &confedDeleteRec_f),
    entry_f("\003IMPORT", "Stop importing a protocol's routes into BGP", &importDeleteRec_f),
    entry_f("\003NETWORK", "Delete a network BGP originates", &networkDeleteRec_f),
    entry_f("\002PEER", "Delete a disabled BGP peer", &peerDeleteRec_f),
    entry_f("\005PEERTEMPLATE", "Delete BGP peer templates", &templateDeleteRec_f),
    END_f,
};

const utlCmdEntryT bgpDisableTable_g[] = {
    bare_entry_f("\006AUTOSUMMARY", "Disable automatic summarisation", bare_f<bgpCmdAutoSummaryDisable>),
    bare_entry_f("\004AUTOSOFTUPDATE", "Disable automatic soft reconfiguration",
                 bare_f<bgpCmdAutoSoftUpdateDisable>),
    bare_entry_f("\003BACKOFF", "Disable the memory back-off", bare_f<bgpCmdBackOffDisable>),
    entry_f("\003DAMPING", "Disable route flap damping, or one parameter set", &dampDisableRec_f),
    entry_f("\003DEBUG", "Disable BGP debugging", &debugDisableRec_f),
    bare_entry_f("\003DEFAULTORIGINATE", "Disable default-route origination",
                 bare_f<bgpCmdDefaultOriginateDisable>),
    entry_f("\002PEER", "Disable a BGP peer or all", &peerDisableRec_f),
    END_f,
};

const utlCmdEntryT bgpEnableTable_g[] = {
    bare_entry_f("\006AUTOSUMMARY", "Enable automatic summarisation", bare_f<bgpCmdAutoSummaryEnable>),
    bare_entry_f("\004AUTOSOFTUPDATE", "Enable automatic soft reconfiguration", bare_f<bgpCmdAutoSoftUpdateEnable>),
    bare_entry_f("\003BACKOFF", "Enable the memory back-off", bare_f<bgpCmdBackOffEnable>),
    entry_f("\003DAMPING", "Enable route flap damping, or one parameter set", &dampEnableRec_f),
    entry_f("\003DEBUG", "Enable BGP debugging", &debugEnableRec_f),
    bare_entry_f("\003DEFAULTORIGINATE", "Enable default-route origination", bare_f<bgpCmdDefaultOriginateEnable>),
    entry_f("\002PEER", "Enable a BGP peer or all", &peerEnableRec_f),
    END_f,
};

const utlCmdEntryT bgpResetTable_g[] = {
    entry_f("\003DAMPING", "Forget the damping histories of every set or of one", &dampResetRec_f),
    entry_f("\002PEER", "Restart or soft-reset a BGP peer or all", &peerResetRec_f),
    END_f,
};

const utlCmdEntryT bgpSetTable_g[] = {
    entry_f("\003AGGREGATE", "Change a BGP aggregate", &bgpCmdAggregateSetRec_g),
    entry_f("\003BACKOFF", "Set the memory back-off thresholds and timing", &backOffSetRec_f),
    entry_f("\003DAMPING", "Change a disabled damping parameter set", &dampSetRec_f),
    entry_f("\003IMPORT", "Change the route map of an import", &importSetRec_f),
    entry_f("\002PEER", "Change a BGP peer or all", &peerSetRec_f),
    entry_f("\005PEERTEMPLATE", "Change a BGP peer template", &templateSetRec_f),
    // Each global parameter also names the global command.
    entry_f("\004CLUSTER", "Set the route-reflector cluster ID", &globalSetRec_f),
    entry_f("\003CONFEDERATIONID", "Set the confederation ID", &globalSetRec_f),
    entry_f("\003LOCALPREF", "Set the default local preference", &globalSetRec_f),
    entry_f("\003MED", "Set the multi-exit discriminator sent", &globalSetRec_f),
    entry_f("\003MEMLIMIT", "Set the share of buffers BGP may use", &globalSetRec_f),
    entry_f("\005PREFEXT", "Set the preference of external BGP routes", &globalSetRec_f),
    entry_f("\005PREFINT", "Set the preference of internal BGP routes", &globalSetRec_f),
    entry_f("\004PROCESSES", "Set the pacing of BGP's background processing", &globalSetRec_f),
    entry_f("\004SELECTION_TIMER", "Set the route selection interval", &globalSetRec_f),
    entry_f("\003TABLEMAP", "Set the route map of routes entering the route table", &globalSetRec_f),
    entry_f("\002ROUTERID", "Set the BGP router ID", &globalSetRec_f),
    END_f,
};

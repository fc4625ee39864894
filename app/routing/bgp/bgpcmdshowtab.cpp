// The subtree under SHOW's "BGP": a record per display, each beginning with
// the BGP parameter block's reset and storing through the SHOW store; the
// bare SHOW BGP prints the summary.
#include "bgpcmd.h"
#include "bgpcmdshow.h"
#include "cmd.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t T_IP_CIDR = 32;
constexpr uint8_t USER_f = 0x00;
constexpr uint32_t REGEXP_MAX_f = 63;

constexpr utlKeywordT END_K{nullptr, 0, 0, 0};

// ALL is in the table with the value 0, which the list parser refuses.
constexpr utlKeywordT counters_f[] = {
    {"\003RIB", EXACT, 0, BGP_SHOW_COUNTERS_RIB},         {"\002UPDATE", EXACT, 0, BGP_SHOW_COUNTERS_UPDATE},
    {"\004DB-ALL", EXACT, 0, BGP_SHOW_COUNTERS_DB_ALL},   {"\002DB", EXACT, 0, BGP_SHOW_COUNTERS_DB},
    {"\004PROCESS", EXACT, 0, BGP_SHOW_COUNTERS_PROCESS}, {"\004NEXTHOP", EXACT, 0, BGP_SHOW_COUNTERS_NEXTHOP},
    {"\003ALL", EXACT, 0, 0},                             END_K,
};
// Accepted and not acted on by the route listing.
constexpr utlKeywordT rib_f[] = {
    {"\001ALL", EXACT, 0, 0x1}, {"\001IN", EXACT, 0, 0x2},  {"\001LOCAL", EXACT, 0, 0x4},
    {"\001OUT", EXACT, 0, 0x8}, {"\001NO", EXACT, 0, 0x10}, {"\001YES", EXACT, 0, 0x20}, END_K,
};

constexpr utlCmdParamT flag_f(const char *keyword, uint8_t id, const char *help)
{
    return {keyword, EXACT, 0, T_FLAG, id, NO_VALUE, 0, 0, 0, help, nullptr};
}

constexpr utlCmdParamT AGGREGATE_P = flag_f("\003AGGREGATE", BGP_CMD_P_AGGREGATE, "The aggregates");
constexpr utlCmdParamT BACKOFF_P = flag_f("\003BACKOFF", BGP_CMD_P_BACKOFF, "The memory back-off");
constexpr utlCmdParamT CONFED_P = flag_f("\003CONFEDERATIONID", BGP_CMD_P_CONFEDERATIONID, "The confederation");
constexpr utlCmdParamT DAMPING_P = flag_f("\003DAMPING", BGP_CMD_P_DAMPING, "Route flap damping");
constexpr utlCmdParamT ROUTES_P = flag_f("\003ROUTES", BGP_CMD_P_ROUTES, "The damped routes");
constexpr utlCmdParamT IMPORT_P = flag_f("\003IMPORT", BGP_CMD_P_IMPORT, "The imports of IP routes");
constexpr utlCmdParamT MEMLIMIT_P = flag_f("\003MEMLIMIT", BGP_CMD_P_MEMLIMIT, "The memory limit");
constexpr utlCmdParamT SCAN_P = flag_f("\003SCAN", BGP_CMD_P_SCAN, "BGP's free lists");
constexpr utlCmdParamT NETWORK_P = flag_f("\003NETWORK", BGP_CMD_P_NETWORK, "The networks");
constexpr utlCmdParamT PROCESSES_P = flag_f("\004PROCESSES", BGP_CMD_P_PROCESSES, "The background processes");
constexpr utlCmdParamT COUNTERS_P{"\003COUNTERS", EXACT, 0, T_KEYWORD_LIST, BGP_CMD_P_COUNTERS, 0, counters_f, 0, 0,
                                  "The counters: RIB, UPDATE, DB, DB-ALL, PROCESS, NEXTHOP", nullptr};
constexpr utlCmdParamT PEER_OPT_P{"\002PEER", EXACT, 0, T_ADDRESS, BGP_CMD_P_PEER, 0, 0, 0, 0,
                                  "The address of the peer", nullptr};
constexpr utlCmdParamT PEER_P{"\002PEER", EXACT, 0, T_ADDRESS, BGP_CMD_P_PEER, REQUIRED, 0, 0, 0,
                              "The routes from the peer", nullptr};
constexpr utlCmdParamT TEMPLATE_P{"\005PEERTEMPLATE", EXACT, 0, T_DECIMAL, BGP_CMD_P_PEERTEMPLATE, RANGE, 0, 0,
                                  BGP_TEMPLATE_MAX, "The number of the template", nullptr};
constexpr utlCmdParamT ROUTE_P{"\003ROUTE", EXACT, 0, T_IP_CIDR, BGP_CMD_P_ROUTE, 0, 0, 0, 0,
                               "The prefix of the routes, address[/length]", nullptr};
constexpr utlCmdParamT REGEXP_P{"\003REGEXP", EXACT, 0, T_STRING, BGP_CMD_P_REGEXP, RANGE, 0, 0, REGEXP_MAX_f,
                                "The AS-path regular expression", nullptr};
constexpr utlCmdParamT COMMUNITY_P{"\003COMMUNITY", EXACT, 0, T_CUSTOM, BGP_CMD_P_COMMUNITY, REQUIRED,
                                   bgpCmdCommunityParse, 0, 0, "The community of the routes",
                                   "INTERNET, NOEXPORT, NOADVERTISE, NOEXPORTSUBCONFED, AS:value or a number"};
constexpr utlCmdParamT RIB_P{"\003RIB", EXACT, 0, T_KEYWORD_LIST, BGP_CMD_P_RIB, REQUIRED, rib_f, 0, 0,
                             "The RIBs: ALL, IN, LOCAL, OUT, NO, YES", nullptr};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

constexpr utlCmdParamT aggregateParams_f[] = {AGGREGATE_P, END_P};
constexpr utlCmdParamT backoffParams_f[] = {BACKOFF_P, END_P};
constexpr utlCmdParamT confedParams_f[] = {CONFED_P, END_P};
constexpr utlCmdParamT countersParams_f[] = {COUNTERS_P, END_P};
constexpr utlCmdParamT dampingParams_f[] = {DAMPING_P, ROUTES_P, END_P};
constexpr utlCmdParamT importParams_f[] = {IMPORT_P, END_P};
constexpr utlCmdParamT memlimitParams_f[] = {MEMLIMIT_P, SCAN_P, END_P};
constexpr utlCmdParamT networkParams_f[] = {NETWORK_P, END_P};
constexpr utlCmdParamT peerParams_f[] = {PEER_OPT_P, END_P};
constexpr utlCmdParamT templateParams_f[] = {TEMPLATE_P, END_P};
constexpr utlCmdParamT processesParams_f[] = {PROCESSES_P, END_P};
constexpr utlCmdParamT routeParams_f[] = {ROUTE_P, REGEXP_P, COMMUNITY_P, RIB_P, PEER_P, END_P};

#define BGP_SHOW_RECORD(name, params, handler) \
    constexpr utlCmdRecordT name{#name, params, bgpCmdParamsInit, bgpCmdShowStore, handler, nullptr}

BGP_SHOW_RECORD(aggregateRec_f, aggregateParams_f, bgpCmdShowHandler);
BGP_SHOW_RECORD(backoffRec_f, backoffParams_f, bgpCmdShowHandler);
BGP_SHOW_RECORD(confedRec_f, confedParams_f, bgpCmdShowHandler);
BGP_SHOW_RECORD(countersRec_f, countersParams_f, bgpCmdShowHandler);
BGP_SHOW_RECORD(dampingRec_f, dampingParams_f, bgpCmdShowDamping);
BGP_SHOW_RECORD(importRec_f, importParams_f, bgpCmdShowHandler);
BGP_SHOW_RECORD(memlimitRec_f, memlimitParams_f, bgpCmdShowHandler);
BGP_SHOW_RECORD(networkRec_f, networkParams_f, bgpCmdShowHandler);
BGP_SHOW_RECORD(peerRec_f, peerParams_f, bgpCmdShowHandler);
BGP_SHOW_RECORD(templateRec_f, templateParams_f, bgpCmdShowHandler);
BGP_SHOW_RECORD(processesRec_f, processesParams_f, bgpCmdShowHandler);
BGP_SHOW_RECORD(routeRec_f, routeParams_f, bgpCmdShowHandler);

#undef BGP_SHOW_RECORD

// The bare SHOW BGP: the summary, with the parameter block reset as for a record.
int32_t summary_f(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    if (bgpCmdParamsInit(context, nullptr) == 0)
        return 0;
    return bgpCmdShowSummary(context, nullptr);
}

constexpr utlCmdEntryT entry_f(const char *keyword, const char *help, const utlCmdRecordT *record)
{
    return {keyword, EXACT, USER_f, UTL_CMD_KIND_RECORD, BGP_MODULE_ID, help, record};
}

}  // namespace

const utlCmdEntryT bgpShowTable_g[] = {
    entry_f("\003AGGREGATE", "Display the BGP aggregates", &aggregateRec_f),
    entry_f("\003BACKOFF", "Display the BGP memory back-off", &backoffRec_f),
    entry_f("\003CONFEDERATIONID", "Display the BGP confederation", &confedRec_f),
    entry_f("\003COUNTERS", "Display BGP counters", &countersRec_f),
    entry_f("\003DAMPING", "Display BGP route flap damping", &dampingRec_f),
    entry_f("\003IMPORT", "Display the imports of IP routes into BGP", &importRec_f),
    entry_f("\003MEMLIMIT", "Display the BGP memory limit", &memlimitRec_f),
    entry_f("\003NETWORK", "Display the BGP networks", &networkRec_f),
    entry_f("\002PEER", "Display the BGP peers", &peerRec_f),
    entry_f("\005PEERTEMPLATE", "Display the BGP peer policy templates", &templateRec_f),
    entry_f("\004PROCESSES", "Display the BGP background processes", &processesRec_f),
    entry_f("\003ROUTE", "Display BGP routes", &routeRec_f),
    {"\000", EXACT, USER_f, UTL_CMD_KIND_HANDLER_END, BGP_MODULE_ID, "Display the BGP settings and state",
     summary_f},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr},
};

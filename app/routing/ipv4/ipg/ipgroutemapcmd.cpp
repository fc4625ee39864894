// The route-map, community-list and AS-path-list commands' parameter
// descriptors and keyword values, the chained ROUTEMAP=name ENTRY=n ...
// value nodes and records, the shared parameter block with its initialiser,
// and the ROUTEMAP= value of the chained commands.
#include <cstring>

#include "cmd.h"
#include "ipg.h"
#include "ipgcmd.h"
#include "ipgroutemapcmd.h"
#include "ipgroutemapcmdint.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t T_RANGE_f = 18;
constexpr uint8_t T_NUMBER_LIST_f = 34;
constexpr uint32_t ENTRY_MAX_f = 0xFFFFFFFF;
constexpr uint32_t TAG_MAX_f = 65535;
constexpr uint32_t AS_NUMBER_MAX_f = 65534;
constexpr uint32_t DAMPING_ID_MAX_f = 100;

ipRouteMapCmdParamsT own_f{};

constexpr utlKeywordT END_K{nullptr, 0, 0, 0};
constexpr utlKeywordT actionValues_f[] = {{"\001INCLUDE", EXACT, 0, 0}, {"\001EXCLUDE", EXACT, 0, 1}, END_K};
constexpr utlKeywordT yesNoValues_f[] = {{"\001NO", EXACT, 0, 0}, {"\001YES", EXACT, 0, 1}, END_K};
constexpr utlKeywordT originValues_f[] = {
    {"\001IGP", EXACT, 0, IP_ROUTE_MAP_ORIGIN_IGP},
    {"\001EGP", EXACT, 0, IP_ROUTE_MAP_ORIGIN_EGP},
    {"\001INCOMPLETE", EXACT, 0, IP_ROUTE_MAP_ORIGIN_INCOMPLETE},
    END_K,
};
constexpr utlKeywordT routeTypeValues_f[] = {
    {"\005INTRA", EXACT, 0, IP_ROUTE_MAP_TYPE_INTRA}, {"\005INTER", EXACT, 0, IP_ROUTE_MAP_TYPE_INTER},
    {"\005TYPE1", EXACT, 0, IP_ROUTE_MAP_TYPE_TYPE1}, {"\005TYPE2", EXACT, 0, IP_ROUTE_MAP_TYPE_TYPE2},
    {"\001OTHER", EXACT, 0, IP_ROUTE_MAP_TYPE_OTHER}, END_K,
};
constexpr utlKeywordT setTypeValues_f[] = {
    {"\0011", EXACT, 0, IP_ROUTE_MAP_SET_TYPE1}, {"\0012", EXACT, 0, IP_ROUTE_MAP_SET_TYPE2}, END_K};
// DELETE IP ROUTEMAP's MATCH= and SET=: the clause kind's flag.
constexpr utlKeywordT matchTypeValues_f[] = {
    {"\001ASPATH", EXACT, 0, IP_RMAP_M_ASPATH},          {"\001COMMUNITY", EXACT, 0, IP_RMAP_M_COMMUNITY},
    {"\001INTERFACE", EXACT, 0, IP_RMAP_M_INTERFACE},    {"\003MED", EXACT, 0, IP_RMAP_M_MED},
    {"\003METRIC", EXACT, 0, IP_RMAP_M_METRIC},          {"\001NEXTHOP", EXACT, 0, IP_RMAP_M_NEXTHOP},
    {"\001ORIGIN", EXACT, 0, IP_RMAP_M_ORIGIN},          {"\001PREFIXLIST", EXACT, 0, IP_RMAP_M_PREFIXLIST},
    {"\006ROUTESOURCE", EXACT, 0, IP_RMAP_M_ROUTESOURCE}, {"\006ROUTETYPE", EXACT, 0, IP_RMAP_M_ROUTETYPE},
    {"\001TAG", EXACT, 0, IP_RMAP_M_TAG},                END_K,
};
constexpr utlKeywordT setKindValues_f[] = {
    {"\001ASPATH", EXACT, 0, IP_RMAP_S_ASPATH},       {"\001BGPDAMPID", EXACT, 0, IP_RMAP_S_BGPDAMPID},
    {"\001COMMUNITY", EXACT, 0, IP_RMAP_S_COMMUNITY}, {"\001LOCALPREF", EXACT, 0, IP_RMAP_S_LOCALPREF},
    {"\003MED", EXACT, 0, IP_RMAP_S_MED},             {"\003METRIC", EXACT, 0, IP_RMAP_S_METRIC},
    {"\001ORIGIN", EXACT, 0, IP_RMAP_S_ORIGIN},       {"\001TAG", EXACT, 0, IP_RMAP_S_TAG},
    {"\002TYPE", EXACT, 0, IP_RMAP_S_TYPE},           END_K,
};

constexpr utlCmdParamT param_f(const char *keyword, uint8_t type, uint8_t id, uint32_t flags, utlCmdParamArgT arg,
                               uint32_t min, uint32_t max, const char *help)
{
    return {keyword, EXACT, 0, type, id, flags, arg, min, max, help, nullptr};
}
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

// The chained route-map commands.
constexpr utlCmdParamT NAME_P = param_f("\006ROUTEMAP", T_STRING, IP_RMAP_P_ROUTEMAP, REQUIRED | RANGE, 0, 1,
                                        IP_ROUTE_MAP_NAME_MAX, "The name of the route map");
constexpr utlCmdParamT ENTRY_P = param_f("\003ENTRY", T_DECIMAL, IP_RMAP_P_ENTRY, REQUIRED | RANGE, 0, 1,
                                         ENTRY_MAX_f, "The number of the route map entry");
constexpr utlCmdParamT ACTION_P = param_f("\006ACTION", T_KEYWORD, IP_RMAP_P_ACTION, REQUIRED, actionValues_f, 0, 0,
                                          "Include or exclude the routes the entry matches");
constexpr utlCmdParamT MATCH_P =
    param_f("\002MATCH", T_FLAG, IP_RMAP_P_MATCH, NO_VALUE, 0, 0, 0, "The match clause of the entry");
constexpr utlCmdParamT SET_P = param_f("\003SET", T_FLAG, IP_RMAP_P_SET, NO_VALUE, 0, 0, 0,
                                       "The set clauses of the entry");
constexpr utlCmdParamT M_ASPATH_P = param_f("\003ASPATH", T_NUMBER_LIST_f, IP_RMAP_P_M_ASPATH, REQUIRED, 0, 0, 0,
                                            "Match routes whose AS path the AS-path list matches");
constexpr utlCmdParamT M_COMMUNITYLIST_P =
    param_f("\003COMMUNITYLIST", T_DECIMAL, IP_RMAP_P_M_COMMUNITYLIST, REQUIRED | RANGE, 0, 1, IP_RMAP_LISTS,
            "Match routes whose communities the community list matches");
constexpr utlCmdParamT M_EXACT_P = param_f("\003EXACT", T_KEYWORD, IP_RMAP_P_M_EXACT, REQUIRED, yesNoValues_f, 0, 0,
                                           "The community list must match every community of the route");
constexpr utlCmdParamT M_INTERFACE_P = param_f("\003INTERFACE", T_INTERFACE, IP_RMAP_P_M_INTERFACE, REQUIRED, 0,
                                               0, 0, "Match routes through the interface");
constexpr utlCmdParamT M_MED_P =
    param_f("\003MED", T_DECIMAL, IP_RMAP_P_M_MED, REQUIRED, 0, 0, 0, "Match routes with the multi-exit discriminator");
constexpr utlCmdParamT M_METRIC_P = param_f("\003METRIC", T_RANGE_f, IP_RMAP_P_M_METRIC, REQUIRED | RANGE,
                                            static_cast<uint32_t>('-'), 0, 0xFFFFFFFF,
                                            "Match routes with a metric in the range");
constexpr utlCmdParamT M_NEXTHOP_P = param_f("\004NEXTHOP", T_ADDRESS, IP_RMAP_P_M_NEXTHOP, REQUIRED, 0, 0, 0,
                                             "Match routes with the next hop");
constexpr utlCmdParamT M_ORIGIN_P = param_f("\004ORIGIN", T_KEYWORD, IP_RMAP_P_M_ORIGIN, REQUIRED, originValues_f,
                                            0, 0, "Match routes with the origin");
constexpr utlCmdParamT M_PREFIXLIST_P =
    param_f("\007PREFIXLIST", T_STRING, IP_RMAP_P_M_PREFIXLIST, REQUIRED | RANGE, 0, 1, IP_ROUTE_MAP_NAME_MAX,
            "Match routes the prefix list matches");
constexpr utlCmdParamT M_ROUTESOURCE_P =
    param_f("\006ROUTESOURCE", T_STRING, IP_RMAP_P_M_ROUTESOURCE, REQUIRED | RANGE, 0, 1, IP_ROUTE_MAP_NAME_MAX,
            "Match routes whose source the prefix list matches");
constexpr utlCmdParamT M_ROUTETYPE_P = param_f("\006ROUTETYPE", T_KEYWORD, IP_RMAP_P_M_ROUTETYPE, REQUIRED,
                                               routeTypeValues_f, 0, 0, "Match routes of the OSPF route type");
constexpr utlCmdParamT M_TAG_P = param_f("\003TAG", T_DECIMAL, IP_RMAP_P_M_TAG, REQUIRED | RANGE, 0, 1, TAG_MAX_f,
                                         "Match routes with the tag");
constexpr utlCmdParamT S_ADD_P = param_f("\003ADD", T_KEYWORD, IP_RMAP_P_S_ADD, REQUIRED, yesNoValues_f, 0, 0,
                                         "Add the communities to those of the route");
constexpr utlCmdParamT S_ASPATH_P =
    param_f("\003ASPATH", T_NUMBER_LIST_f, IP_RMAP_P_S_ASPATH, REQUIRED | RANGE, 0, 1, AS_NUMBER_MAX_f,
            "Prepend the AS numbers to the AS path");
constexpr utlCmdParamT S_BGPDAMPID_P = param_f("\004BGPDAMPID", T_DECIMAL, IP_RMAP_P_S_BGPDAMPID, REQUIRED | RANGE,
                                               0, 1, DAMPING_ID_MAX_f, "Set the BGP damping parameters");
constexpr utlCmdParamT S_COMMUNITY_P =
    param_f("\003COMMUNITY", T_CUSTOM, IP_RMAP_P_S_COMMUNITY, REQUIRED, ipCommunityValueParse, 0, 0,
            "Set the communities of the route");
constexpr utlCmdParamT S_LOCALPREF_P = param_f("\003LOCALPREF", T_DECIMAL, IP_RMAP_P_S_LOCALPREF, REQUIRED, 0, 0,
                                               0, "Set the local preference");
constexpr utlCmdParamT S_MED_P = param_f("\003MED", T_STRING, IP_RMAP_P_S_MED, REQUIRED, 0, 0, 0,
                                         "Set the multi-exit discriminator, or REMOVE it");
constexpr utlCmdParamT S_METRIC_P =
    param_f("\003METRIC", T_DECIMAL, IP_RMAP_P_S_METRIC, REQUIRED, 0, 0, 0, "Set the metric");
constexpr utlCmdParamT S_ORIGIN_P = param_f("\004ORIGIN", T_KEYWORD, IP_RMAP_P_S_ORIGIN, REQUIRED, originValues_f,
                                            0, 0, "Set the origin");
constexpr utlCmdParamT S_TAG_P =
    param_f("\003TAG", T_DECIMAL, IP_RMAP_P_S_TAG, REQUIRED | RANGE, 0, 1, TAG_MAX_f, "Set the tag");
constexpr utlCmdParamT S_TYPE_P = param_f("\002TYPE", T_KEYWORD, IP_RMAP_P_S_TYPE, REQUIRED, setTypeValues_f, 0, 0,
                                          "Set the OSPF external type");

constexpr utlCmdParamT matchParams_f[] = {
    MATCH_P,       ACTION_P,        M_ASPATH_P,     M_COMMUNITYLIST_P, M_EXACT_P,
    M_INTERFACE_P, M_MED_P,         M_METRIC_P,     M_NEXTHOP_P,       M_ORIGIN_P,
    M_PREFIXLIST_P, M_ROUTESOURCE_P, M_ROUTETYPE_P, M_TAG_P,           END_P,
};
constexpr utlCmdParamT setParams_f[] = {
    SET_P,         ACTION_P,      S_ADD_P,    S_ASPATH_P, S_BGPDAMPID_P, S_COMMUNITY_P,
    S_LOCALPREF_P, S_MED_P,       S_METRIC_P, S_ORIGIN_P, S_TAG_P,       S_TYPE_P,
    END_P,
};

constexpr utlCmdRecordT addMatch_f{"ADD IP ROUTEMAP", matchParams_f, nullptr, ipRouteMapCmdItem, ipRouteMapCmdAdd,
                                   nullptr};
constexpr utlCmdRecordT addSet_f{"ADD IP ROUTEMAP", setParams_f, nullptr, ipRouteMapCmdItem, ipRouteMapCmdAdd,
                                 nullptr};
constexpr utlCmdRecordT setMatch_f{"SET IP ROUTEMAP", matchParams_f, nullptr, ipRouteMapCmdItem, ipRouteMapCmdSet,
                                   nullptr};
constexpr utlCmdRecordT setSet_f{"SET IP ROUTEMAP", setParams_f, nullptr, ipRouteMapCmdItem, ipRouteMapCmdSet,
                                 nullptr};

// The handler of a chained line that ends before MATCH or SET.
template <int32_t (*handler)(cmdContextT *, const utlCmdRecordT *)>
int32_t bare_f(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    return handler(context, nullptr);
}

constexpr utlCmdEntryT END_E{nullptr, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlCmdEntryT handlerEntry_f(utlCmdHandlerT handler)
{
    return {"\000", EXACT, 0, UTL_CMD_KIND_HANDLER_END, 0, nullptr, handler};
}
constexpr utlCmdEntryT recordEntry_f(const char *keyword, const utlCmdRecordT *record)
{
    return {keyword, EXACT, 0, UTL_CMD_KIND_RECORD, 0, nullptr, record};
}
constexpr utlCmdEntryT valueEntry_f(const char *keyword, const utlCmdValueTableT *values)
{
    return {keyword, EXACT, 0, UTL_CMD_KIND_VALUE_TABLE, 0, nullptr, values};
}

// ADD IP ROUTEMAP=name ENTRY=n [ACTION=a] [MATCH ... | SET ...]
constexpr utlCmdEntryT addAfterAction_f[] = {handlerEntry_f(bare_f<ipRouteMapCmdAdd>),
                                             recordEntry_f("\002MATCH", &addMatch_f),
                                             recordEntry_f("\003SET", &addSet_f), END_E};
constexpr utlCmdValueTableT addAction_f{"ADD IP ROUTEMAP", &ACTION_P, ipRouteMapCmdItem, addAfterAction_f};
constexpr utlCmdEntryT addAfterEntry_f[] = {
    handlerEntry_f(bare_f<ipRouteMapCmdAdd>), valueEntry_f("\006ACTION", &addAction_f),
    recordEntry_f("\002MATCH", &addMatch_f), recordEntry_f("\003SET", &addSet_f), END_E};
constexpr utlCmdValueTableT addEntry_f{"ADD IP ROUTEMAP", &ENTRY_P, ipRouteMapCmdItem, addAfterEntry_f};
constexpr utlCmdEntryT addAfterName_f[] = {handlerEntry_f(bare_f<ipRouteMapCmdAdd>),
                                           valueEntry_f("\003ENTRY", &addEntry_f), END_E};

// SET IP ROUTEMAP=name ENTRY=n [ACTION=a] [MATCH ... | SET ...]
constexpr utlCmdEntryT setAfterAction_f[] = {handlerEntry_f(bare_f<ipRouteMapCmdSet>),
                                             recordEntry_f("\002MATCH", &setMatch_f),
                                             recordEntry_f("\003SET", &setSet_f), END_E};
constexpr utlCmdValueTableT setAction_f{"SET IP ROUTEMAP", &ACTION_P, ipRouteMapCmdItem, setAfterAction_f};
constexpr utlCmdEntryT setAfterEntry_f[] = {
    handlerEntry_f(bare_f<ipRouteMapCmdSet>), valueEntry_f("\006ACTION", &setAction_f),
    recordEntry_f("\002MATCH", &setMatch_f), recordEntry_f("\003SET", &setSet_f), END_E};
constexpr utlCmdValueTableT setEntry_f{"SET IP ROUTEMAP", &ENTRY_P, ipRouteMapCmdItem, setAfterEntry_f};
constexpr utlCmdEntryT setAfterName_f[] = {handlerEntry_f(bare_f<ipRouteMapCmdSet>),
                                           valueEntry_f("\003ENTRY", &setEntry_f), END_E};

// DELETE and SHOW IP ROUTEMAP.
constexpr utlCmdParamT DELETE_NAME_P = param_f("\006ROUTEMAP", T_STRING, IP_RMAP_P_ROUTEMAP, REQUIRED | RANGE, 0, 1,
                                               IP_ROUTE_MAP_NAME_MAX, "The name of the route map");
constexpr utlCmdParamT DELETE_MATCH_P = param_f("\002MATCH", T_KEYWORD, IP_RMAP_P_MATCH, 0, matchTypeValues_f, 0,
                                                0, "The match clause to delete");
constexpr utlCmdParamT DELETE_SET_P = param_f("\003SET", T_KEYWORD, IP_RMAP_P_SET, 0, setKindValues_f, 0, 0,
                                              "The set clause to delete");
constexpr utlCmdParamT SHOW_NAME_P = param_f("\006ROUTEMAP", T_STRING, IP_RMAP_P_ROUTEMAP, RANGE, 0, 1,
                                             IP_ROUTE_MAP_NAME_MAX, "The name of the route map");
constexpr utlCmdParamT OLDFORMAT_P =
    param_f("\003OLDCOMMUNITYFORMAT", T_FLAG, IP_RMAP_P_OLDCOMMUNITYFORMAT, NO_VALUE, 0, 0, 0,
            "Show communities as single decimal numbers");
constexpr utlCmdParamT deleteParams_f[] = {DELETE_NAME_P, ENTRY_P, DELETE_MATCH_P, DELETE_SET_P, END_P};
constexpr utlCmdParamT showParams_f[] = {SHOW_NAME_P, OLDFORMAT_P, END_P};

// The community lists.
constexpr utlCmdParamT C_LIST_P = param_f("\003COMMUNITYLIST", T_DECIMAL, IP_RMAP_P_COMMUNITYLIST, REQUIRED | RANGE,
                                          0, 1, IP_RMAP_LISTS, "The number of the community list");
constexpr utlCmdParamT C_SHOW_LIST_P = param_f("\003COMMUNITYLIST", T_DECIMAL, IP_RMAP_P_COMMUNITYLIST, RANGE, 0, 1,
                                               IP_RMAP_LISTS, "The number of the community list");
constexpr utlCmdParamT LIST_ENTRY_P = param_f("\003ENTRY", T_DECIMAL, IP_RMAP_P_ENTRY, REQUIRED | RANGE, 0, 1,
                                              ENTRY_MAX_f, "The number of the list entry");
constexpr utlCmdParamT C_INCLUDE_P = param_f("\004INCLUDE", T_CUSTOM, IP_RMAP_P_INCLUDE, REQUIRED,
                                             ipCommunityValueParse, 0, 0, "The communities the entry includes");
constexpr utlCmdParamT C_EXCLUDE_P = param_f("\004EXCLUDE", T_CUSTOM, IP_RMAP_P_EXCLUDE, REQUIRED,
                                             ipCommunityValueParse, 0, 0, "The communities the entry excludes");
constexpr utlCmdParamT cAddParams_f[] = {C_LIST_P, LIST_ENTRY_P, C_INCLUDE_P, C_EXCLUDE_P, END_P};
constexpr utlCmdParamT cDeleteParams_f[] = {C_LIST_P, LIST_ENTRY_P, END_P};
constexpr utlCmdParamT cShowParams_f[] = {C_SHOW_LIST_P, OLDFORMAT_P, END_P};

// The AS-path lists.
constexpr utlCmdParamT A_LIST_P = param_f("\006ASPATHLIST", T_DECIMAL, IP_RMAP_P_ASPATHLIST, REQUIRED | RANGE, 0, 1,
                                          IP_RMAP_LISTS, "The number of the AS path list");
constexpr utlCmdParamT A_SHOW_LIST_P = param_f("\006ASPATHLIST", T_DECIMAL, IP_RMAP_P_ASPATHLIST, RANGE, 0, 1,
                                               IP_RMAP_LISTS, "The number of the AS path list");
constexpr utlCmdParamT A_INCLUDE_P = param_f("\004INCLUDE", T_STRING, IP_RMAP_P_INCLUDE, REQUIRED | RANGE, 0, 1,
                                             IP_AS_PATH_TEXT_MAX, "The AS paths the entry includes");
constexpr utlCmdParamT A_EXCLUDE_P = param_f("\004EXCLUDE", T_STRING, IP_RMAP_P_EXCLUDE, REQUIRED | RANGE, 0, 1,
                                             IP_AS_PATH_TEXT_MAX, "The AS paths the entry excludes");
constexpr utlCmdParamT aAddParams_f[] = {A_LIST_P, LIST_ENTRY_P, A_INCLUDE_P, A_EXCLUDE_P, END_P};
constexpr utlCmdParamT aDeleteParams_f[] = {A_LIST_P, LIST_ENTRY_P, END_P};
constexpr utlCmdParamT aShowParams_f[] = {A_SHOW_LIST_P, END_P};

}  // namespace

ipRouteMapCmdParamsT *ipRouteMapCmdParams(cmdContextT *context) { return cmdValuesOf(context, &own_f); }

int32_t ipRouteMapCmdParamsInit(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = IP_MODULE_ID;
    ipRouteMapCmdParamsT *params = ipRouteMapCmdParams(context);
    *params = ipRouteMapCmdParamsT{};
    params->request.entry.setOrigin = IP_ROUTE_MAP_ORIGIN_INCOMPLETE;
    return 1;
}

int32_t ipRouteMapCmdName(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t op)
{
    ipRouteMapCmdParamsInit(context, nullptr);
    return ipRouteMapCmdItem(context, param, present, value, size, op);
}

const utlCmdValueTableT ipRouteMapAddValue_g{"ADD IP ROUTEMAP", &NAME_P, ipRouteMapCmdName, addAfterName_f};
const utlCmdValueTableT ipRouteMapSetValue_g{"SET IP ROUTEMAP", &NAME_P, ipRouteMapCmdName, setAfterName_f};

#define RMAP_RECORD(name, verb, params, item, post) \
    const utlCmdRecordT name{verb, params, ipRouteMapCmdParamsInit, item, post, nullptr}

RMAP_RECORD(ipRouteMapDeleteRecord_g, "DELETE IP ROUTEMAP", deleteParams_f, ipRouteMapCmdItem, ipRouteMapCmdDelete);
RMAP_RECORD(ipRouteMapShowRecord_g, "SHOW IP ROUTEMAP", showParams_f, ipRouteMapCmdItem, ipRouteMapCmdShow);
RMAP_RECORD(ipCommunityListAddRecord_g, "ADD IP COMMUNITYLIST", cAddParams_f, ipCommunityListCmdItem,
            ipCommunityListCmdAdd);
RMAP_RECORD(ipCommunityListDeleteRecord_g, "DELETE IP COMMUNITYLIST", cDeleteParams_f, ipCommunityListCmdItem,
            ipCommunityListCmdDelete);
RMAP_RECORD(ipCommunityListShowRecord_g, "SHOW IP COMMUNITYLIST", cShowParams_f, ipCommunityListCmdItem,
            ipCommunityListCmdShow);
RMAP_RECORD(ipAsPathListAddRecord_g, "ADD IP ASPATHLIST", aAddParams_f, ipAsPathListCmdItem, ipAsPathListCmdAdd);
RMAP_RECORD(ipAsPathListDeleteRecord_g, "DELETE IP ASPATHLIST", aDeleteParams_f, ipAsPathListCmdItem,
            ipAsPathListCmdDelete);
RMAP_RECORD(ipAsPathListShowRecord_g, "SHOW IP ASPATHLIST", aShowParams_f, ipAsPathListCmdItem,
            ipAsPathListCmdShow);

#undef RMAP_RECORD

// The OSPF subtrees of the command tables: the parameter descriptors, the
// command records and the object keywords under each verb's "OSPF".
#include "cmd.h"
#include "ospfarea.h"
#include "ospfcmd.h"
#include "ospfinter.h"
#include "ospfmain.h"
#include "ospfnbr.h"
#include "ospfpkt.h"
#include "ospfrange.h"
#include "ospfredist.h"
#include "ospfshow.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t T_IP_OR_KEYWORD = 16;
constexpr uint8_t T_STRING_OR_KEYWORD = 22;
constexpr uint32_t LETTERS_DIGITS_f = 0x2C;  // upper case, digits, lower case
constexpr uint8_t RECORD_f = UTL_CMD_KIND_RECORD;
constexpr uint8_t PLAIN_f = UTL_CMD_KIND_HANDLER_END;
constexpr uint8_t MANAGER_f = 0x02;
constexpr uint8_t USER_f = 0x00;

constexpr utlKeywordT END_K{nullptr, 0, 0, 0};

constexpr utlKeywordT onOff_f[] = {
    {"\003OFF", EXACT, 0, 0}, {"\002NO", EXACT, 0, 0},  {"\005FALSE", EXACT, 0, 0},
    {"\002ON", EXACT, 0, 1},  {"\003YES", EXACT, 0, 1}, {"\004TRUE", EXACT, 0, 1}, END_K,
};
// The parser stores ON 1, OFF 2 and NSSA 3; the store turns them into the two fields.
constexpr utlKeywordT asExternal_f[] = {
    {"\002ON", EXACT, 0, 1}, {"\003OFF", EXACT, 0, 2}, {"\001NSSA", EXACT, 0, 3}, END_K,
};
constexpr utlKeywordT rip_f[] = {
    {"\003OFF", EXACT, 0, 0},    {"\003NONE", EXACT, 0, 0},   {"\002NO", EXACT, 0, 0},
    {"\005FALSE", EXACT, 0, 0},  {"\001IMPORT", EXACT, 0, 1}, {"\001EXPORT", EXACT, 0, 2},
    {"\001BOTH", EXACT, 0, 3},   END_K,
};
constexpr utlKeywordT dynInterface_f[] = {
    {"\003OFF", EXACT, 0, 0},   {"\003NONE", EXACT, 0, 0}, {"\002NO", EXACT, 0, 0},
    {"\005FALSE", EXACT, 0, 0}, {"\001STUB", EXACT, 0, 1}, {"\001ASEXTERNAL", EXACT, 0, 2}, END_K,
};
constexpr utlKeywordT externalType_f[] = {{"\0011", EXACT, 0, 4}, {"\0012", EXACT, 0, 8}, END_K};
constexpr utlKeywordT none_f[] = {{"\001NONE", EXACT, 0, 0}, END_K};
constexpr utlKeywordT backbone_f[] = {{"\001BACKBONE", EXACT, 0, 0}, END_K};
constexpr utlKeywordT areaAuth_f[] = {
    {"\001NONE", EXACT, 0, 0}, {"\001PASSWORD", EXACT, 0, 1}, {"\001MD5", EXACT, 0, 2}, END_K,
};
constexpr utlKeywordT ifAuth_f[] = {
    {"\001AREADEFAULT", EXACT, 0, 4}, {"\001NONE", EXACT, 0, 0}, {"\001PASSWORD", EXACT, 0, 1},
    {"\001MD5", EXACT, 0, 2},         END_K,
};
// STUBAREA: the on/off words and NSSA (2).
constexpr utlKeywordT stubArea_f[] = {
    {"\003OFF", EXACT, 0, 0}, {"\002NO", EXACT, 0, 0},  {"\005FALSE", EXACT, 0, 0}, {"\002ON", EXACT, 0, 1},
    {"\003YES", EXACT, 0, 1}, {"\004TRUE", EXACT, 0, 1}, {"\001NSSA", EXACT, 0, 2}, END_K,
};
constexpr utlKeywordT summary_f[] = {
    {"\003OFF", EXACT, 0, 1},   {"\003NONE", EXACT, 0, 1}, {"\002NO", EXACT, 0, 1},
    {"\005FALSE", EXACT, 0, 1}, {"\001SEND", EXACT, 0, 2}, END_K,
};
constexpr utlKeywordT translator_f[] = {{"\001ALWAYS", EXACT, 0, 1}, {"\001CANDIDATE", EXACT, 0, 0}, END_K};
constexpr utlKeywordT network_f[] = {{"\001BROADCAST", EXACT, 0, 1}, {"\001NON-BROADCAST", EXACT, 0, 2}, END_K};
constexpr utlKeywordT effect_f[] = {{"\001ADVERTISE", EXACT, 0, 1}, {"\001DONOTADVERTISE", EXACT, 0, 2}, END_K};
constexpr utlKeywordT debug_f[] = {
    {"\002ALL", EXACT, 0, OSPF_CMD_DEBUG_ALL},          {"\002AUTOCOST", EXACT, 0, OSPF_DEBUG_AUTOCOST},
    {"\001IFSTATE", EXACT, 0, OSPF_DEBUG_IF_STATE},  {"\002NBRSTATE", EXACT, 0, OSPF_DEBUG_NBR_STATE},
    {"\002NSSA", EXACT, 0, OSPF_DEBUG_NSSA},        {"\002NRL", EXACT, 0, OSPF_DEBUG_NRL},
    {"\002STATE", EXACT, 0, OSPF_CMD_DEBUG_STATE},      {"\001PACKET", EXACT, 0, OSPF_DEBUG_PACKET},
    {"\002SPF", EXACT, 0, OSPF_DEBUG_SPF},          {"\001LSU", EXACT, 0, OSPF_DEBUG_LSU},
    {"\001REDISTRIBUTE", EXACT, 0, OSPF_DEBUG_REDIST}, END_K,
};
constexpr utlKeywordT detail_f[] = {
    {"\001HEADER", EXACT, 0, OSPF_DEBUG_PKT_HEADER},
    {"\001BRIEF", EXACT, 0, OSPF_DEBUG_PKT_BRIEF},
    {"\004LSASUMMARY", EXACT, 0, OSPF_DEBUG_PKT_LSASUMMARY},
    {"\004LSAFULL", EXACT, 0, OSPF_DEBUG_PKT_LSAFULL},
    END_K,
};
constexpr utlKeywordT lsaType_f[] = {
    {"\001ROUTER", EXACT, 0, 1},      {"\001NETWORK", EXACT, 0, 2},  {"\001IPSUMMARY", EXACT, 0, 3},
    {"\001SUMMARY", EXACT, 0, 3},     {"\004ASBRSUMMARY", EXACT, 0, 4}, {"\003ASSUMMARY", EXACT, 0, 4},
    {"\003ASEXTERNAL", EXACT, 0, 5},  {"\003ASNSSA", EXACT, 0, 7},  END_K,
};
constexpr utlKeywordT redistProtocol_f[] = {
    {"\003STATIC", EXACT, 0, OSPF_REDIST_STATIC}, {"\003BGP", EXACT, 0, OSPF_REDIST_BGP},
    {"\003RIP", EXACT, 0, OSPF_REDIST_RIP},       {"\003INTERFACE", EXACT, 0, OSPF_REDIST_INTERFACE}, END_K,
};
constexpr utlKeywordT redistMetric_f[] = {{"\002ORIGINAL", EXACT, 0, OSPF_REDIST_METRIC_ORIGINAL}, END_K};
constexpr utlKeywordT redistTag_f[] = {{"\002ORIGINAL", EXACT, 0, OSPF_REDIST_TAG_ORIGINAL}, END_K};
constexpr utlKeywordT redistType_f[] = {
    {"\0011", EXACT, 0, OSPF_EXT_METRIC_TYPE_1}, {"\0012", EXACT, 0, OSPF_EXT_METRIC_TYPE_2},
    {"\002ORIGINAL", EXACT, 0, OSPF_REDIST_TYPE_ORIGINAL}, END_K,
};
constexpr utlKeywordT routeType_f[] = {{"\002AB", EXACT, 0, 5}, {"\002ASBR", EXACT, 0, 6}, END_K};
constexpr utlKeywordT showDebug_f[] = {
    {"\001TIMER", EXACT, 0, OSPF_SHOW_DEBUG_TIMER}, {"\001SPF", EXACT, 0, OSPF_SHOW_DEBUG_SPF},
    {"\001ALL", EXACT, 0, OSPF_SHOW_DEBUG_ALL},     END_K,
};

constexpr utlCmdParamT flag_f(const char *keyword, uint8_t id, const char *help)
{
    return {keyword, EXACT, 0, T_FLAG, id, NO_VALUE, 0, 0, 0, help, nullptr};
}
constexpr utlCmdParamT keyword_f(const char *keyword, uint8_t id, const utlKeywordT *values, const char *help)
{
    return {keyword, EXACT, 0, T_KEYWORD, id, REQUIRED, values, 0, 0, help, nullptr};
}
constexpr utlCmdParamT number_f(const char *keyword, uint8_t id, uint32_t min, uint32_t max, const char *help)
{
    return {keyword, EXACT, 0, T_DECIMAL, id, RANGE | REQUIRED, 0, min, max, help, nullptr};
}
constexpr utlCmdParamT address_f(const char *keyword, uint8_t id, uint32_t flags, const char *help)
{
    return {keyword, EXACT, 0, T_ADDRESS, id, flags, 0, 0, 0, help, nullptr};
}
constexpr utlCmdParamT area_f(uint32_t flags)
{
    return {"\003AREA", EXACT, 0, T_IP_OR_KEYWORD, OSPF_CMD_P_AREA, flags, backbone_f, 0, 0,
            "The area: BACKBONE or an area ID", nullptr};
}
constexpr utlCmdParamT interface_f(uint32_t flags)
{
    return {"\003INTERFACE", EXACT, 0, T_INTERFACE, OSPF_CMD_P_INTERFACE, flags, 0, 0, 0,
            "The IP interface", nullptr};
}

// General parameters (SET OSPF).
constexpr utlCmdParamT ROUTERID_P = address_f("\002ROUTERID", OSPF_CMD_P_ROUTERID, REQUIRED, "The router ID");
constexpr utlCmdParamT ASEXTERNAL_P = keyword_f("\003ASEXTERNAL", OSPF_CMD_P_ASEXTERNAL, asExternal_f,
                                                "Whether the router is an AS boundary router");
constexpr utlCmdParamT RIP_P = keyword_f("\003RIP", OSPF_CMD_P_RIP, rip_f, "The exchange of routes with RIP");
constexpr utlCmdParamT DYNINTERFACE_P = keyword_f("\004DYNINTERFACE", OSPF_CMD_P_DYNINTERFACE, dynInterface_f,
                                                  "How dynamic interfaces are advertised");
constexpr utlCmdParamT DEFROUTE_P = keyword_f("\004DEFROUTE", OSPF_CMD_P_DEFROUTE, onOff_f,
                                              "Whether the default route is advertised");
constexpr utlCmdParamT GENERAL_TYPE_P = keyword_f("\002TYPE", OSPF_CMD_P_GENERAL_TYPE, externalType_f,
                                                  "The external metric type of the default route");
constexpr utlCmdParamT GENERAL_METRIC_P = number_f("\003METRIC", OSPF_CMD_P_METRIC, 0, 16777215,
                                                   "The external metric of the default route");
constexpr utlCmdParamT PTPSTUB_P = keyword_f("\004PTPSTUB", OSPF_CMD_P_PTPSTUB, onOff_f,
                                             "Whether point-to-point links add stub networks");
constexpr utlCmdParamT STATICEXPORT_P = keyword_f("\004STATICEXPORT", OSPF_CMD_P_STATICEXPORT, onOff_f,
                                                  "Whether static routes are exported");
constexpr utlCmdParamT BGPIMPORT_P = keyword_f("\004BGPIMPORT", OSPF_CMD_P_BGPIMPORT, onOff_f,
                                               "Whether BGP routes are imported");
constexpr utlCmdParamT BGPFILTER_P{"\004BGPFILTER", EXACT, 0, T_KEYWORD_OR_DECIMAL, OSPF_CMD_P_BGPFILTER,
                                   RANGE | REQUIRED, none_f, 300, 399, "The filter of imported BGP routes",
                                   nullptr};
constexpr utlCmdParamT BGPLIMIT_P = number_f("\004BGPLIMIT", OSPF_CMD_P_BGPLIMIT, 1, 4000,
                                             "The most BGP routes imported");
constexpr utlCmdParamT INROUTEMAP_P{"\003INROUTEMAP", EXACT, 0, T_STRING, OSPF_CMD_P_INROUTEMAP,
                                    UTL_CMD_PARAM_MAX, 0, 0, 15, "The route map applied to OSPF routes", nullptr};
constexpr utlCmdParamT AUTOCOST_P = keyword_f("\004AUTOCOST", OSPF_CMD_P_AUTOCOST, onOff_f,
                                              "Whether interface costs follow their bandwidth");
constexpr utlCmdParamT REFBANDWIDTH_P = number_f("\004REFBANDWIDTH", OSPF_CMD_P_REFBANDWIDTH, 10, 10000,
                                                 "The reference bandwidth of automatic costs, Mbit/s");
constexpr utlCmdParamT PASSIVEDEFAULT_P = keyword_f("\004PASSIVEINTERFACEDEFAULT",
                                                    OSPF_CMD_P_PASSIVEINTERFACEDEFAULT, onOff_f,
                                                    "Whether new interfaces are passive");

// Area parameters.
constexpr utlCmdParamT AREA_P = area_f(REQUIRED);
constexpr utlCmdParamT AREA_OPT_P = area_f(0);
constexpr utlCmdParamT AREA_AUTH_P = keyword_f("\002AUTHENTICATION", OSPF_CMD_P_AREA_AUTHENTICATION, areaAuth_f,
                                               "The authentication of the area");
constexpr utlCmdParamT STUBAREA_P = keyword_f("\005STUBAREA", OSPF_CMD_P_STUBAREA, stubArea_f,
                                              "Whether the area is a stub area or an NSSA");
constexpr utlCmdParamT STUBMETRIC_P = number_f("\005STUBMETRIC", OSPF_CMD_P_STUBMETRIC, 0, 16777215,
                                               "The cost of the default route into the stub area");
constexpr utlCmdParamT SUMMARY_P = keyword_f("\003SUMMARY", OSPF_CMD_P_SUMMARY, summary_f,
                                             "Whether summary LSAs are sent into the area");
constexpr utlCmdParamT NSSATRANSLATOR_P = keyword_f("\005NSSATRANSLATOR", OSPF_CMD_P_NSSATRANSLATOR,
                                                    translator_f, "The NSSA translator role");
constexpr utlCmdParamT NSSASTABILITY_P = number_f("\005NSSASTABILITY", OSPF_CMD_P_NSSASTABILITY, 1, 3600,
                                                  "The NSSA translator stability interval, seconds");

// Interface parameters.
constexpr utlCmdParamT INTERFACE_P = interface_f(REQUIRED);
constexpr utlCmdParamT INTERFACE_OPT_P = interface_f(0);
constexpr utlCmdParamT PASSIVE_P = keyword_f("\005PASSIVE", OSPF_CMD_P_PASSIVE, onOff_f,
                                             "Whether the interface sends no OSPF packets");
constexpr utlCmdParamT IF_AUTH_P = keyword_f("\002AUTHENTICATION", OSPF_CMD_P_IF_AUTHENTICATION, ifAuth_f,
                                             "The authentication of the interface");
constexpr utlCmdParamT PASSWORD_P{"\004PASSWORD", EXACT, 0, T_STRING_OR_KEYWORD, OSPF_CMD_P_PASSWORD,
                                  RANGE | REQUIRED, none_f, 1, 8, "The password, 1 to 8 characters, or NONE",
                                  nullptr};
constexpr utlCmdParamT NETWORK_P = keyword_f("\003NETWORK", OSPF_CMD_P_NETWORK, network_f,
                                             "Whether the network is broadcast or NBMA");
constexpr utlCmdParamT POLLINTERVAL_P = number_f("\005POLLINTERVAL", OSPF_CMD_P_POLLINTERVAL, 1, 2147483647,
                                                 "Seconds between Hellos to inactive NBMA neighbours");
constexpr utlCmdParamT HELLOINTERVAL_P = number_f("\002HELLOINTERVAL", OSPF_CMD_P_HELLOINTERVAL, 1, 65535,
                                                  "Seconds between Hellos");
constexpr utlCmdParamT DEADINTERVAL_P = number_f("\002DEADINTERVAL", OSPF_CMD_P_DEADINTERVAL, 1, 2147483647,
                                                 "Seconds without Hellos before a neighbour is down");
constexpr utlCmdParamT RXMTINTERVAL_P = number_f("\002RXMTINTERVAL", OSPF_CMD_P_RXMTINTERVAL, 1, 3600,
                                                 "Seconds between retransmissions");
constexpr utlCmdParamT TRANSITDELAY_P = number_f("\002TRANSITDELAY", OSPF_CMD_P_TRANSITDELAY, 1, 3600,
                                                 "Seconds an update takes to cross the interface");
constexpr utlCmdParamT PRIORITY_P = number_f("\004PRIORITY", OSPF_CMD_P_PRIORITY, 0, 255,
                                             "The router priority in the DR election");
constexpr utlCmdParamT VIRTUALLINK_P = address_f("\002VIRTUALLINK", OSPF_CMD_P_VIRTUALLINK, REQUIRED,
                                                 "The router ID of the virtual link's far end");
constexpr utlCmdParamT BOOST1_P = number_f("\006BOOST1", OSPF_CMD_P_BOOST1, 0, 1023,
                                           "The metric boost of the interface");
constexpr utlCmdParamT DEMAND_P = keyword_f("\003DEMAND", OSPF_CMD_P_DEMAND, onOff_f,
                                            "Whether the interface is a demand circuit");

// MD5 keys and neighbours.
constexpr utlCmdParamT MD5KEY_P{"\003MD5KEY", EXACT, 0, T_STRING, OSPF_CMD_P_MD5KEY,
                                RANGE | REQUIRED | UTL_CMD_PARAM_CHAR_CLASSES, LETTERS_DIGITS_f, 1,
                                OSPF_CMD_MD5_KEY_MAX, "The MD5 key, 1 to 16 letters and digits", nullptr};
constexpr utlCmdParamT MD5KEY_FLAG_P = flag_f("\003MD5KEY", OSPF_CMD_P_MD5KEY, "An MD5 key");
constexpr utlCmdParamT ID_P = number_f("\002ID", OSPF_CMD_P_ID, 1, 255, "The MD5 key ID");
constexpr utlCmdParamT FORCE_P = flag_f("\003FORCE", OSPF_CMD_P_FORCE, "Delete the key even while it is in use");
constexpr utlCmdParamT NEIGHBOUR_P = address_f("\003NEIGHBOUR", OSPF_CMD_P_NEIGHBOUR, REQUIRED,
                                               "The address of the NBMA neighbour");
constexpr utlCmdParamT NEIGHBOUR_OPT_P = address_f("\003NEIGHBOUR", OSPF_CMD_P_NEIGHBOUR, 0,
                                                   "The address of the neighbour");

// Stub hosts, ranges and summary addresses.
constexpr utlCmdParamT HOST_P = address_f("\002HOST", OSPF_CMD_P_HOST, REQUIRED, "The address of the host");
constexpr utlCmdParamT HOST_OPT_P = address_f("\002HOST", OSPF_CMD_P_HOST, 0, "The address of the host");
constexpr utlCmdParamT STUB_P = address_f("\004STUB", OSPF_CMD_P_HOST, REQUIRED, "The address of the stub network");
constexpr utlCmdParamT STUB_OPT_P = address_f("\004STUB", OSPF_CMD_P_HOST, 0, "The address of the stub network");
constexpr utlCmdParamT HOST_METRIC_P = number_f("\003METRIC", OSPF_CMD_P_METRIC, 0, 65535, "The metric");
constexpr utlCmdParamT MASK_P = address_f("\004MASK", OSPF_CMD_P_MASK, REQUIRED, "The mask");
constexpr utlCmdParamT NETMASK_P = address_f("\003NETMASK", OSPF_CMD_P_MASK, REQUIRED, "The mask");
constexpr utlCmdParamT RANGE_P = address_f("\003RANGE", OSPF_CMD_P_RANGE, REQUIRED, "The base address of the range");
constexpr utlCmdParamT RANGE_OPT_P = address_f("\003RANGE", OSPF_CMD_P_RANGE, 0, "The base address of the range");
constexpr utlCmdParamT EFFECT_P = keyword_f("\003EFFECT", OSPF_CMD_P_EFFECT, effect_f,
                                            "Whether the range is advertised");
constexpr utlCmdParamT SUMMARYADDRESS_P = address_f("\004SUMMARYADDRESS", OSPF_CMD_P_SUMMARYADDRESS, REQUIRED,
                                                    "The base address of the summary address");
constexpr utlCmdParamT SUMMARYADDRESS_FLAG_P = flag_f("\004SUMMARYADDRESS", OSPF_CMD_P_SUMMARYADDRESS,
                                                      "The summary addresses");
constexpr utlCmdParamT ADVERTISE_P = keyword_f("\003ADVERTISE", OSPF_CMD_P_ADVERTISE, onOff_f,
                                               "Whether the summary address is advertised");
constexpr utlCmdParamT TAG_P = number_f("\003TAG", OSPF_CMD_P_TAG, 0, 65535, "The tag of the summary address");

// Redistribution definitions.
constexpr utlCmdParamT PROTOCOL_P = keyword_f("\004PROTOCOL", OSPF_CMD_P_PROTOCOL, redistProtocol_f,
                                              "The protocol whose routes are redistributed");
constexpr utlCmdParamT REDIST_METRIC_P{"\003METRIC", EXACT, 0, T_KEYWORD_OR_DECIMAL, OSPF_CMD_P_METRIC,
                                       RANGE | REQUIRED, redistMetric_f, 0, 16777214,
                                       "The metric given, or ORIGINAL", nullptr};
constexpr utlCmdParamT ROUTEMAP_P{"\006ROUTEMAP", EXACT, 0, T_STRING, OSPF_CMD_P_ROUTEMAP, RANGE | REQUIRED, 0, 1,
                                  15, "The route map applied to the routes", nullptr};
constexpr utlCmdParamT ROUTEMAP_SET_P{"\006ROUTEMAP", EXACT, 0, T_STRING_OR_KEYWORD, OSPF_CMD_P_ROUTEMAP,
                                      RANGE | REQUIRED, none_f, 1, 15, "The route map applied to the routes, or NONE",
                                      nullptr};
constexpr utlCmdParamT SUBNET_P = keyword_f("\006SUBNET", OSPF_CMD_P_SUBNET, onOff_f,
                                            "Whether routes longer than their natural mask are redistributed");
constexpr utlCmdParamT REDIST_TAG_P{"\003TAG", EXACT, 0, T_KEYWORD_OR_DECIMAL, OSPF_CMD_P_TAG, RANGE | REQUIRED,
                                    redistTag_f, 1, 65535, "The tag given, or ORIGINAL", nullptr};
constexpr utlCmdParamT REDIST_TYPE_P = keyword_f("\002TYPE", OSPF_CMD_P_TYPE, redistType_f,
                                                 "The external metric type given: 1, 2 or ORIGINAL");
constexpr utlCmdParamT LIMIT_P = number_f("\003LIMIT", OSPF_CMD_P_LIMIT, 1, 4000,
                                          "The most routes of the protocol redistributed");

// Debugging, logging and counters.
constexpr utlCmdParamT DEBUG_P = keyword_f("\003DEBUG", OSPF_CMD_P_DEBUG, debug_f, "The debug option");
constexpr utlCmdParamT DETAIL_P = keyword_f("\003DETAIL", OSPF_CMD_P_DETAIL, detail_f, "The packet debug detail");
constexpr utlCmdParamT TIMEOUT_P{"\005TIMEOUT", EXACT, 0, T_KEYWORD_OR_DECIMAL, OSPF_CMD_P_TIMEOUT,
                                 RANGE | REQUIRED, none_f, 1, 2400, "Seconds until debugging stops, or NONE",
                                 nullptr};
constexpr utlCmdParamT LOG_P = flag_f("\003LOG", OSPF_CMD_P_LOG, "OSPF logging");
constexpr utlCmdParamT COUNTER_P = flag_f("\003COUNTER", OSPF_CMD_P_COUNTER, "The OSPF counters");
constexpr utlCmdParamT SPF_P = flag_f("\003SPF", OSPF_CMD_P_SPF, "The shortest-path calculation");
constexpr utlCmdParamT SPF_DEBUG_P = flag_f("\003DEBUG", OSPF_CMD_P_SPF_DEBUG, "Print the calculation's progress here");

// Displays.
constexpr utlCmdParamT FULL_P = flag_f("\004FULL", OSPF_CMD_P_FULL, "The full display");
constexpr utlCmdParamT SUMMARY_FLAG_P = flag_f("\003SUMMARY", OSPF_CMD_P_SUMMARY, "The summary display");
constexpr utlCmdParamT IPADDRESS_P = address_f("\002IPADDRESS", OSPF_CMD_P_IPADDRESS, REQUIRED,
                                               "The address of the interface");
constexpr utlCmdParamT LSA_P = address_f("\003LSA", OSPF_CMD_P_LSA, 0, "The Link State ID");
constexpr utlCmdParamT LSA_TYPE_P = keyword_f("\002TYPE", OSPF_CMD_P_TYPE, lsaType_f, "The LS type");
constexpr utlCmdParamT ROUTE_P = address_f("\003ROUTE", OSPF_CMD_P_ROUTE, 0, "The destination");
constexpr utlCmdParamT ROUTE_TYPE_P = keyword_f("\002TYPE", OSPF_CMD_P_ROUTE_TYPE, routeType_f,
                                                "The route type: AB or ASBR");
constexpr utlCmdParamT SHOW_DEBUG_P{"\003DEBUG", EXACT, 0, T_KEYWORD, OSPF_CMD_P_SHOW_DEBUG, 0, showDebug_f, 0, 0,
                                    "The lists shown: TIMER, SPF or ALL", nullptr};
constexpr utlCmdParamT SHOW_AREA_P = area_f(0);
constexpr utlCmdParamT SHOW_INTERFACE_P = interface_f(0);
constexpr utlCmdParamT REDISTRIBUTE_FLAG_P = flag_f("\003REDISTRIBUTE", OSPF_CMD_P_REDISTRIBUTE,
                                                    "The redistribution definitions");
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

constexpr utlCmdParamT generalParams_f[] = {
    ROUTERID_P,  ASEXTERNAL_P, RIP_P,          DYNINTERFACE_P, DEFROUTE_P,     GENERAL_TYPE_P,
    GENERAL_METRIC_P, PTPSTUB_P, STATICEXPORT_P, BGPIMPORT_P,  BGPFILTER_P,    BGPLIMIT_P,
    INROUTEMAP_P, AUTOCOST_P,  REFBANDWIDTH_P, PASSIVEDEFAULT_P, END_P,
};
constexpr utlCmdParamT areaParams_f[] = {
    AREA_P, AREA_AUTH_P, STUBAREA_P, STUBMETRIC_P, SUMMARY_P, NSSATRANSLATOR_P, NSSASTABILITY_P, END_P,
};
constexpr utlCmdParamT areaDeleteParams_f[] = {AREA_P, END_P};
constexpr utlCmdParamT hostParams_f[] = {HOST_P, HOST_METRIC_P, END_P};
constexpr utlCmdParamT stubParams_f[] = {STUB_P, HOST_METRIC_P, MASK_P, NETMASK_P, END_P};
constexpr utlCmdParamT hostDeleteParams_f[] = {HOST_P, END_P};
constexpr utlCmdParamT stubDeleteParams_f[] = {STUB_P, MASK_P, NETMASK_P, END_P};
constexpr utlCmdParamT ifParams_f[] = {
    INTERFACE_P,    AREA_P,          PASSIVE_P,      IF_AUTH_P,      PASSWORD_P,   NETWORK_P,
    POLLINTERVAL_P, HELLOINTERVAL_P, DEADINTERVAL_P, RXMTINTERVAL_P, TRANSITDELAY_P, PRIORITY_P,
    VIRTUALLINK_P,  BOOST1_P,        DEMAND_P,       END_P,
};
constexpr utlCmdParamT ifOnlyParams_f[] = {INTERFACE_P, END_P};
constexpr utlCmdParamT md5AddParams_f[] = {MD5KEY_P, ID_P, INTERFACE_P, END_P};
constexpr utlCmdParamT md5DeleteParams_f[] = {MD5KEY_FLAG_P, FORCE_P, ID_P, INTERFACE_P, END_P};
constexpr utlCmdParamT nbrParams_f[] = {NEIGHBOUR_P, PRIORITY_P, END_P};
constexpr utlCmdParamT nbrDeleteParams_f[] = {NEIGHBOUR_P, END_P};
constexpr utlCmdParamT rangeParams_f[] = {RANGE_P, AREA_P, EFFECT_P, MASK_P, END_P};
constexpr utlCmdParamT rangeDeleteParams_f[] = {RANGE_P, END_P};
constexpr utlCmdParamT summaryAddrParams_f[] = {SUMMARYADDRESS_P, MASK_P, ADVERTISE_P, TAG_P, END_P};
constexpr utlCmdParamT summaryAddrDeleteParams_f[] = {SUMMARYADDRESS_P, END_P};
constexpr utlCmdParamT debugEnableParams_f[] = {DEBUG_P, DETAIL_P, TIMEOUT_P, END_P};
constexpr utlCmdParamT debugDisableParams_f[] = {DEBUG_P, END_P};
constexpr utlCmdParamT logParams_f[] = {LOG_P, END_P};
constexpr utlCmdParamT counterParams_f[] = {COUNTER_P, END_P};
constexpr utlCmdParamT spfResetParams_f[] = {SPF_P, SPF_DEBUG_P, END_P};
constexpr utlCmdParamT showAreaParams_f[] = {SHOW_AREA_P, FULL_P, SUMMARY_FLAG_P, END_P};
constexpr utlCmdParamT showIfParams_f[] = {SHOW_INTERFACE_P, AREA_P, IPADDRESS_P, FULL_P, SUMMARY_FLAG_P, END_P};
constexpr utlCmdParamT showNbrParams_f[] = {NEIGHBOUR_OPT_P, INTERFACE_P, END_P};
constexpr utlCmdParamT showRangeParams_f[] = {RANGE_OPT_P, AREA_P, END_P};
constexpr utlCmdParamT showHostParams_f[] = {HOST_OPT_P, AREA_P, MASK_P, END_P};
constexpr utlCmdParamT showStubParams_f[] = {STUB_OPT_P, AREA_P, MASK_P, END_P};
constexpr utlCmdParamT showSummaryAddrParams_f[] = {SUMMARYADDRESS_FLAG_P, END_P};
constexpr utlCmdParamT redistAddParams_f[] = {
    REDISTRIBUTE_FLAG_P, PROTOCOL_P, REDIST_METRIC_P, ROUTEMAP_P, SUBNET_P, REDIST_TAG_P, REDIST_TYPE_P, LIMIT_P, END_P,
};
constexpr utlCmdParamT redistSetParams_f[] = {
    REDISTRIBUTE_FLAG_P, PROTOCOL_P, REDIST_METRIC_P, ROUTEMAP_SET_P, SUBNET_P, REDIST_TAG_P, REDIST_TYPE_P, LIMIT_P, END_P,
};
constexpr utlCmdParamT redistDeleteParams_f[] = {REDISTRIBUTE_FLAG_P, PROTOCOL_P, END_P};
constexpr utlCmdParamT showRedistParams_f[] = {REDISTRIBUTE_FLAG_P, END_P};
constexpr utlCmdParamT showMd5Params_f[] = {MD5KEY_FLAG_P, INTERFACE_P, END_P};
constexpr utlCmdParamT showLsaParams_f[] = {LSA_P, AREA_P, LSA_TYPE_P, FULL_P, SUMMARY_FLAG_P, END_P};
constexpr utlCmdParamT showRouteParams_f[] = {ROUTE_P, AREA_P, ROUTE_TYPE_P, END_P};
constexpr utlCmdParamT showDebugParams_f[] = {SHOW_DEBUG_P, END_P};

// The area, host, range and summary-address handlers live with their records:
// these hand them the parsed template and its change mask.
int32_t areaAdd_f(cmdContextT *context, const utlCmdRecordT *)
{
    return static_cast<int32_t>(ospfCmdAreaAdd(context->handle, ospfCmdParams_g.area, ospfCmdParams_g.areaMask));
}
int32_t areaSet_f(cmdContextT *context, const utlCmdRecordT *)
{
    return static_cast<int32_t>(ospfCmdAreaSet(context->handle, ospfCmdParams_g.area, ospfCmdParams_g.areaMask));
}
int32_t areaDelete_f(cmdContextT *context, const utlCmdRecordT *)
{
    return static_cast<int32_t>(ospfCmdAreaDelete(context->handle, ospfCmdParams_g.area));
}
int32_t hostAdd_f(cmdContextT *context, const utlCmdRecordT *)
{
    return static_cast<int32_t>(ospfCmdHostAdd(context->handle, ospfCmdParams_g.host));
}
int32_t hostSet_f(cmdContextT *context, const utlCmdRecordT *)
{
    return static_cast<int32_t>(ospfCmdHostSet(context->handle, ospfCmdParams_g.host, ospfCmdParams_g.hostMask));
}
int32_t hostDelete_f(cmdContextT *context, const utlCmdRecordT *)
{
    return static_cast<int32_t>(ospfCmdHostDelete(context->handle, ospfCmdParams_g.host));
}
int32_t rangeAdd_f(cmdContextT *context, const utlCmdRecordT *)
{
    return static_cast<int32_t>(ospfCmdRangeAdd(context->handle, ospfCmdParams_g.range, ospfCmdParams_g.rangeMask));
}
int32_t rangeSet_f(cmdContextT *context, const utlCmdRecordT *)
{
    return static_cast<int32_t>(ospfCmdRangeSet(context->handle, ospfCmdParams_g.range, ospfCmdParams_g.rangeMask));
}
int32_t rangeDelete_f(cmdContextT *context, const utlCmdRecordT *)
{
    return static_cast<int32_t>(ospfCmdRangeDelete(context->handle, ospfCmdParams_g.range));
}
int32_t summaryAddrAdd_f(cmdContextT *context, const utlCmdRecordT *)
{
    return static_cast<int32_t>(
        ospfCmdSummaryAddrAdd(context->handle, ospfCmdParams_g.summaryAddr, ospfCmdParams_g.summaryAddrMask));
}
int32_t summaryAddrSet_f(cmdContextT *context, const utlCmdRecordT *)
{
    return static_cast<int32_t>(
        ospfCmdSummaryAddrSet(context->handle, ospfCmdParams_g.summaryAddr, ospfCmdParams_g.summaryAddrMask));
}
int32_t summaryAddrDelete_f(cmdContextT *context, const utlCmdRecordT *)
{
    return static_cast<int32_t>(ospfCmdSummaryAddrDelete(context->handle, ospfCmdParams_g.summaryAddr));
}

// The verb with "OSPF" alone runs the record's handler with an empty line.
template <utlCmdExecuteT handler>
int32_t alone_f(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    if (ospfCmdParamsInit(context, nullptr) == 0)
        return 0;
    return handler(context, nullptr);
}

#define OSPF_RECORD(name, params, handler) \
    constexpr utlCmdRecordT name{#name, params, ospfCmdParamsInit, ospfCmdParamStore, handler, nullptr}

OSPF_RECORD(generalSet_f, generalParams_f, ospfCmdGeneralSet);
OSPF_RECORD(areaAddRec_f, areaParams_f, areaAdd_f);
OSPF_RECORD(areaSetRec_f, areaParams_f, areaSet_f);
OSPF_RECORD(areaDeleteRec_f, areaDeleteParams_f, areaDelete_f);
OSPF_RECORD(hostAddRec_f, hostParams_f, hostAdd_f);
OSPF_RECORD(stubAddRec_f, stubParams_f, hostAdd_f);
OSPF_RECORD(hostSetRec_f, hostParams_f, hostSet_f);
OSPF_RECORD(stubSetRec_f, stubParams_f, hostSet_f);
OSPF_RECORD(hostDeleteRec_f, hostDeleteParams_f, hostDelete_f);
OSPF_RECORD(stubDeleteRec_f, stubDeleteParams_f, hostDelete_f);
OSPF_RECORD(ifAddRec_f, ifParams_f, ospfCmdIfAdd);
OSPF_RECORD(ifSetRec_f, ifParams_f, ospfCmdIfSet);
OSPF_RECORD(ifDeleteRec_f, ifOnlyParams_f, ospfCmdIfDelete);
OSPF_RECORD(ifEnableRec_f, ifOnlyParams_f, ospfCmdIfEnable);
OSPF_RECORD(ifDisableRec_f, ifOnlyParams_f, ospfCmdIfDisable);
OSPF_RECORD(ifResetRec_f, ifOnlyParams_f, ospfCmdIfReset);
OSPF_RECORD(md5AddRec_f, md5AddParams_f, ospfCmdMd5KeyAdd);
OSPF_RECORD(md5DeleteRec_f, md5DeleteParams_f, ospfCmdMd5KeyDelete);
OSPF_RECORD(nbrAddRec_f, nbrParams_f, ospfCmdNbrAdd);
OSPF_RECORD(nbrSetRec_f, nbrParams_f, ospfCmdNbrSet);
OSPF_RECORD(nbrDeleteRec_f, nbrDeleteParams_f, ospfCmdNbrDelete);
OSPF_RECORD(rangeAddRec_f, rangeParams_f, rangeAdd_f);
OSPF_RECORD(rangeSetRec_f, rangeParams_f, rangeSet_f);
OSPF_RECORD(rangeDeleteRec_f, rangeDeleteParams_f, rangeDelete_f);
OSPF_RECORD(summaryAddrAddRec_f, summaryAddrParams_f, summaryAddrAdd_f);
OSPF_RECORD(summaryAddrSetRec_f, summaryAddrParams_f, summaryAddrSet_f);
OSPF_RECORD(summaryAddrDeleteRec_f, summaryAddrDeleteParams_f, summaryAddrDelete_f);
OSPF_RECORD(debugEnableRec_f, debugEnableParams_f, ospfCmdDebugEnable);
OSPF_RECORD(debugDisableRec_f, debugDisableParams_f, ospfCmdDebugDisable);
OSPF_RECORD(logEnableRec_f, logParams_f, ospfCmdLogEnable);
OSPF_RECORD(logDisableRec_f, logParams_f, ospfCmdLogDisable);
OSPF_RECORD(counterResetRec_f, counterParams_f, ospfCmdCounterReset);
OSPF_RECORD(spfResetRec_f, spfResetParams_f, ospfCmdSpfReset);
OSPF_RECORD(showAreaRec_f, showAreaParams_f, ospfShowArea);
OSPF_RECORD(showIfRec_f, showIfParams_f, ospfShowInterface);
OSPF_RECORD(showNbrRec_f, showNbrParams_f, ospfShowNeighbour);
OSPF_RECORD(showRangeRec_f, showRangeParams_f, ospfShowRange);
OSPF_RECORD(showHostRec_f, showHostParams_f, ospfShowHost);
OSPF_RECORD(showStubRec_f, showStubParams_f, ospfShowHost);
OSPF_RECORD(showSummaryAddrRec_f, showSummaryAddrParams_f, ospfShowSummaryAddr);
OSPF_RECORD(redistAddRec_f, redistAddParams_f, ospfCmdRedistAdd);
OSPF_RECORD(redistSetRec_f, redistSetParams_f, ospfCmdRedistSet);
OSPF_RECORD(redistDeleteRec_f, redistDeleteParams_f, ospfCmdRedistDelete);
OSPF_RECORD(showRedistRec_f, showRedistParams_f, ospfShowRedistribute);
OSPF_RECORD(showMd5Rec_f, showMd5Params_f, ospfShowMd5Key);
OSPF_RECORD(showLsaRec_f, showLsaParams_f, ospfShowLsa);
OSPF_RECORD(showRouteRec_f, showRouteParams_f, ospfShowRoute);
OSPF_RECORD(showDebugRec_f, showDebugParams_f, ospfShowDebug);

#undef OSPF_RECORD

constexpr utlCmdEntryT END_f{nullptr, 0, 0, 0, 0, nullptr, nullptr};

constexpr utlCmdEntryT entry_f(const char *keyword, uint8_t access, const char *help, const utlCmdRecordT *record)
{
    return {keyword, EXACT, access, RECORD_f, OSPF_MODULE_ID, help, record};
}
constexpr utlCmdEntryT alone_entry_f(uint8_t access, const char *help, utlCmdHandlerT handler)
{
    return {"\000", EXACT, access, PLAIN_f, OSPF_MODULE_ID, help, handler};
}

}  // namespace

const utlCmdEntryT ospfAddTable_g[] = {
    entry_f("\003AREA", MANAGER_f, "Add an OSPF area", &areaAddRec_f),
    entry_f("\002HOST", MANAGER_f, "Add an OSPF stub host", &hostAddRec_f),
    entry_f("\003INTERFACE", MANAGER_f, "Add an OSPF interface", &ifAddRec_f),
    entry_f("\003MD5KEY", MANAGER_f, "Add an MD5 key to an OSPF interface", &md5AddRec_f),
    entry_f("\003NEIGHBOUR", MANAGER_f, "Add an NBMA neighbour", &nbrAddRec_f),
    entry_f("\003RANGE", MANAGER_f, "Add an area range", &rangeAddRec_f),
    entry_f("\003REDISTRIBUTE", MANAGER_f, "Redistribute another protocol's routes into OSPF", &redistAddRec_f),
    entry_f("\004STUB", MANAGER_f, "Add an OSPF stub network", &stubAddRec_f),
    entry_f("\004SUMMARYADDRESS", MANAGER_f, "Add a summary address of external routes", &summaryAddrAddRec_f),
    END_f,
};

const utlCmdEntryT ospfDeleteTable_g[] = {
    entry_f("\003AREA", MANAGER_f, "Delete an OSPF area", &areaDeleteRec_f),
    entry_f("\002HOST", MANAGER_f, "Delete an OSPF stub host", &hostDeleteRec_f),
    entry_f("\003INTERFACE", MANAGER_f, "Delete an OSPF interface", &ifDeleteRec_f),
    entry_f("\003MD5KEY", MANAGER_f, "Delete an MD5 key of an OSPF interface", &md5DeleteRec_f),
    entry_f("\003NEIGHBOUR", MANAGER_f, "Delete an NBMA neighbour", &nbrDeleteRec_f),
    entry_f("\003RANGE", MANAGER_f, "Delete an area range", &rangeDeleteRec_f),
    entry_f("\003REDISTRIBUTE", MANAGER_f, "Stop redistributing a protocol's routes into OSPF", &redistDeleteRec_f),
    entry_f("\004STUB", MANAGER_f, "Delete an OSPF stub network", &stubDeleteRec_f),
    entry_f("\004SUMMARYADDRESS", MANAGER_f, "Delete a summary address", &summaryAddrDeleteRec_f),
    END_f,
};

const utlCmdEntryT ospfDisableTable_g[] = {
    entry_f("\003DEBUG", MANAGER_f, "Disable OSPF debugging", &debugDisableRec_f),
    entry_f("\003INTERFACE", MANAGER_f, "Disable an OSPF interface", &ifDisableRec_f),
    entry_f("\003LOG", MANAGER_f, "Disable OSPF logging", &logDisableRec_f),
    alone_entry_f(MANAGER_f, "Disable OSPF", alone_f<ospfCmdDisable>),
    END_f,
};

const utlCmdEntryT ospfEnableTable_g[] = {
    entry_f("\003DEBUG", MANAGER_f, "Enable OSPF debugging", &debugEnableRec_f),
    entry_f("\003INTERFACE", MANAGER_f, "Enable an OSPF interface", &ifEnableRec_f),
    entry_f("\003LOG", MANAGER_f, "Enable OSPF logging", &logEnableRec_f),
    alone_entry_f(MANAGER_f, "Enable OSPF", alone_f<ospfCmdEnable>),
    END_f,
};

const utlCmdEntryT ospfPurgeTable_g[] = {
    alone_entry_f(MANAGER_f, "Purge all OSPF configuration", alone_f<ospfCmdPurge>),
    END_f,
};

const utlCmdEntryT ospfResetTable_g[] = {
    entry_f("\003COUNTER", MANAGER_f, "Clear the OSPF counters", &counterResetRec_f),
    entry_f("\003INTERFACE", MANAGER_f, "Restart an OSPF interface", &ifResetRec_f),
    entry_f("\003SPF", MANAGER_f, "Run the shortest-path calculation again", &spfResetRec_f),
    alone_entry_f(MANAGER_f, "Restart OSPF", alone_f<ospfCmdReset>),
    END_f,
};

const utlCmdEntryT ospfSetTable_g[] = {
    entry_f("\003AREA", MANAGER_f, "Change an OSPF area", &areaSetRec_f),
    entry_f("\002HOST", MANAGER_f, "Change an OSPF stub host", &hostSetRec_f),
    entry_f("\003INTERFACE", MANAGER_f, "Change an OSPF interface", &ifSetRec_f),
    entry_f("\003NEIGHBOUR", MANAGER_f, "Change an NBMA neighbour", &nbrSetRec_f),
    entry_f("\003RANGE", MANAGER_f, "Change an area range", &rangeSetRec_f),
    entry_f("\003REDISTRIBUTE", MANAGER_f, "Change a redistribution into OSPF", &redistSetRec_f),
    entry_f("\004STUB", MANAGER_f, "Change an OSPF stub network", &stubSetRec_f),
    entry_f("\004SUMMARYADDRESS", MANAGER_f, "Change a summary address", &summaryAddrSetRec_f),
    // Each general parameter also names the general command.
    entry_f("\003ASEXTERNAL", MANAGER_f, "Set whether the router is an AS boundary router", &generalSet_f),
    entry_f("\004AUTOCOST", MANAGER_f, "Set whether interface costs follow their bandwidth", &generalSet_f),
    entry_f("\004BGPIMPORT", MANAGER_f, "Set whether BGP routes are imported", &generalSet_f),
    entry_f("\004BGPFILTER", MANAGER_f, "Set the filter of imported BGP routes", &generalSet_f),
    entry_f("\004BGPLIMIT", MANAGER_f, "Set the most BGP routes imported", &generalSet_f),
    entry_f("\004DEFROUTE", MANAGER_f, "Set whether the default route is advertised", &generalSet_f),
    entry_f("\004DYNINTERFACE", MANAGER_f, "Set how dynamic interfaces are advertised", &generalSet_f),
    entry_f("\003INROUTEMAP", MANAGER_f, "Set the route map applied to OSPF routes", &generalSet_f),
    entry_f("\003METRIC", MANAGER_f, "Set the external metric of the default route", &generalSet_f),
    entry_f("\004PASSIVEINTERFACEDEFAULT", MANAGER_f, "Set whether new interfaces are passive", &generalSet_f),
    entry_f("\004REFBANDWIDTH", MANAGER_f, "Set the reference bandwidth of automatic costs", &generalSet_f),
    entry_f("\002ROUTERID", MANAGER_f, "Set the OSPF router ID", &generalSet_f),
    entry_f("\003RIP", MANAGER_f, "Set the exchange of routes with RIP", &generalSet_f),
    entry_f("\002TYPE", MANAGER_f, "Set the external metric type of the default route", &generalSet_f),
    entry_f("\004PTPSTUB", MANAGER_f, "Set whether point-to-point links add stub networks", &generalSet_f),
    entry_f("\004STATICEXPORT", MANAGER_f, "Set whether static routes are exported", &generalSet_f),
    alone_entry_f(MANAGER_f, "Change the general OSPF settings", alone_f<ospfCmdGeneralSet>),
    END_f,
};

const utlCmdEntryT ospfShowTable_g[] = {
    entry_f("\003AREA", USER_f, "Display the OSPF areas", &showAreaRec_f),
    entry_f("\003DEBUG", USER_f, "Display the OSPF event timers and shortest-path lists", &showDebugRec_f),
    entry_f("\002HOST", USER_f, "Display the OSPF stub hosts", &showHostRec_f),
    entry_f("\003INTERFACE", USER_f, "Display the OSPF interfaces", &showIfRec_f),
    entry_f("\003LSA", USER_f, "Display the OSPF link-state database", &showLsaRec_f),
    entry_f("\003MD5KEY", USER_f, "Display the MD5 keys of an OSPF interface", &showMd5Rec_f),
    entry_f("\003NEIGHBOUR", USER_f, "Display the OSPF neighbours", &showNbrRec_f),
    entry_f("\003RANGE", USER_f, "Display the area ranges", &showRangeRec_f),
    entry_f("\003REDISTRIBUTE", USER_f, "Display the redistribution definitions", &showRedistRec_f),
    entry_f("\003ROUTE", USER_f, "Display the routes to area border and AS boundary routers", &showRouteRec_f),
    entry_f("\004STUB", USER_f, "Display the OSPF stub networks", &showStubRec_f),
    entry_f("\004SUMMARYADDRESS", USER_f, "Display the summary addresses", &showSummaryAddrRec_f),
    alone_entry_f(USER_f, "Display the general OSPF settings and counters", alone_f<ospfShowGeneral>),
    END_f,
};

// The route-map, community-list and AS-path-list commands' private face:
// the parameter ids, the parameter block the three families share, the
// community value parser and the handlers.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "ipgrmaplist.h"
#include "ipgroutemap.h"
#include "utlcmd.h"

// Parameter ids: 9..32 are the clause keywords of the chained route-map
// commands; the presence word of each id is in the block.
enum : uint8_t {
    IP_RMAP_P_ROUTEMAP = 0,
    IP_RMAP_P_ENTRY = 1,
    IP_RMAP_P_ACTION = 2,
    IP_RMAP_P_MATCH = 3,
    IP_RMAP_P_SET = 4,
    IP_RMAP_P_COMMUNITYLIST = 5,
    IP_RMAP_P_ASPATHLIST = 6,
    IP_RMAP_P_INCLUDE = 7,
    IP_RMAP_P_EXCLUDE = 8,
    IP_RMAP_P_M_ASPATH = 9,
    IP_RMAP_P_M_COMMUNITYLIST = 10,
    IP_RMAP_P_M_EXACT = 11,
    IP_RMAP_P_M_INTERFACE = 12,
    IP_RMAP_P_M_MED = 13,
    IP_RMAP_P_M_METRIC = 14,
    IP_RMAP_P_M_NEXTHOP = 15,
    IP_RMAP_P_M_ORIGIN = 16,
    IP_RMAP_P_M_PREFIXLIST = 17,
    IP_RMAP_P_M_ROUTESOURCE = 18,
    IP_RMAP_P_M_ROUTETYPE = 19,
    IP_RMAP_P_M_TAG = 20,
    IP_RMAP_P_S_ADD = 22,
    IP_RMAP_P_S_ASPATH = 23,
    IP_RMAP_P_S_COMMUNITY = 25,
    IP_RMAP_P_S_BGPDAMPID = 26,
    IP_RMAP_P_S_LOCALPREF = 27,
    IP_RMAP_P_S_MED = 28,
    IP_RMAP_P_S_METRIC = 29,
    IP_RMAP_P_S_ORIGIN = 30,
    IP_RMAP_P_S_TAG = 31,
    IP_RMAP_P_S_TYPE = 32,
    IP_RMAP_P_OLDCOMMUNITYFORMAT = 33,
    IP_RMAP_P_IDS = 39,
};

// Community values as the parser reads them: at most 39 items, of which
// at most 10 communities may reach an entry.
inline constexpr uint32_t IP_RMAP_CMD_ITEMS_MAX = 39;
inline constexpr uint32_t IP_RMAP_CMD_TEXT_MAX = 109;
inline constexpr uint32_t IP_RMAP_CMD_COMMUNITIES_MAX = 10;
// Well-known bits of a parsed community value.
inline constexpr uint32_t IP_RMAP_CMD_NOEXPORT = 0x1;
inline constexpr uint32_t IP_RMAP_CMD_NOADVERTISE = 0x2;
inline constexpr uint32_t IP_RMAP_CMD_NOEXPORTSUBCONFED = 0x4;
inline constexpr uint32_t IP_RMAP_CMD_INTERNET = 0x8;

// What ipCommunityValueParse hands to the item handler.
struct ipCommunityValuesT {
    uint32_t numbers[IP_RMAP_CMD_ITEMS_MAX];
    uint32_t count;      // numbers used
    uint32_t wellKnown;  // IP_RMAP_CMD_* given
    uint32_t colonMask;  // bit i: numbers[i] was written AA:NN
};

// What the AS-number list parser hands over (the parser's number list).
struct ipRouteMapAsNumbersT {
    uint32_t mask;  // keywords given: none for AS numbers
    uint32_t numbers[IP_RMAP_CMD_ITEMS_MAX];
    uint32_t count;
};

// One command line's parameters.
struct ipRouteMapCmdParamsT {
    uint8_t present[IP_RMAP_P_IDS];
    uint8_t valued[IP_RMAP_P_IDS];
    uint32_t communityList;
    uint32_t asPathList;
    uint32_t entryNumber;
    uint32_t action;     // community-list and AS-path-list entries: 0 include, 1 exclude
    uint32_t internet;   // the community-list entry names INTERNET
    uint32_t communities[IP_RMAP_CMD_ITEMS_MAX + 1];  // zero-terminated
    uint32_t wellKnownCount;
    uint32_t colonMask;
    char expression[IP_AS_PATH_TEXT_MAX + 1];
    uint32_t matchType;  // DELETE's MATCH= and SET= values
    uint32_t setType;
    uint32_t asNumberCount;  // AS numbers given with ASPATH (MATCH or SET)
    ipRouteMapRequestT request;  // the entry template and the map's name
};

// The block of the command being parsed.
ipRouteMapCmdParamsT *ipRouteMapCmdParams(cmdContextT *context);
inline bool ipRouteMapCmdGiven(const ipRouteMapCmdParamsT *params, uint32_t id)
{
    return id < IP_RMAP_P_IDS && params->present[id] != 0;
}

int32_t ipRouteMapCmdParamsInit(cmdContextT *context, const utlCmdRecordT *record);
// The value of ROUTEMAP= of the chained commands: starts the block, keeps the name.
int32_t ipRouteMapCmdName(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t op);
// The item handlers of the three families.
int32_t ipRouteMapCmdItem(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t op);
int32_t ipCommunityListCmdItem(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                               const void *value, uint32_t size, uint32_t op);
int32_t ipAsPathListCmdItem(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                            uint32_t size, uint32_t op);
// Reads a community list (decimal, AA:NN, INTERNET, NOEXPORT, NOADVERTISE,
// NOEXPORTSUBCONFED) into an ipCommunityValuesT for the store callback.
int32_t ipCommunityValueParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                              utlCmdItemT *item);
// Copies a parsed community list into the block's words (numbers, then the
// well-known values): false after message 349 naming keyword.
bool ipRouteMapCmdCommunitiesTake(const cmdContextT *context, ipRouteMapCmdParamsT *params,
                                  const ipCommunityValuesT *values, const char *keyword);

// The rules an entry of ADD and SET obeys before the store sees it; false
// after the message. Completes the template (MATCH ASPATH's list number).
bool ipRouteMapEntryCheck(const cmdContextT *context, ipRouteMapCmdParamsT *params);

// The handlers.
int32_t ipRouteMapCmdAdd(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipRouteMapCmdSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipRouteMapCmdDelete(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipRouteMapCmdShow(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipCommunityListCmdAdd(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipCommunityListCmdDelete(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipCommunityListCmdShow(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipAsPathListCmdAdd(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipAsPathListCmdDelete(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipAsPathListCmdShow(cmdContextT *context, const utlCmdRecordT *record);

// After a successful change, when BGP runs: BGP re-applies the policies of
// the peers that use the route map, AS-path list or community list.
void ipRouteMapCmdRefresh(const char *routeMap, uint32_t asPathList, uint32_t communityList);

// The route-map store: named route maps of numbered entries, each with at
// most one match clause and any set clauses, which BGP, OSPF and RIP apply
// to routes. The store creates, changes, deletes and shows maps; the
// protocols walk a map's entries in order and evaluate them themselves.
#pragma once

#include <cstdint>

#include "utllist.h"
#include "utlprint.h"

inline constexpr uint32_t IP_ROUTE_MAP_NAME_MAX = 15;
inline constexpr uint32_t IP_ROUTE_MAP_NAME_SIZE = IP_ROUTE_MAP_NAME_MAX + 1;
// Slots of the set aspath and set community clauses.
inline constexpr uint32_t IP_ROUTE_MAP_VALUES = 10;

// action
inline constexpr uint8_t IP_ROUTE_MAP_INCLUDE = 0;  // permit
inline constexpr uint8_t IP_ROUTE_MAP_EXCLUDE = 1;  // deny

// clausePresence bits.
inline constexpr uint8_t IP_ROUTE_MAP_HAS_SET = 0x1;
inline constexpr uint8_t IP_ROUTE_MAP_HAS_MATCH = 0x2;

// clauseFlags: what an entry has, and in a request what it gives.
inline constexpr uint32_t IP_RMAP_F_MATCH = 0x1;   // the entry has (request: gives) its match clause
inline constexpr uint32_t IP_RMAP_F_SET = 0x2;     // the entry has (request: gives) set clauses
inline constexpr uint32_t IP_RMAP_F_ACTION = 0x4;  // request only: the action is given
inline constexpr uint32_t IP_RMAP_F_MERGE = 0x8;   // request only, internal: add kinds the entry lacks
inline constexpr uint32_t IP_RMAP_M_ASPATH = 0x10;
inline constexpr uint32_t IP_RMAP_M_COMMUNITY = 0x20;
inline constexpr uint32_t IP_RMAP_M_EXACT = 0x40;  // exact flag given with match community
inline constexpr uint32_t IP_RMAP_M_MED = 0x80;
inline constexpr uint32_t IP_RMAP_M_NEXTHOP = 0x100;
inline constexpr uint32_t IP_RMAP_M_ORIGIN = 0x200;
inline constexpr uint32_t IP_RMAP_M_PREFIXLIST = 0x800;
inline constexpr uint32_t IP_RMAP_M_TAG = 0x1000;
inline constexpr uint32_t IP_RMAP_M_METRIC = 0x4000;
inline constexpr uint32_t IP_RMAP_M_INTERFACE = 0x8000;
inline constexpr uint32_t IP_RMAP_M_ROUTETYPE = 0x10000;
inline constexpr uint32_t IP_RMAP_M_ROUTESOURCE = 0x20000;
inline constexpr uint32_t IP_RMAP_S_ADD = 0x100000;  // request only: set community adds
inline constexpr uint32_t IP_RMAP_S_ASPATH = 0x200000;
inline constexpr uint32_t IP_RMAP_S_AUTOTAG = 0x400000;
inline constexpr uint32_t IP_RMAP_S_COMMUNITY = 0x800000;
inline constexpr uint32_t IP_RMAP_S_BGPDAMPID = 0x1000000;
inline constexpr uint32_t IP_RMAP_S_LOCALPREF = 0x2000000;
inline constexpr uint32_t IP_RMAP_S_MED = 0x4000000;
inline constexpr uint32_t IP_RMAP_S_METRIC = 0x8000000;
inline constexpr uint32_t IP_RMAP_S_ORIGIN = 0x10000000;
inline constexpr uint32_t IP_RMAP_S_TAG = 0x20000000;
inline constexpr uint32_t IP_RMAP_S_TYPE = 0x40000000;
// Match kinds that count in matchClauseCount (all but prefix list).
inline constexpr uint32_t IP_RMAP_M_COUNTED = 0x3F3F0;
// Every match-kind bit, cleared when a match clause is replaced.
inline constexpr uint32_t IP_RMAP_M_ALL = 0x3FBF0;
// The ten set kinds.
inline constexpr uint32_t IP_RMAP_S_ALL = 0x7FE00000;

// Origins (match origin, set origin).
inline constexpr uint8_t IP_ROUTE_MAP_ORIGIN_IGP = 0;
inline constexpr uint8_t IP_ROUTE_MAP_ORIGIN_EGP = 1;
inline constexpr uint8_t IP_ROUTE_MAP_ORIGIN_INCOMPLETE = 2;
// Route types (match routetype).
inline constexpr uint8_t IP_ROUTE_MAP_TYPE_INTRA = 1;
inline constexpr uint8_t IP_ROUTE_MAP_TYPE_INTER = 2;
inline constexpr uint8_t IP_ROUTE_MAP_TYPE_TYPE1 = 4;
inline constexpr uint8_t IP_ROUTE_MAP_TYPE_TYPE2 = 8;
inline constexpr uint8_t IP_ROUTE_MAP_TYPE_OTHER = 16;
// setType: OSPF external type 1 or 2.
inline constexpr uint8_t IP_ROUTE_MAP_SET_TYPE1 = 4;
inline constexpr uint8_t IP_ROUTE_MAP_SET_TYPE2 = 8;

// Community values: AS:NN in the upper and lower 16 bits, and the reserved
// values (internet only in set community).
inline constexpr uint32_t IP_COMMUNITY_NOEXPORT = 0xFFFFFF01;
inline constexpr uint32_t IP_COMMUNITY_NOADVERTISE = 0xFFFFFF02;
inline constexpr uint32_t IP_COMMUNITY_NOEXPORTSUBCONFED = 0xFFFFFF03;
inline constexpr uint32_t IP_COMMUNITY_INTERNET = 0xFFFFFF04;

// One entry of a route map; also the request the command layer fills.
struct ipRouteMapEntryT {
    uint32_t entryNumber;            // position key within the map, 1 upward
    uint32_t setLocalPref;
    uint32_t clauseFlags;            // IP_RMAP_*
    uint32_t matchNextHop;
    uint32_t matchMed;
    uint32_t matchMetricLow;
    uint32_t matchMetricHigh;        // equal to the low bound for one value
    uint32_t matchInterface;         // interfaceIdT
    uint32_t matchInterfaceLogical;
    uint32_t setCommunityAsNnMask;   // bit i: setCommunity[i] is written AS:NN
    uint32_t setMed;
    uint32_t setMetric;
    uint32_t setAsPath[IP_ROUTE_MAP_VALUES];     // AS-path prepend, 0 = unused
    uint32_t setCommunity[IP_ROUTE_MAP_VALUES];  // 0 = unused
    uint16_t matchTag;
    uint16_t setTag;
    uint8_t clausePresence;          // IP_ROUTE_MAP_HAS_*
    uint8_t action;                  // IP_ROUTE_MAP_INCLUDE or _EXCLUDE
    uint8_t matchAsPathList;         // 1..99
    uint8_t matchCommunityList;      // 1..99
    uint8_t matchCommunityExact;
    uint8_t setAutoTag;
    uint8_t setDampingId;
    uint8_t setOrigin;
    uint8_t setType;                 // IP_ROUTE_MAP_SET_TYPE*
    uint8_t setMedRemove;
    uint8_t setCommunityAdd;
    uint8_t matchOrigin;
    uint8_t matchRouteType;
    char matchPrefixList[IP_ROUTE_MAP_NAME_SIZE];
    char matchRouteSource[IP_ROUTE_MAP_NAME_SIZE];
    // The store's own: the key under which the entry is registered with
    // the prefix list its match clause names (0 in a request).
    uint32_t prefixListUserKey;
};

// What add and modify are given: an entry's fields and the map's name.
struct ipRouteMapRequestT {
    ipRouteMapEntryT entry;
    char name[IP_ROUTE_MAP_NAME_SIZE];
};

struct ipRouteMapT {
    char name[IP_ROUTE_MAP_NAME_SIZE];  // unique, compared exactly
    uint32_t number;                    // number of maps at its creation, plus 1
    uint32_t matchClauseCount;          // entries with a match clause other than prefix list
    uint32_t prefixListMatchCount;      // entries with a prefix-list match
    utlListT entries;                   // ipRouteMapEntryT *, ascending entry number
    uint32_t generation;                // changes with every change of the map
};

// Result codes of the changes.
inline constexpr uint32_t IP_RMAP_OK = 0;
inline constexpr uint32_t IP_RMAP_ENTRY_EXISTS = 1;     // add: the entry exists and nothing is added
inline constexpr uint32_t IP_RMAP_NO_MAP = 2;
inline constexpr uint32_t IP_RMAP_NO_RECORD = 3;        // no free record
inline constexpr uint32_t IP_RMAP_BAD_ACTION = 4;       // action not 0 or 1, or exclude with set clauses on a change
inline constexpr uint32_t IP_RMAP_BAD_CLAUSE = 5;       // set clauses with exclude on a new entry, unknown kind, prefix-list refusal
inline constexpr uint32_t IP_RMAP_NO_ENTRY = 8;
inline constexpr uint32_t IP_RMAP_CLAUSE_EXISTS = 9;    // the entry has a clause of a requested kind
inline constexpr uint32_t IP_RMAP_NO_CLAUSE = 10;       // the entry lacks a clause that is changed or deleted

// Generation counter: 1 at start-up; after this value it goes back to 1.
inline constexpr uint32_t IP_ROUTE_MAP_GENERATION_MAX = 0x11111111;

// Queries of the protocols (name NUL-terminated).
// The map, or nullptr.
ipRouteMapT *ipRouteMapFind(const char *name);
// 1 if a map of that name exists, else 0.
uint32_t ipRouteMapExists(const char *name);
// 1 if the map exists and has an entry with a prefix-list match, else 0.
uint32_t ipRouteMapHasPrefixListMatch(const char *name);
// The map's generation, 0 when there is no such map.
uint32_t ipRouteMapGenerationGet(const char *name);
// 1 if the map exists and an entry with set clauses sets bgpdampid, else 0.
uint32_t ipRouteMapSetsDampingId(const char *name);
// The first map in creation order, or nullptr; then the one after map.
ipRouteMapT *ipRouteMapFirst();
ipRouteMapT *ipRouteMapNext(const ipRouteMapT *map);
// The map's first entry in entry order, or nullptr; then the one after entry.
ipRouteMapEntryT *ipRouteMapEntryFirst(const ipRouteMapT *map);
ipRouteMapEntryT *ipRouteMapEntryNext(const ipRouteMapT *map, const ipRouteMapEntryT *entry);

// Changes (main loop). asNnMask is the request's setCommunityAsNnMask.
// Adds an entry or merges set clauses into one: IP_RMAP_OK, _ENTRY_EXISTS,
// _NO_RECORD, _BAD_ACTION, _BAD_CLAUSE, _CLAUSE_EXISTS, _NO_MAP for an empty
// name. A refusal changes nothing.
uint32_t ipRouteMapEntryAdd(const ipRouteMapRequestT *request, uint32_t asNnMask);
// Changes the action or clauses of an entry: IP_RMAP_OK, _NO_MAP,
// _BAD_ACTION, _BAD_CLAUSE, _NO_ENTRY, _NO_CLAUSE. A refusal changes nothing.
uint32_t ipRouteMapEntryModify(const ipRouteMapRequestT *request, uint32_t asNnMask);
// Deletes the whole map (entryNumber 0), an entry (no kinds), or one match
// and/or one set clause (IP_RMAP_M_* / IP_RMAP_S_* kind, 0 = none):
// IP_RMAP_OK, _NO_MAP, _BAD_CLAUSE, _NO_ENTRY, _NO_CLAUSE.
uint32_t ipRouteMapDelete(const char *name, uint32_t entryNumber, uint32_t matchKind, uint32_t setKind);
// 1 if that delete would remove the whole map, else 0 (also for a missing
// map or entry).
uint32_t ipRouteMapDeleteRemovesMap(const char *name, uint32_t entryNumber, uint32_t matchKind, uint32_t setKind);
// Module start: free lists, the map list and the 198 community and AS-path
// lists; generation counter 1.
void ipRouteMapInit();
// Frees every map and entry; OSPF is told of each map it uses first.
void ipRouteMapPurge();

// Displays and configuration output. numeric: communities as one number.
void ipRouteMapShowAll(utlPrintHandleT out, uint32_t numeric);
// One map, with the display's header when withHeader is set.
void ipRouteMapShow(utlPrintHandleT out, const char *name, uint32_t withHeader, uint32_t numeric);
// The add lines that re-create every map.
void ipRouteMapConfigWrite(utlPrintHandleT out);
// AS-path lists, community lists, then route maps, so that the lists exist
// before the maps that name them.
void ipRouteMapFamilyConfigWrite(utlPrintHandleT out);
// The origin's name as both outputs print it, padded to 10 characters
// ("IGP       ", "EGP       ", "INCOMPLETE"); "???" for any other value.
const char *ipRouteMapOriginName(uint32_t origin);
// The route type's name ("INTRA", "INTER", "TYPE1", "TYPE2", "OTHER");
// "???" for any other value.
const char *ipRouteMapRouteTypeName(uint32_t routeType);

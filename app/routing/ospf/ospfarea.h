// OSPF areas: the area configuration (also the command template), the area
// record with its link-state database tables, creation, change and deletion,
// and the NSSA translator role with its election and stability timer.
#pragma once

#include <cstdint>

#include "utllist.h"
#include "utlpool.h"
#include "utlprint.h"
#include "utltimer.h"
#include "ospflsdb.h"

struct ospfIfT;
struct ospfHostT;
struct ospfRangeT;
struct ipRouteT;
struct ospfVertexT;

inline constexpr uint32_t OSPF_AREA_TAG = 0x41524541;  // "AREA"
inline constexpr uint32_t OSPF_AREA_BACKBONE = 0;
inline constexpr uint32_t OSPF_AREA_MAX = 500;
inline constexpr uint32_t OSPF_AREA_BYTES = 1220;        // counted in use per area
inline constexpr uint32_t OSPF_AREA_MEMBERS_MAX = 85;    // interfaces plus hosts per area

// Row status.
inline constexpr uint32_t OSPF_ROW_ACTIVE = 1;
inline constexpr uint32_t OSPF_ROW_NOT_READY = 3;
// Configuration modes: by command (row status 1), through the agent (3).
inline constexpr uint32_t OSPF_AREA_MODE_CMD = 0;
inline constexpr uint32_t OSPF_AREA_MODE_AGENT = 1;
// Authentication types.
inline constexpr uint32_t OSPF_AUTH_NONE = 0;
inline constexpr uint32_t OSPF_AUTH_PASSWORD = 1;
inline constexpr uint32_t OSPF_AUTH_MD5 = 2;
// Import external: 1 a normal area, 2 a stub area.
inline constexpr uint32_t OSPF_AREA_IMPORT_EXTERNAL = 1;
inline constexpr uint32_t OSPF_AREA_IMPORT_NO_EXTERNAL = 2;
// Summary: 1 none into the stub area, 2 send them.
inline constexpr uint32_t OSPF_AREA_SUMMARY_NONE = 1;
inline constexpr uint32_t OSPF_AREA_SUMMARY_SEND = 2;
// Translator role.
inline constexpr uint32_t OSPF_NSSA_ROLE_CANDIDATE = 0;
inline constexpr uint32_t OSPF_NSSA_ROLE_ALWAYS = 1;
inline constexpr uint32_t OSPF_NSSA_STABILITY_DEFAULT = 40;
// Translator states.
inline constexpr uint32_t OSPF_NSSA_DISABLED = 0;
inline constexpr uint32_t OSPF_NSSA_PENDING = 1;
inline constexpr uint32_t OSPF_NSSA_ENABLED = 2;
inline constexpr uint32_t OSPF_NSSA_ELECTED = 3;

// Change mask of an area template.
inline constexpr uint32_t OSPF_AREA_CHG_AREA = 0x1;
inline constexpr uint32_t OSPF_AREA_CHG_STUBMETRIC = 0x2;
inline constexpr uint32_t OSPF_AREA_CHG_AUTHENTICATION = 0x4;
inline constexpr uint32_t OSPF_AREA_CHG_STUBAREA = 0x8;
inline constexpr uint32_t OSPF_AREA_CHG_SUMMARY = 0x10;
inline constexpr uint32_t OSPF_AREA_CHG_NSSATRANSLATOR = 0x20;
inline constexpr uint32_t OSPF_AREA_CHG_NSSASTABILITY = 0x40;
// ospfAreaCfgMerge: the area must be restarted (other bits kept).
inline constexpr int32_t OSPF_AREA_MERGE_RESTART = -1;

// ospfAreaAdd results.
inline constexpr uint32_t OSPF_AREA_ADD_OK = 0;
inline constexpr uint32_t OSPF_AREA_ADD_NO_MEMORY = 2;
inline constexpr uint32_t OSPF_AREA_ADD_EXISTS = 3;
inline constexpr uint32_t OSPF_AREA_ADD_FULL = 6;
// ospfAreaCfgCheck result for an invalid configuration.
inline constexpr uint32_t OSPF_AREA_CHECK_FAILED = 4;

// The area configuration, twelve words; also the command template.
struct ospfAreaCfgT {
    uint32_t rowStatus;
    uint32_t areaId;
    uint32_t stubMetric;       // 0..16777215
    uint32_t authType;         // OSPF_AUTH_*
    uint32_t importExternal;   // OSPF_AREA_IMPORT_*
    uint32_t summary;          // OSPF_AREA_SUMMARY_*
    uint32_t nssa;             // 1: not-so-stubby area
    uint32_t translatorRole;   // OSPF_NSSA_ROLE_*
    uint32_t stabilityInterval;  // seconds, 1..3600
    uint32_t spare[3];
};
static_assert(sizeof(ospfAreaCfgT) == 48);

// An entry of an area's list of routes to its area border routers.
struct ospfAreaBdrRouteT {
    uint32_t routerId;
    uint32_t valid;  // the route is usable
    ipRouteT *route;
};

// Walking an area's LSAs of one type: for each bucket b of
// ospfLsdbTableOf(area, type) (0..OSPF_LSDB_BUCKETS-1), follow
// buckets[b] through bucketNext; the AS-external table is
// ospfLsdbTableOf(nullptr, OSPF_LSA_AS_EXTERNAL). The counters shown by the
// area display are spfRunCount, abrCount, asbrCount and lsdbCounts.lsaCount /
// .checksumSum; the stability timer's seconds left are
// utlTimerRemainingGet(&area->stabilityTimer).
struct ospfAreaT {
    utlLinkT poolLinks;  // the area pool's in-use list
    ospfAreaT *next;     // the router's area list, ascending by area ID
    ospfAreaCfgT cfg;
    uint32_t active;     // 1 while started
    uint32_t activeRanges;      // ranges of the area with an active interface or host
    uint32_t activeRangesCopy;  // its second count, moved with it
    // Working fields of the route calculation and flooding.
    uint32_t transitCapability;
    uint32_t fullVirtualLinks;     // full virtual links through the area
    ipRouteT *defaultSource;       // the default-route source of a stub area or NSSA
    uint32_t spfRunCount;
    uint32_t abrCount;
    uint32_t asbrCount;
    ospfVertexT *spfCandidates;    // the calculation's candidate list, by cost
    ospfVertexT *spfList;          // its shortest-path tree, in order of cost
    ospfVertexT *spfStubs;         // its stub links waiting for their parents
    uint32_t vlinkCheck;           // transit capability changed: virtual links to re-evaluate
    ospfLsdbCountsT lsdbCounts;    // LSA count, checksum sum and demand-circuit counts
    // The records attached to the area, linked through their own areaNext,
    // and the number on the interface and host lists (kept by whoever links).
    ospfIfT *ifList;
    uint32_t ifCount;
    ospfHostT *hostList;
    uint32_t hostCount;
    ospfRangeT *rangeList;
    utlListT bdrRoutes;            // ospfAreaBdrRouteT entries
    ospfLsdbTableT *lsdb[OSPF_LSA_TYPES];  // types 1..4 and 7; none for 0, 5, 6
    utlListT workFifo;
    utlListT workFifoEq;
    utlListT rangesByMask;         // working list of ospfAreaFindMostSpecificRange
    uint32_t tag;                  // OSPF_AREA_TAG
    uint32_t nssaTranslatorState;  // OSPF_NSSA_*
    utlTimerT stabilityTimer;      // ospfAreaNssaStabIntTimerHandler(area)
};
static_assert(sizeof(ospfAreaT) <= UTL_POOL_CARVE_SIZE);

// Adds an entry to the area's list of routes to its area border routers, in
// its order (the route calculation keeps the list; ospfAreaClear empties it).
void ospfAreaBdrRouteAdd(ospfAreaT *area, uint32_t routerId, uint32_t valid, ipRouteT *route);

// The router's areas, ascending by area ID, and their count.
extern ospfAreaT *ospfAreaList_g;
extern uint32_t ospfAreaCount_g;

// The Options an area's LSAs and Hellos carry: E for a normal area, N/P for an NSSA.
uint8_t ospfAreaOptionsGet(const ospfAreaT *area);
// 1 for an NSSA, else 0.
uint32_t ospfAreaIsNssa(const ospfAreaT *area);
// 1 for a stub area (no AS-external LSAs, not an NSSA), else 0.
uint32_t ospfAreaIsStub(const ospfAreaT *area);
// Asserts that the record carries the "AREA" tag; returns the record.
ospfAreaT *ospfAreaCheck(ospfAreaT *area);

// The area with that ID, or none.
ospfAreaT *ospfAreaFind(uint32_t areaId);
// Fills a configuration with the defaults; mode 0 row status 1, mode 1 row status 3.
void ospfAreaCfgDefaults(ospfAreaCfgT *cfg, uint32_t mode);
// Creates an area from the template: OSPF_AREA_ADD_OK with *result set, or
// OSPF_AREA_ADD_EXISTS, _FULL (500 areas), _NO_MEMORY.
uint32_t ospfAreaAdd(ospfAreaT **result, const ospfAreaCfgT *cfg, uint32_t mode);
// Unlinks and frees an area the caller has shut down, its database
// cleared first (ospfAreaClear); 0.
uint32_t ospfAreaDelete(ospfAreaT *area);
// Empties the area's list of border-router routes and removes every LSA of its database.
void ospfAreaClear(ospfAreaT *area);
// Copies the fields the change mask selects where they differ; 0, 2 (stub
// metric), OSPF_AREA_MERGE_RESTART, with 0x20 / 0x40 ORed in for the
// translator role and stability interval.
int32_t ospfAreaCfgMerge(ospfAreaCfgT *cfg, const ospfAreaCfgT *tmpl, uint32_t mask);
// 0 when valid; else message 285 to the output and OSPF_AREA_CHECK_FAILED.
uint32_t ospfAreaCfgCheck(utlPrintHandleT output, const ospfAreaCfgT *cfg);
// Applies SET OSPF AREA; 1 on success, 0 after a message.
uint32_t ospfCmdAreaChange(utlPrintHandleT output, const ospfAreaCfgT *tmpl, uint32_t mask);
// 3 when this router is elected translator of the NSSA, else 0.
uint32_t ospfAreaNssaTranslatorElect(ospfAreaT *area);
// The translator state an area starts in: 0 (none or not an NSSA), 2 (ALWAYS), or the election's 3 / 0.
uint32_t ospfAreaNssaTranslatorStateGet(ospfAreaT *area);
// Stability timer expiry (argument: the area): a PENDING translator becomes DISABLED.
void ospfAreaNssaStabIntTimerHandler(uintptr_t area);
// The area's range with the longest mask that contains the LSA's network, or none.
ospfRangeT *ospfAreaFindMostSpecificRange(ospfAreaT *area, const ospfLsaT *lsa);
// Sets the area's SPF run count to 0.
void ospfAreaCountersClear(ospfAreaT *area);
// 1 when the area's interfaces and hosts number fewer than 85 (an unknown area counts 0), else 0.
uint32_t ospfAreaHasRoom(uint32_t areaId);

// ADD, SET and DELETE OSPF AREA with the parsed template (from
// ospfAreaCfgDefaults) and the change bits of the parameters given; each takes
// the OSPF pause itself, prints its messages and returns 1 on success (after
// "Operation successful"), 0 after an error message. Areas are started only
// while OSPF runs (enabling OSPF starts the stored ones).
uint32_t ospfCmdAreaAdd(utlPrintHandleT output, const ospfAreaCfgT *tmpl, uint32_t mask);
uint32_t ospfCmdAreaSet(utlPrintHandleT output, const ospfAreaCfgT *tmpl, uint32_t mask);
uint32_t ospfCmdAreaDelete(utlPrintHandleT output, const ospfAreaCfgT *tmpl);

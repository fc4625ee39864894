// The OSPF link-state database: the LSA record held in memory (control fields
// followed by the LSA exactly as on the wire), the per-area and AS-external
// tables of hash buckets, lookup, the Fletcher checksum, the recency test,
// installation, removal, premature aging and the once-a-second aging pass.
// Everything here runs on the OSPF task.
#pragma once

#include <cstdint>

#include "ipgbytes.h"
#include "utllist.h"

struct ospfAreaT;
struct ospfIfT;
struct ospfNbrT;
struct ipRouteT;

// LS types.
inline constexpr uint32_t OSPF_LSA_ROUTER = 1;
inline constexpr uint32_t OSPF_LSA_NETWORK = 2;
inline constexpr uint32_t OSPF_LSA_SUMMARY = 3;
inline constexpr uint32_t OSPF_LSA_AS_SUMMARY = 4;
inline constexpr uint32_t OSPF_LSA_AS_EXTERNAL = 5;
inline constexpr uint32_t OSPF_LSA_NSSA = 7;
inline constexpr uint32_t OSPF_LSA_TYPES = 8;  // tables are indexed 0..7; 0 and 6 stay empty

// The type's name in messages ("type0", "Router", ... "AsNSSA"); "unknown" beyond 7.
const char *ospfLsaTypeName(uint32_t type);

// Fixed values (seconds unless named otherwise).
inline constexpr uint32_t OSPF_LSA_MAX_AGE = 3600;
inline constexpr uint32_t OSPF_LSA_MAX_AGE_DIFF = 900;
inline constexpr uint32_t OSPF_LSA_REFRESH_TIME = 1800;
inline constexpr uint32_t OSPF_LSA_MIN_INTERVAL = 5;
inline constexpr int32_t OSPF_LSA_INITIAL_SEQ = static_cast<int32_t>(0x80000001u);
inline constexpr int32_t OSPF_LSA_MAX_SEQ = 0x7fffffff;
inline constexpr uint32_t OSPF_LS_INFINITY = 0xffffff;
inline constexpr uint16_t OSPF_LSA_DO_NOT_AGE = 0x8000;  // bit of the LS age field
inline constexpr uint16_t OSPF_LSA_AGE_MASK = 0x7fff;

// Debug bit of the aging pass's run-time message.
inline constexpr uint32_t OSPF_DEBUG_LSA_TIMER = 0x40;

// Options bits.
inline constexpr uint8_t OSPF_OPT_E = 0x02;
inline constexpr uint8_t OSPF_OPT_NP = 0x08;
inline constexpr uint8_t OSPF_OPT_DC = 0x20;

// LSA header layout (20 bytes, network byte order).
inline constexpr uint32_t OSPF_LSA_HDR_LEN = 20;
inline constexpr uint32_t OSPF_LSA_OFF_AGE = 0;
inline constexpr uint32_t OSPF_LSA_OFF_OPTIONS = 2;
inline constexpr uint32_t OSPF_LSA_OFF_TYPE = 3;
inline constexpr uint32_t OSPF_LSA_OFF_LSID = 4;
inline constexpr uint32_t OSPF_LSA_OFF_ADV_RTR = 8;
inline constexpr uint32_t OSPF_LSA_OFF_SEQ = 12;
inline constexpr uint32_t OSPF_LSA_OFF_CHECKSUM = 16;
inline constexpr uint32_t OSPF_LSA_OFF_LENGTH = 18;
// The checksum runs from the Options byte; its second byte sits at 15 from there.
inline constexpr uint32_t OSPF_LSA_CHECKSUM_START = 2;
inline constexpr uint32_t OSPF_LSA_CHECKSUM_POSITION = 15;

// Router-LSA body: flags, zero, link count, then 12-byte links.
inline constexpr uint8_t OSPF_RTR_FLAG_B = 0x01;
inline constexpr uint8_t OSPF_RTR_FLAG_E = 0x02;
inline constexpr uint8_t OSPF_RTR_FLAG_V = 0x04;
inline constexpr uint8_t OSPF_RTR_FLAG_NT = 0x10;
inline constexpr uint32_t OSPF_RTR_OFF_FLAGS = 20;
inline constexpr uint32_t OSPF_RTR_OFF_LINK_COUNT = 22;
inline constexpr uint32_t OSPF_RTR_OFF_LINKS = 24;
inline constexpr uint32_t OSPF_RTR_LINK_LEN = 12;
inline constexpr uint8_t OSPF_LINK_PTP = 1;
inline constexpr uint8_t OSPF_LINK_TRANSIT = 2;
inline constexpr uint8_t OSPF_LINK_STUB = 3;
inline constexpr uint8_t OSPF_LINK_VIRTUAL = 4;
// Network-LSA body: mask, then attached router IDs.
inline constexpr uint32_t OSPF_NET_OFF_MASK = 20;
inline constexpr uint32_t OSPF_NET_OFF_ROUTERS = 24;
// Summary-LSA body (types 3 and 4): mask, then TOS 0 metric in the low 24 bits.
inline constexpr uint32_t OSPF_SUM_OFF_MASK = 20;
inline constexpr uint32_t OSPF_SUM_OFF_METRIC = 24;
inline constexpr uint32_t OSPF_SUM_LEN = 28;
// AS-external and NSSA body: mask, E bit and metric, forwarding address, tag.
inline constexpr uint32_t OSPF_EXT_OFF_MASK = 20;
inline constexpr uint32_t OSPF_EXT_OFF_METRIC = 24;
inline constexpr uint32_t OSPF_EXT_OFF_FORWARD = 28;
inline constexpr uint32_t OSPF_EXT_OFF_TAG = 32;
inline constexpr uint32_t OSPF_EXT_LEN = 36;
inline constexpr uint32_t OSPF_EXT_E_BIT = 0x80000000;

// The largest LSA held of each record kind; the receive path refuses longer ones.
inline constexpr uint32_t OSPF_LSA_MAX_LEN = 1452;          // router and network
inline constexpr uint32_t OSPF_LSA_MAX_LEN_SUMMARY = 40;    // types 3 and 4
inline constexpr uint32_t OSPF_LSA_MAX_LEN_EXTERNAL = 72;   // types 5 and 7

// An LSA as held in the database: control fields, then the LSA bytes
// (ospfLsaData) of at most ospfLsaCapacity(type) bytes.
struct ospfLsaT {
    ospfLsaT *allNext;  // the list of all LSAs of the router (newest allocated first)
    ospfLsaT *allPrev;
    ospfLsaT *bucketNext;  // its bucket, ascending by (LS ID, advertising router)
    ospfLsaT *bucketPrev;
    ipRouteT *route;  // source route (own summary/external) or route calculated from it
    ospfAreaT *area;  // none for type 5
    uint32_t reserved1;
    ospfIfT *intf;       // network-LSA: the interface where we are DR
    ospfNbrT *neighbour;  // where this instance came from; none when self-originated
    uint32_t secondsInstalled;
    utlListT sourceList;  // own types 3, 4, 5, 7: the source routes
    uint32_t reserved2;
    uint32_t unchanged;    // contents equal those of the instance replaced
    uint32_t withdrawn;    // own external/NSSA refused by the route filters at refresh
    uint32_t translation;  // type 5 translated from a type 7
    uint32_t kind;         // LS type the record was allocated for (its free list)
};

// The LSA bytes of a record (header first).
inline uint8_t *ospfLsaData(ospfLsaT *lsa) { return reinterpret_cast<uint8_t *>(lsa + 1); }
inline const uint8_t *ospfLsaData(const ospfLsaT *lsa) { return reinterpret_cast<const uint8_t *>(lsa + 1); }
// The number of LSA bytes a record of that type holds; 0 for an unsupported type.
uint32_t ospfLsaCapacity(uint32_t type);

// Header fields of a stored LSA.
inline uint16_t ospfLsaAgeGet(const ospfLsaT *lsa) { return ipGet16(ospfLsaData(lsa) + OSPF_LSA_OFF_AGE); }
inline uint8_t ospfLsaOptionsGet(const ospfLsaT *lsa) { return ospfLsaData(lsa)[OSPF_LSA_OFF_OPTIONS]; }
inline uint8_t ospfLsaTypeGet(const ospfLsaT *lsa) { return ospfLsaData(lsa)[OSPF_LSA_OFF_TYPE]; }
inline uint32_t ospfLsaIdGet(const ospfLsaT *lsa) { return ipGet32(ospfLsaData(lsa) + OSPF_LSA_OFF_LSID); }
inline uint32_t ospfLsaAdvRtrGet(const ospfLsaT *lsa) { return ipGet32(ospfLsaData(lsa) + OSPF_LSA_OFF_ADV_RTR); }
inline int32_t ospfLsaSeqGet(const ospfLsaT *lsa)
{
    return static_cast<int32_t>(ipGet32(ospfLsaData(lsa) + OSPF_LSA_OFF_SEQ));
}
inline uint16_t ospfLsaChecksumGet(const ospfLsaT *lsa)
{
    return ipGet16(ospfLsaData(lsa) + OSPF_LSA_OFF_CHECKSUM);
}
inline uint16_t ospfLsaLengthGet(const ospfLsaT *lsa) { return ipGet16(ospfLsaData(lsa) + OSPF_LSA_OFF_LENGTH); }
inline void ospfLsaAgeSet(ospfLsaT *lsa, uint16_t age) { ipPut16(ospfLsaData(lsa) + OSPF_LSA_OFF_AGE, age); }
// The age proper (low 15 bits) capped at MaxAge.
uint32_t ospfLsaAgeOf(uint16_t ageField);

// One link of a router-LSA.
struct ospfRouterLinkT {
    uint32_t linkId;
    uint32_t linkData;
    uint8_t type;
    uint8_t tosCount;
    uint16_t metric;
};
// The link at `index` of a router-LSA, read within its length (TOS metrics
// skipped); 0 when there is no such link or it runs past the LSA, else 1.
uint32_t ospfLsaRouterLinkGet(const ospfLsaT *lsa, uint32_t index, ospfRouterLinkT *link);

// One LS type's table: 31 buckets (LS ID modulo 31), each a doubly linked
// list through bucketNext/bucketPrev sorted ascending by (LS ID, advertising
// router) as unsigned numbers, and an ordered index of the same records
// (made with the first record) by which lookup and installation find their
// place without walking a bucket.
inline constexpr uint32_t OSPF_LSDB_BUCKETS = 31;
struct ospfLsdbIndexT;
struct ospfLsdbTableT {
    ospfLsaT *buckets[OSPF_LSDB_BUCKETS];
    ospfLsdbIndexT *index;
};
// An area's tables come from a free list of their own (an area record keeps
// pointers to them, so that it fits a block of the area pool): a cleared
// table, or none; and back (with its index, the table being empty).
ospfLsdbTableT *ospfLsdbTableAlloc();
void ospfLsdbTableFree(ospfLsdbTableT *table);
// The table an LSA of `type` lives in: the area's, or the AS-external table
// for type 5; none for an unsupported type or an area without that table.
ospfLsdbTableT *ospfLsdbTableOf(ospfAreaT *area, uint32_t type);

// The database counters an area (types 1..4, 7) or the router (type 5) keeps.
struct ospfLsdbCountsT {
    uint32_t lsaCount;
    uint32_t checksumSum;
    uint32_t dcClearCount;        // LSAs with the DC bit clear
    uint32_t indicationCount;     // type-4 indication-LSAs (area only)
    uint32_t ownIndication;       // 1 while our own indication-LSA is present (area only)
};

// The router's part of the database.
struct ospfLsdbGlobalT {
    ospfLsdbTableT external;   // type 5
    ospfLsdbCountsT externalCounts;
    uint32_t originatedCount;  // new instances installed with our router ID
    uint32_t receivedCount;    // new instances installed from others
    ospfLsaT *allHead;         // list of all LSAs
    ospfLsaT *walkNext;        // the record the aging pass visits next while it is yielded
    uint32_t bytesInUse;       // bytes of LSA records in use
};
extern ospfLsdbGlobalT ospfLsdb_g;

// Creates the four LSA free lists (types 1 and 2; 3 and 4; 5; 7) and the
// free list of area tables.
void ospfLsaPoolsCreate();
// A record for LS type 1, 2, 3, 4, 5 or 7, cleared, at the head of the list
// of all LSAs; none when its free list has no memory (another type asserts).
ospfLsaT *ospfLsaAlloc(uint32_t type);
// A record holding a copy of an LSA from the wire: none when the bytes are
// shorter than a header, the header's length is below 20 or above `length`
// or the record's capacity, the type is not 1..5 or 7, or no memory.
ospfLsaT *ospfLsaCreate(const uint8_t *bytes, uint32_t length);
// Takes the record off the list of all LSAs and gives it back to its free list.
void ospfLsaFree(ospfLsaT *lsa);
// The record of (type, LS ID, advertising router) or none; advertising router
// 0 finds the first with that LS ID (the last for type 2). Type 5 searches the
// AS-external table and finds nothing for an area without the E option.
ospfLsaT *ospfLsaLookup(ospfAreaT *area, uint32_t type, uint32_t lsId, uint32_t advRtr);
// The LSA for a network (address and mask) by the LS ID rules for networks:
// the plain address with that mask, else address | ~mask with that mask.
// Type 4 looks up the address alone.
ospfLsaT *ospfLsaLookupNet(ospfAreaT *area, uint32_t type, uint32_t address, uint32_t mask, uint32_t advRtr);
// Our own LSA for (LS ID, mask): returns the LS ID it has or should have and
// stores the record found (or none) in *found.
uint32_t ospfLsaLookupOwn(ospfAreaT *area, uint32_t type, uint32_t lsId, uint32_t mask, ospfLsaT **found);
// Fletcher checksum over `length` bytes. Position 0: returns the value (0 for
// a correct LSA); else the two check bytes at position-1 and position are
// written so that the bytes verify, and the value before is returned.
uint16_t ospfLsaChecksum(uint8_t *bytes, uint32_t length, uint32_t position);
// 1 when a stored LSA's checksum verifies (bytes from Options to its length).
uint32_t ospfLsaChecksumOk(const uint8_t *lsaBytes, uint32_t length);
// Recency of two LSA headers (20 bytes each): 1 when b is more recent, -1 when
// a is, 0 for the same instance.
int32_t ospfLsaCompare(const uint8_t *a, const uint8_t *b);
// 1 when old exists and both carry the same Options, neither is at MaxAge,
// the lengths are equal and the bodies are equal; else 0.
uint32_t ospfLsaContentsEqual(const ospfLsaT *newLsa, const ospfLsaT *old);
// 1 when the two LSAs have the same length and the same bytes after the header.
uint32_t ospfLsaBodiesEqual(const ospfLsaT *a, const ospfLsaT *b);
// Installs a new instance in its area's table (type 5: the AS-external table),
// replacing and freeing the present one; 0, or 1 when the record is unusable
// (unsupported type or no area for an area-scope type).
uint32_t ospfLsaInstall(ospfAreaT *area, ospfLsaT *lsa);
// Removes an LSA from the database for good and frees it.
void ospfLsaRemove(ospfLsaT *lsa);
// Premature aging: MaxAge, flooded in its area; the aging pass removes it.
void ospfLsaFlush(ospfLsaT *lsa, ospfAreaT *area);
// Moves the demand-circuit counters for an LSA with the DC bit clear (add 1 or remove 0).
void ospfLsaDcCount(ospfAreaT *area, const ospfLsaT *lsa, uint32_t add);
// Removes every LSA of the AS-external table (ospfLsaRemove) and zeroes its
// counters; used at start-up and when OSPF stops.
void ospfLsdbClear();
// Zeroes the counts of new LSAs originated and received.
void ospfLsdbCountersClear();
// The aging pass, event 1004: once a second over every LSA.
void ospfTimerLSA(uintptr_t argument, uintptr_t eventCode);
// Area activity changed: starts the aging pass with the first active area and
// cancels it when none is left.
void ospfLsdbAgingUpdate(uint32_t activeAreas);

// OSPF stub hosts, area ranges and summary addresses: their configuration
// records, pool records and sorted router lists, the lookups the other OSPF
// files use to find the area of an address, the checks, creation, change and
// deletion behind the commands, and the start and stop of summary addresses.
#pragma once

#include <cstdint>

#include "utlpool.h"

struct ospfAreaT;
struct ipRouteMapEntryT;

// ---------------------------------------------------------------------------
// Records

struct ospfHostCfgT {
    uint32_t rowStatus;
    uint32_t address;   // default 0.0.0.0
    uint32_t metric;    // default 1
    uint32_t tos;       // default 0
    uint32_t mask;      // default 255.255.255.255
    uint32_t spare[2];
};

// Range effects.
inline constexpr uint32_t OSPF_RANGE_ADVERTISE = 1;
inline constexpr uint32_t OSPF_RANGE_DO_NOT_ADVERTISE = 2;

struct ospfRangeCfgT {
    uint32_t rowStatus;
    uint32_t areaId;    // default 0
    uint32_t address;   // base address, default 0.0.0.0
    uint32_t mask;      // default 0.0.0.0
    uint32_t effect;    // OSPF_RANGE_*, default advertise
    uint32_t spare[3];
};

struct ospfSummaryAddrCfgT {
    uint32_t address;   // base address, default 0.0.0.0
    uint32_t mask;      // default 0.0.0.0
    uint32_t advertise; // 1 advertise, any other value not; default 1
    uint32_t tag;       // 0 to 65535, default 0
    uint32_t spare[3];
};

// Host origins.
inline constexpr uint32_t OSPF_HOST_LEARNT = 1;      // shown "Dyn"
inline constexpr uint32_t OSPF_HOST_CONFIGURED = 2;  // shown "Stat"

struct ospfHostT {
    utlLinkT poolLinks;     // the host pool's records in use
    ospfHostT *next;        // the router's host list: ascending address, equal addresses descending mask
    ospfHostT *areaNext;    // the area's host list
    ospfHostCfgT cfg;
    uint32_t active;        // 1 "Active", else "Inactive"
    uint32_t work;
    uint32_t origin;        // OSPF_HOST_*
};

struct ospfRangeT {
    utlLinkT poolLinks;     // the range pool's records in use
    ospfRangeT *next;       // the router's range list: ascending base address
    ospfRangeT *areaNext;   // the area's range list
    ospfRangeCfgT cfg;
    // Working words of start and stop: the area the range is attached to,
    // the two counters of what it activated and the counter that must be 0
    // when it starts (cleared at creation).
    ospfAreaT *area;
    uint32_t countUp;
    uint32_t countDown;
    uint32_t countOther;
};

// Summary-address active states.
inline constexpr uint32_t OSPF_SUMMARY_ADDR_ACTIVE = 3;
inline constexpr uint32_t OSPF_SUMMARY_ADDR_INACTIVE = 0;

struct ospfSummaryAddrT {
    utlLinkT poolLinks;         // the summary-address pool's records in use
    ospfSummaryAddrT *next;     // the router's list: ascending base address
    uint32_t work;
    ospfSummaryAddrCfgT cfg;
    uint32_t activeState;       // OSPF_SUMMARY_ADDR_*
};

// Bytes each record adds to the module's bytes-in-use count.
inline constexpr uint32_t OSPF_HOST_BYTES = 60;
inline constexpr uint32_t OSPF_RANGE_BYTES = 68;
inline constexpr uint32_t OSPF_SUMMARY_ADDR_BYTES = 52;

// The router's lists (heads) and the record pools.
extern ospfHostT *ospfHostList_g;
extern ospfRangeT *ospfRangeList_g;
extern ospfSummaryAddrT *ospfSummaryAddrList_g;
extern utlPoolT ospfHostPool_g;
extern utlPoolT ospfRangePool_g;
extern utlPoolT ospfSummaryAddrPool_g;

// Results of the add operations.
inline constexpr uint32_t OSPF_ADD_OK = 0;
inline constexpr uint32_t OSPF_ADD_NO_MEMORY = 2;
inline constexpr uint32_t OSPF_ADD_EXISTS = 3;
// Result of the checks when a message was printed.
inline constexpr uint32_t OSPF_CHECK_FAILED = 4;

// Change bits of the templates.
inline constexpr uint32_t OSPF_HOST_CHANGE_METRIC = 0x2;
inline constexpr uint32_t OSPF_HOST_CHANGE_MASK = 0x8;
inline constexpr uint32_t OSPF_RANGE_CHANGE_AREA = 0x1;
inline constexpr uint32_t OSPF_RANGE_CHANGE_MASK = 0x4;
inline constexpr uint32_t OSPF_RANGE_CHANGE_EFFECT = 0x8;
inline constexpr uint32_t OSPF_SUMADDR_CHANGE_ADDRESS = 0x1;
inline constexpr uint32_t OSPF_SUMADDR_CHANGE_MASK = 0x2;
inline constexpr uint32_t OSPF_SUMADDR_CHANGE_ADVERTISE = 0x4;
inline constexpr uint32_t OSPF_SUMADDR_CHANGE_TAG = 0x8;

// Clears the host, range and summary-address lists and pools (called by ospfInit).
void ospfRangeInit();

// ---------------------------------------------------------------------------
// Lookups

// The host with exactly this address, mask and TOS, or nullptr.
ospfHostT *ospfHostFind(uint32_t address, uint32_t mask, uint32_t tos);
// ospfHostFind on the template's values, only when the host is configured.
ospfHostT *ospfHostFindConfigured(const ospfHostCfgT *tmpl);
// The first range (in pool order) whose network contains the address, or nullptr.
ospfRangeT *ospfRangeFindCovering(uint32_t address);
// ospfRangeFindCovering of the template's base address.
ospfRangeT *ospfRangeFindByTemplate(const ospfRangeCfgT *tmpl);
// The range with exactly this area ID and base address, or nullptr.
ospfRangeT *ospfRangeFind(uint32_t areaId, uint32_t address);
// The same for summary addresses.
ospfSummaryAddrT *ospfSummaryAddrFindCovering(uint32_t address);
ospfSummaryAddrT *ospfSummaryAddrFindByTemplate(const ospfSummaryAddrCfgT *tmpl);

// ---------------------------------------------------------------------------
// Defaults, creation and deletion

// Fill a template with the defaults; mode 0 row status 1, mode 1 row status 3.
void ospfHostCfgDefaults(ospfHostCfgT *cfg, uint32_t mode);
void ospfRangeCfgDefaults(ospfRangeCfgT *cfg, uint32_t mode);
void ospfSummaryAddrCfgDefaults(ospfSummaryAddrCfgT *cfg, uint32_t mode);

// Creates a host: OSPF_ADD_OK and the record, OSPF_ADD_EXISTS and the existing
// record, OSPF_ADD_NO_MEMORY. An odd origin stores OSPF_HOST_LEARNT, else
// OSPF_HOST_CONFIGURED.
uint32_t ospfHostAdd(ospfHostT **result, uint32_t address, uint32_t mask, uint32_t tos, uint32_t metric,
                     uint32_t origin, uint32_t mode);
// ospfHostAdd with the template's values and origin configured.
uint32_t ospfHostCreate(ospfHostT **result, const ospfHostCfgT *tmpl, uint32_t mode);
// A stub host learnt from a local interface route: 0 when a configured host
// with these values exists (nothing done), else replaces a learnt one, starts
// the hosts and returns 1.
uint32_t ospfHostDynamicAdd(uint32_t address, uint32_t mask, uint32_t tos, uint32_t metric);
// Shuts down and deletes a learnt host; 1 when one was deleted.
uint32_t ospfHostDynamicDelete(uint32_t address, uint32_t mask, uint32_t tos);
// Create a range / summary address from the template: OSPF_ADD_EXISTS when a
// record's network contains the base address, OSPF_ADD_NO_MEMORY, or
// OSPF_ADD_OK and the record.
uint32_t ospfRangeAdd(ospfRangeT **result, const ospfRangeCfgT *tmpl, uint32_t mode);
uint32_t ospfSummaryAddrAdd(ospfSummaryAddrT **result, const ospfSummaryAddrCfgT *tmpl, uint32_t mode);
// Unlink from the router's list, free, lower the bytes in use; 0. The caller
// has shut the record down.
uint32_t ospfHostDelete(ospfHostT *host);
uint32_t ospfRangeDelete(ospfRangeT *range);
uint32_t ospfSummaryAddrDelete(ospfSummaryAddrT *summary);
// Delete every record of the kind (PURGE OSPF, after the shutdown); each
// returns the number deleted.
uint32_t ospfHostPurgeAll();
uint32_t ospfRangePurgeAll();
uint32_t ospfSummaryAddrPurgeAll();

// ---------------------------------------------------------------------------
// Checks: 0 when valid, else one numbered message and OSPF_CHECK_FAILED.

uint32_t ospfHostCfgCheck(uint32_t output, const ospfHostCfgT *tmpl);
// skip: the record being changed (nullptr on add).
uint32_t ospfRangeCfgCheck(uint32_t output, const ospfRangeCfgT *tmpl, const ospfRangeT *skip);
uint32_t ospfSummaryAddrCfgCheck(uint32_t output, const ospfSummaryAddrCfgT *tmpl, const ospfSummaryAddrT *skip);

// ---------------------------------------------------------------------------
// Changes

// Copies the metric (mask 0x2); 1 when it was selected.
int32_t ospfHostCfgMerge(ospfHostCfgT *cfg, const ospfHostCfgT *tmpl, uint32_t mask);
// Copies area ID, mask, effect; -1 when area ID or mask changed, else 0x8
// when the effect changed, else 0.
int32_t ospfRangeCfgMerge(ospfRangeCfgT *cfg, const ospfRangeCfgT *tmpl, uint32_t mask);
// Copies mask, advertise, tag; 0.
int32_t ospfSummaryAddrCfgMerge(ospfSummaryAddrCfgT *cfg, const ospfSummaryAddrCfgT *tmpl, uint32_t mask);
// SET of an existing record: 1 on success, 0 after a message.
uint32_t ospfHostChange(uint32_t output, const ospfHostCfgT *tmpl, uint32_t mask);
uint32_t ospfRangeChange(uint32_t output, const ospfRangeCfgT *tmpl, uint32_t mask);
uint32_t ospfSummaryAddrChange(uint32_t output, const ospfSummaryAddrCfgT *tmpl, uint32_t mask);

// ---------------------------------------------------------------------------
// Start and stop of a summary address: redistributed routes inside it are
// withdrawn and offered again so that their external LSAs follow. Both 1.

uint32_t ospfSummaryAddrStart(ospfSummaryAddrT *summary, uint32_t enabled);
uint32_t ospfSummaryAddrStop(ospfSummaryAddrT *summary);

// ---------------------------------------------------------------------------
// Command handlers (ADD, SET, DELETE OSPF HOST/STUB, RANGE, SUMMARYADDRESS):
// each runs its change inside the OSPF pause, prints its messages and returns
// 1 on success, 0 after a message. mask: the template's change bits, which
// also tell which optional parameters were given.

uint32_t ospfCmdHostAdd(uint32_t output, const ospfHostCfgT *tmpl);
uint32_t ospfCmdHostSet(uint32_t output, const ospfHostCfgT *tmpl, uint32_t mask);
uint32_t ospfCmdHostDelete(uint32_t output, const ospfHostCfgT *tmpl);
uint32_t ospfCmdRangeAdd(uint32_t output, const ospfRangeCfgT *tmpl, uint32_t mask);
uint32_t ospfCmdRangeSet(uint32_t output, const ospfRangeCfgT *tmpl, uint32_t mask);
uint32_t ospfCmdRangeDelete(uint32_t output, const ospfRangeCfgT *tmpl);
uint32_t ospfCmdSummaryAddrAdd(uint32_t output, const ospfSummaryAddrCfgT *tmpl, uint32_t mask);
uint32_t ospfCmdSummaryAddrSet(uint32_t output, const ospfSummaryAddrCfgT *tmpl, uint32_t mask);
uint32_t ospfCmdSummaryAddrDelete(uint32_t output, const ospfSummaryAddrCfgT *tmpl);

// ---------------------------------------------------------------------------
// Route-map entry match for routes that are not BGP routes: 1 when the first
// match kind the entry has (metric range, interface, source prefix list, route
// type, destination prefix list, tag, next hop) matches the route's values.
struct ospfRouteMatchValuesT {
    uint32_t metric;
    uint32_t ipIntIndex;
    uint32_t logIntNumber;
    uint32_t pathType;
    uint32_t source;
    uint32_t nextHop;
    uint32_t dest;
    uint32_t prefixLength;
    uint32_t tag;
};
uint32_t ospfRouteMapEntryMatch(const ipRouteMapEntryT *entry, const ospfRouteMatchValuesT *route);

// The RMON module's records, tables and internal operations, shared by its
// source files and its tests.
#pragma once

#include <cstdint>
#include <map>

#include "rmon.h"
#include "snmp_mib.h"
#include "utltimer.h"

inline constexpr uint32_t RMON_COUNTERS = 17;
inline constexpr uint32_t RMON_INDEX_MAX = 65535;
inline constexpr uint32_t RMON_TEXT_MAX = 127;
// Rows a table holds at most, its pending rows included.
inline constexpr uint32_t RMON_ROWS_MAX = 512;
inline constexpr uint32_t RMON_ERR_INCONSISTENT_VALUE = 12;

// EntryStatus.
inline constexpr uint32_t RMON_VALID = 1;
inline constexpr uint32_t RMON_CREATE_REQUEST = 2;
inline constexpr uint32_t RMON_UNDER_CREATION = 3;
inline constexpr uint32_t RMON_INVALID = 4;

// The port counters, in the order of the etherStats counter columns.
inline constexpr uint32_t RMON_COUNTER_OCTETS = 2;
inline constexpr uint32_t RMON_COUNTER_PKTS = 3;
// A data source that maps to no port.
inline constexpr int32_t RMON_NO_PORT = -1;

// An owner, description or community: up to 127 octets and a NUL.
struct rmonTextT {
    uint8_t text[RMON_TEXT_MAX + 1];
    uint32_t length;
};

// What every row of an EntryStatus table starts with.
struct rmonEntryT {
    uint32_t index;
    uint32_t status;
    uint8_t pending;        // created by the SET in progress, not yet in the table
    uint8_t statusWritten;  // that SET wrote createRequest or invalid to it
};

struct rmonEtherStatsT {
    rmonEntryT entry;
    snmpOidT dataSource;
    uint32_t baseline[RMON_COUNTERS];
    rmonTextT owner;
};

struct rmonHistoryBucketT {
    uint32_t historyIndex;
    uint32_t sampleIndex;
    uint32_t intervalStart;  // TimeTicks
    uint32_t deltas[RMON_COUNTERS];
    uint32_t utilization;
};

// The samples of a valid history row: the counters of its last sample and
// its buckets by sample index.
struct rmonHistoryHolderT {
    uint32_t index;
    uint32_t last[RMON_COUNTERS];
    std::map<uint32_t, rmonHistoryBucketT> buckets;
};

struct rmonHistoryControlT {
    rmonEntryT entry;
    snmpOidT dataSource;
    uint32_t bucketsRequested;
    uint32_t bucketsGranted;
    uint32_t interval;  // seconds
    rmonTextT owner;
    utlTimerT timer;
    uint8_t firstSample;
};

struct rmonAlarmT {
    rmonEntryT entry;
    uint32_t interval;  // seconds
    snmpOidT variable;
    uint32_t sampleType;
    int32_t value;
    uint32_t startupAlarm;
    int32_t risingThreshold;
    int32_t fallingThreshold;
    uint32_t risingEventIndex;
    uint32_t fallingEventIndex;
    rmonTextT owner;
    utlTimerT timer;
    int8_t state;  // 1 rising next, 2 falling next, 3 either; 5..11 while a delta alarm starts
    int32_t older;
    int32_t newer;
};

struct rmonLogT {
    uint32_t eventIndex;
    uint32_t logIndex;
    uint32_t time;  // TimeTicks
    rmonTextT description;
};

struct rmonEventT {
    rmonEntryT entry;
    rmonTextT description;
    uint32_t type;
    rmonTextT community;
    uint32_t lastTimeSent;
    rmonTextT owner;
    uint8_t logHolder;  // 1 while valid: the log below is kept
    std::map<uint32_t, rmonLogT> log;
};

// A table and the rows the SET in progress created, by index.
template <typename RowT>
struct rmonTableT {
    std::map<uint32_t, RowT> rows;
    std::map<uint32_t, RowT> pending;
};

struct rmonDataT {
    rmonTableT<rmonEtherStatsT> etherStats;
    rmonTableT<rmonHistoryControlT> historyControl;
    std::map<uint32_t, rmonHistoryHolderT> historyHolders;
    rmonTableT<rmonAlarmT> alarms;
    rmonTableT<rmonEventT> events;
    utlTimerQueueT timerQueue;  // every sampling timer, 100-ms ticks
    uint32_t defaultEntries;
};
extern rmonDataT rmon_g;

inline constexpr uint32_t RMON_ALARM_ABSOLUTE = 1;
inline constexpr uint32_t RMON_ALARM_DELTA = 2;
inline constexpr uint32_t RMON_EVENT_NONE = 1;
inline constexpr uint32_t RMON_EVENT_LOG = 2;
inline constexpr uint32_t RMON_EVENT_TRAP = 3;
inline constexpr uint32_t RMON_EVENT_LOG_AND_TRAP = 4;
inline constexpr uint32_t RMON_LOG_MAX = 50;

// Counter n (1..17) of a port, 0 for RMON_NO_PORT or a failed read.
uint32_t rmonPortCounterGet(uint32_t counter, int32_t port);
// The port of a data source ifIndex.n, RMON_NO_PORT when none.
int32_t rmonPortFind(const snmpOidT *dataSource);
// The data source ifIndex.n.
void rmonDataSourceSet(snmpOidT *dataSource, uint32_t ifIndex);
// Phase-0 check of a data source value: 0, wrongLength or wrongValue.
uint32_t rmonDataSourceCheck(const snmpValueT *value);
// Phase-0 check of a valid row's data source: only its current value, else
// genErr.
uint32_t rmonDataSourceKept(const snmpOidT *current, const snmpValueT *value);
// Phase-0 check of an owner: 0, wrongLength (more than 127 octets) or
// wrongValue (not a DisplayString).
uint32_t rmonOwnerCheck(const snmpValueT *value);
// Stores an octet-string value (at most 127 octets) or a C text.
void rmonTextStore(rmonTextT *text, const snmpValueT *value);
void rmonTextSet(rmonTextT *text, const char *source);
// An octet-string value that reads the text.
void rmonTextValue(const rmonTextT *text, snmpValueT *value);

// New rows with their defaults, put into the table (not pending); null
// when the index is taken or out of range or the table is full.
rmonEtherStatsT *rmonEtherStatsCreate(const char *owner, const snmpOidT *dataSource, uint32_t index,
                                      uint32_t status);
rmonHistoryControlT *rmonHistoryControlCreate(const char *owner, const snmpOidT *dataSource, uint32_t index,
                                              uint32_t status, uint32_t bucketsRequested, uint32_t interval);
rmonAlarmT *rmonAlarmCreate(const char *owner, const snmpOidT *variable, uint32_t index, uint32_t status);
rmonEventT *rmonEventCreate(const char *description, const char *community, uint32_t index, const char *owner,
                            uint32_t status);

// The row defaults the SET protocol and the create operations start from.
void rmonEtherStatsDefaults(rmonEtherStatsT *row, uint32_t index);
void rmonHistoryControlDefaults(rmonHistoryControlT *row, uint32_t index);
void rmonAlarmDefaults(rmonAlarmT *row, uint32_t index);
void rmonEventDefaults(rmonEventT *row, uint32_t index);

// The bucket grant of a history row: the smaller of requested and the
// budget left with the row's own current grant given back.
uint32_t rmonBucketsGrant(uint32_t requested, uint32_t current);
// The system-wide bucket budget from the unit's memory size.
uint32_t rmonBucketBudgetGet();
// Starts sampling a valid history row, the first expiry on an interval
// boundary counted from the full hour; the ticks of that first expiry.
uint32_t rmonHistoryStart(rmonHistoryControlT *row);
// A history row's timer expiry: one bucket of deltas (the first only sets
// the baseline).
void rmonHistorySample(uintptr_t index);
// The ticks until the first sample of an interval started at the wall
// clock's minute, second and hundredths.
uint32_t rmonHistoryFirstTimeout(uint32_t interval, uint32_t minute, uint32_t second, uint32_t hundredths);
// Utilization in hundredths of a percent of 1 Gbit/s over the interval,
// at most 10000.
uint32_t rmonUtilization(uint32_t deltaOctets, uint32_t deltaPackets, uint32_t interval);
// Becomes valid: a holder and its sampling; leaves valid or is removed:
// timer stopped and holder with its buckets deleted.
void rmonHistoryValid(rmonHistoryControlT *row);
void rmonHistoryStop(rmonHistoryControlT *row);
// Drops a row's oldest buckets beyond its grant.
void rmonHistoryTrim(const rmonHistoryControlT *row);

// Starts a valid alarm's sampling; one sample at its timer's expiry.
void rmonAlarmStart(rmonAlarmT *alarm);
void rmonAlarmSample(uintptr_t index);
// Fires event index for the alarm: last time sent, a log entry, a trap.
void rmonEventFire(uint32_t eventIndex, const rmonAlarmT *alarm);
// The log holder of an event becoming valid.
void rmonLogHolderCreate(rmonEventT *event);

// Timer set-up of rows placed into a table or the pending list.
void rmonHistoryTimerInit(rmonHistoryControlT *row);
void rmonAlarmTimerInit(rmonAlarmT *alarm);

// The IP address cache: the address class and arrival logical interface of
// (IP interface, source, destination) as the classification found them, at
// most IP_ADDRESS_CACHE_MAX entries; its upkeep, counters and displays.
#pragma once

#include <cstdint>

struct ipLogIntT;

inline constexpr uint32_t IP_ADDRESS_CACHE_MAX = 9000;

struct ipAddressCacheEntryT {
    uint32_t ipIntIndex;
    uint32_t source;
    uint32_t destination;
    uint32_t addressClass;
    ipLogIntT *logInt;
    uint32_t age;       // ageing passes since the last use
    uint32_t count;     // hits
    uint32_t l2Class;   // of the packet that made the entry
};

struct ipAddressCacheStatsT {
    uint32_t entries;
    uint32_t maxEntries;
    uint32_t hits;
    uint32_t rejects;
    uint32_t deletes;
};

// The entry of the key (its age lowered, its hit counted), or nullptr.
ipAddressCacheEntryT *ipAddressCacheLookup(uint32_t ipIntIndex, uint32_t source, uint32_t destination);
// A new entry; with the cache full a reject is counted instead.
void ipAddressCacheAdd(uint32_t ipIntIndex, uint32_t source, uint32_t destination, uint32_t addressClass,
                       uint32_t l2Class, ipLogIntT *logInt);
// Removes the entry, counted as a delete.
void ipAddressCacheDelete(const ipAddressCacheEntryT *entry);
// The entries of a logical interface, or all of them (not counted).
void ipAddressCacheDeleteByLogInt(const ipLogIntT *logInt);
void ipAddressCacheFlush();
// Once a minute: every entry one pass older; those 4 passes unused go.
void ipAddressCacheAge();
void ipAddressCacheCountersClear();
void ipAddressCacheMaxReset();
ipAddressCacheStatsT ipAddressCacheStats();
void ipAddressCacheShow(uint32_t handle);
void ipAddressCacheCountersShow(uint32_t handle);

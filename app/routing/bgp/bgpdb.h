// BGP's attribute database: every distinct set of path attributes kept once
// and shared by reference count, with its parts (AS path, communities,
// unrecognised attributes) interned the same way in tables of their own.
//
// A record with refCount 0 is a temporary: its builder owns it and may change
// it. A record with refCount above 0 is committed: it sits in its table, is
// shared, and must never be changed; to change one, copy it, change the copy
// and commit that.
#pragma once

#include <cstdint>

#include "utllist.h"

// Segment types.
inline constexpr uint8_t BGP_AS_SET = 1;
inline constexpr uint8_t BGP_AS_SEQUENCE = 2;
inline constexpr uint8_t BGP_AS_CONFED_SEQUENCE = 3;
inline constexpr uint8_t BGP_AS_CONFED_SET = 4;
inline constexpr uint32_t BGP_AS_SEGMENT_MAX = 255;
// AS numbers from here on are private.
inline constexpr uint16_t BGP_AS_PRIVATE_FIRST = 64512;

// Segment buffer sizes and the AS numbers each holds at most.
inline constexpr uint16_t BGP_AS_SEG_SHORT_BYTES = 34;
inline constexpr uint16_t BGP_AS_SEG_MEDIUM_BYTES = 114;
inline constexpr uint16_t BGP_AS_SEG_LONG_BYTES = 524;
inline constexpr uint32_t BGP_AS_SEG_SHORT_MAX = 10;
inline constexpr uint32_t BGP_AS_SEG_MEDIUM_MAX = 50;

// One AS-path segment. Its buffer may be shorter than the record: only the
// first numAs AS numbers exist.
struct bgpAsPathSegT {
    uint32_t refCount;
    uint16_t allocSize;  // bytes of the buffer it was taken from
    uint8_t segType;     // BGP_AS_*
    uint8_t numAs;
    uint8_t privateAsCount;  // AS numbers from 64512
    uint16_t asNumbers[BGP_AS_SEGMENT_MAX];
};

// An AS path: its segments (bgpAsPathSegT *), first segment first. A plain
// add puts a segment at the front (a prepend); builders that keep received
// order append at the tail.
struct bgpAsPathSegListT {
    uint32_t refCount;
    utlListT segments;
};

// COMMUNITIES: 32-bit values kept ascending, duplicates allowed.
struct bgpCommunityListT {
    uint32_t refCount;
    utlListT communities;
};

// One unrecognised attribute.
inline constexpr uint16_t BGP_UNKNOWN_ATTRIB_BYTES = 512;
inline constexpr uint16_t BGP_UNKNOWN_ATTRIB_DATA_MAX = 500;
struct bgpUnknownAttribT {
    uint32_t refCount;
    uint16_t allocSize;  // always BGP_UNKNOWN_ATTRIB_BYTES
    uint16_t attrLength;
    uint8_t attrType;
    uint8_t attrFlags;  // the flags octet as the builder stored it
    uint8_t attrData[BGP_UNKNOWN_ATTRIB_DATA_MAX];
};

// Unrecognised attributes (bgpUnknownAttribT *) ascending by distinct type code.
struct bgpUnknownAttribListT {
    uint32_t refCount;
    utlListT attribs;
};

// bgpPathAttribT flags.
inline constexpr uint32_t BGP_ATTR_FLAG_MED = 0x1;
inline constexpr uint32_t BGP_ATTR_FLAG_NO_EXPORT = 0x2;
inline constexpr uint32_t BGP_ATTR_FLAG_NO_EXPORT_SUBCONFED = 0x4;
inline constexpr uint32_t BGP_ATTR_FLAG_NO_ADVERTISE = 0x8;

// One set of path attributes.
struct bgpPathAttribT {
    uint32_t refCount;
    bgpAsPathSegListT *asPathList;        // AS_PATH; every built set has one
    bgpCommunityListT *communityList;     // COMMUNITIES or null
    utlListT clusterList;                 // CLUSTER_LIST ids in received order, or null; never shared
    bgpUnknownAttribListT *unknownList;   // unrecognised transitive attributes or null
    uint32_t localPref;
    uint32_t flags;  // BGP_ATTR_FLAG_*
    uint32_t med;
    uint32_t nextHop;
    uint32_t aggregatorAddr;
    uint16_t aggregatorAs;
    uint8_t origin;
    uint8_t atomicAggregate;  // 1 when ATOMIC_AGGREGATE is present
    uint32_t dampId;          // damping parameter set of a route map; 0 none
    uint32_t originatorId;
    uint8_t originatorPresent;
    uint8_t reserved[11];
};

// One prefix of a prefix list; never shared.
struct bgpPrefixT {
    uint32_t prefix;
    uint8_t prefixLen;
};

// bgpDbPathAttribMatch results.
inline constexpr uint32_t BGP_DB_MATCH = 2;
inline constexpr uint32_t BGP_DB_NO_MATCH = 4;

// Creates the free lists and tables once; later calls do nothing.
void bgpDbInit();

// Temporaries (refCount 0), or null when no buffer or list can be had.
bgpPathAttribT *bgpDbPathAttribGet();
bgpAsPathSegListT *bgpDbAsSegListGet();
bgpAsPathSegT *bgpDbAsSegGet(uint32_t numAs);  // room for numAs (at most 255) numbers
bgpCommunityListT *bgpDbCommunityListGet();
bgpUnknownAttribListT *bgpDbUnknownAttribListGet();
bgpUnknownAttribT *bgpDbUnknownAttribGet(uint16_t length);  // null above 500 bytes
bgpPrefixT *bgpDbPrefixGet();

// Interning: the committed record the caller now holds one reference on, to
// be used in place of the argument (a temporary argument may be gone). Null
// for null; the path attribute commit also gives null when its table refuses
// the set, which is then released.
bgpPathAttribT *bgpDbPathAttribCommit(bgpPathAttribT *attrib);
bgpAsPathSegListT *bgpDbAsSegListCommit(bgpAsPathSegListT *list);
bgpAsPathSegT *bgpDbAsSegCommit(bgpAsPathSegT *segment);
bgpCommunityListT *bgpDbCommunityListCommit(bgpCommunityListT *list);
bgpUnknownAttribListT *bgpDbUnknownAttribListCommit(bgpUnknownAttribListT *list);
bgpUnknownAttribT *bgpDbUnknownAttribCommit(bgpUnknownAttribT *attrib);

// Gives one reference back, or frees a temporary and all it holds; null does nothing.
void bgpDbPathAttribPut(bgpPathAttribT *attrib);
void bgpDbAsSegListPut(bgpAsPathSegListT *list);
void bgpDbAsSegPut(bgpAsPathSegT *segment);
void bgpDbCommunityListPut(bgpCommunityListT *list);
void bgpDbUnknownAttribListPut(bgpUnknownAttribListT *list);
void bgpDbUnknownAttribPut(bgpUnknownAttribT *attrib);
void bgpDbPrefixPut(bgpPrefixT *prefix);
// Frees every bgpPrefixT on the list and destroys the list.
void bgpDbPrefixListPut(utlListT list);

// A new temporary deep copy of a committed or temporary set; null (with
// nothing kept) when a buffer runs out part way.
bgpPathAttribT *bgpDbPathAttribCopy(const bgpPathAttribT *attrib);
// BGP_DB_MATCH when the two sets are equal, else BGP_DB_NO_MATCH.
uint32_t bgpDbPathAttribMatch(const bgpPathAttribT *a, const bgpPathAttribT *b);
// Adds an AS number to a temporary segment: sets and confederation sets stay
// ascending, sequences keep the order of adding. 0, or 1 when the segment
// is committed or full.
uint32_t bgpDbAsSegAsAdd(bgpAsPathSegT *segment, uint16_t as);
// Adds a value to a temporary community list in ascending place; 0, or 1
// for a committed list.
uint32_t bgpDbCommunityAdd(bgpCommunityListT *list, uint32_t value);
// Adds an unrecognised attribute to a temporary list by its type code; 0,
// or 1 for a committed list or a type code already there.
uint32_t bgpDbUnknownAttribAdd(bgpUnknownAttribListT *list, bgpUnknownAttribT *attrib);
// The database's estimated memory in bytes.
uint32_t bgpDbMemoryGet();

// Entries of each table, in the order of the count report.
struct bgpDbCountsT {
    uint32_t asPathSeg;
    uint32_t asSegList;
    uint32_t pathAttrib;
    uint32_t prefix;
    uint32_t unknownAttrib;
    uint32_t unknownAttribList;
    uint32_t communityList;
};
void bgpDbCountsGet(bgpDbCountsT *counts);

// The count report: each table's entries; then, when none of the detail
// bits 0x1, 0x2, 0x4 is set, the prefix (0x8), unknown attribute (0x10) or
// unknown attribute list (0x20) listing. Detail 0 and all ones give the
// counts alone.
void bgpDbShow(uint32_t handle, uint32_t detail);
// Each table's entries in table order.
void bgpDbPathAttribDump(uint32_t handle);
void bgpDbAsSegListDump(uint32_t handle);
void bgpDbAsSegDump(uint32_t handle);
void bgpDbPrefixDump(uint32_t handle);
void bgpDbUnknownAttribDump(uint32_t handle);
void bgpDbUnknownAttribListDump(uint32_t handle);

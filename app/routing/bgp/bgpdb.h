// BGP's interned path attribute parts as far as the displays read them:
// the AS path, a list of segments in path order.
#pragma once

#include <cstdint>

#include "utllist.h"

// Segment types.
inline constexpr uint8_t BGP_AS_SET = 1;
inline constexpr uint8_t BGP_AS_SEQUENCE = 2;
inline constexpr uint8_t BGP_AS_CONFED_SEQUENCE = 3;
inline constexpr uint8_t BGP_AS_CONFED_SET = 4;
inline constexpr uint32_t BGP_AS_SEGMENT_MAX = 255;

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

// An AS path: its segments (bgpAsPathSegT *), first segment first.
struct bgpAsPathSegListT {
    uint32_t refCount;
    utlListT segments;
};

// The attribute database's display: detail 0 the summary, all ones every record.
void bgpDbShow(uint32_t handle, uint32_t detail);

// Received UPDATEs on their way into the RIB: the hand-off from the parsing
// of one UPDATE to the two processes that give its prefixes to the RIB one
// per slice, the prefix fields, and the peer's inbound policy as the
// parsing and the processes apply it.
#pragma once

#include <cstdint>

#include "bgpdb.h"
#include "bgpint.h"
#include "utldtmsg.h"

// The 19-byte header and the two length fields of an UPDATE.
inline constexpr uint32_t BGP_UPDATE_MSG_MIN_LENGTH = 23;
// The longest prefix.
inline constexpr uint8_t BGP_PREFIX_LENGTH_MAX = 32;

// What one parsed UPDATE leaves for the processes RIB_IN_WITHDRAWN and
// RIB_IN_REACHABLES; empty between UPDATEs. The lists hold bgpPrefixT
// records in message order.
struct bgpRibInWorkT {
    utlListT withdrawnList;   // or null
    utlListT reachableList;   // or null
    bgpPathAttribT *attrib;   // shared by every prefix of reachableList, or null
    uint8_t peerIndex;
};
extern bgpRibInWorkT bgpRibInWork_g;

// Gives back everything the hand-off holds and empties it.
void bgpUpdtRibInReset();

// Reads a prefix field of `length` bytes from the reader into a new prefix
// list; null on an error, with the error code and subcode stored in the
// peer (3/1 a length above 32 or octets past the field, 3/10 a zero address
// with a non-zero length, 6/0 no record to hold a prefix).
utlListT bgpUpdtProccessPrefixes(bgpPeerT *peer, utlDtmsgReaderT *reader, uint32_t length);
// A new empty prefix list.
utlListT bgpUpdtPrefixListCreate();
// Moves every prefix of the list (which is destroyed) to the end of the
// withdrawn list of the hand-off, for the peer, and schedules RIB_IN_WITHDRAWN.
void bgpUpdtPrefixesWithdraw(utlListT list, uint8_t peerIndex);

// The peer's inbound policy, each 1 when it denies.
// The inbound AS-path filter list against the record's AS path.
uint32_t bgpUpdtInPathDenied(bgpPeerT *peer, const bgpPathAttribT *attrib);
// The inbound prefix filter: 1 when the peer has one; the prefixes it denies
// are moved from the list to denied.
uint32_t bgpUpdtInPrefixFilter(bgpPeerT *peer, utlListT list, utlListT denied);
// How the inbound route map applies.
inline constexpr uint32_t BGP_IN_ROUTE_MAP_NONE = 0;        // none named, or none of the name
inline constexpr uint32_t BGP_IN_ROUTE_MAP_RECORD = 1;      // once to the UPDATE's record
inline constexpr uint32_t BGP_IN_ROUTE_MAP_PER_PREFIX = 2;  // it has prefix-list clauses
uint32_t bgpUpdtInRouteMapMode(const bgpPeerT *peer);
// The route map on the record as a whole (its set clauses may change it).
uint32_t bgpUpdtInRouteMapDenied(bgpPeerT *peer, bgpPathAttribT *attrib);
// The route map on one prefix with a temporary copy of the record.
uint32_t bgpUpdtInRouteMapPrefixDenied(bgpPeerT *peer, bgpPathAttribT *copy, const bgpPrefixT *prefix);

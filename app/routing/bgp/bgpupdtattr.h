// Path attribute parsing of received UPDATEs: the field as a whole and one
// handler per attribute type, with the checks they share.
#pragma once

#include <cstdint>

#include "bgpdb.h"
#include "bgpint.h"
#include "utldtmsg.h"

// Attribute type codes.
inline constexpr uint8_t BGP_ATTR_ORIGIN = 1;
inline constexpr uint8_t BGP_ATTR_AS_PATH = 2;
inline constexpr uint8_t BGP_ATTR_NEXT_HOP = 3;
inline constexpr uint8_t BGP_ATTR_MED = 4;
inline constexpr uint8_t BGP_ATTR_LOCAL_PREF = 5;
inline constexpr uint8_t BGP_ATTR_ATOMIC_AGGREGATE = 6;
inline constexpr uint8_t BGP_ATTR_AGGREGATOR = 7;
inline constexpr uint8_t BGP_ATTR_COMMUNITIES = 8;
inline constexpr uint8_t BGP_ATTR_ORIGINATOR_ID = 9;
inline constexpr uint8_t BGP_ATTR_CLUSTER_LIST = 10;

// Attribute flags.
inline constexpr uint8_t BGP_ATTR_OPTIONAL = 0x80;
inline constexpr uint8_t BGP_ATTR_TRANSITIVE = 0x40;
inline constexpr uint8_t BGP_ATTR_PARTIAL = 0x20;
inline constexpr uint8_t BGP_ATTR_EXTENDED = 0x10;

// UPDATE Message Error subcodes.
inline constexpr uint8_t BGP_SUB_MALFORMED_ATTR_LIST = 1;
inline constexpr uint8_t BGP_SUB_UNRECOGNIZED_WELL_KNOWN = 2;
inline constexpr uint8_t BGP_SUB_MISSING_WELL_KNOWN = 3;
inline constexpr uint8_t BGP_SUB_ATTR_FLAGS = 4;
inline constexpr uint8_t BGP_SUB_ATTR_LENGTH = 5;
inline constexpr uint8_t BGP_SUB_INVALID_ORIGIN = 6;
inline constexpr uint8_t BGP_SUB_INVALID_NEXT_HOP = 8;
inline constexpr uint8_t BGP_SUB_OPTIONAL_ATTR = 9;
inline constexpr uint8_t BGP_SUB_INVALID_NETWORK = 10;
inline constexpr uint8_t BGP_SUB_MALFORMED_AS_PATH = 11;

// The set of attribute types seen, one bit per type code.
inline constexpr uint32_t BGP_ATTR_TYPES_BYTES = 32;

// Parses the A bytes of the path attribute field from the reader into a new
// temporary attribute set. Null on an error (the peer's error code and
// subcode then say which, when there is one to send) or on a loop (*drop
// set: the UPDATE is dropped without a NOTIFICATION). typesSeen receives the
// types of the attributes read.
bgpPathAttribT *bgpUpdtProcessPathAttributes(bgpPeerT *peer, utlDtmsgReaderT *reader, uint32_t length,
                                             uint32_t *drop, uint8_t *typesSeen);

// The handlers: the reader stands at the value of `length` bytes, all of
// which lie in the field. true when the attribute is accepted.
bool bgpUpdtProcessAttribOrigin(bgpPeerT *peer, bgpPathAttribT *attrib, utlDtmsgReaderT *reader, uint16_t length,
                                uint8_t flags);
bool bgpUpdtProcessAttribAsPath(bgpPeerT *peer, bgpPathAttribT *attrib, utlDtmsgReaderT *reader, uint16_t length,
                                uint8_t flags, uint32_t *drop);
bool bgpUpdtProcessAttribNextHop(bgpPeerT *peer, bgpPathAttribT *attrib, utlDtmsgReaderT *reader, uint16_t length,
                                 uint8_t flags);
bool bgpUpdtProcessAttribMed(bgpPeerT *peer, bgpPathAttribT *attrib, utlDtmsgReaderT *reader, uint16_t length,
                             uint8_t flags);
bool bgpUpdtProcessAttribLocalPref(bgpPeerT *peer, bgpPathAttribT *attrib, utlDtmsgReaderT *reader,
                                   uint16_t length, uint8_t flags);
bool bgpUpdtProcessAttribAtomicAggregate(bgpPeerT *peer, bgpPathAttribT *attrib, utlDtmsgReaderT *reader,
                                         uint16_t length, uint8_t flags);
bool bgpUpdtProcessAttribAggregator(bgpPeerT *peer, bgpPathAttribT *attrib, utlDtmsgReaderT *reader,
                                    uint16_t length, uint8_t flags);
bool bgpUpdtProcessAttribCommunity(bgpPeerT *peer, bgpPathAttribT *attrib, utlDtmsgReaderT *reader,
                                   uint16_t length, uint8_t flags);
bool bgpUpdtProcessAttribOriginator(bgpPeerT *peer, bgpPathAttribT *attrib, utlDtmsgReaderT *reader,
                                    uint16_t length, uint8_t flags, uint32_t *drop);
bool bgpUpdtProcessAttribClusterList(bgpPeerT *peer, bgpPathAttribT *attrib, utlDtmsgReaderT *reader,
                                     uint16_t length, uint8_t flags, uint32_t *drop);
bool bgpUpdtProcessAttribUnknown(bgpPeerT *peer, bgpPathAttribT *attrib, utlDtmsgReaderT *reader,
                                 uint16_t length, uint8_t flags, uint8_t type);

// What the handlers share.
// true when every flag of mustSet is set and none of mustClear.
bool bgpUpdtAttribFlagsValid(uint8_t flags, uint8_t mustSet, uint8_t mustClear);
// Stores UPDATE Message Error with the subcode in the peer; false.
bool bgpUpdtAttribError(bgpPeerT *peer, uint8_t subcode);
// The same with the attribute as the NOTIFICATION's data: its flags, type
// and length octets and its value (type, length and value, cut at what a
// NOTIFICATION holds), the value starting `read` bytes behind the reader.
bool bgpUpdtAttribErrorData(bgpPeerT *peer, uint8_t subcode, utlDtmsgReaderT *reader, uint32_t read, uint8_t type,
                            uint8_t flags, uint16_t length);
// A failure with nothing wrong in the message (the store or the interface
// table could not serve it): the peer is sent a Cease; false.
bool bgpUpdtAttribNoResource(bgpPeerT *peer);
// A line on the peer's debug output while its UPDATE debug option is on,
// and the same while its detailed UPDATE_ALL option is on.
void bgpUpdtErrorTrace(const bgpPeerT *peer, const char *format, ...);
void bgpUpdtDetailTrace(const bgpPeerT *peer, const char *format, ...);
// The peer's UPDATE debug output when its UPDATE option is on, else 0.
uint32_t bgpUpdtErrorTraceHandle(const bgpPeerT *peer);

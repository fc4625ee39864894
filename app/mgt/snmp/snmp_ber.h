// The agent's BER codec for the subset SNMP messages use: single-octet
// tags and definite lengths.
//
// Encoders write backwards: each takes `end`, one past the place where its
// element must end, and the room left in front of it, writes the element's
// octets in front of `end`, subtracts them from the room and returns the
// element's first octet; a message is built from its last binding towards
// its outer SEQUENCE. An encoder whose element does not fit writes nothing
// and returns null.
//
// Decoders read forwards: each takes the position and the count of octets
// that may be read from it, refuses anything that would run past that count,
// subtracts what it consumed and returns the position after it; null on
// failure. snmpBerHeaderDecode instead sets the count to the entered
// element's content length, so a SEQUENCE is read by entering it and then
// decoding elements until its count reaches 0.
#pragma once

#include <cstdint>

#include "snmp_varbind.h"

// Tags of the message structure (the value tags are in snmp_oid.h).
inline constexpr uint8_t SNMP_BER_SEQUENCE = 0x30;
inline constexpr uint8_t SNMP_BER_INTEGER = 0x02;
inline constexpr uint8_t SNMP_BER_OCTET_STRING = 0x04;
inline constexpr uint8_t SNMP_BER_OID = 0x06;

// PDU tags.
inline constexpr uint8_t SNMP_BER_GET_REQUEST = 0xA0;
inline constexpr uint8_t SNMP_BER_GETNEXT_REQUEST = 0xA1;
inline constexpr uint8_t SNMP_BER_RESPONSE = 0xA2;
inline constexpr uint8_t SNMP_BER_SET_REQUEST = 0xA3;
inline constexpr uint8_t SNMP_BER_TRAP_V1 = 0xA4;
inline constexpr uint8_t SNMP_BER_GETBULK_REQUEST = 0xA5;
inline constexpr uint8_t SNMP_BER_INFORM_REQUEST = 0xA6;
inline constexpr uint8_t SNMP_BER_TRAP_V2 = 0xA7;
inline constexpr uint8_t SNMP_BER_REPORT = 0xA8;

// Content octets the integer decoders take (leading zero octets aside).
inline constexpr uint32_t SNMP_BER_INTEGER_MAX = 4;
inline constexpr uint32_t SNMP_BER_COUNTER64_MAX = 8;

// ---------------------------------------------------------------- encoders

// Short form below 128, else 0x81, 0x82 or 0x84 and the length octets.
uint8_t *snmpBerLengthEncode(uint8_t *end, int32_t *room, uint32_t length);
// The length, then the tag in front of it.
uint8_t *snmpBerHeaderEncode(uint8_t *end, int32_t *room, uint8_t tag, uint32_t length);
// A 32-bit integer in its fewest content octets: signed for INTEGER, with a
// leading 0x00 for Counter32, Gauge32 and TimeTicks when the top bit is set.
uint8_t *snmpBerIntegerEncode(uint8_t *end, int32_t *room, uint8_t tag, uint32_t value);
// A 64-bit unsigned value (high and low words) likewise, up to 9 octets.
uint8_t *snmpBerCounter64Encode(uint8_t *end, int32_t *room, uint8_t tag, uint32_t high,
                                uint32_t low);
// The octets (none for length 0), then the header.
uint8_t *snmpBerOctetsEncode(uint8_t *end, int32_t *room, uint8_t tag, const uint8_t *data,
                             uint32_t length);
// One sub-identifier in base 128, 1 to 5 octets.
uint8_t *snmpBerSubIdEncode(uint8_t *end, int32_t *room, uint32_t value);
// The sub-identifiers, the first two combined as 40 x first + second, then
// the header; fails for fewer than 2 sub-identifiers, a first arc above 2,
// a second arc of 40 or more under arcs 0 and 1, or a combined value beyond
// 32 bits.
uint8_t *snmpBerOidEncode(uint8_t *end, int32_t *room, uint8_t tag, const snmpOidT *oid);
// Octets already encoded, copied as they are.
uint8_t *snmpBerRawEncode(uint8_t *end, int32_t *room, const uint8_t *data, uint32_t length);
uint8_t *snmpBerNullEncode(uint8_t *end, int32_t *room, uint8_t tag);
// A value by its type word; an unknown type fails.
uint8_t *snmpBerValueEncode(uint8_t *end, int32_t *room, const snmpValueT *value);
// A binding's SEQUENCE: its value, its name, the header.
uint8_t *snmpBerVarBindEncode(uint8_t *end, int32_t *room, const snmpOidT *name,
                              const snmpValueT *value);

// Octets of the whole INTEGER element of the value; 1400 when it cannot be
// encoded.
uint32_t snmpBerIntegerSize(int32_t value);
// Octets of the binding's whole SEQUENCE; 1400 when it cannot be encoded.
uint32_t snmpVarBindSize(const snmpVarBindT *binding);

// ---------------------------------------------------------------- decoders

// A length in short form or in long form of 1 to 4 octets; the indefinite
// form, more than 4 length octets and a length above 0x7FFFFFFF fail.
const uint8_t *snmpBerLengthDecode(const uint8_t *position, int32_t *remaining,
                                   uint32_t *length);
// One tag octet (a multi-octet tag fails) and the length; the whole element
// must lie inside *remaining, which becomes its content length.
const uint8_t *snmpBerHeaderDecode(const uint8_t *position, int32_t *remaining, uint8_t *tag);
// An integer of any tag: 1 to `maximum` content octets (more only as
// leading 0x00 octets), sign-extended from the first; no content fails.
const uint8_t *snmpBerIntegerDecode(const uint8_t *position, int32_t *remaining, uint8_t *tag,
                                    int32_t *value, uint32_t maximum);
// A 64-bit integer of 1 to `maximum` octets (a ninth only as a leading 0x00).
const uint8_t *snmpBerCounter64Decode(const uint8_t *position, int32_t *remaining, uint8_t *tag,
                                      uint32_t *high, uint32_t *low, uint32_t maximum);
// Copies the content when it is at most *length (in: the buffer's size,
// out: the content's length) octets.
const uint8_t *snmpBerOctetsDecode(const uint8_t *position, int32_t *remaining, uint8_t *tag,
                                   uint8_t *buffer, uint32_t *length);
// Base-128 sub-identifiers into subIds, the first value split into its two
// arcs (below 40: 0, below 80: 1, else 2 and the rest); *count is in the
// array's size, out the sub-identifiers written. Fails for content not used
// up exactly, a sub-identifier beyond 32 bits or cut off at the end, and
// more sub-identifiers than the array holds.
const uint8_t *snmpBerOidDecode(const uint8_t *position, int32_t *remaining, uint8_t *tag,
                                uint32_t *subIds, uint32_t *count);
// An element of content length 0.
const uint8_t *snmpBerNullDecode(const uint8_t *position, int32_t *remaining, uint8_t *tag);
// A value by its tag: integers (INTEGER, Counter32, Gauge32, TimeTicks),
// OCTET STRING and Opaque left in place (the record points at the content),
// IpAddress of exactly 4 octets, OBJECT IDENTIFIER, NULL, Counter64. Any
// other tag, the exceptions included, fails.
const uint8_t *snmpBerValueDecode(const uint8_t *position, int32_t *remaining,
                                  snmpValueT *value);

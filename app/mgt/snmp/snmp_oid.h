// Object identifiers and values as the whole system passes them to and
// from the SNMP agent: the OID record, the value record with its BER type
// tags, and the helpers every MIB handler and trap sender uses on them.
#pragma once

#include <cstdint>

inline constexpr uint32_t SNMP_OID_MAX = 128;
// The longest text of snmpOidFormat: 10 digits and a separator per
// sub-identifier, the last separator's place holding the NUL.
inline constexpr uint32_t SNMP_OID_TEXT_MAX = SNMP_OID_MAX * 11;

// Value tags (the BER tag of the value's type), and the exceptions.
inline constexpr uint32_t SNMP_TYPE_INTEGER = 0x02;
inline constexpr uint32_t SNMP_TYPE_OCTET_STRING = 0x04;
inline constexpr uint32_t SNMP_TYPE_NULL = 0x05;
inline constexpr uint32_t SNMP_TYPE_OID = 0x06;
inline constexpr uint32_t SNMP_TYPE_IP_ADDRESS = 0x40;
inline constexpr uint32_t SNMP_TYPE_COUNTER32 = 0x41;
inline constexpr uint32_t SNMP_TYPE_GAUGE32 = 0x42;
inline constexpr uint32_t SNMP_TYPE_TIMETICKS = 0x43;
inline constexpr uint32_t SNMP_TYPE_OPAQUE = 0x44;
inline constexpr uint32_t SNMP_TYPE_COUNTER64 = 0x46;
inline constexpr uint32_t SNMP_TYPE_NO_SUCH_OBJECT = 0x80;
inline constexpr uint32_t SNMP_TYPE_NO_SUCH_INSTANCE = 0x81;
inline constexpr uint32_t SNMP_TYPE_END_OF_MIB_VIEW = 0x82;

// An object identifier: the sub-identifiers in use and their count (0..128).
struct snmpOidT {
    uint32_t subIds[SNMP_OID_MAX];
    uint32_t count;
};

// An octet string lives elsewhere (the message, the handler's data or the
// caller's storage, which must outlive the send).
struct snmpOctetsT {
    const uint8_t *octets;
    uint32_t length;
};

// A value: the type tag, then the content the tag selects.
struct snmpValueT {
    uint32_t type;
    union {
        int32_t integer;    // INTEGER
        uint32_t unsigned32; // Counter32, Gauge32, TimeTicks
        snmpOctetsT string; // OCTET STRING, Opaque
        uint8_t address[4]; // IpAddress, network order
        struct {
            uint32_t high;
            uint32_t low;
        } counter64;
        snmpOidT oid;       // OBJECT IDENTIFIER
    } u;
};

// Results of snmpOidCompare.
inline constexpr uint32_t SNMP_OID_LARGER = 1;
inline constexpr uint32_t SNMP_OID_EQUAL = 2;
inline constexpr uint32_t SNMP_OID_SMALLER = 3;

// Copies n sub-identifiers into the record; count = n (n at most 128).
void snmpOidSet(snmpOidT *record, const uint32_t *subIds, uint32_t n);
// Appends n sub-identifiers after the record's count (total at most 128).
void snmpOidAppend(snmpOidT *record, const uint32_t *subIds, uint32_t n);
// Appends one sub-identifier per byte (an IPv4 or MAC address as an index).
void snmpOidAppendBytes(snmpOidT *record, const uint8_t *bytes, uint32_t n);
// 1 when the record's count is n and its sub-identifiers equal the array.
uint32_t snmpOidEqual(const snmpOidT *record, const uint32_t *subIds, uint32_t n);
// Compares as unsigned numbers up to the shorter count: SNMP_OID_SMALLER when
// a is smaller (or a shorter prefix of b), SNMP_OID_LARGER when larger (or
// longer), SNMP_OID_EQUAL when equal.
uint32_t snmpOidCompare(const uint32_t *a, uint32_t aCount, const uint32_t *b, uint32_t bCount);
// The smallest IPv4 address whose 4-octet index follows the given
// sub-identifiers in OID order: a shorter index is a prefix and comes
// before the rows that start with it, an octet above 255 carries into the
// octet before it, and the sub-identifiers past the fourth are not read
// (the rows of the first four come before them). 2^32 when no address follows.
uint64_t snmpOidAddressIndexNext(const uint32_t *index, uint32_t count);
// When the trap OID ends in 0: copies it without that sub-identifier, 1;
// else 0 and nothing written.
uint32_t snmpOidTrapEnterpriseGet(const snmpOidT *trap, snmpOidT *out);
// Sets the first n sub-identifiers to the byte values (count untouched);
// nothing for n above 128 or a null pointer.
void snmpOidFromBytes(uint32_t *subIds, const uint8_t *bytes, uint32_t n);
// Writes the low octet of each of the first n sub-identifiers.
void snmpOidToBytes(const uint32_t *subIds, uint32_t n, uint8_t *bytes);
// 0 and a NUL-terminated text of the low octets; 3 for an octet outside
// 33..126; 5 for n above 128 or a null pointer.
uint32_t snmpOidToString(const uint32_t *subIds, uint32_t n, char *text);
// 0 and the sub-identifiers as "%u" numbers joined by "." (the text needs at
// most SNMP_OID_TEXT_MAX characters); 5 for bad arguments.
uint32_t snmpOidFormat(const uint32_t *subIds, uint32_t n, char *text);
// 1 when all n characters are NVT ASCII (NUL, BEL, BS, HT, LF, VT, FF, CR,
// 32..126) and every CR is followed by LF or NUL; else 0.
uint32_t snmpDisplayStringCheck(const uint8_t *text, uint32_t n);

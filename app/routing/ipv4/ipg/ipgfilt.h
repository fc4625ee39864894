// IP filters: 1000 numbered lists of pattern entries, evaluated in order,
// first match wins. A filter's type decides what a match means: a traffic
// filter passes or drops a received datagram, a policy filter picks the
// datagram's policy (0..15), a priority filter its transmit priority (0..7)
// and a routing filter includes or excludes a route.
#pragma once

#include <cstdint>

#include "utlprint.h"

struct ipFlowHalfT;

inline constexpr uint32_t IP_FILTER_COUNT = 1000;        // numbers 0..999
inline constexpr uint32_t IP_FILTER_ENTRY_MAX = 255;     // entries of one filter
inline constexpr uint32_t IP_FILTER_ALL = 0xFFFF;        // ipFilterShow: every filter
inline constexpr uint32_t IP_FILTER_ENTRY_APPEND = 0xFFFFFFFF;

// Filter types.
inline constexpr uint32_t IP_FILTER_TYPE_NONE = 0;
inline constexpr uint32_t IP_FILTER_TYPE_TRAFFIC = 1;
inline constexpr uint32_t IP_FILTER_TYPE_POLICY = 2;
inline constexpr uint32_t IP_FILTER_TYPE_PRIORITY = 3;
inline constexpr uint32_t IP_FILTER_TYPE_ROUTING = 4;

// Pattern kinds of an address part and of a whole entry.
inline constexpr uint8_t IP_FILTER_PATTERN_SPECIFIC = 0;
inline constexpr uint8_t IP_FILTER_PATTERN_GENERAL = 1;
inline constexpr uint8_t IP_FILTER_PATTERN_ANY = 2;

// Actions of traffic and routing entries (policy and priority entries hold
// their value in `action`).
inline constexpr uint8_t IP_FILTER_ACTION_INCLUDE = 0;
inline constexpr uint8_t IP_FILTER_ACTION_EXCLUDE = 1;

// Sessions of TCP entries.
inline constexpr uint8_t IP_FILTER_SESSION_ANY = 0;
inline constexpr uint8_t IP_FILTER_SESSION_START = 1;        // SYN without ACK
inline constexpr uint8_t IP_FILTER_SESSION_ESTABLISHED = 2;

// Logging: 0 off, 1 header line ("Head"), 2 header and 32 data bytes
// ("Dump"), 3 header only, 4.. header and that many data bytes.
inline constexpr uint16_t IP_FILTER_LOG_OFF = 0;
inline constexpr uint16_t IP_FILTER_LOG_HEAD = 1;
inline constexpr uint16_t IP_FILTER_LOG_DUMP = 2;

inline constexpr uint8_t IP_FILTER_OPTIONS_ANY = 0xFF;
inline constexpr uint32_t IP_FILTER_SIZE_ANY = 0xFFFFFFFF;
inline constexpr int16_t IP_FILTER_ICMP_ANY = -1;
inline constexpr uint16_t IP_FILTER_PROTOCOL_ANY = 0xFFFF;
inline constexpr uint16_t IP_FILTER_PORT_ANY = 0xFFFF;

// Attribute flags of an entry: what makes its match depend on more than the
// flow's key, so that a flow that meets it is evaluated per packet.
inline constexpr uint32_t IP_FILTER_ATTR_SESSION = 0x1;
inline constexpr uint32_t IP_FILTER_ATTR_SIZE = 0x2;
inline constexpr uint32_t IP_FILTER_ATTR_OPTIONS = 0x8;

// One address part of an entry: address and mask, and the port range
// (TCP and UDP) unless portAny.
struct ipFilterAddrPatternT {
    uint32_t address;
    uint32_t mask;
    uint16_t portLow;
    uint16_t portHigh;
    uint8_t pattern;            // IP_FILTER_PATTERN_*
    uint8_t portAny;            // non-zero: any port
};

// A filter entry. The commands build one as a template (links null, number
// IP_FILTER_ENTRY_APPEND) and hand it to the operations below, which copy it.
struct ipFilterEntryT {
    ipFilterEntryT *next;
    ipFilterEntryT *prev;
    ipFilterAddrPatternT source;
    ipFilterAddrPatternT destination;
    uint16_t protocol;
    uint8_t patternType;        // IP_FILTER_PATTERN_SPECIFIC or _GENERAL
    uint8_t action;
    uint8_t protocolAny;        // non-zero: any protocol
    uint8_t session;            // IP_FILTER_SESSION_*
    uint16_t logging;
    uint8_t options;            // IP_FILTER_OPTIONS_ANY, 0 none, 1 present
    uint32_t size;              // IP_FILTER_SIZE_ANY, else the largest size that matches
    int16_t icmpType;           // IP_FILTER_ICMP_ANY
    int16_t icmpCode;
    uint32_t attributes;        // IP_FILTER_ATTR_*
    uint32_t matches;
    uint32_t number;            // 1, 2, ... in list order
};

// One filter: its entries in evaluation order and its counters. A filter
// exists while it has entries.
struct ipFilterT {
    ipFilterEntryT *first;
    ipFilterEntryT *last;
    uint32_t type;              // IP_FILTER_TYPE_*
    uint32_t specificCount;
    uint32_t generalCount;
    uint32_t requests;
    uint32_t passes;
    uint32_t fails;
};

// The fields of a datagram that entries test. Ports, ICMP type and code and
// session come only from a first fragment whose payload holds the protocol's
// header (TCP 20 bytes with a sound data offset, UDP 8, ICMP 4); otherwise
// they are 0 and `l4Known` is 0, so that port, ICMP and session entries never
// match. `data` and `dataLength` are the bytes after the protocol's header
// within the datagram and the buffer (never negative).
struct ipFilterFieldsT {
    uint32_t source;
    uint32_t destination;
    uint32_t protocol;
    uint32_t headerLength;
    uint32_t totalLength;
    uint32_t fragment;          // flags and offset word of the header
    uint32_t size;              // total length plus the fragment offset in bytes
    uint32_t options;           // 1 when the header is longer than 20 bytes
    uint32_t l4Known;
    uint32_t sourcePort;
    uint32_t destinationPort;
    uint32_t icmpType;
    uint32_t icmpCode;
    uint32_t session;           // IP_FILTER_SESSION_*
    const uint8_t *data;
    uint32_t dataLength;
};

// Fills the fields of the datagram at ip, of which `available` bytes are in
// the buffer; 0 when not even the IP header is there.
uint32_t ipPacketFieldsGet(const uint8_t *ip, uint32_t available, ipFilterFieldsT *fields);

// The table.
void ipFilterTableInit();
void ipFilterDeleteAll();
ipFilterT *ipFilterGet(uint32_t number);            // nullptr above 999
uint32_t ipFilterTypeGet(uint32_t number);          // 0 above 999
void ipFilterTypeSet(uint32_t number, uint32_t type);
const char *ipFilterTypeName(uint32_t number);      // "Traffic", ... "None"
uint32_t ipFilterExists(uint32_t number);
uint32_t ipFilterEntryCount(uint32_t number);
// Filters that exist.
uint32_t ipFilterCount();

// Entries. The template's patterns must have been checked by
// ipFilterPatternsCheck.
ipFilterEntryT *ipFilterEntryCreate(const ipFilterEntryT *pattern);
uint32_t ipFilterEntryAdd(const ipFilterEntryT *pattern, uint32_t filter, uint32_t entryNumber);
uint32_t ipFilterEntryFind(const ipFilterEntryT *pattern, uint32_t filter);
ipFilterEntryT *ipFilterEntryGet(uint32_t filter, uint32_t entryNumber);
// Replaces the fields of an existing entry with the template's, keeping its
// number and matches; 0 when the entry is missing or the order of Specific
// before General entries would break.
uint32_t ipFilterEntryReplace(const ipFilterEntryT *pattern, uint32_t filter, uint32_t entryNumber);
uint32_t ipFilterEntryDelete(uint32_t filter, uint32_t entryNumber);

// Pattern validation: 1 when the address part is valid (its pattern set), 0
// otherwise; ipFilterPatternsCheck validates both parts and sets the entry's
// pattern type.
uint32_t ipFilterPatternSet(ipFilterAddrPatternT *part, uint32_t address, uint32_t mask, uint16_t portLow,
                            uint16_t portHigh, uint8_t portAny, uint32_t routing);
uint32_t ipFilterPatternsCheck(ipFilterEntryT *pattern, uint32_t routing);

// The engines. half is the flow direction the datagram belongs to, nullptr
// for datagrams without a flow (nothing is recorded then).
// Traffic: 1 pass, 0 fail. Policy: the policy, 0 without a match. Priority:
// the priority, 2 without a match. ipFilterCheck dispatches on the type (0
// for no filter and for routing filters).
uint32_t ipFilterCheck(const uint8_t *ip, uint32_t available, uint32_t filter, ipFlowHalfT *half);
uint32_t ipTrafficFilterCheck(uint32_t filter, const ipFilterFieldsT *fields, ipFlowHalfT *half);
uint32_t ipPolicyFilterCheck(uint32_t filter, const ipFilterFieldsT *fields, ipFlowHalfT *half);
uint32_t ipPriorityFilterCheck(uint32_t filter, const ipFilterFieldsT *fields, ipFlowHalfT *half);
// Routing: 0 include, 1 exclude.
uint32_t ipRoutingFilterCheck(uint32_t filter, uint32_t address);

// Displays.
void ipFilterShow(utlPrintHandleT out, uint32_t number);
void ipFilterEntriesShow(utlPrintHandleT out, uint32_t number);

// The configuration lines of every filter ("add ip filter=..."), written
// by the IP configuration writer before the interface lines that name them.
void ipFilterConfigWrite(utlPrintHandleT out);
// ICMP type and code rules shared with the classifier: 1 when the pair may
// be given together (IP_FILTER_PORT_ANY for ANY); the name of a code ("" when
// the type's codes have no names).
uint32_t ipFilterIcmpCompatible(uint32_t type, uint32_t code);
const char *ipFilterIcmpCodeName(uint32_t type, uint32_t code);

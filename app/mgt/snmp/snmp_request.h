// The record of one received SNMP message as it goes through the agent:
// where it came from, the decoded header and PDU fields with their places
// in the message copy, the bindings, and the message copy itself. One pool
// buffer per message.
#pragma once

#include <cstdint>

#include "snmp_v3_fields.h"
#include "utllist.h"

// The longest message the agent takes (the UDP payload limit).
inline constexpr uint32_t SNMP_MESSAGE_MAX = 1472;
// Characters of a community string; the field holds one more for the NUL.
inline constexpr uint32_t SNMP_COMMUNITY_MAX = 15;
// Bindings a request may carry: more than a message of SNMP_MESSAGE_MAX
// octets can hold.
inline constexpr uint32_t SNMP_REQUEST_BINDINGS_MAX = 256;
// The access value's bit that allows sets.
inline constexpr uint32_t SNMP_ACCESS_WRITE_BIT = 0x2;

struct snmpRequestT {
    uint32_t sourceAddress;       // the manager (host order)
    uint32_t destinationAddress;  // the address the request was sent to
    uint32_t sourcePort;          // the manager's UDP port
    uint32_t messageLength;       // octets in message
    const uint8_t *decodePosition;  // the next octet to decode
    int32_t decodeRemaining;        // octets left from decodePosition
    uint32_t stage;               // pipeline stage 0..4
    uint32_t version;             // msgVersion as received: 0, 1 or 3
    char community[SNMP_COMMUNITY_MAX + 1];  // NUL-terminated
    uint32_t communityLength;
    uint32_t access;              // the community's access value
    uint8_t *pduStart;            // the PDU's first octet in message
    int32_t pduRemaining;         // octets from pduStart to the end of the message
    uint8_t *pduTypePointer;      // the PDU's tag octet
    uint32_t pduType;             // 0xA0, 0xA1, 0xA3 or 0xA5
    int32_t requestId;
    int32_t errorStatus;          // GetBulk: non-repeaters
    uint8_t *errorStatusPointer;  // last octet of the error-status element
    uint32_t errorStatusOctets;   // its content octets
    int32_t errorIndex;           // GetBulk: max-repetitions
    uint8_t *errorIndexPointer;   // last octet of the error-index element
    uint32_t errorIndexOctets;    // its content octets
    const uint8_t *varBindList;   // the varbind list element (header included)
    uint32_t varBindListLength;   // its octets
    utlListT bindings;            // snmpVarBindT records, newest at the head
    void *v3Buffer;               // the SNMPv3 outgoing message's pool buffer, or null
    uint32_t v3Flags;             // the SNMPv3 error bits (snmp_v3.h)
    snmpV3FieldsT v3;
    uint8_t message[SNMP_MESSAGE_MAX];  // the received message
};

// A record from the buffer pool with every field zeroed, or null when the
// pool has none to give.
snmpRequestT *snmpRequestCreate();
// Every binding back to the free list, the binding list destroyed, the
// SNMPv3 buffer and the record back to the pool; nothing for null.
void snmpRequestFree(snmpRequestT *request);
struct snmpVarBindT;
// The request's bindings in message order into `bindings` (room for `max`);
// returns how many, 0 when they do not fit.
uint32_t snmpRequestBindingsGet(const snmpRequestT *request, snmpVarBindT **bindings,
                                uint32_t max);
// Decodes the PDU at pduStart (pduRemaining octets): its tag (GetRequest,
// GetNextRequest, SetRequest, and GetBulkRequest outside SNMPv1),
// request-id, error-status and error-index, and every binding of the
// varbind list into the request's binding list. 0, or 1 when anything is
// malformed, refused, or beyond SNMP_REQUEST_BINDINGS_MAX bindings or the
// bindings the pool can give; the caller
// counts the failure and frees the request.
uint32_t snmpPduDecode(snmpRequestT *request);

// Answering SNMPv1 and SNMPv2c requests: GetRequest, GetNextRequest,
// GetBulkRequest and SetRequest over a decoded request, with the error
// rules of both versions, and the Responses that carry the answers.
#pragma once

#include <cstdint>

#include "snmp_request.h"

// The Response budget of a PDU, and the octets the message around it may add.
inline constexpr uint32_t SNMP_RESPONSE_PDU_MAX = 1400;
inline constexpr uint32_t SNMP_RESPONSE_MESSAGE_EXTRA = 48;

// SNMP error statuses the processing answers with, beyond those of snmp_mib.h.
inline constexpr uint32_t SNMP_ERR_TOO_BIG = 1;
inline constexpr uint32_t SNMP_ERR_BAD_VALUE = 3;
inline constexpr uint32_t SNMP_ERR_READ_ONLY = 4;

// Puts an answer on the wire for the request it answers (to its source
// address and port, from port 161). The agent's start sets it; until then
// answers go nowhere.
using snmpAnswerSendFnT = void (*)(const snmpRequestT *request, const uint8_t *data,
                                   uint32_t length);
void snmpAnswerSenderSet(snmpAnswerSendFnT send);
// Hands an encoded answer to the sender set above.
void snmpAnswerDeliver(const snmpRequestT *request, const uint8_t *data, uint32_t length);
// The PDU fields (request-id, error-status, error-index and the header of
// the PDU type) in front of an encoded binding list that starts at `at`, for
// a PDU that ends at `end`; null without room or for a null `at`.
uint8_t *snmpPduHeaderEncode(const snmpRequestT *request, uint8_t *at, uint8_t *end, int32_t *room,
                             uint32_t pduType, uint32_t errorStatus, uint32_t errorIndex);
// The request's bindings as a binding list in front of `end`, the last
// binding first; null without room.
uint8_t *snmpBindingsEncode(const snmpRequestT *request, uint8_t *end, int32_t *room);

// Answers a decoded SNMPv1 request and frees it.
void snmpV1RequestProcess(snmpRequestT *request);
// Answers a decoded SNMPv2c request and frees it; SetRequest and
// GetBulkRequest go on to the two below.
void snmpV2RequestProcess(snmpRequestT *request);
void snmpV2SetProcess(snmpRequestT *request);
void snmpV2GetBulkProcess(snmpRequestT *request);

// An SNMPv2 error status as SNMPv1 answers it.
uint32_t snmpV1StatusMap(uint32_t status);

// The received message answered with the PDU tag, error-status and
// error-index changed: in place when both fields are one octet that holds
// the new value, else encoded afresh with the received bindings.
void snmpResponseErrorSend(snmpRequestT *request, uint32_t pduType, uint32_t errorIndex,
                           uint32_t errorStatus);
// The request's bindings as a Response with error-status and error-index 0;
// tooBig when it does not fit its budget.
void snmpResponseSend(snmpRequestT *request);
// tooBig: SNMPv1 the request echoed with error-status 1 and index 0,
// SNMPv2c a Response without bindings.
void snmpResponseTooBigSend(snmpRequestT *request, uint32_t pduType);
// A PDU of the type with the error-status, index 0, the request-id and an
// empty binding list.
void snmpResponseEmptySend(snmpRequestT *request, uint32_t pduType, uint32_t errorStatus);
// The request's community (OCTET STRING) and version (INTEGER 0 or 1; any
// other version fails) encoded backwards (see snmp_ber.h).
uint8_t *snmpCommunityEncode(const snmpRequestT *request, uint8_t *end, int32_t *room);
uint8_t *snmpVersionEncode(const snmpRequestT *request, uint8_t *end, int32_t *room);

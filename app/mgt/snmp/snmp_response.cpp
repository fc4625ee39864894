// The Responses of SNMPv1 and SNMPv2c requests: the full answer encoded
// backwards into a fresh buffer, the error answer made from the received
// message, and the tooBig answers; each counted and handed to the sender.
#include <cstring>

#include "mono.h"
#include "snmp_ber.h"
#include "snmp_mib.h"
#include "snmp_process.h"
#include "snmp_stats.h"
#include "snmp_varbind.h"

namespace {

// The largest value an error field's single content octet carries as a
// positive INTEGER.
constexpr uint32_t ONE_OCTET_MAX = 0x7F;

snmpAnswerSendFnT sender_f = nullptr;

// The received message without the octets that may follow its outer
// SEQUENCE.
uint32_t receivedLength_f(const snmpRequestT *request)
{
    int32_t content = static_cast<int32_t>(request->messageLength);
    uint8_t tag = 0;
    const uint8_t *at = snmpBerHeaderDecode(request->message, &content, &tag);
    if (at == nullptr)
        return request->messageLength;
    return static_cast<uint32_t>(at - request->message) + static_cast<uint32_t>(content);
}

void send_f(const snmpRequestT *request, const uint8_t *data, uint32_t length)
{
    if (sender_f != nullptr)
        sender_f(request, data, length);
}

// The counters an answer moves: its status's, and Responses.
void answerCount_f(uint32_t pduType, uint32_t errorStatus)
{
    switch (errorStatus) {
    case SNMP_ERR_TOO_BIG:
        ++snmpCounters_g.snmpOutTooBigs;
        break;
    case SNMP_ERR_NO_SUCH_NAME:
        ++snmpCounters_g.snmpOutNoSuchNames;
        break;
    case SNMP_ERR_BAD_VALUE:
        ++snmpCounters_g.snmpOutBadValues;
        break;
    case SNMP_ERR_GEN:
        ++snmpCounters_g.snmpOutGenErrs;
        break;
    default:
        break;
    }
    if (pduType == SNMP_BER_RESPONSE)
        ++snmpCounters_g.snmpOutGetResponses;
}

// Community, version and the message SEQUENCE in front of an encoded PDU
// that ends at `end`; null when they do not fit.
uint8_t *messageEncode_f(const snmpRequestT *request, uint8_t *pdu, uint8_t *end, int32_t *room)
{
    uint8_t *at = snmpCommunityEncode(request, pdu, room);
    if (at != nullptr)
        at = snmpVersionEncode(request, at, room);
    if (at != nullptr)
        at = snmpBerHeaderEncode(at, room, SNMP_BER_SEQUENCE, static_cast<uint32_t>(end - at));
    return at;
}

// The error answer encoded afresh: the received binding list as it came,
// the new error fields, and the message around them.
void errorAnswerEncode_f(snmpRequestT *request, uint32_t pduType, uint32_t errorIndex,
                         uint32_t errorStatus)
{
    auto *buffer = static_cast<uint8_t *>(monoAppBufferTryGet());
    if (buffer == nullptr)
        return;
    uint8_t *end = buffer + MONO_APP_BUFFER_USER_SIZE;
    int32_t room = MONO_APP_BUFFER_USER_SIZE;
    uint8_t *at = snmpBerRawEncode(end, &room, request->varBindList, request->varBindListLength);
    at = snmpPduHeaderEncode(request, at, end, &room, pduType, errorStatus, errorIndex);
    if (at != nullptr)
        at = messageEncode_f(request, at, end, &room);
    if (at != nullptr) {
        answerCount_f(pduType, errorStatus);
        send_f(request, at, static_cast<uint32_t>(end - at));
    }
    monoAppBufferFree(buffer);
}

}  // namespace

void snmpAnswerSenderSet(snmpAnswerSendFnT send)
{
    sender_f = send;
}

void snmpAnswerDeliver(const snmpRequestT *request, const uint8_t *data, uint32_t length)
{
    send_f(request, data, length);
}

uint8_t *snmpPduHeaderEncode(const snmpRequestT *request, uint8_t *at, uint8_t *end, int32_t *room,
                           uint32_t pduType, uint32_t errorStatus, uint32_t errorIndex)
{
    if (at != nullptr)
        at = snmpBerIntegerEncode(at, room, SNMP_BER_INTEGER, errorIndex);
    if (at != nullptr)
        at = snmpBerIntegerEncode(at, room, SNMP_BER_INTEGER, errorStatus);
    if (at != nullptr)
        at = snmpBerIntegerEncode(at, room, SNMP_BER_INTEGER,
                                  static_cast<uint32_t>(request->requestId));
    if (at != nullptr)
        at = snmpBerHeaderEncode(at, room, static_cast<uint8_t>(pduType),
                                 static_cast<uint32_t>(end - at));
    return at;
}

uint8_t *snmpBindingsEncode(const snmpRequestT *request, uint8_t *end, int32_t *room)
{
    uint8_t *at = end;
    utlListIterT iterator{};
    if (request->bindings != nullptr && utlListIterInit(&iterator, request->bindings) == 0) {
        while (at != nullptr && utlListIterValid(&iterator)) {
            const auto *binding = reinterpret_cast<const snmpVarBindT *>(utlListIterNext(&iterator));
            at = snmpBerVarBindEncode(at, room, &binding->name, &binding->value);
        }
    }
    if (at != nullptr)
        at = snmpBerHeaderEncode(at, room, SNMP_BER_SEQUENCE, static_cast<uint32_t>(end - at));
    return at;
}


uint8_t *snmpCommunityEncode(const snmpRequestT *request, uint8_t *end, int32_t *room)
{
    if (request == nullptr || request->communityLength > SNMP_COMMUNITY_MAX)
        return nullptr;
    return snmpBerOctetsEncode(end, room, SNMP_BER_OCTET_STRING,
                               reinterpret_cast<const uint8_t *>(request->community),
                               request->communityLength);
}

uint8_t *snmpVersionEncode(const snmpRequestT *request, uint8_t *end, int32_t *room)
{
    if (request == nullptr ||
        (request->version != SNMP_VERSION_1 && request->version != SNMP_VERSION_2C))
        return nullptr;
    return snmpBerIntegerEncode(end, room, SNMP_BER_INTEGER, request->version);
}

void snmpResponseErrorSend(snmpRequestT *request, uint32_t pduType, uint32_t errorIndex,
                           uint32_t errorStatus)
{
    if (request == nullptr || request->pduTypePointer == nullptr ||
        request->errorStatusPointer == nullptr || request->errorIndexPointer == nullptr)
        return;
    // A field of several octets, or a value that would read negative in
    // one, cannot be patched: the answer is encoded afresh.
    if (request->errorStatusOctets != 1 || request->errorIndexOctets != 1 ||
        errorStatus > ONE_OCTET_MAX || errorIndex > ONE_OCTET_MAX) {
        errorAnswerEncode_f(request, pduType, errorIndex, errorStatus);
        return;
    }
    *request->pduTypePointer = static_cast<uint8_t>(pduType);
    *request->errorStatusPointer = static_cast<uint8_t>(errorStatus);
    *request->errorIndexPointer = static_cast<uint8_t>(errorIndex);
    answerCount_f(pduType, errorStatus);
    send_f(request, request->message, receivedLength_f(request));
}

void snmpResponseSend(snmpRequestT *request)
{
    if (request == nullptr)
        return;
    auto *buffer = static_cast<uint8_t *>(monoAppBufferTryGet());
    if (buffer == nullptr)
        return;
    uint8_t *end = buffer + SNMP_RESPONSE_PDU_MAX + SNMP_RESPONSE_MESSAGE_EXTRA;
    int32_t room = SNMP_RESPONSE_PDU_MAX;
    uint8_t *at = snmpBindingsEncode(request, end, &room);
    at = snmpPduHeaderEncode(request, at, end, &room, SNMP_BER_RESPONSE, SNMP_ERR_NONE, 0);
    if (at != nullptr) {
        room += SNMP_RESPONSE_MESSAGE_EXTRA;
        at = messageEncode_f(request, at, end, &room);
    }
    if (at == nullptr) {
        monoAppBufferFree(buffer);
        snmpResponseTooBigSend(request, SNMP_BER_RESPONSE);
        return;
    }
    answerCount_f(SNMP_BER_RESPONSE, SNMP_ERR_NONE);
    send_f(request, at, static_cast<uint32_t>(end - at));
    monoAppBufferFree(buffer);
}

void snmpResponseTooBigSend(snmpRequestT *request, uint32_t pduType)
{
    if (request == nullptr)
        return;
    if (request->version == SNMP_VERSION_1)
        snmpResponseErrorSend(request, pduType, 0, SNMP_ERR_TOO_BIG);
    else
        snmpResponseEmptySend(request, pduType, SNMP_ERR_TOO_BIG);
}

void snmpResponseEmptySend(snmpRequestT *request, uint32_t pduType, uint32_t errorStatus)
{
    if (request == nullptr)
        return;
    auto *buffer = static_cast<uint8_t *>(monoAppBufferTryGet());
    if (buffer == nullptr)
        return;
    uint8_t *end = buffer + SNMP_RESPONSE_PDU_MAX + SNMP_RESPONSE_MESSAGE_EXTRA;
    int32_t room = SNMP_RESPONSE_PDU_MAX + SNMP_RESPONSE_MESSAGE_EXTRA;
    uint8_t *at = snmpBerHeaderEncode(end, &room, SNMP_BER_SEQUENCE, 0);
    at = snmpPduHeaderEncode(request, at, end, &room, pduType, errorStatus, 0);
    if (at != nullptr)
        at = messageEncode_f(request, at, end, &room);
    if (at != nullptr) {
        answerCount_f(pduType, errorStatus);
        send_f(request, at, static_cast<uint32_t>(end - at));
    }
    monoAppBufferFree(buffer);
}

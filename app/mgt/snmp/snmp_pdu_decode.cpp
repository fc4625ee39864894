// Decoding the PDU of an SNMPv1 or SNMPv2c request: its header fields, with
// the places of error-status and error-index in the message copy, and its
// bindings, each from the request-binding free list.
#include "snmp_ber.h"
#include "snmp_request.h"

namespace {

constexpr uint32_t DECODE_OK = 0;
constexpr uint32_t DECODE_FAILED = 1;

bool pduTagAccepted_f(uint8_t tag, uint32_t version)
{
    switch (tag) {
    case SNMP_BER_GET_REQUEST:
    case SNMP_BER_GETNEXT_REQUEST:
    case SNMP_BER_SET_REQUEST:
        return true;
    case SNMP_BER_GETBULK_REQUEST:
        return version != 0;
    default:
        return false;
    }
}

// The writable place in the message copy of a position read from it.
uint8_t *messagePlace_f(snmpRequestT *request, const uint8_t *position)
{
    return request->message + (position - request->message);
}

// One INTEGER field of the PDU header (tag 2, 1 to 4 content octets): its
// value, its last octet and its content octets.
const uint8_t *integerField_f(snmpRequestT *request, const uint8_t *position, int32_t *remaining,
                              int32_t *value, uint8_t **lastOctet, uint32_t *octets)
{
    int32_t content = *remaining;
    uint8_t tag = 0;
    if (snmpBerHeaderDecode(position, &content, &tag) == nullptr || tag != SNMP_BER_INTEGER)
        return nullptr;
    const uint8_t *after =
        snmpBerIntegerDecode(position, remaining, &tag, value, SNMP_BER_INTEGER_MAX);
    if (after == nullptr)
        return nullptr;
    if (lastOctet != nullptr)
        *lastOctet = messagePlace_f(request, after - 1);
    if (octets != nullptr)
        *octets = static_cast<uint32_t>(content);
    return after;
}

// One binding: its SEQUENCE, the name and the value, using it up exactly.
const uint8_t *bindingDecode_f(const uint8_t *position, int32_t *remaining, snmpVarBindT *binding)
{
    int32_t content = *remaining;
    uint8_t tag = 0;
    const uint8_t *at = snmpBerHeaderDecode(position, &content, &tag);
    if (at == nullptr || tag != SNMP_BER_SEQUENCE)
        return nullptr;
    *remaining -= static_cast<int32_t>(at - position) + content;
    binding->encoded = at;
    uint32_t count = SNMP_OID_MAX;
    at = snmpBerOidDecode(at, &content, &tag, binding->name.subIds, &count);
    if (at == nullptr || tag != SNMP_BER_OID)
        return nullptr;
    binding->name.count = count;
    at = snmpBerValueDecode(at, &content, &binding->value);
    if (at == nullptr || content != 0)
        return nullptr;
    return at;
}

uint32_t bindingsDecode_f(snmpRequestT *request, const uint8_t *position, int32_t remaining)
{
    request->bindings = snmpVarBindListCreate();
    if (request->bindings == nullptr)
        return DECODE_FAILED;
    for (uint32_t count = 0; remaining > 0; ++count) {
        snmpVarBindT *binding = count < SNMP_REQUEST_BINDINGS_MAX ? snmpVarBindGet() : nullptr;
        if (binding == nullptr)
            return DECODE_FAILED;
        utlListAdd(request->bindings, reinterpret_cast<uintptr_t>(binding));
        position = bindingDecode_f(position, &remaining, binding);
        if (position == nullptr)
            return DECODE_FAILED;
    }
    return DECODE_OK;
}

}  // namespace

uint32_t snmpPduDecode(snmpRequestT *request)
{
    if (request == nullptr || request->pduStart == nullptr || request->pduRemaining < 1)
        return DECODE_FAILED;
    const uint8_t *at = request->pduStart;
    int32_t pdu = request->pduRemaining;
    uint8_t tag = 0;
    request->pduTypePointer = request->pduStart;
    at = snmpBerHeaderDecode(at, &pdu, &tag);
    if (at == nullptr || !pduTagAccepted_f(tag, request->version))
        return DECODE_FAILED;
    request->pduType = tag;
    at = integerField_f(request, at, &pdu, &request->requestId, nullptr, nullptr);
    if (at != nullptr)
        at = integerField_f(request, at, &pdu, &request->errorStatus,
                            &request->errorStatusPointer, &request->errorStatusOctets);
    if (at != nullptr)
        at = integerField_f(request, at, &pdu, &request->errorIndex, &request->errorIndexPointer,
                            &request->errorIndexOctets);
    if (at == nullptr)
        return DECODE_FAILED;
    int32_t list = pdu;
    const uint8_t *content = snmpBerHeaderDecode(at, &list, &tag);
    if (content == nullptr || tag != SNMP_BER_SEQUENCE)
        return DECODE_FAILED;
    request->varBindList = at;
    request->varBindListLength = static_cast<uint32_t>(content - at) + static_cast<uint32_t>(list);
    request->decodePosition = content;
    request->decodeRemaining = list;
    return bindingsDecode_f(request, content, list);
}

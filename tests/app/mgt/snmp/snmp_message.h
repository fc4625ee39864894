// SNMP messages for tests, made and read with the agent's own codec: a
// v1/v2c request built from its fields, a request record decoded from a
// message as the pipeline hands it to processing, and an answer read back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "snmp_ber.h"
#include "snmp_request.h"
#include "snmp_varbind.h"

// A datagram as the IP module hands it to the receive callback: IPv4
// header, UDP header from port 40000 to 161, the message.
inline std::vector<uint8_t> snmpTestDatagram(const std::vector<uint8_t> &message, uint32_t source,
                                             uint32_t destination)
{
    std::vector<uint8_t> packet(28 + message.size());
    packet[0] = 0x45;
    const auto put16 = [&](size_t at, uint32_t v) {
        packet[at] = static_cast<uint8_t>(v >> 8);
        packet[at + 1] = static_cast<uint8_t>(v);
    };
    put16(2, static_cast<uint32_t>(packet.size()));
    packet[9] = 17;
    put16(12, source >> 16);
    put16(14, source);
    put16(16, destination >> 16);
    put16(18, destination);
    put16(20, 40000);
    put16(22, 161);
    put16(24, static_cast<uint32_t>(8 + message.size()));
    std::copy(message.begin(), message.end(), packet.begin() + 28);
    return packet;
}

struct snmpTestBindingT {
    std::vector<uint32_t> name;
    snmpValueT value;
    std::vector<uint8_t> octets;  // an OCTET STRING value's content
};

inline snmpValueT snmpTestNull()
{
    snmpValueT value{};
    value.type = SNMP_TYPE_NULL;
    return value;
}

inline snmpValueT snmpTestInteger(int32_t integer)
{
    snmpValueT value{};
    value.type = SNMP_TYPE_INTEGER;
    value.u.integer = integer;
    return value;
}

struct snmpTestRequestFieldsT {
    uint32_t version;
    std::string community;
    uint8_t pduType;
    int32_t requestId;
    int32_t errorStatus;  // GetBulk: non-repeaters
    int32_t errorIndex;   // GetBulk: max-repetitions
};

// The message, or an empty one when it does not fit 4096 octets.
inline std::vector<uint8_t> snmpTestMessage(const snmpTestRequestFieldsT &fields,
                                            const std::vector<snmpTestBindingT> &bindings)
{
    std::vector<uint8_t> buffer(4096);
    uint8_t *end = buffer.data() + buffer.size();
    int32_t room = static_cast<int32_t>(buffer.size());
    uint8_t *at = end;
    for (size_t i = bindings.size(); i-- > 0 && at != nullptr;) {
        snmpOidT name{};
        snmpOidSet(&name, bindings[i].name.data(), static_cast<uint32_t>(bindings[i].name.size()));
        snmpValueT value = bindings[i].value;
        if (value.type == SNMP_TYPE_OCTET_STRING) {
            value.u.string.octets = bindings[i].octets.data();
            value.u.string.length = static_cast<uint32_t>(bindings[i].octets.size());
        }
        at = snmpBerVarBindEncode(at, &room, &name, &value);
    }
    auto integer = [&](int32_t v) {
        if (at != nullptr)
            at = snmpBerIntegerEncode(at, &room, SNMP_BER_INTEGER, static_cast<uint32_t>(v));
    };
    auto header = [&](uint8_t tag) {
        if (at != nullptr)
            at = snmpBerHeaderEncode(at, &room, tag, static_cast<uint32_t>(end - at));
    };
    header(SNMP_BER_SEQUENCE);
    integer(fields.errorIndex);
    integer(fields.errorStatus);
    integer(fields.requestId);
    header(fields.pduType);
    if (at != nullptr)
        at = snmpBerOctetsEncode(at, &room, SNMP_BER_OCTET_STRING,
                                 reinterpret_cast<const uint8_t *>(fields.community.data()),
                                 static_cast<uint32_t>(fields.community.size()));
    integer(static_cast<int32_t>(fields.version));
    header(SNMP_BER_SEQUENCE);
    if (at == nullptr)
        return {};
    return std::vector<uint8_t>(at, end);
}

// A request record from a message, decoded as far as processing needs it
// (the header and community as the pipeline's first stages leave them,
// then the PDU), with the access the community grants; null when the
// message is refused.
inline snmpRequestT *snmpTestRequest(const uint8_t *data, size_t size, uint32_t access)
{
    if (size > SNMP_MESSAGE_MAX)
        return nullptr;
    snmpRequestT *request = snmpRequestCreate();
    if (request == nullptr)
        return nullptr;
    std::memcpy(request->message, data, size);
    request->messageLength = static_cast<uint32_t>(size);
    request->access = access;
    int32_t remaining = static_cast<int32_t>(size);
    uint8_t tag = 0;
    const uint8_t *at = snmpBerHeaderDecode(request->message, &remaining, &tag);
    int32_t version = -1;
    if (at != nullptr && tag == SNMP_BER_SEQUENCE)
        at = snmpBerIntegerDecode(at, &remaining, &tag, &version, SNMP_BER_INTEGER_MAX);
    else
        at = nullptr;
    uint32_t length = SNMP_COMMUNITY_MAX;
    if (at != nullptr && tag == SNMP_BER_INTEGER && (version == 0 || version == 1))
        at = snmpBerOctetsDecode(at, &remaining, &tag,
                                 reinterpret_cast<uint8_t *>(request->community), &length);
    else
        at = nullptr;
    if (at == nullptr || tag != SNMP_BER_OCTET_STRING) {
        snmpRequestFree(request);
        return nullptr;
    }
    request->version = static_cast<uint32_t>(version);
    request->communityLength = length;
    request->pduStart = request->message + (at - request->message);
    request->pduRemaining = remaining;
    if (snmpPduDecode(request) != 0) {
        snmpRequestFree(request);
        return nullptr;
    }
    return request;
}

inline snmpRequestT *snmpTestRequest(const std::vector<uint8_t> &message, uint32_t access)
{
    return snmpTestRequest(message.data(), message.size(), access);
}

struct snmpTestAnswerBindingT {
    std::vector<uint32_t> name;
    uint32_t type;
    int32_t integer;
    std::vector<uint8_t> octets;
};

struct snmpTestAnswerT {
    int32_t version;
    std::string community;
    uint8_t pduType;
    int32_t requestId;
    int32_t errorStatus;
    int32_t errorIndex;
    std::vector<snmpTestAnswerBindingT> bindings;
};

// Reads an answer back; false when it is not a well-formed message.
inline bool snmpTestAnswerDecode(const std::vector<uint8_t> &message, snmpTestAnswerT *answer)
{
    int32_t remaining = static_cast<int32_t>(message.size());
    uint8_t tag = 0;
    const uint8_t *at = snmpBerHeaderDecode(message.data(), &remaining, &tag);
    if (at == nullptr || tag != SNMP_BER_SEQUENCE ||
        at + remaining != message.data() + message.size())
        return false;
    at = snmpBerIntegerDecode(at, &remaining, &tag, &answer->version, SNMP_BER_INTEGER_MAX);
    uint8_t community[64] = {};
    uint32_t length = sizeof community;
    if (at != nullptr)
        at = snmpBerOctetsDecode(at, &remaining, &tag, community, &length);
    if (at == nullptr)
        return false;
    answer->community.assign(reinterpret_cast<const char *>(community), length);
    at = snmpBerHeaderDecode(at, &remaining, &answer->pduType);
    if (at == nullptr)
        return false;
    int32_t pdu = remaining;
    at = snmpBerIntegerDecode(at, &pdu, &tag, &answer->requestId, SNMP_BER_INTEGER_MAX);
    if (at != nullptr)
        at = snmpBerIntegerDecode(at, &pdu, &tag, &answer->errorStatus, SNMP_BER_INTEGER_MAX);
    if (at != nullptr)
        at = snmpBerIntegerDecode(at, &pdu, &tag, &answer->errorIndex, SNMP_BER_INTEGER_MAX);
    if (at != nullptr)
        at = snmpBerHeaderDecode(at, &pdu, &tag);
    if (at == nullptr || tag != SNMP_BER_SEQUENCE)
        return false;
    answer->bindings.clear();
    while (pdu > 0) {
        int32_t content = pdu;
        const uint8_t *binding = snmpBerHeaderDecode(at, &content, &tag);
        if (binding == nullptr)
            return false;
        pdu -= static_cast<int32_t>(binding - at) + content;
        at = binding + content;
        snmpOidT name{};
        uint32_t count = SNMP_OID_MAX;
        binding = snmpBerOidDecode(binding, &content, &tag, name.subIds, &count);
        if (binding == nullptr || content < 2)
            return false;
        snmpTestAnswerBindingT out{};
        out.name.assign(name.subIds, name.subIds + count);
        out.type = binding[0];
        int32_t value = content;
        const uint8_t *valueContent = snmpBerHeaderDecode(binding, &value, &tag);
        if (valueContent == nullptr)
            return false;
        out.octets.assign(valueContent, valueContent + value);
        if (out.type == SNMP_TYPE_INTEGER || out.type == SNMP_TYPE_COUNTER32 ||
            out.type == SNMP_TYPE_GAUGE32 || out.type == SNMP_TYPE_TIMETICKS) {
            int32_t rest = content;
            if (snmpBerIntegerDecode(binding, &rest, &tag, &out.integer, SNMP_BER_INTEGER_MAX) ==
                nullptr)
                return false;
        }
        answer->bindings.push_back(out);
    }
    return true;
}

// msgSecurityParameters of the user-based security model: decoded from a
// received message with every length checked against its field, and
// encoded backwards in front of an outgoing scopedPDU.
#include <cstring>

#include "snmp_ber.h"
#include "snmp_engine.h"
#include "snmp_usm.h"
#include "snmp_usm_crypto.h"
#include "snmp_v3.h"
#include "snmp_v3_codec.h"

namespace {

// The longest engine ID whose length is still taken (and then found
// unknown); the octets are kept only up to SNMP_V3_ID_MAX.
constexpr uint32_t ENGINE_ID_READ_MAX = 64;
// The longest privacy parameters taken; they are kept only when 8.
constexpr uint32_t PRIV_PARAMS_READ_MAX = 16;

const uint8_t *engineIdDecode_f(snmpV3FieldsT *v3, const uint8_t *at, int32_t *remaining)
{
    int32_t length = 0;
    const uint8_t *content = snmpV3Enter(at, remaining, SNMP_BER_OCTET_STRING, &length);
    if (content == nullptr || static_cast<uint32_t>(length) > ENGINE_ID_READ_MAX)
        return nullptr;
    v3->engineIdLength = static_cast<uint32_t>(length);
    if (v3->engineIdLength <= SNMP_V3_ID_MAX)
        std::memcpy(v3->engineId, content, v3->engineIdLength);
    return content + length;
}

const uint8_t *privParamsDecode_f(snmpV3FieldsT *v3, const uint8_t *at, int32_t *remaining)
{
    int32_t length = 0;
    const uint8_t *content = snmpV3Enter(at, remaining, SNMP_BER_OCTET_STRING, &length);
    if (content == nullptr || static_cast<uint32_t>(length) > PRIV_PARAMS_READ_MAX)
        return nullptr;
    v3->privParamsLength = static_cast<uint32_t>(length);
    if (v3->privParamsLength == USM_SALT_LENGTH)
        std::memcpy(v3->privParams, content, USM_SALT_LENGTH);
    return content + length;
}

// The fields of the SEQUENCE, which they must use up exactly.
bool fieldsDecode_f(snmpRequestT *request, const uint8_t *at, int32_t sequence)
{
    snmpV3FieldsT *v3 = &request->v3;
    at = engineIdDecode_f(v3, at, &sequence);
    at = at != nullptr ? snmpV3UnsignedDecode(at, &sequence, &v3->engineBoots) : nullptr;
    at = at != nullptr ? snmpV3UnsignedDecode(at, &sequence, &v3->engineTime) : nullptr;
    at = at != nullptr ? snmpV3OctetsDecode(at, &sequence, reinterpret_cast<uint8_t *>(v3->userName),
                                            SNMP_V3_USER_NAME_MAX, &v3->userNameLength)
                       : nullptr;
    if (at == nullptr)
        return false;
    v3->userName[v3->userNameLength] = '\0';
    at = snmpV3OctetsDecode(at, &sequence, v3->authParams, SNMP_V3_AUTH_PARAMS_MAX,
                            &v3->authParamsLength);
    if (at == nullptr)
        return false;
    if (v3->authParamsLength == USM_DIGEST_LENGTH)
        v3->digest = snmpV3MessagePlace(request, at - USM_DIGEST_LENGTH);
    at = privParamsDecode_f(v3, at, &sequence);
    return at != nullptr && sequence == 0;
}

}  // namespace

uint32_t usmSecurityParametersDecode(snmpRequestT *request)
{
    if (request == nullptr)
        return 0;
    int32_t remaining = request->decodeRemaining;
    int32_t wrapped = 0;
    const uint8_t *at =
        snmpV3Enter(request->decodePosition, &remaining, SNMP_BER_OCTET_STRING, &wrapped);
    const uint8_t *after = at + wrapped;
    int32_t sequence = 0;
    at = snmpV3Enter(at, &wrapped, SNMP_BER_SEQUENCE, &sequence);
    if (at == nullptr || wrapped != 0 || !fieldsDecode_f(request, at, sequence))
        return 0;
    snmpV3FieldsT *v3 = &request->v3;
    if ((v3->msgFlags & SNMP_V3_FLAG_PRIV) != 0) {
        int32_t encrypted = 0;
        at = snmpV3Enter(after, &remaining, SNMP_BER_OCTET_STRING, &encrypted);
        if (at == nullptr || encrypted == 0 || remaining != 0)
            return 0;
        v3->scopedPdu = snmpV3MessagePlace(request, at);
        v3->scopedPduLength = static_cast<uint32_t>(encrypted);
    } else {
        if (remaining < 1)
            return 0;
        v3->scopedPdu = snmpV3MessagePlace(request, after);
        v3->scopedPduLength = static_cast<uint32_t>(remaining);
    }
    request->decodePosition = v3->scopedPdu;
    request->decodeRemaining = static_cast<int32_t>(v3->scopedPduLength);
    return 1;
}

uint32_t usmSecurityParametersEncode(snmpRequestT *request)
{
    if (request == nullptr || request->v3Buffer == nullptr || request->v3.outData == nullptr)
        return 0;
    snmpV3FieldsT *v3 = &request->v3;
    const auto *buffer = static_cast<const uint8_t *>(request->v3Buffer);
    int32_t room = static_cast<int32_t>(v3->outData - buffer);
    uint8_t *end = v3->outData;
    uint8_t *at = end;
    if ((v3->msgFlags & SNMP_V3_FLAG_PRIV) != 0)
        at = snmpBerHeaderEncode(at, &room, SNMP_BER_OCTET_STRING, v3->outLength);
    uint8_t *const parametersEnd = at;
    if (at != nullptr)
        at = snmpBerOctetsEncode(at, &room, SNMP_BER_OCTET_STRING, v3->privParams,
                                 v3->privParamsLength);
    if (at != nullptr) {
        uint8_t *const authEnd = at;
        at = snmpBerOctetsEncode(at, &room, SNMP_BER_OCTET_STRING, v3->authParams,
                                 v3->authParamsLength);
        v3->digest = v3->authParamsLength == USM_DIGEST_LENGTH ? authEnd - USM_DIGEST_LENGTH
                                                               : nullptr;
    }
    if (at != nullptr)
        at = snmpBerOctetsEncode(at, &room, SNMP_BER_OCTET_STRING,
                                 reinterpret_cast<const uint8_t *>(v3->userName),
                                 v3->userNameLength);
    if (at != nullptr)
        at = snmpBerIntegerEncode(at, &room, SNMP_BER_INTEGER, v3->engineTime);
    if (at != nullptr)
        at = snmpBerIntegerEncode(at, &room, SNMP_BER_INTEGER, v3->engineBoots);
    if (at != nullptr)
        at = snmpBerOctetsEncode(at, &room, SNMP_BER_OCTET_STRING, v3->engineId,
                                 v3->engineIdLength);
    if (at != nullptr)
        at = snmpBerHeaderEncode(at, &room, SNMP_BER_SEQUENCE,
                                 static_cast<uint32_t>(parametersEnd - at));
    if (at != nullptr)
        at = snmpBerHeaderEncode(at, &room, SNMP_BER_OCTET_STRING,
                                 static_cast<uint32_t>(parametersEnd - at));
    if (at == nullptr) {
        v3->digest = nullptr;
        return 0;
    }
    v3->outLength += static_cast<uint32_t>(end - at);
    v3->outData = at;
    return 1;
}
